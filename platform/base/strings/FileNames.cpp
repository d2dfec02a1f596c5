/*
 * Turns file names into UTF-16 or ANSI text, reading them as UTF-8 when they survive a round trip
 * through UTF-16 unchanged and in the ANSI page otherwise.
 */
#include "platform/base/strings/FileNames.h"

#include "platform/base/strings/CodePage.h"

namespace {

bool IsUtf8(std::string_view text) { return Utf16ToUtf8(Utf8ToUtf16(text)) == text; }

}  // namespace

WString FileNameToWide(std::string_view path) { return IsUtf8(path) ? Utf8ToUtf16(path) : AnsiToWide(path); }

std::string WideToFileName(WStringView name) { return Utf16ToUtf8(name); }

std::string FileNameToAnsi(std::string_view path) { return WideToAnsi(FileNameToWide(path)); }

WString TextNamingFileToWide(std::string_view text, std::string_view name) {
  WString shown;
  std::size_t from = 0;
  // An empty name would be found again at the same position without end, so it is not searched
  // for.
  for (std::size_t at = name.empty() ? std::string_view::npos : text.find(name); at != std::string_view::npos;
       at = text.find(name, from)) {
    shown += AnsiToWide(text.substr(from, at - from));
    shown += FileNameToWide(name);
    from = at + name.size();
  }
  return shown + AnsiToWide(text.substr(from));
}
