#pragma once
// The user's language as a Windows language id, taken from the POSIX
// locale of the process environment (LC_ALL, then LC_MESSAGES, then LANG):
// "ja_JP.UTF-8" is 0x0411, "de_DE" 0x0407. A language without a known
// region gets its primary id with the default sublanguage; an unknown or
// "C"/"POSIX" locale is US English (0x0409).

#include <string_view>

#include "platform/base/types/WinTypes.h"

LANGID GetUserDefaultLangID();
LANGID GetUserDefaultUILanguage();
// The id of a POSIX locale name ("fr_CA.UTF-8@euro" and the like).
LANGID LangIdFromLocaleName(std::string_view locale);

using LCTYPE = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCTYPE LOCALE_IMEASURE = 0x000D;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;
constexpr LCTYPE LOCALE_SNATIVEDIGITS = 0x0013;
constexpr LCTYPE LOCALE_SPOSITIVESIGN = 0x0050;
constexpr LCTYPE LOCALE_SNEGATIVESIGN = 0x0051;
constexpr LCTYPE LOCALE_IPAPERSIZE = 0x100A;

// Locale information of the user's locale:
// - LOCALE_IMEASURE: "1" for US units (the regions US, LR and MM) and "0"
//   for metric, taken from the measurement locale of the environment
//   (LC_ALL, then LC_MEASUREMENT, then LANG); a locale without a region,
//   "C" and "POSIX" count as US like the language fallback above.
// - LOCALE_STHOUSAND: the thousands separator of the numeric locale
//   (LC_ALL, then LC_NUMERIC, then LANG); "," where that locale is "C",
//   "POSIX", not installed or has none, as for US English.
// - LOCALE_IPAPERSIZE: the paper of the paper locale (LC_ALL, then
//   LC_PAPER, then LANG) as a Windows paper number: "1" Letter, "5" Legal,
//   "8" A3, "9" A4 for any other size (the C locale's paper is A4). A
//   locale that is not installed counts by its region: Letter in the
//   regions whose locales use it (US, CA, MX and the others of the
//   Americas, PH), A4 elsewhere.
// - LOCALE_SNATIVEDIGITS: "0123456789"; LOCALE_SNEGATIVESIGN "-";
//   LOCALE_SPOSITIVESIGN "" (the signs of every locale we read numbers in).
// The result is the number of characters written with the terminator (the
// size needed when chars is 0), or 0 with ERROR_INVALID_FLAGS for another
// type and ERROR_INSUFFICIENT_BUFFER when the buffer is too small.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int chars);

constexpr WORD PRIMARYLANGID(LANGID id) { return static_cast<WORD>(id & 0x3FF); }
constexpr WORD SUBLANGID(LANGID id) { return static_cast<WORD>(id >> 10); }
constexpr LANGID MAKELANGID(WORD primary, WORD sub) { return static_cast<LANGID>((sub << 10) | primary); }
