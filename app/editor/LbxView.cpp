/*
 * Shows the document's sheet on a scrolling, zoomable page and converts between logical units of
 * 0.1 mm and pixels. GetZoomPercent turns the zoom mode, the fixed zoom and the window size into
 * one percentage, and the scroll sizes, the device context mapping and both point conversions are
 * derived from it. After a zoom change UpdateScrollSizes and Invalidate must therefore both run.
 * OnInitialUpdate chooses the current label container, without which nothing is drawn or tracked.
 * Mouse moves go through DeviceToLogical to the status pane and the ruler marks.
 */
#include "app/editor/LbxView.h"

#include <algorithm>
#include <cmath>

#include "app/document/LbxApp.h"
#include "app/document/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/editor/MainFrm.h"
#include "app/editor/RulerBar.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/gdi/GdiConstants.h"
#include "platform/ui/AfxMessageBox.h"
#include "platform/ui/PaintDC.h"

IMPLEMENT_DYNCREATE(CLbxView, CScrollView)

BEGIN_MESSAGE_MAP(CLbxView, CScrollView)
ON_COMMAND(ID_FILE_PRINT, &CLbxView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, &CLbxView::OnFilePrint)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

// Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double value) { return static_cast<int>(value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5)); }

// Gives null when the parent frame is missing or of another class, so callers must test the
// result.
CMainFrame* FrameOf(const CWnd* view) { return dynamic_cast<CMainFrame*>(view->GetParentFrame()); }

}  // namespace

CLbxView::CLbxView() { LoadViewSettings(); }

CLbxView::~CLbxView() = default;

CLbxDoc* CLbxView::GetDocument() const { return dynamic_cast<CLbxDoc*>(CView::GetDocument()); }

CSize CLbxView::ScreenDpi() {
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  const int x = screen.GetDeviceCaps(LOGPIXELSX);
  const int y = screen.GetDeviceCaps(LOGPIXELSY);
  // A resolution that is not positive is replaced by 96, which keeps the divisions by dpi valid.
  return CSize(x > 0 ? x : 96, y > 0 ? y : 96);
}

void CLbxView::LoadViewSettings() { m_crBack = CLbxApp::GetCurrent()->m_crViewBack; }

