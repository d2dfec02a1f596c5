// What the user does in a browser page's grid: choosing entries, the
// enlarged preview, accepting a choice, the template sheet's face chooser
// and the recent-folder lists.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "app/browser/albums/PictureFolder.h"
#include "app/browser/albums/PictureLoaders.h"
#include "app/browser/sheet/ViewerPropertyPage.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/document/sheetdefinitions/FormData.h"
#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/metafiles/Wmf.h"
#include "app/res/resource.h"
#include "platform/base/types/RectFunctions.h"
#include "platform/gdi/api/GdiObject.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/controlclasses/FileNameItems.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

// Turns clicks and keys in a browser page into a current entry, a selection and, on request, an
// enlarged preview, and writes the accepted choice into the sheet before closing it. ClickEntry
// changes only the page's state, so its callers follow it with NotifySelection and InvalidateGrid.
// TogglePreview does both itself, whereas EndPreview does neither. The preview holds a bitmap or a
// metafile, while m_pPreviewEntry merely points into the entry list. Face choices and recent
// folders are kept apart from this, in m_nFaceIndex and in the combo box, whose top entry is the
// folder used last.
constexpr int kSquareInset = 4;

// Reads the number at the start of the text: "12 x" gives 12, and text that starts with no number
// gives 0.
int KindNumber(const CString& text) { return std::atoi(text); }

}  // namespace

void CViewerPropertyPage::NotifySelection(int) {
  CViewerSheet* sheet = GetSheet();
  if (!sheet) return;
  const CAlbumObj* current = CurrentEntry();
  // Off the picture sheet, or with no current entry, the flag is 0 even when the entry is a
  // metafile.
  const int metafile = GetSheetKind() == CViewerSheet::kPictureSheet && current ? current->m_bMetafile : 0;
  sheet->UpdateButtons(static_cast<int>(m_arrSelection.size()), metafile, m_bPreview, this);
}

void CViewerPropertyPage::ClickEntry(int index) {
  m_nCurrent = index;
  m_nKeyEntry = index;
  if (m_bMultiSelect) {
    auto it = std::find(m_arrSelection.begin(), m_arrSelection.end(), index);
    if (it != m_arrSelection.end()) {
      m_arrSelection.erase(it);
      // Taking an entry out makes the one added last before it current: with 2 and 5 selected, a
      // click on 5 leaves 2 current, and a click on 2 then leaves none. The focus mark stays on
      // the entry clicked.
      m_nCurrent = m_arrSelection.empty() ? -1 : m_arrSelection.back();
    } else {
      m_arrSelection.push_back(index);
    }
  } else {
    m_arrSelection.assign(1, index);
  }
  ShowPictureNote();
}

void CViewerPropertyPage::OnLButtonDown(UINT flags, CPoint point) {
  RECT grid{};
  GetGridRect(&grid, TRUE);
  // The rectangle includes the scroll bar's strip, because the enlarged picture covers it and a
  // click there must close the preview too.
  if (PtInRect(&grid, point)) {
    if (m_bPreview) {
      TogglePreview();
    } else if (const int hit = HitTest(point); hit >= 0) {
      ClickEntry(hit);
      NotifySelection();
      InvalidateGrid(FALSE);
      // The keys then go on from the thumbnail clicked.
      m_wndGridFrame.TakeKeyboard();
    }
  } else if (GetSheetKind() == CViewerSheet::kTemplateSheet) {
    RECT frame{};
    GetFaceFrameRect(&frame);
    const FORMDATA* form = PtInRect(&frame, point) ? FindSheetForm(m_nFaceKind, m_nFaceSubKind) : nullptr;
    // With a single face there is nothing to choose, so the click is ignored.
    if (form && form->definition.GetLabelCount() > 1) {
      CClientDC dc(this);
      // The mapping must be set up with the same square as in PaintFaceFrame, or the faces would
      // be tested away from where they are drawn.
      form->definition.PrepareDC(&dc, FitSquare(frame));
      form->definition.GetCenter(&dc);
      for (int i = 0; i < form->definition.GetLabelCount(); ++i) {
        DRECT label{};
        if (!form->definition.GetLabelRect(i, &label)) continue;
        RECT r{static_cast<LONG>(label.left), static_cast<LONG>(label.top), static_cast<LONG>(label.right),
               static_cast<LONG>(label.bottom)};
        // Label rectangles come in the definition's logical units while the click is in client
        // pixels, so each one is converted before the test. The first label that holds the point
        // wins.
        dc.LPtoDP(&r);
        if (!PtInRect(&r, point)) continue;
        ChooseFace(i);
        m_wndFaceFrame.TakeKeyboard();
        break;
      }
    }
  }
  CPropertyPage::OnLButtonDown(flags, point);
}

