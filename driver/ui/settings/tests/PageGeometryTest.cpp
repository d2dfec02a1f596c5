// Page geometry on the shipped D1: the area fields in dots, the layouts'
// scaling, posters at half resolution, and the watermark rectangle. The
// expected numbers are worked out by hand from the A4 row (2976 x 4209 in
// 1/360 inch) and its margin frame (42, 42, 42, 198).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"

namespace {

class PageGeometryTest : public testing::Test {
 protected:
  void SetUp() override {
    UseMeasurementLocale("de_DE.UTF-8");
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
    settings = printer->Create();
    ASSERT_TRUE(settings);
    ASSERT_EQ(settings->GetPaperSize(), 9);
  }
  SIZE Extent() {
    SIZE s{};
    settings->GetAreaExtent(&s);
    return s;
  }
  RECT RectA() {
    RECT r{};
    settings->GetAreaRectA(&r);
    return r;
  }
  SIZE Base() {
    SIZE s{};
    settings->GetBaseResolution(&s);
    return s;
  }
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

TEST_F(PageGeometryTest, APosterOnA720ModePrintsAt360) {
  ASSERT_EQ(settings->GetPrintQuality(), 720);
  settings->SetLayoutMode(-1);
  SIZE r{};
  settings->GetResolution(&r);
  EXPECT_EQ(r.cx, 360);
  EXPECT_EQ(r.cy, 360);
  EXPECT_EQ(settings->GetPrintQuality(), 360);
  EXPECT_EQ(settings->GetYResolution(), 360);
  EXPECT_EQ(Extent().cx, 2976);
  EXPECT_EQ(Extent().cy, 4209);
  // Two by two sheets: the page at twice the resolution.
  EXPECT_EQ(Base().cx, 720);
  EXPECT_EQ(settings->GetDword792(), 5784);
  EXPECT_EQ(settings->GetDword796(), 7938);
  // The resolution alone keeps the mode's own in the private fields.
  settings->ApplyModeResolution();
  settings->GetResolution(&r);
  EXPECT_EQ(r.cx, 720);
  EXPECT_EQ(settings->GetPrintQuality(), 360);
  settings->SetLayoutMode(1);
  settings->GetResolution(&r);
  EXPECT_EQ(r.cx, 720);
  EXPECT_EQ(settings->GetPrintQuality(), 720);
}

TEST_F(PageGeometryTest, PostersTakeTheirSheetsGapsAndPasteMargins) {
  struct Case {
    LONG layout, optionFlagsB;
    LONG sheets, perSide, resolution;
  };
  const Case cases[] = {
      {-1, 0, 4, 2, 720},  // 2 x 2: the printable area twice over
      {-1, 9, 4, 2, 715},  // with a gap of 20/360 inch between the sheets
      {-2, 0, 9, 3, 1080},
      {-3, 0, 16, 4, 1440},
      {-4, 0, 2, 1, 494},  // two sheets: the page spans the long side of both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout * 100 + c.optionFlagsB);
    settings->CDevModeFields::SetOptionFlagsB(c.optionFlagsB);
    settings->SetLayoutMode(c.layout);
    settings->RefreshPageGeometry();
    EXPECT_EQ(settings->GetPosterSheetCount(), c.sheets);
    EXPECT_EQ(settings->GetPosterSheetsPerSide(), c.perSide);
    EXPECT_EQ(Base().cx, c.resolution);
    EXPECT_EQ(Base().cy, c.resolution);
    settings->SetLayoutMode(1);
  }
  EXPECT_EQ(settings->GetPosterSheetCount(), 0);
  EXPECT_EQ(settings->GetMaxPosterLayout(), -3);
  EXPECT_EQ(settings->GetPosterLayoutLimit(), -3);
}

// The D1's model source with the disc sheet given its margin frame as the
// overhang of a page printed to the edge, as a sheet printed borderless has.
std::string OverhangModelSource() {
  std::ifstream in(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/model/discjet-d1.cap.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string discSheet = "frame2=1 job_frame=1 flags20=0x4000";
  const std::size_t at = text.find(discSheet);
  EXPECT_NE(at, std::string::npos) << "the disc sheet's row";
  if (at != std::string::npos) text.replace(at, discSheet.size(), "frame2=1 job_frame=0 flags20=0x4000");
  return text;
}

TEST_F(PageGeometryTest, TheTrayPrintsToTheEdgeCoveringItsPapersOverhang) {
  enum class Model { kD1, kD2, kD1WithOverhang };
  struct Case {
    Model model;
    SIZE extent;  // the physical page in dots
    LONG resolution, width, length, scale;
  };
  const Case cases[] = {
      // Nothing is printed past the disc sheet: the page prints as it is,
      // and a label keeps its size.
      {Model::kD1, {5952, 8418}, 720, 5952, 8418, 100},
      {Model::kD2, {5952, 8418}, 720, 5952, 8418, 100},
      // An overhang of 84 x 240 in 1/360 inch (168 x 480 dots) grows the
      // physical page, and the page, drawn at the larger of the two scales
      // rounded up, covers it.
      {Model::kD1WithOverhang, {6120, 8898}, 762, 6299, 8909, 106},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.model));
    if (c.model != Model::kD1) {
      settings.reset();
      printer.reset();
      printer = c.model == Model::kD2
                    ? std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d2"))
                    : std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), OverhangModelSource());
      settings = printer->Create();
      ASSERT_TRUE(settings);
    }
    settings->SetDefaultSource(4, 1);
    EXPECT_EQ(settings->GetPaperSize(), 9);
    EXPECT_EQ(settings->GetLayoutCode(), 64);
    // No margins.
    const RECT a = RectA();
    EXPECT_EQ(a.left + a.top + a.right + a.bottom, 0);
    EXPECT_EQ(Extent().cx, c.extent.cx);
    EXPECT_EQ(Extent().cy, c.extent.cy);
    EXPECT_EQ(Base().cx, c.resolution);
    EXPECT_EQ(Base().cy, c.resolution);
    EXPECT_EQ(settings->GetDword792(), c.width);
    EXPECT_EQ(settings->GetDword796(), c.length);
    EXPECT_GE(settings->GetDword792(), Extent().cx);
    EXPECT_GE(settings->GetDword796(), Extent().cy);
    EXPECT_EQ(settings->GetScalePercent(), c.scale);
  }
}

