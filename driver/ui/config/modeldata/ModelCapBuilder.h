#pragma once
// Builds a model capability file from its readable text source, so that the
// binary is never edited by hand and tests can build variants of it.
//
// The source is a list of records, one per line; '#' starts a comment. A
// line names the record kind and then its fields as name=value pairs:
//
//   model    version=1808 ink_word=6 ink_mask=0x3F colour_index=01,02,03
//   count    version=1808 k4=3 k5=10
//   inkset   codes=01,02,03,04,05,06
//   mode     group=1 preset=1 quality=2 media=1 colour=1 kind=0
//   paper    size=9 width=2976 height=4209 sources=0xF frame=0
//   frame    left=42 top=42 right=42 bottom=198
//   source   number=7 code=1 flags=0x2000
//   table4 | quality | media | table7 | mode240 | lfp | lfprow
//
// Every field can also be given by its type and byte offset in the record:
// i8@N, u8@N, i16@N, u16@N, i32@N, u32@N take a number (decimal, 0x hex,
// or negative); bytes@N takes hexadecimal bytes separated by commas. The
// named fields are aliases of those (see the schema in the source file).
// Row counts, the count record's k1 to k3 (from the mode rows' groups) and
// all offsets are computed; "count" sets version, k4 and k5, "model" every
// model-block field except the counts it holds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/ui/config/modeldata/ModelCapLayout.h"

// The longest source a model capability file can come from. The file counts
// each kind of row in 16 bits, so a source describes at most 65535 rows of
// each of its 13 kinds besides its model, count and LFP header records; a
// record's line needs its kind, one field for each byte of its record (none
// longer than "u8@239=0xFF ", 12 characters) and room for a comment as long
// again. That is some 1.4 GB, tens of thousands of times the sources the
// printers have: a longer file cannot be a source and is refused unread.
constexpr std::uint64_t ModelCapSourceLimit() {
  using namespace modelcap;
  constexpr std::uint64_t kMostRows = 0xFFFF, kFieldChars = 12, kKindChars = 16;
  std::uint64_t rowBytes = kInkSetRowSize + 3 * kModeRowSize + kLfpRowSize;
  for (const std::size_t size : kTableRowSizes) rowBytes += size;
  const std::uint64_t rows = kMostRows * (1 + kTableCount + 3 + 1) + 3;
  const std::uint64_t bytes = kMostRows * rowBytes + kModelBlockSize + kCountRecordSize + kLfpHeaderSize;
  return 2 * (rows * kKindChars + bytes * kFieldChars);
}
constexpr std::uint64_t kModelCapSourceLimit = ModelCapSourceLimit();

// The file's bytes, or an empty vector with a message naming the line. A
// source with no record in it (only comments and blank lines) holds no
// model and is refused, as is one with more rows of a kind than the file
// can count, and one whose last record has no line end after it (a source
// cut short in the middle of that record).
std::vector<std::uint8_t> BuildModelCapFile(std::string_view source, std::string* error);

// The file of a printer's model, built as BuildModelCapFile builds it from a
// source that must also be whole: one that lacks the model or count record,
// or every row of a list the printer's settings choose from (ink sets,
// sources, papers, frames, qualities, media, print modes, mode rows), is
// refused, naming its last line: a source cut short at the end of a line
// reads as a shorter source, and only what it lacks tells it. Tests build
// the models they need, small and partial, with BuildModelCapFile.
std::vector<std::uint8_t> BuildWholeModelCapFile(std::string_view source, std::string* error);
