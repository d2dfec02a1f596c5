/*
 * Fills a tree with kinds of label and jacket built from the TemplateFolders table, and shows the
 * chosen kind's templates in a grid. OnInitDialog turns the rows into CAlbumInfo nodes, fills the
 * tree and selects the item of the sheet's current form. Each selection goes from OnSelchangedTree
 * through ShowTemplateFolder, which finds the node and the face kind, to LoadFolderTemplates,
 * which settles the folder. Tree items carry only text, so the comma-joined path is the link back
 * to the nodes. Two flags guard this: m_bBusy silences notices while items are deleted, and
 * m_bBlock refuses one selection the tree makes by itself.
 */
#include "app/browser/sheet/ViewerTemplatePage.h"

#include <strings.h>

#include "app/browser/albums/PictureFolder.h"
#include "app/browser/albums/TemplateFolders.h"
#include "app/browser/albums/TemplatePreview.h"
#include "app/browser/albums/ThumbnailCache.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/document/application/DocumentPaths.h"
#include "app/document/sheetdefinitions/FormData.h"
#include "app/document/application/LbxApp.h"
#include "app/drawlib/view/WaitCursor.h"
#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/ui/resources/BitmapResources.h"
#include "platform/ui/dialogs/DataExchange.h"

IMPLEMENT_DYNCREATE(CViewerTemplatePage, CViewerPropertyPage)

BEGIN_MESSAGE_MAP(CViewerTemplatePage, CViewerPropertyPage)
ON_WM_DESTROY()
ON_NOTIFY(TVN_ITEMEXPANDING, IDC_TEMPLATE_TREE, &CViewerTemplatePage::OnItemexpandingTree)
ON_NOTIFY(TVN_SELCHANGING, IDC_TEMPLATE_TREE, &CViewerTemplatePage::OnSelchangingTree)
ON_NOTIFY(TVN_SELCHANGED, IDC_TEMPLATE_TREE, &CViewerTemplatePage::OnSelchangedTree)
END_MESSAGE_MAP()

namespace {

// The images of bitmap 556: a kind with layouts is a green book, one
// without a blue book (closed, and open when selected).
constexpr int kImageDummy = 0;
constexpr int kImageGreenBook = 7;
constexpr int kImageGreenBookOpen = 8;
constexpr int kImageBlueBook = 9;
constexpr int kImageBlueBookOpen = 10;
constexpr COLORREF kImageTransparent = RGB(0, 128, 128);
constexpr int kImageSide = 16;
constexpr int kImageCount = 11;

CString LoadText(UINT id) {
  CString text;
  if (id) text.LoadString(id);
  return text;
}

// Form names hold a string resource's number as text, which is compared with the ids of the folder
// table; text that is no number gives 0.
int KindNumber(const CString& text) { return std::atoi(text); }

// Splits a path at its commas, keeping at most `most` parts (the last
// keeps the rest).
std::vector<CString> SplitPath(const CString& path, int most) {
  // With `most` 2, "a,b,c" gives "a" and "b,c". An empty path still gives one empty part, so
  // callers may read the first part without a test.
  std::vector<CString> parts;
  int start = 0;
  while (static_cast<int>(parts.size()) + 1 < most) {
    const int comma = path.Find(',', start);
    if (comma < 0) break;
    parts.push_back(path.Mid(start, comma - start));
    start = comma + 1;
  }
  parts.push_back(path.Mid(start));
  return parts;
}

bool HasTemplateExtension(const CString& name) {
  const int length = name.GetLength();
  // The last four characters are compared without regard to case, as files may come from a system
  // that ignores it.
  return length >= 4 && strcasecmp(name.GetString() + length - 4, kTemplateExtension) == 0;
}

}  // namespace

CViewerTemplatePage::CViewerTemplatePage() : CViewerPropertyPage(IDD_VIEWER_TEMPLATE) {}

void CViewerTemplatePage::DoDataExchange(CDataExchange* dx) {
  CViewerPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_TEMPLATE_TREE, m_tree);
}

