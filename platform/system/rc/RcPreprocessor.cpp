#include "platform/system/rc/RcPreprocessor.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/base/runtime/UsableMemory.h"
#include "platform/system/resources/ResourceBundleFormat.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/rc/RcExpression.h"
#include "platform/system/rc/RcInput.h"
#include "platform/system/rc/RcLexer.h"

namespace {

// Includes nest no deeper than this: a file that includes itself (or a
// cycle of files) without a guard stops here.
constexpr int kMaxIncludeDepth = 32;
// The #include lines a script may follow in all, its includes' includes
// counted: 25 files that each include the next twice would otherwise be
// read 2^25 times. The largest script of ours follows fewer than ten.
constexpr std::size_t kMaxInclusions = 1024;
// Macros expand within macros no deeper than this.
constexpr std::size_t kMaxExpansionDepth = 64;
// The bytes macros may put into a script in all, counted at every step of
// every expansion (a macro's body and the space after it): 41 macros that
// each expand to two of the next would otherwise put in 2^41 copies of the
// last. Our largest script, its ids included, puts in under 5 kilobytes;
// at the bound, the tokens the macros come to take a few hundred
// megabytes at most, however they are written.
constexpr std::size_t kMaxMacroExpansion = std::size_t{1} << 20;
// The most memory a byte of a script's text comes to while the script is
// compiled: a token (40 bytes) for each byte of a line such as "1,1,1",
// its text, and the resources the tokens make. A script's text is bounded
// by the memory free when it starts, over this.
constexpr std::uint64_t kHeldPerTextByte = 64;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string_view Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Removes comments (keeping line breaks so that line numbers stay right),
// joins lines ended by a backslash and hands each line so made to `take`
// with the number of its first line. A line is copied only to be joined.
void ForEachLogicalLine(std::string_view text, const std::function<void(std::string_view line, int number)>& take) {
  std::string clean;
  clean.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      clean.push_back(c);
      if (c == '\\' && i + 1 < text.size() && text[i + 1] != '\n') clean.push_back(text[++i]);
      else if (c == '"') inString = false;
      else if (c == '\n') inString = false;  // an unclosed string ends with its line; the lexer reports it
    } else if (c == '"') {
      inString = true;
      clean.push_back(c);
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
      if (i < text.size()) clean.push_back('\n');
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i += 2;
      while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) {
        if (text[i] == '\n') clean.push_back('\n');
        ++i;
      }
      ++i;
      clean.push_back(' ');
    } else if (c != '\r') {
      clean.push_back(c);
    }
  }
  int number = 0;
  std::string pending;
  int pendingStart = 0;
  for (std::size_t start = 0; start < clean.size();) {
    const std::size_t end = std::min(clean.find('\n', start), clean.size());
    const std::string_view line(clean.data() + start, end - start);
    start = end + 1;
    ++number;
    if (pending.empty()) pendingStart = number;
    if (!line.empty() && line.back() == '\\') {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    if (pending.empty()) {
      take(line, pendingStart);
    } else {
      pending += line;
      take(pending, pendingStart);
      pending.clear();
    }
  }
  if (!pending.empty()) take(pending, pendingStart);
}

}  // namespace

RcTokens CRcPreprocessor::Process(const std::string& path, std::string_view text) {
  m_textBound = std::min(kResourceBundleLimit, UsableMemory() / kHeldPerTextByte);
  if (text.size() > m_textBound) throw CRcError(path, 0, "cannot read " + path + ": " + PastTextBound());
  m_textRead = text.size();
  ProcessFile(path, text, 0);
  return std::move(m_tokens);
}

std::string CRcPreprocessor::PastTextBound() const {
  return "the text of the script and its includes comes to more than " + std::to_string(m_textBound) + " bytes, " +
         (m_textBound == kResourceBundleLimit ? "more than the format can hold" : "the most the memory free can compile");
}

