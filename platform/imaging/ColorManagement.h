#pragma once
// Image colour management: colour profiles, transforms between them and the
// translation of pixels through a transform, on Little CMS. The calls keep
// the shape of the system's colour-management interface that the driver
// was written against.
//
// Pixel formats name the byte order in memory: BM_RGBTRIPLETS is red,
// green, blue; BM_BGRTRIPLETS blue, green, red (the order of bitmap rows and
// palette entries).

#include "platform/base/types/WinTypes.h"

using HPROFILE = void*;
using HTRANSFORM = void*;

constexpr DWORD PROFILE_FILENAME = 1;
constexpr DWORD PROFILE_READ = 1;

// Intents in the system's numbering, which Little CMS shares (its header
// defines the same names as macros of the same values).
#ifndef INTENT_PERCEPTUAL
constexpr DWORD INTENT_PERCEPTUAL = 0;
constexpr DWORD INTENT_RELATIVE_COLORIMETRIC = 1;
constexpr DWORD INTENT_SATURATION = 2;
constexpr DWORD INTENT_ABSOLUTE_COLORIMETRIC = 3;
#endif

// Transform flags (quality and gamut checking are accepted; Little CMS
// always computes at its best precision here).
constexpr DWORD NORMAL_MODE = 0x00000002;
constexpr DWORD BEST_MODE = 0x00000003;
constexpr DWORD ENABLE_GAMUT_CHECKING = 0x00010000;
constexpr DWORD INDEX_DONT_CARE = 0;

enum BMFORMAT : DWORD {
  BM_RGBTRIPLETS = 0x0002,
  BM_BGRTRIPLETS = 0x0004,
};

struct PROFILE {
  DWORD dwType;        // PROFILE_FILENAME
  void* pProfileData;  // a NUL-terminated UTF-16 path
  DWORD cbDataSize;    // bytes of the path with its terminator
};

using PBMCALLBACKFN = BOOL (*)(ULONG, ULONG, ULONG_PTR);

// The folder of the installed colour profiles: "spool/drivers/color" in the
// system folder of the machine root. `machineName` must be null (this
// machine); `size` is in bytes, in and out. FALSE with
// ERROR_INSUFFICIENT_BUFFER (and the size needed) when the buffer is short.
BOOL GetColorDirectoryW(LPCWSTR machineName, LPWSTR buffer, DWORD* size);

// Null when the file cannot be opened or is not a colour profile.
HPROFILE OpenColorProfileW(const PROFILE* profile, DWORD desiredAccess, DWORD shareMode, DWORD creation);
BOOL IsColorProfileValid(HPROFILE profile, BOOL* valid);
BOOL CloseColorProfile(HPROFILE profile);

// A transform from the first profile through the others to the last (two
// profiles here: source and target), with the first intent.
HTRANSFORM CreateMultiProfileTransform(HPROFILE* profiles, DWORD profileCount, DWORD* intents, DWORD intentCount,
                                       DWORD flags, DWORD cmm);
BOOL DeleteColorTransform(HTRANSFORM transform);

// Translates width x height pixels from source to destination (they may be
// the same buffer). A stride of 0 means rows padded to a multiple of 4
// bytes. FALSE for an unknown format, a missing buffer or transform.
BOOL TranslateBitmapBits(HTRANSFORM transform, const void* source, BMFORMAT sourceFormat, DWORD width, DWORD height,
                         DWORD sourceStride, void* destination, BMFORMAT destinationFormat, DWORD destinationStride,
                         PBMCALLBACKFN callback, ULONG_PTR callbackData);
