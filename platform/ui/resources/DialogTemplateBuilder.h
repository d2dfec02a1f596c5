#pragma once
// Writes dialog templates in the extended binary form (DLGTEMPLATEEX). Our
// own dialogs (message boxes, property sheets, the common dialogs) are built
// with it, and tests use it for templates of their own.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui {

class DialogTemplateBuilder {
 public:
  // The predefined item classes of templates.
  static constexpr WORD kButton = 0x0080;
  static constexpr WORD kEdit = 0x0081;
  static constexpr WORD kStatic = 0x0082;
  static constexpr WORD kListBox = 0x0083;
  static constexpr WORD kScrollBar = 0x0084;
  static constexpr WORD kComboBox = 0x0085;

  DialogTemplateBuilder(DWORD style, short x, short y, short cx, short cy, WStringView title,
                        WORD pointSize = 8, WStringView typeface = u"MS Shell Dlg");

  DialogTemplateBuilder& ExStyle(DWORD exStyle);
  DialogTemplateBuilder& WindowClass(WStringView className);
  DialogTemplateBuilder& Menu(WORD id);
  // An item of a predefined class (kButton...).
  DialogTemplateBuilder& Item(WORD classAtom, WStringView title, DWORD id, DWORD style, short x, short y, short cx,
                              short cy, DWORD exStyle = 0);
  // An item of a named class (common controls, custom classes).
  DialogTemplateBuilder& Item(WStringView className, WStringView title, DWORD id, DWORD style, short x, short y,
                              short cx, short cy, DWORD exStyle = 0);

  std::vector<BYTE> Build() const;
  // The template as the Indirect calls take it; valid while the builder's
  // last Build lives in storage.
  static LPCDLGTEMPLATE AsTemplate(const std::vector<BYTE>& storage) {
    return reinterpret_cast<LPCDLGTEMPLATE>(storage.data());
  }

 private:
  struct ItemRecord {
    WORD classAtom = 0;
    WString className;
    WString title;
    DWORD id = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
  };

  DWORD style_;
  DWORD exStyle_ = 0;
  short x_, y_, cx_, cy_;
  WString title_;
  WORD pointSize_;
  WString typeface_;
  WString className_;
  WORD menu_ = 0;
  std::vector<ItemRecord> items_;
};

}  // namespace ui
