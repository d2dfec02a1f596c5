/*
 * Edits the frame, tiling and expansion of m_pBackGround in place. OnInitDialog takes a snapshot
 * and loads the controls, the handlers write each change straight to the background and redraw the
 * preview, and OnCancel puts the snapshot back. The width has one path: slider and spin just set
 * the edit box's text, and the change of text brings OnWidthChange, which stores the width and
 * moves the slider. Leaving the page requires a width in range. With no background the handlers
 * store nothing.
 */
#include "app/sheets/background/BackGroundOptionPage.h"

#include <cmath>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/res/resource.h"
#include "app/sheets/shared/PageSupport.h"
#include "app/sheets/shared/SheetNumbers.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Frame widths in tenths of a millimetre.
constexpr int kMinWidth = 1;
constexpr int kMaxWidth = 300;
constexpr WORD kExpansion = 20;
constexpr WORD kGradationFill = 2;
constexpr WORD kPictureFill = 3;
// The label shapes the preview draws: round for a disc, else a rectangle.
constexpr int kRoundShape = 4;
constexpr int kRectangleShape = 5;

// Rounds because the page holds the width as a float: 0.7 is stored slightly low, and times 10
// would be cut to 6 instead of 7.
int WidthTenths(double millimetres) { return static_cast<int>(std::lround(millimetres * 10)); }

bool IsJacket() { return CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelJacket; }

}  // namespace

BEGIN_MESSAGE_MAP(CBackGroundOptionPage, CPropertyPage)
ON_BN_CLICKED(IDC_BG_ADD_FRAME, &CBackGroundOptionPage::OnAddFrame)
ON_BN_CLICKED(IDC_BG_COLOR, &CBackGroundOptionPage::OnColor)
ON_EN_CHANGE(IDC_BG_WIDTH, &CBackGroundOptionPage::OnWidthChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_BG_WIDTH_SPIN, &CBackGroundOptionPage::OnWidthSpin)
ON_BN_CLICKED(IDC_BG_TILE, &CBackGroundOptionPage::OnTile)
ON_BN_CLICKED(IDC_BG_SIZE_DEFAULT, &CBackGroundOptionPage::OnTileSize)
ON_BN_CLICKED(IDC_BG_SIZE_SMALL, &CBackGroundOptionPage::OnTileSize)
ON_BN_CLICKED(IDC_BG_SIZE_SMALLER, &CBackGroundOptionPage::OnTileSize)
ON_BN_CLICKED(IDC_BG_ALTERNATE, &CBackGroundOptionPage::OnAlternate)
ON_BN_CLICKED(IDC_BG_EXPANSION, &CBackGroundOptionPage::OnExpansion)
ON_WM_HSCROLL()
ON_WM_PAINT()
END_MESSAGE_MAP()

CBackGroundOptionPage::CBackGroundOptionPage() : CPropertyPage(IDD_BG_OPTION_PAGE) {}

// The radio group is named by its first button, and m_nTileSize is the index within it: 0 default,
// 1 small, 2 smaller, -1 for none chosen.
void CBackGroundOptionPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, IDC_BG_ADD_FRAME, m_bFrame);
  DDX_Text(dx, IDC_BG_WIDTH, m_fWidth);
  DDX_Check(dx, IDC_BG_TILE, m_bTile);
  DDX_Radio(dx, IDC_BG_SIZE_DEFAULT, m_nTileSize);
  DDX_Check(dx, IDC_BG_ALTERNATE, m_bAlternate);
  DDX_Check(dx, IDC_BG_EXPANSION, m_bExpansion);
}

BOOL CBackGroundOptionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_colorButton.SubclassDlgItem(IDC_BG_COLOR, this);
  // Shown as 0.1 mm when there is no background.
  int width = 1;
  if (CRODurevBackGround* b = m_pBackGround) {
    // Taken before any handler can change the background. The values are matched by position, so
    // their order must follow the members of Saved.
    m_saved = Saved{b->m_bAddFrame, b->m_frame, b->m_fill.tile, b->m_fill.tileSize, b->m_fill.alternate,
                    b->m_wExpansion};
    m_bFrame = b->m_bAddFrame != 0;
    m_colorButton.m_color = b->m_frame.paint.color;
    width = static_cast<int>(b->m_frame.width);
    m_bTile = b->m_fill.tile != 0;
    m_nTileSize = static_cast<int>(b->m_fill.tileSize);
    m_bAlternate = b->m_fill.alternate != 0;
    m_bExpansion = b->GetExpansion() != 0;
  }
  // Spin and slider work in whole tenths, so position 25 stands for 2.5 mm.
  SendDlgItemMessage(IDC_BG_WIDTH_SPIN, UDM_SETRANGE32, kMinWidth, kMaxWidth);
  SendDlgItemMessage(IDC_BG_WIDTH_SPIN, UDM_SETPOS32, 0, width);
  SendDlgItemMessage(IDC_BG_WIDTH_SLIDER, TBM_SETRANGEMIN, FALSE, kMinWidth);
  SendDlgItemMessage(IDC_BG_WIDTH_SLIDER, TBM_SETRANGEMAX, FALSE, kMaxWidth);
  SendDlgItemMessage(IDC_BG_WIDTH_SLIDER, TBM_SETTICFREQ, 50, 0);
  SendDlgItemMessage(IDC_BG_WIDTH_SLIDER, TBM_SETPOS, TRUE, width);
  m_fWidth = static_cast<float>(width / 10.0);
  // Reads m_bFrame and m_bTile, not the controls, so it has to follow their loading.
  UpdateControlStates();
  UpdateData(FALSE);
  // Comes after UpdateData so that the box ends up with one decimal: 10 tenths reads 1.0.
  SetDlgItemText(IDC_BG_WIDTH, Formatted("%.1f", width / 10.0));
  return TRUE;
}

