#pragma once
// A DEVMODE of our driver for tests that print without the driver UI: the
// 1016-byte record with the fields the graphics driver reads set for an A4
// portrait page at 720 dots per inch, no margins, one copy.

#include <cstddef>
#include <vector>

#include "platform/base/WinTypes.h"

std::vector<BYTE> TestDevMode();
void SetDevModeU16(std::vector<BYTE>* devMode, std::size_t at, DWORD value);
void SetDevModeU32(std::vector<BYTE>* devMode, std::size_t at, DWORD value);
