#pragma once
// The framework's message box: owned by the active window, captioned with
// the application's name.

#include "platform/ui/window/WinUser.h"

int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The same for a text in UTF-16 (one naming a file, say).
int AfxMessageBox(const WCHAR* text, UINT type = MB_OK, UINT helpId = 0);
// The prompt is a string of the application's string table.
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = UINT(-1));
// The caption of the framework's message boxes ("Kavelo" unless set).
void AfxSetAppName(LPCTSTR name);
LPCTSTR AfxGetAppName();
