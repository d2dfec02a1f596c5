#pragma once
// Starting the outside programs of the driver: the maker's sharing and
// utility programs and the status monitor's programs. Nothing goes
// through a shell. A command line is split into its arguments by the
// Windows rules (its first item names the program); the driver's own
// callers hand over an argument vector, so that no name in it can add an
// argument. Started programs are not waited for unless asked.

#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

// 1 when the program of the command line was started, 0 otherwise (a null
// or empty command line included).
BOOL LaunchProcess(LPCWSTR commandLine);
// The same with the show state the caller asks for (there are no windows
// to show here, so it only travels along).
BOOL RunCommandLine(LPCWSTR commandLine, WORD show);
// 1 when arguments[0] was started with exactly these arguments.
BOOL LaunchArguments(const std::vector<WString>& arguments);
// Starts and waits up to `milliseconds`: 0 when the program ended within
// the wait, 1 when it did not start or did not end in time.
LONG RunArgumentsAndWait(const std::vector<WString>& arguments, DWORD milliseconds);

// An option file for a started program: a new "odi" temp file in the
// user's temp folder holding `text` as UTF-16 little-endian without
// byte-order mark or terminator, named as this process's (WriteOwnTempFile).
// The program removes it once it has read it; the option files of this
// user's processes that have ended (killed before the program they started
// read its file) are removed first. False when it cannot be made or written
// whole; then no file is left.
bool WriteOptionFile(const WString& text, WString* path);

// The folder of the printer's driver file with its trailing separator
// (260 characters); 1, or 0 on failure.
BOOL GetDriverFolderOfPrinter(HANDLE printer, LPWSTR folder);