double CLbxView::GetZoomPercent() {
  // 0 means that no zoom is available yet. UpdateScrollSizes, OnPrepareDC and the point
  // conversions then use 100.
  if (CLbxApp::GetCurrent()->m_arrFaces.GetSize() == 0) return 0.0;
  CLbxDoc* doc = GetDocument();
  const DPOINT size = doc != nullptr ? doc->GetLabelSize(m_pCurrent) : DPOINT{0, 0};
  CRect client(0, 0, 0, 0);
  if (m_hWnd != nullptr) GetClientRect(&client);
  // Room for a scroll bar is taken off whether or not one is showing, and the floor of 16 keeps
  // the zoom positive in a tiny window.
  const double cw = std::max(16, client.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
  const double ch = std::max(16, client.Height() - ::GetSystemMetrics(SM_CYHSCROLL));
  const CSize dpi = ScreenDpi();
  // 960 usable pixels at 96 dpi are 2540 units, so a label 2000 wide fits at 127 percent. A zero
  // size skips the division and leaves the limit to the clamp below.
  double fitW = cw * 254.0 / dpi.cx * 100.0;
  if (size.x > 0) fitW /= size.x;
  double fitH = ch * 254.0 / dpi.cy * 100.0;
  if (size.y > 0) fitH /= size.y;
  double zoom = m_dZoom;
  switch (m_nZoomMode) {
    case kFitWidth:
      zoom = fitW * 0.95;
      break;
    case kFitHeight:
      zoom = fitH * 0.95;
      break;
    case kFitInWindow:
      // Takes the tighter direction and rounds to a multiple of ten: 127 * 0.95 is 120.65, which
      // becomes 120.
      zoom = Round(std::min(fitW, fitH) * 0.95 / 10.0) * 10.0;
      break;
    default:
      break;
  }
  // Relies on the table being in ascending order with its largest value at index 7.
  zoom = std::clamp(zoom, kZoomTable[0], kZoomTable[7]);
  ShowZoomText(zoom);
  return zoom;
}

void CLbxView::ShowZoomText(double percent) {
  if (m_pCurrent == nullptr) return;
  CMainFrame* frame = FrameOf(this);
  if (frame == nullptr) return;
  CString text;
  text.Format("%3d%% ", static_cast<int>(percent));
  frame->SetPaneText(CMainFrame::kZoomPane, text);
}

void CLbxView::SetZoomPreset(UINT id) {
  if (id < 32784 || id > 32791) return;
  // The command ids run parallel to the table, so id 32786 selects entry 2. Reordering either one
  // breaks the mapping.
  const double value = kZoomTable[id - 32784];
  if (m_nZoomMode == kFixedZoom && m_dZoom == value) return;
  m_nZoomMode = kFixedZoom;
  m_dZoom = value;
  UpdateScrollSizes(TRUE, nullptr);
  Invalidate(TRUE);
}

void CLbxView::FitInWindow() {
  if (m_nZoomMode == kFitInWindow) return;
  m_nZoomMode = kFitInWindow;
  UpdateScrollSizes(TRUE, nullptr);
  Invalidate(TRUE);
}

BOOL CLbxView::ZoomIn(const DPOINT* centre) {
  // In a fit mode the step starts from the zoom now in effect, not from the older value in
  // m_dZoom.
  const double current = m_nZoomMode == kFixedZoom ? m_dZoom : GetZoomPercent();
  if (current >= kZoomTable[7]) {
    AfxMessageBox("Cannot enlarge any more!", MB_OK);
    return FALSE;
  }
  // The search cannot run off the end, because the test above has shown that entry 7 is larger
  // than current.
  m_dZoom = *std::find_if(std::begin(kZoomTable), std::end(kZoomTable), [&](double z) { return z > current; });
  m_nZoomMode = kFixedZoom;
  UpdateScrollSizes(TRUE, centre);
  Invalidate(TRUE);
  return TRUE;
}

BOOL CLbxView::ZoomOut(const DPOINT* centre) {
  const double current = m_nZoomMode == kFixedZoom ? m_dZoom : GetZoomPercent();
  if (current <= kZoomTable[0]) {
    AfxMessageBox("Cannot reduce any more!", MB_OK);
    return FALSE;
  }
  double smaller = kZoomTable[0];
  // Keeps the last entry below current, which is the nearest smaller step only because the table
  // ascends.
  for (const double z : kZoomTable) {
    if (z < current) smaller = z;
  }
  m_dZoom = smaller;
  m_nZoomMode = kFixedZoom;
  UpdateScrollSizes(TRUE, centre);
  Invalidate(TRUE);
  return TRUE;
}

void CLbxView::UpdateScrollSizes(BOOL centre, const DPOINT* point) {
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  // Logical units per screen inch: 254 at 100 percent and 127 at 200. At 96 dpi the 8000 unit page
  // is then 3023 or 6047 pixels wide.
  const double k = 254.0 * 100.0 / zoom;
  const CSize dpi = ScreenDpi();
  const CSize total(static_cast<int>(dpi.cx * 8000.0 / k), static_cast<int>(dpi.cy * 8000.0 / k));
  SetScrollSizes(MM_TEXT, total, CSize(256, 256), CSize(16, 16));
  if (!centre || m_hWnd == nullptr) return;
  const DPOINT p = point != nullptr ? *point : DPOINT{0, 0};
  CRect client;
  GetClientRect(&client);
  // Puts the point, or the page centre when none is given, in the middle of the window. Near the
  // left or top edge that would need a negative position, so 0 is used.
  const int x = std::max(0, static_cast<int>((kPageHalf + p.x) * dpi.cx / k - client.Width() / 2.0));
  const int y = std::max(0, static_cast<int>((kPageHalf + p.y) * dpi.cy / k - client.Height() / 2.0));
  ScrollToPosition(CPoint(x, y));
}

DPOINT CLbxView::LogicalToDevice(DPOINT point, BOOL scrolled) {
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  const CSize dpi = ScreenDpi();
  const CPoint scroll = scrolled ? GetDeviceScrollPosition() : CPoint(0, 0);
  // Rounded exactly as the viewport extents in OnPrepareDC, so converted points match the drawing:
  // 96 dpi at 120.65 percent gives 116 pixels for 254 units.
  const double vx = Round(dpi.cx * zoom / 100.0);
  const double vy = Round(dpi.cy * zoom / 100.0);
  return DPOINT{(point.x + kPageHalf) * vx / 254.0 - scroll.x, (point.y + kPageHalf) * vy / 254.0 - scroll.y};
}

DPOINT CLbxView::DeviceToLogical(DPOINT point) {
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  const CSize dpi = ScreenDpi();
  const CPoint scroll = GetDeviceScrollPosition();
  const double vx = Round(dpi.cx * zoom / 100.0);
  const double vy = Round(dpi.cy * zoom / 100.0);
  // The inverse of LogicalToDevice with scrolling: the scroll position is added before scaling,
  // and the shift to the page centre comes last.
  return DPOINT{(point.x + scroll.x) * 254.0 / vx - kPageHalf, (point.y + scroll.y) * 254.0 / vy - kPageHalf};
}

void CLbxView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  // The base call has to come first: it sets a mapping of its own, which is replaced below, and
  // the viewport origin for the scroll position, which is kept.
  CScrollView::OnPrepareDC(dc, info);
  if (dc->IsPrinting()) {
    PrepareDCForPrinter(dc, info);
    return;
  }
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  const CSize dpi = ScreenDpi();
  // The extents set next take effect only in a mode that allows them, so the mode must be set
  // before.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(254, 254);
  dc->SetViewportExt(Round(dpi.cx * zoom / 100.0), Round(dpi.cy * zoom / 100.0));
  dc->SetWindowOrg(0, 0);
  dc->OffsetWindowOrg(-kPageHalf, -kPageHalf);
}

