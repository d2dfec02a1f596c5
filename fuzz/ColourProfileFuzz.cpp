// A colour profile as the job's colour matching opens it from the colour
// folder: read and checked for RGB, then joined with the standard RGB
// profile both ways into transforms that translate a few pixels. The first
// byte chooses the intent (bits 0-1).

#include <cstddef>
#include <cstdint>
#include <string>

#include <lcms2.h>

#include "fuzz/FuzzSupport.h"
#include "platform/base/strings/WideString.h"
#include "platform/imaging/ColorManagement.h"

namespace {

// The same colours, rows of four pixels padded to 12 bytes.
constexpr BYTE kPixels[24] = {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 255,
                              12, 34, 56, 200, 100, 0, 0, 255, 0, 90, 90, 90};

void Translate(HPROFILE from, HPROFILE to, DWORD intent) {
  HPROFILE both[2] = {from, to};
  DWORD intents[2] = {intent, intent};
  HTRANSFORM transform = CreateMultiProfileTransform(both, 2, intents, 2, BEST_MODE, INDEX_DONT_CARE);
  if (!transform) return;
  BYTE out[24];
  TranslateBitmapBits(transform, kPixels, BM_RGBTRIPLETS, 4, 2, 0, out, BM_BGRTRIPLETS, 0, nullptr, 0);
  DeleteColorTransform(transform);
}

HPROFILE Open(const WString& path) {
  PROFILE profile{PROFILE_FILENAME, const_cast<WCHAR*>(path.c_str()), static_cast<DWORD>(2 * (path.size() + 1))};
  return OpenColorProfileW(&profile, PROFILE_READ, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const HPROFILE standard = [] {
    const std::string path = (FuzzFolder() / "srgb.icc").string();
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsSaveProfileToFile(srgb, path.c_str());
    cmsCloseProfile(srgb);
    return Open(Utf8ToUtf16(path));
  }();
  const FuzzInputFile input(data + 1, size - 1, ".icc");
  HPROFILE opened = Open(Utf8ToUtf16(input.Path()));
  if (!opened) return 0;
  BOOL valid = FALSE;
  if (IsColorProfileValid(opened, &valid) && valid) {
    const DWORD intent = data[0] & 3;
    Translate(opened, standard, intent);
    Translate(standard, opened, intent);
  }
  CloseColorProfile(opened);
  return 0;
}
