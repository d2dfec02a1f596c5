#pragma once
// Reads the printer data a port received (or a capture of it) back into
// sheets of pixels: the PWG Raster streams in it, whatever the printer's
// command packets around them, each sheet a PWG page.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/runtime/ByteWindow.h"

struct PortSheet {
  unsigned width = 0;
  unsigned height = 0;
  unsigned channels = 0;  // 3 red, green, blue; 1 grey
  unsigned resolution[2] = {0, 0};
  // What the page header says of the paper: its size in points
  // (PageSize), the source it is fed from (MediaPosition), its media type
  // and its PWG size name; and how many copies of the page it asks for
  // (NumCopies).
  unsigned pageSize[2] = {0, 0};
  unsigned mediaPosition = 0;
  std::string mediaType;
  std::string pageSizeName;
  unsigned copies = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, width x channels bytes each
};

struct PortData {
  // The sheets read whole, each with width x height x channels bytes.
  std::vector<PortSheet> sheets;
  // Empty when everything read; else why the reading stopped.
  std::string error;
};

// The data of a capture file (its 556-byte head and framed records) made
// plain: the bytes of its chunks in order.
std::vector<std::uint8_t> UnframeCapture(const std::vector<std::uint8_t>& capture, std::string* error);
// The printer data of `source`, which may be a capture of it: its bytes as
// they are, or, when they start as a capture file, the bytes of its chunks
// in order, unframed as they are read. Why the unframing stopped before the
// capture's end ("a chunk runs past the end of the capture") goes into
// `framingError`, which outlives the source.
ByteSource PortDataSource(ByteSource source, std::string* framingError);

// Sheets are decoded line by line, their pixels growing with the data; a
// sheet of more than `maxSheetBytes` of pixels (the default is more than a
// 44-inch banner at 1440 x 720 dpi) is refused before any of it is read.
constexpr std::uint64_t kMaxPortSheetBytes = std::uint64_t{3} << 30;
PortData DecodePortData(const std::vector<std::uint8_t>& bytes, std::uint64_t maxSheetBytes = kMaxPortSheetBytes);

// Decodes the printer data of `source` as DecodePortData does, handing
// each sheet to `take` as soon as it is read whole instead of keeping it:
// what is held is one sheet and the line of data being decoded, so that
// data of any length is read in the memory of its largest sheet. `take`
// answering false stops the reading. Answers "" when everything was read
// (or `take` stopped it), else why the reading stopped.
std::string ReadPortSheets(const ByteSource& source, const std::function<bool(PortSheet&& sheet)>& take,
                           std::uint64_t maxSheetBytes = kMaxPortSheetBytes);
