// A job through the job entry points: pages grouped onto four-up sheets,
// poster tiles, cancel and abort, the memory mode the driver asks for and
// the refusals of the start.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>

#include "driver/gfx/tests/TestPrinter.h"
#include "driver/jobctl/job/flow/JcJob.h"
#include "driver/jobctl/job/pages/JcPageDecorations.h"
#include "driver/jobctl/job/decorations/JcSheetDecorations.h"
#include "driver/jobctl/job/helpers/JobStatusHandle.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"

namespace {

// The brush record comes before the rectangle, which is filled with the brush set last. The rest
// of the page stays unpainted and prints white.
std::vector<BYTE> FilledPage(DWORD colour, LONG l, LONG t, LONG r, LONG b) {
  return Records({rec::PageStart(), rec::SolidBrush(colour), rec::FilledRect(l, t, r, b), rec::PageEnd()});
}

// A record colour word (red in the low byte) as a sheet pixel 0xRRGGBB.
uint32_t Pixel(DWORD word) { return ((word & 0xFF) << 16) | (word & 0xFF00) | ((word >> 16) & 0xFF); }

// Converts the whole sheet again on each call, so it suits a few probes. The caller must keep x
// and y inside the sheet, as neither is checked. Loops over many pixels take SheetWords once
// instead.
uint32_t At(const PortSheet& sheet, unsigned x, unsigned y) { return SheetWords(sheet)[y * sheet.width + x]; }

// Gives a grid of two by two cells, filled across before down. It stores the layout flags
// outright, so a caller that wants further flags must write the field again afterwards, as
// FourUpPhotoSheet does.
void FourUp(const CByteFields& s) {
  s.SetU16(jcs::kLayoutFlags, kLayoutNup);
  s.SetU16(jcs::kNupKind, 3);
  s.SetU16(jcs::kLayoutKind, 3);
  s.SetU16(jcs::kPageOrder, 0);
}

// Colour words with red in the low byte, so the first is red and comes out of Pixel as 0xFF0000.
// No two are alike and none is white, so a page in the wrong cell or left out shows.
constexpr DWORD kColours[5] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF};

// Both painting modes must group the pages alike. The fourth page fills the first sheet; the fifth
// only opens a second one, which is not printed before the job ends.
TEST(JcJobFlowTest, FourUpWithFivePagesPrintsTheFifthTopLeftOnASecondSheet) {
  for (const bool banding : {false, true}) {
    TestFlow flow(banding ? "four-up-banded" : "four-up", 400, 560);
    FourUp(flow.Settings());
    ASSERT_NE(flow.Start(0, nullptr, nullptr, banding), nullptr);
    // Makes sure the job took the mode asked for; otherwise both rounds could test the same one.
    EXPECT_EQ(JcHasJobFlag(flow.Job(), kJobBanding), banding);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(flow.Send(flow.Page("DSP" + std::to_string(i) + ".tmp", FilledPage(kColours[i], 10, 10, 60, 60))), 1);
      // A sheet leaves during the Send that fills it: none after pages 1 to 3, one after page 4,
      // and still one after page 5.
      EXPECT_EQ(flow.Sheets().size(), i < 3 ? 0u : 1u) << "after page " << i + 1;
    }
    EXPECT_EQ(flow.End(), 1);
    const std::vector<PortSheet> sheets = flow.Sheets("sheet");
    ASSERT_EQ(sheets.size(), 2u);
    // Cells of 200 x 280 with a margin of (200 - 42) x 100 / 400 x 42 / 100 = 16 pixels.
    const unsigned cells[4][2] = {{16, 16}, {216, 16}, {16, 296}, {216, 296}};
    // The probe lies 30 pixels inside the cell's margin, within the page's square of 10 to 60. In
    // the first cell that is pixel 46, 46. On the second sheet just the first cell is inked and
    // the other three must be white.
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(At(sheets[0], cells[c][0] + 30, cells[c][1] + 30), Pixel(kColours[c])) << "cell " << c;
      EXPECT_EQ(At(sheets[1], cells[c][0] + 30, cells[c][1] + 30), c == 0 ? Pixel(kColours[4]) : 0xFFFFFFu) << c;
    }
  }
}

