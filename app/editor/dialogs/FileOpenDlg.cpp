/*
 * Lets the user choose a label document by folder and name, with a preview of the selected file.
 * Folder changes from the list, typing or browsing go through AddFolderToHistory, which puts the
 * folder first in the combo box and selects it, and then FillFileList, which reads that selection;
 * the order matters. FillFileList ends in OnFileSelChange, which loads the preview that OnPaint
 * draws. After OK the caller finds the choice in m_strFolder and m_strFileName, and OnDestroy
 * stores the folder history.
 */
#include "app/editor/dialogs/FileOpenDlg.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/document/application/DocumentPaths.h"
#include "app/document/application/LbxApp.h"
#include "app/document/olderformats/OlderChunkReader.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/res/resource.h"
#include "platform/base/strings/FileNames.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/documents/Document.h"
#include "platform/framework/core/Exception.h"
#include "platform/framework/files/File.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/controlclasses/FileNameItems.h"
#include "platform/ui/dialogs/DataExchange.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/commondialogs/ShlObj.h"
#include "platform/ui/application/WaitCursor.h"

namespace {

constexpr LPCSTR kSection = "UseFolderList";
constexpr int kTitleBytes = 64;
constexpr int kPictureRecordVersion = 1025;


bool FolderExists(const CString& folder) { return !folder.IsEmpty() && ::access(folder, F_OK) == 0; }

// Whether the process could make the folder its current directory (tried
// and undone at once).
bool CanEnterFolder(const CString& folder) {
  char current[4096] = {};
  const bool saved = ::getcwd(current, sizeof current) != nullptr;
  const bool enters = !folder.IsEmpty() && ::chdir(folder) == 0;
  // The old directory can be restored only if getcwd delivered it; an empty folder is refused
  // before chdir is tried.
  if (enters && saved) (void)::chdir(current);
  return enters;
}

// The numbers have two digits and start at 1 in the callers: 1 gives LogFolder01.
CString LogKey(int i) {
  CString key;
  key.Format("LogFolder%02d", i);
  return key;
}

// The preview of a label document's header: the count of previews, the
// title, the version and the font list, then (with a preview) a number not
// used and the picture.
std::unique_ptr<CDIB> ReadLabelPreview(CArchive& ar) {
  LONG count = 0;
  ar >> count;
  BYTE title[kTitleBytes];
  ar.ReadExact(title, sizeof title);
  DWORD version = 0;
  ar >> version;
  CLbxApp* app = CLbxApp::GetCurrent();
  // The document version is state of the whole application. It holds this file's version while the
  // header is read and is put back on both ways out, so looking at a preview does not change it
  // for an open document.
  const int previousVersion = app->m_nDocVersion;
  app->m_nDocVersion = static_cast<int>(version);
  std::unique_ptr<CDIB> preview;
  try {
    CVwFontList fonts;
    fonts.Serialize(ar);
    if (count > 0) {
      DWORD unused = 0;
      ar >> unused;
      preview = std::make_unique<CDIB>();
      // Before version 1025 the picture is 8 bytes that are skipped, a byte count and the bytes
      // themselves; from 1025 on the CDIB reads itself.
      if (static_cast<int>(version) < kPictureRecordVersion) {
        BYTE head[8];
        ar.ReadExact(head, sizeof head);
        DWORD n = 0;
        ar >> n;
        // The count comes from the file, so it is checked before it sizes the allocation.
        ar.CheckCount(n, 1);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
        if (block == nullptr) AfxThrowArchiveException(CArchiveException::badIndex);
        ar.ReadExact(GlobalLock(block), n);
        GlobalUnlock(block);
        // A result of 0 means that the CDIB has taken over the block; otherwise it still belongs
        // to this function and is freed here.
        if (preview->Attach(block) != 0) GlobalFree(block);
      } else {
        preview->Serialize(ar);
      }
    }
  } catch (...) {
    app->m_nDocVersion = previousVersion;
    throw;
  }
  app->m_nDocVersion = previousVersion;
  return preview;
}

// The preview chunk of an older chunked document: a PNG picture.
std::unique_ptr<CDIB> ReadOlderPreview(CArchive& ar) {
  COlderChunkReader reader(ar);
  reader.ReadHeader();
  // A chunk is a tag, a length and that many bytes, so unknown ones can be stepped over. The first
  // PREV chunk ends the search; reaching the end tag means that there is no preview.
  for (DWORD tag = reader.U32(); tag != kOlderEndTag; tag = reader.U32()) {
    const DWORD length = reader.U32();
    if (tag != OlderTag("PREV")) {
      reader.Skip(length);
      continue;
    }
    HGLOBAL picture = reader.Picture(length);
    auto preview = std::make_unique<CDIB>();
    if (preview->Attach(picture) != 0) GlobalFree(picture);
    return preview;
  }
  return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFileOpenDlg, CDialog)
ON_CBN_SELCHANGE(IDC_FOLDER_COMBO, &CFileOpenDlg::OnFolderSelChange)
ON_CBN_EDITCHANGE(IDC_FOLDER_COMBO, &CFileOpenDlg::OnFolderEditChange)
ON_CBN_DROPDOWN(IDC_FOLDER_COMBO, &CFileOpenDlg::OnFolderDropDown)
ON_BN_CLICKED(IDC_BROWSE, &CFileOpenDlg::OnBrowse)
ON_LBN_SELCHANGE(IDC_FILE_LIST, &CFileOpenDlg::OnFileSelChange)
ON_LBN_DBLCLK(IDC_FILE_LIST, &CFileOpenDlg::OnFileDblClk)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFileOpenDlg::CFileOpenDlg(CWnd* parent) : CDialog(IDD_FILE_OPEN, parent) {}

CFileOpenDlg::~CFileOpenDlg() = default;

// Returns null when the file cannot be opened, is empty, has no preview or fails to read. The list
// can thus move over damaged files without a message.
std::unique_ptr<CDIB> CFileOpenDlg::LoadPreview(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return nullptr;
  CWaitCursor wait;
  std::unique_ptr<CDIB> preview;
  try {
    if (file.GetLength() > 0) {
      CArchive ar(&file, CArchive::load, 4096);
      // The extension alone, in either case, decides which reader gets the file.
      const bool older = path.GetLength() >= 4 && path.Right(4).CompareNoCase(".vkq") == 0;
      preview = older ? ReadOlderPreview(ar) : ReadLabelPreview(ar);
    }
  } catch (CException* e) {
    // A framework exception caught by pointer is released with Delete.
    e->Delete();
    preview.reset();
  }
  if (preview && (preview->GetWidth() <= 0 || preview->GetHeight() <= 0)) preview.reset();
  return preview;
}

// Scales the longer side to kPreviewSide and keeps the proportions; smaller pictures are enlarged.
// One twice as wide as high becomes kPreviewSide wide and half that high.
CSize CFileOpenDlg::PreviewDrawSize(int width, int height) {
  if (width <= 0 || height <= 0) return CSize(0, 0);
  const double f = std::max(width, height) / static_cast<double>(kPreviewSide);
  return CSize(RoundHalfAway(width / f), RoundHalfAway(height / f));
}

void CFileOpenDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_FILE_LIST, m_listFiles);
  DDX_Control(dx, IDC_FOLDER_COMBO, m_comboFolders);
  // The list shows the names; the file's own name comes with its item.
  if (dx->m_bSaveAndValidate) {
    const int selected = m_listFiles.GetCurSel();
    // Without a selection the index is one past the last name, so the file name becomes empty.
    const DWORD_PTR item = selected >= 0 ? m_listFiles.GetItemData(selected) : m_fileNames.size();
    m_strFileName = item < m_fileNames.size() ? m_fileNames[item] : CString();
    return;
  }
  // In the other direction the entry whose stored name equals m_strFileName is selected again.
  for (int i = 0; i < m_listFiles.GetCount(); ++i) {
    const DWORD_PTR item = m_listFiles.GetItemData(i);
    if (item < m_fileNames.size() && m_fileNames[item] == m_strFileName) m_listFiles.SetCurSel(i);
  }
}

