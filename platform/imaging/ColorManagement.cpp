/*
 * Carries the colour-management calls on Little CMS. A profile is opened from a path, a source and
 * a target profile are copied into one ColorTransform, and its handle is then used to translate
 * bitmap rows until DeleteColorTransform frees it. The handle owns both profile copies and a small
 * table of Little CMS transforms, which translation fills as new byte orders turn up. That table
 * is filled without a lock, so calls sharing a handle must not overlap.
 */
#include "platform/imaging/ColorManagement.h"

#include <lcms2.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/SpecialFolders.h"

namespace {

// A transform keeps one Little CMS transform for each pair of byte orders
// it has been asked for, made on first use.
struct ColorTransform {
  // Both profiles are owned copies and stay open as long as the object, because a later call may
  // still need them to make another transform.
  cmsHPROFILE source;
  cmsHPROFILE target;
  cmsUInt32Number intent;
  // Indexed by source order, then destination order; null means not made yet. BGR to RGB, for
  // example, is byOrder[1][0].
  cmsHTRANSFORM byOrder[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}};
};

int OrderIndex(BMFORMAT format) { return format == BM_BGRTRIPLETS ? 1 : 0; }

// Like OrderIndex, this takes every value other than BGR for RGB, so a format must pass
// KnownFormat first.
cmsUInt32Number LcmsFormat(BMFORMAT format) { return format == BM_BGRTRIPLETS ? TYPE_BGR_8 : TYPE_RGB_8; }

bool KnownFormat(BMFORMAT format) { return format == BM_RGBTRIPLETS || format == BM_BGRTRIPLETS; }

}  // namespace

