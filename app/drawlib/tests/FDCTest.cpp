// The double-precision drawing context: styled lines and the dash machine,
// arrow heads, curves, fills and closed figures, read from recorded calls
// and from pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/ImageAttr.h"
#include "app/drawlib/geometry/BezierFlattening.h"
#include "app/drawlib/dc/FDC.h"
#include "app/drawlib/geometry/LineIntersection.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "app/drawlib/tests/DrawTestSupport.h"
#include "platform/framework/core/SimpleExceptions.h"

namespace {

// A drawn piece: from x, y to x, y.
using Segment = std::vector<LONG>;

// The pieces a line drew: each LineTo with the position it started from.
std::vector<Segment> DrawnPieces(const std::vector<DcCall>& calls) {
  std::vector<Segment> pieces;
  POINT at = {0, 0};
  for (const DcCall& call : calls) {
    if (call.name == "MoveToEx") at = {call.logical[0], call.logical[1]};
    if (call.name == "LineTo") {
      const POINT to = {call.logical[0], call.logical[1]};
      pieces.push_back({at.x, at.y, to.x, to.y});
      at = to;
    }
  }
  return pieces;
}

const DcCall* FindNamed(const std::vector<DcCall>& calls, const std::string& name) {
  for (const DcCall& call : calls)
    if (call.name == name) return &call;
  return nullptr;
}

// The application's platform family for the length of a test.
class PlatformScope {
 public:
  explicit PlatformScope(DWORD platform) { m_app.m_dwPlatformId = platform; }

 private:
  CLbxApp m_app;
};

}  // namespace

TEST(FDC, NullHandleRaisesResourceException) {
  bool raised = false;
  try {
    CFDC dc(nullptr);
  } catch (CResourceException* e) {
    raised = true;
    e->Delete();
  }
  EXPECT_TRUE(raised);
}

TEST(FDC, DetachesWithoutDeletingTheCallersContext) {
  RecordingDc rec;
  { CFDC dc(rec.hdc); }
  EXPECT_NE(GetDeviceCaps(rec.hdc, HORZRES), 0);
}

TEST(FDC, ValidateAttributesClampsKindsAndSortsStops) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_nLineKind = 9;
  dc.m_nFillMode = 3;
  dc.m_nStopCount = 3;
  dc.m_nStopPos[0] = 120;
  dc.m_nStopPos[1] = -5;
  dc.m_nStopPos[2] = 40;
  dc.m_crStop[0] = 1;
  dc.m_crStop[1] = 2;
  dc.m_crStop[2] = 3;
  dc.ValidateAttributes();
  EXPECT_EQ(dc.m_nLineKind, 1);
  EXPECT_EQ((std::vector<int>{dc.m_nStopPos[0], dc.m_nStopPos[1], dc.m_nStopPos[2]}), (std::vector<int>{0, 40, 100}));
  EXPECT_EQ((std::vector<COLORREF>{dc.m_crStop[0], dc.m_crStop[1], dc.m_crStop[2]}), (std::vector<COLORREF>{2, 3, 1}));

  dc.m_nFillMode = 7;
  dc.m_nStopCount = 12;
  dc.ValidateAttributes();
  EXPECT_EQ(dc.m_nFillMode, 1);
  EXPECT_EQ(dc.m_nStopCount, 12);  // stops are checked only for gradations
}

TEST(FDC, DashMachineCarriesPiecesAndGapsRoundCorners) {
  PlatformScope platform(CLbxApp::kPlatformWin9x);
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_nLineKind = 3;  // dashed: 3 widths on, 1 off
  dc.m_dLineWidth = 10.0;
  const DPOINT corner[3] = {{0, 0}, {90, 0}, {90, 90}};
  ASSERT_EQ(dc.DrawPolyline(corner, 3, FALSE), 1);

  // Dashes walk 20 units (30 with the round ends) and gaps 20 (10 visible);
  // the dash cut by the corner finishes on the next segment.
  const std::vector<Segment> expected = {
      {0, 0, 20, 0},   {40, 0, 60, 0},   {80, 0, 90, 0},
      {90, 0, 90, 10}, {90, 30, 90, 50}, {90, 70, 90, 90},
  };
  EXPECT_EQ(DrawnPieces(rec.Calls()), expected);
  const DcCall* pen = FindNamed(rec.Calls(), "SelectObject");
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->detail, "pen 0 10 000000");  // a solid pen walks the dashes
  EXPECT_EQ(FindNamed(rec.Calls(), "Polyline"), nullptr);
}

