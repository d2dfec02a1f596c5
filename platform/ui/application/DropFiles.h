#pragma once
// Files dropped on a window. A window that accepts dropped files
// (DragAcceptFiles, WS_EX_ACCEPTFILES) receives WM_DROPFILES with a drop
// handle; the receiver reads the names with DragQueryFile and releases the
// handle with DragFinish. Names are native paths in the ANSI code page's
// bytes, as the application's strings are.

#include <string>
#include <vector>

#include "platform/ui/window/WinUser.h"

struct HDROP__;
using HDROP = HDROP__*;

void DragAcceptFiles(HWND hwnd, BOOL accept);
// With index 0xFFFFFFFF the number of files; else copies name `index` (cut
// to size - 1 bytes and terminated) and answers its length, or with a null
// buffer the length alone.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
void DragFinish(HDROP drop);

// Makes a drop handle of these names and posts WM_DROPFILES to the window
// (the backends call it for what the user dropped); false when the window
// does not accept files.
bool PostDroppedFiles(HWND hwnd, const std::vector<std::string>& paths);
