// While the output stream captures, the output library's printer data goes
// out as the marker and chunk records a replay reads, and unframed it is
// the same printer data.

#include <gtest/gtest.h>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "driver/output/OutputApi.h"
#include "platform/base/types/ByteOrder.h"
#include "driver/output/PortDecoder.h"

namespace {

// Checks that capturing changes the framing of the printer data but not the sheet. The same small
// page is printed twice, once plainly and once into a capture file; the test walks the capture
// record by record, then unframes and decodes it and compares its pixels with those of the plain
// print.
std::vector<BYTE> TestPage() {
  return Records({rec::PageStart(), rec::SolidBrush(0x00A000), rec::FilledRect(20, 20, 300, 150),
                  rec::Pen(0x0000FF, 3), rec::Line(0, 0, 599, 399), rec::PageEnd()});
}

TEST(JcCaptureTest, CapturedPrinterDataIsFramedAndUnframesToTheSameSheet) {
  const std::string folder = TestFolder("capture");
  WritePageFile(folder + "/DSP1.tmp", TestPage());

  TestJob plain;
  ASSERT_TRUE(plain.UseModules(folder));
  plain.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(plain.SelectOutputModule());
  ASSERT_EQ(plain.PrintSheet(), 1);
  const PortData expected = DecodePortData(plain.PortBytes());
  ASSERT_EQ(expected.sheets.size(), 1u);

  TestJob captured;
  ASSERT_TRUE(captured.UseModules(folder));
  ASSERT_TRUE(captured.CaptureInto(folder + "/DSP1h.tmp"));
  captured.AddPage(folder + "/DSP1.tmp");
  ASSERT_TRUE(captured.SelectOutputModule());
  ASSERT_EQ(captured.PrintSheet(), 1);
  // The stream must be flushed before the file is read, or its last records could be missing.
  ASSERT_EQ(OstFlush(captured.Job()->outputStream), 1u);
  const std::vector<BYTE> capture = ReadBytes(folder + "/DSP1h.tmp");

  // Records after the head: markers {0, type} and chunks {length, bytes}.
  std::vector<WORD> markers;
  std::size_t breaks = 0;
  for (std::size_t at = kRawCaptureHeaderSize; at + 2 <= capture.size();) {
    const WORD head = LoadLE16(capture.data() + at);
    at += 2;
    if (head == 0) {
      markers.push_back(LoadLE16(capture.data() + at));
      at += 2;
      continue;
    }
    // The top bit of a chunk head marks a break and the other 15 bits give the length: 0x8005 is a
    // break with 5 bytes following.
    if (head & 0x8000) ++breaks;
    at += head & 0x7FFF;
    // A chunk that claims more bytes than the file holds fails here.
    ASSERT_LE(at, capture.size());
  }
  EXPECT_EQ(markers, (std::vector<WORD>{kOutMarkJobStart, kOutMarkPageStart, kOutMarkPageData, kOutMarkJobEnd,
                                        kOutMarkDataEnd}));
  EXPECT_GE(breaks, 3u);
  std::string error;
  const PortData decoded = DecodePortData(UnframeCapture(capture, &error));
  EXPECT_EQ(error, "");
  ASSERT_EQ(decoded.sheets.size(), 1u);
  EXPECT_EQ(decoded.sheets[0].pixels, expected.sheets[0].pixels);
}

}  // namespace
