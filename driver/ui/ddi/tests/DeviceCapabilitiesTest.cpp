// What GDI and the spooler ask without UI: device capabilities, job
// attributes and the print query.

#include <gtest/gtest.h>

#include <vector>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"

namespace {

// Asks the driver the questions that need no UI and compares the answers with the shipped D1 model
// or a small model written for the test. Make has to run first, since Ask and the direct calls use
// its printer. List capabilities are asked twice, first without a buffer for the count and then
// with one of that size. A caller's DEVMODE, where given, is merged before the answer is worked
// out.
class DeviceCapabilitiesTest : public testing::Test {
 protected:
  // An empty model string selects the shipped D1 model. The measurement locale is set first so
  // that it is in place while the printer is created.
  void Make(const std::string& model = "") {
    UseMeasurementLocale("de_DE.UTF-8");
    printer = std::make_unique<DdiTestPrinter>("", model);
  }
  DWORD Ask(WORD capability, void* output = nullptr, DEVMODEW* devMode = nullptr) {
    return DrvDeviceCapabilities(printer->Handle(), nullptr, capability, output, devMode);
  }
  std::unique_ptr<DdiTestPrinter> printer;
};

TEST_F(DeviceCapabilitiesTest, FixedAndDevModeAnswers) {
  Make();
  struct Case {
    WORD capability;
    DWORD answer;
  };
  // DC_SIZE and DC_EXTRA add up to the driver DEVMODE, 220 + 796 = 1016. Capabilities the driver
  // does not answer give the same error as the unknown number 99.
  const Case cases[] = {
      {DC_ORIENTATION, 270}, {DC_COPIES, 9999},  {DC_BINADJUST, 2},          {DC_EMF_COMPLIANT, 1},
      {DC_TRUETYPE, 0},      {DC_STAPLE, 0},     {DC_COLORDEVICE, 1},        {DC_SIZE, 220},
      {DC_EXTRA, 796},       {DC_VERSION, 0x401}, {DC_DRIVER, 0x510},        {DC_FIELDS, 0x0780AF1F},
      {DC_DUPLEX, 0},        {DC_COLLATE, 1},    {DC_ENUMRESOLUTIONS, kDeviceCapabilitiesError}, {DC_NUP, kDeviceCapabilitiesError},
      {DC_MANUFACTURER, kDeviceCapabilitiesError}, {DC_PRINTRATE, kDeviceCapabilitiesError}, {99, kDeviceCapabilitiesError},
  };
  for (const Case& c : cases) EXPECT_EQ(Ask(c.capability), c.answer) << c.capability;
}

TEST_F(DeviceCapabilitiesTest, ListsCountWithoutABufferAndFillIt) {
  Make();
  const DWORD papers = Ask(DC_PAPERS);
  ASSERT_GT(papers, 0u);
  std::vector<WORD> codes(papers, 0);
  EXPECT_EQ(Ask(DC_PAPERS, codes.data()), papers);
  EXPECT_EQ(codes[0], 9);  // A4 first in the D1's feeder
  EXPECT_EQ(Ask(DC_PAPERSIZE), papers);
  std::vector<POINT> sizes(papers);
  EXPECT_EQ(Ask(DC_PAPERSIZE, sizes.data()), papers);
  // Sizes are in tenths of a millimetre, so A4 at 210 by 297 mm gives 2100 by 2970.
  EXPECT_EQ(sizes[0].x, 2100);
  EXPECT_EQ(sizes[0].y, 2970);

  const DWORD sources = Ask(DC_BINS);
  // The exact count is asserted because the code below indexes two bins and reserves room for two
  // names.
  ASSERT_EQ(sources, 2u);
  std::vector<WORD> bins(sources);
  EXPECT_EQ(Ask(DC_BINS, bins.data()), 2u);
  EXPECT_EQ(bins[0], 7);
  EXPECT_EQ(bins[1], 4);
  EXPECT_EQ(Ask(DC_BINNAMES), 2u);
  // Each bin name takes a fixed slot of 24 characters, so two names need 48.
  std::vector<WCHAR> names(24 * 2, 0);
  EXPECT_EQ(Ask(DC_BINNAMES, names.data()), 2u);
  EXPECT_EQ(std::u16string(names.data()), u"Sheet feeder");

  const DWORD media = Ask(DC_MEDIATYPES);
  ASSERT_EQ(media, 4u);
  std::vector<LONG> ids(media);
  EXPECT_EQ(Ask(DC_MEDIATYPES, ids.data()), media);
  EXPECT_EQ(ids[2], 283);
  EXPECT_EQ(Ask(DC_MEDIATYPENAMES), media);

  WCHAR text[64] = {};
  EXPECT_EQ(Ask(DC_PERSONALITY, text), 1u);
  EXPECT_EQ(std::u16string(text), u"QXPPL2");
  EXPECT_EQ(Ask(DC_MEDIAREADY, text), 1u);
  EXPECT_EQ(std::u16string(text), u"A4");
  // The count is 0 but the text is still written: the mark must give way to a terminator.
  text[0] = u'x';
  EXPECT_EQ(Ask(DC_FILEDEPENDENCIES, text), 0u);
  EXPECT_EQ(text[0], 0);
}

TEST_F(DeviceCapabilitiesTest, ExtentsOfTheSourceRowAndAMergedDevMode) {
  Make(TestModel("", "min_width=100 min_length=200 max_width=40000 max_length=50000"));
  // 40000 and 50000 do not fit a signed 16-bit half, so each is held at 0x7FFF.
  EXPECT_EQ(Ask(DC_MAXEXTENT), 0x7FFF7FFFu);
  // Width goes in the low word and length in the high word.
  EXPECT_EQ(Ask(DC_MINEXTENT), 100u | (200u << 16));
  // A caller's DEVMODE is merged first: its paper answers.
  Bytes dm = printer->DevMode();
  AsDevMode(dm)->dmPaperSize = 256;
  // The flag marks the paper size as set; 256 is the second paper of the test model.
  AsDevMode(dm)->dmFields |= DM_PAPERSIZE;
  WCHAR name[64] = {};
  EXPECT_EQ(Ask(DC_MEDIAREADY, name, AsDevMode(dm)), 1u);
  EXPECT_EQ(std::u16string(name), u"User-defined size");
  // DC_COPIES has a plain answer above, so the error here comes from the null printer handle.
  EXPECT_EQ(DrvDeviceCapabilities(nullptr, nullptr, DC_COPIES, nullptr, nullptr), kDeviceCapabilitiesError);
}

TEST_F(DeviceCapabilitiesTest, JobAttributesAndThePrintQuery) {
  Make();
  Bytes dm = printer->DevMode();
  AsDevMode(dm)->dmCopies = 3;
  // The bit is added with OR to keep the other job flags.
  StoreLE32(dm.data() + 456, LoadLE32(dm.data() + 456) | 128);  // reverse page order
  ATTRIBUTE_INFO_2 info{};
  // A value other than 0 shows that the call itself clears this field.
  info.dwColorOptimization = 9;
  EXPECT_TRUE(DrvQueryJobAttributes(printer->Handle(), AsDevMode(dm), 2, reinterpret_cast<BYTE*>(&info)));
  EXPECT_EQ(info.dwJobNumberOfPagesPerSide, 1u);
  EXPECT_EQ(info.dwNupBorderFlags, BORDER_NOPRINT);
  EXPECT_EQ(info.dwJobPageOrderFlags, REVERSE_PRINT);
  EXPECT_EQ(info.dwDrvPageOrderFlags, REVERSE_PRINT);
  EXPECT_EQ(info.dwJobNumberOfCopies, 3u);
  EXPECT_EQ(info.dwDrvNumberOfCopies, 3u);
  EXPECT_EQ(info.dwColorOptimization, 0u);
  // Level 3 is refused, and so is a null DEVMODE at level 1.
  EXPECT_FALSE(DrvQueryJobAttributes(printer->Handle(), AsDevMode(dm), 3, reinterpret_cast<BYTE*>(&info)));
  EXPECT_FALSE(DrvQueryJobAttributes(printer->Handle(), nullptr, 1, reinterpret_cast<BYTE*>(&info)));
  DEVQUERYPRINT_INFO query{};
  EXPECT_TRUE(DevQueryPrintEx(&query));
}

}  // namespace
