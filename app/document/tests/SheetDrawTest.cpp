/*
 * Draws sheets on a white picture in memory and checks single pixels or mapped points. PrepareDC
 * sets the mapping from sheet units to pixels first where a test needs it; the drawing calls then
 * rely on that mapping. Probe points lie away from edges, where smoothing could blend colours, so
 * exact comparison works.
 */
#include <gtest/gtest.h>
#include <cairo.h>

#include <cmath>

#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/TestCanvas.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {
constexpr COLORREF kBlue = RGB(0x60, 0x60, 0xFF);
}

TEST(SheetDraw, PrepareDCFitsTheSheetAroundTheCentre) {
  TestCanvas canvas(300, 400);
  CSheetDefinition sheet;  // 2100 x 2970
  CDC* dc = canvas.Dc();
  // 2100 x 2970 units fit 210 x 297 pixels at a scale of 0.1, and the logical origin lands in the
  // middle, so 10 units move a point by one pixel.
  sheet.PrepareDC(dc, RECT{0, 0, 210, 297});
  POINT centre{0, 0};
  dc->LPtoDP(&centre);
  EXPECT_EQ(centre.x, 105);
  EXPECT_EQ(centre.y, 148);
  POINT tenUnits{10, 0};
  dc->LPtoDP(&tenUnits);
  EXPECT_EQ(tenUnits.x, 106);
  // Despite its name, this call moves the origin from the centre to the sheet's top left corner.
  sheet.GetCenter(dc);
  POINT corner{0, 0};
  dc->LPtoDP(&corner);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, 0);

  const DPOINT offset{12.7, -3.2};
  // The offset goes into the window origin with its sign turned and its fraction dropped towards
  // zero: 12.7 gives -12, where rounding would give -13.
  sheet.PrepareDC(dc, RECT{0, 0, 210, 297}, &offset);
  EXPECT_EQ(dc->GetWindowOrg().x, -12);
  EXPECT_EQ(dc->GetWindowOrg().y, 3);
}

TEST(SheetDraw, TheDiscDiagramHasAHoleOfRadius228) {
  TestCanvas canvas(1300, 1300);
  CDC* dc = canvas.Dc();
  dc->SetViewportOrg(650, 650);
  CSheetDefinition sheet;
  sheet.width = sheet.height = 1200;
  // The origin is already at pixel 650 with one unit per pixel, so distances from the centre are
  // radii. The width of 1200 gives the outer radius of 600.
  sheet.DrawSheet(dc, RECT{0, 0, 1300, 1300});
  canvas.Save("disc-diagram.png");
  // Along the horizontal through the centre: white hole to 228, blue ring to
  // 600, white beyond.
  for (const auto& [dx, colour] : std::vector<std::pair<int, COLORREF>>{
           {0, RGB(255, 255, 255)}, {226, RGB(255, 255, 255)}, {231, kBlue}, {598, kBlue}, {603, RGB(255, 255, 255)}}) {
    SCOPED_TRACE(dx);
    EXPECT_EQ(canvas.Pixel(650 + dx, 650), colour);
  }
}

TEST(SheetDraw, TheLayoutDiagramMarksLabelsAndTurnsTheSheet) {
  CSheetDefinition sheet;
  sheet.layoutKind = sheet_layout::kFixed;
  sheet.width = 600;
  sheet.height = 900;
  FORMDATA_FIXED grid;
  grid.shape = 1;
  grid.width = 200;
  grid.height = 200;
  grid.horizontalPositions = {50, 350};
  grid.verticalPositions = {50, 350, 650};
  sheet.fixedRecords = {grid};
  // One byte per label, counted row by row: index 1 is the second column of the first row, with
  // its centre at (350 + 100, 50 + 100).
  const std::vector<BYTE> marks = {0, 1, 0, 0, 0, 0};

  TestCanvas canvas(600, 900);
  CDC* dc = canvas.Dc();
  sheet.PrepareDC(dc, RECT{0, 0, 600, 900});
  const int selected = 3;
  sheet.DrawLayout(dc, RECT{0, 0, 600, 900}, TRUE, TRUE, TRUE, &selected, &marks);
  canvas.Save("layout-as-defined.png");
  EXPECT_EQ(canvas.Pixel(450, 150), kBlue);             // label 1 is marked
  EXPECT_EQ(canvas.Pixel(150, 150), RGB(255, 255, 255));  // label 0 is not

  // Turned, the 2 x 3 grid shows 3 columns and 2 rows.
  TestCanvas turned(900, 600);
  CDC* tdc = turned.Dc();
  CSheetDefinition landscape = sheet;
  landscape.Rotate(TRUE);
  landscape.PrepareDC(tdc, RECT{0, 0, 900, 600});
  // The sheet is passed unturned, and DrawLayout turns it itself; the rotated copy only serves to
  // set up the mapping. Exactly one of the six label centres may be blue.
  sheet.DrawLayout(tdc, RECT{0, 0, 900, 600}, FALSE, TRUE, TRUE, nullptr, &marks);
  turned.Save("layout-turned.png");
  int marked = 0;
  for (int x : {150, 450, 750}) {
    for (int y : {150, 450}) marked += turned.Pixel(x, y) == kBlue ? 1 : 0;
  }
  EXPECT_EQ(marked, 1);
}

TEST(SheetDraw, ALineLabelIsNeverFilled) {
  TestCanvas canvas(100, 100);
  CBrush blue(kBlue);
  CSheetDefinition::DrawLabelShape(canvas.Dc(), DRECT{10, 10, 90, 90}, sheet_shape::kLine, &blue);
  EXPECT_EQ(canvas.Pixel(70, 30), RGB(255, 255, 255));
  // The same point turns blue with a closed shape, which shows that the white above is not due to
  // a faulty brush or a badly chosen point.
  CSheetDefinition::DrawLabelShape(canvas.Dc(), DRECT{10, 10, 90, 90}, 1, &blue);
  EXPECT_EQ(canvas.Pixel(70, 30), kBlue);
}
