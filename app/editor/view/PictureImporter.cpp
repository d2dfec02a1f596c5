/*
 * Asks the user for a picture, background or template and builds the matching object from the
 * answer. The Select methods fill a Request and get back a kind and a path, from the installed
 * browser or, without one, from the file dialog. Files then go to the loaders, while scans and
 * clipboard pictures arrive as global memory blocks that a part or background takes over. The
 * chooser is one pointer shared by all importers. An answer of FALSE leaves a picture pointer
 * null, but the caller's background pointer as it was.
 */
#include "app/editor/view/PictureImporter.h"

#include <cstring>
#include <strings.h>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/VwTwain.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/parts/VwWmfParts.h"
#include "app/res/resource.h"
#include "app/sheets/picture/DibSheet.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/commondialogs/FileDialog.h"
#include "platform/framework/documents/Document.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/frames/Wnd.h"

namespace {

CPictureImporter::Browser g_browser = nullptr;

// Description and pattern alternate, split by bars, and the double bar ends the list, as the MFC
// file dialog expects.
constexpr LPCSTR kPictureFilter =
    "Pictures|*.bmp;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.pcd;*.wmf;*.emf|All files|*.*||";
constexpr LPCSTR kTemplateFilter = "Templates|*.kvt|All files|*.*||";

// Ignores case, so "photo.pcd" ends with ".PCD". The length test comes first because a path
// shorter than the ending would put the compared address before the string's start.
bool EndsWith(LPCSTR path, LPCSTR ending) {
  const size_t n = std::strlen(path);
  const size_t m = std::strlen(ending);
  return n >= m && strcasecmp(path + n - m, ending) == 0;
}

// The file dialog in place of the browser: a chosen file is kind 1.
int ChooseFile(CWnd* parent, LPCSTR filter, CString* path) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, parent);
  if (dialog.DoModal() != IDOK) return CPictureImporter::kCancelled;
  *path = dialog.GetPathName();
  return CPictureImporter::kFile;
}

// The picture adjustment sheet over a new picture part, on the picture the
// part shows; after OK the part takes the sheet's adjustments.
BOOL AdjustNewPicture(CWnd* parent, CVwImageParts* part) {
  CDibSheet sheet(IDS_PICTURE_ADJUSTMENT, 0, parent);
  sheet.m_adjust = part->GetImageAttr();
  sheet.m_pSource = part->GetWorkingDib();
  if (sheet.DoModal() != IDOK) return FALSE;
  // The adjustments travel as a flat block whose address is passed as an integer. The block is a
  // local array, so that address is good only until this function returns.
  BYTE block[IMAGE_ATTR::kSize];
  sheet.m_adjust.Write(block);
  part->SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0);
  return TRUE;
}

// Does nothing without a created main window. A minimised window is restored first, so that it is
// visible when it comes to the front.
void ActivateMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->m_hWnd == nullptr) return;
  if (::IsIconic(main->m_hWnd)) ::ShowWindow(main->m_hWnd, SW_RESTORE);
  ::SetForegroundWindow(main->m_hWnd);
  ::SetActiveWindow(main->m_hWnd);
}

}  // namespace

// Hands back the previous chooser so that a caller can restore it later; null brings back the file
// dialog.
CPictureImporter::Browser CPictureImporter::SetBrowser(Browser browser) {
  Browser previous = g_browser;
  g_browser = browser;
  return previous;
}

// The caller owns the copy and must free it; the source block stays with its owner. A null block
// or a failed allocation gives null.
HGLOBAL CopyGlobalMemory(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  const SIZE_T size = GlobalSize(block);
  HGLOBAL copy = GlobalAlloc(GHND, size);
  if (copy == nullptr) return nullptr;
  const void* from = GlobalLock(block);
  if (from != nullptr) std::memcpy(GlobalLock(copy), from, size);
  GlobalUnlock(block);
  GlobalUnlock(copy);
  return copy;
}

// With nothing stored in the profile, size 2 gives code 3 and colour 1 gives code 11, the same
// pair LoadImagePart starts with. Sizes 0 and 3 give 1 and 4, and any other size gives 2; colours
// other than 1 and 2 give 13.
void CPictureImporter::PhotoCdCodes(int* resolution, int* colour) {
  CLbxApp* app = CLbxApp::GetCurrent();
  const int size = static_cast<int>(app->GetProfileInt("Config", "PcdImageSize", 2));
  const int color = static_cast<int>(app->GetProfileInt("Config", "PcdColor", 1));
  *resolution = size == 0 ? 1 : size == 2 ? 3 : size == 3 ? 4 : 2;
  *colour = color == 1 ? 11 : color == 2 ? 10 : 13;
}

BOOL CPictureImporter::LoadImagePart(LPCSTR path, CVwParts** part, const void* adjustment) {
  *part = nullptr;
  int resolution = 3;
  int colour = 11;
  if (EndsWith(path, ".PCD")) PhotoCdCodes(&resolution, &colour);
  auto* image = new CVwImageParts;
  if (adjustment != nullptr) image->SetAttribute(60, reinterpret_cast<INT_PTR>(adjustment), 0);
  // The codes are passed for other image files as well, at their starting values. A part that
  // fails to load is deleted here, so the caller sees null and has nothing to free.
  if (!image->LoadFile(path, &resolution, &colour)) {
    delete image;
    return FALSE;
  }
  *part = image;
  return TRUE;
}

