// The BMP of a watermark mark, as job control reads it from the user's file
// (pixels at the file header's offset) or from the stamp resource library
// (pixels after the palette), into a packed bitmap. The first byte
// chooses: bit 0 set, the resource form.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/jobctl/job/decorations/JcBmpReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // A copy of exactly the input's length, so that a read past it is seen.
  const std::vector<BYTE> bytes(data + 1, data + size);
  std::vector<BYTE> packed;
  std::string why;
  JcReadBmp(bytes.data(), bytes.size(), (data[0] & 1) ? JcBmpPixels::kAfterPalette : JcBmpPixels::kFileOffset,
            &packed, &why);
  return 0;
}
