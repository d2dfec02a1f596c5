/*
 * Streams a point through an archive; both operators must keep the same field order.
 */
#include "platform/framework/types/Point.h"

#include "platform/framework/archive/Archive.h"

CArchive& operator<<(CArchive& ar, POINT point) { return ar << point.x << point.y; }

CArchive& operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