BOOL GetColorDirectoryW(LPCWSTR machineName, LPWSTR buffer, DWORD* size) {
  if (machineName || !size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WCHAR system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  // On success the length leaves out the terminator; a result of MAX_PATH or more means the path
  // did not fit.
  if (length == 0 || length >= MAX_PATH) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  const WString folder = WString(system, length) + u"/spool/drivers/color";
  // Bytes, not characters, with the terminator counted: a system folder of 10 units plus the 20 of
  // the suffix needs 2 * 31 = 62.
  const DWORD needed = static_cast<DWORD>(2 * (folder.size() + 1));
  // A null buffer fails this way whatever *size holds, so a caller can ask for the size first and
  // call again.
  if (!buffer || *size < needed) {
    *size = needed;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, folder.c_str(), needed);
  *size = needed;
  return TRUE;
}

HPROFILE OpenColorProfileW(const PROFILE* profile, DWORD, DWORD, DWORD) {
  if (!profile || profile->dwType != PROFILE_FILENAME || !profile->pProfileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string path = Utf16ToUtf8(static_cast<const WCHAR*>(profile->pProfileData));
  cmsHPROFILE opened = cmsOpenProfileFromFile(path.c_str(), "r");
  if (!opened) SetLastError(ERROR_FILE_NOT_FOUND);
  return opened;
}

BOOL IsColorProfileValid(HPROFILE profile, BOOL* valid) {
  if (!profile || !valid) return FALSE;
  // The profile's colour space is any 32-bit value the file holds, which
  // the library's enumeration cannot hold in C++: it is asked as the
  // library's pixel-format number instead, whose space is RGB only for RGB.
  const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(static_cast<cmsHPROFILE>(profile), 1, FALSE);
  *valid = T_COLORSPACE(format) == PT_RGB ? TRUE : FALSE;
  // TRUE only says the question was answered; a profile that is not RGB shows in *valid.
  return TRUE;
}

BOOL CloseColorProfile(HPROFILE profile) { return profile && cmsCloseProfile(static_cast<cmsHPROFILE>(profile)); }

HTRANSFORM CreateMultiProfileTransform(HPROFILE* profiles, DWORD profileCount, DWORD* intents, DWORD intentCount,
                                       DWORD, DWORD) {
  if (!profiles || profileCount != 2 || !profiles[0] || !profiles[1] || !intents || intentCount == 0 ||
      intents[0] > INTENT_ABSOLUTE_COLORIMETRIC) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The transform outlives the profile handles, which the caller closes:
  // it keeps copies of its own.
  auto copy = [](HPROFILE profile) -> cmsHPROFILE {
    cmsUInt32Number bytes = 0;
    // The first call, without a buffer, only reports the size; the second writes the profile into
    // a buffer of that size.
    if (!cmsSaveProfileToMem(static_cast<cmsHPROFILE>(profile), nullptr, &bytes)) return nullptr;
    std::vector<unsigned char> data(bytes);
    if (!cmsSaveProfileToMem(static_cast<cmsHPROFILE>(profile), data.data(), &bytes)) return nullptr;
    // Little CMS copies the block when it opens it for reading, so the vector may go when the
    // lambda returns.
    return cmsOpenProfileFromMem(data.data(), bytes);
  };
  // When the allocation fails the initialiser is not run, so there are no profile copies to close.
  auto* transform = new (std::nothrow) ColorTransform{copy(profiles[0]), copy(profiles[1]), intents[0]};
  if (!transform) return nullptr;
  if (!transform->source || !transform->target) {
    // Deleting works on a half-built object, since null profiles and empty slots are skipped.
    DeleteColorTransform(transform);
    return nullptr;
  }
  // Made once now, so that a pair of profiles that cannot be joined fails here.
  transform->byOrder[0][0] = cmsCreateTransform(transform->source, TYPE_RGB_8, transform->target, TYPE_RGB_8,
                                                transform->intent, 0);
  if (!transform->byOrder[0][0]) {
    DeleteColorTransform(transform);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return transform;
}

BOOL DeleteColorTransform(HTRANSFORM handle) {
  auto* transform = static_cast<ColorTransform*>(handle);
  if (!transform) return FALSE;
  for (auto& row : transform->byOrder) {
    for (cmsHTRANSFORM t : row) {
      if (t) cmsDeleteTransform(t);
    }
  }
  if (transform->source) cmsCloseProfile(transform->source);
  if (transform->target) cmsCloseProfile(transform->target);
  delete transform;
  return TRUE;
}

BOOL TranslateBitmapBits(HTRANSFORM handle, const void* source, BMFORMAT sourceFormat, DWORD width, DWORD height,
                         DWORD sourceStride, void* destination, BMFORMAT destinationFormat, DWORD destinationStride,
                         PBMCALLBACKFN, ULONG_PTR) {
  auto* transform = static_cast<ColorTransform*>(handle);
  if (!transform || !source || !destination || !KnownFormat(sourceFormat) || !KnownFormat(destinationFormat)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A reference, so that the transform made below stays in the table for later calls. If making it
  // fails the slot stays null and the next call tries again.
  cmsHTRANSFORM& lcms = transform->byOrder[OrderIndex(sourceFormat)][OrderIndex(destinationFormat)];
  if (!lcms) {
    lcms = cmsCreateTransform(transform->source, LcmsFormat(sourceFormat), transform->target,
                              LcmsFormat(destinationFormat), transform->intent, 0);
    if (!lcms) return FALSE;
  }
  // Three bytes a pixel, rounded up to a multiple of 4: width 5 gives (15 + 3) & ~3 = 16, width 4
  // stays at 12.
  const DWORD row = (width * 3 + 3) & ~3u;
  const DWORD inStride = sourceStride ? sourceStride : row;
  const DWORD outStride = destinationStride ? destinationStride : row;
  const auto* in = static_cast<const unsigned char*>(source);
  auto* out = static_cast<unsigned char*>(destination);
  // Row by row, because the two strides may differ and padding is not pixel data. The offsets are
  // widened before multiplying so that a large bitmap does not wrap at 32 bits.
  for (DWORD y = 0; y < height; ++y) {
    cmsDoTransform(lcms, in + static_cast<std::size_t>(y) * inStride, out + static_cast<std::size_t>(y) * outStride,
                   width);
  }
  return TRUE;
}
