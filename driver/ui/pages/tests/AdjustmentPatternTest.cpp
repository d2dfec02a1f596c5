// The raw job that prints the head-adjustment pattern, byte for byte, for
// a model without any of the optional parts and for one with all of them
// at a fixed clock.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/pages/maintenance/AdjustmentPattern.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"

namespace {

std::vector<BYTE> Bytes(std::initializer_list<std::string> parts) {
  std::vector<BYTE> out;
  for (const std::string& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

const std::string kReset("\x1B\x40\x1B\x40", 4);
const std::string kPrinterId("Printer ID\x0D\x0A\x00", 13);
const std::string kRemote("\x1B\x28\x52\x08\x00\x00REMOTE1", 13);
const std::string kExit("\x1B\x00\x00\x00", 4);
const std::string kLoad("LD\x00\x00", 4);
std::string Ai(int kind) { return std::string("AI\x03\x00\x00\x00", 6) + static_cast<char>(kind); }

}  // namespace

TEST(AdjustmentPattern, MinimalModelSendsSixtyBytes) {
  SheetTestContext sheet("", SheetTestContext::ModelSource("discjet-d1", "flags20=0 flags24=0 flags40=0 flags72=0"));
  const std::vector<BYTE> block = BuildAdjustmentPattern(sheet.Settings(), SYSTEMTIME{});
  EXPECT_EQ(block.size(), 60u);
  EXPECT_EQ(block, Bytes({kReset, kPrinterId, kRemote, kExit, "\x0C", kReset, kRemote, kLoad, kExit}));
}

TEST(AdjustmentPattern, FullModelCarriesPrefixClockAndRequests) {
  // Three values per row, the date and time (0x2000), exit-packet mode
  // (first feature 0x20), both groups and the single value.
  SheetTestContext sheet(
      "", SheetTestContext::ModelSource("discjet-d1", "flags20=0x20 flags24=0x4000 flags40=0x3 flags72=0x2103"));
  SYSTEMTIME now{};
  now.wYear = 2026;
  now.wMonth = 12;
  now.wDay = 14;
  now.wHour = 21;
  now.wMinute = 5;
  now.wSecond = 9;
  const std::string prefix = std::string("\x00\x00\x00\x1B\x01\x40QJL 1284.4\x0A\x40QJL     \x0A", 27);
  const std::string clock = std::string("TI\x08\x00\x00\x07\xEA\x0C\x0E\x15\x05\x09", 12);
  const std::string end = std::string("JE\x01\x00\x00", 5);
  EXPECT_EQ(BuildAdjustmentPattern(sheet.Settings(), now),
            Bytes({prefix, kReset, kPrinterId, kRemote, clock, Ai(0), Ai(1), Ai(2), Ai(3), kExit, "\x0C", kReset,
                   kRemote, kLoad, end, kExit}));
}

TEST(AdjustmentPattern, RowRequestNeedsRowsAndNoSuppression) {
  for (auto [fields, hasRowRequest] : {std::pair{"flags72=0x3 flags24=0", true}, {"flags72=0x3 flags24=0x10000", false},
                                       {"flags72=0 flags24=0", false}}) {
    SheetTestContext sheet("", SheetTestContext::ModelSource("discjet-d1", std::string("flags40=0 ") + fields));
    const std::vector<BYTE> block = BuildAdjustmentPattern(sheet.Settings(), SYSTEMTIME{});
    const std::string text(block.begin(), block.end());
    EXPECT_EQ(text.find(Ai(0)) != std::string::npos, hasRowRequest) << fields;
  }
}
