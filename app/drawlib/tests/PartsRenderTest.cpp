// One part of every kind, turned and mirrored, rendered into a picture to
// look at (drawlib_parts.png in the build tree). The checks only make sure
// every cell got its drawing; the picture itself is for the eye.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/parts/VwPolyParts.h"
#include "app/drawlib/tests/DrawTestSupport.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/bitmaps/PngWriter.h"

namespace {

// Cells of 600 x 600 logical units, five to a row; the picture shows them
// at a third of a pixel per unit.
constexpr int kCell = 600;
// The grid has 15 cells; EveryKind fills the first 12 and the last three stay empty.
constexpr int kColumns = 5;
constexpr int kRows = 3;
constexpr int kPixelsPerCell = 200;

// The row comes from a whole-number division made before the half is added. Cell 7 is column 2,
// row 1, so its centre is (1500, 900).
DPOINT CellCentre(int cell) { return {(cell % kColumns + 0.5) * kCell, (cell / kColumns + 0.5) * kCell}; }

// Positions are percentages along the gradation, from 0 to 100. The stops are copied into the
// record's own arrays with no check of their number, so callers must stay within them; the ones
// here pass two or three.
FIG_FILL Gradation(int shape, double angle, std::vector<std::pair<int, COLORREF>> stops) {
  FIG_FILL fill{};
  // Called before the fields are assigned, so that nothing it sets can overwrite them.
  InitFigAttributes(nullptr, nullptr, &fill);
  fill.mode = 3;
  fill.grad.shape = shape;
  fill.grad.angle = angle;
  if (shape != 0) {  // a linear gradation would move its axis by the offsets
    fill.grad.offsetX = 35;
    fill.grad.offsetY = 35;
  }
  fill.grad.stopCount = static_cast<int>(stops.size());
  for (size_t i = 0; i < stops.size(); ++i) {
    fill.grad.stopPos[i] = stops[i].first;
    fill.grad.stopColor[i] = stops[i].second;
  }
  return fill;
}

FIG_FILL Solid(COLORREF color) {
  FIG_FILL fill{};
  InitFigAttributes(nullptr, nullptr, &fill);
  fill.mode = 1;
  fill.faceColor = color;
  return fill;
}

// Attributes travel as a pointer inside an integer, so the compiler cannot check that the record
// type fits the id; each call must pair them correctly. Many calls pass a temporary, which is gone
// once the statement ends.
template <class Record>
void Set(CVwParts* part, int id, const Record& record) {
  part->SetAttribute(id, reinterpret_cast<INT_PTR>(&record), 0);
}

// The caller takes ownership of the returned figure. The 440 x 300 frame has its corners about 266
// units from the cell's centre, under the 300 to the cell's edge, so a rectangle turned about that
// centre stays inside its cell. Bits 1 and 2 of mirror choose the two mirror directions, and
// mirroring comes after the turn, so it acts on the turned figure.
CVwFigParts* Figure(int cell, int shape, const FIG_FILL& fill, double angle, int mirror) {
  auto* figure = new CVwFigParts;
  const DPOINT c = CellCentre(cell);
  const DRECT frame = {c.x - 220, c.y - 150, c.x + 220, c.y + 150};
  figure->SetFrameDRect(&frame);
  figure->SetShape(shape);
  Set(figure, FigAttributeId::kPen, FIG_PEN{1, 6, RGB(30, 30, 30)});
  Set(figure, FigAttributeId::kFill, fill);
  if (angle != 0) figure->SetAngle(angle);
  if (mirror & 1) figure->Mirror(nullptr, 1);
  if (mirror & 2) figure->Mirror(nullptr, 0);
  return figure;
}

// The order matters: the test takes a part's index in this vector as its cell number. A new kind
// must be placed at the matching cell, or the check looks at the wrong place.
std::vector<std::unique_ptr<CVwParts>> EveryKind() {
  std::vector<std::unique_ptr<CVwParts>> parts;
  // A wide line turned 30 degrees with a round head at its start and a
  // triangle at its end.
  auto line = std::make_unique<CVwLineParts>();
  const DPOINT c0 = CellCentre(0);
  line->AddPoint({c0.x - 220, c0.y});
  line->MovePoint(nullptr, 1, 440, 0);
  line->SetAngle(30);
  Set(line.get(), FigAttributeId::kPen, FIG_PEN{1, 10, RGB(200, 0, 0)});
  Set(line.get(), FigAttributeId::kArrow, FIG_ARROW{1, 3, 1, 30, 1, 0});
  parts.push_back(std::move(line));

  parts.emplace_back(Figure(1, CVwFigParts::kRectangle,
                            Gradation(0, 0, {{20, RGB(255, 0, 0)}, {50, RGB(255, 255, 0)}, {80, RGB(0, 0, 255)}}), 20, 0));
  // Solid supplies the initialised record and the face colour; changing the mode to 2 makes it a
  // hatch with a back colour of its own.
  FIG_FILL hatch = Solid(RGB(255, 255, 200));
  hatch.mode = 2;
  hatch.hatch = 4;
  hatch.backColor = RGB(0, 120, 0);
  CVwFigParts* round = Figure(2, CVwFigParts::kRoundRect, hatch, 15, 1);
  // The shape record is written back whole, so it is read first and one field changed. A fresh
  // record would lose the shape set in Figure.
  FIG_SHAPE roundness = round->ShapeRecord();
  roundness.roundness = {40, 60};
  Set(round, FigAttributeId::kShape, roundness);
  parts.emplace_back(round);

  CVwFigParts* star = Figure(3, CVwFigParts::kPolygon, Solid(RGB(255, 200, 0)), 10, 0);
  FIG_SHAPE starShape = star->ShapeRecord();
  starShape.isStar = 1;
  Set(star, FigAttributeId::kShape, starShape);
  parts.emplace_back(star);

  parts.emplace_back(Figure(4, CVwFigParts::kEllipse, Gradation(1, 0, {{0, RGB(255, 255, 255)}, {100, RGB(0, 90, 200)}}),
                            45, 0));
  for (int shape : {CVwFigParts::kPie, CVwFigParts::kChord, CVwFigParts::kArc}) {
    // Gives cells 5, 6 and 7 in the order of the loop, provided the three constants follow one
    // another.
    const int cell = 5 + shape - CVwFigParts::kPie;
    // Only the chord is mirrored, so the three arcs cover both the plain and the mirrored case
    // with the same end points.
    CVwFigParts* arc = Figure(cell, shape, Gradation(3, 90, {{0, RGB(120, 0, 160)}, {100, RGB(255, 180, 220)}}), 30,
                              shape == CVwFigParts::kChord ? 2 : 0);
    FIG_SHAPE ends = arc->ShapeRecord();
    ends.arcPoint1 = {1000, 0};      // right
    // The end points are directions on a scale of 1000: 707 is 1000 times the cosine of 45
    // degrees, and negative y points up.
    ends.arcPoint2 = {-707, -707};   // up and left
    Set(arc, FigAttributeId::kShape, ends);
    Set(arc, FigAttributeId::kArrow, FIG_ARROW{2, 3, 1, 30, 2, 0});
    parts.emplace_back(arc);
  }

  auto polygon = std::make_unique<CVwPolyParts>();
  const DPOINT c8 = CellCentre(8);
  // The centre of cell 8 is (2100, 900), whole numbers, so the casts lose nothing: this corner is
  // (1900, 720).
  const POINT corners[6] = {{static_cast<LONG>(c8.x - 200), static_cast<LONG>(c8.y - 180)},
                            {static_cast<LONG>(c8.x + 60), static_cast<LONG>(c8.y - 120)},
                            {static_cast<LONG>(c8.x + 220), static_cast<LONG>(c8.y - 200)},
                            {static_cast<LONG>(c8.x + 160), static_cast<LONG>(c8.y + 200)},
                            {static_cast<LONG>(c8.x - 40), static_cast<LONG>(c8.y + 60)},
                            {static_cast<LONG>(c8.x - 220), static_cast<LONG>(c8.y + 180)}};
  polygon->SetPolyPoints(corners, 6, nullptr);
  // This flips the state instead of setting it, so it is called once here and not at all for the
  // open zigzag below.
  polygon->ToggleClosed();
  Set(polygon.get(), FigAttributeId::kPen, FIG_PEN{1, 4, RGB(0, 0, 0)});
  Set(polygon.get(), FigAttributeId::kFill, Gradation(2, 0, {{0, RGB(0, 160, 0)}, {100, RGB(220, 255, 120)}}));
  // Turned first and mirrored second; the other order would give a different picture.
  polygon->Rotate(25, nullptr);
  polygon->Mirror(nullptr, 1);
  parts.push_back(std::move(polygon));

  auto open = std::make_unique<CVwPolyParts>();
  const DPOINT c9 = CellCentre(9);
  const POINT zigzag[4] = {{static_cast<LONG>(c9.x - 220), static_cast<LONG>(c9.y + 150)},
                           {static_cast<LONG>(c9.x - 80), static_cast<LONG>(c9.y - 150)},
                           {static_cast<LONG>(c9.x + 80), static_cast<LONG>(c9.y + 150)},
                           {static_cast<LONG>(c9.x + 220), static_cast<LONG>(c9.y - 150)}};
  open->SetPolyPoints(zigzag, 4, nullptr);
  Set(open.get(), FigAttributeId::kPen, FIG_PEN{5, 3, RGB(0, 0, 160)});
  Set(open.get(), FigAttributeId::kArrow, FIG_ARROW{2, 3, 1, 30, 2, 0});
  open->Mirror(nullptr, 0);
  parts.push_back(std::move(open));

  // The same four points serve twice: cell 10 is closed, filled and turned, while cell 11 stays
  // open, carries arrow heads and is mirrored.
  for (int cell : {10, 11}) {
    auto curve = std::make_unique<CVwBezierParts>();
    const DPOINT c = CellCentre(cell);
    // Offsets from the cell's centre: in cell 10, centred on (300, 1500), the first point lands on
    // (80, 1600).
    for (DPOINT p : {DPOINT{-220, 100}, DPOINT{-100, -180}, DPOINT{60, 120}, DPOINT{220, -120}}) {
      curve->AddPoint({c.x + p.x, c.y + p.y});
    }
    Set(curve.get(), FigAttributeId::kPen, FIG_PEN{1, 8, RGB(160, 60, 0)});
    if (cell == 10) {
      curve->ToggleClosed();
      Set(curve.get(), FigAttributeId::kFill, Gradation(0, 45, {{0, RGB(255, 140, 0)}, {100, RGB(255, 255, 160)}}));
      curve->Rotate(-20, nullptr);
    } else {
      Set(curve.get(), FigAttributeId::kArrow, FIG_ARROW{0, 3, 2, 45, 2, 0});
      curve->Mirror(nullptr, 1);
    }
    parts.push_back(std::move(curve));
  }
  return parts;
}

}  // namespace