int CFileOpenDlg::FindFolderIgnoringCase(const CString& folder) const {
  for (int i = 0; i < m_comboFolders.GetCount(); ++i) {
    if (ComboFileName(m_comboFolders.m_hWnd, i).CompareNoCase(folder) == 0) return i;
  }
  return -1;
}

BOOL CFileOpenDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_comboFolders.ResetContent();
  CLbxApp* app = CLbxApp::GetCurrent();
  const CString defFolder = SetTrailingSeparator(app->GetProfileString(kSection, "DefFolder", ""), FALSE);
  const CString documents = SetTrailingSeparator(app->m_strDocumentsFolder, FALSE);
  // The start folder is DefFolder if it exists, otherwise the documents folder. The history
  // follows, without folders already present in another case.
  if (!defFolder.IsEmpty() && FolderExists(defFolder)) {
    InsertFileName(m_comboFolders.m_hWnd, CB_ADDSTRING, 0, defFolder);
    m_strFolder = defFolder;
  }
  if (!documents.IsEmpty() && FindFolderIgnoringCase(documents) < 0) {
    InsertFileName(m_comboFolders.m_hWnd, CB_ADDSTRING, 0, documents);
    if (m_strFolder.IsEmpty()) m_strFolder = documents;
  }
  for (int i = 1; i <= kHistorySize; ++i) {
    const CString folder = SetTrailingSeparator(app->GetProfileString(kSection, LogKey(i), ""), FALSE);
    if (!folder.IsEmpty() && FindFolderIgnoringCase(folder) < 0) {
      InsertFileName(m_comboFolders.m_hWnd, CB_ADDSTRING, 0, folder);
    }
  }
  // Moves the start folder to the top and selects it, which FillFileList needs to find it.
  AddFolderToHistory(m_strFolder);
  FillFileList();
  // The keys start on the files: Return opens the one selected.
  m_listFiles.SetFocus();
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first control.
  return FALSE;
}

