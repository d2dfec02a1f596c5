#pragma once
// Integer expressions of resource scripts and of #if lines, with C's
// operators and precedence, on 32-bit unsigned values.

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/system/rc/RcToken.h"

class CRcExpressionReader {
 public:
  // Answers the value of an identifier, or nothing (then the reader fails
  // with "unknown symbol").
  using SymbolLookup = std::function<std::optional<std::uint32_t>(const RcToken&)>;

  CRcExpressionReader(const RcTokens& tokens, std::size_t& position, SymbolLookup lookup)
      : m_tokens(tokens), m_position(position), m_lookup(std::move(lookup)) {}

  // A whole expression. `isLong` tells whether a number in it had an L suffix.
  std::uint32_t Read(bool* isLong = nullptr);
  // An expression without the '|' operator, for style lists whose terms
  // may carry NOT.
  std::uint32_t ReadStyleTerm();

 private:
  const RcToken& Peek() const;
  bool Accept(const char* punct);
  std::uint32_t LogicalOr();
  std::uint32_t LogicalAnd();
  std::uint32_t BitOr();
  std::uint32_t BitXor();
  std::uint32_t BitAnd();
  std::uint32_t Equality();
  std::uint32_t Relational();
  std::uint32_t Shift();
  std::uint32_t Additive();
  std::uint32_t Multiplicative();
  std::uint32_t Unary();
  std::uint32_t Primary();

  const RcTokens& m_tokens;
  std::size_t& m_position;
  SymbolLookup m_lookup;
  bool m_sawLong = false;
  int m_depth = 0;  // the parentheses and unary operators being read
};
