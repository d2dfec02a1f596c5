/*
 * Fills the thumbnail grid from folders that string resources name, with two combo boxes to choose
 * between them. BuildAlbumList parses the definitions into the tree in m_albums and shows the
 * first album. ShowAlbum either loads the album's own folder or fills the second box and goes on
 * to ShowSubAlbum; both end in LoadAlbumFolder. The selection handlers copy the box texts into
 * m_strAlbum and m_strSubAlbum and then take the same path. Albums are found by name, so the box
 * texts must match the names in the tree exactly.
 */
#include "app/browser/sheet/ViewerAlbumPage.h"

#include <iterator>
#include <memory>

#include "app/browser/albums/PictureFolder.h"
#include "app/browser/albums/ThumbnailCache.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/application/LbxApp.h"
#include "app/res/resource.h"
#include "platform/ui/dialogs/DataExchange.h"

IMPLEMENT_DYNCREATE(CViewerAlbumPage, CViewerPropertyPage)

BEGIN_MESSAGE_MAP(CViewerAlbumPage, CViewerPropertyPage)
ON_CBN_SELCHANGE(IDC_ALBUM_TYPE, &CViewerAlbumPage::OnSelchangeType)
ON_CBN_SELCHANGE(IDC_ALBUM_SUB, &CViewerAlbumPage::OnSelchangeSubAlbum)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr UINT kPictureAlbums[] = {IDS_ALBUM_TEXT, IDS_ALBUM_BORDER};
constexpr UINT kBackgroundAlbums[] = {IDS_ALBUM_BACKGROUND};

}  // namespace

CViewerAlbumPage::CViewerAlbumPage() : CViewerPropertyPage(IDD_VIEWER_ALBUM) {}

// The DDX_Control lines tie the combo members to their windows, which must have happened before
// BuildAlbumList fills them. The DDX_CBString lines carry the box texts to the selection handlers.
void CViewerAlbumPage::DoDataExchange(CDataExchange* dx) {
  CViewerPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_ALBUM_TYPE, m_comboType);
  DDX_Control(dx, IDC_ALBUM_SUB, m_comboSubAlbum);
  DDX_CBString(dx, IDC_ALBUM_TYPE, m_strAlbum);
  DDX_CBString(dx, IDC_ALBUM_SUB, m_strSubAlbum);
}

BOOL CViewerAlbumPage::OnInitDialog() {
  CViewerPropertyPage::OnInitDialog();
  ResetView();
  BuildAlbumList();
  NotifySelection();
  // This has to follow BuildAlbumList: ShowAlbum makes the sub-album box and its label visible for
  // an album with children and would undo the hiding.
  if (GetSheetKind() == CViewerSheet::kBackgroundSheet) {
    // The one album shows without a choice.
    for (int id : {IDC_ALBUM_TYPE_LABEL, IDC_ALBUM_TYPE, IDC_ALBUM_SUB_LABEL, IDC_ALBUM_SUB}) {
      if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    }
  }
  m_bInitialized = TRUE;
  return TRUE;
}

BOOL CViewerAlbumPage::BuildAlbumList() {
  const int kind = GetSheetKind();
  const UINT* first = nullptr;
  size_t count = 0;
  const char* baseName = nullptr;
  if (kind == CViewerSheet::kPictureSheet) {
    first = kPictureAlbums;
    count = std::size(kPictureAlbums);
    baseName = "Illust";
  } else if (kind == CViewerSheet::kBackgroundSheet) {
    first = kBackgroundAlbums;
    count = std::size(kBackgroundAlbums);
    baseName = "Bg";
  }
  // Ends in a separator because the folder part of each definition is appended to it directly. For
  // a sheet of another kind it stays empty, no definitions are read and the result is FALSE.
  const CString base = baseName ? SetTrailingSeparator(
                                      SetTrailingSeparator(CLbxApp::GetCurrent()->m_strProgramFolder, TRUE) + baseName,
                                      TRUE)
                                : CString();
  for (size_t i = 0; i < count; ++i) {
    CString definition;
    definition.LoadString(first[i]);
    const int f = definition.Find(',');
    const int g = definition.ReverseFind(',');
    // The first and the last comma divide the text, and the name before the first must not be
    // empty. "A,B,C" gives f = 1 and g = 3, so name "A", sub-album "B" and folder "C"; "A,,C"
    // passes too, with no sub-album. A string that could not be loaded has no commas and is
    // skipped.
    if (!(0 < f && f < g)) continue;
    const CString name = definition.Left(f);
    const CString sub = definition.Mid(f + 1, g - f - 1);
    const CString folder = base + definition.Mid(g + 1);
    if (CAlbumInfo* album = FindAlbum(name)) {
      // The first definition of a name decides its form: an album made with its own folder takes
      // no sub-albums later. A sub-album name that is already there keeps its first folder.
      if (album->HasChildren() && !sub.IsEmpty() && !album->FindChild(sub)) album->AddChild(new CAlbumInfo(sub, folder));
      continue;
    }
    auto album = std::make_unique<CAlbumInfo>(name, CString());
    if (!sub.IsEmpty()) {
      album->AddChild(new CAlbumInfo(sub, folder));
    } else {
      album->m_strFolder = folder;
    }
    m_albums.push_back(std::move(album));
  }
  if (m_albums.empty()) return FALSE;
  m_comboType.ResetContent();
  for (const auto& album : m_albums) m_comboType.AddString(album->m_strName);
  m_comboType.SetCurSel(0);
  // SetCurSel sends no CBN_SELCHANGE, so the album is shown by hand. Reading the name back from
  // the box keeps page and box in step even if the box orders its items differently from m_albums.
  CString text;
  m_comboType.GetLBText(0, text);
  ShowAlbum(text);
  return TRUE;
}

