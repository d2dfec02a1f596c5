/*
 * Both overloads share one template that holds back a run of backslashes until it sees what
 * follows them.
 */
#include "driver/ui/config/strings/QuotedValue.h"

namespace {

template <class String, class View>
String Quote(View value) {
  using Char = typename String::value_type;
  String out(1, Char('"'));
  std::size_t slashes = 0;
  for (Char c : value) {
    if (c == Char('\\')) {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped.
    out.append(c == Char('"') ? slashes * 2 + 1 : slashes, Char('\\'));
    slashes = 0;
    out += c;
  }
  // The closing quote comes next, so a value ending in one backslash gets two; otherwise that
  // quote would be escaped.
  out.append(slashes * 2, Char('\\'));
  out += Char('"');
  return out;
}

}  // namespace

std::string QuotedValue(std::string_view value) { return Quote<std::string>(value); }
WString QuotedValue(WStringView value) { return Quote<WString>(value); }
