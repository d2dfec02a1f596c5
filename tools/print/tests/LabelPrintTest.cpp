// Printing a label document to our printer the way the designer does:
// through the graphics driver and the spooler-side hook, whose page files
// render through job control's page pipeline into printer data that looks
// like the document drawn directly; with copies; or as the driver's spool
// stream into a file.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/document/FacePicture.h"
#include "app/document/ToolDocument.h"
#include "driver/gfx/tests/TestPrinter.h"
#include "driver/jobctl/job/JcOutputModule.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/base/ByteOrder.h"
#include "platform/system/Registry.h"
#include "tools/print/DocumentLabel.h"
#include "tools/print/LabelPrint.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDpi = 180;
constexpr std::size_t kJobFileDevModeAt = 2428;
constexpr DWORD kPageWidth = 1488;  // A4 at 180 dpi
constexpr DWORD kPageHeight = 2105;

std::string Sample(const std::string& name = "Sample2.kvt") {
  return std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/samples/" + name;
}

std::vector<BYTE> PageDevMode() {
  std::vector<BYTE> dm = TestDevMode();
  for (std::size_t at : {784, 788, 800, 804}) SetDevModeU32(&dm, at, kDpi);
  for (std::size_t at : {808, 848}) SetDevModeU32(&dm, at, kPageWidth);
  for (std::size_t at : {812, 852}) SetDevModeU32(&dm, at, kPageHeight);
  return dm;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool Print(const LabelPrintOptions& options, int pages, std::string* error, const std::string& sample = "Sample2.kvt") {
  CDocumentLabel label;
  if (!label.Open(Sample(sample), error)) return false;
  return PrintLabelJob(options, sample, pages, [&](HDC dc, int, std::string* why) { return label.Draw(dc, 1, why); },
                       error);
}

void KeepTempFiles(DWORD clue) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  RegSetValueExW(key, u"OdCLUE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&clue), sizeof(clue));
  RegCloseKey(key);
}

// The document's face drawn directly, as printed, on a white page of the
// printer's size with its sheet centred.
std::vector<uint32_t> ReferencePage(const std::string& sample) {
  CToolDocument document;
  std::string error;
  EXPECT_TRUE(document.Open(Sample(sample), &error)) << error;
  FacePictureOptions options;
  options.printing = true;
  options.dpi = kDpi;
  CFacePicture picture;
  EXPECT_TRUE(picture.Render(document.Document(), options));
  std::vector<uint32_t> page(static_cast<std::size_t>(kPageWidth) * kPageHeight, 0xFFFFFF);
  const int left = (static_cast<int>(kPageWidth) - picture.Width()) / 2;
  const int top = (static_cast<int>(kPageHeight) - picture.Height()) / 2;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const COLORREF c = picture.Pixel(x, y);
      page[static_cast<std::size_t>(top + y) * kPageWidth + left + x] =
          (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }
  }
  return page;
}

// The samples: a disc label of outlines, and one whose background is
// squared off by white outside the disc and in its hole, drawn through clip
// paths over all the bands of the sheet.
class LabelPrintSample : public ::testing::TestWithParam<std::string> {};

