#pragma once
// The instance handle of the driver's user-interface library: kept by
// DllInitialize when the loader calls it, and otherwise found from an
// address inside the library. The property-sheet headers hand it out.

#include "platform/base/types/WinTypes.h"

HINSTANCE DdiModuleInstance();
void SetDdiModuleInstance(HINSTANCE instance);
