// The formatted write of the output stream.

#include <cstdarg>
#include <cstdint>
#include <cstdlib>

#include "driver/gfx/stream/OutputStream.h"

// Works on the magnitude and adds the sign last: 1500 gives "1.5", 1050 gives "1.05" and -250
// gives "-.25".
std::string OstThousandths(LONG amount) {
  const bool negative = amount < 0;
  // Widened first, because the magnitude of the lowest LONG does not fit in a LONG.
  const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(amount));
  std::int64_t whole = magnitude / 1000;
  std::int64_t hundredths = (magnitude % 1000 + 5) / 10;  // rounded half up
  // Rounding can carry: 1996 leaves 996, which rounds to 100 hundredths and prints as "2".
  if (hundredths == 100) {
    whole += 1;
    hundredths = 0;
  }
  // Tested after rounding, so -4 prints "0" and not a lone minus sign.
  if (whole == 0 && hundredths == 0) return "0";
  std::string text = negative ? "-" : "";
  if (whole != 0) text += std::to_string(whole);
  if (hundredths != 0) {
    text += '.';
    text += static_cast<char>('0' + hundredths / 10);
    if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
  }
  return text;
}

DWORD OstPrintf(OutputStream* stream, const char* format, ...) {
  if (!stream || !(stream->flags & kOstHealthy) || !stream->buffer || !format) return 0;
  va_list arguments;
  va_start(arguments, format);
  auto put = [stream](const std::string& text) {
    for (char c : text) OstWriteByte(stream, static_cast<BYTE>(c));
  };
  for (const char* at = format; *at; ++at) {
    if (*at != '%') {
      OstWriteByte(stream, static_cast<BYTE>(*at));
      continue;
    }
    const char directive = *++at;
    // A "%" at the end stops here; otherwise the loop's increment would step past the terminator.
    if (directive == '\0') break;
    switch (directive) {
      case '%': OstWriteByte(stream, '%'); break;
      case 'c': OstWriteByte(stream, static_cast<BYTE>(va_arg(arguments, int))); break;
      // Only the low 16 bits count: 65535 prints as -1 here and as 65535 with %u.
      case 'd': put(std::to_string(static_cast<std::int16_t>(va_arg(arguments, int)))); break;
      case 'u':
        // An "l" straight after %u is taken as part of the directive, so it cannot be literal text
        // there.
        if (at[1] == 'l') {
          ++at;
          put(std::to_string(va_arg(arguments, unsigned int)));
        } else {
          put(std::to_string(static_cast<std::uint16_t>(va_arg(arguments, unsigned int))));
        }
        break;
      case 'l': put(std::to_string(static_cast<std::int32_t>(va_arg(arguments, int)))); break;
      case 's':
        // A null string prints nothing but still uses up its argument, which keeps later
        // directives aligned.
        if (const char* text = va_arg(arguments, const char*)) put(text);
        break;
      case 'T': put(OstThousandths(va_arg(arguments, int))); break;
      default: break;  // an unknown directive is dropped with its "%"
    }
  }
  va_end(arguments);
  return 1;
}
