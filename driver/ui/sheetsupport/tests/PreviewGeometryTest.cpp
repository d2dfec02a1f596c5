// The sketch geometry: paper extents and margins, the sheet and tiles in
// the panel's area, folded corners, printable areas, the N-up page and
// image rectangles, and papers that cannot be found.

#include <gtest/gtest.h>

#include <string>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/preview/PreviewLayout.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

PaperRecord56 UserPaper(LONG width, LONG height, WORD unit) {
  PaperRecord56 r{};
  StoreLE16(r.bytes, 768);
  StoreLE16(r.bytes + 4, unit);
  StoreLE32(r.bytes + 8, static_cast<DWORD>(width));
  StoreLE32(r.bytes + 12, static_cast<DWORD>(height));
  StoreLE16(r.bytes + 32, 0xFFFF);  // no expansion entry
  return r;
}

LONG W(const RECT& r) { return r.right - r.left; }
LONG H(const RECT& r) { return r.bottom - r.top; }

PreviewLayout Layout(SheetTestContext& sheet, RECT frame) {
  PreviewLayout layout{};
  layout.frame = frame;
  ComputeSketchLayout(sheet.Context(), &layout, FALSE);
  return layout;
}

// A D1 with one more paper, 2000 x 3000 (1/360 inch) with margins 300, 600,
// 100 and 300, printed on itself, portrait, in a 300 x 400 frame. The panel
// area is then (154, 180, 274, 300), 120 pixels a side, and the sheet of
// modes 1, 3 and the posters 79 x 120 pixels centred in it.
class SketchNumbers {
 public:
  SketchNumbers()
      : sheet("", SheetTestContext::ModelSource(
                      "discjet-d1", "",
                      "frame left=300 top=600 right=100 bottom=300\n"
                      "paper size=500 measure=1 class=0 width=2000 height=3000 sources=0xF frame=2 frame2=2 "
                      "job_frame=1\n")) {
    CDriverSettings* settings = sheet.Settings();
    settings->CDevModeFields::SetOutputPaperSize(500);
    settings->CDevModeFields::SetPaperSize(500);
    settings->CDevModeFields::SetOrientation(1);
    settings->SetOptionFlagsC(0);
  }
  PreviewLayout In(LONG mode) {
    sheet.Settings()->CDevModeFields::SetLayoutMode(mode);
    return Layout(sheet, RECT{0, 0, 300, 400});
  }
  SheetTestContext sheet;
};

void ExpectRect(const RECT& r, LONG left, LONG top, LONG right, LONG bottom, const std::string& what) {
  EXPECT_EQ(r.left, left) << what;
  EXPECT_EQ(r.top, top) << what;
  EXPECT_EQ(r.right, right) << what;
  EXPECT_EQ(r.bottom, bottom) << what;
}

}  // namespace

TEST(PreviewGeometry, UserPapersConvertTheirUnits) {
  SheetTestContext sheet;
  SIZE size{};
  ComputePaperExtent(sheet.Context(), UserPaper(2100, 2970, 1), TRUE, &size);
  EXPECT_EQ(size.cx, 2976);
  EXPECT_EQ(size.cy, 4209);
  ComputePaperExtent(sheet.Context(), UserPaper(2100, 2970, 2), TRUE, &size);
  EXPECT_EQ(size.cx, 7560);
  EXPECT_EQ(size.cy, 10692);
  ComputePaperExtent(sheet.Context(), UserPaper(2100, 2970, 1), FALSE, &size);
  EXPECT_EQ(size.cx, 2100) << "a model entry is in 1/360 inch already";
}