int CViewerPropertyPage::GetKeyboardEntry() const {
  const int count = m_entries.GetCount();
  if (count == 0) return -1;
  if (m_nKeyEntry >= 0 && m_nKeyEntry < count) return m_nKeyEntry;
  if (m_nCurrent >= 0 && m_nCurrent < count) return m_nCurrent;
  // The limit keeps the result inside the list: with 4 entries and a first visible index of 6 it
  // is 3.
  return std::min(m_grid.FirstVisible(), count - 1);
}

void CViewerPropertyPage::OnGridKey(UINT key) {
  if (m_bPreview) {
    // Space leaves the enlarged picture, as a click on it does.
    if (key == VK_SPACE) TogglePreview();
    return;
  }
  // Space acts on the entry that already has the mark, while the other keys ask ChoiceAfterKey. A
  // page counts as at least one row, so the page keys still have a distance to move when no row
  // fits wholly. A negative result, such as Space in an empty grid, changes nothing.
  const int at = GetKeyboardEntry();
  const int entry = key == VK_SPACE ? at
                                    : ChoiceAfterKey(at, m_entries.GetCount(), m_grid.Columns(),
                                                     std::max(1, m_grid.FullRows()), key);
  if (entry < 0) return;
  ScrollIntoView(entry);
  // On a multi-select page a movement key skips ClickEntry, so this line alone moves the focus
  // mark there.
  m_nKeyEntry = entry;
  // Where one picture is chosen at a time the keys choose as they go;
  // where several are, they move the focus mark and Space takes the
  // picture under it in or out.
  if (key == VK_SPACE || !m_bMultiSelect) {
    ClickEntry(entry);
    NotifySelection();
  }
  InvalidateGrid(FALSE);
}

void CViewerPropertyPage::OnLButtonDblClk(UINT flags, CPoint point) {
  if (!m_bPreview && !m_bMultiSelect) {
    if (const int hit = HitTest(point); hit >= 0) {
      m_nCurrent = hit;
      m_arrSelection.assign(1, hit);
      NotifySelection();
      if (CViewerSheet* sheet = GetSheet()) {
        const HWND ok = ::GetDlgItem(sheet->m_hWnd, IDOK);
        // Posted rather than sent, so that the sheet closes only after this handler has returned
        // and the page is no longer in use by it.
        sheet->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
      }
    }
  }
  CPropertyPage::OnLButtonDblClk(flags, point);
}

void CViewerPropertyPage::OnRButtonDown(UINT flags, CPoint point) {
  RECT grid{};
  GetGridRect(&grid, TRUE);
  // The right button only closes the preview; it does not open one.
  if (m_bPreview && PtInRect(&grid, point)) TogglePreview();
  CPropertyPage::OnRButtonDown(flags, point);
}

void CViewerPropertyPage::TogglePreview() {
  m_pPreviewEntry = nullptr;
  if (m_bPreview) {
    EndPreview();
  } else if (const CAlbumObj* entry = CurrentEntry()) {
    m_pPreviewEntry = entry;
    // A picture that fails to load leaves the page in the grid, and the line below then keeps the
    // scroll bar shown.
    if (LoadPreview(entry->m_strPath)) m_bPreview = TRUE;
    if (m_wndScroll.m_hWnd) m_wndScroll.ShowWindow(m_bPreview ? SW_HIDE : SW_SHOW);
  }
  NotifySelection();
  InvalidateGrid(TRUE);
}

void CViewerPropertyPage::EndPreview() {
  // Callers such as ResetView and ChangeFolder come here whether or not a preview is open, so this
  // must be harmless without one.
  if (!m_bPreview) return;
  m_bPreview = FALSE;
  FreePreview();
  if (m_wndScroll.m_hWnd) m_wndScroll.ShowWindow(SW_SHOW);
}

BOOL CViewerPropertyPage::LoadPreview(const CString& path) {
  // Freeing first means at most one of the two preview objects exists, and a failed load leaves
  // neither, which is what the result reports.
  FreePreview();
  if (IsMetafilePath(path)) {
    auto metafile = std::make_unique<CWMF>();
    if (metafile->LoadFile(path) == kLoadOk) m_pPreviewMetafile = std::move(metafile);
  } else {
    // The pointer takes over the loaded picture; a null one simply means there is no preview.
    m_pPreviewBitmap.reset(LoadPictureFile(path));
  }
  return m_pPreviewBitmap || m_pPreviewMetafile;
}

void CViewerPropertyPage::FreePreview() {
  m_pPreviewBitmap.reset();
  m_pPreviewMetafile.reset();
}

CString CViewerPropertyPage::GetSelectedPath() const {
  const CAlbumObj* entry = CurrentEntry();
  return m_bMultiSelect || !entry ? CString() : entry->m_strPath;
}

