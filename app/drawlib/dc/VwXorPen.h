#pragma once
// Drag feedback is drawn with a dotted black pen of width 0, the null brush
// and the XOR raster operation, so that drawing it a second time erases it.
// This selects all three into a device context for the length of a scope and
// puts the previous ones back.

#include "platform/gdi/api/GdiObject.h"

class CDC;
class CBrush;
class CGdiObject;

class CVwXorPen {
 public:
  explicit CVwXorPen(CDC* dc);
  ~CVwXorPen();
  CVwXorPen(const CVwXorPen&) = delete;
  CVwXorPen& operator=(const CVwXorPen&) = delete;

 private:
  CDC* m_pDC;
  CPen m_pen;
  CPen* m_pOldPen;
  CGdiObject* m_pOldBrush;
  int m_nOldRop;
};
