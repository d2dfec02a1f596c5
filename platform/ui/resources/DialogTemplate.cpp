/*
 * Reads a binary dialog template into plain structures. ParseDialogTemplate moves one Reader
 * through the header, which settles the form (old or extended) and the item count, and then
 * through the items. Fields carry no tags, so they must be read in exactly their stored order; the
 * first read that runs past the end stops the parse with a message and no template.
 */
#include "platform/ui/resources/DialogTemplate.h"

#include "platform/base/types/MulDiv.h"

namespace ui {

namespace {

// A cursor over bytes it does not own. pos_ never passes size_, which keeps size_ - pos_ in the
// bounds checks from wrapping.
class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool Word(WORD& out) { return Bytes(&out, 2); }
  bool Dword(DWORD& out) { return Bytes(&out, 4); }
  bool Short(short& out) { return Bytes(&out, 2); }
  bool Byte(BYTE& out) { return Bytes(&out, 1); }

  bool String(WString& out) {
    out.clear();
    for (;;) {
      WORD c;
      if (!Word(c)) return false;
      if (c == 0) return true;
      out.push_back(static_cast<WCHAR>(c));
    }
  }

  // A first word of 0 means no name, 0xFFFF announces an ordinal in the next word, and any other
  // value is already the first character: 0x0041, 0x0042, 0 gives "AB". Text is appended, so out
  // must come in empty.
  bool Name(NameOrOrdinal& out) {
    WORD first;
    if (!Word(first)) return false;
    if (first == 0) return true;
    if (first == 0xFFFF) return Word(out.ordinal);
    out.name.push_back(static_cast<WCHAR>(first));
    WString rest;
    if (!String(rest)) return false;
    out.name += rest;
    return true;
  }

  // Rounds the position up, counted from the template's start: at 30, a boundary of 4 gives 33 / 4
  // * 4 = 32.
  bool Align(size_t boundary) {
    const size_t aligned = (pos_ + boundary - 1) / boundary * boundary;
    if (aligned > size_) return false;
    pos_ = aligned;
    return true;
  }

  bool Take(std::vector<BYTE>& out, size_t n) {
    if (n > size_ - pos_) return false;
    out.assign(data_ + pos_, data_ + pos_ + n);
    pos_ += n;
    return true;
  }

  size_t Pos() const { return pos_; }

 private:
  bool Bytes(void* out, size_t n) {
    if (n > size_ - pos_) return false;
    // The template is little-endian, as is every host we build for.
    auto* dst = static_cast<BYTE*>(out);
    for (size_t i = 0; i < n; ++i) dst[i] = data_[pos_ + i];
    pos_ += n;
    return true;
  }

  const BYTE* data_;
  size_t size_;
  size_t pos_ = 0;
};

bool Fail(std::string* error, const char* what) {
  if (error) *error = what;
  return false;
}

bool ParseHeader(Reader& r, DialogTemplate& t, WORD& count, std::string* error) {
  WORD version = 0, signature = 0;
  if (!r.Word(version) || !r.Word(signature)) return Fail(error, "template shorter than its header");
  if (version == 1 && signature == 0xFFFF) {
    t.extended = true;
    if (!r.Dword(t.helpId) || !r.Dword(t.exStyle) || !r.Dword(t.style)) return Fail(error, "header cut short");
  } else {
    // The old form has no version or signature; the two words just read are the halves of its
    // style, low half first, so 0x00C0 and 0x80C8 make 0x80C800C0.
    t.style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
    if (!r.Dword(t.exStyle)) return Fail(error, "header cut short");
  }
  if (!r.Word(count) || !r.Short(t.x) || !r.Short(t.y) || !r.Short(t.cx) || !r.Short(t.cy)) {
    return Fail(error, "header cut short");
  }
  if (!r.Name(t.menu) || !r.Name(t.windowClass) || !r.String(t.title)) return Fail(error, "header names cut short");
  // The font fields are present only with this style bit; reading them without it would consume
  // the first item's bytes.
  if (t.style & DS_SETFONT) {
    if (!r.Word(t.pointSize)) return Fail(error, "font cut short");
    if (t.extended && (!r.Word(t.weight) || !r.Byte(t.italic) || !r.Byte(t.charset))) {
      return Fail(error, "font cut short");
    }
    if (!r.String(t.typeface)) return Fail(error, "font name cut short");
  }
  return true;
}

bool ParseItem(Reader& r, bool extended, DialogItemTemplate& item, std::string* error) {
  if (!r.Align(4)) return Fail(error, "item missing");
  // The two forms differ in order as well as in width: extended items store the extended style
  // before the style, old items after it, and the id below is 32 bits in one and 16 in the other.
  if (extended) {
    if (!r.Dword(item.helpId) || !r.Dword(item.exStyle) || !r.Dword(item.style)) return Fail(error, "item cut short");
  } else if (!r.Dword(item.style) || !r.Dword(item.exStyle)) {
    return Fail(error, "item cut short");
  }
  if (!r.Short(item.x) || !r.Short(item.y) || !r.Short(item.cx) || !r.Short(item.cy)) {
    return Fail(error, "item cut short");
  }
  if (extended) {
    if (!r.Dword(item.id)) return Fail(error, "item cut short");
  } else {
    WORD id = 0;
    if (!r.Word(id)) return Fail(error, "item cut short");
    item.id = id;
  }
  if (!r.Name(item.windowClass) || !r.Name(item.title)) return Fail(error, "item names cut short");
  WORD extra = 0;
  if (!r.Word(extra)) return Fail(error, "item creation data cut short");
  // A stored size of 6 means 6 further bytes in the extended form but 4 in the old one; an old
  // size of 1 gives 0 instead of wrapping.
  if (extra > 0) {
    // The old form counts the size word itself in the creation data.
    const size_t n = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
    if (!extended && !r.Align(2)) return Fail(error, "item creation data cut short");
    if (!r.Take(item.creationData, n)) return Fail(error, "item creation data cut short");
  }
  return true;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, size_t size, std::string* error) {
  if (!data) {
    Fail(error, "no template");
    return std::nullopt;
  }
  Reader r(static_cast<const BYTE*>(data), size);
  DialogTemplate t;
  WORD count = 0;
  if (!ParseHeader(r, t, count, error)) return std::nullopt;
  // The count is a WORD, so a damaged header can ask for at most 65535 items before the reads
  // fail.
  t.items.resize(count);
  for (auto& item : t.items) {
    if (!ParseItem(r, t.extended, item, error)) return std::nullopt;
  }
  t.byteSize = r.Pos();
  return t;
}

// An ordinal takes precedence over text, and one outside the known range gives an empty name.
WString ItemClassName(const NameOrOrdinal& windowClass) {
  if (!windowClass.ordinal) return windowClass.name;
  switch (windowClass.ordinal) {
    case 0x0080:
      return u"Button";
    case 0x0081:
      return u"Edit";
    case 0x0082:
      return u"Static";
    case 0x0083:
      return u"ListBox";
    case 0x0084:
      return u"ScrollBar";
    case 0x0085:
      return u"ComboBox";
    default:
      return WString();
  }
}

// Each edge is scaled by itself: 50 units across give 50 * 6 / 4 = 75 pixels, and 14 down give
// 22.75, rounded to 23.
RECT DialogUnitsToPixels(const RECT& units) {
  return RECT{MulDiv(units.left, kDialogBaseUnitX, 4), MulDiv(units.top, kDialogBaseUnitY, 8),
              MulDiv(units.right, kDialogBaseUnitX, 4), MulDiv(units.bottom, kDialogBaseUnitY, 8)};
}

}  // namespace ui
