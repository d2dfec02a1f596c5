/*
 * Holds the gradation in page fields: a kind, the angle and centre as text, and the two button
 * colours. Activation loads them from the background and looks for the matching preset. A click or
 * a key goes through ChoosePreset, which fills the fields from the preset table; a colour pick
 * changes a button. Both then call ApplyToBackground, which writes all fields at once, and
 * Refresh. Angle and centre are cut to whole numbers on the way in and out.
 */
#include "app/sheets/background/BackGroundGradationPage.h"

#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/dc/GradationPresets.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

constexpr WORD kGradationFill = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CBackGroundGradationPage, CBackGroundPage)
ON_BN_CLICKED(IDC_BG_COLOR, &CBackGroundGradationPage::OnStartColor)
ON_BN_CLICKED(IDC_BG_END_COLOR, &CBackGroundGradationPage::OnEndColor)
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CBackGroundGradationPage::CBackGroundGradationPage() : CBackGroundPage(IDD_BG_GRADATION_PAGE) {}

BOOL CBackGroundGradationPage::OnInitDialog() {
  CBackGroundPage::OnInitDialog();
  m_startButton.SubclassDlgItem(IDC_BG_COLOR, this);
  m_endButton.SubclassDlgItem(IDC_BG_END_COLOR, this);
  // Keys on the box move from the selected cell and choose the new one at once, by the same path
  // as a click.
  m_gridFrame.Take(this, IDC_BG_PRESETS,
                   [this](UINT key) { ChoosePreset(PresetCellAfterKey(m_grid.Selected(), key)); });
  // The cells need their places before the first click is tested or the grid is drawn.
  LayoutPresets();
  InvalidateControl(this, IDC_BG_PRESETS, FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CBackGroundGradationPage::LayoutPresets() {
  CRect area = ControlRect(this, IDC_BG_PRESETS);
  area.DeflateRect(1, 1);
  m_grid.Layout(area);
}

void CBackGroundGradationPage::FindPreset() {
  // Compared as whole numbers, the form in which the fields hold them.
  m_grid.Match(static_cast<int>(m_dwKind), static_cast<int>(ReadNumber(m_strAngle)),
               static_cast<int>(ReadNumber(m_strCentreX)), static_cast<int>(ReadNumber(m_strCentreY)));
}

BOOL CBackGroundGradationPage::OnSetActive() {
  if (CRODurevBackGround* background = BackGround()) {
    BG_PAINT& paint = background->m_fill.paint;
    // Just the kind is changed; the angle, centre and stops already in the paint are kept and
    // loaded below.
    paint.kind = kGradationFill;
    m_dwKind = paint.gradKind;
    m_strAngle = Formatted("%d", static_cast<int>(paint.angle));
    m_strCentreX = Formatted("%d", static_cast<int>(paint.centreX));
    m_strCentreY = Formatted("%d", static_cast<int>(paint.centreY));
    // With several stops at an end, the last one gives its colour.
    for (int i = 0; i < paint.stopCount && i < 8; ++i) {
      // Stops between the ends are passed over. If none stands at 0 or at 100, that button keeps
      // the colour it had.
      if (paint.stopPos[i] == 0) m_startButton.m_color = paint.stopColor[i];
      if (paint.stopPos[i] == 100) m_endButton.m_color = paint.stopColor[i];
    }
  }
  // Drops the cell from an earlier visit before searching with the newly loaded values.
  m_grid.ClearSelection();
  FindPreset();
  m_startButton.Invalidate(TRUE);
  m_endButton.Invalidate(TRUE);
  Refresh();
  UpdateHostButtons();
  return CBackGroundPage::OnSetActive();
}

void CBackGroundGradationPage::ApplyToBackground() {
  CRODurevBackGround* background = BackGround();
  if (background == nullptr) return;
  BG_PAINT& paint = background->m_fill.paint;
  paint.gradKind = m_dwKind;
  paint.angle = static_cast<int>(ReadNumber(m_strAngle));
  paint.centreX = static_cast<int>(ReadNumber(m_strCentreX));
  paint.centreY = static_cast<int>(ReadNumber(m_strCentreY));
  for (int i = 0; i < paint.stopCount && i < 8; ++i) {
    // Existing stops are recoloured, never added or moved. With stops at 0, 50 and 100 the middle
    // one keeps its colour, while two stops at 0 both take the start colour.
    if (paint.stopPos[i] == 0) paint.stopColor[i] = m_startButton.m_color;
    if (paint.stopPos[i] == 100) paint.stopColor[i] = m_endButton.m_color;
  }
}

void CBackGroundGradationPage::Refresh() {
  InvalidateControl(this, IDC_BG_PRESETS, FALSE);
  InvalidateControl(this, IDC_PREVIEW_AREA, FALSE);
}

void CBackGroundGradationPage::ChoosePreset(int cell) {
  // Must precede the cast below, which would turn -1 into a huge index.
  if (cell < 0) return;
  m_grid.Select(cell);
  const GRADATION_PRESET& p = GradationPresets[static_cast<size_t>(cell)];
  m_dwKind = p.shape;
  m_strAngle = Formatted("%d", static_cast<int>(p.angle));
  m_strCentreX = Formatted("%d", static_cast<int>(p.centreX));
  m_strCentreY = Formatted("%d", static_cast<int>(p.centreY));
  // Reads the fields, so they have to be set from the preset first.
  ApplyToBackground();
  Refresh();
}

void CBackGroundGradationPage::OnLButtonDown(UINT flags, CPoint point) {
  const int cell = m_grid.CellAt(point);
  // A click outside the cells changes nothing and leaves the keyboard where it is.
  if (cell >= 0) {
    ChoosePreset(cell);
    m_gridFrame.TakeKeyboard();
  }
  CBackGroundPage::OnLButtonDown(flags, point);
}

void CBackGroundGradationPage::OnStartColor() {
  // A pick that returns false leaves the background and the preview as they are.
  if (!PickColour(m_startButton, this)) return;
  ApplyToBackground();
  Refresh();
}

void CBackGroundGradationPage::OnEndColor() {
  if (!PickColour(m_endButton, this)) return;
  ApplyToBackground();
  Refresh();
}

// Built from the buttons alone, so middle stops of the background do not show in the grid or the
// preview.
FIG_GRAD CBackGroundGradationPage::Stops() const {
  FIG_GRAD stops{};
  stops.stopCount = 2;
  stops.stopPos[0] = 0;
  stops.stopColor[0] = m_startButton.m_color;
  stops.stopPos[1] = 100;
  stops.stopColor[1] = m_endButton.m_color;
  return stops;
}

void CBackGroundGradationPage::OnPaint() {
  CPaintDC dc(this);
  m_grid.Draw(&dc, Stops());
  if (m_gridFrame.HasKeyboard()) DrawPresetFocus(&dc, m_grid.Box());
  const CRect area = PreviewRect(this);
  // The grid and its focus mark are drawn before this, as the clip to the preview would cut them
  // off.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&area);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  // With no preset selected the preview stays white.
  if (m_grid.Selected() >= 0) FillGradationRect(&dc, SwatchRect(), CGradationPresetGrid::PresetGradation(m_grid.Selected(), Stops()));
  dc.RestoreDC(saved);
}