TEST(JcJobFlowTest, AJobWhosePagesFillTheirSheetsEndsWithNothingMore) {
  // With no pages there is no sheet to finish. With four, the last Send has already printed the
  // sheet, so End must not add an empty one.
  for (const int pages : {0, 4}) {
    TestFlow flow("four-up-exact-" + std::to_string(pages), 400, 560);
    FourUp(flow.Settings());
    ASSERT_NE(flow.Start(), nullptr);
    for (int i = 0; i < pages; ++i) flow.Send(flow.Page("DSP" + std::to_string(i) + ".tmp", FilledPage(0xFF, 0, 0, 9, 9)));
    EXPECT_EQ(flow.End(), 1);
    EXPECT_EQ(flow.Sheets().size(), pages == 0 ? 0u : 1u);
  }
}

TEST(JcJobFlowTest, APosterPrintsTheTilesItsMaskAsksForInTheOrderOfItsLayout) {
  // A 3 x 3 poster of a page 600 x 600 on sheets of 200 x 200: tile t shows
  // the square of colour t.
  std::vector<std::vector<BYTE>> records = {rec::PageStart()};
  // The greys run from 0x101010 to 0x909090. Their three channels are equal, so a swap of red and
  // blue cannot matter here and the colour alone names the tile. Tile 5, for instance, is the
  // square at x 400, y 200.
  for (int t = 0; t < 9; ++t) {
    const LONG x = 200 * (t % 3), y = 200 * (t / 3);
    records.push_back(rec::SolidBrush(0x101010u * static_cast<DWORD>(t + 1)));
    records.push_back(rec::FilledRect(x, y, x + 200, y + 200));
  }
  records.push_back(rec::PageEnd());
  // Bit t of the mask asks for tile t: 0x0A has bits 1 and 3 set and prints tiles 1 and 3. `tiles`
  // lists the expected sheets in printing order, which the reverse layout turns round.
  struct Case {
    DWORD mask;
    WORD layout;
    std::vector<int> tiles;
  };
  for (const Case& c : {Case{0x1FF, kLayoutPosterReverse, {8, 7, 6, 5, 4, 3, 2, 1, 0}}, Case{0x0A, 0, {1, 3}},
                        Case{0, 0, {}}}) {
    TestFlow flow("poster-" + std::to_string(c.mask), 600, 600);
    const CByteFields s = flow.Settings();
    s.SetU32(jcs::kSheetWidth, 200);
    s.SetU32(jcs::kSheetHeight, 200);
    s.SetU32(jcs::kSheetFlags, kSheetPoster);
    s.SetU16(jcs::kPosterKind, static_cast<WORD>(-2));
    s.SetU16(jcs::kLayoutFlags, c.layout);
    ASSERT_NE(flow.Start(), nullptr);
    // The tiles are counted at the start from the settings, before a page arrives, and the count
    // does not depend on the mask.
    EXPECT_EQ(flow.Job()->tileCount, 9u);
    // An empty mask is no error: the page is accepted and no sheet comes out.
    EXPECT_EQ(flow.Send(flow.Page("DSP1.tmp", Records(records)), c.mask), 1);
    EXPECT_EQ(flow.End(), 1);
    const std::vector<PortSheet> sheets = flow.Sheets("tile");
    ASSERT_EQ(sheets.size(), c.tiles.size()) << c.mask;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      EXPECT_EQ(At(sheets[i], 100, 100), Pixel(0x101010u * static_cast<DWORD>(c.tiles[i] + 1))) << c.mask << " sheet " << i;
    }
  }
}

