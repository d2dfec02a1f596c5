/*
 * Formats printf-style UTF-16 text by walking the format once and appending to the caller's
 * string. Each conversion is parsed into a Spec, in the order flags, width, precision, length, and
 * then takes its argument from the va_list. Numbers go to snprintf through a rebuilt narrow format
 * and are widened afterwards; characters and strings are converted from the ANSI page where narrow
 * and padded here. An argument read with the wrong type would put the later ones out of step, so
 * formatting stops at the first unknown conversion.
 */
#include "platform/base/strings/WideFormat.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/base/strings/CodePage.h"

namespace {

enum class Length { None, Hh, H, L, Ll, Z, J, T, BigL, I64, I32 };

// A width or precision of -1 means none was given, which differs from 0: "%.0s" yields no text,
// while "%s" yields all of it. The minus flag is kept twice, in flags for snprintf and in
// leftAlign for AppendPadded.
struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  bool leftAlign = false;
  Length length = Length::None;
};

bool IsFlag(WCHAR c) { return c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0'; }

// Widens byte by byte with no code page, so it suits only ASCII such as formatted numbers.
void AppendNarrow(WString& out, const std::string& s) {
  for (unsigned char c : s) out.push_back(static_cast<WCHAR>(c));
}

// Pads with spaces only, counting UTF-16 units: "ab" with width 5 gets three spaces, before it or,
// when left-aligned, after it.
void AppendPadded(WString& out, WStringView text, const Spec& spec) {
  const int pad = spec.width > static_cast<int>(text.size()) ? spec.width - static_cast<int>(text.size()) : 0;
  if (!spec.leftAlign) out.append(static_cast<std::size_t>(pad), u' ');
  out.append(text);
  if (spec.leftAlign) out.append(static_cast<std::size_t>(pad), u' ');
}

std::string NarrowSpec(const Spec& spec, const char* lengthMod, char conv) {
  std::string s = "%" + spec.flags;
  if (spec.width >= 0) s += std::to_string(spec.width);
  if (spec.precision >= 0) s += "." + std::to_string(spec.precision);
  s += lengthMod;
  s += conv;
  return s;
}

template <typename T>
std::string FormatNumber(const Spec& spec, const char* lengthMod, char conv, T value) {
  // The value goes through snprintf's variadic call, so lengthMod and conv must match type T. The
  // first call only measures; the buffer has one extra place for the terminator, which the resize
  // then drops.
  const std::string f = NarrowSpec(spec, lengthMod, conv);
  const int n = std::snprintf(nullptr, 0, f.c_str(), value);
  if (n < 0) return {};
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), f.c_str(), value);
  s.resize(static_cast<std::size_t>(n));
  return s;
}

}  // namespace

