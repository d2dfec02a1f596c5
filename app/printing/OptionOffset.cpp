/*
 * Runs a dialog that shifts a disc's print position by scroll bars, by dragging a preview or by
 * typed measurements. The position is held twice: as two offsets in whole tenths of a millimetre,
 * and as a width and height in millimetres that read 25 at zero offset. m_bEnterValues says which
 * pair leads, and SyncValues derives the other from it, so handlers change the leading pair and
 * then call it. The limits and starting offsets must be set before the dialog opens, because
 * OnInitDialog puts them into the controls.
 */
#include "app/printing/OptionOffset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/resources/BitmapResources.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// The disc of the preview in pixels: its outer and inner circle about the
// middle, and two pixels for each tenth of a millimetre of offset.
constexpr int kOuter = 164;
constexpr int kInner = 61;
// Painting multiplies by this and dragging divides by it, so the disc keeps up with the pointer.
constexpr int kPixelsPerStep = 2;
constexpr int kPageStep = 5;

}  // namespace

BEGIN_MESSAGE_MAP(COptionOffset, CDialog)
ON_BN_CLICKED(IDC_ENTER_VALUES, &COptionOffset::OnEnterValues)
ON_BN_CLICKED(IDC_POSITION_RESET, &COptionOffset::OnReset)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_EN_KILLFOCUS(IDC_ENTER_WIDTH, &COptionOffset::OnWidthKillFocus)
ON_EN_KILLFOCUS(IDC_ENTER_HEIGHT, &COptionOffset::OnHeightKillFocus)
ON_NOTIFY(UDN_DELTAPOS, IDC_ENTER_WIDTH_SPIN, &COptionOffset::OnWidthSpin)
ON_NOTIFY(UDN_DELTAPOS, IDC_ENTER_HEIGHT_SPIN, &COptionOffset::OnHeightSpin)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
END_MESSAGE_MAP()

COptionOffset::COptionOffset(CWnd* parent) : CDialog(IDD_PRINT_POSITION, parent) {}

// UpdateData(TRUE) reads the controls into these members and UpdateData(FALSE) writes them back. A
// changed label or number therefore shows only after a call with FALSE.
void COptionOffset::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ENTER_HEIGHT_SPIN, m_heightSpin);
  DDX_Control(dx, IDC_ENTER_WIDTH_SPIN, m_widthSpin);
  DDX_Control(dx, IDC_POSITION_VSCROLL, m_verticalBar);
  DDX_Control(dx, IDC_POSITION_HSCROLL, m_horizontalBar);
  DDX_Text(dx, IDC_POSITION_HLABEL, m_strHorizontal);
  DDX_Text(dx, IDC_POSITION_VLABEL, m_strVertical);
  DDX_Check(dx, IDC_ENTER_VALUES, m_bEnterValues);
  DDX_Text(dx, IDC_ENTER_WIDTH, m_dWidth);
  DDX_Text(dx, IDC_ENTER_HEIGHT, m_dHeight);
}

// Corrects the value in place and answers whether it could stand as typed.
BOOL COptionOffset::ClampEntry(double* value) const {
  // The offset is kept in whole tenths of a millimetre: a position typed
  // finer is adjusted to them, as one past the range is to its end.
  const double typed = *value;
  // The cast drops what is finer than a tenth: 25.37 gives 253 and becomes 25.3.
  const int tenths = static_cast<int>(typed * 10);
  *value = tenths / 10.0;
  // The limits are offsets in tenths, moved to the scale of the fields: a lowest offset of -50
  // would give 20.0.
  const double lowest = m_nLowest / 10.0 + 25;
  const double highest = m_nHighest / 10.0 + 25;
  if (*value < lowest) {
    *value = lowest;
    return FALSE;
  }
  if (*value > highest) {
    *value = highest;
    return FALSE;
  }
  return IsTenths(typed, tenths) ? TRUE : FALSE;
}

// Rounds halves away from zero. The small nudge makes up for binary fractions that land just short
// of a half: 2.4999999 gives 3, not 2.
int COptionOffset::RoundToInt(double value) {
  value += value >= 0 ? 1e-6 : -1e-6;
  return static_cast<int>(value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5));
}