// The shared status block of a job, as the spooler-side hook makes it.
class TestStatus {
 public:
  // The mapping has no name and no file behind it, so the job reaches it just through the handles
  // in m_status. The mutex starts unowned, leaving it free for the job to take. The view stays
  // mapped for as long as the object lives, so that the test can write the state while the job
  // runs.
  TestStatus() {
    m_status.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, jsb::kSize, nullptr);
    m_status.monitorMutex = CreateMutexW(nullptr, FALSE, nullptr);
    m_view = static_cast<BYTE*>(MapViewOfFile(m_status.mapping, FILE_MAP_WRITE, 0, 0, jsb::kSize));
  }
  ~TestStatus() {
    UnmapViewOfFile(m_view);
    CloseHandle(m_status.mapping);
    CloseHandle(m_status.monitorMutex);
  }
  // The handles stay owned by this object, so it must outlive the job that was given them.
  JobStatusHandle* Get() { return &m_status; }
  void SetRunState(LONG state) { StoreLE32(m_view + jsb::kRunState, static_cast<DWORD>(state)); }
  DWORD SheetsDone() const { return LoadLE32(m_view + jsb::kPagesSent); }

 private:
  JobStatusHandle m_status{};
  BYTE* m_view = nullptr;
};

// The job's own decorations, with the pages counted as they are drawn and
// the job cancelled once the second one is done.
class CancelAfterSecondPage : public JcPageDecorations {
 public:
  explicit CancelAfterSecondPage(TestStatus* status) : m_status(status) {}
  // Called with turn 0 before a page and turn 1 after it. The first page brings the count to 1 and
  // its end does nothing; the second brings it to 2 and its end sets the cancel state. The call is
  // passed on after that, so the output module still hears of the page's end.
  int NotifyOutputPage(JcPageContext* page, int turn) override {
    if (turn == 0) ++pagesDrawn;
    if (turn == 1 && pagesDrawn == 2) m_status->SetRunState(3);
    return JcSheetDecorations().NotifyOutputPage(page, turn);
  }
  // This and the methods below pass straight through to a JcSheetDecorations made for the one
  // call, so nothing held in that object lasts until the next.
  int DrawWatermark(JcPageContext* page) override { return JcSheetDecorations().DrawWatermark(page); }
  int FillMargins(JcPageContext* page) override { return JcSheetDecorations().FillMargins(page); }
  int DrawCellBorder(JcPageContext* page) override { return JcSheetDecorations().DrawCellBorder(page); }
  int DrawGuideLines(JcPageContext* page) override { return JcSheetDecorations().DrawGuideLines(page); }
  int DrawPosterCutLines(JcPageContext* page) override { return JcSheetDecorations().DrawPosterCutLines(page); }
  int DrawRegistrationMarks(JcPageContext* page) override { return JcSheetDecorations().DrawRegistrationMarks(page); }
  int pagesDrawn = 0;

 private:
  TestStatus* m_status;
};

// Pages are only gathered until the sheet is full, so the first three Sends succeed and the
// drawing happens in the fourth. That one meets the cancel after two pages and returns 0.
TEST(JcJobFlowTest, ACancelAtTheSecondPageOfAFourUpSheetDrawsNoFurtherPage) {
  TestFlow flow("cancel", 400, 560);
  FourUp(flow.Settings());
  flow.Settings().SetU16(jcs::kNupDirection, 1);  // notify the output module around each page
  // The key makes the job load the test's output module, through a link beside the job's folder,
  // in place of the usual one.
  flow.AddDataKeys({{"OutputModuleI", LinkBeside(flow.Folder(), KAVELO_TEST_OUTPUT_BANDED)}});
  // Loading the library here as well gives access to the list of calls that the job's own copy of
  // the module fills, as both loads must lead to the same library.
  HMODULE output = LoadLibraryA(KAVELO_TEST_OUTPUT_BANDED);
  auto* calls = reinterpret_cast<std::vector<std::string>* (*)()>(GetProcAddress(output, "TestOutputCalls"))();
  // The list belongs to the library and may still hold the calls of an earlier test.
  calls->clear();
  TestStatus status;
  ASSERT_NE(flow.Start(0, status.Get()), nullptr);
  CancelAfterSecondPage decorations(&status);
  // The job exists only after Start, so its decorations can be replaced no sooner. The job keeps a
  // bare pointer, and the object must stay alive until the job is over.
  flow.Job()->decorations = &decorations;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(flow.Send(flow.Page("DSP" + std::to_string(i) + ".tmp", FilledPage(0xFF, 0, 0, 9, 9))), 1);
  EXPECT_EQ(flow.Send(flow.Page("DSP3.tmp", FilledPage(0xFF, 0, 0, 9, 9))), 0);
  EXPECT_EQ(decorations.pagesDrawn, 2);
  EXPECT_EQ(std::count(calls->begin(), calls->end(), "page end 1 1"), 1);
  EXPECT_EQ(status.SheetsDone(), 1u);  // the sheet still counts as sent
  // Ends the job while the status block and the decorations still exist; both are declared after
  // the flow and so are destroyed before it.
  EXPECT_EQ(flow.Abort(), 1);
  // Comes last because `calls` points into the library.
  FreeLibrary(output);
}

