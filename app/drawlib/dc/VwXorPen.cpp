/*
 * Swaps the drag pen, brush and raster mode in on construction and out on destruction.
 */
#include "app/drawlib/dc/VwXorPen.h"

#include "platform/gdi/devicecontext/DC.h"

CVwXorPen::CVwXorPen(CDC* dc) : m_pDC(dc), m_pen(PS_DOT, 0, RGB(0, 0, 0)) {
  m_pOldPen = dc->SelectObject(&m_pen);
  m_pOldBrush = dc->SelectStockObject(NULL_BRUSH);
  m_nOldRop = dc->SetROP2(R2_XORPEN);
}

CVwXorPen::~CVwXorPen() {
  m_pDC->SetROP2(m_nOldRop);
  // m_pen must leave the context before it is destroyed, since GDI does not delete a selected pen.
  m_pDC->SelectObject(m_pOldPen);
  m_pDC->SelectObject(m_pOldBrush);
}
