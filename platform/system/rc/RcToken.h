#pragma once
// One token of a resource script after preprocessing.

#include <cstdint>
#include <string>

struct RcToken {
  enum class Kind { Identifier, Number, String, Punctuation, End };

  Kind kind = Kind::End;
  std::string text;          // identifier, punctuation, or a string's raw content (escapes kept)
  std::uint32_t number = 0;  // for numbers
  bool isLong = false;       // a number with an L suffix
  bool wide = false;         // an L"..." string
  std::string file;
  int line = 0;

  bool Is(Kind k, const char* t) const { return kind == k && text == t; }
  bool IsPunct(const char* t) const { return Is(Kind::Punctuation, t); }
  // Keywords compare without case, as the script language does.
  bool IsKeyword(const char* keyword) const;
};
