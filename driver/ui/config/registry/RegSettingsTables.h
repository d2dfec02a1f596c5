#pragma once
// The value tables of CRegSettings: for each id the value name, the key
// kind, the read size and the registry type. Kept apart from the code that
// walks them so the tables read as tables.

#include "platform/base/types/WinTypes.h"

namespace regtables {

// Key kinds that take the caller's key, and the kind "caller's key as is".
constexpr int kKindCaller = 100;
// A key that is not one of the kinds: SOFTWARE\Ondix\{driver}<suffix> with
// the caller's key appended directly (ids 132 and 133 of the main table).
constexpr int kKindWexilDirect = 200;
constexpr int kKindTsUrlDirect = 201;

constexpr DWORD kCallerSize = 0;   // the caller's size
constexpr DWORD kNotWritable = 0xFFFFFFFF;
constexpr DWORD kCallerType = 0xFFFFFFFE;

struct Entry {
  DWORD id;
  const WCHAR* valueName;  // null: the key's default value
  int kind;
  bool currentUser;
  DWORD size;
  DWORD type;
};

// The caller's value name, required (a missing one gives 2) or optional
// (missing means the key's default value). The markers are compared by
// address, so they point at objects of their own: two equal string
// literals need not share one address across the program.
inline constexpr WCHAR kCallerNameMark[] = u"\x1";
inline constexpr WCHAR kCallerNameOptionalMark[] = u"\x2";
inline const WCHAR* const kCallerName = kCallerNameMark;
inline const WCHAR* const kCallerNameOptional = kCallerNameOptionalMark;

// Main table (QueryValue, SetValue, DeleteValueById); ids 135-145 use the
// status-monitor table.
const Entry* FindMain(DWORD id);
// Status-monitor table (ids 135-145).
const Entry* FindMonitor(DWORD id);
// Resolved table (the simple and named operations), ids 0 to 275.
bool Resolve(DWORD id, Entry* out);
// Auxiliary read and write tables.
const Entry* FindAuxRead(DWORD id);
const Entry* FindAuxWrite(DWORD id);
// Ids whose values DeleteValueById removes.
bool IsDeletable(DWORD id);

}  // namespace regtables
