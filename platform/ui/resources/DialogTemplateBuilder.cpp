/*
 * Collects a dialog's header values and items and writes them out as template bytes in one pass.
 * The chained calls only store what they are given; Build writes the header and then the items in
 * the order they were added. It leaves the builder unchanged, so it can be called again, also
 * after more items.
 */
#include "platform/ui/resources/DialogTemplateBuilder.h"

namespace ui {

namespace {

// Appends values low byte first whatever the host's byte order, so 0x1234 becomes 34 12.
class Writer {
 public:
  void Word(WORD v) {
    bytes.push_back(static_cast<BYTE>(v & 0xFF));
    bytes.push_back(static_cast<BYTE>(v >> 8));
  }
  void Dword(DWORD v) {
    Word(static_cast<WORD>(v & 0xFFFF));
    Word(static_cast<WORD>(v >> 16));
  }
  void Short(short v) { Word(static_cast<WORD>(v)); }
  void String(WStringView s) {
    for (WCHAR c : s) Word(static_cast<WORD>(c));
    Word(0);
  }
  // Padding is counted from the start of bytes, so the template must begin at its first byte.
  void Align4() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  std::vector<BYTE> bytes;
};

}  // namespace

// DS_SETFONT is added whatever the caller passes, because Build writes the font fields
// unconditionally and a reader looks for them only when this bit is set.
DialogTemplateBuilder::DialogTemplateBuilder(DWORD style, short x, short y, short cx, short cy, WStringView title,
                                             WORD pointSize, WStringView typeface)
    : style_(style | DS_SETFONT), x_(x), y_(y), cx_(cx), cy_(cy), title_(title), pointSize_(pointSize),
      typeface_(typeface) {}

DialogTemplateBuilder& DialogTemplateBuilder::ExStyle(DWORD exStyle) {
  exStyle_ = exStyle;
  return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::WindowClass(WStringView className) {
  className_ = WString(className);
  return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::Menu(WORD id) {
  menu_ = id;
  return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::Item(WORD classAtom, WStringView title, DWORD id, DWORD style, short x,
                                                   short y, short cx, short cy, DWORD exStyle) {
  items_.push_back(ItemRecord{classAtom, WString(), WString(title), id, style, exStyle, x, y, cx, cy});
  return *this;
}

DialogTemplateBuilder& DialogTemplateBuilder::Item(WStringView className, WStringView title, DWORD id, DWORD style,
                                                   short x, short y, short cx, short cy, DWORD exStyle) {
  // A class atom of 0 marks the item as named, which makes Build write the class as text.
  items_.push_back(ItemRecord{0, WString(className), WString(title), id, style, exStyle, x, y, cx, cy});
  return *this;
}

std::vector<BYTE> DialogTemplateBuilder::Build() const {
  Writer w;
  // Version 1 followed by 0xFFFF is what tells a reader that this is the extended form.
  w.Word(1);
  w.Word(0xFFFF);
  w.Dword(0);  // help id
  w.Dword(exStyle_);
  w.Dword(style_);
  w.Word(static_cast<WORD>(items_.size()));
  w.Short(x_);
  w.Short(y_);
  w.Short(cx_);
  w.Short(cy_);
  if (menu_) {
    w.Word(0xFFFF);
    w.Word(menu_);
  } else {
    w.Word(0);
  }
  if (className_.empty()) {
    w.Word(0);
  } else {
    w.String(className_);
  }
  w.String(title_);
  w.Word(pointSize_);
  w.Word(400);  // weight
  w.bytes.push_back(0);  // italic
  w.bytes.push_back(1);  // DEFAULT_CHARSET
  w.String(typeface_);
  for (const auto& item : items_) {
    // Strings can leave the size at a multiple of 2 only, while items start on 4-byte boundaries.
    w.Align4();
    w.Dword(0);  // help id
    w.Dword(item.exStyle);
    w.Dword(item.style);
    w.Short(item.x);
    w.Short(item.y);
    w.Short(item.cx);
    w.Short(item.cy);
    w.Dword(item.id);
    if (item.classAtom) {
      w.Word(0xFFFF);
      w.Word(item.classAtom);
    } else {
      w.String(item.className);
    }
    w.String(item.title);
    w.Word(0);  // no creation data
  }
  // The bytes are a member of w, not a local of their own, so a plain return would copy them.
  return std::move(w.bytes);
}

}  // namespace ui
