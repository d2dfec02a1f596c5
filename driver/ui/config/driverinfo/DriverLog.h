#pragma once
// Diagnostics of the driver libraries, which run without an interactive
// user: messages go to the process's error output (the spooler's log),
// each distinct message once per process.

#include "platform/base/types/WinTypes.h"

// Logs the text unless the same text was logged before; true when logged.
bool LogDriverMessageOnce(const WCHAR* text);