TEST_P(LabelPrintSample, PrintedThroughTheHookRendersLikeTheDocumentDrawnDirectly) {
  SpoolTestMachine machine(true, PageDevMode());
  KeepTempFiles(2);
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  std::string error;
  ASSERT_TRUE(Print(options, 1, &error, GetParam())) << error;
  KeepTempFiles(0);
  const std::vector<std::string> events = machine.JobControl().Events();
  ASSERT_EQ(events.size(), 3u) << ::testing::PrintToString(events);
  const std::string page = events[1].substr(5, events[1].find(' ', 5) - 5);
  const std::string folder = machine.TempBase() + "/kavelo-spool-" + std::to_string(geteuid());

  // The hook's page file and job file, rendered by job control's pipeline.
  const std::vector<BYTE> pageFile = ReadBytes(folder + "/" + page);
  ASSERT_GT(pageFile.size(), 748u);
  PageFileHeader header{};
  std::memcpy(&header, pageFile.data(), sizeof(header));
  std::u16string jobFile;
  for (std::size_t i = 0; i < 31 && header.jobFile[2 * i]; ++i) jobFile.push_back(header.jobFile[2 * i]);
  const std::vector<BYTE> settings = ReadBytes(folder + "/" + Utf16ToUtf8(jobFile));
  ASSERT_GE(settings.size(), 32u + kJcSettingsBlockSize);
  const std::string output = TestFolder("label-print/" + GetParam().substr(0, GetParam().find('.')));
  TestJob test;
  std::memcpy(test.Job()->settings, settings.data() + 32, kJcSettingsBlockSize);
  // Job control binds the driver's real user-interface library, which
  // builds the output library's records from the job's DEVMODE: it follows
  // the settings block in the job file.
  const DWORD devModeBytes = LoadLE32(pageFile.data() + offsetof(PageFileHeader, privateLength));
  ASSERT_GE(settings.size(), kJobFileDevModeAt + devModeBytes);
  const JobDriverUi driverUi{KAVELO_DRIVER_UI, machine.PrinterName(),
                             std::vector<BYTE>(settings.begin() + kJobFileDevModeAt,
                                               settings.begin() + kJobFileDevModeAt + devModeBytes)};
  ASSERT_TRUE(test.UseModules(output, &driverUi));
  test.AddPage(folder + "/" + page);
  ASSERT_TRUE(test.SelectOutputModule());
  ASSERT_EQ(test.PrintSheet(), 1) << test.Job()->errorWord;
  const PortData data = DecodePortData(test.PortBytes());
  ASSERT_EQ(data.error, "");
  ASSERT_EQ(data.sheets.size(), 1u);
  const PortSheet& sheet = data.sheets[0];
  ASSERT_EQ(sheet.width, kPageWidth);
  ASSERT_EQ(sheet.height, kPageHeight);
  const std::vector<uint32_t> printed = SheetWords(sheet);
  const std::vector<uint32_t> reference = ReferencePage(GetParam());
  WriteTestPng(output + "/printed.png", printed, sheet.width, sheet.height);
  WriteTestPng(output + "/reference.png", reference, sheet.width, sheet.height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    int worst = 0;
    for (int shift : {0, 8, 16}) {
      worst = std::max(worst, std::abs(static_cast<int>((printed[i] >> shift) & 0xFF) -
                                       static_cast<int>((reference[i] >> shift) & 0xFF)));
    }
    if (worst > 48) ++differing;
  }
  // Edges differ: glyphs are thresholded on the way to the driver and
  // blended in the picture, and thin lines are drawn without smoothing.
  EXPECT_LT(differing, printed.size() / 200) << differing << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Samples, LabelPrintSample, ::testing::Values("Sample1.kvt", "Sample2.kvt"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

TEST(LabelPrint, CollatedCopiesPrintTheWholeJobAgain) {
  SpoolTestMachine machine(true, PageDevMode());
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  options.copies = 3;
  options.collate = true;
  std::string error;
  ASSERT_TRUE(Print(options, 2, &error)) << error;
  const std::string port = machine.PortData();
  EXPECT_EQ(Count(port, " DSP"), 6u) << port;
}

TEST(LabelPrint, TheSpoolStreamGoesToItsFileInsteadOfThePrinter) {
  SpoolTestMachine machine(true, PageDevMode());
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  options.spoolStream = TestFolder("label-print-stream") + "/label.spool";
  std::string error;
  ASSERT_TRUE(Print(options, 1, &error)) << error;
  std::ifstream in(options.spoolStream, std::ios::binary);
  const std::string stream((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(stream.size(), 2400u);
  EXPECT_EQ(stream[0], 0x11) << "the job record first";
  EXPECT_TRUE(machine.JobControl().Events().empty());
}

// A spool stream that cannot be written is told as that, with the
// system's reason, and no part of it is left: a missing folder before any
// work, a full disk when it fills.
TEST(LabelPrint, ASpoolStreamThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  SpoolTestMachine machine(true, PageDevMode());
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  const fs::path folder = TestFolder("label-print-unwritable");
  options.spoolStream = (folder / "missing" / "label.spool").string();
  std::string error;
  EXPECT_FALSE(Print(options, 1, &error));
  EXPECT_EQ(error, "cannot write " + options.spoolStream + ": No such file or directory");

  const fs::path disk = folder / "small-disk";
  fs::create_directories(disk);
  if (mount("kavelo-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0700") != 0) {
    GTEST_SKIP() << "a small disk cannot be mounted here: " << std::strerror(errno);
  }
  options.spoolStream = (disk / "label.spool").string();
  const bool printed = Print(options, 1, &error);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(disk)) left.push_back(entry.path().filename().string());
  umount2(disk.c_str(), MNT_DETACH);
  EXPECT_FALSE(printed);
  EXPECT_EQ(error, "cannot write " + options.spoolStream + ": No space left on device");
  EXPECT_EQ(left, std::vector<std::string>{});
}

TEST(LabelPrint, SaysWhatIsWrong) {
  SpoolTestMachine machine(true, PageDevMode());
  LabelPrintOptions options;
  options.printer = u"No Such Printer";
  std::string error;
  EXPECT_FALSE(Print(options, 1, &error));
  EXPECT_EQ(error, "no printer named No Such Printer");
  CDocumentLabel label;
  EXPECT_FALSE(label.Open(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/README.md", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
