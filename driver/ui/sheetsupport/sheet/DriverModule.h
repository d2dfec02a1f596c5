#pragma once
// The module the driver's user interface runs in: the instance handle its
// windows and hooks are made with.

#include "platform/base/types/WinTypes.h"

HINSTANCE DriverModuleHandle();
