// Dialog templates, stored as DLGTEMPLATEEX whatever statement wrote them:
//   WORD dlgVer (1), WORD signature (0xFFFF), DWORD helpID, DWORD exStyle,
//   DWORD style, WORD cDlgItems, short x, y, cx, cy, menu, window class,
//   title, and with DS_SETFONT: WORD pointsize, WORD weight, BYTE italic,
//   BYTE charset, typeface; then each item on a DWORD boundary:
//   DWORD helpID, DWORD exStyle, DWORD style, short x, y, cx, cy, DWORD id,
//   window class, title, WORD extraCount.
// A menu, class or title is 0x0000 (none), 0xFFFF and a WORD ordinal, or a
// terminated UTF-16 string.

#include <cctype>
#include <cstring>

#include "platform/base/strings/WideString.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/rc/RcParser.h"
#include "platform/system/rc/ResourceByteWriter.h"

namespace {

constexpr std::uint32_t kWsPopup = 0x80000000;
constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsVisible = 0x10000000;
// This value contains the kWsBorder bit (0x00C00000 = 0x00800000 | 0x00400000), so a dialog with a
// caption has the border bit too.
constexpr std::uint32_t kWsCaption = 0x00C00000;
constexpr std::uint32_t kWsBorder = 0x00800000;
constexpr std::uint32_t kWsVScroll = 0x00200000;
constexpr std::uint32_t kWsSysMenu = 0x00080000;
constexpr std::uint32_t kWsGroup = 0x00020000;
constexpr std::uint32_t kWsTabStop = 0x00010000;
constexpr std::uint32_t kDsSetFont = 0x40;
constexpr std::uint16_t kDefaultCharset = 1;

// The predefined window classes, written as atoms.
constexpr std::uint16_t kButtonAtom = 0x80;
constexpr std::uint16_t kEditAtom = 0x81;
constexpr std::uint16_t kStaticAtom = 0x82;
constexpr std::uint16_t kListBoxAtom = 0x83;
constexpr std::uint16_t kScrollBarAtom = 0x84;
constexpr std::uint16_t kComboBoxAtom = 0x85;

// A name-or-ordinal field.
struct NameOrOrdinal {
  // A field left at its defaults counts as "none"; Dialog relies on this for a menu or class that
  // the script never names.
  bool present = false;
  bool isOrdinal = false;
  std::uint16_t ordinal = 0;
  WString name;

  // Writes the field in one of its three forms. A reader tells them apart by the first WORD, so
  // the 0xFFFF mark must come before the ordinal.
  void Write(CResourceByteWriter& out) const {
    if (!present) {
      out.U16(0);
    } else if (isOrdinal) {
      out.U16(0xFFFF);
      out.U16(ordinal);
    } else {
      out.Text(name);
    }
  }
};

NameOrOrdinal Ordinal(std::uint16_t value) { return NameOrOrdinal{true, true, value, WString()}; }
NameOrOrdinal Name(WString value) { return NameOrOrdinal{true, false, 0, std::move(value)}; }

// A class named by text: the predefined ones become atoms.
NameOrOrdinal ClassNamed(const WString& name) {
  struct Known {
    const char16_t* name;
    std::uint16_t atom;
  };
  static const Known kKnown[] = {{u"button", kButtonAtom},       {u"edit", kEditAtom},
                                 {u"static", kStaticAtom},       {u"listbox", kListBoxAtom},
                                 {u"scrollbar", kScrollBarAtom}, {u"combobox", kComboBoxAtom}};
  for (const Known& k : kKnown) {
    // The comparison ignores case, so "Button" and "BUTTON" both become atom 0x80.
    if (WStrEqualI(name, k.name)) return Ordinal(k.atom);
  }
  return Name(name);
}

// What a short control statement implies: its window class, its default styles and whether a text
// comes before the id. DialogControl looks the keyword up in the table below.
struct ControlKind {
  const char* keyword;
  std::uint16_t atom;
  std::uint32_t style;  // beyond WS_CHILD | WS_VISIBLE
  bool hasText;
};

// COMBOBOX has no type bits here because they could not be told from given ones later: a default
// 0x1 joined with a given 0x2 would read as 0x3, a different combo type.
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", kStaticAtom, 0x0 | kWsGroup, true},
    {"RTEXT", kStaticAtom, 0x2 | kWsGroup, true},
    {"CTEXT", kStaticAtom, 0x1 | kWsGroup, true},
    {"PUSHBUTTON", kButtonAtom, 0x0 | kWsTabStop, true},
    {"DEFPUSHBUTTON", kButtonAtom, 0x1 | kWsTabStop, true},
    {"PUSHBOX", kButtonAtom, 0xA | kWsTabStop, true},
    {"CHECKBOX", kButtonAtom, 0x2 | kWsTabStop, true},
    {"AUTOCHECKBOX", kButtonAtom, 0x3 | kWsTabStop, true},
    {"RADIOBUTTON", kButtonAtom, 0x4, true},
    {"AUTORADIOBUTTON", kButtonAtom, 0x9, true},
    {"STATE3", kButtonAtom, 0x5 | kWsTabStop, true},
    {"AUTO3STATE", kButtonAtom, 0x6 | kWsTabStop, true},
    {"GROUPBOX", kButtonAtom, 0x7, true},
    {"EDITTEXT", kEditAtom, 0x0 | kWsBorder | kWsTabStop, false},
    {"COMBOBOX", kComboBoxAtom, kWsTabStop, false},
    {"LISTBOX", kListBoxAtom, 0x1 | kWsBorder | kWsVScroll, false},
    {"SCROLLBAR", kScrollBarAtom, 0x0, false},
};

}  // namespace

