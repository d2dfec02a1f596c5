// Photographs of a page grouped from their image pieces and analysed by the
// correction engine: which strips make one photograph, how often the engine
// is fed, and the settings the job's correction word gives the engine.

#include <gtest/gtest.h>

#include "driver/jobctl/job/displaylist/JcImageObject.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/pages/JcPageRender.h"
#include "driver/jobctl/job/correction/JcPhotoCorrector.h"
#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "driver/jobctl/job/tests/JcRecords.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

// The engine's entry points as the glue calls them, counted on the way.
struct EngineCounts {
  int feeds = 0;
  int ends = 0;  // PceFeedBand with last = 1
  int registered = 0;
  int setUp = 0;
};
EngineCounts g_counts;

int32_t CountedFeed(PceInstance* instance, int32_t x, int32_t y, const PceImageDesc* band, const uint8_t* pixels,
                    int32_t last) {
  (last ? g_counts.ends : g_counts.feeds) += 1;
  return PceFeedBand(instance, x, y, band, pixels, last);
}
int32_t CountedRegister(PceInstance* instance, int32_t x, int32_t y, const PceImageDesc* piece, const uint8_t* pixels) {
  g_counts.registered += 1;
  return PceRegisterPiece(instance, x, y, piece, pixels);
}
int32_t CountedSetup(PceInstance* instance, int32_t kind, const PceImageDesc* source, PceImageDesc* destination,
                     uint32_t* budget, int32_t one, int32_t* m1, int32_t* m2, int32_t* m3, int32_t* m4, int32_t* scale,
                     int32_t analysis, int32_t preview) {
  g_counts.setUp += 1;
  return PceSetupInstance(instance, kind, source, destination, budget, one, m1, m2, m3, m4, scale, analysis, preview);
}

const JcEngineCalls& CountedCalls() {
  static const JcEngineCalls calls = [] {
    JcEngineCalls c = JcRealEngineCalls();
    c.feedBand = &CountedFeed;
    c.registerPiece = &CountedRegister;
    c.setupInstance = &CountedSetup;
    return c;
  }();
  return calls;
}

JcPhotoCorrector* g_corrector = nullptr;

JcCorrector* MakeCountedCorrector(JcJobContext*, const JcCorrectorRequest& request) {
  g_corrector = new JcPhotoCorrector(request, CountedCalls());
  return g_corrector;
}

// A 24-bit bitmap of `width` x `height` with a gradient, and a 16-bit image
// record drawing it (or the part `source` of it) at `destination`.
std::vector<BYTE> Gradient(DWORD width, DWORD height) {
  const DWORD stride = (3 * width + 3) & ~3u;
  std::vector<BYTE> rows(static_cast<std::size_t>(stride) * height);
  for (DWORD y = 0; y < height; ++y) {
    for (DWORD x = 0; x < width; ++x) {
      BYTE* p = rows.data() + y * stride + 3 * x;
      p[0] = static_cast<BYTE>(x * 255 / width);
      p[1] = static_cast<BYTE>(y * 255 / height);
      p[2] = 128;
    }
  }
  return rec::Bitmap(5, width, height, stride, {}, rows);
}

struct Strip {
  JcRect destination;
  LONG source[2];  // size of the bitmap drawn
  BYTE rop = 0xCC;
};

std::vector<BYTE> StripPage(const std::vector<Strip>& strips) {
  std::vector<std::vector<BYTE>> records = {rec::PageStart()};
  for (const Strip& s : strips) {
    const JcRect& d = s.destination;
    records.push_back(rec::Image(d.left, d.top, d.right, d.bottom, 0, 0, s.source[0], s.source[1],
                                 Gradient(static_cast<DWORD>(s.source[0]), static_cast<DWORD>(s.source[1])), s.rop));
  }
  records.push_back(rec::PageEnd());
  return Records(records);
}