BOOL CViewerTemplatePage::OnInitDialog() {
  CViewerPropertyPage::OnInitDialog();
  CBitmap strip;
  if (m_images.Create(kImageSide, kImageSide, ILC_COLOR | ILC_MASK, kImageCount, 1) &&
      AfxLoadBitmap(strip, IDB_TEMPLATE_TREE)) {
    // The list cuts the strip into images 16 pixels wide, so image 7 starts at x = 112; pixels of
    // the key colour become transparent.
    m_images.Add(&strip, kImageTransparent);
  }
  m_tree.SetImageList(m_images, TVSIL_NORMAL);
  // This also raises m_bBlock, so a selection the tree makes by itself while it is being filled is
  // refused.
  ResetView();

  m_strRoot = SetTrailingSeparator(SetTrailingSeparator(CLbxApp::GetCurrent()->m_strProgramFolder, TRUE) +
                                       kTemplateRootName,
                                   TRUE);
  const CViewerSheet* sheet = GetSheet();
  const FORMDATA* chosen = sheet ? sheet->m_pForm : nullptr;
  // Rows with the same kind text share one top node, each adding its layout below it. A row
  // without a layout makes a top node that holds the folder itself.
  for (const TEMPLATE_FOLDER& row : TemplateFolders) {
    const CString kind = LoadText(row.labelKind);
    const CString layout = LoadText(row.jacketKind);
    const CString rowFolder = m_strRoot + row.folder;
    if (kind.IsEmpty()) continue;
    // A layout with a second folder keeps that one in its node; LoadFolderTemplates puts the first
    // back for face 0.
    const CString childFolder = *row.secondFolder ? m_strRoot + row.secondFolder : rowFolder;
    CAlbumInfo* top = FindTopNode(kind);
    if (!top) {
      auto node = std::make_unique<CAlbumInfo>(kind, CString());
      if (!layout.IsEmpty()) {
        node->AddChild(new CAlbumInfo(layout, childFolder));
      } else {
        node->m_strFolder = rowFolder;
      }
      m_albums.push_back(std::move(node));
    } else if (!layout.IsEmpty()) {
      top->AddChild(new CAlbumInfo(layout, childFolder));
    }
    // The path is made from the same texts as the tree items, so SelectInitialItem can find it
    // again. A row without a layout fits whatever product the form names.
    if (chosen && KindNumber(chosen->definition.groupName) == static_cast<int>(row.labelKind) &&
        (row.jacketKind == 0 || KindNumber(chosen->definition.productName) == static_cast<int>(row.jacketKind))) {
      m_strCurrentPath = row.jacketKind ? kind + "," + layout : kind;
    }
  }
  m_nFaceSubKind = -1;
  // The sheet's face is taken before anything is selected: while m_bInitialized is still false,
  // OnSelchangedTree leaves the face alone, and only later selections set it back to 0.
  m_nFaceIndex = sheet ? sheet->m_nFace : 0;
  FillTree();
  SelectInitialItem();
  NotifySelection();
  InvalidateGrid(TRUE);
  m_bInitialized = TRUE;
  return TRUE;
}

CAlbumInfo* CViewerTemplatePage::FindTopNode(const CString& name) const {
  for (const auto& node : m_albums) {
    if (node->m_strName == name) return node.get();
  }
  return nullptr;
}

int CViewerTemplatePage::FillTree() {
  for (const auto& node : m_albums) {
    if (!node->HasChildren()) {
      m_tree.InsertItem(node->m_strName, kImageBlueBook, kImageBlueBookOpen, TVI_ROOT, TVI_LAST);
      continue;
    }
    HTREEITEM item = m_tree.InsertItem(node->m_strName, kImageGreenBook, kImageGreenBookOpen, TVI_ROOT, TVI_LAST);
    InsertDummyChild(item);
    // The children are put in by hand before the item opens, since in Win32 an Expand call sends
    // no TVN_ITEMEXPANDING to do it.
    ExpandItem(item, TVE_EXPAND);
    m_tree.Expand(item, TVE_EXPAND);
  }
  return static_cast<int>(m_albums.size());
}

void CViewerTemplatePage::InsertDummyChild(HTREEITEM item) { m_tree.InsertItem("", kImageDummy, kImageDummy, item, TVI_LAST); }

void CViewerTemplatePage::DeleteChildItems(HTREEITEM item) {
  // Deleting a selected child can move the selection, and m_bBusy makes OnSelchangedTree ignore
  // that. The old value is put back, not FALSE, so a caller that was already busy stays so.
  const BOOL busy = m_bBusy;
  m_bBusy = TRUE;
  while (HTREEITEM child = m_tree.GetChildItem(item)) m_tree.DeleteItem(child);
  m_bBusy = busy;
}

CString CViewerTemplatePage::GetItemPath(HTREEITEM item) const {
  CString path = m_tree.GetItemText(item);
  // Walks up to the top, putting each parent in front: "Standard + Back Cover" under "Jacket"
  // gives "Jacket,Standard + Back Cover".
  for (HTREEITEM parent = m_tree.GetParentItem(item); parent; parent = m_tree.GetParentItem(parent)) {
    path = m_tree.GetItemText(parent) + "," + path;
  }
  return path;
}

void CViewerTemplatePage::OnItemexpandingTree(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
  ExpandItem(change->itemNew.hItem, change->action);
  *result = 0;
}

