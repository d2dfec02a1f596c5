/*
 * Cuts a line into tokens in one pass and, as a separate step, decodes the strings among them.
 * LexRcLine chooses by the first character of each token and leaves a string's text raw, with
 * inner quotes and escapes as written; WalkString later undoes them for both decoders, which
 * differ in how they turn escape values and ordinary text into output. The closing quote is found
 * by the same pairing of backslashes and doubled quotes that WalkString applies, so the two must
 * change together.
 */
#include "platform/system/rc/RcLexer.h"

#include <cctype>
#include <cstring>

#include "platform/base/strings/CodePage.h"
#include "platform/system/rc/RcError.h"

// Only identifiers match, whatever their case, so a quoted "BEGIN" is never taken for the keyword.
bool RcToken::IsKeyword(const char* keyword) const {
  return kind == Kind::Identifier && StrCmpIAscii(text, keyword) == 0;
}

namespace {

// The cast matters: bytes of UTF-8 text may be negative as char, which the cctype functions do not
// accept.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A character as a message shows it: quoted, or by its code when it does
// not print (a control character, a NUL that would end the message).
std::string Shown(char c) {
  if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
  static const char kDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the raw content of a string; `unit` receives each escape's value
// and `text` each run of ordinary characters.
template <typename OnUnit, typename OnText>
void WalkString(const RcToken& token, OnUnit unit, OnText text) {
  const std::string_view s = token.text;
  // Ordinary characters gather here so that a UTF-8 sequence of several bytes is converted whole;
  // flush hands them over before each escape value, which keeps the order.
  std::string run;
  auto flush = [&] {
    if (!run.empty()) text(run);
    run.clear();
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
      run.push_back('"');
      ++i;
      continue;
    }
    if (c != '\\' || i + 1 >= s.size()) {
      run.push_back(c);
      continue;
    }
    const char e = s[++i];
    // The two lists run in parallel. strchr also finds the terminator, so a NUL after the
    // backslash is ruled out by testing e.
    static const char kEscapes[] = "ntrabfv\\\"'";
    static const char kValues[] = "\n\t\r\a\b\f\v\\\"'";
    if (const char* simple = std::strchr(kEscapes, e); simple && e) {
      run.push_back(kValues[simple - kEscapes]);
    } else if (e == 'x' || e == 'X') {
      // The digit limit decides where the escape ends: \x414 is 0x41 and then the character 4 in a
      // narrow string, but the one unit 0x414 in a wide one.
      const std::size_t maxDigits = token.wide ? 4 : 2;
      unsigned value = 0;
      std::size_t digits = 0;
      while (digits < maxDigits && i + 1 < s.size() && HexValue(s[i + 1]) >= 0) value = value * 16 + HexValue(s[++i]), ++digits;
      if (!digits) throw CRcError(token.file, token.line, "\\x without hex digits");
      flush();
      unit(value);
    } else if (e >= '0' && e <= '7') {
      // Up to three octal digits are read: \101 is (1 * 8 + 0) * 8 + 1 = 65, and \0 is the
      // one-digit case.
      unsigned value = static_cast<unsigned>(e - '0');
      for (int d = 0; d < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++d) value = value * 8 + (s[++i] - '0');
      flush();
      unit(value);
    } else {
      // An unknown escape keeps its backslash: \d stays two characters.
      run.push_back('\\');
      run.push_back(e);
    }
  }
  flush();
}

}  // namespace

WString DecodeRcString(const RcToken& token) {
  WString out;
  WalkString(
      token,
      [&](unsigned value) {
        if (token.wide) {
          out.push_back(static_cast<WCHAR>(value));
        } else {
          // In a narrow string the escape is one byte of the ANSI code page, converted by itself;
          // zero becomes a NUL unit directly, so a\0b decodes to three units.
          const char byte = static_cast<char>(value);
          out += byte ? AnsiToWide(std::string_view(&byte, 1)) : WString(1, u'\0');
        }
      },
      [&](const std::string& run) { out += Utf8ToUtf16(run); });
  return out;
}

std::string DecodeRcNarrowString(const RcToken& token) {
  std::string out;
  WalkString(
      token, [&](unsigned value) { out.push_back(static_cast<char>(value)); },
      [&](const std::string& run) { out += WideToAnsi(Utf8ToUtf16(run)); });
  return out;
}

