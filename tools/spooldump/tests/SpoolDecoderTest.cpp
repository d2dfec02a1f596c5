// Reading a spool record stream back: every record of a driver's job, and
// streams cut or damaged anywhere, which stop the listing with the reason
// and never read outside the stream.

#include "driver/gfx/stream/SpoolDecoder.h"

#include <gtest/gtest.h>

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