// Two of four pages are waiting when the job is aborted. The half-filled sheet is dropped, and the
// port must not have received a single byte, not even an opening one.
TEST(JcJobFlowTest, AnAbortMidSheetPrintsNothingMore) {
  TestFlow flow("abort", 400, 560);
  FourUp(flow.Settings());
  ASSERT_NE(flow.Start(), nullptr);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(flow.Send(flow.Page("DSP" + std::to_string(i) + ".tmp", FilledPage(0xFF, 0, 0, 9, 9))), 1);
  EXPECT_EQ(flow.Abort(), 1);
  EXPECT_TRUE(flow.Sheets().empty());
  EXPECT_TRUE(flow.PortBytes().empty());
}

// Bit 0x04 of the value turns off the banding that Start is asked for. A value without the bit, or
// no value at all, leaves it on.
TEST(JcJobFlowTest, TheDriversMemoryFlagChoosesWholePagesOverBands) {
  CTestPrinter printer;
  printer.Install();
  struct Case {
    std::vector<BYTE> value;  // empty: no value
    bool banding;
  };
  for (const Case& c : {Case{{0x04}, false}, Case{{0x00}, true}, Case{{}, true}}) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\Kavelo Driver", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    if (c.value.empty()) {
      // The key outlives each round, so without this the last case would still read the 0x00
      // written by the case before it.
      RegDeleteValueW(key, u"PMFlag");
    } else {
      RegSetValueExW(key, u"PMFlag", 0, REG_BINARY, c.value.data(), static_cast<DWORD>(c.value.size()));
    }
    RegCloseKey(key);
    TestFlow flow("pm-flag", 200, 200);
    HANDLE handle = printer.Handle();
    // Copied as bytes because the settings are a plain byte block and the field need not be
    // aligned for a handle. The job reaches the printer through this handle.
    std::memcpy(flow.Settings().Data() + jcs::kPrinterHandle, &handle, sizeof(handle));
    JcJobContext* job = flow.Start(0, nullptr, nullptr, true);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(JcHasJobFlag(job, kJobBanding), c.banding);
    // The heap for whole pages is made only when the job does not paint in bands.
    EXPECT_EQ(job->pageHeap != nullptr, !c.banding);
  }
}

