/*
 * Edits a figure's fill through member variables that stay the single source for the controls, the
 * preview and the result. The owner fills the members before the dialog starts. Button handlers
 * then change them, set up the visible controls again where the fill type changed, and invalidate
 * the preview, so drawing happens in OnPaint alone. GetFill finally turns the members into a fill
 * record plus flags saying which of its fields count. An undefined value (-1, an empty text or
 * kNoColour) passes through all of this as "leave alone".
 */
#include "app/sheets/figure/FigPaintPage.h"

#include <cmath>

#include "app/drawlib/dc/GradationPresets.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Equals the starting value of CColorButton::m_color. RGB() leaves the top byte zero, so no colour
// made with it can collide with this mark, and white (0x00FFFFFF) stays a real colour.
constexpr COLORREF kNoColour = 0xFFFFFFFF;
constexpr double kMaxPenWidth = 20.0;

// Both ends count as inside, so an angle of 360 or a centre of 100 passes. An empty text means
// undefined and fails before it is read as a number, even where 0 would be in range.
bool InRange(const CString& text, double low, double high) {
  if (text.IsEmpty()) return false;
  const double value = ReadNumber(text);
  return value >= low && value <= high;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFigPaintPage, CPropertyPage)
ON_BN_CLICKED(IDC_FILL_SET_COLOR, &CFigPaintPage::OnSetColorOrTransparency)
ON_BN_CLICKED(IDC_FILL_TRANSPARENCY, &CFigPaintPage::OnSetColorOrTransparency)
ON_BN_CLICKED(IDC_FILL_GRADATION, &CFigPaintPage::OnGradation)
ON_BN_CLICKED(IDC_FILL_START, &CFigPaintPage::OnStartColor)
ON_BN_CLICKED(IDC_FILL_END, &CFigPaintPage::OnEndColor)
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
END_MESSAGE_MAP()

CFigPaintPage::CFigPaintPage() : CPropertyPage(IDD_FIG_PAINT_PAGE) {}

// Only stores the pen; nothing is invalidated, so the preview shows it at its next paint.
void CFigPaintPage::SetPen(int type, const CString& width, COLORREF colour) {
  m_nPenType = type;
  m_strPenWidth = width;
  m_crPen = colour;
}

void CFigPaintPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  // The value is the index of the checked button in its group, and -1 with none checked. The
  // numbers in Type therefore have to follow the order of the radio buttons, with kUndefined as
  // -1.
  DDX_Radio(dx, IDC_FILL_SET_COLOR, m_nType);
}

BOOL CFigPaintPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_startButton.SubclassDlgItem(IDC_FILL_START, this);
  m_endButton.SubclassDlgItem(IDC_FILL_END, this);
  // The key handler works from the cell selected at that moment and goes through ChoosePreset, so
  // keys meet the same conditions as clicks. It captures this page, which must outlive the frame's
  // use of it.
  m_gridFrame.Take(this, IDC_FILL_PATTERN_BOX,
                   [this](UINT key) { ChoosePreset(PresetCellAfterKey(m_grid.Selected(), key)); });
  m_grid.ClearSelection();
  // A preset can be matched only when the parts agree on the angle and both centre values;
  // otherwise the grid keeps its cleared selection.
  if (!m_strAngle.IsEmpty() && !m_strCentreX.IsEmpty() && !m_strCentreY.IsEmpty()) {
    m_grid.Match(m_nGradShape, static_cast<int>(ReadNumber(m_strAngle)), static_cast<int>(ReadNumber(m_strCentreX)),
                 static_cast<int>(ReadNumber(m_strCentreY)));
  }
  CRect box = ControlRect(this, IDC_FILL_PATTERN_BOX);
  box.DeflateRect(1, 1);
  m_grid.Layout(box);
  UpdateControls();
  UpdateData(FALSE);
  return TRUE;
}