TEST(FDC, DashMachineClosesThePolylineAndRestartsPerLine) {
  PlatformScope platform(CLbxApp::kPlatformWin9x);
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_nLineKind = 2;  // dotted: 1 on, 1 off
  dc.m_dLineWidth = 4.0;
  const DPOINT square[4] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
  dc.DrawPolyline(square, 4, TRUE);
  const std::vector<Segment> first = DrawnPieces(rec.Calls());
  // Dots are zero-length pieces of the round pen every 8 units, also along
  // the closing side.
  ASSERT_FALSE(first.empty());
  for (const Segment& dot : first) EXPECT_TRUE(dot[0] == dot[2] && dot[1] == dot[3]);
  EXPECT_EQ(first.back(), (Segment{0, 8, 0, 8}));
  rec.Clear();
  dc.DrawPolyline(square, 4, TRUE);
  EXPECT_EQ(DrawnPieces(rec.Calls()), first);
}

TEST(FDC, DeviceDashesOnTheNTFamily) {
  PlatformScope platform(CLbxApp::kPlatformNT);
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_nLineKind = 4;
  dc.m_dLineWidth = 6.0;
  dc.m_crLine = RGB(255, 0, 0);
  const DPOINT points[3] = {{0.5, 0}, {-10.5, 20.4}, {30, 40}};
  dc.DrawPolyline(points, 3, FALSE);
  const DcCall* pen = FindNamed(rec.Calls(), "SelectObject");
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->detail, "pen 65539 6 0000FF");  // geometric dash-dot
  const DcCall* line = FindNamed(rec.Calls(), "Polyline");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->logical, (std::vector<LONG>{1, 0, -11, 20, 30, 40}));

  rec.Clear();
  dc.m_dLineWidth = 0.0;
  dc.DrawPolyline(points, 3, TRUE);
  EXPECT_EQ(FindNamed(rec.Calls(), "SelectObject")->detail, "pen 3 0 0000FF");
  EXPECT_NE(FindNamed(rec.Calls(), "Polygon"), nullptr);
}

TEST(FDC, NoLineKindOrColourDrawsNothing) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  const DPOINT points[2] = {{0, 0}, {10, 0}};
  dc.m_nLineKind = 0;
  EXPECT_EQ(dc.DrawPolyline(points, 2, FALSE), 0);
  dc.m_nLineKind = 1;
  dc.m_crLine = CFDC::kNoColor;
  dc.m_dwArrowPos = 3;
  EXPECT_EQ(dc.Line(0, 0, 10, 0), 0);
  EXPECT_TRUE(rec.Calls().empty());
}

struct ArrowCase {
  const char* name;
  int shape;
  const char* call;       // the call that paints the head
  std::vector<LONG> args;  // its logical arguments
};

class FDCArrowHead : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(FDCArrowHead, EachShapeDrawsItsHead) {
  const ArrowCase& c = GetParam();
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_crLine = RGB(0, 0, 255);
  dc.m_nArrowShape = c.shape;
  dc.m_dArrowLength = 20.0;
  dc.m_dArrowAngle = 30.0;
  dc.m_dwArrowPos = CFDC::kArrowEnd;
  dc.Line(100, 100, 300, 100);
  rec.Clear();
  dc.DrawArrowHead(300, 100, -200, 0);
  const std::vector<DcCall> calls = rec.Named(c.call);
  ASSERT_FALSE(calls.empty());
  if (std::string(c.call) == "LineTo") {
    std::vector<LONG> args;
    const DcCall* move = FindNamed(rec.Calls(), "MoveToEx");
    args.insert(args.end(), move->logical.begin(), move->logical.end());
    for (const DcCall& call : calls) args.insert(args.end(), call.logical.begin(), call.logical.end());
    EXPECT_EQ(args, c.args);
  } else {
    EXPECT_EQ(calls[0].logical, c.args);
    // Filled heads take a brush of the line colour.
    bool brush = false;
    for (const DcCall& call : rec.Named("SelectObject")) brush |= call.detail == "brush 0 FF0000 0";
    EXPECT_TRUE(brush);
  }
}

