// The cached reduced bitmap of a watermark (an "SWB" file), as the layout
// page and the preview read it back from the user's cache folder.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/ui/sheetsupport/sheet/SwbFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's length, so that a read past it is seen.
  const std::vector<BYTE> bytes(data, data + size);
  std::vector<BYTE> dib;
  ReadSwbDib(bytes.data(), bytes.size(), &dib);
  return 0;
}
