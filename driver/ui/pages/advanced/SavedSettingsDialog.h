#pragma once
// Modal dialog 3500: keeps the current settings under a name and a comment
// in the custom-settings file, replaces or deletes kept settings, and
// compares a kept setting with the current settings item by item.

#include "platform/ui/window/WinUser.h"

constexpr UINT kSavedSettingsTemplate = 3500;

// Ends with 1 after Save, Cancel, or deleting the saved setting the current
// settings come from; 0 after deleting another.
INT_PTR SavedSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// A name that holds something besides spaces and tabs.
bool IsSettingNameNotBlank(LPCWSTR name);
