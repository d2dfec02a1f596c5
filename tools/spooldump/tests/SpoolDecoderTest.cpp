// Reading a spool record stream back: every record of a driver's job, and
// streams cut or damaged anywhere, which stop the listing with the reason
// and never read outside the stream.

#include "driver/gfx/stream/SpoolDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Fixture(const char* name) {
  std::ifstream in(std::string(std::getenv("KAVELO_TEST_DATA")) + "/" + name, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void Put(std::vector<std::uint8_t>* bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An image record with a source part of `bits` bytes of bits and a mask
// part behind them.
std::vector<std::uint8_t> MaskedImage(std::uint32_t bits) {
  std::vector<std::uint8_t> record = {0x41, 3, 0xCC, 0xCC};
  for (const std::uint32_t coordinate : {1, 2, 3, 4, 0, 0, 4, 2}) Put(&record, coordinate, 2);  // dest, source
  Put(&record, 20 + bits, 4);
  for (const auto& [value, size] : {std::pair{7u, 2}, {0u, 2}, {4u, 4}, {2u, 4}, {16u, 4}, {0u, 4}}) Put(&record, value, size);
  record.resize(record.size() + bits, 0x5A);
  for (const auto& [value, size] : {std::pair{5u, 2}, {6u, 2}, {2u, 4}, {0u, 2}}) Put(&record, value, size);
  return record;
}

// The stream's records and where it stopped, one line each.
std::string Listing(const std::vector<DecodedRecord>& records, const std::string& error) {
  std::string text;
  for (const DecodedRecord& r : records) {
    text += std::to_string(r.offset) + " " + std::to_string(r.kind) + " " + std::to_string(r.length) + " " + r.text + "\n";
  }
  return text + error;
}

}  // namespace

TEST(SpoolDecoder, ListsEveryRecordOfAJob) {
  const DecodedStream stream = DecodeSpoolStream(Fixture("job.prn"));
  EXPECT_EQ(stream.error, "");
  EXPECT_EQ(SpoolKinds(stream), "11 13 62 32 61 32 63 23 41 14");
  ASSERT_EQ(stream.records.size(), 10u);
  EXPECT_EQ(stream.records[7].text, "glyph at (100,800) 117x146 bits 2190 payload 2200");
  EXPECT_EQ(stream.records[8].text,
            "image parts 1 rop 0xcccc dest (1000,1000)-(1040,1020) source (0,0)-(4,2) format 7 encoding 0 4x2 row 16 "
            "palette 0");
}

TEST(SpoolDecoder, DamagedStreamsStopWithTheReason) {
  const std::vector<std::uint8_t> job = Fixture("job.prn");
  // The job's page start (four bytes at 0xd58) and a record of an unknown kind.
  std::vector<std::uint8_t> unknownAfterPageStart(job.begin() + 0xd58, job.begin() + 0xd5c);
  for (const std::uint8_t byte : {0x7E, 0, 0, 0}) unknownAfterPageStart.push_back(byte);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::size_t records;
    std::string error;
  } cases[] = {
      // Found by fuzzing: the length field of a pass-through record lies
      // past the end of a four-byte stream.
      {"length field before the header fits", Fixture("length-before-header.prn"), 0,
       "record 0x17 at offset 0 is cut short"},
      // Found by fuzzing: a large glyph whose own length leaves no room for
      // the fields read at fixed offsets.
      {"glyph short of its fields", Fixture("glyph-short-of-its-fields.prn"), 0, "record 0x24 at offset 0 is cut short"},
      {"job cut inside its glyph", std::vector<std::uint8_t>(job.begin(), job.begin() + 0xda8 + 100), 7,
       "record 0x23 at offset 3496 is cut short"},
      {"one byte", {0x13}, 0, "record 0x13 at offset 0 is cut short"},
      {"unknown kind after a page start", unknownAfterPageStart, 1, "unknown record 0x7e at offset 4"},
      {"pen style count past the stream", {0x61, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 0,
       "record 0x61 at offset 0 is cut short"},
      {"image source length past the stream",
       {0x41, 1, 0xCC, 0xCC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0}, 0,
       "record 0x41 at offset 0 is cut short"},
  };
  for (const auto& c : cases) {
    const DecodedStream stream = DecodeSpoolStream(c.bytes);
    EXPECT_EQ(stream.records.size(), c.records) << c.name;
    EXPECT_EQ(stream.error, c.error) << c.name;
  }
}

// A stream read in pieces of any size, its length known before it is read
// (a file's) or not (a pipe's), reads as it does whole: records across
// pieces, an image's mask part behind more bits than a piece holds, and
// the same reason where a damaged stream stops.
TEST(SpoolDecoder, AStreamReadInPiecesReadsAsAWhole) {
  const std::vector<std::uint8_t> job = Fixture("job.prn");
  std::vector<std::uint8_t> masked = job;
  const std::vector<std::uint8_t> image = MaskedImage(100000);
  masked.insert(masked.end() - 4, image.begin(), image.end());
  const DecodedStream whole = DecodeSpoolStream(masked);
  ASSERT_EQ(whole.records.size(), 11u) << whole.error;
  EXPECT_EQ(whole.records[9].text,
            "image parts 3 rop 0xcccc dest (1,2)-(3,4) source (0,0)-(4,2) format 7 encoding 0 4x2 row 16 palette 0 "
            "mask at (5,6)");
  const std::vector<std::uint8_t> streams[] = {
      masked,
      std::vector<std::uint8_t>(masked.begin(), masked.end() - 100),
      std::vector<std::uint8_t>(job.begin(), job.begin() + 0xda8 + 100),
      {0x61, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F},
  };
  for (const std::vector<std::uint8_t>& bytes : streams) {
    const DecodedStream expected = DecodeSpoolStream(bytes);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
      for (const bool sized : {true, false}) {
        std::size_t at = 0;
        const ByteSource source = [&](std::uint8_t* into, std::size_t most) {
          const std::size_t count = std::min({most, piece, bytes.size() - at});
          std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), count, into);
          at += count;
          return count;
        };
        std::vector<DecodedRecord> records;
        const std::string error = ReadSpoolStream(source, sized ? bytes.size() : UINT64_MAX,
                                                  [&](const DecodedRecord& record) { records.push_back(record); });
        EXPECT_EQ(Listing(records, error), Listing(expected.records, expected.error))
            << bytes.size() << " bytes in pieces of " << piece << (sized ? ", sized" : "");
      }
    }
  }
}
