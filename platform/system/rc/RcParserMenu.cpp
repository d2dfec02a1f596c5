// Menu templates.
// MENU: a header {WORD version 0, WORD header size 0}, then items: a popup
// is {WORD flags with MF_POPUP, text} followed by its items; a command is
// {WORD flags, WORD id, text}. The last item of each level has MF_END.
// MENUEX: a header {WORD version 1, WORD offset 4, DWORD help id}, then
// items {DWORD type, DWORD state, DWORD id, WORD flags (0x01 popup, 0x80
// last), text, padding to a DWORD}; a popup item is followed by its DWORD
// help id and its items.

#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/rc/RcParser.h"
#include "platform/system/rc/ResourceByteWriter.h"

namespace {

constexpr std::uint16_t kMfGrayed = 0x0001;
constexpr std::uint16_t kMfDisabled = 0x0002;
constexpr std::uint16_t kMfChecked = 0x0008;
constexpr std::uint16_t kMfPopup = 0x0010;
constexpr std::uint16_t kMfMenuBarBreak = 0x0020;
constexpr std::uint16_t kMfMenuBreak = 0x0040;
constexpr std::uint16_t kMfEnd = 0x0080;
constexpr std::uint16_t kMfHelp = 0x4000;
constexpr std::uint32_t kMftSeparator = 0x0800;
constexpr std::uint16_t kMenuExPopup = 0x01;
constexpr std::uint16_t kMenuExLast = 0x80;
constexpr int kMaxMenuDepth = 64;

}  // namespace

void CRcParser::Menu(std::uint16_t id, bool extended) {
  const RcToken start = Peek();
  SkipMemoryOptions();
  const std::uint16_t language = CommonOptions(m_language);
  CResourceByteWriter out;
  if (extended) {
    out.U16(1);
    out.U16(4);
    out.U32(0);
  } else {
    out.U16(0);
    out.U16(0);
  }
  MenuLevel(out, extended, 0);
  Add(RT_MENU.id, id, language, out.Take(), start);
}

// One level: BEGIN, one or more items, END; the last item's flags carry the
// level's end mark.
void CRcParser::MenuLevel(CResourceByteWriter& out, bool extended, int depth) {
  if (depth >= kMaxMenuDepth) Fail("menus nest more than " + std::to_string(kMaxMenuDepth) + " levels deep");
  ExpectBegin();
  std::size_t lastFlags = 0;
  bool any = false;
  while (!AtEndKeyword()) {
    if (AtEnd()) Fail("END expected");
    const bool popup = AcceptKeyword("POPUP");
    if (!popup && !AcceptKeyword("MENUITEM")) Fail("MENUITEM or POPUP expected");
    lastFlags = extended ? MenuExItem(out, popup, depth) : MenuItem(out, popup, depth);
    any = true;
  }
  ExpectEndKeyword();
  if (!any) Fail("a menu level needs at least one item");
  out.OrByte(lastFlags, extended ? kMenuExLast : kMfEnd);
}

// Writes one MENU item and answers where its flags are.
std::size_t CRcParser::MenuItem(CResourceByteWriter& out, bool popup, int depth) {
  const std::size_t flagsAt = out.Size();
  if (!popup && AcceptKeyword("SEPARATOR")) {
    out.U16(0);
    out.U16(0);
    out.U16(0);
    return flagsAt;
  }
  const WString text = Text();
  std::uint16_t id = 0;
  if (!popup) {
    ExpectComma();
    const std::uint32_t value = Number();
    if (value > 0xFFFF) Fail("a menu id must fit 16 bits");
    id = static_cast<std::uint16_t>(value);
  }
  std::uint16_t flags = popup ? kMfPopup : 0;
  while (AcceptPunct(",")) {
    if (AcceptKeyword("GRAYED")) flags |= kMfGrayed;
    else if (AcceptKeyword("INACTIVE")) flags |= kMfDisabled;
    else if (AcceptKeyword("CHECKED")) flags |= kMfChecked;
    else if (AcceptKeyword("MENUBARBREAK")) flags |= kMfMenuBarBreak;
    else if (AcceptKeyword("MENUBREAK")) flags |= kMfMenuBreak;
    else if (AcceptKeyword("HELP")) flags |= kMfHelp;
    else Fail("a menu item option expected");
  }
  out.U16(flags);
  if (!popup) out.U16(id);
  out.Text(text);
  if (popup) MenuLevel(out, false, depth + 1);
  return flagsAt;
}

// Writes one MENUEX item and answers where its flags are.
std::size_t CRcParser::MenuExItem(CResourceByteWriter& out, bool popup, int depth) {
  std::uint32_t type = 0, state = 0, id = 0, helpId = 0;
  WString text;
  if (!popup && AcceptKeyword("SEPARATOR")) {
    type = kMftSeparator;
  } else {
    text = Text();
    // Every field after the text is optional; an empty field keeps 0.
    std::uint32_t* fields[] = {&id, &type, &state, &helpId};
    const std::size_t fieldCount = popup ? 4 : 3;
    for (std::size_t i = 0; i < fieldCount && AcceptPunct(","); ++i) {
      if (!Peek().IsPunct(",")) *fields[i] = Number();
    }
  }
  out.AlignTo4();
  out.U32(type);
  out.U32(state);
  out.U32(id);
  const std::size_t flagsAt = out.Size();
  out.U16(popup ? kMenuExPopup : 0);
  out.Text(text);
  out.AlignTo4();
  if (popup) {
    out.U32(helpId);
    MenuLevel(out, true, depth + 1);
  }
  return flagsAt;
}