// Width runs against the horizontal offset and height runs with the vertical one: an offset of 5
// on both reads 24.5 and 25.5, and typing those gives 5 and 5 again.
void COptionOffset::SyncValues() {
  if (m_bEnterValues) {
    m_nHorizontal = RoundToInt((25 - m_dWidth) * 10);
    m_nVertical = RoundToInt((m_dHeight - 25) * 10);
    m_horizontalBar.SetScrollPos(m_nHorizontal, FALSE);
    m_verticalBar.SetScrollPos(m_nVertical, FALSE);
    UpdateHorizontalLabel();
    UpdateVerticalLabel();
    // Comes after the label updates, because it is what puts their new texts on the screen.
    UpdateData(FALSE);
    InvalidatePreview();
  } else {
    // This branch leaves the labels and the preview alone; callers that change an offset refresh
    // those themselves.
    m_dWidth = 25 - m_nHorizontal / 10.0;
    m_dHeight = m_nVertical / 10.0 + 25;
    m_horizontalBar.SetScrollPos(m_nHorizontal, TRUE);
    m_verticalBar.SetScrollPos(m_nVertical, TRUE);
    UpdateData(FALSE);
  }
}

// Only one way of input is live at a time: the fields with their spin buttons, or the scroll bars.
// It must run after each change of m_bEnterValues to keep the controls in step.
void COptionOffset::EnableEntry() {
  for (const int id : {IDC_ENTER_HEIGHT, IDC_ENTER_WIDTH, IDC_ENTER_HEIGHT_SPIN, IDC_ENTER_WIDTH_SPIN}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_bEnterValues);
  }
  m_horizontalBar.EnableWindow(!m_bEnterValues);
  m_verticalBar.EnableWindow(!m_bEnterValues);
}

namespace {

CString Label(int offset, UINT negative, UINT positive, UINT zero) {
  CString format;
  CString text;
  const UINT id = offset < 0 ? negative : offset > 0 ? positive : zero;
  // The sign is expressed by the choice of string, so the number is shown without it: -15 puts 1.5
  // into the negative text. A string that cannot be loaded gives an empty label.
  if (format.LoadString(id)) text.Format(format, std::abs(offset) / 10.0);
  return text;
}

}  // namespace

void COptionOffset::UpdateHorizontalLabel() {
  m_strHorizontal = Label(m_nHorizontal, IDS_LEFT_MM, IDS_RIGHT_MM, IDS_CENTRE_H_MM);
}

void COptionOffset::UpdateVerticalLabel() {
  m_strVertical = Label(m_nVertical, IDS_UP_MM, IDS_DOWN_MM, IDS_CENTRE_V_MM);
}

BOOL COptionOffset::OnInitDialog() {
  CDialog::OnInitDialog();
  // The range is set before SyncValues places the thumbs, since a scroll bar limits its position
  // to its range.
  m_horizontalBar.SetScrollRange(m_nLowest, m_nHighest);
  m_verticalBar.SetScrollRange(m_nLowest, m_nHighest);
  UpdateHorizontalLabel();
  UpdateVerticalLabel();
  // The dialog opens with the bars leading, so SyncValues fills the fields from the offsets it was
  // given.
  m_bEnterValues = FALSE;
  UpdateData(FALSE);
  EnableEntry();
  SyncValues();
  if (CWnd* preview = GetDlgItem(IDC_POSITION_PREVIEW)) {
    // Mouse points and painting use client coordinates, so the rectangle is converted once and
    // kept.
    preview->GetWindowRect(&m_preview);
    ScreenToClient(&m_preview);
  }
  // The picture is optional: without it OnPaint leaves the disc area white.
  if (AfxLoadBitmap(m_picture, IDB_POSITION_DISC)) {
    BITMAP info{};
    m_picture.GetBitmap(&info);
    m_pictureSize = CSize(info.bmWidth, info.bmHeight);
  }
  return TRUE;
}

// FALSE skips erasing the background, which would flicker; OnPaint copies a finished image over
// the area.
void COptionOffset::InvalidatePreview() { InvalidateRect(&m_preview, FALSE); }

void COptionOffset::ScrollTo(CScrollBar* bar, int* offset, int target, bool horizontal) {
  target = std::clamp(target, m_nLowest, m_nHighest);
  // Stops at the ends of the range and for codes that ask for no move, so nothing is redrawn
  // needlessly.
  if (target == *offset) return;
  *offset = target;
  bar->SetScrollPos(target, TRUE);
  if (horizontal) {
    UpdateHorizontalLabel();
  } else {
    UpdateVerticalLabel();
  }
  UpdateData(FALSE);
  InvalidatePreview();
  SyncValues();
}

namespace {

// The offset a scroll code asks for, or the offset itself.
int ScrollTarget(UINT code, UINT pos, int offset, int highest) {
  // The vertical bar's codes have the same numbers as the horizontal ones (SB_LINEUP equals
  // SB_LINELEFT), so one switch serves both.
  switch (code) {
    case SB_LINELEFT: return offset - 1;
    case SB_LINERIGHT: return offset + 1;
    case SB_PAGELEFT: return offset - kPageStep;
    case SB_PAGERIGHT: return offset + kPageStep;
    case SB_THUMBPOSITION:
    // The position arrives as 16 bits in an unsigned value; going through short brings back its
    // sign, so 65521 becomes -15.
    case SB_THUMBTRACK: return static_cast<int>(static_cast<short>(pos));
    case SB_LEFT: return 0;
    case SB_RIGHT: return highest;
    default: return offset;
  }
}

}  // namespace