// Tip (300, 100), pointing left to right; length 20, half angle 15 degrees:
// the wings are 5.36 units off the axis. Filled heads grow by h = 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FDCArrowHead,
    ::testing::Values(ArrowCase{"Open", 0, "LineTo", {280, 105, 300, 100, 280, 95}},
                      ArrowCase{"Triangle", 1, "Polygon", {279, 107, 304, 100, 279, 94}},
                      ArrowCase{"Notched", 2, "Polygon", {279, 107, 304, 100, 279, 94, 290, 100}},
                      ArrowCase{"RoundDot", 3, "Ellipse", {290, 90, 310, 110}},
                      ArrowCase{"OtherIsOpen", 9, "LineTo", {280, 105, 300, 100, 280, 95}}),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST(FDC, ArrowAngleIsClampedAndZeroDirectionPointsAlongX) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_dArrowLength = 100.0;
  auto wingOffset = [&](double angle) {
    dc.m_dArrowAngle = angle;
    rec.Clear();
    dc.DrawArrowHead(0, 0, 0, 0);
    return rec.Named("MoveToEx")[0].logical;
  };
  EXPECT_EQ(wingOffset(0.0), (std::vector<LONG>{100, -1}));     // 1 degree
  EXPECT_EQ(wingOffset(120.0), (std::vector<LONG>{100, -84}));  // 80 degrees
}

TEST(FDC, ThinLineArrowUsesPenWidthOne) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_dLineWidth = 0.3;
  dc.DrawArrowHead(0, 0, 1, 0);
  EXPECT_EQ(rec.Named("SelectObject")[0].detail, "pen 0 1 000000");
}

TEST(FDC, PolylineHeadsPointAlongTheEndSegments) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_dwArrowPos = CFDC::kArrowStart | CFDC::kArrowEnd;
  dc.m_dArrowLength = 10.0;
  const DPOINT points[3] = {{0, 0}, {0, 50}, {50, 50}};
  ASSERT_EQ(dc.Polyline(points, 3), 1);
  const std::vector<DcCall> moves = rec.Named("MoveToEx");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].logical[1], 10);  // start head lies down the first segment
  EXPECT_EQ(moves[1].logical[0], 40);  // end head back along the last one
  EXPECT_EQ(dc.Polyline(points, 1), 0);
}

TEST(FDC, BezierFlatteningEndsForEveryStep) {
  const DPOINT curve[4] = {{0, 0}, {0, 300}, {300, 300}, {300, 0}};
  DPOINT out[64];
  for (int step : {-5, 0, 1, 6}) {
    const int n = FlattenBezierToFit(curve, 4, out, 64, step);
    EXPECT_GE(n, 2) << step;
    EXPECT_EQ(out[n - 1].x, 300.0);
  }
  // Too few points for the finest step: the step doubles until they fit.
  EXPECT_EQ(FlattenBezierToFit(curve, 4, out, 8, 0), 8);
  EXPECT_EQ(FlattenBezierToFit(curve, 3, out, 64, 6), 0);
}

TEST(FDC, StraightBezierSegmentAddsOnlyItsEnd) {
  const DPOINT chain[7] = {{0, 0}, {0, 0}, {50, 0}, {50, 0}, {50, 0}, {100, 40}, {100, 40}};
  DPOINT out[16];
  EXPECT_EQ(FlattenBezierSegments(chain, 2, 6, out, 16), 3);
  EXPECT_EQ(FlattenBezierSegments(chain, 2, 6, out, 2), -1);
  EXPECT_EQ(FlattenBezierSegments(chain, 2, 6, out, 1), 0);
}

