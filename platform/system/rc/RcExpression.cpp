/*
 * Evaluates an integer expression straight from the token list by recursive descent, without
 * building a tree: Read enters at the loosest operator, and each level calls the next tighter one
 * for its operands, down to Primary. The token position belongs to the caller and is moved by
 * reference, so it stands just past the expression afterwards. A token that no level accepts ends
 * the expression rather than failing; only Primary insists on an operand.
 */
#include "platform/system/rc/RcExpression.h"

#include "platform/system/rc/RcError.h"

const RcToken& CRcExpressionReader::Peek() const {
  static const RcToken kEnd;
  return m_position < m_tokens.size() ? m_tokens[m_position] : kEnd;
}

// Moves past the token only on a match, so a level may try several operators in turn.
bool CRcExpressionReader::Accept(const char* punct) {
  if (!Peek().IsPunct(punct)) return false;
  ++m_position;
  return true;
}

std::uint32_t CRcExpressionReader::Read(bool* isLong) {
  // Cleared here and not in LogicalOr, which parentheses re-enter: the L in (1L) + 2 must still
  // count at the end.
  m_sawLong = false;
  const std::uint32_t value = LogicalOr();
  if (isLong) *isLong = m_sawLong;
  return value;
}

// Starts below BitOr, so a '|' is left unread for the caller; operators looser than '^' are read
// only inside parentheses.
std::uint32_t CRcExpressionReader::ReadStyleTerm() { return BitXor(); }

std::uint32_t CRcExpressionReader::LogicalOr() {
  // In the loop the new operand is called before v is tested, because short-circuiting would leave
  // its tokens unread. Both sides are thus evaluated: 1 || 1/0 still fails.
  std::uint32_t v = LogicalAnd();
  while (Accept("||")) v = (LogicalAnd() || v) ? 1 : 0;
  return v;
}

std::uint32_t CRcExpressionReader::LogicalAnd() {
  std::uint32_t v = BitOr();
  while (Accept("&&")) v = (BitOr() && v) ? 1 : 0;
  return v;
}

std::uint32_t CRcExpressionReader::BitOr() {
  std::uint32_t v = BitXor();
  while (Accept("|")) v |= BitXor();
  return v;
}

std::uint32_t CRcExpressionReader::BitXor() {
  std::uint32_t v = BitAnd();
  while (Accept("^")) v ^= BitAnd();
  return v;
}

std::uint32_t CRcExpressionReader::BitAnd() {
  std::uint32_t v = Equality();
  while (Accept("&")) v &= Equality();
  return v;
}

std::uint32_t CRcExpressionReader::Equality() {
  std::uint32_t v = Relational();
  for (;;) {
    if (Accept("==")) v = v == Relational();
    else if (Accept("!=")) v = v != Relational();
    else return v;
  }
}

std::uint32_t CRcExpressionReader::Relational() {
  std::uint32_t v = Shift();
  for (;;) {
    // Compared as signed, since scripts write negative ids such as -1.
    const auto s = static_cast<std::int32_t>(v);
    if (Accept("<=")) v = s <= static_cast<std::int32_t>(Shift());
    else if (Accept(">=")) v = s >= static_cast<std::int32_t>(Shift());
    else if (Accept("<")) v = s < static_cast<std::int32_t>(Shift());
    else if (Accept(">")) v = s > static_cast<std::int32_t>(Shift());
    else return v;
  }
}

std::uint32_t CRcExpressionReader::Shift() {
  // Counts are taken modulo 32, as C++ leaves a shift by the full width undefined: 1 << 33 gives
  // 2.
  std::uint32_t v = Additive();
  for (;;) {
    if (Accept("<<")) v <<= (Additive() & 31);
    else if (Accept(">>")) v >>= (Additive() & 31);
    else return v;
  }
}

std::uint32_t CRcExpressionReader::Additive() {
  std::uint32_t v = Multiplicative();
  for (;;) {
    if (Accept("+")) v += Multiplicative();
    else if (Accept("-")) v -= Multiplicative();
    else return v;
  }
}

std::uint32_t CRcExpressionReader::Multiplicative() {
  std::uint32_t v = Unary();
  for (;;) {
    const bool divide = Peek().IsPunct("/") || Peek().IsPunct("%");
    if (Accept("*")) {
      v *= Unary();
    } else if (divide) {
      const bool modulo = Peek().IsPunct("%");
      // Copied before the divisor is read, so that the error names the operator's place.
      const RcToken where = Peek();
      ++m_position;
      const std::uint32_t d = Unary();
      if (d == 0) throw CRcError(where.file, where.line, "division by zero");
      v = modulo ? v % d : v / d;
    } else {
      return v;
    }
  }
}

std::uint32_t CRcExpressionReader::Unary() {
  // Every parenthesis and unary operator reads one level deeper, through
  // here: a line of thousands would overflow the stack. Expressions of
  // scripts nest a few levels.
  constexpr int kMaxDepth = 256;
  // The outermost call counts as one level, so 255 nested openers pass and the 256th is refused.
  if (++m_depth > kMaxDepth) {
    const RcToken& opener = m_tokens[m_position - 1];  // reached only after the openers were read
    throw CRcError(opener.file, opener.line,
                   "the expression nests more than " + std::to_string(kMaxDepth) + " levels deep");
  }
  std::uint32_t v;
  if (Accept("-")) v = 0u - Unary();
  else if (Accept("+")) v = Unary();
  else if (Accept("~")) v = ~Unary();
  else if (Accept("!")) v = Unary() ? 0 : 1;
  else v = Primary();
  --m_depth;
  return v;
}

std::uint32_t CRcExpressionReader::Primary() {
  const RcToken& t = Peek();
  if (t.kind == RcToken::Kind::Number) {
    ++m_position;
    // Or-ed in, so one suffixed number marks the whole expression.
    m_sawLong |= t.isLong;
    return t.number;
  }
  if (Accept("(")) {
    const std::uint32_t v = LogicalOr();
    if (!Accept(")")) throw CRcError(Peek().file, Peek().line, "')' expected");
    return v;
  }
  if (t.kind == RcToken::Kind::Identifier) {
    if (std::optional<std::uint32_t> value = m_lookup(t)) {
      ++m_position;
      return *value;
    }
    throw CRcError(t.file, t.line,
                   "unknown symbol '" + std::string(t.text) + "' (resource names and types must be numbers)");
  }
  if (t.kind == RcToken::Kind::End) throw CRcError(t.file, t.line, "a number is missing at the end of the script");
  throw CRcError(t.file, t.line, "a number was expected, not '" + std::string(t.text) + "'");
}
