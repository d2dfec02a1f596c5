#pragma once
// Bitmaps of a module's resources: a BITMAP resource (a packed DIB) as a
// device-dependent bitmap of the screen, as LoadBitmap makes it.

#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/window/WinUser.h"

// Null when the module has no such bitmap.
HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name);
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
// The bitmap `id` of the resource module into the object (which must hold
// none yet); FALSE when there is no such bitmap.
BOOL AfxLoadBitmap(CBitmap& bitmap, UINT id);