void CBackGroundOptionPage::UpdateControlStates() {
  EnableControls(this,
                 {IDC_BG_COLOR_LABEL, IDC_BG_WIDTH_LABEL, IDC_BG_COLOR, IDC_BG_WIDTH_SLIDER, IDC_BG_WIDTH,
                  IDC_BG_WIDTH_SPIN, IDC_BG_MM},
                 m_bFrame);
  const CRODurevBackGround* b = m_pBackGround;
  const WORD kind = b != nullptr ? b->m_fill.paint.kind : 0;
  // A picture fill counts only once it has an image.
  const bool picture = b != nullptr && kind == kPictureFill && b->m_pFillImage != nullptr;
  const BOOL display = kind == kGradationFill || picture;
  EnableControls(this, {IDC_BG_DISPLAY_GROUP, IDC_BG_TILE}, display);
  // Sizes and alternation need tiling to be on as well as a fill that can tile, so a solid colour
  // disables them even with the tile box ticked.
  EnableControls(this, {IDC_BG_SIZE_DEFAULT, IDC_BG_SIZE_SMALL, IDC_BG_SIZE_SMALLER, IDC_BG_ALTERNATE},
                 display && m_bTile);
  // Expansion is for jackets, and unlike tiling it is also offered for kind 0, which is what a
  // missing background counts as.
  EnableControls(this, {IDC_BG_EXPANSION}, IsJacket() && (kind == 0 || kind == kGradationFill || picture));
}

void CBackGroundOptionPage::RefreshPreview() { InvalidateControl(this, IDC_PREVIEW_AREA, FALSE); }

void CBackGroundOptionPage::StoreFrame() {
  // Box contents that fail the exchange leave the frame untouched. The width is not stored here;
  // OnWidthChange does that.
  if (!UpdateData(TRUE) || m_pBackGround == nullptr) return;
  m_pBackGround->m_bAddFrame = m_bFrame ? 1 : 0;
  // The frame becomes a plain colour, whatever paint it had.
  m_pBackGround->m_frame.paint.kind = 0;
  m_pBackGround->m_frame.paint.hatch = 0;
  m_pBackGround->m_frame.paint.color = m_colorButton.m_color;
}

void CBackGroundOptionPage::OnAddFrame() {
  if (!IsWindowVisible()) return;
  StoreFrame();
  UpdateControlStates();
  RefreshPreview();
}

void CBackGroundOptionPage::OnColor() {
  if (!PickColour(m_colorButton, this)) return;
  StoreFrame();
  RefreshPreview();
}

void CBackGroundOptionPage::OnWidthChange() {
  // Filling the box in OnInitDialog raises this notification too; it is ignored while the page is
  // hidden.
  if (!IsWindowVisible()) return;
  // Has to be read before UpdateData overwrites m_fWidth with the typed value.
  const int before = WidthTenths(m_fWidth);
  if (!UpdateData(TRUE)) return;
  int now = WidthTenths(m_fWidth);
  // The stored width is clamped but the typed one is not: 45 stores 300 tenths while the box keeps
  // 45, which ValidateWidth later refuses.
  now = now < kMinWidth ? kMinWidth : now > kMaxWidth ? kMaxWidth : now;
  // The frame takes whole tenths of a millimetre: a width within its range
  // typed finer shows as the tenths it is taken as, and the box says so.
  if (now == WidthTenths(m_fWidth) && TellTenthsTaken(GetDlgItem(IDC_BG_WIDTH), m_fWidth, now)) {
    // For a typed 2.54, now is 25 and the field becomes 2.5.
    m_fWidth = static_cast<float>(now / 10.0);
  }
  if (now != before) {
    if (m_pBackGround != nullptr) m_pBackGround->m_frame.width = static_cast<DWORD>(now);
    // Setting the position by message sends no scroll notification, so this does not come back
    // through OnHScroll.
    SendDlgItemMessage(IDC_BG_WIDTH_SLIDER, TBM_SETPOS, TRUE, now);
    RefreshPreview();
  }
}