void CFileOpenDlg::AddFolderToHistory(const CString& path) {
  const CString folder = SetTrailingSeparator(path, FALSE);
  // Runs backwards, because a deletion shifts the entries behind it. Removing the folder before
  // inserting it at 0 moves a known one to the top instead of listing it twice.
  for (int i = m_comboFolders.GetCount() - 1; i >= 0; --i) {
    if (ComboFileName(m_comboFolders.m_hWnd, i) == folder) m_comboFolders.DeleteString(static_cast<UINT>(i));
  }
  InsertFileName(m_comboFolders.m_hWnd, CB_INSERTSTRING, 0, folder);
  // The folders used longest ago stand at the end and drop out first.
  while (m_comboFolders.GetCount() > kHistorySize) {
    m_comboFolders.DeleteString(static_cast<UINT>(m_comboFolders.GetCount() - 1));
  }
  m_comboFolders.SetCurSel(0);
}

void CFileOpenDlg::FillFileList() {
  UpdateData(TRUE);
  CString folder = m_strFolder;
  const int selected = m_comboFolders.GetCurSel();
  // The combo box selection takes precedence; m_strFolder counts only when nothing is selected.
  if (selected >= 0) folder = ComboFileName(m_comboFolders.m_hWnd, selected);
  m_listFiles.ResetContent();
  m_fileNames.clear();
  const CString base = SetTrailingSeparator(folder, TRUE);
  if (DIR* dir = ::opendir(base)) {
    while (const dirent* entry = ::readdir(dir)) {
      const CString name(entry->d_name);
      if (name == "." || name == "..") continue;
      if (!IsLabelDocumentFile(base + name)) continue;
      const int at = InsertFileName(m_listFiles.m_hWnd, LB_ADDSTRING, 0, name);
      // The item carries the index in m_fileNames, since the list box may place the name at
      // another position than the order of reading. The size before push_back is the index that
      // the name gets on the next line.
      if (at >= 0) m_listFiles.SetItemData(at, m_fileNames.size());
      m_fileNames.push_back(name);
    }
    ::closedir(dir);
  }
  m_strFolder = SetTrailingSeparator(folder, FALSE);
  m_listFiles.SetCurSel(0);
  // Selecting by program sends no LBN_SELCHANGE, so the handler is called directly. With an empty
  // list it clears the name and the preview.
  OnFileSelChange();
}

void CFileOpenDlg::OnFileSelChange() {
  UpdateData(TRUE);
  // The old preview goes first, so a file without one shows a blank area and not the previous
  // picture.
  m_pPreview.reset();
  if (!m_strFileName.IsEmpty()) m_pPreview = LoadPreview(SetTrailingSeparator(m_strFolder, TRUE) + m_strFileName);
  if (CWnd* frame = GetDlgItem(IDC_OPEN_PREVIEW)) {
    CRect area;
    frame->GetWindowRect(&area);
    ScreenToClient(&area);
    InvalidateRect(&area, TRUE);
  }
  ::SetDlgItemTextW(m_hWnd, IDC_OPEN_NAME, FileNameToWide(m_strFileName.GetString()).c_str());
}

void CFileOpenDlg::OnFileDblClk() { OnOK(); }