void CViewerTemplatePage::ExpandItem(HTREEITEM item, UINT action) {
  const CString path = GetItemPath(item);
  // The old children, dummy or real, go first, so that expanding twice does not list them twice.
  DeleteChildItems(item);
  if (action != TVE_EXPAND) {
    // A collapsed item keeps its expand button.
    InsertDummyChild(item);
    return;
  }
  const std::vector<CString> parts = SplitPath(path, 2);
  const CAlbumInfo* top = FindTopNode(parts[0]);
  if (!top || !top->HasChildren()) return;
  if (parts.size() == 1) {
    for (int i = 0; i < top->m_nChildCount; ++i) {
      const CAlbumInfo* child = top->GetChild(i);
      if (child->HasChildren()) {
        // The dummy gives the layout an expand button; its real children are filled in when it is
        // expanded.
        InsertDummyChild(m_tree.InsertItem(child->m_strName, kImageGreenBook, kImageGreenBookOpen, item, TVI_LAST));
      } else {
        m_tree.InsertItem(child->m_strName, kImageBlueBook, kImageBlueBookOpen, item, TVI_LAST);
      }
    }
    return;
  }
  const CAlbumInfo* child = top->FindChild(parts[1]);
  if (!child || !child->HasChildren()) return;
  for (int i = 0; i < child->m_nChildCount; ++i) {
    m_tree.InsertItem(child->GetChild(i)->m_strName, kImageBlueBook, kImageBlueBookOpen, item, TVI_LAST);
  }
}

void CViewerTemplatePage::SelectTreeItem(HTREEITEM item) {
  // The block refuses the tree's own changes after it was emptied; this
  // one is the page's.
  m_bBlock = FALSE;
  m_tree.SelectItem(item);
}

void CViewerTemplatePage::SelectInitialItem() {
  HTREEITEM first = m_tree.GetRootItem();
  HTREEITEM chosen = nullptr;
  if (!m_strCurrentPath.IsEmpty()) {
    const std::vector<CString> parts = SplitPath(m_strCurrentPath, INT_MAX);
    for (HTREEITEM item = first; item; item = m_tree.GetNextSiblingItem(item)) {
      if (m_tree.GetItemText(item) != parts[0]) {
        m_tree.Expand(item, TVE_COLLAPSE);
        continue;
      }
      if (parts.size() == 1) {
        ShowTemplateFolder(m_strCurrentPath);
        chosen = item;
        break;
      }
      ExpandItem(item, TVE_EXPAND);
      m_tree.Expand(item, TVE_EXPAND);
      HTREEITEM level = item;
      // Goes down one level for each part of the path. A part that is not found leaves `level`
      // null, and the first top item is selected instead.
      for (size_t p = 1; p < parts.size() && level; ++p) {
        HTREEITEM found = nullptr;
        for (HTREEITEM next = m_tree.GetChildItem(level); next; next = m_tree.GetNextSiblingItem(next)) {
          if (m_tree.GetItemText(next) == parts[p]) {
            found = next;
            break;
          }
        }
        level = found;
      }
      chosen = level;
      break;
    }
  }
  if (!chosen) chosen = first;
  m_tree.SetFocus();
  if (chosen) SelectTreeItem(chosen);
}

void CViewerTemplatePage::OnSelchangingTree(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMTREEVIEW*>(header);
  // TRUE refuses the change. The block lasts for one notice only, and a choice by mouse or
  // keyboard passes even while it is set.
  const bool byUser = change->action == TVC_BYMOUSE || change->action == TVC_BYKEYBOARD;
  *result = m_bBlock && !byUser ? TRUE : FALSE;
  m_bBlock = FALSE;
}

void CViewerTemplatePage::OnSelchangedTree(NMHDR* header, LRESULT* result) {
  *result = 0;
  if (m_bBusy) return;
  const HTREEITEM item = reinterpret_cast<const NMTREEVIEW*>(header)->itemNew.hItem;
  const CString path = item ? GetItemPath(item) : CString();
  // An empty path does not replace the last one, which OnFaceChanged uses to load the folder
  // again.
  if (!path.IsEmpty()) m_strCurrentPath = path;
  if (m_bInitialized) m_nFaceIndex = 0;
  ShowTemplateFolder(path);
  NotifySelection();
}

