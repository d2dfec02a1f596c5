#pragma once
// The module the framework's classes take their resources from (dialog
// templates, menus, strings); null is the program itself.

#include "platform/ui/window/WinUser.h"

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
