/*
 * Lets the user click a pattern and at once see a collage made from a folder's pictures.
 * Notifications from the pattern list are turned into a posted kPatternChosenMessage; its handler
 * stores the layout and calls NotifySelection(1), which builds through MakeCollage, repaints and
 * updates the sheet's buttons. With build 0 the same path updates the buttons alone. The collage
 * lives in m_pPreviewBitmap, and m_bPreview decides whether it is repainted in the small frame or
 * in the grid's place.
 */
#include "app/browser/sheet/ViewerArrangePage.h"

#include <cstdlib>

#include "app/browser/sheet/ViewerFolderPage.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/res/resource.h"
#include "platform/base/types/RectFunctions.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/resources/IconResources.h"
#include "platform/ui/frames/PaintDC.h"

IMPLEMENT_DYNCREATE(CViewerArrangePage, CViewerPropertyPage)

BEGIN_MESSAGE_MAP(CViewerArrangePage, CViewerPropertyPage)
ON_WM_DESTROY()
ON_WM_PAINT()
ON_CBN_SELCHANGE(IDC_RECENT_FOLDERS, &CViewerArrangePage::OnSelchangeFolder)
ON_CBN_DROPDOWN(IDC_RECENT_FOLDERS, &CViewerArrangePage::OnDropdownFolder)
ON_BN_CLICKED(IDC_VIEWER_BROWSE, &CViewerArrangePage::OnBrowse)
ON_NOTIFY(LVN_ITEMCHANGING, IDC_COLLAGE_PATTERNS, &CViewerArrangePage::OnItemchangingPattern)
ON_NOTIFY(LVN_BEGINDRAG, IDC_COLLAGE_PATTERNS, &CViewerArrangePage::OnBegindragPattern)
ON_NOTIFY(NM_CLICK, IDC_COLLAGE_PATTERNS, &CViewerArrangePage::OnClickPattern)
ON_BN_CLICKED(IDC_AUTO_SELECT, &CViewerArrangePage::OnAutoSelect)
ON_MESSAGE(CViewerArrangePage::kPatternChosenMessage, &CViewerArrangePage::OnPatternChosen)
END_MESSAGE_MAP()

namespace {

constexpr int kPatternIconSide = 32;
constexpr int kFrameInset = 2;

}  // namespace

// The default source is the C library's rand; SetRandomSource replaces it, for instance to get
// repeatable choices.
CViewerArrangePage::CViewerArrangePage() : CViewerPropertyPage(IDD_VIEWER_ARRANGE), m_random([] { return std::rand(); }) {}

void CViewerArrangePage::DoDataExchange(CDataExchange* dx) {
  CViewerPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_COLLAGE_PATTERNS, m_listPatterns);
  DDX_Check(dx, IDC_AUTO_SELECT, m_bAutoSelect);
}

BOOL CViewerArrangePage::OnInitDialog() {
  CViewerPropertyPage::OnInitDialog();
  m_bMultiSelect = TRUE;
  m_images.Create(kPatternIconSide, kPatternIconSide, ILC_COLOR8, kCollageLayoutCount, kCollageLayoutCount);
  // Icons go in by layout order, because one index serves as image number, list item and position
  // in CollageLayouts. OnPatternChosen relies on this when it takes the item number as the layout.
  for (const COLLAGE_LAYOUT& layout : CollageLayouts) {
    m_images.Add(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(layout.icon)));
  }
  m_listPatterns.SetImageList(m_images, LVSIL_NORMAL);
  m_listPatterns.InsertColumn(0, "");
  for (int i = 0; i < kCollageLayoutCount; ++i) {
    CString name;
    name.LoadString(CollageLayouts[i].name);
    m_listPatterns.InsertItem(i, name, i);
  }
  StartInRecentFolder(kRecentCollageFolders,
                      SetTrailingSeparator(CLbxApp::GetCurrent()->m_strProgramFolder, TRUE) + "Bg");
  ResetView();
  LoadPictureFolder(m_strFolder);
  // No pattern is chosen yet (m_nLayout is -1), so this builds nothing and shows no message; it
  // repaints the frame and sets the buttons.
  NotifySelection(1);
  UpdateData(FALSE);
  m_bInitialized = TRUE;
  return TRUE;
}