TEST_F(PageGeometryTest, FillScalingCoversTheTargetAndFitScalingStaysInside) {
  struct Case {
    SIZE logical, physical, resolution;
    SIZE fill;                         // the larger of ceil(W rx / w) and ceil(H ry / h), in the mode's proportion
    LONG fillWidth, fillHeight;        // size = e w / rx
    SIZE fit;                          // the smaller of W rx / w and H ry / h, in the mode's proportion
    LONG fitWidth, fitHeight;          // size rounded
  };
  const Case cases[] = {
      {{100, 200}, {150, 250}, {360, 360}, {540, 540}, 150, 300, {450, 450}, 125, 250},
      {{300, 300}, {200, 100}, {360, 360}, {240, 240}, 200, 200, {120, 120}, 100, 100},
      {{7, 3}, {10, 10}, {360, 360}, {1200, 1200}, 23, 10, {514, 514}, 10, 4},
      // Where the two resolutions differ, a page that fits as it is keeps
      // them both, and with them its size and shape.
      {{100, 100}, {100, 100}, {720, 360}, {720, 360}, 100, 100, {720, 360}, 100, 100},
      {{200, 100}, {100, 100}, {720, 360}, {720, 360}, 200, 100, {360, 180}, 100, 50},
      {{0, 100}, {100, 100}, {360, 360}, {360, 360}, 0, 100, {0, 0}, 0, 0},  // a divisor of 0 gives 0
  };
  settings->SetDefaultSource(4, 1);  // the edge layout (code 64) fills
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.logical.cx) + "x" + std::to_string(c.logical.cy));
    settings->SetResolution(c.resolution.cx, c.resolution.cy);
    SIZE e{}, size{};
    settings->ScaleToLayout(c.logical, c.physical, c.physical, &e, &size);
    EXPECT_EQ(e.cx, c.fill.cx);
    EXPECT_EQ(e.cy, c.fill.cy);
    EXPECT_EQ(size.cx, c.fillWidth);
    EXPECT_EQ(size.cy, c.fillHeight);
    if (c.resolution.cx == c.resolution.cy && c.logical.cx > 0) {
      EXPECT_GE(size.cx, c.physical.cx);
      EXPECT_GE(size.cy, c.physical.cy);
    }
    settings->ScaleToFit(c.logical, c.physical, &e, &size);
    EXPECT_EQ(e.cx, c.fit.cx);
    EXPECT_EQ(e.cy, c.fit.cy);
    EXPECT_EQ(size.cx, c.fitWidth);
    EXPECT_EQ(size.cy, c.fitHeight);
  }
}

