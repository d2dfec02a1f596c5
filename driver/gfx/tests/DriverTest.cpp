/*
 * Drives the driver through the engine host and compares the spool records it produces with exact
 * kinds and bytes. A call on Device() makes the driver append records to the stream in its Pdev();
 * a flush passes them to the tests' job module, whose Log() keeps both the raw writes and the
 * joined stream for decoding. Records still waiting in the driver are missing from the log, so
 * First and PageKinds flush before they read. The strip tests and the DriverEntry tests call
 * driver functions directly and open no device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/Gfx.h"
#include "driver/gfx/JobModule.h"
#include "driver/gfx/SpoolRecords.h"
#include "driver/gfx/Strips.h"
#include "driver/gfx/tests/GfxFixture.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Builds an open one-segment path from whole pixels. POINTFIX counts sixteenths of a pixel, so 10
// becomes 160; EndFigure(false) leaves the figure unclosed.
EngPath Line(LONG x1, LONG y1, LONG x2, LONG y2) {
  EngPath path{};
  path.MoveTo(POINTFIX{x1 * 16, y1 * 16});
  path.LineTo({POINTFIX{x2 * 16, y2 * 16}});
  path.EndFigure(false);
  return path;
}

// Builds a closed rectangle from whole pixels. Three line points suffice after the start at the
// top left, because closing the figure draws the left side.
EngPath Box(LONG l, LONG t, LONG r, LONG b) {
  EngPath path{};
  path.MoveTo(POINTFIX{l * 16, t * 16});
  path.LineTo({POINTFIX{r * 16, t * 16}, POINTFIX{r * 16, b * 16}, POINTFIX{l * 16, b * 16}});
  path.EndFigure(true);
  return path;
}

// Makes a clip of one rectangle inside wide bounds. Tests that use two different clips must give
// them different uniq values, as the clip test does with 1 and 2.
EngClip RectClip(LONG l, LONG t, LONG r, LONG b, ULONG uniq) {
  EngClip clip{};
  clip.Set({RECTL{l, t, r, b}}, RECTL{0, 0, 10000, 10000}, uniq);
  return clip;
}

// The bytes of the first record of a kind after the job header.
std::vector<BYTE> FirstRecord(const std::vector<BYTE>& stream, BYTE kind) {
  // Decodes the whole stream again on each call and copies out the first match by its offset and
  // length. The result is empty when the stream holds no record of the kind.
  const DecodedStream decoded = DecodeSpoolStream(stream);
  for (const DecodedRecord& record : decoded.records) {
    if (record.kind == kind) {
      return std::vector<BYTE>(stream.begin() + record.offset, stream.begin() + record.offset + record.length);
    }
  }
  return {};
}

class DriverTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the device
    // without checking it.
    ASSERT_TRUE(Open());
  }
  std::vector<BYTE> First(BYTE kind) {
    // Without the flush, records the driver still holds would not be in the log yet.
    OstFlush(Pdev()->stream);
    return FirstRecord(Log().stream, kind);
  }
  // Strokes in solid black. The path is taken by value so that a temporary can be passed where the
  // device wants a pointer. The default mix 0x0D0D is the copy-pen operation in both its
  // foreground and background byte.
  BOOL Stroke(EngPath path, CLIPOBJ* clip = nullptr, MIX mix = 0x0D0D) {
    auto brush = Device().SolidBrush(RGB(0, 0, 0));
    return Device().StrokePath(&path, clip, nullptr, brush.get(), nullptr, mix);
  }
};

TEST_F(DriverTest, AnEmptyPageIsExactlyItsStartAndEnd) {
  StartDocAndPage();
  ASSERT_TRUE(Device().SendPage());
  // The first write is the job header, so the page's start and end records went out together in
  // the second.
  ASSERT_EQ(Log().writes.size(), 2u);
  const std::vector<BYTE> page = {0x13, 0, 0, 0, 0x14, 0, 0, 0};
  EXPECT_EQ(Log().writes[1], page);
  ASSERT_TRUE(Device().EndDoc());
  // EndDoc leaves the job open: no "close" appears among the events.
  EXPECT_EQ(Log().events, (std::vector<std::string>{"startdoc", "startpage", "endpage", "enddoc"}));
}

TEST_F(DriverTest, TwoLinesWithTheSamePenGiveOnePenRecordAndTwoLines) {
  StartDocAndPage();
  ASSERT_TRUE(Stroke(Line(10, 10, 200, 10)));
  ASSERT_TRUE(Stroke(Line(10, 20, 200, 20)));
  // The second stroke repeats neither the pen nor anything else, and adds just its own 32.
  EXPECT_EQ(PageKinds(), "13 61 32 32");
  const std::vector<BYTE> line = First(0x32);
  // The end points start at byte 8 as 16-bit pairs, low byte first, in whole pixels: (10,10) and
  // (200,10), though the path held 160 and 3200 sixteenths.
  const std::vector<BYTE> expected = {0x32, 0x04, 18, 0, 2, 0, 0, 0, 10, 0, 10, 0, 200, 0, 10, 0};
  EXPECT_EQ(line, expected);
}

TEST_F(DriverTest, AClipChangeWritesTheClipRecordAndNoClipTurnsItOff) {
  StartDocAndPage();
  EngClip first = RectClip(0, 0, 100, 100, 1);
  EngClip second = RectClip(50, 50, 300, 300, 2);
  ASSERT_TRUE(Stroke(Line(10, 10, 20, 20), &first));
  ASSERT_TRUE(Stroke(Line(10, 10, 20, 20), &first));
  ASSERT_TRUE(Stroke(Line(60, 60, 70, 70), &second));
  ASSERT_TRUE(Stroke(Line(60, 60, 70, 70), nullptr));
  // By stroke: 51 61 32 sets clip and pen and draws, 32 reuses both, 51 32 changes the clip but
  // keeps the pen, and 52 32 drops the clip before drawing.
  EXPECT_EQ(PageKinds(), "13 51 61 32 32 51 32 52 32");
  const std::vector<BYTE> clip = First(0x51);
  // From byte 4 the rectangle follows as four 16-bit values: left 0, top 0, right 100, bottom 100.
  const std::vector<BYTE> expected = {0x51, 1, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0};
  EXPECT_EQ(clip, expected);
}

TEST_F(DriverTest, AStrokedRectangleIsARectangleRecordAndAFilledPathAPath) {
  StartDocAndPage();
  ASSERT_TRUE(Stroke(Box(10, 10, 50, 40)));
  EngPath triangle{};
  // These are raw sixteenths, so the corners lie at pixels (0,0), (10,0) and (5,10).
  triangle.MoveTo(POINTFIX{0, 0});
  triangle.LineTo({POINTFIX{160, 0}, POINTFIX{80, 160}});
  triangle.EndFigure(true);
  auto red = Device().SolidBrush(RGB(255, 0, 0));
  ASSERT_TRUE(Device().FillPath(&triangle, nullptr, red.get(), nullptr, 0x0D0D, FP_WINDINGMODE));
  // The box takes 61 32 and the fill takes 31 32 62 33, where the brush record follows the outline
  // and directly precedes the 33.
  EXPECT_EQ(PageKinds(), "13 61 32 31 32 62 33");
  // First finds the box's record here, because it comes ahead of the triangle's 32.
  EXPECT_EQ(First(0x32)[2], 6);  // a rectangle list
  const std::vector<BYTE> brush = First(0x62);
  EXPECT_EQ(CByteFields(const_cast<BYTE*>(brush.data())).U32(4), 0x0000FFu);  // red first
  EXPECT_EQ(First(0x33)[1], 0x0A);
}

TEST_F(DriverTest, AResetBetweenPagesContinuesTheJobWithASettingsChange) {
  StartDocAndPage();
  ASSERT_TRUE(Device().SendPage());
  ASSERT_TRUE(Device().Reset(TestDevMode()));
  ASSERT_TRUE(Device().StartPage());
  ASSERT_TRUE(Device().SendPage());
  ASSERT_TRUE(Device().EndDoc());
  // The second page is introduced by a 12 in place of another 11, which together with the single
  // opened job shows that the reset did not start a new one.
  EXPECT_EQ(SpoolKinds(Stream()), "11 13 14 12 13 14");
  EXPECT_EQ(Log().jobsOpened, 1);
  const std::vector<BYTE> change = First(0x12);
  EXPECT_EQ(change.size(), 3416u);
  // The settings block begins after the 4-byte record head, and its document name lies at 576,
  // where the job header test finds the first letter of the name.
  EXPECT_EQ(CByteFields(const_cast<BYTE*>(change.data())).U16(4 + 576), 0u);  // no document name
}

TEST_F(DriverTest, ASecondStartWithoutAnEndIsRefusedAndANewDocumentClosesTheOldJob) {
  StartDocAndPage();
  // Cleared first, so that the code read below must come from the refused call.
  SetLastError(0);
  EXPECT_FALSE(Device().StartDoc(u"again", 6));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Log().jobsOpened, 1);
  ASSERT_TRUE(Device().SendPage());
  ASSERT_TRUE(Device().EndDoc());
  ASSERT_TRUE(Device().StartDoc(u"second", 7));
  EXPECT_EQ(Log().jobsOpened, 2);
  const std::vector<std::string>& events = Log().events;
  // The expected order is startdoc, startpage, endpage, enddoc, close, startdoc. Counting from the
  // close finds one start; a close that came after the second start would give 0.
  const auto close = std::find(events.begin(), events.end(), "close");
  ASSERT_NE(close, events.end());
  EXPECT_EQ(std::count(close, events.end(), "startdoc"), 1);  // closed before the second job opened
}

TEST_F(DriverTest, AnEndOfDocumentWhoseLastFlushFailsReportsFailure) {
  StartDocAndPage();
  ASSERT_TRUE(Device().SendPage());
  // This page gets no SendPage, so its records are still the driver's to write when the document
  // ends.
  ASSERT_TRUE(Device().StartPage());
  ASSERT_TRUE(Stroke(Line(1, 1, 5, 5)));
  // The limit equals the number of writes made so far, so the next one fails and EndDoc has to
  // pass that failure on.
  Log().failWritesAfter = static_cast<long>(Log().writes.size());
  EXPECT_FALSE(Device().EndDoc());
}

// A page whose end the job module refuses is a failed page, though its
// records were written and flushed; the next page still starts.
TEST_F(DriverTest, APageWhoseEndTheJobModuleRefusesFails) {
  StartDocAndPage();
  ASSERT_TRUE(Stroke(Line(1, 1, 5, 5)));
  Log().refusePageEnd = true;
  EXPECT_FALSE(Device().SendPage());
  // The module was really asked to end the page; the failure is its answer and not an earlier stop
  // in the driver.
  EXPECT_EQ(Log().events.back(), "endpage");
  Log().refusePageEnd = false;
  ASSERT_TRUE(Device().StartPage());
  EXPECT_TRUE(Device().SendPage());
}

TEST_F(DriverTest, EscapesAnswerAsTheDriverSupportsThem) {
  StartDocAndPage();
  // The input of QUERYESCSUPPORT is the number of the escape asked about: PASSTHROUGH is
  // supported, 14 is not.
  DWORD asked = PASSTHROUGH;
  EXPECT_EQ(Device().Escape(QUERYESCSUPPORT, 4, &asked, 0, nullptr), 1u);
  asked = 14;
  EXPECT_EQ(Device().Escape(QUERYESCSUPPORT, 4, &asked, 0, nullptr), 0u);
  // With no output buffer the call still answers 1, so a caller can probe before it supplies room.
  EXPECT_EQ(Device().Escape(GETTECHNOLOGY, 0, nullptr, 0, nullptr), 1u);
  char technology[10] = {};
  EXPECT_EQ(Device().Escape(GETTECHNOLOGY, 0, nullptr, sizeof(technology), technology), 1u);
  EXPECT_STREQ(technology, "QXP/Page");
  DWORD size[2] = {};
  EXPECT_EQ(Device().Escape(GETPHYSPAGESIZE, 0, nullptr, sizeof(size), size), 1u);
  EXPECT_EQ(size[0], 5952u);
  // Pass-through input starts with a 16-bit count, low byte first, followed by that many bytes. A
  // count of zero sends nothing and answers 0.
  BYTE empty[2] = {0, 0};
  EXPECT_EQ(Device().Escape(PASSTHROUGH, sizeof(empty), empty, 0, nullptr), 0u);
  BYTE raw[5] = {3, 0, 'a', 'b', 'c'};
  EXPECT_EQ(Device().Escape(PASSTHROUGH, sizeof(raw), raw, 0, nullptr), 3u);
  // The count claims 9 bytes where 2 follow. The driver must refuse it, as sending 9 would read
  // past the input.
  BYTE lying[4] = {9, 0, 'a', 'b'};
  EXPECT_EQ(Device().Escape(PASSTHROUGH, sizeof(lying), lying, 0, nullptr), 0u);
  const auto& writes = Log().writes;
  ASSERT_GE(writes.size(), 4u);
  // The data travels in a write of its own, after one of 16 bytes. As "abc" is still the last
  // write, the refused call that followed it wrote nothing.
  EXPECT_EQ(writes[writes.size() - 2].size(), 16u);
  EXPECT_EQ(std::string(writes.back().begin(), writes.back().end()), "abc");
}

TEST_F(DriverTest, DestinationOnlyTransfersWriteNothingAndPatternCopiesAHeadWithItsBrush) {
  StartDocAndPage();
  auto brush = Device().SolidBrush(RGB(0, 128, 255));
  RECTL dest{10, 10, 60, 40};
  POINTL origin{0, 0};
  // 0xAA is the raster operation that leaves the destination as it is, in both bytes of the code,
  // so there is nothing to draw.
  ASSERT_TRUE(Device().BitBlt(nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, brush.get(), &origin,
                              0xAAAA));
  // 0xF0 copies the pattern, so the brush is needed and must be sent before the block.
  ASSERT_TRUE(Device().BitBlt(nullptr, nullptr, nullptr, nullptr, &dest, nullptr, nullptr, brush.get(), &origin,
                              0xF0F0));
  // One 62 and one 41 for two calls: the first transfer did not even send its brush.
  EXPECT_EQ(PageKinds(), "13 62 41");
  // With no source image the record ends after its 12-byte head; the source rectangle and image
  // fields read in the next test start at byte 12.
  EXPECT_EQ(First(0x41).size(), 12u);
}

TEST_F(DriverTest, AOneBitSourceStartingAtThirteenIsSentFromItsSecondByte) {
  StartDocAndPage();
  auto source = MakeEngBitmap(SIZEL{64, 2}, BMF_1BPP);
  auto* bits = static_cast<BYTE*>(source->pvScan0);
  // Rows of 64 one-bit pixels take 8 bytes, so the first holds 0x10 to 0x17 and the second 0x18 to
  // 0x1F.
  for (int i = 0; i < 16; ++i) bits[i] = static_cast<BYTE>(0x10 + i);
  RECTL dest{100, 100, 120, 102};
  // Pixel 13 lies in byte 13 / 8 = 1 at bit 5. Sending starts at that byte, so left becomes 5 and,
  // with 20 pixels to copy, right becomes 25.
  POINTL from{13, 0};
  EngXlate trivial{};
  trivial.flXlate = XO_TRIVIAL;
  ASSERT_TRUE(Device().BitBlt(source.get(), nullptr, nullptr, &trivial, &dest, &from, nullptr, nullptr, nullptr,
                              0xCCCC));
  std::vector<BYTE> block = First(0x41);
  ASSERT_FALSE(block.empty());
  const CByteFields r(block.data());
  EXPECT_EQ(r.U8(1), 1u);
  EXPECT_EQ(r.I16(12), 5);   // source left inside the first byte sent
  EXPECT_EQ(r.I16(16), 25);  // right
  EXPECT_EQ(r.U32(24 + 4), 25u);   // image width
  // 25 bits need 4 bytes once the row is padded to 32 bits.
  EXPECT_EQ(r.U32(24 + 12), 4u);   // row length
  EXPECT_EQ(r.U32(24 + 16), 8u);   // black and white
  // The two palette entries take 8 bytes from 52, so the pixels begin at 60.
  EXPECT_EQ(r.U8(52 + 8), 0x11);   // the row starts with the source's second byte
  EXPECT_EQ(r.U8(52 + 8 + 1), 0x12);
  EXPECT_EQ(r.U8(52 + 8 + 4), 0x19);  // the next row
}

TEST_F(DriverTest, AThousandUnitCopyAtOneToOneSplitsIntoTwoStrips) {
  StartDocAndPage();
  auto source = MakeEngBitmap(SIZEL{4, 1000}, BMF_24BPP);
  RECTL dest{0, 0, 4, 1000};
  POINTL from{0, 0};
  ASSERT_TRUE(Device().BitBlt(source.get(), nullptr, nullptr, nullptr, &dest, &from, nullptr, nullptr, nullptr, 0xCCCC));
  std::vector<std::string> blocks;
  // This test reads the log itself instead of going through First, so it has to flush.
  OstFlush(Pdev()->stream);
  for (const DecodedRecord& record : DecodeSpoolStream(Log().stream).records) {
    // The text is cut before the source part, which leaves the destination rectangles to compare.
    if (record.kind == 0x41) blocks.push_back(record.text.substr(0, record.text.find(" source")));
  }
  EXPECT_EQ(blocks, (std::vector<std::string>{"image parts 1 rop 0xcccc dest (0,0)-(4,500)",
                                              "image parts 1 rop 0xcccc dest (0,500)-(4,1000)"}));
}

// A case's two extents and the strips expected from them, in order. The source lengths add up to
// the first number and the dest lengths to the second.
struct StripCase {
  LONG S, T;
  std::vector<LONG> dest;
  std::vector<LONG> source;
};
class StripTest : public ::testing::TestWithParam<StripCase> {};
TEST_P(StripTest, SplitsAtUniformScale) {
  std::vector<LONG> dest, source;
  for (const GfxStrip& strip : GfxSplitStrips(GetParam().S, GetParam().T)) {
    dest.push_back(strip.destLength);
    source.push_back(strip.sourceLength);
  }
  EXPECT_EQ(dest, GetParam().dest);
  EXPECT_EQ(source, GetParam().source);
}
// 300 stays whole, and 1100 leaves a last strip of 100. For 1000 to 2000, strips of 500 take 250
// source units each, which keeps the scale at 2. For 2 to 2000 a strip cannot take less than one
// source unit, so it grows to 1000.
INSTANTIATE_TEST_SUITE_P(Extents, StripTest,
                         ::testing::Values(StripCase{300, 300, {300}, {300}}, StripCase{1000, 1000, {500, 500}, {500, 500}},
                                           StripCase{1100, 1100, {500, 500, 100}, {500, 500, 100}},
                                           StripCase{1000, 2000, {500, 500, 500, 500}, {250, 250, 250, 250}},
                                           StripCase{2, 2000, {1000, 1000}, {1, 1}}));

TEST_F(DriverTest, ThirtyTwoBitRedFirstSourcesTravelAsFourBytesWithRedAndBlueExchanged) {
  StartDocAndPage();
  auto source = MakeEngBitmap(SIZEL{2, 1}, BMF_32BPP);
  auto* bits = static_cast<BYTE*>(source->pvScan0);
  const BYTE pixels[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  std::memcpy(bits, pixels, 8);
  EngXlate redFirst{};
  redFirst.flXlate = XO_TRIVIAL;
  // PAL_RGB says that the source bytes run red, green, blue; without it there would be no reason
  // to exchange them.
  redFirst.iSrcType = PAL_RGB;
  RECTL dest{0, 0, 2, 1};
  POINTL from{0, 0};
  ASSERT_TRUE(Device().BitBlt(source.get(), nullptr, nullptr, &redFirst, &dest, &from, nullptr, nullptr, nullptr,
                              0xCCCC));
  std::vector<BYTE> block = First(0x41);
  const CByteFields r(block.data());
  EXPECT_EQ(r.U16(24), 7u);       // thirty-two bits
  EXPECT_EQ(r.U32(24 + 12), 8u);  // four bytes a pixel
  // No palette comes before these pixels, so they start at 52 and not at 60 as in the one-bit
  // test.
  const std::vector<BYTE> sent(block.begin() + 52, block.begin() + 60);
  EXPECT_EQ(sent, (std::vector<BYTE>{3, 2, 1, 0, 6, 5, 4, 0}));
}

TEST_F(DriverTest, AFortyByTenGlyphGivesAGlyphRecordWithItsPayload) {
  StartDocAndPage();
  EngFont font{};
  // Stands in for the font's glyph source. The origin is relative to the glyph position, so
  // (100,200) with (0,-10) puts the top left at (100,190). Rows of 40 bits take 5 bytes, and 10
  // rows make 50.
  font.source.bitmap = [](HGLYPH, POINTL* origin, SIZEL* size, std::vector<BYTE>* bits) {
    *origin = POINTL{0, -10};
    *size = SIZEL{40, 10};
    bits->assign(50, 0xA5);
    return true;
  };
  EngString string{};
  string.glyphs = {GLYPHPOS{7, nullptr, POINTL{100, 200}}};
  string.cGlyphs = 1;
  // Points into the vector's storage, so it must be set after the glyphs are assigned and they
  // must not be reassigned later.
  string.pgp = string.glyphs.data();
  EngClip clip{};
  clip.iDComplexity = DC_TRIVIAL;
  auto blue = Device().SolidBrush(RGB(0, 0, 255));
  ASSERT_TRUE(Device().TextOut(&string, &font, &clip, nullptr, nullptr, blue.get(), nullptr, 0x0D0D));
  // The trivial clip clips nothing and therefore gives no 51 record.
  EXPECT_EQ(PageKinds(), "13 63 23");
  const std::vector<BYTE> glyph = First(0x23);
  // 16 bytes of head and 50 of bits make 66, rounded up to a multiple of four; byte 66, checked
  // below, is the first of the two zero padding bytes.
  ASSERT_EQ(glyph.size(), 68u);
  const CByteFields r(const_cast<BYTE*>(glyph.data()));
  EXPECT_EQ(r.U16(2), 60u);
  EXPECT_EQ(r.I16(4), 100);
  EXPECT_EQ(r.I16(6), 190);
  EXPECT_EQ(r.U16(10), 50u);
  EXPECT_EQ(r.U16(12), 40u);
  EXPECT_EQ(r.U16(14), 10u);
  EXPECT_EQ(r.U8(16), 0xA5);
  EXPECT_EQ(r.U8(66), 0);
  EXPECT_EQ(First(0x63), (std::vector<BYTE>{0x63, 0, 0, 255}));
}

// The data file names the job module's file, never its folder: the module
// bound is a file of the data file's own folder, whatever folders the value
// puts before the name, and a value that names no file binds nothing.
TEST(DriverEntry, TheJobModuleIsAFileOfTheDataFilesFolder) {
  CTestPrinter printer;
  printer.Install();
  const struct {
    const char* value;
    std::string path;  // empty: none
  } cases[] = {
      {"libjob.so", printer.Folder() + "/libjob.so"},
      {"../../elsewhere/libjob.so", printer.Folder() + "/libjob.so"},
      {"/tmp/libjob.so", printer.Folder() + "/libjob.so"},
      {"sub\\..", ""},
  };
  // The value "sub\.." checks that a backslash separates folders too: what remains after it is
  // "..", which is no file name.
  for (const auto& c : cases) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // driver reads it.
    std::ofstream(printer.DataFile()) << "[User Mode Printer Driver Information]\nUMDModule=" << c.value << "\n";
    WCHAR path[260] = {};
    EXPECT_EQ(GfxGetModulePath(printer.Handle(), kModuleJob, path), c.path.empty() ? 0 : 1) << c.value;
    EXPECT_EQ(Utf16ToUtf8(path), c.path) << c.value;
  }
}

TEST(DriverEntry, TheEnableAndQueryCallsCheckTheirArguments) {
  DRVENABLEDATA data{};
  // One below the lowest version accepted here, 0x20000; the next call has a good version but too
  // few bytes for the structure.
  EXPECT_FALSE(GfxEnableDriver(0x1FFFF, sizeof(data), &data));
  EXPECT_FALSE(GfxEnableDriver(0x20000, 15, &data));
  ASSERT_TRUE(GfxEnableDriver(0x20000, sizeof(data), &data));
  EXPECT_EQ(data.c, 26u);
  EXPECT_EQ(data.iDriverVersion, 0x20000u);
  DWORD needed = 0;
  BYTE small[3];
  EXPECT_FALSE(GfxQueryDriverInfo(DRVQUERY_USERMODE, small, 3, &needed));
  // The needed size is reported even though the call fails, so a caller can retry with enough
  // room.
  EXPECT_EQ(needed, 4u);
  DWORD answer = 0;
  EXPECT_TRUE(GfxQueryDriverInfo(DRVQUERY_USERMODE, &answer, 4, &needed));
  EXPECT_EQ(answer, 1u);
}

}  // namespace
