#pragma once
// Reads a spool record stream back into its records: kind, place, length
// and a one-line description of the fields, for the listing tool and for
// tests that check what a driver wrote.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/runtime/ByteWindow.h"

struct DecodedRecord {
  std::uint8_t kind = 0;
  std::size_t offset = 0;
  std::size_t length = 0;
  std::string text;
};

struct DecodedStream {
  std::vector<DecodedRecord> records;
  // Empty when the whole stream was read; else what stopped the reading.
  std::string error;
};

// Reads a stream from `source` (of `size` bytes, UINT64_MAX when that is
// not known before it is read) record by record, handing each to `take` as
// soon as the stream holds the whole of it. Only the fields a record's
// description reads are held, never the data it carries (pass-through
// bytes, bitmap bits), so that a stream of any length is read in little
// memory. Answers "" when the whole stream was read, else what stopped the
// reading.
std::string ReadSpoolStream(const ByteSource& source, std::uint64_t size,
                            const std::function<void(const DecodedRecord&)>& take);

DecodedStream DecodeSpoolStream(const std::vector<std::uint8_t>& bytes);
// The record kinds in order, as "13 63 32 14" (hexadecimal).
std::string SpoolKinds(const DecodedStream& stream);