// Draws the parts through one scaled device context, writes the picture, then counts coloured
// pixels cell by cell.
TEST(PartsRender, EveryKindTurnedAndMirrored) {
  const int width = kColumns * kPixelsPerCell, height = kRows * kPixelsPerCell;
  ImageDc image(width, height);
  CDC dc;
  dc.Attach(image.hdc);
  // The mapping mode comes before the extents, because GDI ignores extents set in a fixed mode
  // such as MM_TEXT. The window of 3000 x 1800 units then maps to 1000 x 600 pixels, a third of a
  // pixel per unit.
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(kColumns * kCell, kRows * kCell);
  dc.SetViewportExt(width, height);
  const std::vector<std::unique_ptr<CVwParts>> parts = EveryKind();
  for (const auto& part : parts) part->Draw(&dc, nullptr);
  // The handle was borrowed from image, so it is given up here and dc's destructor has nothing
  // left to release.
  dc.Detach();
  ASSERT_TRUE(WriteSurfacePng(image.surface, TestOutputPath("drawlib_parts.png")));

  // Every cell holding a part has drawing near its centre.
  for (int cell = 0; cell < static_cast<int>(parts.size()); ++cell) {
    // Pixel centre of the cell, by the same column and row rule as CellCentre: cell 7 gives (500,
    // 300).
    const int cx = (cell % kColumns) * kPixelsPerCell + kPixelsPerCell / 2;
    const int cy = (cell / kColumns) * kPixelsPerCell + kPixelsPerCell / 2;
    int inked = 0;
    // Looks at the 120 x 120 pixels around the centre and counts those that are not white. The
    // limit of 60 out of 14400 is low so that thin curves and open lines pass as well as filled
    // figures.
    for (int y = cy - 60; y < cy + 60; ++y)
      for (int x = cx - 60; x < cx + 60; ++x) inked += image.At(x, y) != RGB(255, 255, 255);
    EXPECT_GT(inked, 60) << "cell " << cell;
  }
}