// A booklet's page fits into its half of the sheet less the binding
// margin, as large on paper at 1440 x 720 dpi as at 720 x 720: the sheet's
// sides are compared on paper, the binding margin counts dots of the side
// it lies on, and the page, turned onto an upright sheet, prints at the
// resolutions the other way round.
TEST_F(PageGeometryTest, ABookletPageFitsItsHalfOfTheSheetAsOnPaper) {
  struct Case {
    const char* name;
    double sheet[2], page[2];  // inches
    bool upright;
  };
  const Case cases[] = {
      {"upright sheet", {8, 10}, {5, 7}, true},
      {"wide sheet", {10, 8}, {5, 7}, false},
  };
  using Scale = void (CDriverSettings::*)(const SIZE&, const SIZE&, SIZE*, SIZE*);
  const std::pair<const char*, Scale> scales[] = {
      {"fitted", &CDriverSettings::ScaleToFitWithBinding},
      {"by percent", &CDriverSettings::ScaleToFitWithBindingByPercent},
  };
  settings->SetBindingMargin(50);
  ASSERT_GT(settings->GetBindingMargin360(), 0);
  // The page's scale and the size `scale` gives, on paper (inches).
  struct Fit {
    double scale, width, height;
  };
  for (const Case& c : cases) {
    for (const auto& named : scales) {
      SCOPED_TRACE(std::string(c.name) + ", " + named.first);
      const Scale scale = named.second;
      const auto fit = [&](const SIZE& r) {
        settings->SetResolution(r.cx, r.cy);
        const auto dots = [](double inches, LONG dpi) { return static_cast<LONG>(inches * dpi); };
        const SIZE s{dots(c.page[0], r.cx), dots(c.page[1], r.cy)}, t{dots(c.sheet[0], r.cx), dots(c.sheet[1], r.cy)};
        SIZE e{}, size{};
        (settings.get()->*scale)(s, t, &e, &size);
        const SIZE p = c.upright ? SIZE{r.cy, r.cx} : r;  // the resolutions of the page's axes
        EXPECT_NEAR(static_cast<double>(e.cx) / p.cx, static_cast<double>(e.cy) / p.cy, 0.002);
        return Fit{static_cast<double>(e.cx) / p.cx, static_cast<double>(size.cx) / p.cx,
                   static_cast<double>(size.cy) / p.cy};
      };
      const Fit square = fit({720, 720}), fine = fit({1440, 720});
      EXPECT_GT(square.scale, 0.5);
      EXPECT_NEAR(fine.scale, square.scale, 0.002);
      EXPECT_NEAR(fine.width, square.width, 0.003);
      EXPECT_NEAR(fine.height, square.height, 0.003);
    }
  }
}

// Fine quality prints at 1440 x 720 dpi: on the feeder and on the disc
// tray the page is drawn at both of those resolutions, with no scaling, so
// that a label keeps its true size and shape.
TEST_F(PageGeometryTest, AFineModePrintsThePageAtItsOwnTwoResolutions) {
  struct Case {
    const char* name;
    LONG source;
    SIZE extent;      // the physical page in dots
    LONG width, length;  // the scaled page in dots
  };
  const Case cases[] = {
      {"sheet feeder", 7, {11904, 8418}, 11568, 7938},  // within A4's margins 42, 42, 42, 198
      {"disc tray", 4, {11904, 8418}, 11904, 8418},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings = printer->Create();
    ASSERT_TRUE(settings);
    settings->SetDefaultSource(c.source, 1);
    settings->SetOption(2, 3);
    SIZE r{};
    settings->GetResolution(&r);
    ASSERT_EQ(r.cx, 1440);
    ASSERT_EQ(r.cy, 720);
    EXPECT_EQ(Extent().cx, c.extent.cx);
    EXPECT_EQ(Extent().cy, c.extent.cy);
    EXPECT_EQ(Base().cx, 1440);
    EXPECT_EQ(Base().cy, 720);
    EXPECT_EQ(settings->GetDword792(), c.width);
    EXPECT_EQ(settings->GetDword796(), c.length);
    EXPECT_EQ(settings->GetScalePercent(), 100);
  }
}

