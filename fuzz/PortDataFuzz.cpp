// The printer data a port received, or a capture of it, read back into
// sheets of pixels as port2png does: the framed capture unframed, the
// raster streams among the printer's command packets decoded, and every
// sheet written as a PNG picture. The first byte chooses: bit 0 set, the
// input is a capture file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/output/PortDecoder.h"
#include "driver/output/PortSheetPng.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if (data[0] & 1) {
    std::string error;
    bytes = UnframeCapture(bytes, &error);
    if (!error.empty()) return 0;
  }
  // Sheets of up to 64 MiB: the decoding is the same as up to the tool's
  // limit, and a run stays within the fuzzer's memory.
  const PortData decoded = DecodePortData(bytes, std::uint64_t{64} << 20);
  // The picture of every sheet read, as the tool writes it; the largest
  // sheets are left out so that a run keeps its pace (their rows go
  // through the same writer).
  for (const PortSheet& sheet : decoded.sheets) {
    if (sheet.pixels.size() > (std::size_t{4} << 20)) continue;
    std::string png, reason;
    EncodeSheetPng(sheet, &png, &reason);
  }
  return 0;
}