// The reported length reaches the sheet only when both the sheet flag and the override are set. In
// the other two cases the sheet keeps its 4000 pixels less a margin of 72, which is 3928.
TEST(JcJobFlowTest, TheStartTakesThePrintableAreaAndTheLengthTheDriverReports) {
  struct Case {
    DWORD sheetFlags;
    WORD overrides;
    DWORD height;  // the sheet's length after the start
  };
  // Margins of 36/360 inch at 720 dpi are 72 pixels; a length override of
  // 1800/360 inch is 3600 pixels.
  for (const Case& c : {Case{0x400000, 1, 3600}, Case{0x400000, 0, 4000 - 72}, Case{0, 1, 4000 - 72}}) {
    TestFlow flow("printable-area", 2800, 4000, 720);
    flow.Settings().SetU32(jcs::kSheetFlags, c.sheetFlags);
    flow.Settings().SetU8(jcs::kMarginFlags, c.sheetFlags ? 0 : 0x1);
    ASSERT_NE(flow.Start(), nullptr);
    // This first job serves only to get the driver UI library loaded. It is ended at once, and the
    // second Start then reads the values set below.
    JcAbortDoc(flow.Job());
    // The driver UI stand-in is loaded once the job has started.
    TestDriverUiState* ui = flow.DriverUi();
    ui->answersUiData = true;
    // In 1/360 inch, so at 720 dpi each value doubles: 18 becomes 36 pixels and 36 becomes 72.
    const LONG margins[4] = {18, 36, 18, 36};
    std::copy(margins, margins + 4, ui->uiMargins);
    ui->uiOverrides = c.overrides;
    // 1400/360 inch is 2800 pixels, the width the sheet already has, so only the length can
    // change.
    ui->uiWidth = 1400;
    ui->uiLength = 1800;
    JcJobContext* job = flow.Start();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->printableLeft, 36);
    EXPECT_EQ(job->printableTop, 72);
    EXPECT_EQ(job->printableBottom, 72);
    // The override is recorded whenever the driver reports it, even in the third case, where the
    // sheet's height does not follow it.
    EXPECT_EQ(job->lengthOverride, c.overrides ? 3600 : 0);
    EXPECT_EQ(JcSettings(job).U32(jcs::kSheetHeight), c.height) << c.sheetFlags;
  }
}