TEST(PreviewGeometry, KindThreeEqualMarginsKeepTheBottomRule) {
  // Two papers of kind 3 whose frames have a bottom of 41 and of 50.
  const std::string source = SheetTestContext::ModelSource(
      "discjet-d1", "",
      "frame left=30 top=20 right=10 bottom=41\n"
      "frame left=30 top=20 right=10 bottom=50\n"
      "paper size=500 measure=1 class=3 width=2000 height=3000 sources=0xF frame=2 frame2=2 job_frame=1\n"
      "paper size=501 measure=1 class=3 width=2000 height=3000 sources=0xF frame=3 frame2=3 job_frame=1\n"
      "paper size=502 measure=1 class=0 width=2000 height=3000 sources=0xF frame=3 frame2=3 job_frame=1\n");
  SheetTestContext sheet("", source);
  CDriverSettings* settings = sheet.Settings();
  settings->CDevModeFields::SetLayoutMode(1);
  settings->CDevModeFields::SetOrientation(1);
  settings->SetOptionFlagsC(0x1);
  struct Case {
    LONG paper;
    RECT margins;
  } cases[] = {{500, {30, 20, 30, 20}}, {501, {30, 28, 30, 50}}, {502, {30, 50, 30, 50}}};
  for (const Case& c : cases) {
    PreviewLayout layout{};
    ASSERT_TRUE(ComputeSketchPaperFrame(sheet.Context(), c.paper, &layout)) << c.paper;
    EXPECT_EQ(layout.paperMargins.left, c.margins.left) << c.paper;
    EXPECT_EQ(layout.paperMargins.top, c.margins.top) << c.paper;
    EXPECT_EQ(layout.paperMargins.right, c.margins.right) << c.paper;
    EXPECT_EQ(layout.paperMargins.bottom, c.margins.bottom) << c.paper;
  }
  // A landscape sheet turns the frame; a rotated one turns the margins by 180.
  settings->CDevModeFields::SetOrientation(2);
  PreviewLayout layout{};
  ComputeSketchPaperFrame(sheet.Context(), 501, &layout);
  EXPECT_EQ(layout.paperSize.cx, 3000);
  EXPECT_EQ(layout.paperMargins.left, 28);
  EXPECT_EQ(layout.paperMargins.bottom, 30);
  settings->CDevModeFields::SetOrientation(1);
  settings->ChangePrintFlags(256, 1);
  ComputeSketchPaperFrame(sheet.Context(), 501, &layout);
  EXPECT_EQ(layout.paperMargins.top, 50);
  EXPECT_EQ(layout.paperMargins.bottom, 28);
}

TEST(PreviewGeometry, FoldedCornerKinds) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  struct Case {
    LONG mode, orientation;
    bool rotated;
    LONG kind;
  } cases[] = {{1, 1, false, 0},  {1, 1, true, 3},  {3, 2, false, 2}, {-2, 2, true, 1}, {2, 1, false, 2},
               {2, 1, true, 1},   {-4, 2, false, 0}, {-4, 2, true, 3}, {0, 1, false, -1}, {7, 1, false, -1}};
  for (const Case& c : cases) {
    settings->CDevModeFields::SetLayoutMode(c.mode);
    settings->CDevModeFields::SetOrientation(c.orientation);
    settings->ChangePrintFlags(256, c.rotated ? 1 : 0);
    EXPECT_EQ(GetFoldedCornerKind(sheet.Context()), c.kind) << c.mode << " " << c.orientation << " " << c.rotated;
  }
  POINT p[6];
  BuildPageOutline(RECT{10, 20, 110, 220}, p, 0);
  EXPECT_EQ(p[0].x, 10);
  EXPECT_EQ(p[0].y, 40) << "d is the larger tenth of the sides";
  EXPECT_EQ(p[4].x, 30);
  EXPECT_EQ(p[5].y, 40);
  BuildPageOutline(RECT{10, 20, 110, 220}, p, 3);
  EXPECT_EQ(p[0].x, 90);
  EXPECT_EQ(p[4].y, 200);
}

TEST(PreviewGeometry, PosterTilesAndTheirSteps) {
  SketchNumbers numbers;
  // One page a sheet: the sheet, and inside it the margins scaled to its
  // 79 x 120 pixels (11, 24, 3 and 12) and 1 more.
  PreviewLayout layout = numbers.In(1);
  ExpectRect(layout.area, 154, 180, 274, 300, "the panel area");
  ExpectRect(layout.cells[0][0], 174, 180, 253, 300, "the sheet");
  ExpectRect(layout.printable[0][0], 186, 205, 249, 287, "its printable area");

  // A poster of 4 x 4 divides that sheet: tiles 1969 x 2994 hundredths of
  // a pixel, 2 pixels apart.
  layout = numbers.In(-3);
  const LONG lefts[4] = {174, 195, 217, 239}, rights[4] = {193, 215, 237, 258};
  const LONG tops[4] = {180, 211, 243, 275}, bottoms[4] = {209, 241, 273, 305};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      ExpectRect(layout.cells[i][j], lefts[j], tops[i], rights[j], bottoms[i],
                 "tile " + std::to_string(i) + ", " + std::to_string(j));
  // Each tile's printable area: margins scaled to the 19 x 29 tile (2, 5,
  // 0 and 2) and 1 more.
  ExpectRect(layout.printable[0][0], 177, 186, 192, 206, "tile 0, 0 printable");
  ExpectRect(layout.printable[2][1], 198, 249, 214, 270, "tile 2, 1 printable");
  // The poster's extent is four printable areas a side; the document's
  // printable 1600 x 2100 fits it across, centred down.
  ExpectRect(layout.content[0], 0, 0, 60, 80, "the poster's extent");
  ExpectRect(layout.image[0], 0, 1, 60, 79, "the picture in it");
}

