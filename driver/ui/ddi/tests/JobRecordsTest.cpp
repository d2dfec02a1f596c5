// The job records of job control: the job-information handle, the main
// record's geometry by layout class, the head-code record, the paper code
// of user sizes, the model's kinds and the error that sticks to a handle.

#include <gtest/gtest.h>

#include <cstring>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/jobrecords/JobDataRecords.h"
#include "driver/ui/ddi/jobrecords/JobStructBuilder.h"
#include "driver/ui/ddi/jobrecords/LockedMemory.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"
#include "platform/base/strings/CodePage.h"

namespace {

// Drives the job records from creation to release through the exported calls. Make installs a
// printer with the model fields a test needs, Handle builds a DEVMODE and a request for it and
// returns the job-information handle, and the tests then ask CreateStruct for records and compare
// their fields. The printer has to exist before Handle runs, because Handle reads it. Records go
// back through DestroyStruct before the handle they came from goes to DestroyQuibInfo.
class JobRecordsTest : public testing::Test {
 protected:
  void Make(const std::string& modelFields) {
    printer = std::make_unique<DdiTestPrinter>("", TestModel(modelFields + " job_block=1 job_extra=1"));
  }
  // A handle for a DEVMODE of the printer with the page's fields.
  QuibInfo* Handle(const PageFields& page, DWORD jobFlags = 0) {
    // The request holds raw pointers to devMode and jobBlock, so both are fixture members and
    // outlive this function. A second call overwrites them, so a test finishes with one handle
    // before it asks for the next.
    devMode = printer->DevMode();
    SetPage(&devMode, page);
    StoreLE32(jobBlock + 8, jobFlags);
    request = QuibRequest{devMode.data(), jobBlock, u"First text", nullptr, 77, printer->PrinterName().c_str()};
    return CreateQuibInfo(&request);
  }
  std::unique_ptr<DdiTestPrinter> printer;
  Bytes devMode;
  BYTE jobBlock[40] = {1, 2, 3, 4, 5, 6, 7, 8};
  QuibRequest request{};
};

TEST_F(JobRecordsTest, TheHandleKeepsTheJobsValuesAndTheKindsAreTheModels) {
  Make("");
  QuibInfo* info = Handle({}, kJobFlagPhotoPage);
  ASSERT_NE(info, nullptr);
  ASSERT_NE(info->record, nullptr);
  EXPECT_NE(info->printer, nullptr);
  EXPECT_EQ(info->record->flags, kQuibAlways | kQuibPhotoPage);
  EXPECT_EQ(info->record->value, 77u);
  // Handle writes the job flags behind the first eight bytes, which stay 1 to 8. Read as a
  // little-endian 64-bit number, the first byte ends up lowest.
  EXPECT_EQ(info->record->jobBlockHead, 0x0807060504030201u);
  EXPECT_EQ(std::u16string(info->record->firstText), u"First text");
  EXPECT_EQ(info->record->firstLength, 10u);
  EXPECT_EQ(info->record->secondText, nullptr);
  EXPECT_EQ(info->record->color, 2u);

  // This kind returns a plain number instead of a pointer, so there is nothing to destroy
  // afterwards.
  EXPECT_EQ(CreateStruct(kJobStructModelValues, info), 0x00010002);
  EXPECT_EQ(CreateStruct(3, info), 0);
  int result = 0;
  DestroyStruct(kJobStructMain, nullptr, &result);
  EXPECT_EQ(result, 1);
  result = 0;
  // The record passed here is the live handle, which the paths record below still needs, so
  // freeing it for type 7 would break the rest of the test.
  DestroyStruct(7, reinterpret_cast<void*>(info), &result);
  EXPECT_EQ(result, 1) << "an unknown type frees nothing";

  auto* paths = reinterpret_cast<JobStructPaths*>(CreateStruct(kJobStructPaths, info));
  ASSERT_NE(paths, nullptr);
  EXPECT_EQ(paths->value, 77u);
  EXPECT_EQ(paths->jobBlockHead, 0x0807060504030201u);
  EXPECT_EQ(paths->count, 17u);  // "OutPutResouceNum=17.num"
  DestroyStruct(kJobStructPaths, paths, nullptr);
  EXPECT_TRUE(DestroyQuibInfo(info));
  EXPECT_EQ(CreateQuibInfo(nullptr), nullptr);
  // The rest of the request is unchanged and worked above, so the null result comes from the
  // printer name.
  request.printerName = u"No Such Printer";
  EXPECT_EQ(CreateQuibInfo(&request), nullptr);
}

TEST_F(JobRecordsTest, AMainKindOfZeroGivesNullFromThenOn) {
  printer = std::make_unique<DdiTestPrinter>("", TestModel("job_main=0"));
  QuibInfo* info = Handle({});
  // Creating the handle succeeds even with this model; the error arises when the main record is
  // asked for.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(CreateStruct(kJobStructMain, info), 0);
  EXPECT_EQ(info->builder->Error(), kBuildBadRequest);
  EXPECT_EQ(CreateStruct(kJobStructMedia, info), 0) << "the error stays with the handle";
  EXPECT_TRUE(DestroyQuibInfo(info));
}

TEST_F(JobRecordsTest, GeometryByLayoutClass) {
  struct Case {
    const char* what;
    const char* model;
    PageFields page;
    LONG printable[2];
    WORD block;      // placement kind, 0 without a block record
    LONG blockValues[2];
  };
  // The A4 page at 360 dpi (2976 x 4209 px) on the margin frame 42, 42,
  // 42, 198.
  const PageFields plain{.resolution = 360, .width = 2976, .height = 4209, .edges = 0x1 | 0x100};
  PageFields tray = plain;
  tray.edges = 0x1 | 0x8;
  tray.extraFlags = 0x1 | 0x2;
  PageFields roll = plain;
  roll.edges = 0x8;
  roll.word478 = 1;
  // In numbers: the side margins take 42 + 42 = 84 from 2976 and leave 2892. For 0xB80, 51300 /
  // -360 is -142.5 and truncates to -142, so the height grows to 4351, and the block ends at 4351
  // - 340 = 4011, which is the page height less the bottom margin of 198.
  const Case cases[] = {
      // 0x80: no edge allowance and no block.
      {"0x80", "", plain, {2976, 4209}, 0, {0, 0}},
      // 0xB80 without feature word 3 bit 0x200: ey = (360 * 142 + 180) / -360
      // = -142, so the printable height exceeds the page's; the block runs
      // from the top margin to the printable height less the bottom and ey.
      {"0xB80", "", tray, {2976 - 84, 4209 + 142}, 2, {42, 4209 + 142 - (198 + 142)}},
      // 0x4040 with the bit: ey is 0, ex the side margins.
      {"0x4040", "flags28=0x200", roll, {2976 - 84, 4209}, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    Make(c.model);
    QuibInfo* info = Handle(c.page);
    ASSERT_NE(info, nullptr) << c.what;
    // The case's label is also its expected layout code: strtol with base 16 accepts the 0x
    // prefix.
    EXPECT_EQ(info->record->settings->GetLayoutCode() & 0xFFFF, strtol(c.what, nullptr, 16)) << c.what;
    auto* main = reinterpret_cast<JobStructMain*>(CreateStruct(kJobStructMain, info));
    ASSERT_NE(main, nullptr) << c.what;
    EXPECT_EQ(main->mainKind, 1) << c.what;
    EXPECT_EQ(main->resolutionX, 360u) << c.what;
    EXPECT_EQ(main->printable[0], c.printable[0]) << c.what;
    EXPECT_EQ(main->printable[1], c.printable[1]) << c.what;
    EXPECT_EQ(main->marker, 0xFFFF) << c.what;
    EXPECT_EQ(main->processing & 0x80000000u, 0x80000000u) << c.what;
    if (c.block) {
      ASSERT_NE(main->block, nullptr) << c.what;
      EXPECT_EQ(main->block->kind, 1) << c.what;
      EXPECT_EQ(main->block->placement, c.block) << c.what;
      EXPECT_EQ(main->block->first, c.blockValues[0]) << c.what;
      EXPECT_EQ(main->block->second, c.blockValues[1]) << c.what;
    } else {
      EXPECT_EQ(main->block, nullptr) << c.what;
    }
    DestroyStruct(kJobStructMain, main, nullptr);
    DestroyQuibInfo(info);
  }
}

TEST_F(JobRecordsTest, UserSizedPaperCodesOnARollModel) {
  Make("flags28=0x200");
  struct Case {
    LONG height;  // px at 360 dpi
    DWORD code;
  };
  // 2000 px is 1411 tenths of a millimetre, 2200 px 1552.
  for (const Case& c : {Case{2000, 768}, Case{2200, 256}}) {
    // The two pages differ in height alone, so the change of code from 768 to 256 falls between
    // 1411 and 1552 tenths of a millimetre.
    QuibInfo* info = Handle({.resolution = 360, .width = 2976, .height = c.height, .outputPaper = 256});
    ASSERT_NE(info, nullptr);
    auto* main = reinterpret_cast<JobStructMain*>(CreateStruct(kJobStructMain, info));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->paperCode, c.code) << c.height;
    DestroyStruct(kJobStructMain, main, nullptr);
    DestroyQuibInfo(info);
  }
}

TEST_F(JobRecordsTest, TheHeadCodeRecord) {
  // Six heads of a six-ink model (kind '3'), two lines.
  Make("ink_word=0x106 flags20=0x2000");
  // The literal is split because C is a hexadecimal digit and would otherwise join the \xFE
  // escape. A line is CW:, the kind 3, six codes and 0xFE, 11 bytes; two lines and the closing
  // 0xFF make 23, which is sizeof less the terminating zero.
  const BYTE empty[] = "CW:3222222\xFE" "CW:3222222\xFE\xFF";
  QuibInfo* info = Handle({});
  auto* media = reinterpret_cast<JobStructMedia*>(CreateStruct(kJobStructMedia, info));
  ASSERT_NE(media, nullptr);
  ASSERT_NE(media->headCodes, nullptr);
  // The bytes after the 23 used ones must be zero, so the comparison covers the whole 32.
  Bytes expected(32, 0);
  std::memcpy(expected.data(), empty, sizeof empty - 1);
  EXPECT_EQ(Bytes(media->headCodes, media->headCodes + 32), expected) << "without QB_HEADID every code is '2'";
  EXPECT_EQ(media->mediaKind, 2);
  DestroyStruct(kJobStructMedia, media, nullptr);
  DestroyQuibInfo(info);

  BYTE headId[headid::kSize] = {};
  StoreLE32(headId, 1);
  // The first line gets 0x10A to 0x10F, of which 10 to 15 remain in the record; the second gets 20
  // to 25.
  for (int j = 0; j < 6; ++j) {
    StoreLE32(headId + headid::kFirstValues + 4 * j, 0x100 + 10 + j);  // the low byte counts
    StoreLE32(headId + headid::kSecondValues + 4 * j, 20 + j);
  }
  printer->SetValue(116, REG_BINARY, headId, sizeof headId);
  info = Handle({});
  media = reinterpret_cast<JobStructMedia*>(CreateStruct(kJobStructMedia, info));
  ASSERT_NE(media, nullptr);
  const BYTE stored[] = {'C', 'W', ':', '3', 10, 11, 12, 13, 14, 15, 0xFE,
                         'C', 'W', ':', '3', 20, 21, 22, 23, 24, 25, 0xFE, 0xFF};
  std::memcpy(expected.data(), stored, sizeof stored);
  EXPECT_EQ(Bytes(media->headCodes, media->headCodes + 32), expected);
  DestroyStruct(kJobStructMedia, media, nullptr);
  DestroyQuibInfo(info);

  // A model without head adjustment has no head-code record.
  Make("");
  info = Handle({});
  media = reinterpret_cast<JobStructMedia*>(CreateStruct(kJobStructMedia, info));
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->headCodes, nullptr);
  DestroyStruct(kJobStructMedia, media, nullptr);
  DestroyQuibInfo(info);
}

TEST(JobRecordTexts, AnAnsiCopyIsCutWithoutSplittingACharacter) {
  // Kept so that the last statement can put the code page back; the byte lengths below hold for
  // 932.
  const UINT before = GetACP();
  ASSERT_TRUE(SetACP(932));
  struct Case {
    std::u16string text;
    DWORD length;
  };
  // The limit is 62 bytes without the terminator. 61 letters and a two-byte character need 63, so
  // the whole character is dropped and 61 remain; 60 letters and the character fit exactly.
  const Case cases[] = {
      {std::u16string(80, u'a'), 62},
      {std::u16string(61, u'a') + u"\u3042", 61},  // the double-byte character would end at 63
      {std::u16string(60, u'a') + u"\u3042", 62},
  };
  for (const Case& c : cases) {
    DWORD length = 0;
    char* copy = AnsiCopy(c.text.c_str(), kJobPathBytes, 62, &length);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(length, c.length) << c.text.size();
    EXPECT_EQ(copy[length], 0);
    FreeLocked(copy);
  }
  SetACP(before);
}

}  // namespace
