/*
 * Shows one face of a label document in a window that scrolls and zooms, and reports zoom,
 * selection and pointer to the main frame. GetZoomPercent is the source of the scale: the scroll
 * range, the point conversions and the mapping set up in OnPrepareDC each derive from it and have
 * to agree. A zoom change sets mode and value first, then the scroll sizes, then repaints and
 * moves the in-place editor. m_pCurrent is the face being shown and may be null. OnInitialUpdate
 * registers the view with the frame, and OnDestroy withdraws it.
 */
#include "app/editor/view/LbxView.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "app/document/application/LbxApp.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/faces/TestPrintDoc.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwParts.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/frame/RulerBar.h"
#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/printing/PrintInfo.h"

// Lets the framework create the view from its runtime class, which is why the constructor takes no
// arguments.
IMPLEMENT_DYNCREATE(CLbxView, CScrollView)

namespace {

// Gives null before the window exists, after it is gone, or inside another kind of frame, so each
// caller tests the result.
CMainFrame* FrameOf(const CWnd* view) {
  return view->m_hWnd != nullptr ? dynamic_cast<CMainFrame*>(view->GetParentFrame()) : nullptr;
}

constexpr LPCSTR kConfig = "Config";

}  // namespace

CLbxView::CLbxView() {
  LoadViewSettings();
  // Windows returns the same number for the same name in every process of the session, so data can
  // be exchanged between running copies of the program.
  m_nClipboardFormat = ::RegisterClipboardFormatA(kClipboardFormat);
  // The tool manager is given the addresses of two members, so they are valid as long as the view
  // itself.
  m_toolManager.SetEventSink(&m_surface, &m_event);
  LoadGuides();
}

CLbxView::~CLbxView() = default;

CLbxDoc* CLbxView::GetDocument() const { return dynamic_cast<CLbxDoc*>(CView::GetDocument()); }

CSize CLbxView::ScreenDpi() {
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  const int x = screen.GetDeviceCaps(LOGPIXELSX);
  const int y = screen.GetDeviceCaps(LOGPIXELSY);
  // Falls back to 96 dpi when the device context gives no value, since callers divide by these
  // numbers.
  return CSize(x > 0 ? x : 96, y > 0 ? y : 96);
}

void CLbxView::LoadViewSettings() {
  CLbxApp* app = CLbxApp::GetCurrent();
  m_crBack = app->m_crViewBack;
  m_crGuide = app->m_crGuide;
  m_grid.colour = app->m_crGrid;
  m_bContinueParts = static_cast<int>(app->GetProfileInt(kConfig, "ContinueParts", 0));
  // This setting is stored in the application object, not in the view, so views share it.
  app->m_bPrintFrame = static_cast<int>(app->GetProfileInt(kConfig, "PrintFrame", 0));
  m_bSnapToGuides = static_cast<int>(app->GetProfileInt(kConfig, "GuidelineUse", 0));
  m_grid.display = static_cast<int>(app->GetProfileInt(kConfig, "GridUse", 0));
  m_grid.snap = static_cast<int>(app->GetProfileInt(kConfig, "GridFit", 0));
  m_grid.pitch = static_cast<int>(app->GetProfileInt(kConfig, "GridPitch", 100));
  // A stored pitch of zero or less is replaced, so the pitch is positive from here on.
  if (m_grid.pitch <= 0) m_grid.pitch = 100;
  m_grid.type = static_cast<int>(app->GetProfileInt(kConfig, "GridType", 0));
  m_grid.skip = static_cast<int>(app->GetProfileInt(kConfig, "GridSkip", 0));
  // CLbxEvent::Trim reads this depth: with 1, a single step can be undone.
  m_nUndoDepth = 1;
}