void COptionOffset::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (!bar || bar->m_hWnd != m_horizontalBar.m_hWnd) return;
  ScrollTo(&m_horizontalBar, &m_nHorizontal, ScrollTarget(code, pos, m_nHorizontal, m_nHighest), true);
}

void COptionOffset::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  if (!bar || bar->m_hWnd != m_verticalBar.m_hWnd) return;
  ScrollTo(&m_verticalBar, &m_nVertical, ScrollTarget(code, pos, m_nVertical, m_nHighest), false);
}

void COptionOffset::LeaveField(double* value, int id) {
  // Text that cannot be read as a number ends the handler here, with the offsets as they were.
  if (!UpdateData(TRUE)) return;
  if (!ClampEntry(value)) {
    // The corrected number is shown before the focus returns to the field and the message appears.
    UpdateData(FALSE);
    if (CWnd* field = GetDlgItem(id)) field->SetFocus();
    AfxMessageBox(IDS_VALUE_ADJUSTED);
  }
  SyncValues();
}

void COptionOffset::OnWidthKillFocus() { LeaveField(&m_dWidth, IDC_ENTER_WIDTH); }

void COptionOffset::OnHeightKillFocus() { LeaveField(&m_dHeight, IDC_ENTER_HEIGHT); }

void COptionOffset::Spin(int id, double* value, int delta) {
  if (delta == 0) return;
  CString text;
  GetDlgItemText(id, text);
  double typed = 0.0;
  // Text that does not start with a number falls back to the last value read from the field.
  if (std::sscanf(text, "%lf", &typed) != 1) typed = *value;
  // One unit of delta is a tenth of a millimetre, and a negative delta raises the value: 25.3 with
  // -1 gives 25.4.
  double stepped = (typed * 10 - delta) / 10;
  // The answer is ignored on purpose of stepping: at a limit the value just stays there, without a
  // message.
  ClampEntry(&stepped);
  text.Format("%.1f", stepped);
  SetDlgItemText(id, text);
  // Reads the formatted text back, so that the member holds what the field shows.
  UpdateData(TRUE);
  SyncValues();
}

void COptionOffset::OnWidthSpin(NMHDR* header, LRESULT* result) {
  Spin(IDC_ENTER_WIDTH, &m_dWidth, reinterpret_cast<NMUPDOWN*>(header)->iDelta);
  *result = 0;
}

void COptionOffset::OnHeightSpin(NMHDR* header, LRESULT* result) {
  Spin(IDC_ENTER_HEIGHT, &m_dHeight, reinterpret_cast<NMUPDOWN*>(header)->iDelta);
  *result = 0;
}

void COptionOffset::OnEnterValues() {
  // Fetches the new state of the check box first, because EnableEntry goes by the member.
  UpdateData(TRUE);
  EnableEntry();
}

void COptionOffset::OnReset() {
  m_nHorizontal = 0;
  m_nVertical = 0;
  UpdateHorizontalLabel();
  UpdateVerticalLabel();
  const BOOL entering = m_bEnterValues;
  // The offsets must lead for the first SyncValues. If the fields led, their old numbers would
  // overwrite the zeros just set; this way both fields become 25, and the second call derives 0
  // from them in entry mode.
  m_bEnterValues = FALSE;
  EnableEntry();
  SyncValues();
  m_bEnterValues = entering;
  EnableEntry();
  SyncValues();
  UpdateData(FALSE);
  InvalidatePreview();
}

CRect COptionOffset::DragArea() const {
  return CRect(m_preview.left, m_preview.top, m_preview.right - 10, m_preview.bottom - 10);
}

void COptionOffset::OnLButtonDown(UINT, CPoint point) {
  if (!DragArea().PtInRect(point)) return;
  if (!m_bEnterValues && GetCapture() != this) {
    // Capture keeps the mouse messages coming when the pointer leaves the preview, and also serves
    // as the mark that a drag is running.
    SetCapture();
    ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDCUR_HAND_CLOSED)));
    // Moves are measured from this point and these offsets, not from the previous move, so lost
    // half steps do not add up.
    m_dragStart = point;
    m_nDragHorizontal = m_nHorizontal;
    m_nDragVertical = m_nVertical;
  } else if (GetCapture() == this) {
    ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDCUR_HAND_OPEN)));
  }
}

