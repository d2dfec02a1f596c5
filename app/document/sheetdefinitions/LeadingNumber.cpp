/*
 * Parses numbers with std::from_chars, which ignores the locale; blanks and the sign are consumed
 * by hand first, because from_chars takes neither blanks nor a plus.
 */
#include "app/document/sheetdefinitions/LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

double LeadingDouble(const char* text) {
  if (text == nullptr) return 0.0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(p, p + std::strlen(p), value, std::chars_format::general);
  // Text without digits, a value beyond the double range such as 1e400, and the words inf and nan
  // all end as 0.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}

LONG LeadingInteger(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  long long value = 0;
  const char* end = p;
  while (*end >= '0' && *end <= '9') ++end;
  if (std::from_chars(p, end, value).ec != std::errc()) {
    // No digits, or more than a 64-bit number holds.
    value = end == p ? 0 : 0x7FFFFFFFFFFFFFFFLL;
  }
  if (negative) value = -value;
  // Clamping comes after the sign, in 64 bits, so -2147483648 survives and 3000000000 becomes
  // 2147483647.
  if (value > 2147483647LL) return 2147483647;
  if (value < -2147483648LL) return -2147483647 - 1;
  return static_cast<LONG>(value);
}