int FormatWideV(WString& out, const WCHAR* format, va_list args) {
  if (!format) return -1;
  const std::size_t start = out.size();
  va_list ap;
  // Reading a va_list uses it up, on some platforms the caller's own too, so a copy is read and
  // ended here.
  va_copy(ap, args);
  const WCHAR* p = format;
  int result = 0;
  while (*p) {
    if (*p != u'%') {
      out.push_back(*p++);
      continue;
    }
    ++p;
    if (*p == u'%') {
      out.push_back(u'%');
      ++p;
      continue;
    }
    Spec spec;
    while (IsFlag(*p)) {
      if (*p == u'-') spec.leftAlign = true;
      spec.flags.push_back(static_cast<char>(*p++));
    }
    if (*p == u'*') {
      spec.width = va_arg(ap, int);
      // As in C, a negative width argument means left alignment: -8 becomes width 8 with a minus
      // flag.
      if (spec.width < 0) {
        spec.leftAlign = true;
        spec.flags.push_back('-');
        spec.width = -spec.width;
      }
      ++p;
    } else {
      while (*p >= u'0' && *p <= u'9') spec.width = (spec.width < 0 ? 0 : spec.width * 10) + (*p++ - u'0');
    }
    if (*p == u'.') {
      ++p;
      spec.precision = 0;
      if (*p == u'*') {
        // A negative argument stays negative and so counts as no precision at all.
        spec.precision = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= u'0' && *p <= u'9') spec.precision = spec.precision * 10 + (*p++ - u'0');
      }
    }
    switch (*p) {
      case u'h':
        ++p;
        spec.length = (*p == u'h') ? (++p, Length::Hh) : Length::H;
        break;
      case u'l':
        ++p;
        spec.length = (*p == u'l') ? (++p, Length::Ll) : Length::L;
        break;
      case u'z': ++p; spec.length = Length::Z; break;
      case u'j': ++p; spec.length = Length::J; break;
      case u't': ++p; spec.length = Length::T; break;
      case u'L': ++p; spec.length = Length::BigL; break;
      case u'I':
        if (p[1] == u'6' && p[2] == u'4') {
          p += 3;
          spec.length = Length::I64;
        } else if (p[1] == u'3' && p[2] == u'2') {
          p += 3;
          spec.length = Length::I32;
        } else {
          ++p;
          spec.length = Length::Z;
        }
        break;
      default: break;
    }
    const WCHAR conv = *p;
    if (!conv) {
      result = -1;
      break;
    }
    ++p;
    switch (conv) {
      case u'd':
      case u'i': {
        const char c = 'd';
        // Arguments are read in their promoted type, so short and char arrive as int and are then
        // cut down: "%hd" with 65537 prints 1. Wider types are brought to long long, so one "ll"
        // serves whatever the size of long.
        switch (spec.length) {
          case Length::Ll:
          case Length::I64:
          case Length::J: AppendNarrow(out, FormatNumber(spec, "ll", c, static_cast<long long>(va_arg(ap, long long)))); break;
          case Length::Z:
          case Length::T: AppendNarrow(out, FormatNumber(spec, "ll", c, static_cast<long long>(va_arg(ap, std::intptr_t)))); break;
          case Length::L: AppendNarrow(out, FormatNumber(spec, "ll", c, static_cast<long long>(va_arg(ap, long)))); break;
          case Length::H: AppendNarrow(out, FormatNumber(spec, "", c, static_cast<int>(static_cast<short>(va_arg(ap, int))))); break;
          case Length::Hh: AppendNarrow(out, FormatNumber(spec, "", c, static_cast<int>(static_cast<signed char>(va_arg(ap, int))))); break;
          default: AppendNarrow(out, FormatNumber(spec, "", c, va_arg(ap, int))); break;
        }
        break;
      }
      case u'u':
      case u'x':
      case u'X':
      case u'o': {
        const char c = static_cast<char>(conv);
        // The same scheme for unsigned values: "%hhu" with 300 prints 44.
        switch (spec.length) {
          case Length::Ll:
          case Length::I64:
          case Length::J: AppendNarrow(out, FormatNumber(spec, "ll", c, va_arg(ap, unsigned long long))); break;
          case Length::Z:
          case Length::T: AppendNarrow(out, FormatNumber(spec, "ll", c, static_cast<unsigned long long>(va_arg(ap, std::size_t)))); break;
          case Length::L: AppendNarrow(out, FormatNumber(spec, "ll", c, static_cast<unsigned long long>(va_arg(ap, unsigned long)))); break;
          case Length::H: AppendNarrow(out, FormatNumber(spec, "", c, static_cast<unsigned>(static_cast<unsigned short>(va_arg(ap, unsigned))))); break;
          case Length::Hh: AppendNarrow(out, FormatNumber(spec, "", c, static_cast<unsigned>(static_cast<unsigned char>(va_arg(ap, unsigned))))); break;
          default: AppendNarrow(out, FormatNumber(spec, "", c, va_arg(ap, unsigned))); break;
        }
        break;
      }
      case u'f':
      case u'F':
      case u'e':
      case u'E':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        if (spec.length == Length::BigL)
          AppendNarrow(out, FormatNumber(spec, "L", static_cast<char>(conv), va_arg(ap, long double)));
        else
          AppendNarrow(out, FormatNumber(spec, "", static_cast<char>(conv), va_arg(ap, double)));
        break;
      case u'p':
        AppendNarrow(out, FormatNumber(Spec{}, "", 'p', va_arg(ap, void*)));
        break;
      case u'c':
      case u'C': {
        // An h makes either letter narrow and an l makes it wide; with neither, c is wide and C
        // narrow.
        const bool narrow = spec.length == Length::H || (conv == u'C' && spec.length != Length::L);
        const int v = va_arg(ap, int);
        WCHAR ch = static_cast<WCHAR>(v);
        if (narrow) {
          const char b = static_cast<char>(v);
          const WString w = AnsiToWide(std::string_view(&b, 1));
          ch = w.empty() ? u'?' : w[0];
        }
        AppendPadded(out, WStringView(&ch, 1), spec);
        break;
      }
      case u's':
      case u'S': {
        const bool narrow = spec.length == Length::H || (conv == u'S' && spec.length != Length::L);
        WString text;
        if (narrow) {
          const char* s = va_arg(ap, const char*);
          text = s ? AnsiToWide(s) : WString(u"(null)");
        } else {
          const WCHAR* s = va_arg(ap, const WCHAR*);
          text = s ? WString(s) : WString(u"(null)");
        }
        // The cut counts UTF-16 units after conversion: "%.3s" of "abcdef" gives "abc".
        if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < text.size()) text.resize(static_cast<std::size_t>(spec.precision));
        AppendPadded(out, text, spec);
        break;
      }
      default:
        result = -1;
        break;
    }
    // The break in the default case leaves only the switch, so an error has to end the loop here.
    if (result < 0) break;
  }
  va_end(ap);
  if (result < 0) return -1;
  return static_cast<int>(out.size() - start);
}

int FormatWide(WString& out, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = FormatWideV(out, format, args);
  va_end(args);
  return n;
}