void LexRcLine(std::string_view line, RcFileName file, int lineNumber, CRcTextStore& texts,
               const std::function<void(const RcToken&)>& take) {
  std::size_t i = 0;
  auto make = [&](RcToken::Kind kind) {
    RcToken t;
    t.kind = kind;
    t.file = file;
    t.line = lineNumber;
    return t;
  };
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // Tested before identifiers, or the L would be read as a name of its own.
    const bool wideString = (c == 'L' || c == 'l') && i + 1 < line.size() && line[i + 1] == '"';
    if (c == '"' || wideString) {
      RcToken t = make(RcToken::Kind::String);
      t.wide = wideString;
      i += wideString ? 2 : 1;
      const std::size_t start = i;
      for (;;) {
        if (i >= line.size()) throw CRcError(file, lineNumber, "a string is not closed");
        if (line[i] == '\\' && i + 1 < line.size()) {
          i += 2;
        } else if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"') {
          i += 2;
        } else if (line[i] == '"') {
          break;
        } else {
          ++i;
        }
      }
      t.text = texts.Keep(line.substr(start, i - start));
      ++i;
      take(t);
    } else if (IsIdentifierStart(c)) {
      RcToken t = make(RcToken::Kind::Identifier);
      const std::size_t start = i;
      while (i < line.size() && IsIdentifierPart(line[i])) ++i;
      t.text = texts.Keep(line.substr(start, i - start));
      take(t);
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      RcToken t = make(RcToken::Kind::Number);
      const std::size_t start = i;
      // A number is 32 bits: one written larger is refused, never cut to
      // its low bits (4294967296 would be 0).
      unsigned long long value = 0;
      bool tooLarge = false;
      // The flag stays set once a digit overflows, and masking keeps value under 2^32, so the
      // 64-bit product cannot wrap however many digits follow.
      const auto add = [&](unsigned base, int digit) {
        value = value * base + static_cast<unsigned>(digit);
        tooLarge = tooLarge || value > 0xFFFFFFFFull;
        value &= 0xFFFFFFFFull;
      };
      // Only 0x changes the base: 010 is ten.
      if (c == '0' && i + 1 < line.size() && (line[i + 1] == 'x' || line[i + 1] == 'X')) {
        i += 2;
        if (i >= line.size() || HexValue(line[i]) < 0) throw CRcError(file, lineNumber, "0x without hex digits");
        while (i < line.size() && HexValue(line[i]) >= 0) add(16, HexValue(line[i++]));
      } else {
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) add(10, line[i++] - '0');
      }
      if (tooLarge) {
        throw CRcError(file, lineNumber,
                       "the number " + std::string(line.substr(start, i - start)) + " is larger than 32 bits hold");
      }
      while (i < line.size() && line[i] != '\0' && std::strchr("LlUu", line[i])) t.isLong |= (line[i++] == 'L' || line[i - 1] == 'l');
      // Catches what is left glued to the number after its suffixes, as in 12ab.
      if (i < line.size() && IsIdentifierPart(line[i])) throw CRcError(file, lineNumber, "a malformed number");
      t.number = static_cast<std::uint32_t>(value);
      // The text is rebuilt from the value, so 0x10L reads 16 in messages.
      t.text = texts.Keep(std::to_string(t.number));
      take(t);
    } else {
      // Punctuation's texts are these lists' own, kept by none.
      static const char* const kPairs[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
      static const char kSingles[] = ",|&^+-*/%~!()<>{}=";
      RcToken t = make(RcToken::Kind::Punctuation);
      // Pairs are tried before single characters, or <= would come out as < and =.
      for (const char* pair : kPairs) {
        if (line.compare(i, 2, pair) == 0) t.text = pair;
      }
      if (t.text.empty()) {
        // strchr finds the terminator of its list for a NUL.
        const char* single = c == '\0' ? nullptr : std::strchr(kSingles, c);
        if (!single) throw CRcError(file, lineNumber, "unexpected character " + Shown(c));
        t.text = std::string_view(single, 1);
      }
      i += t.text.size();
      take(t);
    }
  }
}
