/*
 * Reads and writes points and rectangles as bare doubles. The operators forward to the named
 * functions, and each reader must keep its writer's field order, or stored values would load into
 * the wrong coordinates.
 */
#include "app/drawlib/geometry/GeometryArchive.h"

CArchive& WriteDPoint(CArchive& ar, double x, double y) { return ar << x << y; }

CArchive& ReadDPoint(CArchive& ar, DPOINT* p) { return ar >> p->x >> p->y; }

CArchive& WriteDRect(CArchive& ar, const DRECT* r) { return ar << r->left << r->top << r->right << r->bottom; }

CArchive& ReadDRect(CArchive& ar, DRECT* r) { return ar >> r->left >> r->top >> r->right >> r->bottom; }

CArchive& operator<<(CArchive& ar, const DPOINT& p) { return WriteDPoint(ar, p.x, p.y); }

CArchive& operator>>(CArchive& ar, DPOINT& p) { return ReadDPoint(ar, &p); }

CArchive& operator<<(CArchive& ar, const DRECT& r) { return WriteDRect(ar, &r); }

CArchive& operator>>(CArchive& ar, DRECT& r) { return ReadDRect(ar, &r); }