TEST(JcJobFlowTest, TheStartRefusesMalformedSettingsAndMissingModules) {
  {
    TestFlow flow("start-private", 200, 200);
    // One above the limit is refused, while the next block shows that the limit itself is
    // accepted.
    flow.Settings().SetU16(jcs::kPrivateLength, kJcMaxPrivateLength + 1);
    EXPECT_EQ(flow.Start(), nullptr);
  }
  {
    TestFlow flow("start-private-most", 200, 200);
    flow.Settings().SetU16(jcs::kPrivateLength, kJcMaxPrivateLength);
    EXPECT_NE(flow.Start(), nullptr);
  }
  {
    TestFlow flow("start-no-registry", 200, 200);
    // Names a module file that does not exist, so loading it fails and the start with it.
    flow.AddDataKeys({{"OdAUDF0164", "missing.so"}});
    EXPECT_EQ(flow.Start(), nullptr);
  }
  // Without settings no job is made. The calls that take a job treat a null one as nothing to do
  // and report success with 1.
  EXPECT_EQ(JcStartDoc(nullptr, nullptr, nullptr, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(JcSendPage(nullptr, nullptr, 0, 1, nullptr), 1);
  EXPECT_EQ(JcEndDoc(nullptr), 1);
  EXPECT_EQ(JcAbortDoc(nullptr), 1);
}

}  // namespace

namespace {

// Rows `top` to `top + count` of a PNG picture as a 24-bit bitmap.
std::vector<BYTE> PictureStrip(const std::string& path, int top, int count) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  const int width = cairo_image_surface_get_width(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const BYTE* data = cairo_image_surface_get_data(surface);
  // Rows are padded to a multiple of 4 bytes: 320 pixels take 960, while 321 would take 963 and be
  // padded to 964.
  const DWORD rowBytes = (3 * static_cast<DWORD>(width) + 3) & ~3u;
  std::vector<BYTE> rows(static_cast<std::size_t>(rowBytes) * count, 0);
  for (int y = 0; y < count; ++y) {
    for (int x = 0; x < width; ++x) {
      // Steps by cairo's own stride, which may be larger than 4 bytes times the width. The strip
      // must lie inside the picture, as `top + count` is not checked against its height.
      const BYTE* p = data + static_cast<std::size_t>(top + y) * stride + 4 * x;  // blue, green, red, alpha
      std::memcpy(rows.data() + static_cast<std::size_t>(y) * rowBytes + 3 * x, p, 3);
    }
  }
  // `data` points into the surface, so it can go only after the rows have been copied.
  cairo_surface_destroy(surface);
  return rec::Bitmap(5, static_cast<DWORD>(width), static_cast<DWORD>(count), rowBytes, {}, rows);
}

// A four-up sheet of a photograph drawn in two strips and three coloured
// pages, each with its frame and a watermark; photo correction on or off.
PortSheet FourUpPhotoSheet(const std::string& name, bool correct) {
  TestFlow flow(name, 800, 1120);
  const CByteFields s = flow.Settings();
  // Must come before the flags are written below, since FourUp would overwrite them.
  FourUp(s);
  // Each page fills its cell: 364 x 524 of the 400 x 560 quarter, inside its margin.
  s.SetU16(jcs::kLayoutFlags, kLayoutNup | kLayoutFrames | kLayoutFit | kLayoutClipToCell);
  // 400 - 364 and 560 - 524 both leave 36, a margin of 18 pixels on each side. The page is
  // therefore drawn at its own size, and a point on it lands 18 pixels further into its cell.
  s.SetU32(jcs::kPageWidth, 364);
  s.SetU32(jcs::kPageHeight, 524);
  // The only setting that differs between the two runs, so a difference between their sheets comes
  // from the correction.
  s.SetU16(jcs::kCorrectionMode, correct ? 2 : 0);
  s.SetU16(jcs::kEngineMode, 1);
  s.SetU16(jcs::kSceneSelector, 1);  // automatic correction
  s.SetU32(jcs::kCorrectionType, 7);
  // Loaded as data, for its resources alone; none of its code runs.
  HMODULE resources = LoadLibraryExW(Utf8ToUtf16(KAVELO_JOB_CONTROL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  // Here and below a failure returns an empty sheet, whose width of 0 then fails the caller's
  // check for 800.
  if (!flow.Start(0, nullptr, resources, true)) return {};
  const std::string mark = std::string(std::getenv("KAVELO_TEST_DATA")) + "/stamp-mark.bmp";
  const std::string face = std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/modules/pravface/tests/data/drawn-face.png";
  for (int i = 0; i < 4; ++i) {
    std::vector<std::vector<BYTE>> records = {rec::PageStart()};
    if (i == 0) {
      // The 320 x 240 photograph in two strips of 320 x 120.
      records.push_back(rec::Image(20, 40, 340, 160, 0, 0, 320, 120, PictureStrip(face, 0, 120)));
      // Starts at row 160, where the first strip ends, so the two join without a gap and the
      // correction meets one photograph in two pieces.
      records.push_back(rec::Image(20, 160, 340, 280, 0, 0, 320, 120, PictureStrip(face, 120, 120)));
    } else {
      records.push_back(rec::SolidBrush(kColours[i]));
      records.push_back(rec::FilledRect(40, 40, 360, 360));
    }
    records.push_back(rec::PageEnd());
    std::vector<BYTE> file = PageFileBytes(Records(records));
    BYTE* h = file.data();
    StoreLE16(h + offsetof(PageFileHeader, correction1), 2);
    StoreLE32(h + offsetof(PageFileHeader, watermark), 1);
    // Writes the path as 16-bit units, one for each byte, so it must be plain ASCII. The cast to
    // BYTE keeps a negative char from spreading its sign. More than 264 characters would run into
    // the fade value at 640.
    for (std::size_t c = 0; c < mark.size(); ++c) StoreLE16(h + 112 + 2 * c, static_cast<BYTE>(mark[c]));
    StoreLE16(h + 640, 60);  // fade
    StoreLE16(h + 646, 40);  // size
    StoreLE16(h + 644, 4);   // bottom right
    const std::string path = flow.Folder() + "/DSP" + std::to_string(i) + ".tmp";
    WriteBytes(path, file);
    if (flow.Send(Utf8ToUtf16(path)) != 1) return {};
  }
  if (flow.End() != 1) return {};
  const std::vector<PortSheet> sheets = flow.Sheets("four-up-photo");
  return sheets.size() == 1 ? sheets[0] : PortSheet{};
}

TEST(JcJobFlowTest, AFourUpSheetWithAWatermarkAndACorrectedPhotograph) {
  const PortSheet corrected = FourUpPhotoSheet("four-up-photo", true);
  const PortSheet plain = FourUpPhotoSheet("four-up-photo-plain", false);
  ASSERT_EQ(corrected.width, 800u);
  ASSERT_EQ(plain.width, 800u);
  // Each cell has its frame, its content and its mark in the bottom right.
  EXPECT_EQ(At(corrected, 532, 132), Pixel(kColours[1]));
  // The corner of the second cell's frame, at 400 + 18 across and 18 down, is black.
  EXPECT_EQ(At(corrected, 418, 18), 0u);
  // The photograph's pixels came back corrected; the other pages are the same.
  const std::vector<uint32_t> a = SheetWords(corrected), b = SheetWords(plain);
  std::size_t photo = 0, elsewhere = 0;
  for (unsigned y = 0; y < 1120; ++y) {
    for (unsigned x = 0; x < 800; ++x) {
      // The photograph's place on the sheet: 20 to 340 across and 40 to 280 down on its page, each
      // moved by the margin of 18, gives 38 to 358 and 58 to 298.
      const bool inPhoto = x >= 38 && x < 358 && y >= 58 && y < 298;
      (inPhoto ? photo : elsewhere) += a[y * 800 + x] != b[y * 800 + x];
    }
  }
  EXPECT_GT(photo, 1000u);
  // The frames, the marks and the coloured pages must not change by a single pixel.
  EXPECT_EQ(elsewhere, 0u);
}

}  // namespace

namespace {

// A page of 700 x 700 needs four sheets of 360 x 360, two by two. Tile 0 is the top left one and
// tile 3 the bottom right one, so their inner edges lie on opposite sides.
TEST(JcJobFlowTest, PosterTilesGetCutLinesOrRegistrationMarks) {
  struct Case {
    const char* name;
    DWORD posterFlags;
  };
  for (const Case& c : {Case{"cut-lines", kPosterGuides}, Case{"registration", kPosterMargins | kPosterWideMargins}}) {
    TestFlow flow(std::string("poster-") + c.name, 700, 700);
    const CByteFields s = flow.Settings();
    s.SetU32(jcs::kSheetWidth, 360);
    s.SetU32(jcs::kSheetHeight, 360);
    s.SetU32(jcs::kSheetFlags, kSheetPoster);
    s.SetU16(jcs::kPosterKind, static_cast<WORD>(-1));
    s.SetU32(jcs::kPosterFlags, c.posterFlags);
    ASSERT_NE(flow.Start(), nullptr);
    // The low four bits ask for all four tiles.
    EXPECT_EQ(flow.Send(flow.Page("DSP1.tmp", FilledPage(0x00FFFF, 0, 0, 700, 700)), 0xF), 1);
    EXPECT_EQ(flow.End(), 1);
    const std::vector<PortSheet> sheets = flow.Sheets("tile");
    ASSERT_EQ(sheets.size(), 4u) << c.name;
    if (c.posterFlags == kPosterGuides) {
      // Lines 3 pixels wide (3/360 inch) inside the edges that meet another tile.
      EXPECT_EQ(At(sheets[0], 358, 180), 0u);
      EXPECT_EQ(At(sheets[0], 180, 358), 0u);
      // The left edge of tile 0 is the poster's outer edge, so it has no line and shows the page's
      // colour.
      EXPECT_EQ(At(sheets[0], 1, 180), Pixel(0x00FFFF));
      EXPECT_EQ(At(sheets[3], 1, 180), 0u);
      EXPECT_EQ(At(sheets[3], 180, 1), 0u);
      EXPECT_EQ(At(sheets[3], 340, 180), Pixel(0x00FFFF));  // the page ends at 700 - 354
    } else {
      // White strips of 98/360 inch along every edge, the marks in them.
      EXPECT_EQ(At(sheets[0], 40, 180), 0xFFFFFFu);
      EXPECT_EQ(At(sheets[0], 180, 40), 0xFFFFFFu);
    }
  }
}

}  // namespace