TEST(PreviewGeometry, OnePageOverTwoSheetsUsesTwoCells) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  settings->CDevModeFields::SetLayoutMode(-4);
  const PreviewLayout layout = Layout(sheet, RECT{0, 0, 300, 400});
  const bool across = settings->IsShapeAcrossOrientation() != 0;
  const RECT& second = across ? layout.cells[1][0] : layout.cells[0][1];
  EXPECT_GT(W(second), 0);
  EXPECT_GT(H(second), 0);
  EXPECT_EQ(W(across ? layout.cells[0][1] : layout.cells[1][0]), 0) << "the other cell stays empty";
}

TEST(PreviewGeometry, PanelAreaMovesWithTheModelsExtraLines) {
  struct Case {
    const char* flags;
    LONG shift;  // in text lines, up
  } cases[] = {{"", 0}, {"flags20=0x4000000", 1}, {"flags20=0x8000000", -1}, {"flags20=0xC000000", 0}};
  HDC dc = CreateCompatibleDC(nullptr);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  for (const Case& c : cases) {
    SheetTestContext sheet("", SheetTestContext::ModelSource("discjet-d1", c.flags));
    PreviewLayout layout{};
    layout.frame = {0, 0, 300, 400};
    layout.hdc = dc;
    ComputePanelSketchArea(sheet.Context(), &layout);
    EXPECT_EQ(layout.area.top, 400 / 2 - 20 - c.shift * (metrics.tmHeight + 2)) << c.flags;
    EXPECT_EQ(W(layout.area), (300 * 4) / 10);
    EXPECT_EQ(layout.area.left, ((300 * 6) / 10) * 4 / 5 + 10);
  }
  DeleteDC(dc);
}

TEST(PreviewGeometry, BothExtendedDirectionsGiveCellsInsetByOne) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  settings->CDevModeFields::SetLayoutMode(1);
  settings->ChangePrintFlags(4, 1);
  const PreviewLayout layout = Layout(sheet, RECT{0, 0, 300, 400});
  const RECT& c = layout.cells[0][0];
  const RECT& p = layout.printable[0][0];
  EXPECT_EQ(p.left, c.left + 1);
  EXPECT_EQ(p.top, c.top + 1);
  EXPECT_EQ(p.right, c.right - 1);
  EXPECT_EQ(p.bottom, c.bottom - 1);
}

TEST(PreviewGeometry, TwoUpPagesAndFourUpQuarters) {
  SketchNumbers numbers;
  // Two upright pages on a landscape sheet: 120 x 79 pixels, centred down.
  PreviewLayout layout = numbers.In(2);
  ExpectRect(layout.cells[0][0], 154, 200, 274, 279, "the two-up sheet");
  EXPECT_LT(layout.content[0].right, layout.content[1].left + 3);
  EXPECT_GT(layout.image[0].bottom - layout.image[0].top, layout.image[0].right - layout.image[0].left)
      << "each page is upright";
  // Four-up: the printable area (186, 205, 249, 287) split at 217 and 246
  // into quarters, each inset by 1; the document's shape fits them within
  // a pixel, so they are not inset further.
  layout = numbers.In(3);
  ExpectRect(layout.cells[0][0], 174, 180, 253, 300, "the four-up sheet");
  ExpectRect(layout.content[0], 187, 206, 216, 245, "upper left");
  ExpectRect(layout.content[1], 218, 206, 248, 245, "upper right");
  ExpectRect(layout.content[2], 187, 247, 216, 286, "lower left");
  ExpectRect(layout.content[3], 218, 247, 248, 286, "lower right");
}

TEST(PreviewGeometry, UnknownPapersLeaveAnEmptySketch) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  settings->CDevModeFields::SetOutputPaperSize(4321);
  settings->CDevModeFields::SetPaperSize(4322);
  for (LONG mode : {1, 2, 3, -1, -4, 0, 9}) {
    settings->CDevModeFields::SetLayoutMode(mode);
    const PreviewLayout layout = Layout(sheet, RECT{0, 0, 300, 400});
    EXPECT_EQ(W(layout.cells[0][0]), 0) << mode;
    EXPECT_EQ(layout.pageSize.cx, 0) << mode;
  }
  PreviewLayout layout{};
  EXPECT_FALSE(ComputeSketchPaperFrame(sheet.Context(), 4321, &layout));
}