// Reads the position, then the options in any order, then the controls, and writes the template
// only once all of it is known. Both statements give the same layout; `extended` only decides
// whether help ids are accepted.
void CRcParser::Dialog(std::uint16_t id, bool extended) {
  const RcToken start = Peek();
  SkipMemoryOptions();
  const std::int16_t x = Coordinate();
  ExpectComma();
  const std::int16_t y = Coordinate();
  ExpectComma();
  const std::int16_t cx = Coordinate();
  ExpectComma();
  const std::int16_t cy = Coordinate();
  std::uint32_t helpId = 0;
  // In a plain DIALOG a fifth number is not taken here, so its comma reaches the option loop and
  // is refused there.
  if (extended && AcceptPunct(",")) helpId = Number();

  std::uint16_t language = m_language;
  // These defaults make 0x80880000 and hold only when no STYLE is given, since STYLE starts again
  // from 0. A caption then makes it 0x80C80000, and a font 0x80C80040.
  std::uint32_t style = kWsPopup | kWsBorder | kWsSysMenu;
  std::uint32_t exStyle = 0;
  bool captionGiven = false;
  WString caption;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  bool hasFont = false;
  std::uint16_t pointSize = 0;
  std::uint16_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t charset = kDefaultCharset;
  WString typeface;
  while (!AtBegin()) {
    if (AtEnd()) Fail("BEGIN expected");
    if (AcceptKeyword("STYLE")) {
      style = Style(0);
    } else if (AcceptKeyword("EXSTYLE")) {
      exStyle = Style(0);
    } else if (AcceptKeyword("CAPTION")) {
      caption = Text();
      // Kept apart from the text so that an empty caption still counts as given. The style bit is
      // added after the loop, because a STYLE line following CAPTION would otherwise overwrite it.
      captionGiven = true;
    } else if (AcceptKeyword("FONT")) {
      hasFont = true;
      pointSize = static_cast<std::uint16_t>(Number());
      ExpectComma();
      typeface = Text();
      // Weight and italic come as a pair, and only then may a charset follow. With just a size and
      // a face, weight and italic stay 0 and the charset stays 1.
      if (AcceptPunct(",")) {
        weight = static_cast<std::uint16_t>(Number());
        ExpectComma();
        italic = static_cast<std::uint8_t>(Number());
        if (AcceptPunct(",")) charset = static_cast<std::uint8_t>(Number());
      }
    } else if (AcceptKeyword("MENU")) {
      if (AtString()) menu = Name(Text());
      else menu = Ordinal(ResourceId());
    } else if (AcceptKeyword("CLASS")) {
      if (AtString()) windowClass = Name(Text());
      else windowClass = Ordinal(static_cast<std::uint16_t>(Number()));
    } else if (AcceptKeyword("LANGUAGE")) {
      language = LanguageValue();
    } else if (AcceptKeyword("CHARACTERISTICS") || AcceptKeyword("VERSION")) {
      // The number is read to move past it and then dropped, as the template has no field for it.
      Number();
    } else {
      Fail("a dialog option or BEGIN expected");
    }
  }
  // A caption gives the dialog a title bar and a font asks for DS_SETFONT,
  // whether or not the style list says so.
  if (captionGiven) style |= kWsCaption;
  if (hasFont) style |= kDsSetFont;

  ExpectBegin();
  // The controls go to a buffer of their own because their count stands in the header, before
  // them.
  CResourceByteWriter items;
  std::uint16_t count = 0;
  while (!AtEndKeyword()) {
    if (AtEnd()) Fail("END expected");
    // Padding goes before each item, not after it, so the last one has none. A button with the
    // text "A" takes 34 bytes, and the next item starts at 36.
    items.AlignTo4();
    DialogControl(items, extended);
    // The count is a WORD: 65535 controls fit, and one more wraps it to 0, which is caught here.
    if (++count == 0) Fail("a dialog holds too many controls");
  }
  ExpectEndKeyword();

  CResourceByteWriter out;
  out.U16(1);
  out.U16(0xFFFF);
  out.U32(helpId);
  out.U32(exStyle);
  out.U32(style);
  out.U16(count);
  out.U16(static_cast<std::uint16_t>(x));
  out.U16(static_cast<std::uint16_t>(y));
  out.U16(static_cast<std::uint16_t>(cx));
  out.U16(static_cast<std::uint16_t>(cy));
  menu.Write(out);
  windowClass.Write(out);
  out.Text(caption);
  // Tests the style bit, not hasFont, because a reader of the template goes by that bit. If STYLE
  // sets it without a FONT line, the fields must still be there or the items would be misread.
  if (style & kDsSetFont) {
    out.U16(pointSize);
    out.U16(weight);
    out.U8(italic);
    out.U8(charset);
    out.Text(typeface);
  }
  if (count) {
    // The items were aligned from the start of their own buffer, so that buffer must itself land
    // on a DWORD boundary. With no menu, class or font and the title "A", the header ends at 34
    // and is padded to 36.
    out.AlignTo4();
    out.Bytes(items.Take());
  }
  Add(RT_DIALOG.id, id, language, out.Take(), start);
}

