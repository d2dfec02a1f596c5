// The watermark in the settings, over the list of the test resources: two
// built-in text marks, then user marks of the resource library (kind 2,
// one of them not a bitmap) and of bitmap files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kRecord = 1496;

// The head of a bitmap file; a negative height is a top-down bitmap.
void WriteBitmapHead(const fs::path& path, LONG width, LONG height) {
  std::vector<BYTE> b(54, 0);
  StoreLE16(&b[0], 0x4D42);
  StoreLE32(&b[14], 40);
  StoreLE32(&b[18], static_cast<DWORD>(width));
  StoreLE32(&b[22], static_cast<DWORD>(height));
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 54);
}

class WatermarkSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    UseMeasurementLocale("de_DE.UTF-8");
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
    settings = printer->Create();
    ASSERT_TRUE(settings);
    fs::remove(Utf16ToUtf8(settings->GetListPath()));
    ASSERT_TRUE(settings->EnsureLoaded(3));
    ASSERT_EQ(Count(), 2);
    // User marks: 2 and 3 in the resource library, 4 and 5 bitmap files.
    const fs::path folder = testing_support::FreshTestFolder("watermark-settings");
    WriteBitmapHead(folder / "topdown.bmp", 400, -200);
    WriteBitmapHead(folder / "bottomup.bmp", 400, 200);
    BYTE* records = settings->GetRecords();
    ASSERT_NE(records, nullptr);
    const struct {
      LONG kind;
      const char* file;
      WORD position;
    } marks[] = {{2, "", 0}, {2, "", 0}, {5, "topdown.bmp", 3}, {5, "bottomup.bmp", 9}};
    for (std::size_t k = 0; k < 4; ++k) {
      BYTE* r = records + (2 + k) * kRecord;
      std::fill(r, r + kRecord, BYTE{0});
      StoreLE16(r, static_cast<WORD>(2 + k));
      StoreLE32(r + 6, static_cast<DWORD>(marks[k].kind));
      StoreLE16(r + 122, marks[k].position);
      StoreLE16(r + 124, 1);
      StoreLE16(r + 426, 40);
      r[436] = 0x10;  // blue
      StoreLE16(r + 440, 30);
      StoreLE16(r + 1490, 123);
      const std::u16string path = Utf8ToUtf16((folder / marks[k].file).string());
      for (std::size_t i = 0; *marks[k].file && i < path.size(); ++i) StoreLE16(r + 442 + 2 * i, path[i]);
    }
    ASSERT_TRUE(settings->SetUserCount(4));
    ASSERT_TRUE(settings->SetTotalCount(6));
  }
  LONG Count() {
    LONG n = -1;
    settings->GetTotalCount(&n);
    return n;
  }
  RECT Rectangle() {
    BYTE bytes[16] = {};
    settings->GetBytes912(bytes);
    return {static_cast<LONG>(LoadLE32(bytes)), static_cast<LONG>(LoadLE32(bytes + 4)),
            static_cast<LONG>(LoadLE32(bytes + 8)), static_cast<LONG>(LoadLE32(bytes + 12))};
  }
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

TEST_F(WatermarkSettingsTest, SwitchingOnAddsTheKindBitOfTheMark) {
  struct Case {
    LONG index, on, flags;
  };
  for (const Case& c : {Case{0, 1, 17}, Case{2, 1, 9}, Case{4, 1, 17}, Case{2, 0, 0}, Case{9, 1, 1}}) {
    settings->SetWatermarkIndex(c.index);
    settings->SetWatermarkOn(c.on);
    EXPECT_EQ(settings->GetWatermarkFlags(), c.flags) << c.index << " " << c.on;
  }
}

TEST_F(WatermarkSettingsTest, AChosenIndexMustNameAMark) {
  struct Case {
    const char* name;
    LONG index;
    bool on, stays;
  };
  const Case cases[] = {
      {"a negative index, off, is left alone", -1, false, false},
      {"a negative index, on", -1, true, false},
      {"the mark count", 6, true, false},
      {"past the marks", 9, true, false},
      {"a mark", 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings->SetWatermarkIndex(c.index);
    settings->SetWatermarkFlags(c.on ? 1 : 0);
    settings->SetWatermarkSize(99);
    settings->ValidateWatermarkIndex();
    EXPECT_EQ(settings->IsWatermarkOn() != FALSE, c.stays);
    EXPECT_EQ(settings->GetWatermarkIndex(), c.index);
    // A mark that stays is applied again: its size and its colour ("B").
    EXPECT_EQ(settings->GetWatermarkSize(), c.stays ? 50 : 99);
  }
  DWORD colour = 0;
  settings->GetWatermarkColor(&colour);
  EXPECT_EQ(colour, 0x0000FFu);
  EXPECT_EQ(settings->GetWatermarkFlags(), 17);
}

TEST_F(WatermarkSettingsTest, TheAspectIsMeasuredFromTheMarksBitmap) {
  struct Case {
    const char* name;
    LONG index;
    bool measured;
  };
  const Case cases[] = {
      {"a 400 x 200 bitmap in the resource library", 2, true},
      {"a top-down bitmap file", 4, true},
      {"a bottom-up bitmap file", 5, true},
      {"a resource that is not a bitmap", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings->ApplyWatermarkRecord(c.index);
    ASSERT_TRUE(settings->IsWatermarkOn());
    ASSERT_EQ(settings->GetWatermarkAspect(), 123);  // the mark's stored aspect
    EXPECT_EQ(settings->MeasureWatermarkBitmap() != FALSE, c.measured);
    EXPECT_EQ(settings->GetWatermarkAspect(), c.measured ? 200 : 123);
    EXPECT_EQ(settings->IsWatermarkOn() != FALSE, c.measured);
  }
  std::vector<BYTE> record(kRecord);
  ASSERT_TRUE(settings->CopyMarkRecord(4, record.data(), kRecord));
  EXPECT_EQ(settings->GetWatermarkMarkScale(record.data(), 4), 200);
}

TEST_F(WatermarkSettingsTest, TheMarkIsFittedToThePrintableAreaKeepingItsAspect) {
  // A4 on the feeder at 720 dpi: 5784 x 7938 dots printable. A mark of
  // aspect 200 at 50 percent takes half the width and keeps its shape:
  // 5000 x 1821 ten-thousandths of the area, centred (position code 0).
  settings->ApplyWatermarkRecord(2);
  settings->SetWord906(0);
  settings->SetWatermarkSize(50);
  EXPECT_TRUE(settings->FitWatermarkSize());
  RECT r = Rectangle();
  EXPECT_EQ(r.left, 2500);
  EXPECT_EQ(r.right, 7500);
  EXPECT_EQ(r.top, 4089);
  EXPECT_EQ(r.bottom, 5911);
  // Landscape turns the area: the mark is measured against the long side.
  settings->SetOrientation(2);
  r = Rectangle();
  EXPECT_EQ(r.right - r.left, 5000);
  EXPECT_EQ(r.bottom - r.top, 3432);  // 3431 centred by halves
  // At 1440 x 720 dpi the area's sides are compared on paper: the mark
  // takes the same share of it.
  settings->SetOption(2, 3);
  for (const LONG orientation : {2, 1}) {
    settings->SetOrientation(orientation);
    EXPECT_TRUE(settings->FitWatermarkSize());
    r = Rectangle();
    EXPECT_EQ(r.right - r.left, 5000) << orientation;
    EXPECT_NEAR(r.bottom - r.top, orientation == 2 ? 3432 : 1822, 1) << orientation;
  }
}

}  // namespace
