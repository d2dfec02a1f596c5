// The job data of the spooler-side hook and job control: the job data
// record worked out by hand from the page, the UI data of a centred
// borderless page, the ink set and the pre-print status word.

#include <gtest/gtest.h>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/jobrecords/JobData.h"
#include "driver/ui/ddi/jobrecords/JobDataRecords.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"

namespace {

class JobDataTest : public testing::Test {
 protected:
  void Make(const std::string& model) { printer = std::make_unique<DdiTestPrinter>("", model); }
  Bytes Page(const PageFields& page) {
    Bytes dm = printer->DevMode();
    SetPage(&dm, page);
    return dm;
  }
  Bytes JobData(Bytes dm, DWORD version = 1) {
    Bytes record(jobdata::kSize, 0xCC);
    StoreLE32(record.data(), version);
    answer = DRVUIGetJobDataEx2(AsDevMode(dm), record.data(), const_cast<LPWSTR>(printer->PrinterName().c_str()));
    return record;
  }
  std::unique_ptr<DdiTestPrinter> printer;
  BOOL answer = FALSE;
};

LONG At(const Bytes& record, std::size_t offset) { return static_cast<LONG>(LoadLE32(record.data() + offset)); }

TEST_F(JobDataTest, GoldenRecords) {
  // The A4 page at 720 dpi on a margin frame of 30, 40, 50 and 198 (1/360 inch).
  Make(TestModel("", "", "", "left=30 top=40 right=50 bottom=198"));
  struct Case {
    const char* what;
    PageFields page;
    LONG margins[4];  // left, top, right, bottom at 4, 8, 12, 16 (device pixels)
    LONG extent;      // 540
    LONG kind;        // 560
    LONG edges;       // 564
  };
  const Case cases[] = {
      // Borderless: no top and bottom margins; 540 = Rx * Ex / 360 with
      // Ex = 5952 * 360 / 720 = 2976, the page kind 2.
      {"borderless portrait", {.edges = 0x1}, {60, 0, 100, 0}, 720 * 2976 / 360, 2, 1},
      {"plain portrait", {}, {60, 80, 100, 396}, 0, 0, 0},
      // Rotated by 180 degrees: left with right and top with bottom.
      {"plain portrait turned", {.jobFlags = 256}, {100, 396, 60, 80}, 0, 0, 0},
      {"borderless extended", {.edges = 0x1 | 0x100}, {60, 0, 100, 0}, 5952, 3, 1},
  };
  for (const Case& c : cases) {
    const Bytes record = JobData(Page(c.page));
    EXPECT_TRUE(answer) << c.what;
    EXPECT_EQ(At(record, 4), c.margins[0]) << c.what;
    EXPECT_EQ(At(record, 8), c.margins[1]) << c.what;
    EXPECT_EQ(At(record, 12), c.margins[2]) << c.what;
    EXPECT_EQ(At(record, 16), c.margins[3]) << c.what;
    EXPECT_EQ(At(record, 540), c.extent) << c.what;
    for (std::size_t at = 544; at <= 556; at += 4) EXPECT_EQ(At(record, at), 0) << c.what << " " << at;
    EXPECT_EQ(At(record, 560), c.kind) << c.what;
    EXPECT_EQ(At(record, 564), c.edges) << c.what;
    EXPECT_EQ(LoadLE16(record.data() + 568), 9) << c.what;
    EXPECT_EQ(record[20], 0xCC) << "the caller's bytes stay: " << c.what;
    EXPECT_EQ(record[539], 0xCC) << c.what;
  }
}

TEST_F(JobDataTest, EachMarginIsCountedInDotsOfItsOwnAxisWhereTheTwoResolutionsDiffer) {
  // The paper's margins 30, 40, 50 and 198 (1/360 inch) at 1440 dpi across
  // the sheet and 720 down it. A landscape page lies turned on the sheet:
  // its left and right margins are the paper's top and bottom, down the
  // sheet, and its top and bottom the paper's sides, across it.
  Make(TestModel("", "", "", "left=30 top=40 right=50 bottom=198"));
  struct Case {
    const char* what;
    SHORT orientation;
    LONG margins[4];  // left, top, right, bottom at 4, 8, 12, 16 (device pixels)
  };
  const Case cases[] = {
      {"portrait", 1, {30 * 4, 40 * 2, 50 * 4, 198 * 2}},
      {"landscape", 2, {40 * 2, 50 * 4, 198 * 2, 30 * 4}},
  };
  for (const Case& c : cases) {
    const Bytes record = JobData(Page({.resolution = 1440, .resolutionDown = 720, .width = 11904, .orientation = c.orientation}));
    EXPECT_TRUE(answer) << c.what;
    EXPECT_EQ(At(record, 4), c.margins[0]) << c.what;
    EXPECT_EQ(At(record, 8), c.margins[1]) << c.what;
    EXPECT_EQ(At(record, 12), c.margins[2]) << c.what;
    EXPECT_EQ(At(record, 16), c.margins[3]) << c.what;
  }
}

TEST_F(JobDataTest, ARecordOfAnotherVersionOrPrinterIsNotFilled) {
  Make(TestModel(""));
  const Bytes dm = Page({});
  const Bytes record = JobData(dm, 2);
  EXPECT_FALSE(answer);
  Bytes untouched(jobdata::kSize, 0xCC);
  StoreLE32(untouched.data(), 2);
  EXPECT_EQ(record, untouched);
  Bytes out(64, 0xCC);
  EXPECT_FALSE(DRVUIGetInkSet(AsDevMode(const_cast<Bytes&>(dm)), out.data(), const_cast<LPWSTR>(u"No Such Printer")));
  EXPECT_EQ(out[0], 0xCC);
  EXPECT_TRUE(DRVUIGetInkSet(AsDevMode(const_cast<Bytes&>(dm)), out.data(),
                             const_cast<LPWSTR>(printer->PrinterName().c_str())));
  EXPECT_EQ(out, Bytes(64, 0));
}

TEST_F(JobDataTest, UiDataGivesTheEndsOfACentredBorderlessPageOnly) {
  Make(TestModel(""));
  struct Case {
    DWORD edges;
    LONG top, bottom;
  };
  const Case cases[] = {{0x0, 0, 0}, {0x1, 0, 0}, {0x1 | 0x8, 42, 198}, {0x1 | 0x8 | 0x100, 0, 0}};
  for (const Case& c : cases) {
    Bytes dm = Page({.edges = c.edges});
    Bytes record(44, 0xCC);
    EXPECT_TRUE(DRVUIGetUIData2(AsDevMode(dm), record.data(), nullptr, const_cast<LPWSTR>(printer->PrinterName().c_str())));
    EXPECT_EQ(At(record, uidata::kTop), c.top) << c.edges;
    EXPECT_EQ(At(record, uidata::kBottom), c.bottom) << c.edges;
    EXPECT_EQ(At(record, uidata::kLeft) | At(record, uidata::kRight) | At(record, 20) | At(record, 36), 0) << c.edges;
    EXPECT_EQ(LoadLE16(record.data() + 16), 0) << c.edges;
    EXPECT_EQ(record[18], 0xCC) << "not written";
    EXPECT_EQ(LoadLE16(record.data() + 40), 0) << c.edges;
  }
}

TEST_F(JobDataTest, APrintKindThreePageKeepsABottomOfAtLeast42) {
  Make(TestModel("", "", "class=3", "left=30 top=40 right=50 bottom=30"));
  Bytes dm = Page({});
  StoreLE32(dm.data() + 884, 0x1);  // centred printable area
  SettingsPtr settings(CreateDriverSettings(dm.data(), printer->Handle(), nullptr, nullptr));
  ASSERT_TRUE(settings);
  MarginSet first, second;
  EqualizeMargins(settings.get(), &first, &second, false);
  EXPECT_EQ(first.bottom, 42);
  EXPECT_EQ(first.left, 50);
  EXPECT_EQ(first.right, 50);
}

TEST_F(JobDataTest, ThePrePrintStatusLeavesTheCallersDevModeAsItWas) {
  Make(TestModel("flags24=0x2"));
  const DWORD one = 1, ppck = 0x20000;
  printer->SetValue(128, REG_DWORD, &one, sizeof one);  // stacker
  SettingsPtr settings = printer->Create();
  ASSERT_TRUE(SetRegistryValueByExtId(settings.get(), 263, &ppck, sizeof ppck, 0));
  Bytes dm = Page({});
  const Bytes before = dm;
  EXPECT_EQ(DRVUIGetPrePrintStatus(AsDevMode(dm), printer->Handle()), 0x20100u);
  EXPECT_EQ(dm, before);
}

}  // namespace
