#pragma once
// Turns the preprocessed tokens of a resource script into resources in
// their binary layouts.
//
// The language is the script subset this system uses:
//   LANGUAGE lang, sublang                       (for the resources that follow;
//                                                 neutral when never given)
//   STRINGTABLE [LANGUAGE ..] BEGIN id[,] "text" ... END
//   id DIALOG | DIALOGEX x, y, cx, cy [, helpId]
//      [STYLE s] [EXSTYLE s] [CAPTION "t"] [FONT size, "face" [, weight, italic [, charset]]]
//      [MENU id] [CLASS "name"] [LANGUAGE ..]
//      BEGIN controls END
//        CONTROL text, id, class, style, x, y, cx, cy [, exstyle [, helpId]]
//        LTEXT|RTEXT|CTEXT|PUSHBUTTON|DEFPUSHBUTTON|PUSHBOX|CHECKBOX|AUTOCHECKBOX|
//        RADIOBUTTON|AUTORADIOBUTTON|STATE3|AUTO3STATE|GROUPBOX
//                          text, id, x, y, cx, cy [, style [, exstyle [, helpId]]]
//        EDITTEXT|COMBOBOX|LISTBOX|SCROLLBAR id, x, y, cx, cy [, style [, exstyle [, helpId]]]
//        ICON text, id, x, y [, cx, cy [, style [, exstyle]]]
//      (both kinds are stored as DLGTEMPLATEEX; a style list may clear default
//      bits with NOT, as in "WS_TABSTOP | NOT WS_VISIBLE")
//   id MENU   BEGIN POPUP "t" [, options] BEGIN ... END
//                   MENUITEM "t", id [, options] | MENUITEM SEPARATOR END
//   id MENUEX BEGIN POPUP "t" [, id [, type [, state [, helpId]]]] BEGIN ... END
//                   MENUITEM "t" [, id [, type [, state]]] | MENUITEM SEPARATOR END
//   id ACCELERATORS BEGIN event, id [, VIRTKEY|ASCII] [, NOINVERT] [, ALT] [, SHIFT] [, CONTROL] END
//   id BITMAP "file.bmp" | id ICON "file.ico" | id CURSOR "file.cur"
//   id RCDATA | id <number> | id HTML   "file" or BEGIN data END
//        (data: numbers as WORDs, with an L suffix as DWORDs; "text" as ANSI
//        bytes and L"text" as UTF-16, neither terminated)
//   id VERSIONINFO FILEVERSION a,b,c,d PRODUCTVERSION a,b,c,d FILEFLAGSMASK n
//      FILEFLAGS n FILEOS n FILETYPE n FILESUBTYPE n
//      BEGIN BLOCK "StringFileInfo" BEGIN BLOCK "040904b0" BEGIN VALUE "Name", "text" ... END END
//            BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x409, 1200 END END
// BEGIN and END may be written { and }. Ids and types are numbers (or
// symbols that stand for numbers); resource names as strings are refused.
// Files are looked for beside the script, then in the include folders.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/rc/RcToken.h"

class CResourceByteWriter;

class CRcParser {
 public:
  CRcParser(RcTokens tokens, std::vector<std::string> fileFolders);

  std::vector<ResourceBundleItem> Parse();
  // The files that BITMAP, ICON, CURSOR and data statements read.
  const std::vector<std::string>& ReferencedFiles() const { return m_referencedFiles; }

 private:
  // Tokens.
  const RcToken& Peek(std::size_t ahead = 0) const;
  RcToken Next();
  bool AtEnd() const { return m_position >= m_tokens.size(); }
  bool AcceptPunct(const char* punct);
  bool AcceptKeyword(const char* keyword);
  bool AtBegin() const;
  bool AtEndKeyword() const;
  void ExpectBegin();
  void ExpectEndKeyword();
  void ExpectComma();
  [[noreturn]] void Fail(const std::string& message) const;
  std::uint32_t Number(bool* isLong = nullptr);
  std::int16_t Coordinate();
  std::uint16_t ResourceId();
  std::uint32_t Style(std::uint32_t initial);
  WString Text();
  bool AtString() const { return !AtEnd() && Peek().kind == RcToken::Kind::String; }

  // Shared parts of statements.
  std::uint16_t LanguageValue();
  void SkipMemoryOptions();
  // LANGUAGE, CHARACTERISTICS and VERSION lines before a BEGIN.
  std::uint16_t CommonOptions(std::uint16_t language);
  std::vector<std::uint8_t> ReadFile(const RcToken& nameToken);
  void Add(std::uint16_t type, std::uint16_t id, std::uint16_t language, std::vector<std::uint8_t> data,
           const RcToken& where);

  // Statements.
  void StringTable();
  std::vector<ResourceBundleItem> StringBlocks() const;
  void Accelerators(std::uint16_t id);
  void RawData(std::uint16_t type, std::uint16_t id);
  void Dialog(std::uint16_t id, bool extended);
  void DialogControl(CResourceByteWriter& out, bool extended);
  void Menu(std::uint16_t id, bool extended);
  // `depth` counts the levels around this one: menus and version blocks
  // nest a few levels, and a script of thousands would overflow the stack.
  void MenuLevel(CResourceByteWriter& out, bool extended, int depth);
  std::size_t MenuItem(CResourceByteWriter& out, bool popup, int depth);
  std::size_t MenuExItem(CResourceByteWriter& out, bool popup, int depth);
  void VersionInfo(std::uint16_t id);
  void VersionBlock(CResourceByteWriter& out, int depth);
  void Bitmap(std::uint16_t id);
  void IconOrCursor(std::uint16_t id, bool cursor);

  RcTokens m_tokens;
  std::size_t m_position = 0;
  RcToken m_end;  // what Peek answers past the last token: its place
  std::vector<std::string> m_fileFolders;
  std::vector<std::string> m_referencedFiles;
  std::uint16_t m_language = 0;
  std::vector<ResourceBundleItem> m_items;
  std::map<std::uint16_t, std::map<std::uint16_t, WString>> m_strings;  // language -> id -> text
  std::uint16_t m_nextIconImage = 1;
  std::uint16_t m_nextCursorImage = 1;
};
