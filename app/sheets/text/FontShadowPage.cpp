/*
 * Edits the letters' shadow in m_shadow: whether it is on, its fill, and its offsets, which are
 * shown to the user as one distance. Button handlers read the controls with Collect, then let
 * ShowMode show or hide what depends on the choice, and then refresh the preview. The distance box
 * and the slider keep each other in step through m_nDistance, and OffsetsFollowDistance turns the
 * distance into offsets without changing the shadow's direction. The position dialog works on the
 * shadow block, and offsets that are both zero afterwards switch the shadow off.
 */
#include "app/sheets/text/FontShadowPage.h"

#include <algorithm>
#include <cstdlib>

#include "app/drawlib/parts/SharedObject.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/text/FontSheet.h"
#include "app/sheets/text/ShadowPosDialog.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"

namespace {

// The controls that show only while the shadow is on (the colour controls
// follow the colour choice).
constexpr int kShadowControls[] = {IDC_SHADOW_DISTANCE_LABEL, IDC_SHADOW_PERCENT, IDC_SHADOW_DISTANCE_SLIDER,
                                   IDC_SHADOW_DISTANCE, IDC_SHADOW_DISTANCE_SPIN, IDC_SHADOW_POSITION,
                                   IDC_SHADOW_COLOR_GROUP};
// One tick for every ten steps of the distance.
constexpr int kDistanceTicks = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CFontShadowPage, CFontSheetPage)
  ON_BN_CLICKED(IDC_ADD_SHADOW, &CFontShadowPage::OnAddShadow)
  ON_BN_CLICKED(IDC_NO_SHADOW, &CFontShadowPage::OnNoShadow)
  ON_BN_CLICKED(IDC_SET_COLOR, &CFontShadowPage::OnSetColor)
  ON_BN_CLICKED(IDC_GRADATION, &CFontShadowPage::OnGradation)
  ON_BN_CLICKED(IDC_START_COLOR, &CFontShadowPage::OnStartColor)
  ON_BN_CLICKED(IDC_END_COLOR, &CFontShadowPage::OnEndColor)
  ON_EN_CHANGE(IDC_SHADOW_DISTANCE, &CFontShadowPage::OnDistanceEdit)
  ON_BN_CLICKED(IDC_SHADOW_POSITION, &CFontShadowPage::OnShadowPosition)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CFontShadowPage::CFontShadowPage(CFontSheet* sheet) : CFontSheetPage(IDD_FONT_SHADOW_PAGE, sheet) {}

CFontShadowPage::~CFontShadowPage() { ReleaseShared(m_pImage); }

// The page owns one reference to its picture. It is released when another picture, or none, takes
// its place, but not when the same pointer is set again.
void CFontShadowPage::SetImage(CVwImageItem* image) {
  if (image != m_pImage) ReleaseShared(m_pImage);
  m_pImage = image;
}

void CFontShadowPage::DoDataExchange(CDataExchange* dx) {
  CFontSheetPage::DoDataExchange(dx);
  DDX_Radio(dx, IDC_ADD_SHADOW, m_nShadow);
  DDX_Radio(dx, IDC_SET_COLOR, m_nFillMode);
  DDX_Text(dx, IDC_SHADOW_DISTANCE, m_nDistance);
}

BOOL CFontShadowPage::OnInitDialog() {
  CFontSheetPage::OnInitDialog();
  SetUpPreview();
  m_colors.Attach(this, m_shadow.fill, [this](int cell) { return ChoosePattern(cell); });
  // The distance is the larger offset without its sign: offsets of -30 and 0 show as 30.
  m_nDistance = std::max(std::abs(m_shadow.offsetX), std::abs(m_shadow.offsetY));
  SendDlgItemMessage(IDC_SHADOW_DISTANCE_SLIDER, TBM_SETRANGEMIN, FALSE, kMinDistance);
  SendDlgItemMessage(IDC_SHADOW_DISTANCE_SLIDER, TBM_SETRANGEMAX, FALSE, kMaxDistance);
  SendDlgItemMessage(IDC_SHADOW_DISTANCE_SLIDER, TBM_SETTICFREQ, kDistanceTicks, 0);
  SendDlgItemMessage(IDC_SHADOW_DISTANCE_SLIDER, TBM_SETPOS, TRUE, m_nDistance);
  SendDlgItemMessage(IDC_SHADOW_DISTANCE_SPIN, UDM_SETRANGE32, kMinDistance, kMaxDistance);
  SendDlgItemMessage(IDC_SHADOW_DISTANCE_SPIN, UDM_SETPOS32, 0, m_nDistance);
  m_nShadow = m_shadow.on ? 0 : 1;
  m_nFillMode = m_shadow.fill.kind == TEXTFILL::kGradation ? 1 : 0;
  m_colors.ButtonsFromFill(m_shadow.fill, m_shadow.fill.kind);
  ShowMode();
  m_bInitialised = TRUE;
  UpdateData(FALSE);
  return TRUE;
}

