#pragma once
// Icons of a module's resources (an icon group and its images, 32-bit
// pictures with alpha or PNG images): loaded by size, drawn on a device
// context with their transparency, and read as pixels by the backend that
// shows them; bitmaps read as pixels likewise.

#include <cstdint>
#include <vector>

#include "platform/ui/window/WinUser.h"

// The image of the group nearest 32 pixels; null when there is none. The
// icon lives until DestroyIcon (icons of LoadIcon are kept by the module
// and never need it, as on Windows).
HICON LoadIconW(HINSTANCE module, LPCWSTR name);
HICON LoadIconA(HINSTANCE module, LPCSTR name);
// The image of the group nearest the size asked.
HICON LoadIconOfSize(HINSTANCE module, LPCWSTR name, int size);
BOOL DestroyIcon(HICON icon);
// Draws the icon at its own size (or stretched to cx by cy when non-zero).
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH background, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
// The icon's pixels, premultiplied 0xAARRGGBB rows top to bottom; null for
// no icon.
const std::uint32_t* IconPixels(HICON icon, int* width, int* height);
// The bitmap's pixels, 0x00RRGGBB rows top to bottom; false for no bitmap.
bool BitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<std::uint32_t>* pixels);