void CLbxView::OnDraw(CDC* dc) {
  if (m_pCurrent == nullptr) return;
  CLbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  if (dc->IsPrinting()) {
    PrintSheet(dc);
    return;
  }
  m_nScreenLabels = 0;
  const CRect page(-kPageHalf, -kPageHalf, kPageHalf, kPageHalf);
  dc->FillSolidRect(&page, m_crBack);
  CRect clip;
  dc->GetClipBox(&clip);
  // Covers what lies outside the page when the window is larger, since OnEraseBkgnd paints
  // nothing.
  dc->FillSolidRect(&clip, m_crBack);
  const DRECT sheet = doc->GetSheetRect();
  if (static_cast<int>(sheet.right) - static_cast<int>(sheet.left) == 0 ||
      static_cast<int>(sheet.bottom) - static_cast<int>(sheet.top) == 0) {
    return;
  }
  const std::optional<LabelRecord> record = doc->GetLabelRecord(m_pCurrent);
  const DPOINT size = record ? DPOINT{record->width, record->height} : doc->GetSheetSize();
  CBrush white(RGB(255, 255, 255));
  doc->DrawLabelFrame(dc, m_pCurrent, 1, 1, &white);
  doc->DrawLabelDecorations(dc, m_pCurrent, size, &white);
  if (m_pCurrent->GetBackground() != nullptr) doc->DrawLabelBackground(dc, m_pCurrent, &m_sink);
  doc->DrawSheet(dc, this, FALSE);
  // Frame and decorations are drawn again after the contents, this time without a brush, so that
  // they lie over what DrawSheet painted.
  doc->DrawLabelFrame(dc, m_pCurrent, 1, 1, nullptr);
  doc->DrawLabelDecorations(dc, m_pCurrent, size, nullptr);
}

