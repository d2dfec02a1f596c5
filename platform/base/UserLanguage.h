#pragma once
// The user's language as a Windows language id, taken from the POSIX
// locale of the process environment (LC_ALL, then LC_MESSAGES, then LANG):
// "ja_JP.UTF-8" is 0x0411, "de_DE" 0x0407. A language without a known
// region gets its primary id with the default sublanguage; an unknown or
// "C"/"POSIX" locale is US English (0x0409).

#include <string_view>

#include "platform/base/WinTypes.h"

LANGID GetUserDefaultLangID();
LANGID GetUserDefaultUILanguage();
// The id of a POSIX locale name ("fr_CA.UTF-8@euro" and the like).
LANGID LangIdFromLocaleName(std::string_view locale);

constexpr WORD PRIMARYLANGID(LANGID id) { return static_cast<WORD>(id & 0x3FF); }
constexpr WORD SUBLANGID(LANGID id) { return static_cast<WORD>(id >> 10); }
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }
