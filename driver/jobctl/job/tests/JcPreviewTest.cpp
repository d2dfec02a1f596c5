// The page-analysis and preview interface: a spooled job's pages analysed
// into sheets, their geometry, tile print marks and watermark, and sheets
// rendered into a preview program's bitmap exactly as they print.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "driver/jobctl/job/flow/JcJob.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/preview/JcPreview.h"
#include "driver/jobctl/job/preview/JcpHandle.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

// A spooled job as the spooler-side hook leaves it: a job file with the
// settings and DEVMODE, and page files naming it.
class SpooledJob {
 public:
  SpooledJob(const std::string& name, DWORD width, DWORD height)
      : m_folder(TestFolder(name)), m_settings(kJcSettingsBlockSize, 0) {
    FillTestSettings(Settings(), width, height, 360);
    SetDataFile(Settings(), WriteDriverData(m_folder));
    m_ui = LoadDriverUi(m_folder, &m_uiModule);
  }
  ~SpooledJob() {
    if (m_handle) JcpFree(m_handle);
    if (m_uiModule) FreeLibrary(m_uiModule);
  }
  CByteFields Settings() { return CByteFields(m_settings.data()); }
  const std::string& Folder() const { return m_folder; }
  TestDriverUiState* DriverUi() const { return m_ui; }
  // Writes the job file (with `devModeBytes` of DEVMODE) as the pages name it.
  void WriteJobFile(DWORD devModeBytes = 1016, std::size_t cut = 0) {
    std::vector<BYTE> file = PageFileBytes({});
    file.resize(32);
    file.insert(file.end(), m_settings.begin(), m_settings.end());
    file.resize(file.size() + 1016, 0);
    if (cut) file.resize(cut);
    WriteBytes(m_folder + "/DSPJOB.tmp", file);
    m_devModeBytes = devModeBytes;
  }
  // A page file of sheet `sheet` (mask and watermark flag as given); its path.
  std::u16string Page(const std::string& name, DWORD sheet, const std::vector<BYTE>& records, DWORD mask = 1,
                      DWORD watermark = 0) {
    std::vector<BYTE> file = PageFileBytes(records);
    const std::u16string job = u"DSPJOB.tmp";
    for (std::size_t i = 0; i < job.size(); ++i) StoreLE16(file.data() + offsetof(PageFileHeader, jobFile) + 2 * i, job[i]);
    StoreLE32(file.data() + offsetof(PageFileHeader, sheetNumber), sheet);
    StoreLE32(file.data() + offsetof(PageFileHeader, privateLength), m_devModeBytes);
    StoreLE32(file.data() + offsetof(PageFileHeader, printMask), mask);
    StoreLE32(file.data() + offsetof(PageFileHeader, watermark), watermark);
    WriteBytes(m_folder + "/" + name, file);
    return Utf8ToUtf16(m_folder + "/" + name);
  }
  JcpHandle* Handle() {
    if (!m_handle) {
      std::vector<BYTE> record(kJcpUiPathOffset + 520, 0);
      const std::u16string ui = Utf8ToUtf16(m_folder + "/" + std::filesystem::path(KAVELO_TEST_DRIVER_UI).filename().string());
      std::memcpy(record.data() + kJcpUiPathOffset, ui.c_str(), 2 * ui.size());
      m_handle = JcpInit(record.data(), nullptr);
    }
    return m_handle;
  }
  DWORD Analyze(const std::u16string& path) { return JcpAnalyzePage(Handle(), path.c_str()); }

 private:
  std::string m_folder;
  std::vector<BYTE> m_settings;
  DWORD m_devModeBytes = 1016;
  HMODULE m_uiModule = nullptr;
  TestDriverUiState* m_ui = nullptr;
  JcpHandle* m_handle = nullptr;
};

std::vector<BYTE> Shapes() {
  return Records({rec::PageStart(), rec::SolidBrush(0x0000FF), rec::FilledRect(10, 10, 110, 60), rec::Pen(0xFF0000, 3),
                  rec::Line(20, 150, 280, 120),
                  rec::Image(150, 20, 250, 90, 0, 0, 4, 2,
                             rec::Bitmap(5, 4, 2, 12, {}, {0, 0, 255, 0, 255, 0, 255, 0, 0, 9, 9, 9,
                                                           200, 200, 0, 0, 200, 200, 200, 0, 200, 50, 50, 50})),
                  rec::PageEnd()});
}

// A poster page 3000 x 3000 with a red square in its middle.
std::vector<BYTE> FilledPoster() {
  return Records({rec::PageStart(), rec::SolidBrush(0x0000FF), rec::FilledRect(1200, 1200, 1800, 1800), rec::PageEnd()});
}

TEST(JcPreviewTest, FourUpPagesCompleteASheetAtEveryFourthAnalysedPage) {
  SpooledJob job("preview-four-up", 400, 560);
  job.Settings().SetU16(jcs::kLayoutFlags, kLayoutNup);
  job.Settings().SetU16(jcs::kNupKind, 3);
  job.WriteJobFile();
  std::vector<DWORD> answers;
  for (int i = 0; i < 5; ++i) answers.push_back(job.Analyze(job.Page("DSP" + std::to_string(i) + ".tmp", i < 4 ? 1 : 2, Shapes())));
  EXPECT_EQ(answers, (std::vector<DWORD>{0, 0, 0, 1, 0}));
  // The fifth page's sheet completes with blank places.
  EXPECT_EQ(job.Analyze(u""), 0u);
  EXPECT_EQ(job.Analyze(u""), 0u);
  EXPECT_EQ(job.Analyze(u""), 2u);
  EXPECT_EQ(JcpAnalyzePage(job.Handle(), nullptr), 0u);
}

TEST(JcPreviewTest, APosterPageListsOneSheetPerTileAtOnce) {
  SpooledJob job("preview-poster", 400, 400);
  job.Settings().SetU32(jcs::kSheetFlags, kSheetPoster);
  job.Settings().SetU16(jcs::kPosterKind, static_cast<WORD>(-1));
  job.WriteJobFile();
  EXPECT_EQ(job.Analyze(job.Page("DSP1.tmp", 5, Shapes(), 0x5)), 5u);
  JcpHandle* handle = job.Handle();
  std::vector<PageListEntry> entries;
  ASSERT_TRUE(handle->shared->list.ReadAll(&entries));
  ASSERT_EQ(entries.size(), 4u);
  for (DWORD i = 0; i < 4; ++i) {
    EXPECT_EQ(entries[i].sheet, 5 + i);
    EXPECT_EQ(entries[i].name, u"DSP1.tmp");
    EXPECT_EQ(JcpTileIndexOfSheet(handle, 5 + i), i);
  }
  // The tiles' print marks are the page's mask bits; changing one changes the file.
  LONG on = -1;
  EXPECT_EQ(JcpGetPagePrint(handle, 7, &on), 1);
  EXPECT_EQ(on, 1);
  EXPECT_EQ(JcpGetPagePrint(handle, 6, &on), 1);
  EXPECT_EQ(on, 0);
  EXPECT_EQ(JcpSetPagePrint(handle, 6, 1), 1);
  EXPECT_EQ(LoadLE32(ReadBytes(job.Folder() + "/DSP1.tmp").data() + offsetof(PageFileHeader, printMask)), 0x7u);
  EXPECT_EQ(JcpGetPagePrint(handle, 99, &on), 1);  // no page of that sheet: nothing to read
}

TEST(JcPreviewTest, TheWatermarkOfTheListedPagesIsReadFromTheFirstAndWrittenToAll) {
  SpooledJob job("preview-watermark", 200, 200);
  job.WriteJobFile();
  job.Analyze(job.Page("DSP1.tmp", 1, Shapes(), 1, 0));
  job.Analyze(job.Page("DSP2.tmp", 2, Shapes(), 1, 1));
  std::vector<BYTE> record(kJcpWatermarkBytes, 0);
  ASSERT_EQ(JcpGetWatermark(job.Handle(), record.data()), 1);
  EXPECT_EQ(static_cast<SHORT>(LoadLE16(record.data())), -1);  // the first page has none
  StoreLE16(record.data(), 0);
  StoreLE16(record.data() + 6, u'm');
  StoreLE16(record.data() + 534 + 6, 50);  // size
  ASSERT_EQ(JcpSetWatermark(job.Handle(), record.data()), 1);
  for (const char* name : {"/DSP1.tmp", "/DSP2.tmp"}) {
    const std::vector<BYTE> file = ReadBytes(job.Folder() + name);
    EXPECT_EQ(LoadLE32(file.data() + offsetof(PageFileHeader, watermark)), 1u) << name;
    EXPECT_EQ(LoadLE16(file.data() + 112), u'm') << name;
    EXPECT_EQ(LoadLE16(file.data() + 646), 50u) << name;
  }
  std::vector<BYTE> back(kJcpWatermarkBytes, 0xAA);
  ASSERT_EQ(JcpGetWatermark(job.Handle(), back.data()), 1);
  EXPECT_EQ(back, record);
}

TEST(JcPreviewTest, TheJobFilesDevModeMustFitItsBoundsAndItsFile) {
  struct Case {
    DWORD devModeBytes;
    std::size_t cut;
    DWORD answer;
  };
  for (const Case& c : {Case{1016, 0, 1}, Case{0, 0, 1}, Case{1017, 0, 0}, Case{1016, 2428 + 1000, 0}, Case{0, 2000, 0}}) {
    SpooledJob job("preview-devmode", 200, 200);
    job.WriteJobFile(c.devModeBytes, c.cut);
    EXPECT_EQ(job.Analyze(job.Page("DSP1.tmp", 1, Shapes())), c.answer) << c.devModeBytes << " " << c.cut;
  }
}

TEST(JcPreviewTest, TwoUpSheetGeometryHasTwoPagesAndNothingBeyond) {
  SpooledJob job("preview-geometry", 400, 560);
  job.Settings().SetU16(jcs::kLayoutFlags, kLayoutNup);
  job.Settings().SetU16(jcs::kNupKind, 1);
  job.Settings().SetU16(jcs::kLayoutKind, 3);
  job.WriteJobFile();
  job.DriverUi()->answersJobData = true;
  const LONG margins[4] = {8, 16, 8, 24};
  std::copy(margins, margins + 4, job.DriverUi()->jobMargins);
  job.Analyze(job.Page("DSP1.tmp", 1, Shapes()));
  ASSERT_EQ(job.Analyze(job.Page("DSP2.tmp", 1, Shapes())), 1u);
  JcSheetGeometry g{};
  ASSERT_EQ(JcpGetPageData(job.Handle(), 1, &g), 1);
  // The two-up sheet is turned: 560 x 400 and the margins around it.
  EXPECT_EQ(g.width, 8 + 560 + 8);
  EXPECT_EQ(g.height, 16 + 400 + 24);
  for (int k = 0; k < 2; ++k) {
    EXPECT_GT(g.page[k][2], g.page[k][0]) << k;
    EXPECT_GT(g.page[k][3], g.page[k][1]) << k;
  }
  EXPECT_GT(g.page[1][0], g.page[0][0]);  // side by side
  for (int k = 2; k < 4; ++k) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(g.page[k][i], 0) << k;
      EXPECT_EQ(g.drawing[k][i], 0) << k;
    }
  }
  EXPECT_EQ(g.prints, 1);
}

// Where the two resolutions differ (1440 x 720 dpi) the sheet geometry is
// the one of 720 x 720 dpi on paper: every length across the sheet (widths,
// left and right edges, the poster margins' overlap and shift across) in
// pixels of the sheet's width, every length down it in pixels of its
// height, whatever side the binding margin lies on.
TEST(JcPreviewTest, TheSheetGeometryAtFineIsTheSquareResolutionsOnPaper) {
  struct Case {
    const char* name;
    std::function<void(const CByteFields&)> settings;
    int pages;
    DWORD sheet;   // the sheet whose geometry is asked
    bool turned;   // the sheet lies turned on the paper
  };
  const auto posterOf = [](WORD orientation, SHORT kind = -1) {
    return [orientation, kind](const CByteFields& s) {
      s.SetU16(jcs::kOrientation, orientation);
      s.SetU32(jcs::kSheetFlags, kSheetPoster);
      s.SetU16(jcs::kPosterKind, static_cast<WORD>(kind));
      s.SetU32(jcs::kPosterFlags, kPosterMargins | kPosterWideMargins);
    };
  };
  const auto twoSidedOf = [](SHORT axis) {
    return [axis](const CByteFields& s) {
      s.SetU16(jcs::kLayoutKind, 3);
      s.SetU16(jcs::kLayoutFlags, kLayoutBinding);
      s.SetU16(jcs::kGutterAxis, static_cast<WORD>(axis));
    };
  };
  const auto bookletOf = [](SHORT axis) {
    return [axis](const CByteFields& s) {
      s.SetU16(jcs::kLayoutKind, 3);
      s.SetU16(jcs::kLayoutFlags, kLayoutNup | kLayoutBinding);
      s.SetU16(jcs::kNupKind, 2);
      s.SetU16(jcs::kGutterAxisTwoUp, static_cast<WORD>(axis));
    };
  };
  const Case cases[] = {
      {"poster", posterOf(1), 1, 2, false},
      {"poster, landscape", posterOf(2), 1, 2, true},
      {"two-tile poster", posterOf(1, -4), 1, 2, true},
      {"binding margin at the side", twoSidedOf(0), 1, 2, false},
      {"binding margin at the top", twoSidedOf(1), 1, 1, false},
      {"booklet bound at the side", bookletOf(0), 2, 1, true},
      {"booklet bound at the top", bookletOf(3), 2, 1, true},
  };
  // A job of a sheet of 2 x 3 inches (its margins 0.1, 0.2, 0.3 and 0.4
  // inch, its binding margin 0.25 inch) at the device's resolutions `rx`
  // and `ry`.
  const auto geometry = [](const Case& c, LONG rx, LONG ry) {
    SpooledJob job(std::string("preview-fine-") + (rx == ry ? "square" : "fine"), 0, 0);
    const CByteFields s = job.Settings();
    c.settings(s);
    // The sheet in pixels of its axes as the driver gives it: a sheet in
    // landscape lies turned on the paper. Two pages a sheet and two-tile
    // posters turn it once more, and their page (1.5 x 2 inches) lies
    // turned on it.
    const bool landscape = s.U16(jcs::kOrientation) == 2;
    const bool again = c.pages == 2 || static_cast<SHORT>(s.U16(jcs::kPosterKind)) == -4;
    const LONG across = landscape ? ry : rx, down = landscape ? rx : ry;
    s.SetU32(jcs::kSheetWidth, static_cast<DWORD>(2 * across));
    s.SetU32(jcs::kSheetHeight, static_cast<DWORD>(3 * down));
    const LONG x = again ? down : across, y = again ? across : down;
    s.SetU32(jcs::kPageWidth, static_cast<DWORD>(again ? x * 3 / 2 : 2 * x));
    s.SetU32(jcs::kPageHeight, static_cast<DWORD>(again ? 2 * y : 3 * y));
    s.SetU16(jcs::kResolutionX, static_cast<WORD>(rx));
    s.SetU16(jcs::kResolutionY, static_cast<WORD>(ry));
    s.SetU16(jcs::kGutterWidth, static_cast<WORD>(rx / 4));
    job.WriteJobFile();
    // The driver's margins of the sheet as the pages lie on it; the margins
    // of a two-tile poster's paper turn with its sheet.
    const LONG mx = c.pages == 2 ? x : across, my = c.pages == 2 ? y : down;
    const LONG margins[4] = {mx / 10, my / 5, mx * 3 / 10, my * 2 / 5};
    job.DriverUi()->answersJobData = true;
    std::copy(margins, margins + 4, job.DriverUi()->jobMargins);
    for (int k = 0; k < c.pages; ++k) job.Analyze(job.Page("DSP" + std::to_string(k) + ".tmp", 1, Shapes()));
    JcSheetGeometry g{};
    EXPECT_EQ(JcpGetPageData(job.Handle(), c.sheet, &g), 1);
    return g;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JcSheetGeometry s = geometry(c, 720, 720), f = geometry(c, 1440, 720);
    const JcSheetResolution fine = c.turned ? JcSheetResolution{720, 1440} : JcSheetResolution{1440, 720};
    EXPECT_EQ(s.overlapDown, s.overlap);
    EXPECT_EQ(s.shiftDown, s.shift);
    // A length of the square geometry in pixels of the fine one's axis,
    // give or take a pixel of the square's rounding.
    const auto expect = [](LONG fineValue, LONG squareValue, LONG resolution, const char* what) {
      EXPECT_NEAR(fineValue, squareValue * resolution / 720, resolution / 720 + 1) << what;
    };
    expect(f.width, s.width, fine.x, "width");
    expect(f.height, s.height, fine.y, "height");
    for (int i = 0; i < 4; ++i) expect(f.margins[i], s.margins[i], i % 2 ? fine.y : fine.x, "margin");
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < 4; ++i) {
        expect(f.page[k][i], s.page[k][i], i % 2 ? fine.y : fine.x, "page rectangle");
        expect(f.drawing[k][i], s.drawing[k][i], i % 2 ? fine.y : fine.x, "drawing rectangle");
      }
    }
    expect(f.overlap, s.overlap, fine.x, "overlap across");
    expect(f.shift, s.shift, fine.x, "shift across");
    expect(f.overlapDown, s.overlapDown, fine.y, "overlap down");
    expect(f.shiftDown, s.shiftDown, fine.y, "shift down");
  }
}

// Renders sheet 1 of the job into a buffer of the sheet's size at scale 1;
// the pixels as 0x00RRGGBB words (the odd width the renderer keeps).
std::vector<uint32_t> Preview(JcpHandle* handle, DWORD width, DWORD height, LONG* answer) {
  std::vector<BYTE> buffer(kPreviewHeaderBytes + 4 * width * height, 0);
  StoreLE32(buffer.data() + 4, width);
  const JcpTarget target{buffer.data(), static_cast<LONG>(buffer.size())};
  const LONG rect[4] = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  *answer = JcpRenderRect(handle, 1, &target, rect, 1.0f);
  std::vector<uint32_t> words(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const BYTE* p = buffer.data() + kPreviewHeaderBytes + 4 * i;
    words[i] = (p[0] << 16) | (p[1] << 8) | p[2];
  }
  return words;
}

TEST(JcPreviewTest, APreviewOfASheetMatchesTheSheetAsItPrints) {
  constexpr DWORD W = 300, H = 200;
  // Printed through the job entry points.
  TestFlow flow("preview-printed", W, H);
  ASSERT_NE(flow.Start(), nullptr);
  EXPECT_EQ(flow.Send(flow.Page("DSP1.tmp", Shapes())), 1);
  EXPECT_EQ(flow.End(), 1);
  const std::vector<PortSheet> sheets = flow.Sheets("printed");
  ASSERT_EQ(sheets.size(), 1u);
  const std::vector<uint32_t> printed = SheetWords(sheets[0]);
  // Previewed from the same page spooled.
  SpooledJob job("preview-rendered", W, H);
  job.WriteJobFile();
  ASSERT_EQ(job.Analyze(job.Page("DSP1.tmp", 1, Shapes())), 1u);
  LONG answer = 0;
  const std::vector<uint32_t> previewed = Preview(job.Handle(), W, H, &answer);
  ASSERT_EQ(answer, 1);
  WriteTestPng(job.Folder() + "/preview.png", previewed, W, H);
  std::size_t differing = 0;
  for (DWORD y = 0; y < H; ++y) {
    for (DWORD x = 0; x + 1 < W; ++x) differing += previewed[y * W + x] != printed[y * W + x];
  }
  EXPECT_EQ(differing, 0u);
  // Rendering again reuses the page's display list and gives the same pixels.
  EXPECT_NE(job.Handle()->cachedLists[0], nullptr);
  EXPECT_EQ(Preview(job.Handle(), W, H, &answer), previewed);
}

// A wide pen is round on paper, also in the preview of a sheet that lies
// turned on the paper at 720 x 360 dpi, whose pixels are twice as high as
// wide: a line across the sheet is as thick on paper as one down it.
TEST(JcPreviewTest, AWidePenIsRoundOnPaperInThePreviewOfATurnedSheet) {
  constexpr DWORD W = 300, H = 400;
  SpooledJob job("preview-pen", W, H);
  const CByteFields s = job.Settings();
  s.SetU16(jcs::kOrientation, 2);
  s.SetU16(jcs::kResolutionX, 720);  // the device's: the sheet's axes print at 360 x 720
  s.SetU16(jcs::kResolutionY, 360);
  job.WriteJobFile();
  const std::vector<BYTE> lines = Records({rec::PageStart(), rec::Pen(0x0000FF, 8), rec::Line(20, 100, 200, 100),
                                           rec::Line(250, 150, 250, 350), rec::PageEnd()});
  ASSERT_EQ(job.Analyze(job.Page("DSP1.tmp", 1, lines)), 1u);
  LONG answer = 0;
  const std::vector<uint32_t> words = Preview(job.Handle(), W, H, &answer);
  ASSERT_EQ(answer, 1);
  WriteTestPng(job.Folder() + "/preview.png", words, W, H);
  LONG high = 0, wide = 0;  // pixels of the line across, and of the line down
  for (DWORD y = 0; y < H; ++y) high += words[y * W + 100] == 0xFF0000u;
  for (DWORD x = 0; x < W; ++x) wide += words[250 * W + x] == 0xFF0000u;
  EXPECT_EQ(wide, 8);
  EXPECT_NEAR(high, 2 * wide, 2);
}

TEST(JcPreviewTest, RendersOnOneHandleFromTwoThreadsRunOneAtATime) {
  constexpr DWORD W = 300, H = 200;
  SpooledJob job("preview-threads", W, H);
  job.WriteJobFile();
  ASSERT_EQ(job.Analyze(job.Page("DSP1.tmp", 1, Shapes())), 1u);
  JcpHandle* handle = job.Handle();
  std::atomic<int> succeeded{0};
  std::atomic<bool> rendering{true};
  // Progress and cancel need no lock while renders run.
  std::thread watcher([&] {
    while (rendering) {
      ULONGLONG progress = 0;
      JcpGetRenderProgress(handle, &progress);
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        LONG answer = 0;
        Preview(handle, W, H, &answer);
        if (answer == 1) ++succeeded;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  rendering = false;
  watcher.join();
  EXPECT_EQ(succeeded, 10);
  // A cancel asked between renders is forgotten by the next one.
  JcpCancelRender(handle);
  LONG answer = 0;
  const std::vector<uint32_t> words = Preview(handle, W, H, &answer);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(words[30 * W + 50], 0xFF0000u);
  // A duplicate renders the same sheet with its own context.
  JcpHandle* twin = nullptr;
  ASSERT_EQ(JcpDuplicateHandle(handle, &twin), 1);
  EXPECT_EQ(Preview(twin, W, H, &answer), words);
  JcpFree(twin);
}

TEST(JcPreviewTest, AWholePosterIsFittedIntoTheRectanglesHeight) {
  // A 3 x 3 poster of sheets 1000 x 1000 without margins makes a picture
  // 3000 pixels high; a rectangle 900 high renders it at 0.3.
  SpooledJob job("preview-whole-poster", 3000, 3000);
  const CByteFields s = job.Settings();
  s.SetU32(jcs::kSheetWidth, 1000);
  s.SetU32(jcs::kSheetHeight, 1000);
  s.SetU32(jcs::kSheetFlags, kSheetPoster);
  s.SetU16(jcs::kPosterKind, static_cast<WORD>(-2));
  job.WriteJobFile();
  ASSERT_EQ(job.Analyze(job.Page("DSP1.tmp", 1, FilledPoster())), 1u);
  constexpr DWORD W = 901, H = 900;
  std::vector<BYTE> buffer(kPreviewHeaderBytes + 4 * W * H, 0);
  StoreLE32(buffer.data() + 4, W);
  const JcpTarget target{buffer.data(), static_cast<LONG>(buffer.size())};
  LONG rect[4] = {0, 0, static_cast<LONG>(W), static_cast<LONG>(H)};
  ASSERT_EQ(JcpRenderRectEx(job.Handle(), 1, &target, rect, 1.0f, 1), 1);
  EXPECT_EQ(rect[2], 3000);
  EXPECT_EQ(rect[3], 3000);
  EXPECT_EQ(JcSettings(job.Handle()->job).U32(jcs::kSheetWidth), 1000u);  // put back
  auto pixel = [&](DWORD x, DWORD y) { return LoadLE32(buffer.data() + kPreviewHeaderBytes + 4 * (y * W + x)) & 0xFFFFFF; };
  // The red square in the middle of the poster lies in the middle of the picture.
  EXPECT_EQ(pixel(450, 450), 0x0000FFu);
  EXPECT_EQ(pixel(100, 100), 0xFFFFFFu);
}

TEST(JcPreviewTest, ProgressNeverGoesBackWithinARender) {
  SpooledJob job("preview-progress", 100, 100);
  JcpHandle* handle = job.Handle();
  JcJobContext* context = handle->job;
  ULONGLONG progress = 0;
  EXPECT_EQ(JcpGetRenderProgress(handle, &progress), 0);  // nothing known yet
  struct Step {
    JcProgress building, rendering, pages;
    DWORD done, total;
  };
  const Step steps[] = {
      {{50, 100}, {0, 0}, {0, 1}, 50, 200},      // building: half of the first half
      {{100, 100}, {10, 20}, {0, 1}, 30, 40},    // rendering: three quarters
      {{10, 100}, {0, 0}, {0, 1}, 30, 40},       // a new page's building would go back: kept
      {{0, 0}, {5000, 10000}, {1, 2}, 3750, 5000},  // halved below 4096 units, on the second page
  };
  for (const Step& s : steps) {
    context->recordProgress = s.building;
    context->objectProgress = s.rendering;
    context->pageProgress = s.pages;
    ASSERT_EQ(JcpGetRenderProgress(handle, &progress), 1);
    EXPECT_EQ(progress & 0xFFFFFFFF, s.done);
    EXPECT_EQ(progress >> 32, s.total);
  }
}

}  // namespace