TEST_F(PageGeometryTest, AChosenScaleIsKeptBetween10And400Percent) {
  struct Case {
    LONG asked, kept;
  };
  for (const Case& c : {Case{0, 10}, Case{5, 10}, Case{250, 250}, Case{500, 400}}) {
    settings->SetScalePercent(c.asked);
    settings->SetOptionFlagsD(8);
    EXPECT_EQ(settings->GetScalePercent(), c.kept) << c.asked;
    EXPECT_EQ(settings->GetLayoutCode(), 2);
    settings->SetOptionFlagsD(0);
    EXPECT_EQ(settings->GetScalePercent(), 100);
  }
  // Scaled by 250 percent: the page drawn at 1800 dpi.
  settings->SetScalePercent(250);
  settings->SetOptionFlagsD(8);
  EXPECT_EQ(Base().cx, 1800);
  EXPECT_EQ(settings->GetDword792(), 14880);
}

TEST_F(PageGeometryTest, DivisionsByZeroAreaAndResolutionGiveZero) {
  settings->SetResolution(0, 0);
  PageGeometryRecord record{};
  EXPECT_TRUE(settings->ComputePageGeometry(&record));
  EXPECT_EQ(record.physicalExtent.cx, 0);
  SIZE empty{};
  settings->SetAreaExtent2(&empty);
  settings->ChangeOptionFlagsDExact(2, 1);
  settings->ComputeFitScale();
  EXPECT_EQ(settings->GetScalePercent(), 0);
}

TEST_F(PageGeometryTest, TheWatermarkRectangleFollowsItsPositionCode) {
  struct Case {
    LONG code, width, height;
    RECT rect;
  };
  const Case cases[] = {
      {1, 3000, 2000, {0, 0, 3000, 2000}},
      {2, 3333, 2000, {3333, 0, 6667, 2000}},
      {3, 3000, 2000, {7000, 0, 10000, 2000}},
      {5, 3000, 2001, {7000, 3999, 10000, 6001}},
      {8, 3000, 2000, {7000, 8000, 10000, 10000}},
      {0, 3000, 2000, {3500, 4000, 6500, 6000}},
      {9, 1000, 1000, {4500, 4500, 5500, 5500}},  // keeps the centre of the rectangle before
  };
  for (const Case& c : cases) {
    settings->SetWord906(c.code);
    settings->PositionWatermark(c.width, c.height);
    BYTE bytes[16] = {};
    settings->GetBytes912(bytes);
    const RECT r{static_cast<LONG>(LoadLE32(bytes)), static_cast<LONG>(LoadLE32(bytes + 4)),
                 static_cast<LONG>(LoadLE32(bytes + 8)), static_cast<LONG>(LoadLE32(bytes + 12))};
    EXPECT_EQ(r.left, c.rect.left) << c.code;
    EXPECT_EQ(r.top, c.rect.top) << c.code;
    EXPECT_EQ(r.right, c.rect.right) << c.code;
    EXPECT_EQ(r.bottom, c.rect.bottom) << c.code;
  }
}

TEST_F(PageGeometryTest, PaperSizesInDriverUnits) {
  settings->CDevModeFields::SetUserPaperUnit(2);
  settings->SetUserPaperSize(850, 1100);
  SIZE size{};
  settings->GetPaperSize360(256, &size, 0);
  EXPECT_EQ(size.cx, 3060);
  EXPECT_EQ(size.cy, 3960);
  settings->GetPaperSize360(9, &size, 0);
  EXPECT_EQ(size.cx, 2976);
  EXPECT_EQ(settings->GetBindingMargin360(), 42);  // the default 3 mm
  settings->ChangeUnitFlags(16, 0);
  settings->SetBindingMargin(100);  // 1 inch
  EXPECT_EQ(settings->GetBindingMargin360(), 360);
}

}  // namespace