// Reads one control statement and appends one item to `out`. The caller must have aligned `out`
// first.
void CRcParser::DialogControl(CResourceByteWriter& out, bool extended) {
  const RcToken keyword = Next();
  if (keyword.kind != RcToken::Kind::Identifier) Fail("a control statement expected");
  NameOrOrdinal text;
  NameOrOrdinal windowClass;
  std::uint32_t style = kWsChild | kWsVisible;
  std::uint32_t id = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t helpId = 0;
  // The text may be a number, stored as an ordinal, as when an ICON control names its image by id.
  // The comma after it is consumed here as well.
  auto readText = [&] {
    if (AtString()) text = Name(Text());
    else text = Ordinal(static_cast<std::uint16_t>(Number()));
    ExpectComma();
  };
  auto readRectangle = [&] {
    x = Coordinate();
    ExpectComma();
    y = Coordinate();
    ExpectComma();
    cx = Coordinate();
    ExpectComma();
    cy = Coordinate();
  };
  // The optional fields go by position: an extended style can only follow a style, and a help id
  // only an extended style. The style list starts from the bits gathered so far so that NOT can
  // clear them, so defaults must be in `style` before this call.
  auto readTail = [&](bool withStyle) {
    if (withStyle && AcceptPunct(",")) style = Style(style);
    if (AcceptPunct(",")) exStyle = Style(0);
    if (extended && AcceptPunct(",")) helpId = Number();
  };

  if (keyword.IsKeyword("CONTROL")) {
    readText();
    id = Number();
    ExpectComma();
    if (AtString()) {
      windowClass = ClassNamed(Text());
    } else if (Peek().kind == RcToken::Kind::Identifier) {
      windowClass = ClassNamed(Utf8ToUtf16(Next().text));
    } else {
      Fail("a control class expected");
    }
    ExpectComma();
    // CONTROL starts from the child and visible bits alone, 0x50000000, whatever its class; a tab
    // stop or border has to be written out.
    style = Style(style);
    ExpectComma();
    readRectangle();
    readTail(false);
  } else if (keyword.IsKeyword("ICON")) {
    readText();
    id = Number();
    ExpectComma();
    x = Coordinate();
    ExpectComma();
    y = Coordinate();
    windowClass = Ordinal(kStaticAtom);
    style |= 0x3;  // SS_ICON
    // The size may be left out and stays 0, but a style can only be given after it.
    if (AcceptPunct(",")) {
      cx = Coordinate();
      ExpectComma();
      cy = Coordinate();
      readTail(true);
    }
  } else {
    const ControlKind* kind = nullptr;
    for (const ControlKind& k : kControlKinds) {
      if (keyword.IsKeyword(k.keyword)) kind = &k;
    }
    if (!kind) {
      // The keyword has already been consumed, so the error is raised with that token's own place.
      throw CRcError(keyword.file, keyword.line, "unknown control statement '" + std::string(keyword.text) + "'");
    }
    if (kind->hasText) readText();
    else text = Name(WString());
    id = Number();
    ExpectComma();
    readRectangle();
    windowClass = Ordinal(kind->atom);
    // For LTEXT this gives 0x50020000, and a tail of "NOT WS_GROUP" takes it back to 0x50000000.
    // Adding these bits after the tail would undo the NOT.
    style |= kind->style;
    readTail(true);
    // A combo box is simple unless its styles give it another type; the
    // default type is not added to one given.
    if (kind->atom == kComboBoxAtom && (style & 0x3) == 0) style |= 0x1;
  }
  out.U32(helpId);
  out.U32(exStyle);
  out.U32(style);
  out.U16(static_cast<std::uint16_t>(x));
  out.U16(static_cast<std::uint16_t>(y));
  out.U16(static_cast<std::uint16_t>(cx));
  out.U16(static_cast<std::uint16_t>(cy));
  // The id is stored as a full DWORD, so it is not narrowed as the coordinates are.
  out.U32(id);
  windowClass.Write(out);
  text.Write(out);
  out.U16(0);  // no creation data
}
