#include "app/browser/sheet/ViewerPropertyPage.h"

#include <algorithm>

#include "app/browser/sheet/ViewerSheet.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/metafiles/Wmf.h"
#include "app/res/resource.h"
#include "platform/ui/window/WinUser.h"

IMPLEMENT_DYNCREATE(CViewerPropertyPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CViewerPropertyPage, CPropertyPage)
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CViewerPropertyPage::CViewerPropertyPage(UINT templateId) : CPropertyPage(templateId) {}

// The entries and preview objects went at WM_DESTROY; the members free
// what a page that never had a window holds.
CViewerPropertyPage::~CViewerPropertyPage() = default;

CViewerSheet* CViewerPropertyPage::GetSheet() const { return dynamic_cast<CViewerSheet*>(GetParent()); }

int CViewerPropertyPage::GetSheetKind() const {
  const CViewerSheet* sheet = GetSheet();
  return sheet ? sheet->GetKind() : 0;
}

void CViewerPropertyPage::ResetView() {
  ClearEntries();
  EndPreview();
  InvalidateGrid(TRUE);
}

void CViewerPropertyPage::OnFaceChanged() {}

void CViewerPropertyPage::SetThumbnailSize(int width, int height) {
  m_grid.SetThumbnailSize(width, height);
  Relayout(TRUE);
  InvalidateGrid(FALSE);
}

void CViewerPropertyPage::OnPreviewCommand() { TogglePreview(); }

BOOL CViewerPropertyPage::BuildEntries(const CString&) { return FALSE; }

BOOL CViewerPropertyPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  if (GetDlgItem(IDC_RECENT_FOLDERS)) m_comboRecent.SubclassDlgItem(IDC_RECENT_FOLDERS, this);
  // The scroll bar takes the system's width at the right of the grid. The
  // grid's frame, not the bar, is the grid's tab stop: the keys that move
  // among the thumbnails scroll them too.
  RECT area{};
  GetGridRect(&area, TRUE);
  area.left = std::max(area.left, area.right - GetSystemMetrics(SM_CXVSCROLL));
  m_wndScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, area, this, IDC_VIEWER_SCROLL);
  m_wndGridFrame.Take(this, IDC_VIEWER_GRID, [this](UINT key) { OnGridKey(key); });
  if (GetSheetKind() == CViewerSheet::kTemplateSheet) {
    m_wndFaceFrame.Take(this, IDC_VIEWER_FACE_FRAME, [this](UINT key) {
      ChooseFace(ChoiceAfterKey(m_nFaceIndex, FaceCount(), 1, 1, key));
    });
    UpdateFaceChooser();
  }
  return TRUE;
}

BOOL CViewerPropertyPage::OnSetActive() {
  CViewerSheet* sheet = GetSheet();
  // A page of pictures makes the background a picture fill.
  if (sheet && sheet->m_pBackground) sheet->m_pBackground->m_fill.paint.kind = 3;
  NotifySelection();
  if (sheet) {
    const SIZE size = sheet->GetThumbnailSize();
    m_grid.SetThumbnailSize(size.cx, size.cy);
  }
  Relayout(FALSE);
  InvalidateGrid(FALSE);
  return CPropertyPage::OnSetActive();
}

BOOL CViewerPropertyPage::OnKillActive() {
  EndPreview();
  m_nCurrent = -1;
  m_nKeyEntry = -1;
  m_arrSelection.clear();
  return CPropertyPage::OnKillActive();
}

void CViewerPropertyPage::ClearEntries() {
  m_pPreviewEntry = nullptr;
  m_entries.RemoveAll();
  m_nCurrent = -1;
  m_nKeyEntry = -1;
  m_arrSelection.clear();
}

void CViewerPropertyPage::DeleteAlbums() { m_albums.clear(); }

void CViewerPropertyPage::OnDestroy() {
  FreePreview();
  ClearEntries();
  CPropertyPage::OnDestroy();
}
