#pragma once
// The one hook behind every failed bounded string operation. A developer
// switches it on per user with the registry value "ODDRV_DEBUG" (bit 0)
// under HKEY_CURRENT_USER\SOFTWARE\Ondix\PRINTER; the switch is read once
// per process, at the first failure, and breaking then stops in the
// debugger at every failure.

// Called by the bounded string functions on every failure.
void BreakIfDebugEnabled();
// The same hook for code that detects a bad string itself.
void OnStringError();
