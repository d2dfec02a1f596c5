/*
 * Reads a Photo CD image through the bound library as a chain of steps, each run only while the
 * status is still 0. The first failing status skips the rest and is translated by ResultOfStatus.
 */
#include "app/drawlib/bitmaps/PCD.h"

#include "app/drawlib/view/WaitCursor.h"
#include "platform/framework/archive/Archive.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/LoaderResult.h"

IMPLEMENT_SERIAL(CPCD, CObject, 0)

namespace {
constexpr SHORT kResolutionMissing = 3001;
}

int CPCD::ResultOfStatus(SHORT status) {
  switch (status) {
    case 0: return kLoadOk;
    case 12: return kLoadUnsupported;
    case 3000:
    case 3005: return kLoadInvalid;
    case 3001:
    case 3002:
    case 3004:
    case 3006: return kLoadUnreadable;
    case 3003: return kLoadNoMemory;
    default: return kLoadLibraryFailure;
  }
}

int CPCD::ReadImage(LPCSTR path, int resolution, int option, HGLOBAL* dib) {
  // Cleared before anything can fail, so each error path leaves the caller with null.
  if (dib) *dib = nullptr;
  const PhotoCdEntries* pcd = BindPhotoCdLibrary();
  if (!pcd || !dib) return kLoadLibraryFailure;
  HANDLE image = nullptr;
  SHORT status = pcd->open(path, &image);
  if (status != 0) return ResultOfStatus(status);
  {
    CWaitCursorScope wait;
    DWORD mask = 0, unused = 0;
    status = pcd->getResolutions(image, &mask, &unused);
    // The range is tested before the shift, since shifting a 32-bit value by 32 or more is
    // undefined. Resolution 3 needs mask bit 8.
    if (status == 0 && (resolution < 0 || resolution > 31 || !(mask & (1u << resolution))))
      status = kResolutionMissing;
    if (status == 0) status = pcd->selectResolution(image, resolution);
    if (status == 0) status = pcd->setOption(image, option);
    HGLOBAL block = nullptr;
    if (status == 0) status = pcd->readImage(image, 0, &block);
    if (status == 0) *dib = block;
  }
  // Reached after a failed step too, so an opened image is closed.
  pcd->close(image);
  return ResultOfStatus(status);
}
