/*
 * Edits the colour of the background that BackGround() returns. Activation copies the colour into
 * the button, a pick copies it back, and painting takes it from the button alone, so the button
 * has to be loaded before the preview is redrawn. With no background the page still shows and
 * picks a colour but stores nothing.
 */
#include "app/sheets/background/BackGroundColorPage.h"

#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

constexpr WORD kSolidColour = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CBackGroundColorPage, CBackGroundPage)
ON_BN_CLICKED(IDC_BG_COLOR, &CBackGroundColorPage::OnColor)
ON_WM_PAINT()
END_MESSAGE_MAP()

CBackGroundColorPage::CBackGroundColorPage() : CBackGroundPage(IDD_BG_COLOR_PAGE) {}

BOOL CBackGroundColorPage::OnInitDialog() {
  CBackGroundPage::OnInitDialog();
  m_colorButton.SubclassDlgItem(IDC_BG_COLOR, this);
  return TRUE;
}

BOOL CBackGroundColorPage::OnSetActive() {
  if (CRODurevBackGround* background = BackGround()) {
    // Written on activation, before any colour is picked, so another kind of fill is replaced just
    // by opening the page.
    background->m_fill.paint.kind = kSolidColour;
    m_colorButton.m_color = background->m_fill.paint.color;
    m_colorButton.Invalidate(TRUE);
  }
  InvalidateControl(this, IDC_PREVIEW_AREA, FALSE);
  UpdateHostButtons();
  return CBackGroundPage::OnSetActive();
}

void CBackGroundColorPage::OnColor() {
  if (!PickColour(m_colorButton, this)) return;
  if (CRODurevBackGround* background = BackGround()) background->m_fill.paint.color = m_colorButton.m_color;
  InvalidateControl(this, IDC_PREVIEW_AREA, FALSE);
}

void CBackGroundColorPage::OnPaint() {
  CPaintDC dc(this);
  const CRect area = PreviewRect(this);
  const int saved = dc.SaveDC();
  // Confines the drawing to the preview area until RestoreDC lifts the clip.
  dc.IntersectClipRect(&area);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  const CRect swatch = SwatchRect();
  FIG_FILL fill{};
  fill.mode = CFDC::kFillSolid;
  fill.faceColor = m_colorButton.m_color;
  const FIG_PEN noLine{0, 0, 0};
  CVwFDC fdc(dc.GetSafeHdc());
  fdc.SetAttributes(&noLine, nullptr, &fill, nullptr);
  // Dividing by 2.0 keeps half pixels in the centre: edges 10 and 31 give 20.5.
  fdc.Rectangle(swatch.left, swatch.top, swatch.right, swatch.bottom, 0, (swatch.left + swatch.right) / 2.0,
                (swatch.top + swatch.bottom) / 2.0);
  dc.RestoreDC(saved);
}