// Derives visibility and labels from m_nType, and from m_nModesSeen when the type is undefined, so
// it must run after each change of the type.
void CFigPaintPage::UpdateControls() {
  BOOL showStart = FALSE, showEnd = FALSE, showPatterns = FALSE;
  UINT startText = IDS_SCREEN_COLOR;
  UINT endText = IDS_FILL_END_COLOR;
  switch (m_nType) {
    case kSetColor:
      showStart = TRUE;
      break;
    case kTransparency:
      break;
    case kGradation:
      showStart = showEnd = showPatterns = TRUE;
      startText = IDS_FILL_START_COLOR;
      break;
    default: {
      // The parts disagree on the kind of fill: the labels say which of
      // their fills the colours go to.
      const bool colourOrHatch = (m_nModesSeen & 3) != 0;
      // For example, modes 5 (colour and gradation) show "Screen Start Color", "End Color" and the
      // patterns; modes 3 (colour and hatch) show "Screen Color" and "End Color" without patterns;
      // modes 0 hide all of them.
      const bool hatch = (m_nModesSeen & 2) != 0;
      const bool gradation = (m_nModesSeen & 4) != 0;
      showStart = colourOrHatch || gradation;
      startText = gradation && colourOrHatch ? IDS_SCREEN_START_COLOR : gradation ? IDS_FILL_START_COLOR : IDS_SCREEN_COLOR;
      showEnd = hatch || gradation;
      endText = hatch && gradation ? IDS_PATTERN_END_COLOR : IDS_FILL_END_COLOR;
      showPatterns = gradation;
      break;
    }
  }
  const char* startFallback = startText == IDS_SCREEN_COLOR         ? "Screen Color"
                              : startText == IDS_SCREEN_START_COLOR ? "Screen Start Color"
                                                                    : "Start Color";
  SetDlgItemText(IDC_FILL_START_LABEL, AfxLoadStringOr(startText, startFallback));
  SetDlgItemText(IDC_FILL_END_LABEL,
                 AfxLoadStringOr(endText, endText == IDS_PATTERN_END_COLOR ? "Pattern End Color" : "End Color"));
  ShowControls(this, {IDC_FILL_START_LABEL, IDC_FILL_START}, showStart);
  ShowControls(this, {IDC_FILL_END_LABEL, IDC_FILL_END}, showEnd);
  ShowControls(this, {IDC_FILL_PATTERN_BOX}, showPatterns);
  // Where the parts disagree the box shows their gradations but chooses
  // none, and so takes no keyboard.
  m_gridFrame.SetTabStop(m_nType == kGradation);
  // The grid has two rows, which always fit the box.
  ShowControls(this, {IDC_FILL_PATTERN_SCROLL}, FALSE);
}

void CFigPaintPage::Refresh(BOOL patterns) {
  if (patterns) InvalidateControl(this, IDC_FILL_PATTERN_BOX, FALSE);
  // No erasing is needed, because OnPaint fills the whole preview with white before it draws the
  // sample.
  InvalidateControl(this, IDC_PREVIEW_AREA, FALSE);
}

void CFigPaintPage::OnSetColorOrTransparency() {
  // The radio choice has to reach m_nType first, since UpdateControls and the later paint read
  // only the member.
  UpdateData(TRUE);
  UpdateControls();
  Refresh(TRUE);
}

void CFigPaintPage::OnGradation() {
  // Zero middle stops means just the two ends at 0 and 100. Leaving the count at -1 would keep
  // GradationComplete false and GetFill from delivering any stops.
  UpdateData(TRUE);
  // A gradation never set up runs from the start to the end colour.
  if (m_nMiddleStops < 0 && m_startButton.m_color != kNoColour && m_endButton.m_color != kNoColour) m_nMiddleStops = 0;
  UpdateControls();
  Refresh(TRUE);
}

void CFigPaintPage::OnStartColor() {
  if (IsWindowVisible() && PickColour(m_startButton, this)) Refresh(TRUE);
}

void CFigPaintPage::OnEndColor() {
  if (IsWindowVisible() && PickColour(m_endButton, this)) Refresh(TRUE);
}

// Clicks and keys both end here. The cell number indexes GradationPresets directly, so the grid's
// cells and that table must keep the same order.
bool CFigPaintPage::ChoosePreset(int cell) {
  if (!IsWindowVisible() || m_nType != kGradation || cell < 0) return false;
  m_grid.Select(cell);
  const GRADATION_PRESET& p = GradationPresets[static_cast<size_t>(cell)];
  m_nGradShape = p.shape;
  m_bPatternChosen = true;
  // The preset's numbers go back into the texts because the preview, the range checks and GetFill
  // all read the angle and centre from there.
  m_strAngle = Formatted("%d", static_cast<int>(p.angle));
  m_strCentreX = Formatted("%d", static_cast<int>(p.centreX));
  m_strCentreY = Formatted("%d", static_cast<int>(p.centreY));
  Refresh(TRUE);
  return true;
}

