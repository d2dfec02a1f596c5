#pragma once
// One token of a resource script after preprocessing.
//
// A script is held as its tokens until it is parsed, one token for each
// byte of a line such as "1,1,1", so a token is small: its text and the
// name of its file are views of texts kept for longer than any token is
// used (in the compilation's CRcTextStore; the lexer's own lists for
// punctuation), never strings of its own.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// The name of the file a token comes from, one copy for all its tokens.
class RcFileName {
 public:
  RcFileName() = default;
  explicit RcFileName(const std::string* name) : m_name(name) {}
  operator const std::string&() const { return m_name ? *m_name : kNone; }

 private:
  inline static const std::string kNone;
  const std::string* m_name = nullptr;
};

struct RcToken {
  enum class Kind : std::uint8_t { Identifier, Number, String, Punctuation, End };

  std::string_view text;     // identifier, punctuation, or a string's raw content (escapes kept)
  RcFileName file;
  std::uint32_t number = 0;  // for numbers
  int line = 0;
  Kind kind = Kind::End;
  bool isLong = false;       // a number with an L suffix
  bool wide = false;         // an L"..." string

  bool Is(Kind k, const char* t) const { return kind == k && text == t; }
  bool IsPunct(const char* t) const { return Is(Kind::Punctuation, t); }
  // Keywords compare without case, as the script language does.
  bool IsKeyword(const char* keyword) const;
};
static_assert(sizeof(RcToken) <= 40, "a script holds a token for each byte of a line such as 1,1,1");

// A script's tokens, in a container that grows without moving those it
// holds, so that growing never holds them twice.
using RcTokens = std::deque<RcToken>;