void CViewerTemplatePage::ShowTemplateFolder(const CString& path) {
  if (m_bBusy) return;
  const std::vector<CString> names = SplitPath(path, 3);
  m_pCurrentNode = nullptr;
  const CAlbumInfo* top = FindTopNode(names[0]);
  if (!top) return;
  const CAlbumInfo* node = top;
  if (top->HasChildren()) {
    const CAlbumInfo* child = names.size() > 1 && !names[1].IsEmpty() ? top->FindChild(names[1]) : nullptr;
    if (child && names.size() > 2) child = child->FindChild(names[2]);
    // The face kinds go to -1 here so that no layout's faces stay in force without a layout.
    if (!child) {
      // A kind with layouts shows nothing until a layout is chosen.
      ClearEntries();
      InvalidateGrid(TRUE);
      m_nFaceKind = -1;
      m_nFaceSubKind = -1;
      InvalidateFaceFrame(TRUE);
      UpdateFaceChooser();
      return;
    }
    node = child;
  }
  m_pCurrentNode = node;
  EndPreview();
  // The path holds texts, so the row is found by loading its strings again. The face kinds must be
  // set before LoadFolderTemplates, which reads them to choose the folder.
  for (const TEMPLATE_FOLDER& row : TemplateFolders) {
    if (LoadText(row.labelKind) != names[0]) continue;
    if (names.size() > 1 && LoadText(row.jacketKind) != names[1]) continue;
    m_nFaceKind = static_cast<int>(row.labelKind);
    m_nFaceSubKind = names.size() > 1 ? static_cast<int>(row.jacketKind) : 0;
    break;
  }
  LoadFolderTemplates(node);
  InvalidateGrid(FALSE);
  InvalidateFaceFrame(FALSE);
  UpdateFaceChooser();
}

void CViewerTemplatePage::LoadFolderTemplates(const CAlbumInfo* node) {
  CString folder = node->m_strFolder;
  if (m_nFaceKind == IDS_GROUP_JACKET && m_nFaceSubKind == IDS_JACKET_BACK_COVER) {
    // The two faces of this layout have their templates in two folders;
    // every face after the first takes the second.
    for (const TEMPLATE_FOLDER& row : TemplateFolders) {
      if (row.labelKind != IDS_GROUP_JACKET || row.jacketKind != IDS_JACKET_BACK_COVER) continue;
      // What stands before the separator is kept and the row's folder name put after it: face 0
      // takes `folder`, face 1 `secondFolder`.
      const int separator = FindPathSeparator(folder, FALSE);
      folder = folder.Left(separator + 1) + (m_nFaceIndex == 0 ? row.folder : row.secondFolder);
    }
  }
  LoadFolderWithCache(folder, kTemplateCacheName);
}

BOOL CViewerTemplatePage::BuildEntries(const CString& folder) {
  CWaitCursorScope wait;
  ClearEntries();
  for (const CString& name : ListFolderFiles(folder)) {
    if (!HasTemplateExtension(name)) continue;
    // A template without a readable preview is left out of the grid. The folder must end in a
    // separator, as names are appended to it directly.
    HGLOBAL preview = ReadTemplatePreview(folder + name);
    if (!preview) continue;
    auto entry = std::make_unique<CAlbumObj>();
    // The memory is freed here only when Attach fails; otherwise the entry keeps it.
    if (!entry->Attach(preview)) {
      GlobalFree(preview);
      continue;
    }
    entry->m_strPath = folder + name;
    entry->m_bMetafile = 0;
    m_entries.Append(std::move(entry));
  }
  return TRUE;
}

void CViewerTemplatePage::ResetView() {
  ClearEntries();
  EndPreview();
  // Emptying the tree can send selection notices, which must not load a folder.
  m_bBusy = TRUE;
  m_tree.DeleteAllItems();
  m_bBusy = FALSE;
  m_tree.Invalidate();
  m_bBlock = TRUE;
}

void CViewerTemplatePage::TogglePreview() {
  m_pPreviewEntry = nullptr;
  // Without a current entry there is nothing to enlarge, so the call ends the preview just as a
  // second press does.
  if (m_bPreview || !CurrentEntry()) {
    EndPreview();
  } else {
    m_bPreview = TRUE;
    m_pPreviewEntry = CurrentEntry();
    if (m_wndScroll.m_hWnd) m_wndScroll.ShowWindow(SW_HIDE);
    // With the tree disabled, the user cannot choose another kind and replace the entries while
    // m_pPreviewEntry points at one.
    m_tree.EnableWindow(FALSE);
  }
  NotifySelection();
  InvalidateGrid(TRUE);
}

void CViewerTemplatePage::EndPreview() {
  CViewerPropertyPage::EndPreview();
  // The page may be reset while the tree has no window, hence the test.
  if (m_tree.m_hWnd) m_tree.EnableWindow(TRUE);
}

void CViewerTemplatePage::OnFaceChanged() {
  // Only this layout has templates that depend on the face; for the others the grid stays as it
  // is.
  if (m_nFaceKind != IDS_GROUP_JACKET || m_nFaceSubKind != IDS_JACKET_BACK_COVER) return;
  ShowTemplateFolder(m_strCurrentPath);
  NotifySelection();
}

void CViewerTemplatePage::OnDestroy() {
  DeleteAlbums();
  CViewerPropertyPage::OnDestroy();
}
