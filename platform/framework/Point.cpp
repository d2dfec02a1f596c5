/*
 * Archives a point as x then y; both operators must keep that order.
 */
#include "platform/framework/Point.h"

#include "platform/framework/Archive.h"

CArchive& operator<<(CArchive& ar, POINT point) { return ar << point.x << point.y; }

CArchive& operator>>(CArchive& ar, POINT& point) { return ar >> point.x >> point.y; }
