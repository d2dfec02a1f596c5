#pragma once
// The colour transforms a job makes at its start: each from a source to a
// target profile of the system's colour folder, with an intent code of the
// settings (1 saturation, 2 perceptual, 3 relative, 4 absolute
// colorimetric).

#include "platform/base/types/WinTypes.h"
#include "platform/imaging/ColorManagement.h"

// A valid profile of the colour folder, or null. The name is a bare file
// name: one that could reach another folder is refused.
HPROFILE JcOpenIcmProfile(LPCWSTR name);
// Null when a name is missing or empty, a profile cannot be opened or the
// intent code is outside 1 to 4.
HTRANSFORM JcCreateIcmTransform(LPCWSTR source, LPCWSTR target, LONG intentCode);
