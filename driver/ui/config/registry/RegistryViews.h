#pragma once
// The registry views a CRegSettings call names: 1 the 64-bit view, 2 the
// 32-bit view, 4 both, anything else the process's default.

#include "platform/base/types/WinError.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/registry/Registry.h"

constexpr DWORD kViewBoth = 4;

// The access flag that opens a key in the one view asked for.
inline REGSAM ViewFlag(DWORD view) {
  if (view == 1) return KEY_WOW64_64KEY;
  if (view == 2) return KEY_WOW64_32KEY;
  return 0;
}

// Runs one operation in the view asked for, or in both views (64-bit
// first) for view 4, which then succeeds only when both did.
template <typename Op>
LONG InViews(DWORD view, Op op) {
  if (view != kViewBoth) return op(ViewFlag(view));
  const LONG a = op(KEY_WOW64_64KEY);
  const LONG b = op(KEY_WOW64_32KEY);
  return (a == ERROR_SUCCESS && b == ERROR_SUCCESS) ? ERROR_SUCCESS : 1;
}