// The ending of the name decides the class, not the file's contents. The adjustment reaches image
// parts only; a metafile part is loaded without it.
BOOL CPictureImporter::LoadPicturePart(LPCSTR path, CVwParts** part, const void* adjustment) {
  *part = nullptr;
  if (EndsWith(path, ".WMF") || EndsWith(path, ".EMF")) {
    auto* metafile = new CVwWmfParts;
    if (!metafile->LoadFile(path)) {
      delete metafile;
      return FALSE;
    }
    *part = metafile;
    return TRUE;
  }
  return LoadImagePart(path, part, adjustment);
}

HGLOBAL CPictureImporter::AcquireScan(CWnd*) {
  CVwTwain twain;
  if (!twain.IsSourceOpen()) CVwTwain::ForgetSource();
  HGLOBAL image = nullptr;
  const BOOL acquired = twain.Acquire(&image);
  // The main window comes back to the front whether or not the scan succeeded.
  ActivateMainWindow();
  return acquired ? image : nullptr;
}

HGLOBAL CPictureImporter::PasteClipboardDib(CWnd* parent) {
  // Opening fails while another window holds the clipboard open; the result is then null, with no
  // message.
  if (!::OpenClipboard(parent != nullptr ? parent->m_hWnd : nullptr)) return nullptr;
  HGLOBAL copy = nullptr;
  if (::IsClipboardFormatAvailable(CF_DIB)) {
    // The handle belongs to the clipboard, so its contents are copied before the clipboard is
    // closed.
    copy = CopyGlobalMemory(static_cast<HGLOBAL>(::GetClipboardData(CF_DIB)));
  } else {
    AfxMessageBox(AfxLoadStringOr(IDS_CLIPBOARD_NOT_SUPPORTED, "This Clipboard data is not supported."), MB_OK);
  }
  ::CloseClipboard();
  return copy;
}

BOOL CPictureImporter::SelectPicture(CWnd* parent, CVwParts** part) {
  *part = nullptr;
  Request request;
  request.caption = IDS_SELECT_PICTURE;
  CString path;
  const int kind = g_browser != nullptr ? g_browser(parent, &request, &path) : ChooseFile(parent, kPictureFilter, &path);
  switch (kind) {
    case kFile:
      return LoadPicturePart(path, part, nullptr);
    case kFileToAdjust: {
      if (!LoadPicturePart(path, part, nullptr)) return FALSE;
      // A metafile has nothing to adjust: it is placed as chosen.
      auto* image = dynamic_cast<CVwImageParts*>(*part);
      // Cancelling the adjustment sheet cancels the whole choice: the part just loaded is deleted
      // and the pointer set back to null.
      if (image == nullptr || AdjustNewPicture(parent, image)) return TRUE;
      delete *part;
      *part = nullptr;
      return FALSE;
    }
    case kScan:
    case kClipboard: {
      HGLOBAL dib = kind == kScan ? AcquireScan(parent) : PasteClipboardDib(parent);
      if (dib == nullptr) return FALSE;
      auto* image = new CVwImageParts;
      // Once SetDib accepts the block it is not freed here. When it refuses, the block is still
      // this method's to free.
      if (!image->SetDib(dib)) {
        delete image;
        GlobalFree(dib);
        return FALSE;
      }
      *part = image;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL CPictureImporter::SelectBackground(CWnd* parent, CRODurevBackGround** background, const CDIB* preview) {
  // Work is done on a clone or a new object, so cancelling leaves the caller's background
  // unchanged. On success the pointer is overwritten, so a caller that passed one must keep its
  // own copy of the old pointer to free it.
  CRODurevBackGround* edited = *background != nullptr ? static_cast<CRODurevBackGround*>((*background)->Clone(0))
                                                      : new CRODurevBackGround;
  Request request;
  request.caption = IDS_SELECT_BACKGROUND;
  request.background = edited;
  request.preview = preview;
  CString path;
  int kind = kCancelled;
  if (g_browser != nullptr) {
    kind = g_browser(parent, &request, &path);
    // Tested before the kind, so that a returned object is owned and freed whatever the answer
    // was. It must not be the object passed in request.background, which is deleted here first.
    if (request.chosen != nullptr) {
      delete edited;
      edited = request.chosen;
    }
    if (kind == kNoBackground) {
      delete edited;
      *background = nullptr;
      return TRUE;
    }
  } else {
    // The file dialog stands in for the browser's picture page.
    kind = ChooseFile(parent, kPictureFilter, &path);
    // An unreadable file is turned into a cancel, so that the edited copy is deleted at the end.
    if (kind == kFile && !edited->SetImageFile(path)) kind = kCancelled;
  }
  // After a browser's answer the path is not read: the background object must already carry the
  // chosen picture.
  if (kind == kFile) {
    *background = edited;
    return TRUE;
  }
  if (kind == kScan || kind == kClipboard) {
    HGLOBAL dib = kind == kScan ? AcquireScan(parent) : PasteClipboardDib(parent);
    if (dib != nullptr && edited->SetImage(dib)) {
      *background = edited;
      return TRUE;
    }
    if (dib != nullptr) GlobalFree(dib);
  }
  delete edited;
  return FALSE;
}

BOOL CPictureImporter::SelectTemplate(CWnd* parent) {
  CString path;
  Request request;
  request.caption = IDS_SELECT_TEMPLATE;
  const int kind = g_browser != nullptr ? g_browser(parent, &request, &path) : ChooseFile(parent, kTemplateFilter, &path);
  // The stored path changes only for a chosen file, so an earlier template path survives a cancel.
  if (kind != kFile) return FALSE;
  m_strTemplate = path;
  return TRUE;
}