CAlbumInfo* CViewerAlbumPage::FindAlbum(const CString& name) const {
  for (const auto& album : m_albums) {
    if (album->m_strName == name) return album.get();
  }
  return nullptr;
}

// An unknown name leaves the page as it is. Otherwise the sub-album box is shown and filled, or
// hidden and emptied, to suit the album before its pictures load.
void CViewerAlbumPage::ShowAlbum(const CString& name) {
  CAlbumInfo* album = FindAlbum(name);
  if (!album) return;
  CWnd* label = GetDlgItem(IDC_ALBUM_SUB_LABEL);
  if (album->HasChildren()) {
    if (label) label->ShowWindow(SW_SHOW);
    m_comboSubAlbum.ShowWindow(SW_SHOW);
    m_comboSubAlbum.ResetContent();
    for (int i = 0; i < album->m_nChildCount; ++i) m_comboSubAlbum.AddString(album->GetChild(i)->m_strName);
    m_comboSubAlbum.SetCurSel(0);
    CString text;
    m_comboSubAlbum.GetLBText(0, text);
    // As with the first box, selecting by code raises no notification, so the first sub-album is
    // loaded from here.
    ShowSubAlbum(name, text);
    return;
  }
  if (label) label->ShowWindow(SW_HIDE);
  m_comboSubAlbum.ShowWindow(SW_HIDE);
  m_comboSubAlbum.ResetContent();
  LoadAlbumFolder(album);
  InvalidateGrid(FALSE);
  NotifySelection();
}

void CViewerAlbumPage::ShowSubAlbum(const CString& name, const CString& subName) {
  CAlbumInfo* album = FindAlbum(name);
  if (!album || !album->HasChildren()) return;
  CAlbumInfo* sub = album->FindChild(subName);
  if (!sub) return;
  LoadAlbumFolder(sub);
  InvalidateGrid(FALSE);
  NotifySelection();
}

void CViewerAlbumPage::LoadAlbumFolder(const CAlbumInfo* album) { LoadFolderWithCache(album->m_strFolder, kThumbsCacheName); }

// The old entries go first, so the grid holds one folder's pictures at a time. A folder without
// pictures gives an empty grid and still TRUE.
BOOL CViewerAlbumPage::BuildEntries(const CString& folder) {
  ClearEntries();
  BuildFolderThumbnails(folder, m_entries);
  return TRUE;
}

// An enlarged picture belongs to the album being left, so the preview is ended before the entries
// are replaced. UpdateData must come before ShowAlbum, which is given the member it fills.
void CViewerAlbumPage::OnSelchangeType() {
  if (m_bPreview) OnPreviewCommand();
  UpdateData(TRUE);
  ShowAlbum(m_strAlbum);
}

void CViewerAlbumPage::OnSelchangeSubAlbum() {
  if (m_bPreview) OnPreviewCommand();
  UpdateData(TRUE);
  ShowSubAlbum(m_strAlbum, m_strSubAlbum);
}

void CViewerAlbumPage::OnDestroy() {
  DeleteAlbums();
  CViewerPropertyPage::OnDestroy();
}