BOOL CViewerPropertyPage::ExplainUnreadableChoice() {
  const CAlbumObj* entry = CurrentEntry();
  if (!entry || !entry->IsUnreadable()) return FALSE;
  AfxMessageBox(CannotShowPictureText(entry->m_strPath, entry->m_nLoadResult).c_str(), MB_OK | MB_ICONEXCLAMATION);
  return TRUE;
}

void CViewerPropertyPage::OnOK() {
  CViewerSheet* sheet = GetSheet();
  const CAlbumObj* entry = CurrentEntry();
  // A multi-select page does not close the sheet from here, and neither does a page without a
  // current entry.
  if (!sheet || m_bMultiSelect || !entry) return;
  switch (GetSheetKind()) {
    case CViewerSheet::kPictureSheet:
      // The picture must still load; one known not to is said so, and so
      // is one that has gone or changed since its folder was shown.
      if (ExplainUnreadableChoice()) return;
      if (!LoadPreview(entry->m_strPath)) {
        AfxMessageBox(CannotOpenPictureText(entry->m_strPath).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
      }
      // The load was only a test: the sheet is given the path, not the picture.
      FreePreview();
      sheet->m_nResult = CViewerSheet::kAccepted;
      sheet->m_strPath = entry->m_strPath;
      break;
    case CViewerSheet::kTemplateSheet:
      sheet->m_strPath = entry->m_strPath;
      sheet->m_pForm = FindSheetForm(m_nFaceKind, m_nFaceSubKind);
      sheet->m_nFace = m_nFaceIndex;
      sheet->m_nResult = CViewerSheet::kAccepted;
      break;
    // Sheets of other kinds stay open, with their results untouched.
    default:
      return;
  }
  sheet->EndDialog(IDOK);
}

void CViewerPropertyPage::OnAdjustCommand() {
  CViewerSheet* sheet = GetSheet();
  const CAlbumObj* entry = CurrentEntry();
  if (!sheet || m_bMultiSelect || !entry || GetSheetKind() != CViewerSheet::kPictureSheet) return;
  // Metafiles do not load as pictures, so they never come back for adjusting.
  std::unique_ptr<CDIB> picture(LoadPictureFile(entry->m_strPath));
  // The picture serves only to prove that the file loads and is freed on return. The sheet ends
  // with IDOK as for an accepted choice, so m_nResult is what tells the two apart.
  if (!picture) return;
  sheet->m_nResult = CViewerSheet::kAdjust;
  sheet->m_strPath = entry->m_strPath;
  sheet->EndDialog(IDOK);
}

const FORMDATA* CViewerPropertyPage::FindSheetForm(int kind, int subKind) const {
  const CViewerSheet* sheet = GetSheet();
  if (!sheet) return nullptr;
  for (const FORMDATA* form : sheet->m_arrForms) {
    if (KindNumber(form->definition.groupName) != kind) continue;
    // A jacket kind of 0 accepts any product, so kind 3 with 0 takes the first form whose group
    // number is 3. The form stays in the sheet's list.
    if (subKind != 0 && KindNumber(form->definition.productName) != subKind) continue;
    return form;
  }
  return nullptr;
}

RECT CViewerPropertyPage::FitSquare(const RECT& rect) {
  RECT r = rect;
  InflateRect(&r, -kSquareInset, -kSquareInset);
  // A rectangle of 100 by 60 shrinks to 92 by 52, so the side is 52 and the square runs from (24,
  // 4) to (76, 56).
  const LONG side = std::min(r.right - r.left, r.bottom - r.top);
  const LONG left = (rect.left + rect.right - side) / 2;
  const LONG top = (rect.top + rect.bottom - side) / 2;
  return RECT{left, top, left + side, top + side};
}

int CViewerPropertyPage::FaceCount() const {
  const FORMDATA* form = m_nFaceKind != -1 && m_nFaceSubKind != -1 ? FindSheetForm(m_nFaceKind, m_nFaceSubKind)
                                                                    : nullptr;
  return form ? form->definition.GetLabelCount() : 0;
}

void CViewerPropertyPage::ChooseFace(int face) {
  // The range test also absorbs a negative answer from ChoiceAfterKey, and refuses every face when
  // no definition is shown, as the count is then 0.
  if (face < 0 || face >= FaceCount() || face == m_nFaceIndex) return;
  // Set before OnFaceChanged, so that an override sees the new face.
  m_nFaceIndex = face;
  OnFaceChanged();
  InvalidateFaceFrame(FALSE);
}

void CViewerPropertyPage::UpdateFaceChooser() {
  // Reads the count as it is now, so it has to be called again after the kinds shown change.
  m_wndFaceFrame.SetTabStop(FaceCount() > 1);
}

void CViewerPropertyPage::PaintFaceFrame(CDC* dc) {
  const int saved = dc->SaveDC();
  RECT frame{};
  GetFaceFrameRect(&frame);
  dc->IntersectClipRect(&frame);
  if (dc->RectVisible(&frame)) {
    const FORMDATA* form = m_nFaceKind != -1 && m_nFaceSubKind != -1 ? FindSheetForm(m_nFaceKind, m_nFaceSubKind)
                                                                      : nullptr;
    if (m_nFaceKind != -1 && m_nFaceSubKind != -1) {
      dc->FillSolidRect(&frame, RGB(255, 255, 255));
    } else {
      dc->FillRect(&frame, CBrush::FromHandle(GetSysColorBrush(COLOR_MENU)));
    }
    if (form) {
      const RECT square = FitSquare(frame);
      form->definition.PrepareDC(dc, square);
      // One byte for each face, 1 for the chosen one. The lower limit keeps a negative count from
      // becoming a huge size.
      std::vector<BYTE> marks(static_cast<size_t>(std::max(0, form->definition.GetLabelCount())), 0);
      if (m_nFaceIndex >= 0 && m_nFaceIndex < static_cast<int>(marks.size())) marks[static_cast<size_t>(m_nFaceIndex)] = 1;
      // A jacket kind of 0 draws the plain sheet, without marking the chosen face.
      if (m_nFaceSubKind != 0) {
        form->definition.DrawLayout(dc, square, form->orientation, TRUE, TRUE, &m_nFaceIndex, &marks);
      } else {
        form->definition.DrawSheet(dc, square);
      }
    }
  }
  // Restored before the focus mark, which is in client pixels and would be misplaced under the
  // mapping PrepareDC sets.
  dc->RestoreDC(saved);
  if (m_wndFaceFrame.HasKeyboard()) {
    InflateRect(&frame, -1, -1);
    dc->DrawFocusRect(&frame);
  }
}

CString CViewerPropertyPage::RecentFolder(int index) const { return ComboFileName(m_comboRecent.m_hWnd, index); }

int CViewerPropertyPage::FindRecentFolder(const CString& folder) const {
  for (int i = 0; i < m_comboRecent.GetCount(); ++i)
    if (RecentFolder(i) == folder) return i;
  return -1;
}

void CViewerPropertyPage::AddRecentFolder(const CString& path) {
  if (!m_comboRecent.m_hWnd) return;
  CComboBox* combo = &m_comboRecent;
  // Deleting the old entry before the insertion moves a known folder to the top instead of listing
  // it twice: A, B, C becomes C, A, B. A sixth folder pushes out the last one.
  const int existing = FindRecentFolder(path);
  if (existing >= 0) combo->DeleteString(static_cast<UINT>(existing));
  InsertFileName(combo->m_hWnd, CB_INSERTSTRING, 0, path);
  while (combo->GetCount() > kRecentCount) combo->DeleteString(static_cast<UINT>(combo->GetCount() - 1));
  combo->SetCurSel(0);
}

void CViewerPropertyPage::ExchangeRecentList(int listKind, BOOL save) {
  const char* format = listKind == kRecentFolders ? "RecentFolder%02d"
                       : listKind == kRecentCollageFolders ? "RecentCollage%02d"
                                                            : nullptr;
  if (!format || !m_comboRecent.m_hWnd) return;
  CComboBox* combo = &m_comboRecent;
  CLbxApp* app = CLbxApp::GetCurrent();
  CString entry;
  if (save) {
    for (int i = 0; i < combo->GetCount(); ++i) {
      const CString text = RecentFolder(i);
      // The box counts from 0 and the profile from 1, so the top entry is written under 01 and is
      // read back first.
      entry.Format(format, i + 1);
      if (!text.IsEmpty()) app->WriteProfileString(kProfileSection, entry, text);
    }
    return;
  }
  for (int n = 1; n <= kRecentCount; ++n) {
    entry.Format(format, n);
    const CString folder = app->GetProfileString(kProfileSection, entry, "");
    // Empty values, paths that no longer exist and folders already in the box are passed over, so
    // the box can end up with fewer entries than the profile has.
    if (folder.IsEmpty() || ::access(folder, F_OK) != 0 || FindRecentFolder(folder) >= 0) continue;
    InsertFileName(combo->m_hWnd, CB_ADDSTRING, 0, folder);
  }
}

// Only sets the folder and the box. The pictures must then be loaded directly, since ChangeFolder
// ignores a folder equal to m_strFolder.
void CViewerPropertyPage::StartInRecentFolder(int listKind, const CString& fallback) {
  ExchangeRecentList(listKind, FALSE);
  if (m_comboRecent.GetCount() == 0) {
    m_strFolder = fallback;
    AddRecentFolder(m_strFolder);
  } else {
    m_comboRecent.SetCurSel(0);
    m_strFolder = RecentFolder(0);
  }
}
