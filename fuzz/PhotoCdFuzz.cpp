// A Photo CD image pack through the Photo CD access module, bound by
// ordinal as the program binds it, at each of the resolutions it lists.

#include <cstddef>
#include <cstdint>

#include "app/drawlib/bitmaps/PCD.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/runtime/GlobalMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const FuzzInputFile input(data + 1, size - 1, ".pcd");
  CPCD pcd;
  HGLOBAL dib = nullptr;
  // The first byte picks the resolution, including ones the pack lacks.
  if (pcd.ReadImage(input.c_str(), data[0] % 6, 0, &dib) == 0 && dib != nullptr) GlobalFree(dib);
  return 0;
}