void CFigPaintPage::OnLButtonDown(UINT flags, CPoint point) {
  // A click outside the cells, or one made while another fill type is chosen, is refused by
  // ChoosePreset and leaves the keyboard focus where it was.
  if (ChoosePreset(m_grid.CellAt(point))) m_gridFrame.TakeKeyboard();
  CPropertyPage::OnLButtonDown(flags, point);
}

// Tests the values only, not whether a gradation is the chosen fill; the callers check the type
// separately.
bool CFigPaintPage::GradationComplete() const {
  return m_nGradShape >= 0 && m_nMiddleStops >= 0 && m_startButton.m_color != kNoColour &&
         m_endButton.m_color != kNoColour && InRange(m_strAngle, 0, 360) && InRange(m_strCentreX, 0, 100) &&
         InRange(m_strCentreY, 0, 100);
}

bool CFigPaintPage::ShowsGradation() const {
  // The modes seen count only while the type is undefined. Once the user picks a plain colour,
  // gradations among the parts no longer matter here.
  return m_nType == kGradation || (m_nType == kUndefined && (m_nModesSeen & 4) != 0);
}

// Fills only the stop count, positions and colours; shape, angle and centre stay zero for the
// caller to set. Middle stops at 30 and 60 give four stops at 0, 30, 60 and 100.
FIG_GRAD CFigPaintPage::Stops() const {
  FIG_GRAD grad{};
  // An undefined count (-1) becomes 0 and larger counts are cut to 6, which keeps the loop inside
  // the middle arrays and the result at no more than 8 stops.
  const int middle = m_nMiddleStops < 0 ? 0 : m_nMiddleStops > kMaxMiddleStops ? kMaxMiddleStops : m_nMiddleStops;
  grad.stopCount = middle + 2;
  grad.stopPos[0] = 0;
  grad.stopColor[0] = m_startButton.m_color;
  for (int i = 0; i < middle; ++i) {
    grad.stopPos[i + 1] = m_middlePos[i];
    grad.stopColor[i + 1] = m_middleColor[i];
  }
  grad.stopPos[middle + 1] = 100;
  grad.stopColor[middle + 1] = m_endButton.m_color;
  return grad;
}

void CFigPaintPage::OnPaint() {
  CPaintDC dc(this);
  // The swatches are drawn again with every frame change: a preset chosen
  // before the box was first painted still shows them.
  if (GradationComplete() && ShowsGradation()) m_grid.Draw(&dc, Stops());
  if (m_gridFrame.HasKeyboard()) DrawPresetFocus(&dc, m_grid.Box());

  const CRect area = PreviewRect(this);
  // The clip keeps a thick pen from drawing outside the preview; RestoreDC at the end takes the
  // clip away again.
  const int saved = dc.SaveDC();
  dc.IntersectClipRect(&area);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  const bool startDefined = m_startButton.m_color != kNoColour;
  // No fill needs no colour, a plain colour needs the start colour, and a gradation needs its
  // complete set of values. Otherwise the preview stays white.
  const bool fillUsable =
      m_nType == kTransparency ||
      (startDefined && (m_nType == kSetColor ||
                        (m_nType == kGradation && GradationComplete() && m_endButton.m_color != kNoColour)));
  // Pen type 0 draws no line, so its width and colour may be undefined; every other type needs
  // both.
  const bool penUsable =
      m_nPenType >= 0 && (m_nPenType == 0 || (InRange(m_strPenWidth, 0, kMaxPenWidth) && m_crPen != kNoColour));
  if (m_nType != kUndefined && fillUsable && penUsable) {
    FIG_FILL fill{};
    if (m_nType == kSetColor) {
      fill.mode = CFDC::kFillSolid;
      fill.faceColor = m_startButton.m_color;
    } else if (m_nType == kGradation) {
      fill.mode = CFDC::kFillGradation;
      fill.grad = Stops();
      fill.grad.shape = m_nGradShape;
      fill.grad.dibSize = 32;
      // The sign is turned for the drawing only: a text of 45 is drawn with -45, while GetFill
      // delivers 45.
      fill.grad.angle = -ReadNumber(m_strAngle);
      fill.grad.offsetX = ReadNumber(m_strCentreX);
      fill.grad.offsetY = ReadNumber(m_strCentreY);
    }
    // The sample's width is the number in the text rounded to a whole one, with halves going up:
    // 1.4 gives 1 and 2.5 gives 3.
    const FIG_PEN pen{m_nPenType, std::floor(ReadNumber(m_strPenWidth) + 0.5), m_crPen};
    CVwFDC fdc(dc.GetSafeHdc());
    fdc.SetAttributes(&pen, nullptr, &fill, nullptr);
    // A fifth of the area stays free on each side, so in an area 100 wide the sample runs from 20
    // to 80.
    const double dx = area.Width() / 5.0;
    const double dy = area.Height() / 5.0;
    const double cx = (area.left + area.right) / 2.0;
    const double cy = (area.top + area.bottom) / 2.0;
    if (m_bEllipseSample) {
      fdc.Ellipse(area.left + dx, area.top + dy, area.right - dx, area.bottom - dy, 0, cx, cy);
    } else {
      fdc.Rectangle(area.left + dx, area.top + dy, area.right - dx, area.bottom - dy, 0, cx, cy);
    }
  }
  dc.RestoreDC(saved);
}

