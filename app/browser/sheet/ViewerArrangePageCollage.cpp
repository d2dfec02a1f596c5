// The collage page's building of a collage: the pictures of the choice,
// loaded under a progress dialog, and the finished bitmap.

#include <memory>

#include "app/browser/collage/CollageBuilder.h"
#include "app/browser/albums/PictureLoaders.h"
#include "app/browser/sheet/ViewerArrangePage.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/printing/ProgressDlg.h"
#include "app/res/resource.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/frames/PaintDC.h"
#include "platform/ui/application/WaitCursor.h"

namespace {

// While the pictures load, the sheet takes no input and the focus comes
// back afterwards; the progress dialog goes at the end.
class LoadingScope {
 public:
  // Members are initialised in the order they are declared, so the focus is read before the
  // progress dialog exists and before the sheet is disabled; either could move it.
  LoadingScope(CWnd* page, CWnd* sheet, int count)
      : m_sheet(sheet), m_focus(::GetFocus()), m_progress(nullptr, nullptr, 0, count, page) {
    if (m_sheet) m_sheet->EnableWindow(FALSE);
  }
  ~LoadingScope() {
    // The sheet is enabled before the dialog goes. Were it still disabled, Windows could activate
    // some other window when the dialog is destroyed.
    if (m_sheet) m_sheet->EnableWindow(TRUE);
    m_progress.DestroyWindow();
    if (m_focus && ::IsWindow(m_focus)) ::SetFocus(m_focus);
  }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
  CProgressDlg& Progress() { return m_progress; }

 private:
  CWnd* m_sheet;
  HWND m_focus;
  CProgressDlg m_progress;
};

}  // namespace

int CViewerArrangePage::BuildCollagePictureList(CollagePictures& pictures) {
  pictures.clear();
  if (m_entries.IsEmpty() || m_nLayout < 0 || m_nLayout >= kCollageLayoutCount) return 0;
  // The request to mark pictures appears when a pattern and pictures are there but nothing is
  // marked; the cases above return silently.
  if (!m_bAutoSelect && m_arrSelection.empty()) {
    AfxMessageBox(IDS_SPECIFY_IMAGE_FILE, MB_OK);
    return 0;
  }
  const std::vector<int> chosen =
      ChooseCollageEntries(m_entries.GetCount(), m_arrSelection, CollageLayouts[m_nLayout].pictures, m_random);
  LoadingScope loading(this, GetSheet(), static_cast<int>(chosen.size()));
  for (const int index : chosen) {
    std::unique_ptr<CDIB> picture(LoadCollagePicture(m_entries.GetAt(index)->m_strPath));
    // One unreadable picture or a Cancel gives up the whole list, so a collage is never made from
    // part of the choice.
    if (!picture || loading.Progress().m_bCancel) {
      pictures.clear();
      return 0;
    }
    // Each picture is reduced before the next is loaded, so the full-size pictures are not all
    // held at once.
    ReduceCollagePicture(*picture);
    pictures.push_back(std::move(picture));
    loading.Progress().StepBy(1);
    // Asked again after the step, so that a Cancel during the last picture still counts.
    if (loading.Progress().m_bCancel) {
      pictures.clear();
      return 0;
    }
  }
  return static_cast<int>(pictures.size());
}

CDIB* CViewerArrangePage::MakeCollage() {
  CWaitCursor wait;
  CollagePictures pictures;
  if (BuildCollagePictureList(pictures) == 0) return nullptr;
  CClientDC reference(this);
  COLORREF key = kCollageStartKey;
  HGLOBAL block = MakeCollageBitmap(&reference, pictures, m_nLayout, GetDisplayBitsPerPixel(), &key);
  if (!block) return nullptr;
  auto collage = std::make_unique<CDIB>();
  // A nonzero result means the bitmap did not take the block, which is then freed here; after
  // success the CDIB holds it.
  if (collage->Attach(block) != 0) {
    GlobalFree(block);
    return nullptr;
  }
  // Stored after success, so m_crKey keeps matching the collage on show when a build fails. The
  // caller owns the returned bitmap.
  m_crKey = key;
  return collage.release();
}