void CBackGroundOptionPage::OnHScroll(UINT, UINT, CScrollBar* bar) {
  CWnd* slider = GetDlgItem(IDC_BG_WIDTH_SLIDER);
  // Other scroll bars can send this message too. The slider is not really a scroll bar, so it is
  // recognised by its window handle.
  if (slider == nullptr || bar == nullptr || reinterpret_cast<CWnd*>(bar)->m_hWnd != slider->m_hWnd) return;
  int position = static_cast<int>(slider->SendMessage(TBM_GETPOS, 0, 0));
  position = position < kMinWidth ? kMinWidth : position > kMaxWidth ? kMaxWidth : position;
  // Stores nothing itself: the new text triggers OnWidthChange.
  SetDlgItemText(IDC_BG_WIDTH, Formatted("%.1f", position / 10.0));
}

void CBackGroundOptionPage::OnWidthSpin(NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  *result = 0;
  CString text;
  GetDlgItemText(IDC_BG_WIDTH, text);
  // Steps from the text in the box, not from the spin's own position, so a typed width is the
  // starting point: 2.5 with a delta of 1 gives 26 tenths, shown as 2.6.
  const int current = static_cast<int>(ReadNumber(text) * 10);
  int next = current + spin->iDelta;
  next = next < kMinWidth ? kMinWidth : next > kMaxWidth ? kMaxWidth : next;
  // At either limit a step outward leaves the text alone.
  if (next != current) SetDlgItemText(IDC_BG_WIDTH, Formatted("%.1f", next / 10.0));
}

void CBackGroundOptionPage::OnTile() {
  UpdateData(TRUE);
  if (m_pBackGround != nullptr) m_pBackGround->m_fill.tile = m_bTile ? 1 : 0;
  // The size and alternation controls depend on the tile box just read.
  UpdateControlStates();
  RefreshPreview();
}

void CBackGroundOptionPage::OnTileSize() {
  UpdateData(TRUE);
  // Without the check, -1 for no button chosen would become a huge DWORD.
  if (m_pBackGround != nullptr && m_nTileSize >= 0) m_pBackGround->m_fill.tileSize = static_cast<DWORD>(m_nTileSize);
  RefreshPreview();
}

void CBackGroundOptionPage::OnAlternate() {
  UpdateData(TRUE);
  if (m_pBackGround != nullptr) m_pBackGround->m_fill.alternate = m_bAlternate ? 1 : 0;
  RefreshPreview();
}

void CBackGroundOptionPage::OnExpansion() {
  if (!UpdateData(TRUE)) return;
  // Loading ticks the box for any expansion other than 0, but ticking it here writes 20, so a
  // different amount is not kept after switching off and on.
  if (m_pBackGround != nullptr) m_pBackGround->m_wExpansion = m_bExpansion ? kExpansion : 0;
  RefreshPreview();
}

void CBackGroundOptionPage::OnPaint() {
  // Constructed before the null test because it validates the paint region; otherwise Windows
  // would keep sending WM_PAINT.
  CPaintDC dc(this);
  if (m_pBackGround == nullptr) return;
  const bool disc = CLbxApp::GetCurrent()->m_nLabelKind == CLbxApp::kLabelDisc;
  m_pBackGround->DrawPreview(&dc, PreviewRect(this), disc ? kRoundShape : kRectangleShape);
}

BOOL CBackGroundOptionPage::ValidateWidth() {
  if (!UpdateData(TRUE)) return FALSE;
  const int tenths = WidthTenths(m_fWidth);
  if (tenths < kMinWidth || tenths > kMaxWidth) {
    AfxMessageBox(AfxLoadStringOr(IDS_BORDER_LINE_WIDTH_RANGE, "Please select a border line width between 0.1 and 30.0 mm."),
                  MB_OK);
    GotoDlgCtrl(GetDlgItem(IDC_BG_WIDTH));
    return FALSE;
  }
  return TRUE;
}

BOOL CBackGroundOptionPage::OnKillActive() {
  // Returning FALSE keeps the page active. The check also refreshes the fields from the controls,
  // so the values written below are current.
  if (!ValidateWidth()) return FALSE;
  if (m_pBackGround != nullptr) {
    m_pBackGround->m_fill.tile = m_bTile ? 1 : 0;
    if (m_nTileSize >= 0) m_pBackGround->m_fill.tileSize = static_cast<DWORD>(m_nTileSize);
    m_pBackGround->m_fill.alternate = m_bAlternate ? 1 : 0;
  }
  return CPropertyPage::OnKillActive();
}

void CBackGroundOptionPage::OnCancel() {
  // The snapshot is filled only when there is a background, hence the same test here. It covers
  // what this page changes and leaves the fill's own kind and colours alone.
  if (CRODurevBackGround* b = m_pBackGround) {
    b->m_bAddFrame = m_saved.addFrame;
    b->m_frame = m_saved.frame;
    b->m_fill.tile = m_saved.tile;
    b->m_fill.tileSize = m_saved.tileSize;
    b->m_fill.alternate = m_saved.alternate;
    b->m_wExpansion = m_saved.expansion;
  }
  CPropertyPage::OnCancel();
}
