/*
 * Reads a preprocessed script's tokens from front to back and turns its resource statements into
 * items of type, id, language and bytes. Parse picks the method for a statement by its keyword;
 * one such as Accelerators or RawData then reads the options and body, builds the bytes and hands
 * them to Add. They share one position, m_position, which the expression readers move by
 * reference. Strings are the exception: StringTable only collects them by language, and
 * StringBlocks packs them once the last token is read, since one block may be filled from several
 * tables. A mistake ends the parse with a CRcError.
 */
#include "platform/system/rc/RcParser.h"

#include <cctype>
#include <tuple>

#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/rc/RcExpression.h"
#include "platform/system/rc/RcInput.h"
#include "platform/system/rc/RcLexer.h"
#include "platform/system/rc/RcSymbols.h"
#include "platform/system/rc/ResourceByteWriter.h"

namespace {

constexpr std::uint16_t kAccelVirtualKey = 0x01;
constexpr std::uint16_t kAccelNoInvert = 0x02;
constexpr std::uint16_t kAccelShift = 0x04;
constexpr std::uint16_t kAccelControl = 0x08;
constexpr std::uint16_t kAccelAlt = 0x10;
constexpr std::uint16_t kAccelLast = 0x80;

std::optional<std::uint32_t> BuiltinSymbol(const RcToken& token) { return LookupRcBuiltinSymbol(token.text); }

}  // namespace

CRcParser::CRcParser(RcTokens tokens, std::vector<std::string> fileFolders)
    : m_tokens(std::move(tokens)), m_fileFolders(std::move(fileFolders)) {
  // Running out of tokens is reported at the last one's place; with no tokens m_end keeps its
  // defaults.
  if (!m_tokens.empty()) {
    m_end.file = m_tokens.back().file;
    m_end.line = m_tokens.back().line;
  }
}

const RcToken& CRcParser::Peek(std::size_t ahead) const {
  return m_position + ahead < m_tokens.size() ? m_tokens[m_position + ahead] : m_end;
}

RcToken CRcParser::Next() {
  if (AtEnd()) Fail("the script ends too early");
  return m_tokens[m_position++];
}

bool CRcParser::AcceptPunct(const char* punct) {
  if (!Peek().IsPunct(punct)) return false;
  ++m_position;
  return true;
}

bool CRcParser::AcceptKeyword(const char* keyword) {
  if (!Peek().IsKeyword(keyword)) return false;
  ++m_position;
  return true;
}

bool CRcParser::AtBegin() const { return Peek().IsKeyword("BEGIN") || Peek().IsPunct("{"); }

bool CRcParser::AtEndKeyword() const { return Peek().IsKeyword("END") || Peek().IsPunct("}"); }

void CRcParser::ExpectBegin() {
  if (!AtBegin()) Fail("BEGIN expected");
  ++m_position;
}

void CRcParser::ExpectEndKeyword() {
  if (!AtEndKeyword()) Fail("END expected");
  ++m_position;
}

void CRcParser::ExpectComma() {
  if (!AcceptPunct(",")) Fail("',' expected");
}

// Blames the token at the current position, which after a value was read is the one that follows
// it. A check that should point at a value's start copies that token first and throws CRcError
// itself.
void CRcParser::Fail(const std::string& message) const {
  const RcToken& at = Peek();
  const std::string where = at.kind == RcToken::Kind::End ? "at the end" : "at '" + std::string(at.text) + "'";
  throw CRcError(at.file, at.line, message + " (" + where + ")");
}

std::uint32_t CRcParser::Number(bool* isLong) {
  if (AtEnd()) Fail("a number is missing");
  // The reader lives for one expression but moves m_position itself, leaving it at the first token
  // after the expression.
  return CRcExpressionReader(m_tokens, m_position, BuiltinSymbol).Read(isLong);
}

std::int16_t CRcParser::Coordinate() {
  // Read as signed, so -1, held as 0xFFFFFFFF, is accepted while 65535 is refused.
  const auto value = static_cast<std::int32_t>(Number());
  if (value < -32768 || value > 32767) Fail("a coordinate must fit 16 bits");
  return static_cast<std::int16_t>(value);
}