void CFileOpenDlg::OnOK() {
  UpdateData(TRUE);
  // The dialog stays open until a file is selected; a double click comes through here as well.
  if (!m_strFileName.IsEmpty()) {
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox(AfxLoadStringOr(IDS_SELECT_A_FILE, "Please select a file."), MB_OK);
}

void CFileOpenDlg::OnFolderSelChange() {
  UpdateData(TRUE);
  const int selected = m_comboFolders.GetCurSel();
  if (selected < 0) return;
  // Remembered before the change, because choosing the current folder again moves it up in the
  // history but needs no new reading of the directory.
  const CString previous = m_strFolder;
  m_strFolder = ComboFileName(m_comboFolders.m_hWnd, selected);
  AddFolderToHistory(m_strFolder);
  if (m_strFolder != previous) FillFileList();
}

void CFileOpenDlg::OnFolderEditChange() {
  // Changes made while the dialog is still being set up are not typing.
  if (!IsWindowVisible()) return;
  const CString previous = m_strFolder;
  const CString typed = WindowFileName(m_comboFolders.m_hWnd);
  m_strFolder = typed;
  if (m_strFolder == previous) return;
  // Only a folder the process could enter goes into the history.
  if (!CanEnterFolder(m_strFolder)) return;
  // Selecting the entry replaces the text in the edit field, and the history drops a trailing
  // separator: a typed "/home/" would become "/home" under the user's hands. That is why the text
  // is put back below.
  AddFolderToHistory(m_strFolder);
  FillFileList();
  // The typed text stays for further typing.
  SetWindowFileName(m_comboFolders.m_hWnd, typed);
}

// Return in the combo box or its edit field would otherwise press the default button and close the
// dialog; here it goes to the typed folder.
BOOL CFileOpenDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_comboFolders.m_hWnd != nullptr &&
      (msg->hwnd == m_comboFolders.m_hWnd || ::IsChild(m_comboFolders.m_hWnd, msg->hwnd))) {
    GoToTypedFolder();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

void CFileOpenDlg::GoToTypedFolder() {
  const CString typed = WindowFileName(m_comboFolders.m_hWnd);
  if (!CanEnterFolder(typed)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  m_strFolder = SetTrailingSeparator(typed, FALSE);
  AddFolderToHistory(m_strFolder);
  FillFileList();
}

void CFileOpenDlg::OnFolderDropDown() {
  // Folders that have disappeared are removed as the list opens, backwards so that the remaining
  // indices stay valid.
  for (int i = m_comboFolders.GetCount() - 1; i >= 0; --i) {
    const CString entry = ComboFileName(m_comboFolders.m_hWnd, i);
    if (entry.IsEmpty() || !FolderExists(entry)) m_comboFolders.DeleteString(static_cast<UINT>(i));
  }
}

namespace {

int BrowseCallback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    ::SetWindowTextA(hwnd, AfxLoadStringOr(IDS_SELECT_FOLDER, "Select Folder"));
    // TRUE says that the data is a path and not an item list; it is the string passed in lParam by
    // OnBrowse.
    if (data != 0) ::SendMessageA(hwnd, BFFM_SETSELECTIONA, TRUE, data);
  }
  return 0;
}

}  // namespace

void CFileOpenDlg::OnBrowse() {
  const CString title = AfxLoadStringOr(IDS_SELECT_FOLDER, "Select Folder");
  char name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = m_hWnd;
  info.pszDisplayName = name;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = BrowseCallback;
  // The callback gets this pointer into m_strFolder, which therefore must not change until the
  // browse call has returned.
  info.lParam = reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strFolder));
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&info);
  if (chosen == nullptr) return;
  char path[MAX_PATH] = {};
  const BOOL ok = SHGetPathFromIDListA(chosen, path);
  // The item list belongs to the caller and is freed before the result is tested, so both outcomes
  // release it.
  ILFree(chosen);
  if (!ok) return;
  const CString folder(path);
  if (folder == m_strFolder) return;
  m_strFolder = folder;
  AddFolderToHistory(m_strFolder);
  FillFileList();
}

void CFileOpenDlg::OnPaint() {
  CPaintDC dc(this);
  CWnd* frame = GetDlgItem(IDC_OPEN_PREVIEW);
  if (frame == nullptr) return;
  CRect area;
  frame->GetWindowRect(&area);
  ScreenToClient(&area);
  area.DeflateRect(2, 2);
  const int saved = dc.SaveDC();
  // The clipping keeps the picture inside the frame and is undone by RestoreDC.
  dc.IntersectClipRect(&area);
  dc.FillSolidRect(&area, RGB(255, 255, 255));
  area.DeflateRect(10, 10);
  if (m_pPreview) {
    const CSize size = PreviewDrawSize(m_pPreview->GetWidth(), m_pPreview->GetHeight());
    const int left = area.left + (area.Width() - size.cx) / 2;
    const int top = area.top + (area.Height() - size.cy) / 2;
    const CRect at(left, top, left + size.cx, top + size.cy);
    m_pPreview->Draw(&dc, &at, TRUE, FALSE);
  }
  dc.RestoreDC(saved);
}

void CFileOpenDlg::OnDestroy() {
  m_pPreview.reset();
  CLbxApp* app = CLbxApp::GetCurrent();
  if (m_comboFolders.m_hWnd != nullptr) {
    // The child windows still exist while WM_DESTROY is handled, so the combo box can be read.
    // This runs after Cancel too, and the newest folder goes to LogFolder01.
    for (int i = 0; i < m_comboFolders.GetCount() && i < kHistorySize; ++i) {
      const CString entry = ComboFileName(m_comboFolders.m_hWnd, i);
      if (!entry.IsEmpty()) app->WriteProfileString(kSection, LogKey(i + 1), entry);
    }
  }
  CDialog::OnDestroy();
}
