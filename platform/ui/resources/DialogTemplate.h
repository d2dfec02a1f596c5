#pragma once
// Dialog templates in their standard binary forms: DLGTEMPLATE with
// DLGITEMTEMPLATE items, and DLGTEMPLATEEX with DLGITEMTEMPLATEEX items.
// Each item starts on a 4-byte boundary from the start of the template.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui {

// A name that a template gives either as text or as a 16-bit ordinal.
struct NameOrOrdinal {
  WString name;
  WORD ordinal = 0;  // non-zero when given as an ordinal
  bool empty() const { return name.empty() && ordinal == 0; }
};

struct DialogItemTemplate {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrOrdinal windowClass;
  NameOrOrdinal title;
  std::vector<BYTE> creationData;  // the bytes after the size word
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  WString title;
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  WString typeface;
  std::vector<DialogItemTemplate> items;
  size_t byteSize = 0;  // how many bytes the template takes
};

// Parses a template of at most size bytes. On failure answers nothing and
// says what was wrong in error.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size, std::string* error = nullptr);

// The window class name of an item: the predefined atoms 0x0080 to 0x0085
// name the button, edit, static, list box, scroll bar and combo box classes.
WString ItemClassName(const NameOrOrdinal& windowClass);

// Dialog units to pixels. Every template font maps to the same base units,
// 6 pixels across and 13 down (a 9-point face at 96 dpi), so a dialog has
// the same size whatever font it names: x pixels = x * 6 / 4, y pixels =
// y * 13 / 8, rounded as MulDiv rounds.
constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;
RECT DialogUnitsToPixels(const RECT& units);

}  // namespace ui