// Runs the page's first band far enough to group its photographs: the
// corrector stays with the page for looking at.
class PhotoPage {
 public:
  // `scene` is the job's scene selector (0 automatic, 2 Sepia).
  PhotoPage(const std::string& name, const std::vector<BYTE>& records, bool everyPage = false, bool engine = true,
            WORD scene = 0)
      : m_folder(TestFolder(name)) {
    std::vector<BYTE> file = PageFileBytes(records);
    StoreLE16(file.data() + offsetof(PageFileHeader, correction1), 2);
    WriteBytes(m_folder + "/DSP1.tmp", file);
    const CByteFields s = m_test.Settings();
    s.SetU16(jcs::kEngineMode, 1);
    s.SetU16(jcs::kSceneSelector, scene);
    s.SetU32(jcs::kCorrectionType, 7);  // no effect
    JcSetJobFlags(m_test.Job(), kJobCorrection);
    if (everyPage) m_test.Job()->optionFlags |= kOptionCorrectEveryPage;
    if (engine) m_test.Job()->correctionResourceModule = LoadLibraryExW(Utf8ToUtf16(KAVELO_JOB_CONTROL).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    m_test.Job()->correctorFactory = &MakeCountedCorrector;
    g_counts = EngineCounts{};
    g_corrector = nullptr;
    m_page = m_test.AddPage(m_folder + "/DSP1.tmp");
    JcRenderPageBand(m_page);  // no output module: the drawing fails, the grouping is done
  }
  ~PhotoPage() {
    if (m_test.Job()->correctionResourceModule) FreeLibrary(m_test.Job()->correctionResourceModule);
  }
  JcPhotoCorrector* Corrector() const { return g_corrector; }

 private:
  std::string m_folder;
  TestJob m_test{2000, 2000, 360};
  JcPageContext* m_page = nullptr;
};

TEST(JcPhotoCorrectorTest, TouchingStripsOfOneKindMakeOnePhotographAnalysedOnce) {
  // A photograph laid out from its pieces is fed piece by piece and its
  // analysis ends once; a single picture asks the engine for no analysis.
  // One too small to lay out (under 240 pixels a side) keeps its scene and
  // is fed: the engine refuses to analyse it, and it prints uncorrected,
  // unless its scene has a tint, which it then takes without the analysis.
  // So does one whose pieces spread over a single pixel on a side (a
  // picture of one pixel, or a column of them, stretched), which has no
  // layout at all.
  struct Case {
    const char* name;
    std::vector<Strip> strips;
    bool everyPage;
    WORD scene;
    std::size_t groups;
    int feeds, ends;
    bool single;
    std::size_t corrected;  // groups that keep their instance
  };
  constexpr WORD kAutomatic = 0, kSepia = 2;
  const Strip top{{0, 0, 300, 150}, {300, 150}};
  const Strip pixel{{0, 0, 300, 300}, {1, 1}};
  const std::vector<Strip> column = {{{0, 0, 300, 150}, {1, 1}}, {{0, 150, 300, 300}, {1, 1}}};
  const Case cases[] = {
      {"touching strips", {top, {{0, 150, 300, 300}, {300, 150}}}, false, kAutomatic, 1, 2, 1, false, 1},
      {"a strip one pixel apart", {top, {{0, 151, 300, 301}, {300, 150}}}, false, kAutomatic, 2, 2, 0, true, 0},
      {"a strip one pixel apart in Sepia", {top, {{0, 151, 300, 301}, {300, 150}}}, false, kSepia, 2, 2, 2, true, 2},
      {"another raster code", {top, {{0, 150, 300, 300}, {300, 150}, 0x88}}, false, kAutomatic, 2, 1, 0, true, 1},
      {"scaled 4 percent apart", {top, {{0, 150, 300, 300}, {288, 144}}}, false, kAutomatic, 1, 0, 0, true, 1},
      {"every image alone", {top, {{0, 150, 300, 300}, {300, 150}}}, true, kAutomatic, 2, 0, 0, false, 2},
      {"a picture of one pixel", {pixel}, false, kAutomatic, 1, 1, 0, true, 0},
      {"a picture of one pixel in Sepia", {pixel}, false, kSepia, 1, 1, 1, true, 1},
      {"a column of pixels in strips in Sepia", column, false, kSepia, 1, 2, 1, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhotoPage page(std::string("photo-") + c.name, StripPage(c.strips), c.everyPage, true, c.scene);
    JcPhotoCorrector* corrector = page.Corrector();
    ASSERT_NE(corrector, nullptr);
    ASSERT_TRUE(corrector->HasEngine());
    ASSERT_EQ(corrector->Groups().size(), c.groups);
    EXPECT_EQ(g_counts.feeds, c.feeds);
    EXPECT_EQ(g_counts.ends, c.ends);
    EXPECT_EQ(g_counts.setUp, static_cast<int>(c.groups));
    EXPECT_EQ(corrector->Groups().back()->Single(), c.single);
    std::size_t corrected = 0;
    for (const auto& group : corrector->Groups()) corrected += group->instance != nullptr ? 1 : 0;
    EXPECT_EQ(corrected, c.corrected);
    for (const JcImageObject* image : corrector->Enrolled()) EXPECT_LT(image->photoGroup, 0);  // handled
  }
}

TEST(JcPhotoCorrectorTest, ScalesApartMarkThePhotographOnlyWhenItIsLargeEnough) {
  for (const LONG size : {40, 20}) {
    const LONG smaller = size * 96 / 100;
    PhotoPage page("photo-small-" + std::to_string(size),
                   StripPage({{{0, 0, size, size}, {size, size}}, {{0, size, size, 2 * size}, {smaller, smaller}}}));
    ASSERT_EQ(page.Corrector()->Groups().size(), 1u);
    EXPECT_EQ((page.Corrector()->Groups()[0]->flags & kPhotoScalesDiffer) != 0, size >= 30) << size;
  }
}

// Without an engine (no textures) nothing is corrected: a palette picture is
// left in its own pixels, and the photographs still enrol and are grouped.
TEST(JcPhotoCorrectorTest, WithoutAnEngineNoPalettePictureEnrolsAndLargePagesGetRoomForEveryPiece) {
  std::vector<std::vector<BYTE>> records = {rec::PageStart(),
                                            rec::Image(0, 0, 4, 4, 0, 0, 4, 4, rec::Bitmap(2, 4, 4, 4, {0, 0xFFFFFF}, std::vector<BYTE>(16, 1)))};
  for (int i = 0; i < 1025; ++i) {
    const LONG x = 10 + 3 * (i % 100), y = 10 + 3 * (i / 100);
    records.push_back(rec::Image(x, y, x + 1, y + 1, 0, 0, 1, 1, Gradient(1, 1)));
  }
  records.push_back(rec::PageEnd());
  PhotoPage page("photo-many", Records(records), false, false);
  ASSERT_NE(page.Corrector(), nullptr);
  EXPECT_FALSE(page.Corrector()->HasEngine());  // no textures: the photographs print as they are
  EXPECT_EQ(page.Corrector()->Enrolled().size(), 1025u);
  EXPECT_EQ(page.Corrector()->GroupCapacity(), 1025u);
  EXPECT_EQ(g_counts.ends, 0);
}

// A picture of 1, 4 or 8 bits enrols for its scene as a photograph does, in
// 24-bit pixels of its own colours; a one-bit mask does not: one of a single
// colour (the white that cuts a round label to its disc and its hole) or one
// drawn to combine with the page (a transparent picture's mask, ANDed).
TEST(JcPhotoCorrectorTest, PicturesOfEveryDepthEnrolInTheirColoursAndOneBitMasksDoNot) {
  constexpr DWORD kRed = 0xD61E1E, kBlue = 0x1E3CC8, kBlack = 0, kWhite = 0xFFFFFF;
  // 8 x 2 pixels: the left half of the first colour, the right half of the second.
  const std::vector<BYTE> eight = {0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1};
  const std::vector<BYTE> four = {0x00, 0x00, 0x11, 0x11, 0x00, 0x00, 0x11, 0x11};
  const std::vector<BYTE> one = {0x0F, 0, 0, 0, 0x0F, 0, 0, 0};
  const std::vector<BYTE> allSet = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
  const std::vector<BYTE> grey = {30, 30, 30, 30, 200, 200, 200, 200, 30, 30, 30, 30, 200, 200, 200, 200};
  const struct {
    const char* name;
    std::vector<BYTE> bitmap;
    BYTE rop;
    bool enrols;
    DWORD left, right;  // the colours it enrols with
  } cases[] = {
      {"8-bit palette", rec::Bitmap(2, 8, 2, 8, {kRed, kBlue}, eight), 0xCC, true, kRed, kBlue},
      {"4-bit palette", rec::Bitmap(1, 8, 2, 4, {kRed, kBlue}, four), 0xCC, true, kRed, kBlue},
      {"two colours", rec::Bitmap(0, 8, 2, 4, {kRed, kBlue}, one), 0xCC, true, kRed, kBlue},
      {"8-bit grey", rec::Bitmap(3, 8, 2, 8, {}, grey), 0xCC, true, 0x1E1E1E, 0xC8C8C8},
      {"white that cuts", rec::Bitmap(0, 8, 2, 4, {kBlack, kWhite}, allSet), 0xCC, false, 0, 0},
      {"mask ANDed", rec::Bitmap(0, 8, 2, 4, {kBlack, kWhite}, one), 0x88, false, 0, 0},
  };
  for (const auto& c : cases) {
    PhotoPage page(std::string("photo-depth-") + c.name,
                   Records({rec::PageStart(), rec::Image(0, 0, 8, 2, 0, 0, 8, 2, c.bitmap, c.rop), rec::PageEnd()}));
    ASSERT_NE(page.Corrector(), nullptr) << c.name;
    ASSERT_TRUE(page.Corrector()->HasEngine()) << c.name;
    ASSERT_EQ(page.Corrector()->Enrolled().size(), c.enrols ? 1u : 0u) << c.name;
    if (!c.enrols) continue;
    const BYTE* bitmap = JcImageBitmap(page.Corrector()->Enrolled()[0]->Payload());
    ASSERT_NE(bitmap, nullptr) << c.name;
    const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
    EXPECT_EQ(h.kind, kBitmap24) << c.name;
    EXPECT_EQ(h.width, 8u) << c.name;
    EXPECT_EQ(h.height, 2u) << c.name;
    const BYTE* rows = bitmap + kBitmapHeaderSize + h.paletteBytes;
    for (DWORD y = 0; y < 2; ++y) {
      for (DWORD x = 0; x < 8; ++x) {
        const BYTE* p = rows + y * h.stride + 3 * x;  // blue, green, red
        EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16, x < 4 ? c.left : c.right) << c.name << " at " << x << ", " << y;
      }
    }
  }
}

TEST(JcPhotoCorrectorTest, TheJobsCorrectionWordsBecomeTheEngineSettings) {
  struct Case {
    WORD scene;
    LONG type, level;
    WORD flags;
    bool each;
    PceSettings expected;
  };
  auto settings = [](int32_t scene, int32_t type, int32_t level, int32_t noise) {
    PceSettings s{};
    s.size = 56;
    s.mode = 2;
    s.sceneSelector = scene;
    s.correctionSelector = type;
    s.level = level;
    s.noiseFlag = noise;
    s.further[2] = 1;
    return s;
  };
  const Case cases[] = {
      {2, 1, 1, 0x1, false, settings(3, 1, 0, 1)},   {3, 3, 3, 0x41, false, settings(2, 3, 10, 2)},
      {12, 4, 2, 0x40, false, settings(12, -1, 5, 0)}, {13, 0, 0, 0, false, settings(-1, 0, 5, 0)},
      {1, 2, 3, 0x1, true, settings(-1, -1, 10, 0)},
  };
  for (const Case& c : cases) {
    const JcCorrectorRequest request{360, 2, c.scene, c.type, c.level, c.flags, 0, nullptr, nullptr};
    const PceSettings s = JcCorrectionSettings(request, c.each);
    EXPECT_EQ(std::memcmp(&s, &c.expected, sizeof(s)), 0) << c.scene << " " << c.type;
  }
  EXPECT_EQ(JcCorrectionBudget(120), 0x780000u);
  EXPECT_EQ(JcCorrectionBudget(360), 0x1680000u);
  EXPECT_EQ(JcCorrectionBudget(1440), 0x2D00000u);
}

}  // namespace
