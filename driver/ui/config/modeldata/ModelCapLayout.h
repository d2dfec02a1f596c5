#pragma once
// The byte layout of the model capability file, shared by the driver's
// loader and the tool that builds the file from its text source. All
// numbers are little-endian.
//
//   file header (16): u32 @4 model block offset, u32 @8 count record offset,
//                     u32 @12 LFP block offset (0 = none)
//   model block (128), directly followed by the ink-set rows (32 each) and
//                     the eight tables back to back, table 1 first
//   count record (16), directly followed by the mode rows (128 each)
//   LFP block: 16-byte header (u16 @0 rows offset from the block, u16 @2,
//              u32 @4, u16 @8 row count), rows of 16 bytes

#include <cstddef>
#include <cstdint>

namespace modelcap {

constexpr std::uint16_t kVersion = 1808;

constexpr std::size_t kFileHeaderSize = 16;
constexpr std::size_t kHeaderModelOffset = 4;
constexpr std::size_t kHeaderCountOffset = 8;
constexpr std::size_t kHeaderLfpOffset = 12;

constexpr std::size_t kModelBlockSize = 128;
constexpr std::size_t kModelVersion = 2;
constexpr std::size_t kModelInkWord = 36;
constexpr std::size_t kModelInkSetCount = 44;
constexpr std::size_t kModelTableCounts = 46;  // 8 x u16, tables 1 to 8
constexpr std::size_t kModelDefaultInkSet = 114;
constexpr std::size_t kModelInkMask = 116;

constexpr std::size_t kInkSetRowSize = 32;
constexpr std::size_t kInkSetCodes = 8;  // 16 code bytes at this row offset
constexpr std::size_t kInkCodeCount = 16;

constexpr std::size_t kCountRecordSize = 16;
constexpr std::size_t kModeRowSize = 128;

constexpr std::size_t kTableCount = 8;
constexpr std::size_t kTableRowSizes[kTableCount] = {56, 16, 64, 16, 8, 48, 8, 240};

constexpr std::size_t kLfpHeaderSize = 16;
constexpr std::size_t kLfpRowSize = 16;

// The largest a model capability file can be: every block the loader
// reaches, each as large as its 16-bit counts let it be, laid end to end.
// The loader refuses a larger file before it reads a byte of it.
constexpr std::uint64_t kMaxRows = 0xFFFF;
constexpr std::uint64_t kMaxFileSize = [] {
  std::uint64_t tableRow = 0;
  for (const std::size_t size : kTableRowSizes) tableRow += size;
  return kFileHeaderSize + kCountRecordSize + 3 * kMaxRows * kModeRowSize + kModelBlockSize +
         kMaxRows * kInkSetRowSize + kMaxRows * tableRow + kLfpHeaderSize + 0xFFFF + kMaxRows * kLfpRowSize;
}();

}  // namespace modelcap