TEST(FDC, BezierTooLongForTheBufferDrawsItsControlPolygon) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  const int segments = 8200;
  std::vector<DPOINT> chain;
  chain.push_back({0, 0});
  for (int i = 1; i <= segments; ++i) {
    const DPOINT end = {static_cast<double>(i), static_cast<double>(i % 2)};
    chain.push_back(chain.back());
    chain.push_back(end);
    chain.push_back(end);
  }
  ASSERT_EQ(dc.PolyBezier(chain.data(), static_cast<int>(chain.size())), 1);
  EXPECT_EQ(rec.Named("Polyline")[0].logical.size(), chain.size() * 2);
}

TEST(FDC, IntersectLines) {
  POINT p;
  EXPECT_EQ(IntersectLines({0, 0}, {10, 0}, {0, 5}, {10, 5}, &p), 0);
  ASSERT_EQ(IntersectLines({0, 0}, {10, 10}, {0, 5}, {10, 4}, &p), 1);
  EXPECT_EQ((std::vector<LONG>{p.x, p.y}), (std::vector<LONG>{5, 5}));
  ASSERT_EQ(IntersectLines({0, 0}, {-3, 0}, {-5, -1}, {-5, 7}, &p), 1);
  EXPECT_EQ((std::vector<LONG>{p.x, p.y}), (std::vector<LONG>{-5, 0}));
}

TEST(FDC, ArcThroughOneRayIsAWholeEllipseWithHeads) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_dwArrowPos = CFDC::kArrowEnd;
  ASSERT_EQ(dc.Arc(-100, -50, 100, 50, 200, 0, 400, 0, 0.0, 0, 0), 1);
  const std::vector<LONG> outline = rec.Named("Polyline")[0].logical;
  EXPECT_EQ((std::vector<LONG>{outline[0], outline[1]}), (std::vector<LONG>{100, 0}));
  EXPECT_EQ((std::vector<LONG>{outline[outline.size() - 2], outline.back()}), (std::vector<LONG>{100, 0}));
  // The end head sits at the end point and points back down the curve
  // (upward on the page, against the counter-clockwise run).
  const std::vector<DcCall> lines = rec.Named("LineTo");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].logical, (std::vector<LONG>{100, 0}));
  EXPECT_GT(rec.Named("MoveToEx")[0].logical[1], 0);
}

TEST(FDC, ArcBoundsOfAQuarterPie) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  const DRECT bounds = dc.GetArcBounds({-100, -100, 100, 100}, 10, 0, 0, -10, TRUE);
  EXPECT_NEAR(bounds.left, 0.0, 1e-9);
  EXPECT_NEAR(bounds.top, -100.0, 1e-9);
  EXPECT_NEAR(bounds.right, 100.0, 1e-9);
  EXPECT_NEAR(bounds.bottom, 0.0, 1e-9);
}

TEST(FDC, PolyPolygonWithATooShortPolygonDrawsNothing) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_nFillMode = 1;
  std::vector<DPOINT> points(10, DPOINT{1, 1});
  const int counts[3] = {5, 1, 4};
  dc.PolyPolygon(points.data(), counts, 3, 0.0);
  EXPECT_TRUE(rec.Calls().empty());
}

TEST(FDC, HatchFillPaintsTheFaceColourOpaquelyBetweenItsLines) {
  ImageDc image(64, 64);
  CFDC dc(image.hdc);
  dc.m_nLineKind = 0;
  dc.m_nFillMode = 2;
  dc.m_nHatch = 7;  // unknown codes hatch horizontally
  dc.m_crFace = RGB(255, 255, 0);
  dc.m_crBack = RGB(0, 0, 128);
  SetBkMode(image.hdc, TRANSPARENT);
  SetBkColor(image.hdc, RGB(1, 2, 3));
  dc.Rectangle(8, 8, 56, 56, 0.0, 32, 32);
  int lines = 0, face = 0;
  for (int y = 8; y < 56; ++y) {
    const COLORREF c = image.At(30, y);
    lines += c == RGB(0, 0, 128);
    face += c == RGB(255, 255, 0);
  }
  EXPECT_EQ(lines, 6);  // one line every 8 pixels
  EXPECT_EQ(face, 42);
  EXPECT_EQ(image.At(4, 4), RGB(255, 255, 255));
  // Every hatch pixel of a row is the same: the lines run horizontally.
  EXPECT_EQ(image.At(10, 16), image.At(50, 16));
  EXPECT_EQ(GetBkMode(image.hdc), TRANSPARENT);
  EXPECT_EQ(GetBkColor(image.hdc), RGB(1, 2, 3));
}

