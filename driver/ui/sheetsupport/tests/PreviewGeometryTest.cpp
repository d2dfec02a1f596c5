// The sketch geometry: paper extents and margins, the sheet and tiles in
// the panel's area, folded corners, printable areas, the N-up page and
// image rectangles, and papers that cannot be found.

#include <gtest/gtest.h>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/PreviewLayout.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/ByteOrder.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/text/GdiText.h"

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
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  settings->CDevModeFields::SetOrientation(1);
  // The sheet of one page per sheet is the sheet the tiles divide.
  settings->CDevModeFields::SetLayoutMode(1);
  const RECT sheetRect = Layout(sheet, RECT{0, 0, 300, 400}).cells[0][0];
  settings->CDevModeFields::SetLayoutMode(-3);
  const PreviewLayout layout = Layout(sheet, RECT{0, 0, 300, 400});
  const LONG sw = W(sheetRect), sh = H(sheetRect);
  const LONG tw = (sw * 100) / 4 - 6, th = (sh * 100) / 4 - 6;
  ASSERT_GT(sw, 0);
  for (LONG j = 0; j < 4; ++j) {
    EXPECT_EQ(layout.cells[0][j].left, sheetRect.left + (j * tw) / 100 + 2 * j) << j;
    EXPECT_EQ(layout.cells[0][j].right, sheetRect.left + ((j + 1) * tw) / 100 + 2 * j) << j;
    EXPECT_EQ(layout.cells[j][0].top, sheetRect.top + (j * th) / 100 + 2 * j) << j;
  }
  // Printable areas: the cells inset by 1 and the margins.
  EXPECT_GT(layout.printable[2][2].left, layout.cells[2][2].left);
  EXPECT_EQ(layout.content[0].left, 0) << "a poster's extent starts at the origin";
  EXPECT_EQ(W(layout.content[0]), 4 * W(layout.printable[0][0]));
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
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  settings->CDevModeFields::SetOrientation(1);
  settings->CDevModeFields::SetLayoutMode(2);
  PreviewLayout layout = Layout(sheet, RECT{0, 0, 300, 400});
  // Two upright pages side by side on a landscape sheet.
  EXPECT_GT(W(layout.cells[0][0]), H(layout.cells[0][0]));
  EXPECT_LT(layout.content[0].right, layout.content[1].left + 3);
  EXPECT_GT(H(layout.image[0]), W(layout.image[0])) << "each page is upright";
  settings->CDevModeFields::SetLayoutMode(3);
  layout = Layout(sheet, RECT{0, 0, 300, 400});
  EXPECT_LT(layout.content[0].left, layout.content[1].left);
  EXPECT_EQ(layout.content[0].top, layout.content[1].top);
  EXPECT_LT(layout.content[1].top, layout.content[3].top);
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
