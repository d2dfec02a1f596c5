#pragma once
// Outside programs of the driver started without a shell, each with an
// argument vector that keeps the grouping of the command line it stands
// for.

#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

// The arguments of a command line whose program is a path in `folder`
// (which may hold spaces): the program runs from the start to the first
// space after the folder; the rest splits by the Windows rules. A line
// that does not start with the folder splits whole by those rules.
std::vector<WString> CommandLineArguments(const WString& line, const WString& folder);
// Starts a command line as CommandLineArguments reads it; 1 when started.
BOOL StartCommandLine(const WString& line, const WString& folder);
