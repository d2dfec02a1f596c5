#pragma once
// Installs the designer's scanner source manager ("TWAIN_32.DLL", our
// libtwain_32.so with its resource bundle) into the machine's Windows
// folder, the one place the designer loads it from, so that a machine
// root made for the designer can scan. The module is found as a module
// named "TWAIN_32.DLL" is (beside the program that installs it first).
// Running it again when the installed copy is up to date changes nothing.

#include <string>

#include "platform/base/types/WinTypes.h"

// 0 when the source manager is installed afterwards, with what was done in
// the message; otherwise a Windows error code, with what is wrong (naming
// the file) in the message.
DWORD InstallScannerSource(std::string* message);
