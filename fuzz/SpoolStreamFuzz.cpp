// The spool record stream as the listing tool reads it back.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "driver/gfx/stream/SpoolDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const DecodedStream stream = DecodeSpoolStream(std::vector<std::uint8_t>(data, data + size));
  SpoolKinds(stream);
  return 0;
}