BOOL CFigPaintPage::OnKillActive() {
  // Brings m_nType up to date when the page is left, as GetFill reads the members and not the
  // controls.
  UpdateData(TRUE);
  return TRUE;
}

BOOL CFigPaintPage::GetFill(FIG_DEFINED* d, FIG_FILL* fill) {
  // Starts with every fill flag off, so a field counts only if a step below turns it on. Record
  // fields without a flag keep what the caller passed in.
  d->fillMode = d->hatch = d->faceColor = d->backColor = false;
  d->gradShape = d->gradAngle = d->gradCentreX = d->gradCentreY = d->gradStops = false;
  if (m_nType != kUndefined) {
    d->fillMode = true;
    fill->mode = m_nType == kTransparency ? 0 : m_nType == kGradation ? 3 : 1;
  }
  // No fill: colours and gradation stay each part's own.
  if (m_nType == kTransparency) return TRUE;
  // Delivered even while the type is undefined: parts with different kinds of fill can be given a
  // common colour and still keep their kinds.
  if (m_startButton.m_color != kNoColour) {
    d->faceColor = true;
    fill->faceColor = m_startButton.m_color;
  }
  if (!ShowsGradation()) return TRUE;
  if (m_endButton.m_color != kNoColour) {
    d->backColor = true;
    fill->backColor = m_endButton.m_color;
  }
  if (m_nGradShape >= 0) {
    d->gradShape = true;
    fill->grad.shape = m_nGradShape;
  }
  // The angle and the centre change only with a pattern chosen: their
  // texts are whole numbers, which would round the parts' own (a turned
  // polygon's gradation keeps the angle it was turned to).
  if (m_bPatternChosen && !m_strAngle.IsEmpty()) {
    d->gradAngle = true;
    fill->grad.angle = static_cast<int>(ReadNumber(m_strAngle));
  }
  // The centre is delivered as a pair or not at all, so a part never gets one new coordinate
  // beside an old one.
  if (m_bPatternChosen && !m_strCentreX.IsEmpty() && !m_strCentreY.IsEmpty()) {
    d->gradCentreX = d->gradCentreY = true;
    fill->grad.offsetX = static_cast<int>(ReadNumber(m_strCentreX));
    fill->grad.offsetY = static_cast<int>(ReadNumber(m_strCentreY));
  }
  if (m_nMiddleStops >= 0) {
    d->gradStops = true;
    const FIG_GRAD stops = Stops();
    fill->grad.stopCount = stops.stopCount;
    // Entries past the count are cleared, so a gradation cut from five stops to three leaves no
    // old positions or colours behind.
    for (int i = 0; i < kFigGradStops; ++i) {
      fill->grad.stopPos[i] = i < stops.stopCount ? stops.stopPos[i] : 0;
      fill->grad.stopColor[i] = i < stops.stopCount ? stops.stopColor[i] : 0;
    }
  }
  return TRUE;
}
