/*
 * Picks a reader by the last four characters of a path and turns the picture into a packed bitmap
 * in a global memory block. The reader helpers share one contract: the code goes to the optional
 * result, and a block comes back only when that code reports success. DecodePictureForThumbnail
 * hands the bare block to its caller, while LoadPictureFile and LoadCollagePicture pass it through
 * NewDib, which moves ownership into a CDIB.
 */
#include "app/browser/albums/PictureLoaders.h"

#include <cstring>
#include <memory>

#include "app/browser/albums/NewAlbumObj.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/PCD.h"
#include "app/drawlib/metafiles/Wmf.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/frames/Wnd.h"

namespace {

// Photo CD resolution indices and options of the two loaders.
constexpr int kThumbnailPcdResolution = 1;
constexpr int kThumbnailPcdOption = 11;
constexpr int kFullPcdResolution = 3;
constexpr int kFullPcdOption = 13;

using Loader = int (*)(LPCSTR, HGLOBAL*);

// Each reader keeps what went wrong in *result (kLoadOk when nothing did).
template <class Read>
HGLOBAL DecodeWith(Read&& read, int* result) {
  HGLOBAL block = nullptr;
  const int code = read(&block);
  // Stored before the failure test, so a caller that gets null can still learn why.
  if (result) *result = code;
  if (code != 0) return nullptr;
  return block;
}

HGLOBAL Decode(Loader loader, LPCSTR path, int* result = nullptr) {
  return DecodeWith([&](HGLOBAL* block) { return loader(path, block); }, result);
}

// A JPEG only as large as a thumbnail of `side` needs: the decoder reduces
// it, and the thumbnail's own fit takes it the rest of the way.
HGLOBAL DecodeJpegToFit(LPCSTR path, LONG side, int* result) {
  return DecodeWith([&](HGLOBAL* block) { return LoadJPEGToFit(path, side, side, block); }, result);
}

HWND ScreenWindow() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
}

HGLOBAL RenderMetafile(LPCSTR path, int* result = nullptr) {
  CWMF wmf;
  HGLOBAL block = nullptr;
  int code = wmf.LoadFile(path);
  // Rendered only after a successful load, so the code reported is that of the first step that
  // failed.
  if (code == kLoadOk) code = wmf.RenderToDib(ScreenWindow(), &block);
  if (result) *result = code;
  return code == kLoadOk ? block : nullptr;
}

HGLOBAL ReadPhotoCd(LPCSTR path, int resolution, int option, int* result = nullptr) {
  CPCD pcd;
  HGLOBAL block = nullptr;
  const int code = pcd.ReadImage(path, resolution, option, &block);
  if (result) *result = code;
  return code == kLoadOk ? block : nullptr;
}

HGLOBAL ReadBmp(LPCSTR path, int* result = nullptr) {
  CDIB dib;
  const int code = dib.LoadBmpFile(path);
  if (result) *result = code;
  // Detach takes the block out of the local CDIB, which is destroyed on return; the caller owns it
  // from here.
  return code == kLoadOk ? dib.Detach() : nullptr;
}

// A new CDIB that took the block, or null (the block freed).
CDIB* NewDib(HGLOBAL block) {
  if (!block) return nullptr;
  auto dib = std::make_unique<CDIB>();
  // A refused block still belongs to this function, so it is freed here; after success the CDIB
  // holds it.
  if (dib->Attach(block) != kLoadOk) {
    GlobalFree(block);
    return nullptr;
  }
  return dib.release();
}

}  // namespace

CString LastFourUpper(LPCSTR path) {
  const size_t length = path ? std::strlen(path) : 0;
  // "a.jpeg" gives "JPEG" without the dot, which is why the callers compare with "JPEG" but
  // ".JPG". A path of "ab" gives "AB", and null gives an empty string.
  CString tail(length >= 4 ? path + length - 4 : (path ? path : ""));
  tail.MakeUpper();
  return tail;
}

bool IsMetafilePath(LPCSTR path) {
  const CString tail = LastFourUpper(path);
  return tail == ".WMF" || tail == ".EMF";
}

HGLOBAL DecodePictureForThumbnail(LPCSTR path, int* result) {
  const CString tail = LastFourUpper(path);
  if (tail == ".WMF" || tail == ".EMF") return RenderMetafile(path, result);
  if (tail == ".JPG" || tail == "JPEG") return DecodeJpegToFit(path, CNewAlbumObj::kThumbnailSide, result);
  if (tail == ".PNG") return Decode(LoadPNG, path, result);
  if (tail == ".TIF" || tail == "TIFF") return Decode(LoadTIFF, path, result);
  if (tail == ".PCD") return ReadPhotoCd(path, kThumbnailPcdResolution, kThumbnailPcdOption, result);
  // Any other ending, not just ".BMP", is tried as a BMP, and the BMP reader's code tells whether
  // that worked.
  return ReadBmp(path, result);
}

CDIB* LoadPictureFile(LPCSTR path) {
  const CString tail = LastFourUpper(path);
  // Must come before the last line, which would hand a metafile to the BMP reader.
  if (tail == ".WMF" || tail == ".EMF") return nullptr;
  if (tail == ".PCD") return NewDib(ReadPhotoCd(path, kFullPcdResolution, kFullPcdOption));
  if (tail == ".JPG") return NewDib(Decode(LoadJPEG, path));
  if (tail == ".PNG") return NewDib(Decode(LoadPNG, path));
  if (tail == ".TIF") return NewDib(Decode(LoadTIFF, path));
  return NewDib(ReadBmp(path));
}

CDIB* LoadCollagePicture(LPCSTR path) {
  if (IsMetafilePath(path)) return NewDib(RenderMetafile(path));
  return LoadPictureFile(path);
}
