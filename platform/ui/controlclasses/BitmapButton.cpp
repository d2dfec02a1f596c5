/*
 * Paints a push button from a pair of bitmaps, choosing one by the state the draw request carries.
 * LoadBitmaps has to succeed first, since SizeToContent and DrawItem both read what it loaded and
 * do nothing while the pair is empty.
 */
#include "platform/ui/controlclasses/BitmapButton.h"

#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/resources/BitmapResources.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

BOOL CBitmapButton::LoadBitmaps(UINT upId, UINT downId) {
  // Both old pictures go before the first load, so a failed call leaves the button with no picture
  // rather than the previous pair.
  m_up.DeleteObject();
  m_down.DeleteObject();
  if (!AfxLoadBitmap(m_up, upId)) return FALSE;
  AfxLoadBitmap(m_down, downId);
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  if (!m_up.m_hObject || !m_up.GetBitmap(&info)) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  CBitmap& bitmap = (dis->itemState & ODS_SELECTED) && m_down.m_hObject ? m_down : m_up;
  if (!bitmap.m_hObject) return;
  BITMAP info{};
  bitmap.GetBitmap(&info);
  HDC memory = CreateCompatibleDC(dis->hDC);
  HGDIOBJ old = SelectObject(memory, bitmap.m_hObject);
  // Disabled: the picture at half strength over the face.
  const DWORD rop = (dis->itemState & ODS_DISABLED) ? MERGECOPY : SRCCOPY;
  if (rop == MERGECOPY) SelectObject(dis->hDC, GetSysColorBrush(COLOR_BTNFACE));
  BitBlt(dis->hDC, dis->rcItem.left, dis->rcItem.top, info.bmWidth, info.bmHeight, memory, 0, 0, rop);
  // The bitmap leaves the memory context before that context is deleted, because GDI does not
  // delete a bitmap that is still selected.
  SelectObject(memory, old);
  DeleteDC(memory);
}