// More than a getter: it works the zoom out from the window's present size and also writes it to
// the status bar. With no faces loaded it returns 0, which the mapping functions replace by 100
// before they divide.
double CLbxView::GetZoomPercent() {
  if (CLbxApp::GetCurrent()->m_arrFaces.GetSize() == 0) return 0.0;
  CLbxDoc* doc = GetDocument();
  const DPOINT size = doc != nullptr ? doc->GetLabelSize(m_pCurrent) : DPOINT{0, 0};
  CRect client(0, 0, 0, 0);
  if (m_hWnd != nullptr) GetClientRect(&client);
  // The lower limit of 16 keeps the zoom positive in a tiny or missing window.
  const double cw = std::max(16, client.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
  const double ch = std::max(16, client.Height() - ::GetSystemMetrics(SM_CYHSCROLL));
  const CSize dpi = ScreenDpi();
  // A label unit is 0.1 mm, so an inch has 254. At 96 dpi, 960 pixels are 10 inches or 2540 units;
  // a label 1200 wide then fits at about 211.7 percent. A size of 0 skips the division, and the
  // clamp below brings the large result down to the table's top.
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
      // The smaller of the two fits shows the whole label, 5 percent stays free as a margin, and
      // the result goes to the nearest ten: 211.7 becomes 201.1 and then 200.
      zoom = RoundHalfAway(std::min(fitW, fitH) * 0.95 / 10.0) * 10.0;
      break;
    default:
      break;
  }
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
  // The command ids have to be consecutive and in the order of kZoomTable, because their
  // difference is the index.
  if (id < ID_ZOOM_25 || id > ID_ZOOM_400) return;
  const double value = kZoomTable[id - ID_ZOOM_25];
  // Choosing the zoom already in force leaves the scroll position alone.
  if (m_nZoomMode == kFixedZoom && m_dZoom == value) return;
  m_nZoomMode = kFixedZoom;
  m_dZoom = value;
  DRECT bounds{};
  const bool selected = m_pCurrent != nullptr && !m_pCurrent->GetSelection().IsEmpty();
  if (selected) m_pCurrent->GetSelectionBounds(&bounds);
  const DPOINT centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  // Mode and value are set before this call because it reads them through GetZoomPercent. Without
  // a selection the null point centres the middle of the page.
  UpdateScrollSizes(TRUE, selected ? &centre : nullptr);
  InvalidateView();
  NotifyInPlaceEditor();
}

void CLbxView::FitInWindow() {
  // Also in the fitting mode: the view may have been scrolled away from the
  // label, which this brings back whole.
  m_nZoomMode = kFitInWindow;
  UpdateScrollSizes(TRUE, nullptr);
  InvalidateView();
  NotifyInPlaceEditor();
}

BOOL CLbxView::ZoomIn(const DPOINT* centre) {
  // In a fitting mode m_dZoom may be out of date, so the step starts from the zoom really shown.
  const double current = m_nZoomMode == kFixedZoom ? m_dZoom : GetZoomPercent();
  if (current >= kZoomTable[7]) {
    AfxMessageBox("Cannot enlarge any more!", MB_OK);
    return FALSE;
  }
  // The check above guarantees a larger entry, so the search cannot reach the end. It finds the
  // next step because the table ascends.
  m_dZoom = *std::find_if(std::begin(kZoomTable), std::end(kZoomTable), [&](double z) { return z > current; });
  m_nZoomMode = kFixedZoom;
  UpdateScrollSizes(TRUE, centre);
  InvalidateView();
  NotifyInPlaceEditor();
  return TRUE;
}

BOOL CLbxView::ZoomOut(const DPOINT* centre) {
  const double current = m_nZoomMode == kFixedZoom ? m_dZoom : GetZoomPercent();
  if (current <= kZoomTable[0]) {
    AfxMessageBox("Cannot reduce any more!", MB_OK);
    return FALSE;
  }
  double smaller = kZoomTable[0];
  // Keeps the last entry below the current zoom, so a fitted zoom between two entries goes down to
  // the nearer lower one. This too needs an ascending table.
  for (const double z : kZoomTable) {
    if (z < current) smaller = z;
  }
  m_dZoom = smaller;
  m_nZoomMode = kFixedZoom;
  UpdateScrollSizes(TRUE, centre);
  InvalidateView();
  NotifyInPlaceEditor();
  return TRUE;
}

