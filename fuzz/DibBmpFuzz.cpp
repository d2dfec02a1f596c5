// CDIB from the bytes of a BMP file, as a picture part loads one.

#include <cstddef>
#include <cstdint>

#include "app/drawlib/bitmaps/Dib.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInputFile input(data, size, ".bmp");
  CDIB dib;
  dib.LoadBmpFile(input.c_str());
  return 0;
}
