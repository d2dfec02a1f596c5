/*
 * Paints a picture over the application's view background inside a frame control: OnPaint turns
 * the frame into client coordinates, and DrawnRect works out the centred rectangle that the
 * picture is stretched to.
 */
#include "app/printing/dialogs/PreviewDlg.h"

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/printing/res/PrintingIds.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/frames/PaintDC.h"

BEGIN_MESSAGE_MAP(CPreviewDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPreviewDlg::CPreviewDlg(CDIB* picture, CWnd* parent) : CDialog(IDD_PRINT_PREVIEW, parent), m_pPicture(picture) {}

CRect CPreviewDlg::DrawnRect(const CRect& frame, int w, int h) {
  CRect inner = frame;
  inner.DeflateRect(2, 2);
  CRect area = inner;
  area.DeflateRect(10, 10);
  const double W = area.Width();
  const double H = area.Height();
  int width = 0;
  int height = 0;
  // The side that needs the greater reduction decides. A frame of 224 x 124 at 0,0 leaves an area
  // of 200 x 100; a 400 x 100 picture gives 1 <= 2, so it becomes 200 wide and 100 / 2 = 50 high,
  // at left 12 and top 37.
  if (h / H <= w / W) {
    width = static_cast<int>(W);
    height = RoundHalfAway(h / (w / W));
  } else {
    height = static_cast<int>(H);
    width = RoundHalfAway(w / (h / H));
  }
  const int left = inner.left + (inner.Width() - width) / 2;
  const int top = inner.top + (inner.Height() - height) / 2;
  return CRect(left, top, left + width, top + height);
}

void CPreviewDlg::OnPaint() {
  // Constructed before the early returns, because it validates the update region; without it
  // Windows would keep sending WM_PAINT.
  CPaintDC dc(this);
  CWnd* frameControl = GetDlgItem(IDC_PREVIEW_FRAME);
  if (!frameControl) return;
  CRect frame;
  frameControl->GetWindowRect(&frame);
  ScreenToClient(&frame);
  CRect inner = frame;
  inner.DeflateRect(2, 2);
  dc.FillSolidRect(&inner, CLbxApp::GetCurrent()->m_crViewBack);
  if (!m_pPicture || m_pPicture->GetWidth() <= 0 || m_pPicture->GetHeight() <= 0) return;
  const CRect drawn = DrawnRect(frame, m_pPicture->GetWidth(), m_pPicture->GetHeight());
  const int mode = dc.SetStretchBltMode(COLORONCOLOR);
  m_pPicture->Draw(&dc, &drawn, TRUE, TRUE);
  dc.SetStretchBltMode(mode);
}
