// One image-loader module (PNG, JPEG, TIFF or GIF: KAVELO_FUZZ_LOADER names
// it at build time), reached by name as the program binds it, on a file
// holding the input.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/ImageLoaderLibraries.h"

#define KAVELO_FUZZ_CONCAT(a, b) a##b
#define KAVELO_FUZZ_LOADER_FUNCTION(name) KAVELO_FUZZ_CONCAT(Load, name)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FuzzInputFile input(data, size, ".img");
  HGLOBAL dib = nullptr;
  if (KAVELO_FUZZ_LOADER_FUNCTION(KAVELO_FUZZ_LOADER)(input.c_str(), &dib) == 0 && dib != nullptr) GlobalFree(dib);
  return 0;
}
