#pragma once
// How the layouts scale a page onto the paper when the print mode's two
// resolutions differ.
//
// Two scales of a page, each given as the resolution its own axis would
// need (ex across, ey down), become one: the smaller (or the larger) of
// the two, taken by both axes in the proportion of the mode's resolutions
// r. On a square mode that is (e, e); on a 1440 x 720 dpi mode a page that
// fits as it is keeps (1440, 720), so it keeps its size and shape.

#include "platform/base/types/WinTypes.h"

SIZE SmallerScale(LONG ex, LONG ey, const SIZE& r);
SIZE LargerScale(LONG ex, LONG ey, const SIZE& r);