void CViewerArrangePage::OnSelchangeFolder() { ChangeToRecentFolder(); }

void CViewerArrangePage::OnDropdownFolder() {
  if (IsWindowVisible()) DropVanishedFolders(m_comboRecent);
}

void CViewerArrangePage::OnBrowse() {
  const CString chosen = CViewerFolderPage::BrowseForFolder(this, m_strFolder);
  ChangeFolder(chosen);
}

// Reacts to a change that finds the item selected and leaves it selected, with no other state bit
// on either side. The message is posted, not sent, so that the list finishes its notification
// before a build that may open dialogs.
void CViewerArrangePage::OnItemchangingPattern(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (change->uNewState == LVIS_SELECTED && change->uOldState == LVIS_SELECTED) {
    PostMessage(kPatternChosenMessage, static_cast<WPARAM>(change->iItem), 0);
  }
  *result = 0;
}

// Pressing on a pattern and moving the mouse starts a drag instead of a click; it chooses the
// pattern all the same.
void CViewerArrangePage::OnBegindragPattern(NMHDR* header, LRESULT* result) {
  PostMessage(kPatternChosenMessage, static_cast<WPARAM>(reinterpret_cast<const NMLISTVIEW*>(header)->iItem), 0);
  *result = 0;
}

void CViewerArrangePage::OnClickPattern(NMHDR* header, LRESULT* result) {
  const int item = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
  // A click on empty space in the list reports item -1, which must not replace the layout.
  if (item >= 0) PostMessage(kPatternChosenMessage, static_cast<WPARAM>(item), 0);
  *result = 0;
}

// Brings the tick into m_bAutoSelect, where the next build reads it; ticking alone builds nothing.
void CViewerArrangePage::OnAutoSelect() { UpdateData(TRUE); }

// The same pattern chosen again builds again, so with Auto Select each click can give a different
// choice of pictures.
LRESULT CViewerArrangePage::OnPatternChosen(WPARAM wParam, LPARAM) {
  m_nLayout = static_cast<int>(wParam);
  NotifySelection(1);
  return 0;
}

void CViewerArrangePage::NotifySelection(int build) { BuildAndShowCollage(build); }

void CViewerArrangePage::BuildAndShowCollage(int build) {
  if (build) {
    // The old collage is released once a new one exists. After Cancel or a failed load, the
    // previous one stays on show.
    if (CDIB* collage = MakeCollage()) {
      FreePreview();
      m_pPreviewBitmap.reset(collage);
    }
    if (m_bPreview) {
      InvalidateGrid(TRUE);
    } else {
      InvalidateFaceFrame(FALSE);
    }
  }
  if (CViewerSheet* sheet = GetSheet()) {
    sheet->UpdateButtons(static_cast<int>(m_arrSelection.size()), m_pPreviewBitmap ? 1 : 0, m_bPreview, this);
  }
}

void CViewerArrangePage::UpdatePreviewControls() {
  for (int id : {IDC_RECENT_FOLDERS, IDC_VIEWER_BROWSE, IDC_AUTO_SELECT}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(!m_bPreview);
  }
  if (CWnd* frame = GetDlgItem(IDC_VIEWER_FACE_FRAME)) frame->ShowWindow(m_bPreview ? SW_HIDE : SW_SHOW);
}

// Without a collage the page stays in normal mode. The update passes 0 so that switching the view
// never rebuilds the collage, and the controls come last because they follow the new m_bPreview.
void CViewerArrangePage::TogglePreview() {
  m_pPreviewEntry = nullptr;
  if (m_bPreview) {
    EndPreview();
  } else if (m_pPreviewBitmap) {
    m_bPreview = TRUE;
    if (m_wndScroll.m_hWnd) m_wndScroll.ShowWindow(SW_HIDE);
  }
  NotifySelection(0);
  InvalidateGrid(TRUE);
  UpdatePreviewControls();
}

