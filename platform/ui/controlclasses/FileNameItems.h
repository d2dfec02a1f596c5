#pragma once
// File and folder names as items and texts of list boxes, combo boxes and
// edits: shown as a person reads them and read back in the file system's
// own bytes (platform/base/strings/FileNames.h), where the A calls would
// take those bytes for text of the ANSI code page (a UTF-8 "é" shown as
// "Ã©", and a name the page cannot hold read back with '?' in it).

#include "platform/framework/types/String.h"
#include "platform/ui/window/WinUser.h"

// Adds or inserts a name with CB_ADDSTRING, CB_INSERTSTRING, LB_ADDSTRING
// or LB_INSERTSTRING; answers what the message answers.
int InsertFileName(HWND control, UINT message, int index, LPCSTR name);
// A combo box's item as a name; empty for an index outside its list.
CString ComboFileName(HWND combo, int index);
// A window's text (an edit, an editable combo box's) as a name, and back.
CString WindowFileName(HWND window);
void SetWindowFileName(HWND window, LPCSTR name);
