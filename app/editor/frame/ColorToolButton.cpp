/*
 * Draws the plain tool button first, then fills its colour rectangle on top, unless that rectangle
 * is empty.
 */
#include "app/editor/frame/ColorToolButton.h"

#include "platform/gdi/api/Gdi.h"

IMPLEMENT_DYNCREATE(CColorToolButton, CToolButton)

void CColorToolButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CToolButton::DrawItem(dis);
  if (m_colorRect.IsRectEmpty()) return;
  HBRUSH brush = CreateSolidBrush(m_color);
  FillRect(dis->hDC, &m_colorRect, brush);
  DeleteObject(brush);
}
