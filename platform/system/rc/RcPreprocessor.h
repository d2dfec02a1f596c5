#pragma once
// The preprocessor of resource scripts: comments, line continuations,
// #include, object-like #define and #undef, #if / #ifdef / #ifndef / #elif /
// #else / #endif (with defined()), #error; #pragma lines are ignored. Its
// output is the script's tokens with macros expanded.
//
// A quoted #include is looked for beside the including file, then in the
// include folders, and must exist. An #include <...> that is not found is
// skipped: the platform headers that scripts name by habit (windows.h,
// winres.h, afxres.h, commctrl.h...) bring only constants the compiler knows
// already. Function-like macros may be defined but not used.
//
// What a script can make of a few lines is bounded: macros that each
// expand to two of the next, or files that each include the next twice,
// would otherwise double the work at every step. A script whose macros
// expand past a bound, whose includes nest too deeply or that includes too
// many files is refused at the line that passes the bound. So is a script
// whose text, its includes' counted at each inclusion, comes to more than
// the memory free when it starts can hold as tokens, or than a bundle can
// hold.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/rc/RcTextStore.h"
#include "platform/system/rc/RcToken.h"

class CRcPreprocessor {
 public:
  // The tokens' texts are kept in `texts`, which outlives them.
  CRcPreprocessor(std::vector<std::string> includeFolders, CRcTextStore& texts)
      : m_includeFolders(std::move(includeFolders)), m_texts(texts) {}

  // The tokens of `text`, the script read from `path`; an included file is
  // read as ReadRcInput reads it.
  RcTokens Process(const std::string& path, std::string_view text);
  // Every file read, the script first.
  const std::vector<std::string>& Dependencies() const { return m_dependencies; }

 private:
  struct Macro {
    std::string body;
    bool functionLike = false;
    std::string file;
    int line = 0;
    // The body's tokens, lexed when the macro is first used (a header may
    // define what no script uses and the lexer would not take) and kept,
    // so that a macro used many times is lexed once.
    std::optional<std::vector<RcToken>> tokens;
  };
  struct Conditional {
    bool active;        // this branch's lines are used
    bool taken;         // some branch was taken already
    bool parentActive;  // the enclosing region is used
    bool sawElse;
  };

  void ProcessFile(const std::string& path, std::string_view text, int depth);
  void Directive(const std::string& text, const std::string& file, int line, int depth,
                 std::vector<Conditional>& conditions);
  std::string FindInclude(const std::string& name, const std::string& fromFile, bool quoted) const;
  // Appends the tokens of a line of the script to the script's, their
  // macros expanded.
  void LexAndExpand(std::string_view line, RcFileName file, int lineNumber);
  // Appends `token` to `out` with its macros expanded; none of the macros
  // being expanded (`expanding`) is expanded again within itself. The
  // tokens a macro puts in take the place of `use`, the token of the
  // script that named it.
  void Expand(const RcToken& token, RcTokens& out, std::vector<const Macro*>& expanding, const RcToken* use = nullptr);
  bool EvaluateCondition(const std::string& text, const std::string& file, int line);
  // Why a file that would take the script's text past its bound is refused.
  std::string PastTextBound() const;

  std::vector<std::string> m_includeFolders;
  CRcTextStore& m_texts;
  std::map<std::string, Macro, std::less<>> m_macros;
  RcTokens m_tokens;
  std::vector<std::string> m_dependencies;
  std::size_t m_expandedBytes = 0;  // what macros have put into the script so far
  std::size_t m_inclusions = 0;     // the #include lines followed so far
  std::uint64_t m_textBound = 0;    // the bytes of text the script may read in all
  std::uint64_t m_textRead = 0;     // the bytes of text read so far, the script's own first
};