std::uint16_t CRcParser::ResourceId() {
  if (AtString()) Fail("resource names must be numbers");
  const std::uint32_t id = Number();
  if (id == 0 || id > 0xFFFF) Fail("a resource id must be 1 to 65535");
  return static_cast<std::uint16_t>(id);
}

// Applies the terms from left to right to the initial style, and NOT clears bits: from 0x50, NOT
// 0x10 | 0x01 gives 0x40, then 0x41. ReadStyleTerm stops at each '|', so NOT covers one term only.
std::uint32_t CRcParser::Style(std::uint32_t initial) {
  std::uint32_t style = initial;
  CRcExpressionReader reader(m_tokens, m_position, BuiltinSymbol);
  do {
    if (AcceptKeyword("NOT")) style &= ~reader.ReadStyleTerm();
    else style |= reader.ReadStyleTerm();
  } while (AcceptPunct("|"));
  return style;
}

WString CRcParser::Text() {
  if (!AtString()) Fail("a string expected");
  return DecodeRcString(Next());
}

std::uint16_t CRcParser::LanguageValue() {
  const std::uint32_t primary = Number();
  ExpectComma();
  const std::uint32_t sub = Number();
  // The primary language has 10 bits and the sublanguage the 6 above them: 9, 1 makes 0x0409.
  if (primary > 0x3FF || sub > 0x3F) Fail("a language id is out of range");
  return MAKELANGID(static_cast<WORD>(primary), static_cast<WORD>(sub));
}

void CRcParser::SkipMemoryOptions() {
  static const char* const kOptions[] = {"PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE",
                                         "PURE",    "IMPURE",     "SHARED", "NONSHARED"};
  // Each pass takes at most one option, since || stops calling AcceptKeyword after a match; the
  // pass that finds none ends the loop. Options may thus come in any order and repeat.
  for (bool skipped = true; skipped;) {
    skipped = false;
    for (const char* option : kOptions) skipped = skipped || AcceptKeyword(option);
  }
}

// Starts from the language passed in and answers the one to use, without touching m_language: a
// LANGUAGE here holds for this resource only, and the last of several wins.
std::uint16_t CRcParser::CommonOptions(std::uint16_t language) {
  for (;;) {
    if (AcceptKeyword("LANGUAGE")) {
      language = LanguageValue();
    } else if (AcceptKeyword("CHARACTERISTICS") || AcceptKeyword("VERSION")) {
      Number();  // kept by other compilers for tools; nothing reads it here
    } else {
      return language;
    }
  }
}

std::vector<std::uint8_t> CRcParser::ReadFile(const RcToken& nameToken) {
  const std::string name = DecodeRcNarrowString(nameToken);
  const std::string path = FindRcInput(name, m_fileFolders);
  if (path.empty()) throw CRcError(nameToken.file, nameToken.line, "cannot find the file \"" + name + "\"");
  GrowingBuffer file;
  ReadRcInput(path, nameToken.file, nameToken.line, &file);
  m_referencedFiles.push_back(path);
  return std::vector<std::uint8_t>(file.data(), file.data() + file.size());
}

void CRcParser::Add(std::uint16_t type, std::uint16_t id, std::uint16_t language, std::vector<std::uint8_t> data,
                    const RcToken& where) {
  // The same type and id may return under another language; only all three together must be
  // unique.
  for (const ResourceBundleItem& item : m_items) {
    if (item.type == type && item.id == id && item.language == language) {
      throw CRcError(where.file, where.line,
                     "resource " + std::to_string(id) + " of type " + std::to_string(type) + " is defined twice");
    }
  }
  m_items.push_back(ResourceBundleItem{type, id, language, std::move(data)});
}

