#pragma once
// A file installed as a copy of one a build or package made (a printer
// driver's file, a module the programs load from the machine's folders):
// whether the copy is up to date, and putting one in place.

#include <string>

#include "platform/base/types/WinTypes.h"

// Whether `installed` is a file there and no older than `source`.
bool InstalledCopyIsCurrent(const std::string& source, const std::string& installed);

// Puts a copy of `source` at `installed` by renaming a finished copy over
// it: a process that has the old module loaded keeps its file, and nobody
// ever sees half a file. The copy is readable by everyone and writable by
// its installer, and a program stays a program. Answers a Windows error
// code, with the system's reason in `reason` when asked.
DWORD InstallFileCopy(const std::string& source, const std::string& installed, std::string* reason = nullptr);
