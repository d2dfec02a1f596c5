// Printing a picture as a disc label to our printer: through the graphics
// driver and the spooler-side hook into job control (the tests' stand-in)
// and the port, or as the driver's spool stream into a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/print/WinSpool.h"
#include "tools/print/LabelPrint.h"
#include "tools/print/PictureLabel.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture() { return std::string(std::getenv("KAVELO_TEST_DATA")) + "/label.png"; }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

bool Print(const LabelPrintOptions& options, int pages, std::string* error) {
  CPictureLabel label;
  if (!label.Load(Fixture(), error)) return false;
  return PrintLabelJob(options, "label.png", pages, [&](HDC dc, int, std::string* why) { return label.Draw(dc, why); },
                       error);
}

TEST(LabelPrint, APictureLabelIsPrintedThroughTheDriverIntoThePort) {
  SpoolTestMachine machine(true);
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  std::string error;
  ASSERT_TRUE(Print(options, 2, &error)) << error;
  const std::vector<std::string> events = machine.JobControl().Events();
  ASSERT_EQ(events.size(), 4u) << ::testing::PrintToString(events);
  {
    std::lock_guard guard(machine.JobControl().lock);
    // The picture's pixels are in each page file.
    for (long long bytes : machine.JobControl().pageBytes) EXPECT_GT(bytes, 48 * 48 * 3);
  }
  EXPECT_EQ(Count(machine.PortData(), "DSP"), 2u);
}

TEST(LabelPrint, CollatedCopiesPrintTheWholeJobAgain) {
  SpoolTestMachine machine(true);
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
  SpoolTestMachine machine(true);
  LabelPrintOptions options;
  options.printer = machine.PrinterName();
  options.spoolStream = TestOutputFolder("label-print") + "/label.spool";
  std::string error;
  ASSERT_TRUE(Print(options, 1, &error)) << error;
  std::ifstream in(options.spoolStream, std::ios::binary);
  const std::string stream((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(stream.size(), 2400u);
  EXPECT_EQ(stream[0], 0x11) << "the job record first";
  EXPECT_TRUE(machine.JobControl().Events().empty());
}

TEST(LabelPrint, SaysWhatIsWrong) {
  SpoolTestMachine machine(true);
  LabelPrintOptions options;
  options.printer = u"No Such Printer";
  std::string error;
  EXPECT_FALSE(Print(options, 1, &error));
  EXPECT_EQ(error, "no printer named No Such Printer");
  CPictureLabel label;
  EXPECT_FALSE(label.Load(std::string(std::getenv("KAVELO_TEST_DATA")) + "/../LabelPrintTest.cpp", &error));
  EXPECT_NE(error.find("not a PNG, JPEG, TIFF or GIF picture"), std::string::npos);
}

}  // namespace