void CViewerArrangePage::EndPreview() {
  // Unlike the other pages', the collage stays.
  m_bPreview = FALSE;
  if (m_wndScroll.m_hWnd) m_wndScroll.ShowWindow(SW_SHOW);
}

void CViewerArrangePage::OnPaint() {
  CPaintDC dc(this);
  if (!m_bPreview) {
    RECT frame{};
    GetFaceFrameRect(&frame);
    // The clip to the small frame must be undone before PaintGrid, or the grid would be cut off.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(&frame);
    if (m_pPreviewBitmap) {
      CBrush hatch;
      hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
      // The hatch stays visible where the collage does not reach: the 2-pixel border and the spare
      // space at the sides.
      dc.FillRect(&frame, &hatch);
      RECT inner = frame;
      InflateRect(&inner, -kFrameInset, -kFrameInset);
      // A 100 x 80 frame leaves 96 x 76 inside; a square collage is drawn 76 x 76 with 10 pixels
      // free on the left and right.
      RECT r = FitPictureInto(inner, m_pPreviewBitmap->GetWidth(), m_pPreviewBitmap->GetHeight());
      m_pPreviewBitmap->Draw(&dc, &r, TRUE, FALSE);
    } else {
      dc.FillRect(&frame, CBrush::FromHandle(GetSysColorBrush(COLOR_MENU)));
    }
    dc.RestoreDC(saved);
  }
  PaintGrid(&dc);
}

BOOL CViewerArrangePage::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_MOUSEWHEEL) {
    // Wheel messages carry screen coordinates, which is why the window rectangles below are
    // compared without conversion.
    const POINT at{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    RECT patterns{};
    m_listPatterns.GetWindowRect(&patterns);
    // The wheel message may be addressed to another window than the one under the pointer, so it
    // is passed on to the list. The handle test lets the passed-on message through when it comes
    // back here; without it the message would be posted again without end.
    if (PtInRect(&patterns, at) && msg->hwnd != m_listPatterns.m_hWnd) {
      m_listPatterns.PostMessage(msg->message, msg->wParam, msg->lParam);
      return TRUE;
    }
    RECT grid{};
    if (CWnd* frame = GetDlgItem(IDC_VIEWER_GRID)) frame->GetWindowRect(&grid);
    if (PtInRect(&grid, at) && m_wndScroll.m_hWnd && m_wndScroll.IsWindowVisible()) {
      const short delta = static_cast<short>(HIWORD(msg->wParam));
      // One row per message, whatever the size of the turn: a delta of 120 goes up one row, and
      // -240 goes down one.
      if (delta != 0) SetScrollPosition(m_grid.ScrollPos() + (delta < 0 ? 1 : -1), FALSE);
      return TRUE;
    }
  }
  return CViewerPropertyPage::PreTranslateMessage(msg);
}

// Returns the page to its state without a pattern: the list item is deselected while m_nLayout
// still names it, and after that no collage can be built until a pattern is chosen.
// UpdateData(FALSE) follows the reset of m_bAutoSelect so that the box loses its tick too.
BOOL CViewerArrangePage::OnKillActive() {
  if (m_nLayout >= 0) m_listPatterns.SetItemState(m_nLayout, 0, LVIS_SELECTED);
  m_nLayout = -1;
  for (int id : {IDC_RECENT_FOLDERS, IDC_VIEWER_BROWSE, IDC_AUTO_SELECT}) {
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(TRUE);
  }
  if (CWnd* frame = GetDlgItem(IDC_VIEWER_FACE_FRAME)) frame->ShowWindow(SW_SHOW);
  m_bAutoSelect = 0;
  UpdateData(FALSE);
  return CViewerPropertyPage::OnKillActive();
}

void CViewerArrangePage::OnDestroy() {
  ExchangeRecentList(kRecentCollageFolders, TRUE);
  CViewerPropertyPage::OnDestroy();
}