// Sets the scroll range for the zoom and, if asked, brings a logical point to the middle of the
// window; a null point means the origin.
void CLbxView::UpdateScrollSizes(BOOL centre, const DPOINT* point) {
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  // k is the number of logical units that fill one screen inch. At 100 percent it is 254, so 8000
  // units at 96 dpi take 3023 pixels; at 200 percent it is 127 and they take 6047.
  const double k = 254.0 * 100.0 / zoom;
  const CSize dpi = ScreenDpi();
  const CSize total(static_cast<int>(dpi.cx * 8000.0 / k), static_cast<int>(dpi.cy * 8000.0 / k));
  SetScrollSizes(MM_TEXT, total, CSize(256, 256), CSize(16, 16));
  if (!centre || m_hWnd == nullptr) return;
  const DPOINT p = point != nullptr ? *point : DPOINT{0, 0};
  CRect client;
  GetClientRect(&client);
  // The logical origin lies in the middle of the page, while scroll positions count from its left
  // edge, hence the added kPageHalf. Subtracting half the window puts the point in its middle;
  // near the left or top edge the position stops at 0.
  const int x = std::max(0, static_cast<int>((kPageHalf + p.x) * dpi.cx / k - client.Width() / 2.0));
  const int y = std::max(0, static_cast<int>((kPageHalf + p.y) * dpi.cy / k - client.Height() / 2.0));
  ScrollToPosition(CPoint(x, y));
}

DPOINT CLbxView::LogicalToDevice(DPOINT point, BOOL scrolled) {
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  const CSize dpi = ScreenDpi();
  const CPoint scroll = scrolled && m_hWnd != nullptr ? GetDeviceScrollPosition() : CPoint(0, 0);
  // Rounded just as OnPrepareDC rounds its viewport extents, so that computed positions match the
  // drawn ones. At 96 dpi and 212 percent, 203.52 becomes 204 in both.
  const double vx = RoundHalfAway(dpi.cx * zoom / 100.0);
  const double vy = RoundHalfAway(dpi.cy * zoom / 100.0);
  return DPOINT{(point.x + kPageHalf) * vx / 254.0 - scroll.x, (point.y + kPageHalf) * vy / 254.0 - scroll.y};
}

// The reverse of LogicalToDevice with scrolling: the scroll position is added before scaling, and
// the half page is taken off afterwards.
DPOINT CLbxView::DeviceToLogical(DPOINT point) {
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  const CSize dpi = ScreenDpi();
  const CPoint scroll = m_hWnd != nullptr ? GetDeviceScrollPosition() : CPoint(0, 0);
  const double vx = RoundHalfAway(dpi.cx * zoom / 100.0);
  const double vy = RoundHalfAway(dpi.cy * zoom / 100.0);
  return DPOINT{(point.x + scroll.x) * 254.0 / vx - kPageHalf, (point.y + scroll.y) * 254.0 / vy - kPageHalf};
}

DPOINT CLbxView::ToLogical(CPoint point) {
  DPOINT logical{static_cast<double>(point.x), static_cast<double>(point.y)};
  m_event.PointDPtoLP(&logical);
  return logical;
}

void CLbxView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  // The base class goes first: it sets the viewport origin from the scroll position, which stays
  // in force, and a mapping mode, which is replaced below.
  CScrollView::OnPrepareDC(dc, info);
  if (dc->IsPrinting()) {
    PrepareDCForPrinter(dc, info);
    return;
  }
  double zoom = GetZoomPercent();
  if (!(zoom > 0)) zoom = 100.0;
  const CSize dpi = ScreenDpi();
  DPOINT page{};
  m_event.GetPageSize(&page);
  const int resolution = static_cast<int>(m_event.GetResolution());
  // Has to precede the extents, which GDI ignores in MM_TEXT.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetViewportExt(RoundHalfAway(dpi.cx * zoom / 100.0), RoundHalfAway(dpi.cy * zoom / 100.0));
  dc->SetWindowExt(resolution, resolution);
  dc->SetWindowOrg(0, 0);
  // Moves the window origin back by half a page, so that logical (0, 0) falls in the middle: for a
  // page 8000 wide, the left edge is at -4000.
  dc->OffsetWindowOrg(RoundHalfAway(-page.x * 0.5), RoundHalfAway(-page.y * 0.5));
}

// Needs a document, which OnDraw has checked. Called once with a white fill as the base of the
// label, and again without one to put the outlines over the parts.
void CLbxView::DrawLabelFrames(CDC* dc, BOOL filled) {
  CLbxDoc* doc = GetDocument();
  const std::optional<LabelRecord> record = doc->GetLabelRecord(m_pCurrent);
  const DPOINT size = record ? DPOINT{record->width, record->height} : doc->GetSheetSize();
  CBrush white(RGB(255, 255, 255));
  doc->DrawLabelFrame(dc, m_pCurrent, 1, 1, filled ? &white : nullptr);
  doc->DrawLabelDecorations(dc, m_pCurrent, size, filled ? &white : nullptr);
}