TEST(FDC, HatchCodesMapToBrushStyles) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.m_nFillMode = 2;
  dc.m_crBack = RGB(0, 0, 128);
  const std::pair<int, int> codes[] = {{0, HS_HORIZONTAL}, {1, HS_VERTICAL}, {2, HS_BDIAGONAL},
                                       {3, HS_FDIAGONAL},  {4, HS_CROSS},    {5, HS_DIAGCROSS}, {-1, HS_HORIZONTAL}};
  for (const auto& [code, style] : codes) {
    dc.m_nHatch = code;
    rec.Clear();
    dc.Rectangle(0, 0, 10, 10, 0.0, 5, 5);
    const DcCall* polygon = FindNamed(rec.Calls(), "Polygon");
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->state.brushHatch, static_cast<ULONG_PTR>(style)) << code;
    EXPECT_EQ(polygon->state.bkMode, OPAQUE);
  }
}

namespace {

// A 200 x 100 rectangle with a linear gradation from red at 20 percent to
// blue at 80 percent.
void SetStopsTwentyToEighty(CFDC& dc) {
  dc.m_nLineKind = 0;
  dc.m_nFillMode = 3;
  dc.m_nGradShape = 0;
  dc.m_nStopCount = 2;
  dc.m_nStopPos[0] = 20;
  dc.m_nStopPos[1] = 80;
  dc.m_crStop[0] = RGB(255, 0, 0);
  dc.m_crStop[1] = RGB(0, 0, 255);
  dc.ValidateAttributes();
}

}  // namespace

TEST(FDC, LinearGradationFromStopTwentyToEighty) {
  for (DWORD flags : {0u, 1u}) {
    ImageDc image(240, 140, RGB(0, 255, 0));
    CFDC dc(image.hdc);
    SetStopsTwentyToEighty(dc);
    dc.SetDrawFlags(flags);
    dc.Rectangle(20, 20, 220, 120, 0.0, 120, 70);
    EXPECT_EQ(image.At(25, 70), RGB(255, 0, 0)) << flags;
    EXPECT_EQ(image.At(55, 30), RGB(255, 0, 0)) << flags;   // 17.5 percent
    EXPECT_EQ(image.At(185, 110), RGB(0, 0, 255)) << flags;  // 82.5 percent
    EXPECT_TRUE(NearColor(image.At(120, 70), RGB(128, 0, 127), 3)) << flags;
    EXPECT_TRUE(NearColor(image.At(70, 70), RGB(234, 0, 21), 6)) << flags;  // 25 percent
    EXPECT_EQ(image.At(10, 10), RGB(0, 255, 0)) << flags;   // the page around stays
    EXPECT_EQ(image.At(230, 130), RGB(0, 255, 0)) << flags;
  }
}

TEST(FDC, GradationFollowsTheFigureInsideAnEllipseWithTheMaskingSequence) {
  ImageDc image(240, 140, RGB(0, 255, 0));
  CFDC dc(image.hdc);
  SetStopsTwentyToEighty(dc);
  dc.SetDrawFlags(1);
  dc.Ellipse(20, 20, 220, 120, 0.0, 120, 70);
  EXPECT_EQ(image.At(24, 24), RGB(0, 255, 0));  // outside the ellipse, inside its box
  EXPECT_EQ(image.At(30, 70), RGB(255, 0, 0));
  EXPECT_EQ(image.At(210, 70), RGB(0, 0, 255));
}

TEST(FDC, GradationColourTableAndGamma) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  SetStopsTwentyToEighty(dc);
  dc.FillGradation(0, 0, 16, 16, 0, 0, 16, 16, 0, 8, 8);  // builds the percent table
  EXPECT_EQ(dc.GradationColor(100, 10), RGB(255, 0, 0));
  EXPECT_EQ(dc.GradationColor(100, 80), RGB(0, 0, 255));
  EXPECT_EQ(dc.GradationColor(0, 50), RGB(255, 0, 0));  // no length: the first stop
  EXPECT_EQ(dc.GradationColor(100, 50), RGB(128, 0, 127));
  dc.m_dGamma = 2.0;
  EXPECT_EQ(dc.GradationColor(100, 50), RGB(181, 0, 180));
}

