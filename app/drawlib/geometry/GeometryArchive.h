#pragma once
// The archive forms of the geometry records: the doubles one after the
// other, little-endian, with no header and no count. DPOINT is x, y (16
// bytes); DRECT is left, top, right, bottom (32 bytes). The archive raises
// its own exceptions: readOnly when writing to a loading archive, writeOnly
// when reading from a storing one, endOfFile when the stream ends early.

#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/archive/Archive.h"

CArchive& WriteDPoint(CArchive& ar, double x, double y);
CArchive& ReadDPoint(CArchive& ar, DPOINT* p);
CArchive& WriteDRect(CArchive& ar, const DRECT* r);
CArchive& ReadDRect(CArchive& ar, DRECT* r);

// The same forms as operators, so that collections of the records archive.
CArchive& operator<<(CArchive& ar, const DPOINT& p);
CArchive& operator>>(CArchive& ar, DPOINT& p);
CArchive& operator<<(CArchive& ar, const DRECT& r);
CArchive& operator>>(CArchive& ar, DRECT& r);