std::vector<ResourceBundleItem> CRcParser::Parse() {
  while (!AtEnd()) {
    // LANGUAGE and STRINGTABLE stand without an id, so they are tried before ResourceId, which
    // would try to read the word as a number.
    if (AcceptKeyword("LANGUAGE")) {
      m_language = LanguageValue();
      continue;
    }
    if (AcceptKeyword("STRINGTABLE")) {
      StringTable();
      continue;
    }
    const RcToken start = Peek();
    const std::uint16_t id = ResourceId();
    const RcToken& kind = Peek();
    if (AcceptKeyword("DIALOG")) Dialog(id, false);
    else if (AcceptKeyword("DIALOGEX")) Dialog(id, true);
    else if (AcceptKeyword("MENU")) Menu(id, false);
    else if (AcceptKeyword("MENUEX")) Menu(id, true);
    else if (AcceptKeyword("ACCELERATORS")) Accelerators(id);
    else if (AcceptKeyword("BITMAP")) Bitmap(id);
    else if (AcceptKeyword("ICON")) IconOrCursor(id, false);
    else if (AcceptKeyword("CURSOR")) IconOrCursor(id, true);
    else if (AcceptKeyword("RCDATA")) RawData(RT_RCDATA.id, id);
    else if (AcceptKeyword("HTML")) RawData(RT_HTML.id, id);
    else if (AcceptKeyword("VERSIONINFO")) VersionInfo(id);
    else if (kind.kind == RcToken::Kind::String) Fail("resource types must be numbers");
    else if (kind.kind == RcToken::Kind::End) Fail("a resource type is missing");
    else {
      const std::uint32_t type = Number();
      if (type == 0 || type > 0xFFFF) throw CRcError(start.file, start.line, "a resource type must be 1 to 65535");
      RawData(static_cast<std::uint16_t>(type), id);
    }
  }
  // This empties m_items, so Parse is good for one call.
  std::vector<ResourceBundleItem> items = std::move(m_items);
  for (ResourceBundleItem& block : StringBlocks()) items.push_back(std::move(block));
  return items;
}

void CRcParser::StringTable() {
  SkipMemoryOptions();
  const std::uint16_t language = CommonOptions(m_language);
  ExpectBegin();
  // Tables of one language share this map, so a second STRINGTABLE adds to the first and an id
  // repeated across them is caught as well.
  auto& table = m_strings[language];
  while (!AtEndKeyword()) {
    const RcToken start = Peek();
    const std::uint32_t id = Number();
    if (id > 0xFFFF) throw CRcError(start.file, start.line, "a string id must be 0 to 65535");
    AcceptPunct(",");
    WString text = Text();
    if (text.size() > 0xFFFF) throw CRcError(start.file, start.line, "a string is longer than 65535 characters");
    if (!table.emplace(static_cast<std::uint16_t>(id), std::move(text)).second) {
      throw CRcError(start.file, start.line, "string " + std::to_string(id) + " is defined twice");
    }
  }
  ExpectEndKeyword();
}

std::vector<ResourceBundleItem> CRcParser::StringBlocks() const {
  // Strings live in blocks of 16: block (id / 16) + 1 holds ids 16k .. 16k+15,
  // each as a u16 length and that many UTF-16 units, without terminator.
  std::vector<ResourceBundleItem> blocks;
  for (const auto& [language, table] : m_strings) {
    std::map<std::uint16_t, std::vector<const WString*>> grouped;
    for (const auto& [id, text] : table) {
      // Id 20 goes to block 20 / 16 + 1 = 2, slot 4. The resize fills in empty slots on a block's
      // first string and changes nothing later.
      auto& slots = grouped[static_cast<std::uint16_t>(id / 16 + 1)];
      slots.resize(16, nullptr);
      slots[id % 16] = &text;
    }
    for (const auto& [block, slots] : grouped) {
      CResourceByteWriter out;
      for (const WString* text : slots) {
        // An unused slot is a length of zero, the same bytes as an empty string. It must still be
        // written, since slots carry no ids and are told apart by their order alone.
        out.U16(static_cast<std::uint16_t>(text ? text->size() : 0));
        if (text) {
          for (WCHAR c : *text) out.U16(c);
        }
      }
      blocks.push_back(ResourceBundleItem{RT_STRING.id, block, language, out.Take()});
    }
  }
  return blocks;
}

