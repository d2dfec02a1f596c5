#include "platform/base/strings/FileNames.h"

#include "platform/base/strings/CodePage.h"

namespace {

bool IsUtf8(std::string_view text) { return Utf16ToUtf8(Utf8ToUtf16(text)) == text; }

}  // namespace

WString FileNameToWide(std::string_view path) { return IsUtf8(path) ? Utf8ToUtf16(path) : AnsiToWide(path); }

std::string WideToFileName(WStringView name) { return Utf16ToUtf8(name); }

std::string FileNameToAnsi(std::string_view path) { return WideToAnsi(FileNameToWide(path)); }