BOOL CFontShadowPage::OnSetActive() {
  ActivatePreview(true);
  return CFontSheetPage::OnSetActive();
}

BOOL CFontShadowPage::OnKillActive() { return Check(); }

// The result of UpdateData is ignored, so leaving the page is never refused. The shadow block
// needs nothing more here, as the handlers write to it when something changes.
BOOL CFontShadowPage::Check() {
  UpdateData(TRUE);
  return TRUE;
}

// Replaces the whole block, fill and on flag included, and refreshes the preview; the page's own
// controls and m_nDistance are not touched.
void CFontShadowPage::SetShadowData(const TEXT_SHADOW_BLOCK& block) {
  m_shadow = block;
  InvalidatePreview();
}

// Works from the members and not from the controls, so after a click Collect must run first.
void CFontShadowPage::ShowMode() {
  for (int id : kShadowControls) GetDlgItem(id)->ShowWindow(ShadowOn() ? SW_SHOW : SW_HIDE);
  m_colors.ShowMode(this, Gradation(), ShadowOn(), IDS_SHADOW_COLOR);
}

void CFontShadowPage::Collect() {
  UpdateData(TRUE);
  m_shadow.on = ShadowOn() ? 1 : 0;
  m_colors.Collect(&m_shadow.fill, Gradation());
}

// Gives both axes the distance as their size but keeps their signs, and leaves an axis at zero if
// it was zero. With a distance of 45, offsets of -30 and 0 become -45 and 0, and -30 and 10 become
// -45 and 45. If both are zero there is no direction to keep, so both start out positive. The
// distance must not be 0, as that would lose the direction.
void CFontShadowPage::OffsetsFollowDistance() {
  if (m_shadow.offsetX == 0 && m_shadow.offsetY == 0) {
    m_shadow.offsetX = kFirstOffset;
    m_shadow.offsetY = kFirstOffset;
  }
  const auto d = static_cast<SHORT>(m_nDistance);
  if (m_shadow.offsetX != 0) m_shadow.offsetX = m_shadow.offsetX < 0 ? static_cast<SHORT>(-d) : d;
  if (m_shadow.offsetY != 0) m_shadow.offsetY = m_shadow.offsetY < 0 ? static_cast<SHORT>(-d) : d;
}

void CFontShadowPage::OnAddShadow() {
  Collect();
  ShowMode();
  // A shadow without any offset would lie straight behind its letters, so it gets a first offset
  // on both axes, and the slider and box are set to match.
  if (m_shadow.on && m_shadow.offsetX == 0 && m_shadow.offsetY == 0) {
    m_shadow.offsetX = kFirstOffset;
    m_shadow.offsetY = kFirstOffset;
    m_nDistance = kFirstOffset;
    SendDlgItemMessage(IDC_SHADOW_DISTANCE_SLIDER, TBM_SETPOS, TRUE, m_nDistance);
    UpdateData(FALSE);
  }
  InvalidatePreview();
}

void CFontShadowPage::OnNoShadow() {
  // The offsets are kept, so adding the shadow again puts it back where it was.
  Collect();
  ShowMode();
  InvalidatePreview();
}

void CFontShadowPage::OnSetColor() {
  m_colors.ButtonsFromFill(m_shadow.fill, TEXTFILL::kSolid);
  Collect();
  ShowMode();
  InvalidatePreview();
}