void CRcPreprocessor::ProcessFile(const std::string& path, std::string_view text, int depth) {
  m_dependencies.push_back(path);
  // A script is text: a NUL byte (a binary file, the hole of a sparse one)
  // is refused where it lies, before the file is split into lines.
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    throw CRcError(path, 1 + static_cast<int>(std::count(text.begin(), text.begin() + nul, '\n')),
                   "a NUL byte: a resource script is text");
  }
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte-order mark

  const RcFileName name = m_texts.Name(path);
  std::vector<Conditional> conditions;
  int lastLine = 0;
  ForEachLogicalLine(text, [&](std::string_view line, int number) {
    lastLine = number;
    const std::string_view trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '#') {
      Directive(std::string(Trim(trimmed.substr(1))), path, number, depth, conditions);
      return;
    }
    if (!conditions.empty() && !conditions.back().active) return;
    LexAndExpand(line, name, number);
  });
  if (!conditions.empty()) throw CRcError(path, lastLine, "#if without #endif");
}

void CRcPreprocessor::LexAndExpand(std::string_view line, RcFileName file, int lineNumber) {
  // A mistake anywhere in a line is told before what its macros come to:
  // the first expansion that fails is told once the rest of the line has
  // been lexed, and the line's tokens are never held but as they expand.
  std::vector<const Macro*> expanding;
  std::optional<CRcError> failed;
  LexRcLine(line, file, lineNumber, m_texts, [&](const RcToken& token) {
    if (failed) return;
    try {
      Expand(token, m_tokens, expanding);
    } catch (const CRcError& error) {
      failed = error;
    }
  });
  if (failed) throw *failed;
}

void CRcPreprocessor::Directive(const std::string& text, const std::string& file, int line, int depth,
                                std::vector<Conditional>& conditions) {
  std::size_t nameEnd = 0;
  while (nameEnd < text.size() && std::isalpha(static_cast<unsigned char>(text[nameEnd]))) ++nameEnd;
  const std::string name = text.substr(0, nameEnd);
  const std::string rest(Trim(text.substr(nameEnd)));
  const bool active = conditions.empty() || conditions.back().active;

  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool value = false;
    if (active) {
      if (name == "if") value = EvaluateCondition(rest, file, line);
      else value = (m_macros.count(rest) != 0) == (name == "ifdef");
    }
    conditions.push_back(Conditional{active && value, value, active, false});
    return;
  }
  if (name == "elif" || name == "else" || name == "endif") {
    if (conditions.empty()) throw CRcError(file, line, "#" + name + " without #if");
    Conditional& c = conditions.back();
    if (name == "endif") {
      conditions.pop_back();
    } else if (c.sawElse) {
      throw CRcError(file, line, "#" + name + " after #else");
    } else if (name == "else") {
      c.sawElse = true;
      c.active = c.parentActive && !c.taken;
      c.taken = true;
    } else {
      const bool value = c.parentActive && !c.taken && EvaluateCondition(rest, file, line);
      c.active = value;
      c.taken = c.taken || value;
    }
    return;
  }
  if (!active) return;
  if (name == "include") {
    if (rest.size() < 2 || !((rest.front() == '"' && rest.back() == '"') || (rest.front() == '<' && rest.back() == '>'))) {
      throw CRcError(file, line, "#include needs \"file\" or <file>");
    }
    const bool quoted = rest.front() == '"';
    const std::string found = FindInclude(rest.substr(1, rest.size() - 2), file, quoted);
    if (found.empty()) {
      if (quoted) throw CRcError(file, line, "cannot find the included file " + rest);
      return;
    }
    if (depth + 1 > kMaxIncludeDepth) {
      throw CRcError(file, line, "#include nests more than " + std::to_string(kMaxIncludeDepth) + " files deep");
    }
    if (++m_inclusions > kMaxInclusions) {
      throw CRcError(file, line, "the script includes more than " + std::to_string(kMaxInclusions) + " files");
    }
    GrowingBuffer included;
    ReadRcInput(found, file, line, &included, m_textBound - m_textRead, PastTextBound());
    m_textRead += included.size();
    ProcessFile(found, std::string_view(reinterpret_cast<const char*>(included.data()), included.size()), depth + 1);
  } else if (name == "define") {
    std::size_t end = 0;
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '_')) ++end;
    if (end == 0) throw CRcError(file, line, "#define without a name");
    Macro macro;
    macro.functionLike = end < rest.size() && rest[end] == '(';
    macro.body = Trim(rest.substr(end));
    macro.file = file;
    macro.line = line;
    m_macros[rest.substr(0, end)] = macro;
  } else if (name == "undef") {
    m_macros.erase(rest);
  } else if (name == "error") {
    throw CRcError(file, line, "#error " + rest);
  } else if (name != "pragma" && !name.empty()) {
    throw CRcError(file, line, "unknown directive #" + name);
  }
}

