#pragma once
// Reads a spool record stream back into its records: kind, place, length
// and a one-line description of the fields, for the listing tool and for
// tests that check what a driver wrote.

#include <cstdint>
#include <string>
#include <vector>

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

DecodedStream DecodeSpoolStream(const std::vector<std::uint8_t>& bytes);
// The record kinds in order, as "13 63 32 14" (hexadecimal).
std::string SpoolKinds(const DecodedStream& stream);