void COptionOffset::OnMouseMove(UINT, CPoint point) {
  if (GetCapture() == this) {
    ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDCUR_HAND_CLOSED)));
    // Two pixels make one step: from an offset of 3, moving 9 pixels right gives 9 / 2 = 4 and a
    // new offset of 7, if the range allows it.
    const int horizontal =
        std::clamp((point.x - m_dragStart.x) / kPixelsPerStep + m_nDragHorizontal, m_nLowest, m_nHighest);
    const int vertical = std::clamp((point.y - m_dragStart.y) / kPixelsPerStep + m_nDragVertical, m_nLowest, m_nHighest);
    if (horizontal == m_nHorizontal && vertical == m_nVertical) return;
    m_nHorizontal = horizontal;
    m_nVertical = vertical;
    m_horizontalBar.SetScrollPos(m_nHorizontal, TRUE);
    m_verticalBar.SetScrollPos(m_nVertical, TRUE);
    UpdateHorizontalLabel();
    UpdateVerticalLabel();
    UpdateData(FALSE);
    InvalidatePreview();
    SyncValues();
  } else if (DragArea().PtInRect(point) && !m_bEnterValues) {
    ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDCUR_HAND_OPEN)));
  }
}

void COptionOffset::OnLButtonUp(UINT, CPoint) {
  // A release that does not end a drag begun here is ignored.
  if (GetCapture() != this) return;
  ::ReleaseCapture();
  ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDCUR_HAND_OPEN)));
}

void COptionOffset::OnPaint() {
  CPaintDC paint(this);
  const int width = m_preview.Width();
  const int height = m_preview.Height();
  if (width <= 2 || height <= 2) return;
  // Everything is drawn into a bitmap in memory and copied to the window in one go, so half-drawn
  // states do not show.
  CDC image;
  image.CreateCompatibleDC(&paint);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&paint, width, height);
  CBitmap* previous = image.SelectObject(&surface);
  image.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
  const int cx = width / 2;
  const int cy = height / 2;
  const int dx = kPixelsPerStep * m_nHorizontal;
  const int dy = kPixelsPerStep * m_nVertical;
  CRgn ring;
  CRgn hole;
  // The ring moves with the offsets: a horizontal offset of 5 shifts it 10 pixels right. Taking
  // the hole out of the disc leaves the printable ring as the clip region, which keeps the
  // bitmap's corners and middle from being painted.
  ring.CreateEllipticRgn(cx - kOuter + dx, cy - kOuter + dy, cx + kOuter + dx, cy + kOuter + dy);
  hole.CreateEllipticRgn(cx - kInner + dx, cy - kInner + dy, cx + kInner + 1 + dx, cy + kInner + 1 + dy);
  ring.CombineRgn(&ring, &hole, RGN_DIFF);
  image.SelectClipRgn(&ring);
  if (m_picture.m_hObject) {
    CDC picture;
    picture.CreateCompatibleDC(&paint);
    CBitmap* old = picture.SelectObject(&m_picture);
    image.BitBlt(cx - kOuter + dx, cy - kOuter + dy, m_pictureSize.cx, m_pictureSize.cy, &picture, 0, 0, SRCCOPY);
    picture.SelectObject(old);
  }
  // The clip is lifted so that the cross can span the whole preview. It is drawn after the disc
  // and without the offset, marking the centre the disc is moved from.
  image.SelectClipRgn(nullptr);
  CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  CPen* pen = image.SelectObject(&shadow);
  image.MoveTo(0, cy);
  image.LineTo(width, cy);
  image.MoveTo(cx, 0);
  image.LineTo(cx, height);
  image.SelectObject(pen);
  // Leaves out one pixel on each side, so the edge of the preview control is not painted over.
  paint.BitBlt(m_preview.left + 1, m_preview.top + 1, width - 2, height - 2, &image, 1, 1, SRCCOPY);
  // The bitmap is destroyed before the context, being declared after it, so it must be selected
  // out first.
  image.SelectObject(previous);
}

// Serves OK and Cancel alike: unreadable or adjusted entries keep the dialog open, and the result
// tells the caller which button closed it.
void COptionOffset::CloseWith(int result) {
  if (!UpdateData(TRUE)) return;
  // Both entries are checked before either answer is used, so that one attempt corrects both. If
  // both were adjusted, the width gets the focus.
  const BOOL widthValid = ClampEntry(&m_dWidth);
  const BOOL heightValid = ClampEntry(&m_dHeight);
  if (widthValid && heightValid) {
    SyncValues();
    EndDialog(result);
    return;
  }
  UpdateData(FALSE);
  if (CWnd* field = GetDlgItem(!widthValid ? IDC_ENTER_WIDTH : IDC_ENTER_HEIGHT)) field->SetFocus();
  AfxMessageBox(IDS_VALUE_ADJUSTED);
  SyncValues();
}

void COptionOffset::OnOK() { CloseWith(IDOK); }

void COptionOffset::OnCancel() { CloseWith(IDCANCEL); }