TEST(FDC, GradationWithNoFaceColourPaintsNothing) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  SetStopsTwentyToEighty(dc);
  dc.m_crFace = CFDC::kNoColor;
  dc.Rectangle(0, 0, 100, 100, 0.0, 50, 50);
  EXPECT_TRUE(rec.Calls().empty());
}

TEST(FDC, GradationIsClippedByAPathAndStretchedFromItsBitmap) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  SetStopsTwentyToEighty(dc);
  dc.m_nGradDibSize = 1000;
  dc.Pie(-100, -100, 100, 100, 10, 0, 0, -10, 0.0, 0, 0);
  const DcCall* stretch = FindNamed(rec.Calls(), "StretchDIBits");
  ASSERT_NE(stretch, nullptr);
  // The pie's own box (0, -100)-(100, 0), from a 512-pixel bitmap.
  EXPECT_EQ(std::vector<LONG>(stretch->logical.begin(), stretch->logical.begin() + 8),
            (std::vector<LONG>{0, -100, 100, 100, 0, 0, 512, 512}));
  EXPECT_NE(FindNamed(rec.Calls(), "SelectClipPath"), nullptr);
  EXPECT_EQ(rec.Named("SaveDC").size(), rec.Named("RestoreDC").size());
}

// On a printer a bitmap is painted into its figure by inverting it in over
// the clip's box, painting the figure black and inverting it in again. At a
// printer's 720 dpi a unit of 0.1 mm is no whole number of pixels, and the
// clip's box taken in units and mapped back came out a column short: the
// clip's last column inside took the black and no bitmap, a black line
// down the edge of a printed jacket's bleed. Here the clip ends after
// device column 6, which a box in units maps back to end after column 5.
TEST(FDC, ABitmapInvertedInOnAPrinterKeepsItsColoursToTheClipsLastColumn) {
  CLbxApp app;
  struct Case {
    const char* name;
    COLORREF colour;
    std::function<void(HDC)> paint;
  };
  const Case cases[] = {
      {"a gradation fill", RGB(255, 0, 0),
       [](HDC hdc) {
         CFDC dc(hdc);
         SetStopsTwentyToEighty(dc);
         dc.SetDrawFlags(0x100);
         dc.Rectangle(0, 0, 14, 7, 0.0, 7, 3.5);
       }},
      {"a picture with a transparent colour", RGB(30, 60, 200),
       [](HDC hdc) {
         CDIB picture;
         ASSERT_EQ(picture.Attach(MakeDib24(8, 8, [](LONG, LONG) { return RGB(30, 60, 200); })), 0);
         IMAGE_ATTR attr;
         attr.transparentOn = 1;
         attr.transparent[0] = RGB(250, 200, 0);
         CDC dc;
         dc.Attach(hdc);
         dc.m_bPrinting = TRUE;
         picture.DrawWithAttributes(&dc, 0, 0, 14, 7, &attr, 0, 0, FALSE, TRUE, TRUE, FALSE);
         dc.Detach();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDc image(40, 20, RGB(0, 255, 0));
    SetMapMode(image.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(image.hdc, 254, 254, nullptr);
    SetViewportExtEx(image.hdc, 720, 720, nullptr);
    HRGN clip = CreateRectRgn(0, 0, 7, 20);
    SelectClipRgn(image.hdc, clip);
    DeleteObject(clip);
    c.paint(image.hdc);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(image.At(x, 10), c.colour) << "column " << x;
    EXPECT_EQ(image.At(7, 10), RGB(0, 255, 0)) << "past the clip the page stays";
  }
}

TEST(FDC, RoundRectWithoutRoundnessIsARectangle) {
  RecordingDc rec;
  CFDC dc(rec.hdc);
  dc.RoundRect(0, 0, 100, 50, 0, 0, 0.0, 50, 25);
  EXPECT_EQ(rec.Named("Polygon")[0].logical, (std::vector<LONG>{0, 0, 0, 50, 100, 50, 100, 0}));
}