std::string CRcPreprocessor::FindInclude(const std::string& name, const std::string& fromFile, bool quoted) const {
  std::vector<std::string> folders;
  if (quoted) folders.push_back(FolderOf(fromFile));
  folders.insert(folders.end(), m_includeFolders.begin(), m_includeFolders.end());
  return FindRcInput(name, folders);
}

void CRcPreprocessor::Expand(const RcToken& token, RcTokens& out, std::vector<const Macro*>& expanding,
                             const RcToken* use) {
  const RcToken& place = use ? *use : token;
  const auto found = token.kind == RcToken::Kind::Identifier ? m_macros.find(token.text) : m_macros.end();
  if (found == m_macros.end() || std::find(expanding.begin(), expanding.end(), &found->second) != expanding.end()) {
    out.push_back(token);
    out.back().file = place.file;
    out.back().line = place.line;
    return;
  }
  Macro& macro = found->second;
  if (macro.functionLike) {
    throw CRcError(place.file, place.line,
                   "the function-like macro '" + std::string(token.text) + "' cannot be used here");
  }
  if (expanding.size() >= kMaxExpansionDepth) throw CRcError(place.file, place.line, "macros nest too deeply");
  m_expandedBytes += macro.body.size() + 1;
  if (m_expandedBytes > kMaxMacroExpansion) {
    throw CRcError(place.file, place.line,
                   "the script's macros expand past " + std::to_string(kMaxMacroExpansion) + " bytes");
  }
  if (!macro.tokens) {
    std::vector<RcToken> body;
    LexRcLine(macro.body, place.file, place.line, m_texts, [&](const RcToken& t) { body.push_back(t); });
    macro.tokens = std::move(body);
  }
  expanding.push_back(&macro);
  for (const RcToken& t : *macro.tokens) Expand(t, out, expanding, &place);
  expanding.pop_back();
}

bool CRcPreprocessor::EvaluateCondition(const std::string& text, const std::string& file, int line) {
  std::vector<RcToken> raw;
  LexRcLine(text, m_texts.Name(file), line, m_texts, [&](const RcToken& t) { raw.push_back(t); });
  // defined(X) and defined X are answered before macros are expanded.
  std::vector<RcToken> resolved;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].kind != RcToken::Kind::Identifier || raw[i].text != "defined") {
      resolved.push_back(raw[i]);
      continue;
    }
    const bool parenthesised = i + 1 < raw.size() && raw[i + 1].IsPunct("(");
    const std::size_t nameAt = i + (parenthesised ? 2 : 1);
    if (nameAt >= raw.size() || raw[nameAt].kind != RcToken::Kind::Identifier ||
        (parenthesised && (nameAt + 1 >= raw.size() || !raw[nameAt + 1].IsPunct(")")))) {
      throw CRcError(file, line, "malformed defined()");
    }
    RcToken value = raw[i];
    value.kind = RcToken::Kind::Number;
    value.number = m_macros.count(raw[nameAt].text) ? 1 : 0;
    resolved.push_back(value);
    i = nameAt + (parenthesised ? 1 : 0);
  }
  RcTokens expanded;
  std::vector<const Macro*> expanding;
  for (const RcToken& token : resolved) Expand(token, expanded, expanding);
  if (expanded.empty()) throw CRcError(file, line, "#if without a condition");
  std::size_t position = 0;
  // An identifier left after expansion counts as 0, as in C.
  CRcExpressionReader reader(expanded, position, [](const RcToken&) { return std::optional<std::uint32_t>(0); });
  const std::uint32_t value = reader.Read();
  if (position != expanded.size()) {
    throw CRcError(file, line, "unexpected '" + std::string(expanded[position].text) + "' in #if");
  }
  return value != 0;
}
