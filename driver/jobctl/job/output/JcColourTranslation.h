#pragma once
// Colours through the job's colour-management transforms. Record colours
// are red, green, blue; bitmap pixels and palette entries are blue, green,
// red (and 0), so each is translated in its own byte order. A null
// transform translates nothing.

#include "platform/base/types/WinTypes.h"
#include "platform/imaging/ColorManagement.h"

// One colour of a record (three bytes red, green, blue); 1 when translated.
int JcTranslateColour(BYTE* colour, HTRANSFORM transform);
// Every palette entry of a packed bitmap, all or nothing; 1 when translated.
int JcTranslatePalette(BYTE* bitmap, HTRANSFORM transform);
// A packed bitmap: through its palette, or its 24-bit pixels; 1 when translated.
int JcTranslateBitmap(BYTE* bitmap, HTRANSFORM transform);