void CLbxView::OnDraw(CDC* dc) {
  CLbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  if (dc->IsPrinting()) {
    PrintSheet(dc);
    return;
  }
  if (m_pCurrent == nullptr) return;
  m_screenCounters.labels = 0;
  const CRect page(-kPageHalf, -kPageHalf, kPageHalf, kPageHalf);
  dc->FillSolidRect(&page, m_crBack);
  // The window can show more than the page, and OnEraseBkgnd paints nothing, so the whole clip box
  // is filled as well.
  CRect clip;
  dc->GetClipBox(&clip);
  dc->FillSolidRect(&clip, m_crBack);
  const DRECT sheet = doc->GetSheetRect();
  // The edges are cut to whole units first, so a sheet whose edges fall in the same unit counts as
  // empty. The background colour is then all that is shown.
  const bool empty = static_cast<int>(sheet.right) - static_cast<int>(sheet.left) == 0 ||
                     static_cast<int>(sheet.bottom) - static_cast<int>(sheet.top) == 0;
  if (empty) return;
  // The order is the stacking: white label, its background, the grid, the parts, the outlines, and
  // the guides on top. Moving the filled call later would paint over what came before.
  DrawLabelFrames(dc, TRUE);
  // The frame count starts again here, just ahead of the sheet's contents.
  m_screenCounters.frames = 0;
  doc->DrawLabelBackground(dc, m_pCurrent, &m_event);
  DrawGrid(dc);
  doc->DrawSheet(dc, this, FALSE);
  DrawLabelFrames(dc, FALSE);
  DrawGuides(dc);
}

void CLbxView::SetCurrentContainer(CVwPartsContainer* container) {
  m_pCurrent = container;
  ShowSelectionText();
}

void CLbxView::OnInitialUpdate() {
  CLbxDoc* doc = GetDocument();
  // The face is set before the scroll sizes, because the fitting zoom depends on the size of the
  // current face's label.
  if (doc != nullptr) SetCurrentContainer(doc->GetLabelContainer(CLbxApp::GetCurrent()->m_nJacketPart));
  CMainFrame* frame = FrameOf(this);
  if (frame != nullptr) frame->m_pView = this;
  UpdateScrollSizes(TRUE, nullptr);
  if (frame != nullptr) frame->UpdateFontBar();
  InvalidateView();
}

void CLbxView::OnUpdate(CDocumentView*, LPARAM hint, CObject* hintObject) {
  // A negative hint asks for nothing. 0 and 1 repaint the whole view, and 2 repaints just the part
  // passed along.
  if (hint < 0) return;
  if (hint == 0 || hint == 1) {
    InvalidateView();
  } else if (hint == 2 && hintObject != nullptr) {
    if (auto* part = dynamic_cast<CVwParts*>(hintObject)) part->Invalidate(&m_event, 1);
  }
}

BOOL CLbxView::IsSelected(const CObject* object) const {
  if (m_pCurrent == nullptr) return FALSE;
  const auto* part = dynamic_cast<const CVwParts*>(object);
  return part != nullptr && m_pCurrent->IsSelected(part);
}

void CLbxView::ResetDrawCounter(CDC* dc) { GetDrawCounters(dc->IsPrinting()).labels = 0; }

void CLbxView::CountDrawnLabel(CDC* dc, BOOL printed) {
  DrawCounters& counters = GetDrawCounters(dc->IsPrinting());
  ++counters.labels;
  CLbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // With printed set, printCountOn is enough. Otherwise printCountSkipped has to be on as well, so
  // such a label raises the label count but not the frame count when it is off.
  const bool frame = printed ? doc->printCountOn != 0 : (doc->printCountOn != 0 && doc->printCountSkipped != 0);
  if (frame) ++counters.frames;
}