void CFontShadowPage::OnGradation() {
  // The buttons are loaded for the new mode before Collect writes them into the fill.
  m_colors.ButtonsFromFill(m_shadow.fill, TEXTFILL::kGradation);
  Collect();
  ShowMode();
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
}

void CFontShadowPage::OnStartColor() {
  if (!m_colors.PickColor(this, &m_colors.m_start)) return;
  Collect();
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
}

void CFontShadowPage::OnEndColor() {
  if (!m_colors.PickColor(this, &m_colors.m_end)) return;
  Collect();
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
}

void CFontShadowPage::OnDistanceEdit() {
  if (!IsWindowVisible()) return;
  // Kept before UpdateData overwrites m_nDistance, to tell later whether the distance has really
  // changed.
  const int old = m_nDistance;
  if (!UpdateData(TRUE)) return;
  // A distance past 1 to 100 % (345 of a 34,5 whose comma the box
  // refused) is taken as the nearest it can be, and said so at the box.
  const int distance = std::clamp(m_nDistance, kMinDistance, kMaxDistance);
  if (distance != m_nDistance) {
    // Set before the box is rewritten, because SetDlgItemInt makes the box send another change
    // message. For a typed 345 that inner call reads 100, finds 100 already in m_nDistance and
    // returns at once, while this call goes on to move the slider and the offsets.
    m_nDistance = distance;
    SetDlgItemInt(IDC_SHADOW_DISTANCE, static_cast<UINT>(distance), FALSE);
    TellValueAdjustedAtBox(GetDlgItem(IDC_SHADOW_DISTANCE));
  }
  if (distance == old) return;
  SendDlgItemMessage(IDC_SHADOW_DISTANCE_SLIDER, TBM_SETPOS, TRUE, distance);
  OffsetsFollowDistance();
  InvalidatePreview();
}

void CFontShadowPage::OnPageScroll(UINT message, UINT, int, CScrollBar* bar) {
  if (message != WM_HSCROLL || bar == nullptr || bar->GetDlgCtrlID() != IDC_SHADOW_DISTANCE_SLIDER) return;
  const int position = static_cast<int>(SendDlgItemMessage(IDC_SHADOW_DISTANCE_SLIDER, TBM_GETPOS));
  const int distance = std::clamp(position, kMinDistance, kMaxDistance);
  // The slider can report the same position more than once, for instance at the end of a drag.
  if (distance == m_nDistance) return;
  // Must come before UpdateData, which writes it to the box; the change message from the box then
  // finds nothing new to do.
  m_nDistance = distance;
  UpdateData(FALSE);
  OffsetsFollowDistance();
  InvalidatePreview();
}

void CFontShadowPage::OnShadowPosition() {
  // Brings m_nDistance up to date for the dialog and stops if the box holds no number.
  if (!UpdateData(TRUE)) return;
  CRect button;
  GetDlgItem(IDC_SHADOW_POSITION)->GetWindowRect(&button);
  CShadowPosDialog dialog(button, m_nDistance, m_shadow, this, this);
  dialog.DoModal();
  // Looks at the offsets and not at how the dialog was closed.
  if (m_shadow.offsetX == 0 && m_shadow.offsetY == 0) {
    m_nShadow = 1;
    // The radio buttons must show the new choice before Collect, which reads them back and would
    // otherwise turn the shadow on again.
    UpdateData(FALSE);
    Collect();
    ShowMode();
  }
}

bool CFontShadowPage::ChoosePattern(int cell) {
  // The chooser is there only while the shadow is on.
  if (!ShadowOn() || m_shadow.fill.kind != TEXTFILL::kGradation || !m_colors.m_chooser.Choose(cell, &m_shadow.fill)) {
    return false;
  }
  m_colors.RedrawPatterns(this);
  InvalidatePreview();
  return true;
}

void CFontShadowPage::OnLButtonDown(UINT flags, CPoint point) {
  m_colors.Click(point);
  CFontSheetPage::OnLButtonDown(flags, point);
}

void CFontShadowPage::PaintPage(CDC* dc) {
  // The patterns belong to a gradation of a visible shadow; in other states their area is left
  // empty.
  if (ShadowOn() && Gradation()) m_colors.DrawPatterns(dc, m_shadow.fill);
}