void CRcParser::Accelerators(std::uint16_t id) {
  const RcToken start = Peek();
  SkipMemoryOptions();
  const std::uint16_t language = CommonOptions(m_language);
  ExpectBegin();
  struct Entry {
    std::uint16_t flags, key, command;
  };
  std::vector<Entry> entries;
  while (!AtEndKeyword()) {
    const RcToken event = Peek();
    std::uint32_t key = 0;
    bool controlCharacter = false;
    if (event.kind == RcToken::Kind::String) {
      const WString text = DecodeRcString(Next());
      // ^C and ^c both give 3: 'C' is 67, less 64 for '@'.
      if (text.size() == 2 && text[0] == u'^') {
        controlCharacter = true;
        key = static_cast<std::uint32_t>(std::toupper(text[1] & 0x7F) - '@') & 0x1F;
      } else if (text.size() == 1) {
        key = text[0];
      } else {
        Fail("an accelerator key is one character or ^ and a letter");
      }
    } else {
      key = Number();
    }
    ExpectComma();
    const std::uint32_t command = Number();
    std::uint16_t flags = 0;
    // Kept only to refuse ASCII beside VIRTKEY; without VIRTKEY the key is a character anyway.
    bool ascii = false;
    while (AcceptPunct(",")) {
      if (AcceptKeyword("VIRTKEY")) flags |= kAccelVirtualKey;
      else if (AcceptKeyword("ASCII")) ascii = true;
      else if (AcceptKeyword("NOINVERT")) flags |= kAccelNoInvert;
      else if (AcceptKeyword("SHIFT")) flags |= kAccelShift;
      else if (AcceptKeyword("CONTROL")) flags |= kAccelControl;
      else if (AcceptKeyword("ALT")) flags |= kAccelAlt;
      else Fail("an accelerator option expected");
    }
    if (ascii && (flags & kAccelVirtualKey)) throw CRcError(event.file, event.line, "ASCII and VIRTKEY together");
    if (!(flags & kAccelVirtualKey) && (flags & (kAccelShift | kAccelControl))) {
      throw CRcError(event.file, event.line, "SHIFT or CONTROL needs VIRTKEY");
    }
    if ((flags & kAccelVirtualKey) && controlCharacter) throw CRcError(event.file, event.line, "^ with VIRTKEY");
    // A virtual key written as a letter is the upper-case letter's code.
    const bool letter = event.kind == RcToken::Kind::String && key >= 'a' && key <= 'z';
    if ((flags & kAccelVirtualKey) && letter) key -= 'a' - 'A';
    // Checked before the casts below, which would cut larger values to 16 bits.
    if (key > 0xFFFF || command > 0xFFFF) throw CRcError(event.file, event.line, "an accelerator value is out of range");
    entries.push_back(Entry{flags, static_cast<std::uint16_t>(key), static_cast<std::uint16_t>(command)});
  }
  ExpectEndKeyword();
  CResourceByteWriter out;
  // Each entry is four 16-bit values, the last one zero. "s" with VIRTKEY and CONTROL has flags
  // 0x01 | 0x08 = 0x09, or 0x89 as the final entry, and key 0x53. An empty table writes nothing.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out.U16(static_cast<std::uint16_t>(entries[i].flags | (i + 1 == entries.size() ? kAccelLast : 0)));
    out.U16(entries[i].key);
    out.U16(entries[i].command);
    out.U16(0);
  }
  Add(RT_ACCELERATOR.id, id, language, out.Take(), start);
}

void CRcParser::RawData(std::uint16_t type, std::uint16_t id) {
  const RcToken start = Peek();
  SkipMemoryOptions();
  const std::uint16_t language = CommonOptions(m_language);
  // A string right after the options names a file whose bytes become the resource; strings to be
  // stored as text stand inside the block.
  if (AtString()) {
    Add(type, id, language, ReadFile(Next()), start);
    return;
  }
  ExpectBegin();
  CResourceByteWriter out;
  while (!AtEndKeyword()) {
    if (AtString()) {
      const RcToken text = Next();
      // No terminator is added in either case: L"AB" takes four bytes and "AB" two.
      if (text.wide) {
        for (WCHAR c : DecodeRcString(text)) out.U16(c);
      } else {
        for (char c : DecodeRcNarrowString(text)) out.U8(static_cast<std::uint8_t>(c));
      }
    } else {
      bool isLong = false;
      const std::uint32_t value = Number(&isLong);
      // An L suffix makes the value 32 bits wide: 1L takes four bytes, 1 takes two.
      if (isLong) out.U32(value);
      else out.U16(static_cast<std::uint16_t>(value));
    }
    // Commas are optional, but without one 1 -2 is read as a single expression, not two values.
    AcceptPunct(",");
  }
  ExpectEndKeyword();
  Add(type, id, language, out.Take(), start);
}
