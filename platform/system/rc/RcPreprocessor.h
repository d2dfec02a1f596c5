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

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/rc/RcToken.h"

class CRcPreprocessor {
 public:
  explicit CRcPreprocessor(std::vector<std::string> includeFolders) : m_includeFolders(std::move(includeFolders)) {}

  // The tokens of `text`, the script read from `path`; an included file is
  // read as ReadRcInput reads it.
  std::vector<RcToken> Process(const std::string& path, std::string_view text);
  // Every file read, the script first.
  const std::vector<std::string>& Dependencies() const { return m_dependencies; }

 private:
  struct Macro {
    std::string body;
    bool functionLike = false;
    std::string file;
    int line = 0;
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
  void Expand(const std::vector<RcToken>& tokens, std::vector<RcToken>& out, std::set<std::string>& expanding) const;
  bool EvaluateCondition(const std::string& text, const std::string& file, int line) const;

  std::vector<std::string> m_includeFolders;
  std::map<std::string, Macro> m_macros;
  std::vector<RcToken> m_tokens;
  std::vector<std::string> m_dependencies;
};