void CLbxView::InvalidateView() {
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CLbxView::SetDocumentModified() {
  if (CLbxDoc* doc = GetDocument()) doc->SetModifiedFlag(TRUE);
}

void CLbxView::NotifyInPlaceEditor() {
  if (m_pCurrent == nullptr) return;
  if (CVwParts* part = m_pCurrent->GetInPlacePart()) part->UpdateInPlaceEditorRect(m_pCurrent, &m_event);
}

// Ends the editing and leaves the part unselected; EndEditAndSelectTool is the variant that
// selects it.
void CLbxView::FinishInPlaceEdit() {
  if (m_pCurrent == nullptr) return;
  CVwParts* part = m_pCurrent->GetInPlacePart();
  if (part == nullptr) return;
  part->EndInPlaceEdit(m_pCurrent);
  // EndInPlaceEdit may have cleared or changed the entry itself, so it is reset only if it still
  // names this part.
  if (m_pCurrent->GetInPlacePart() == part) m_pCurrent->SetInPlacePart(nullptr);
  // Comes last, because the part must not be used once it has been removed.
  if (part->ShouldDiscard()) m_pCurrent->RemovePart(part, 1);
}

void CLbxView::DeselectAll() {
  if (m_pCurrent == nullptr) return;
  // Deselect changes the list, so the parts are gathered first and the loop below runs over the
  // copy.
  std::vector<CVwParts*> selected;
  const CPtrList& selection = m_pCurrent->GetSelection();
  for (POSITION pos = selection.GetHeadPosition(); pos != nullptr;) {
    selected.push_back(static_cast<CVwParts*>(selection.GetNext(pos)));
  }
  for (CVwParts* part : selected) {
    m_pCurrent->Deselect(part);
    // The squares are inverted pixels, so drawing them a second time takes them off the screen
    // without a repaint.
    m_event.DrawPartHandles(nullptr, part);
  }
  ShowSelectionText();
}

void CLbxView::EndEditAndSelectTool() {
  if (m_pCurrent != nullptr && m_pCurrent->GetInPlacePart() != nullptr) {
    CVwParts* part = m_pCurrent->GetInPlacePart();
    part->EndInPlaceEdit(m_pCurrent);
    if (m_pCurrent->GetInPlacePart() == part) m_pCurrent->SetInPlacePart(nullptr);
    if (part->ShouldDiscard()) {
      m_pCurrent->RemovePart(part, 1);
    } else {
      m_pCurrent->Select(part, 0);
    }
    m_surface.ActivateView();
    if (CMainFrame* frame = FrameOf(this)) frame->UpdateFontBar();
  }
  // Runs also when nothing was being edited, so the select tool is set in either case.
  m_toolManager.SetTool(m_pCurrent, CVwTool::kSelect, nullptr, nullptr, nullptr);
}

void CLbxView::EndToolForMenu() {
  if (m_toolManager.GetCurrentKind() == CVwTool::kSelect) return;
  // The running tool is ended before it is replaced, while the manager still holds it.
  m_toolManager.GetCurrentTool()->End(1, nullptr, 0);
  m_toolManager.SetTool(m_pCurrent, CVwTool::kSelect, nullptr, nullptr, nullptr);
}

void CLbxView::ShowSelectionText() {
  CMainFrame* frame = FrameOf(this);
  if (frame == nullptr) return;
  CString text;
  if (m_pCurrent != nullptr && !m_pCurrent->GetSelection().IsEmpty()) {
    DRECT b{};
    m_pCurrent->GetSelectionBounds(&b);
    // Bounds are in tenths of a millimetre and shown in millimetres: 125 appears as 12.5. Without
    // a selection the empty text clears the pane.
    text.Format(AfxLoadStringOr(IDS_SELECTION_PANE, "(%.1f, %.1f) W=%.1f, H=%.1f "), b.left / 10, b.top / 10,
                (b.right - b.left) / 10, (b.bottom - b.top) / 10);
  }
  frame->SetPaneText(CMainFrame::kPartPane, text);
}

void CLbxView::TrackPointer(int x, int y) {
  CMainFrame* frame = FrameOf(this);
  if (frame == nullptr) return;
  const DPOINT logical = DeviceToLogical(DPOINT{static_cast<double>(x), static_cast<double>(y)});
  CString text;
  // Shows whole millimetres, cut towards zero: 1239 gives 123, and -5 gives 0.
  text.Format("( %4d,%4d )", static_cast<int>(logical.x) / 10, static_cast<int>(logical.y) / 10);
  frame->SetPaneText(CMainFrame::kPointerPane, text);
  if (!frame->m_bRulersVisible) {
    // Hidden rulers carry no marks, so the stored positions are dropped; otherwise the next move
    // would try to take away a mark that is not there.
    m_bHorMarkShown = m_bVerMarkShown = FALSE;
    m_nLastX = m_nLastY = -1000;
    return;
  }
  // The old mark is removed by drawing it again at its last position, then the new one is drawn.
  // When x has not changed nothing is drawn, as a second pass would wipe the mark. The vertical
  // ruler works the same way.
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

// For a ruler that has lost its mark, for instance by repainting: the next TrackPointer then draws
// a new mark without first erasing the old one.
void CLbxView::ForgetRulerMark(BOOL horizontal) {
  if (horizontal) {
    m_bHorMarkShown = FALSE;
    m_nLastX = -1000;
  } else {
    m_bVerMarkShown = FALSE;
    m_nLastY = -1000;
  }
}

std::unique_ptr<CDIB> CLbxView::RenderFaceThumbnail(CVwPartsContainer* face, int maxWidth, int maxHeight) {
  CLbxDoc* doc = GetDocument();
  return doc != nullptr ? doc->RenderFaceThumbnail(face, maxWidth, maxHeight, &m_event) : nullptr;
}

std::unique_ptr<CDIB> CLbxView::RenderSheetThumbnail(int maxWidth, int maxHeight, int mode) {
  CLbxDoc* doc = GetDocument();
  return doc != nullptr ? doc->RenderSheetThumbnail(maxWidth, maxHeight, mode, &m_event) : nullptr;
}

std::unique_ptr<CDIB> CLbxView::RenderBackgroundPreview(CRODurevBackGround* background) {
  if (background == nullptr) return nullptr;
  constexpr int kSide = 128;
  CDC screen;
  CDC dc;
  CBitmap bitmap;
  if (!screen.CreateCompatibleDC(nullptr) || !dc.CreateCompatibleDC(nullptr) ||
      !bitmap.CreateCompatibleBitmap(&screen, kSide, kSide)) {
    return nullptr;
  }
  CBitmap* previous = dc.SelectObject(&bitmap);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetViewportExt(kSide, kSide);
  dc.SetWindowExt(kSide, kSide);
  // The preview shows the picture without its adjustments. A copy that
  // shares the pictures draws it, so that the face's background keeps its
  // adjustments and the adjusted picture it holds whatever the browser
  // is answered.
  const std::unique_ptr<CRODurevBackGround> shown(static_cast<CRODurevBackGround*>(background->Clone(1)));
  shown->ResetAttributes(FALSE);
  shown->DrawPreview(&dc, RECT{0, 0, kSide, kSide}, 5);
  dc.SetMapMode(MM_TEXT);
  // The bitmap is taken out of the context before its pixels are read, as GDI requires for
  // GetDIBits. It also must not be selected when it is destroyed.
  dc.SelectObject(previous);
  HGLOBAL block = CreateDIBFromBitmap(&dc, &bitmap, kSide, kSide);
  if (block == nullptr) return nullptr;
  auto picture = std::make_unique<CDIB>();
  // A result other than 0 means that the picture did not take the block, so it is freed here.
  // After success the picture owns it.
  if (picture->Attach(block) != 0) {
    GlobalFree(block);
    return nullptr;
  }
  return picture;
}

// Claims the erasing as done: OnDraw fills the clip box itself, and erasing first would make the
// view flicker.
BOOL CLbxView::OnEraseBkgnd(CDC*) { return TRUE; }

void CLbxView::OnSize(UINT type, int cx, int cy) {
  // In the fitting modes a new window size means a new zoom, so the range is worked out again and
  // the label brought back to the middle. The in-place editor follows last, once the layout has
  // settled.
  UpdateScrollSizes(TRUE, nullptr);
  CScrollView::OnSize(type, cx, cy);
  NotifyInPlaceEditor();
}

void CLbxView::OnDestroy() {
  // The frame forgets the view; the framework then detaches it from its
  // document and frame.
  if (CMainFrame* frame = FrameOf(this); frame != nullptr && frame->m_pView == this) frame->m_pView = nullptr;
  // Has to come before the base class call, while the window still exists to kill the timer.
  m_event.SetAutoScrollTimer(0);
  CScrollView::OnDestroy();
}
