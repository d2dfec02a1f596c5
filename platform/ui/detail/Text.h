#pragma once
// Text crossing the A and W calls.

#include <string_view>

#include "platform/base/strings/WideString.h"
#include "platform/ui/window/WinUser.h"

namespace ui::detail {

WString FromAnsi(LPCSTR text);  // null gives an empty string
WString FromWide(LPCWSTR text);
// Copies with truncation and a terminator; answers the characters copied
// (without the terminator). A buffer of size 0 receives nothing.
int CopyOut(WStringView text, LPWSTR buffer, int maxChars);
int CopyOutAnsi(WStringView text, LPSTR buffer, int maxBytes);
// A path of the A calls holds the file system's own bytes
// (platform/base/strings/FileNames.h): these read and write it. A path too long for
// the buffer is not cut but left out (an empty answer, 0).
WString FromFileName(LPCSTR path);
int CopyOutFileName(WStringView path, LPSTR buffer, int maxBytes);
// Names passed as string or as small integer (class names, resource names).
WString NameOrAtom(LPCWSTR nameOrAtom);
// An ANSI name or small integer as the W form; the storage keeps the text.
LPCWSTR WideName(LPCSTR nameOrAtom, WString& storage);

}  // namespace ui::detail
