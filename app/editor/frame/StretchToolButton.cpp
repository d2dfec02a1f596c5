/*
 * Paints a button from one small picture, stretched by repeating its middle, with the window text
 * on top. The state that UpdateState settles first is also the index of the picture, and without a
 * picture for it only the text and focus mark are drawn.
 */
#include "app/editor/frame/StretchToolButton.h"

#include <algorithm>

#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/text/output/GdiText.h"

IMPLEMENT_DYNCREATE(CStretchToolButton, CToolButton)

void CStretchToolButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  UpdateState(dis);
  const RECT& item = dis->rcItem;
  IMAGEINFO info{};
  if (m_images.m_hImageList && m_images.GetImageInfo(m_nState, &info)) {
    const int width = info.rcImage.right - info.rcImage.left;
    const int height = info.rcImage.bottom - info.rcImage.top;
    // The picture once, off screen, then its parts on the button.
    HDC memory = CreateCompatibleDC(dis->hDC);
    // Made from the button's device context, because a new memory context would yield a monochrome
    // bitmap.
    HBITMAP picture = CreateCompatibleBitmap(dis->hDC, width, height);
    HGDIOBJ old = SelectObject(memory, picture);
    m_images.SetBkColor(GetSysColor(COLOR_BTNFACE));
    ImageList_Draw(m_images, m_nState, memory, 0, 0, ILD_NORMAL);
    const int left = std::min(m_nLeftMargin, width);
    // The margins are cut to what the picture has: a width of 20 with margins 15 and 10 gives 15,
    // 5 and no middle.
    const int right = std::min(m_nRightMargin, width - left);
    const int middle = width - left - right;
    BitBlt(dis->hDC, item.left, item.top, left, height, memory, 0, 0, SRCCOPY);
    BitBlt(dis->hDC, item.right - right, item.top, right, height, memory, width - right, 0, SRCCOPY);
    const int end = item.right - right;
    // An empty middle must skip the loop, since x would never advance. The last piece is cut so
    // that it does not cover the right margin.
    for (int x = item.left + left; middle > 0 && x < end; x += middle) {
      BitBlt(dis->hDC, x, item.top, std::min(middle, end - x), height, memory, left, 0, SRCCOPY);
    }
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
  }
  CString text;
  GetWindowText(text);
  const int saved = SaveDC(dis->hDC);
  SetTextColor(dis->hDC, RGB(0, 0, 0));
  SetBkMode(dis->hDC, TRANSPARENT);
  if (HFONT font = GetFont()) SelectObject(dis->hDC, font);
  SIZE extent{};
  GetTextExtentPoint32A(dis->hDC, text, text.GetLength(), &extent);
  const int top = item.top + ((item.bottom - item.top) - extent.cy) / 2;
  TextOutA(dis->hDC, item.left + m_nLeftMargin, top, text, text.GetLength());
  RestoreDC(dis->hDC, saved);
  DrawFocusMark(dis);
}