void CLbxView::OnInitialUpdate() {
  CLbxDoc* doc = GetDocument();
  // Must precede UpdateScrollSizes, because the fit modes measure the label of this container.
  if (doc != nullptr) m_pCurrent = doc->GetLabelContainer(CLbxApp::GetCurrent()->m_nJacketPart);
  CMainFrame* frame = FrameOf(this);
  if (frame != nullptr) frame->m_pView = this;
  UpdateScrollSizes(TRUE, nullptr);
  if (frame != nullptr) frame->UpdateFontBar();
  Invalidate(TRUE);
}

void CLbxView::OnUpdate(CDocumentView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CLbxView::ResetDrawCounter(CDC* dc) {
  if (dc->IsPrinting()) {
    m_nPrinterLabels = 0;
  } else {
    m_nScreenLabels = 0;
  }
}

void CLbxView::CountDrawnLabel(CDC* dc, BOOL) {
  if (dc->IsPrinting()) {
    ++m_nPrinterLabels;
  } else {
    ++m_nScreenLabels;
  }
}

void CLbxView::InvalidateView() {
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

BOOL CLbxView::OnEraseBkgnd(CDC*) { return TRUE; }

void CLbxView::OnSize(UINT type, int cx, int cy) {
  // The fit modes depend on the client size, so the zoom is worked out anew. The view also returns
  // to the page centre, even at a fixed zoom.
  UpdateScrollSizes(TRUE, nullptr);
  CScrollView::OnSize(type, cx, cy);
}

void CLbxView::OnMouseMove(UINT flags, CPoint point) {
  if (m_pCurrent != nullptr) TrackPointer(point.x, point.y);
  CScrollView::OnMouseMove(flags, point);
}

void CLbxView::TrackPointer(int x, int y) {
  CMainFrame* frame = FrameOf(this);
  if (frame == nullptr) return;
  const DPOINT logical = DeviceToLogical(DPOINT{static_cast<double>(x), static_cast<double>(y)});
  CString text;
  // Tenths of a millimetre become whole millimetres, cut towards zero: 1234.7 shows as 123.
  text.Format("( %4d,%4d )", static_cast<int>(logical.x) / 10, static_cast<int>(logical.y) / 10);
  frame->SetPaneText(CMainFrame::kPointerPane, text);
  if (!frame->m_bRulersVisible) {
    m_bHorMarkShown = m_bVerMarkShown = FALSE;
    m_nLastX = m_nLastY = -1000;
    return;
  }
  // When the pointer moves from 100 to 105, the mark is drawn once more at 100 and then at 105. An
  // unchanged position draws nothing while the mark is shown.
  if (m_nLastX >= 0 && m_nLastX != x) {
    if (m_bHorMarkShown) frame->m_wndHorRuler.DrawPointerMark(m_nLastX);
    frame->m_wndHorRuler.DrawPointerMark(x);
    m_bHorMarkShown = TRUE;
  } else if (!m_bHorMarkShown) {
    frame->m_wndHorRuler.DrawPointerMark(x);
    m_bHorMarkShown = TRUE;
  }
  if (m_nLastY >= 0 && m_nLastY != y) {
    if (m_bVerMarkShown) frame->m_wndVerRuler.DrawPointerMark(m_nLastY);
    frame->m_wndVerRuler.DrawPointerMark(y);
    m_bVerMarkShown = TRUE;
  } else if (!m_bVerMarkShown) {
    frame->m_wndVerRuler.DrawPointerMark(y);
    m_bVerMarkShown = TRUE;
  }
  m_nLastX = x;
  m_nLastY = y;
}

// The negative position makes the next TrackPointer draw a fresh mark without touching the old
// place.
void CLbxView::ForgetRulerMark(BOOL horizontal) {
  if (horizontal) {
    m_bHorMarkShown = FALSE;
    m_nLastX = -1000;
  } else {
    m_bVerMarkShown = FALSE;
    m_nLastY = -1000;
  }
}

void CLbxView::SaveGuides() {}
