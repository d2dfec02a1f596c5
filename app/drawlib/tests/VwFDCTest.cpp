// The parts' drawing context: attributes from the figure records, the
// defaults of new parts, the tracking style and the print gamma.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/tests/DrawTestSupport.h"

// One row of the table further down. explicitLength counts only for the kind that reads the length
// out of the arrow record; the other rows leave it at 0.
struct LengthCase {
  double penWidth;
  int lengthKind;
  double explicitLength;
  double expected;
};

class VwFDCArrowLength : public ::testing::TestWithParam<LengthCase> {};

// Checks the length twice: as the value SetAttributes derives, and as the geometry that a drawn
// line really records.
TEST_P(VwFDCArrowLength, HeadLengthFollowsTheKindAndThePen) {
  const LengthCase& c = GetParam();
  RecordingDc rec;
  CVwFDC dc(rec.hdc);
  FIG_PEN pen = {1, c.penWidth, 0};
  FIG_ARROW arrow = {0, 2, 1, 30, c.lengthKind, c.explicitLength};
  dc.SetAttributes(&pen, &arrow, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(dc.m_dArrowLength, c.expected);
  // The recorded head: its wing starts the head's length back from the tip.
  dc.Line(0, 0, 1000, 0);
  const std::vector<DcCall> moves = rec.Named("MoveToEx");
  // Stops here if nothing was recorded, because back() on an empty vector is undefined.
  ASSERT_FALSE(moves.empty());
  // For the row with pen 8 and kind 2 the length is 24, so the wing has to start at x = 1000 - 24
  // = 976.
  EXPECT_EQ(moves.back().logical[0], 1000 - static_cast<LONG>(c.expected));
}

// Kinds 0 and 1 give 5 and 10 with a pen of 1. Kind 2 gives three times the pen, 3 * 8 = 24, kind
// 3 takes the record's own 33, and kind 7 gives twice the pen, 2 * 8 = 16.
INSTANTIATE_TEST_SUITE_P(Kinds, VwFDCArrowLength,
                         ::testing::Values(LengthCase{1, 0, 0, 5}, LengthCase{1, 1, 0, 10}, LengthCase{8, 2, 0, 24},
                                           LengthCase{8, 3, 33, 33}, LengthCase{8, 7, 0, 16}));

TEST(VwFDC, ArrowAngleKinds) {
  RecordingDc rec;
  CVwFDC dc(rec.hdc);
  FIG_PEN pen = {1, 0, 0};
  // The record's own angle counts only for kind 4, which yields its 20. Kinds 1 and 3 have fixed
  // angles of 15 and 60, so the 99 stored beside them must not show up.
  const std::pair<FIG_ARROW, double> cases[] = {
      {{0, 1, 0, 99, 1, 0}, 15}, {{0, 1, 3, 99, 1, 0}, 60}, {{0, 1, 4, 20, 1, 0}, 20}};
  for (const auto& [arrow, angle] : cases) {
    dc.SetAttributes(&pen, &arrow, nullptr, nullptr);
    EXPECT_EQ(dc.m_dArrowAngle, angle);
  }
  // Without a pen the arrow record is ignored and no line is drawn.
  dc.SetAttributes(nullptr, &cases[0].first, nullptr, nullptr);
  // The same context has just been through the loop with a pen, so these zeros also rule out
  // values left over from those calls.
  EXPECT_EQ(dc.m_nLineKind, 0);
  EXPECT_EQ(dc.m_dwArrowPos, 0u);
}

TEST(VwFDC, FillRecordTakesColoursOnlyForTheModesThatUseThem) {
  RecordingDc rec;
  CVwFDC dc(rec.hdc);
  FIG_FILL fill;
  // A record that is not wanted may be passed as null. The call is needed here because fill is
  // declared without an initializer.
  InitFigAttributes(nullptr, nullptr, &fill);
  fill.mode = 3;
  fill.faceColor = 0xFFFFFFFF;
  fill.backColor = 0x123456;
  fill.grad.stopCount = 3;
  fill.grad.stopPos[2] = 50;
  // The third stop lies between the first two: the record holds 0, 100, 50, and the context must
  // end up with the stops in ascending order, 0, 50, 100.
  fill.grad.stopColor[2] = 0x00FF00;
  dc.SetAttributes(nullptr, nullptr, &fill, nullptr);
  EXPECT_EQ(dc.m_crFace, 0u);  // a gradation is not suppressed by the record's face colour
  // Mode 3 ignores the record's back colour 0x123456 and leaves white.
  EXPECT_EQ(dc.m_crBack, 0xFFFFFFu);
  EXPECT_EQ(dc.m_nStopCount, 3);
  EXPECT_EQ((std::vector<int>{dc.m_nStopPos[0], dc.m_nStopPos[1], dc.m_nStopPos[2]}), (std::vector<int>{0, 50, 100}));
  // The same record under mode 2 now hands over both colours, including the face value 0xFFFFFFFF
  // that mode 3 passed over.
  fill.mode = 2;
  dc.SetAttributes(nullptr, nullptr, &fill, nullptr);
  EXPECT_EQ(dc.m_crFace, 0xFFFFFFFFu);
  EXPECT_EQ(dc.m_crBack, 0x123456u);
}

TEST(VwFDC, InitFigAttributesDefaults) {
  FIG_PEN pen;
  FIG_ARROW arrow;
  FIG_FILL fill;
  InitFigAttributes(&pen, &arrow, &fill);
  EXPECT_EQ(pen.style, 1);
  EXPECT_EQ(pen.width, 0.0);
  EXPECT_EQ(pen.color, 0u);
  EXPECT_EQ(arrow.angleKind, 1);
  EXPECT_EQ(arrow.angle, 30);
  EXPECT_EQ(arrow.lengthKind, 1);
  EXPECT_EQ(arrow.length, 15.0);
  EXPECT_EQ(arrow.position, 0);
  EXPECT_EQ(fill.mode, 0);
  EXPECT_EQ(fill.backColor, 0xFFFFFFu);
  EXPECT_EQ(fill.grad.dibSize, 256);
  EXPECT_EQ(fill.grad.stopCount, 2);
  EXPECT_EQ(fill.grad.stopPos[1], 100);
  EXPECT_EQ(fill.grad.stopColor[0], 0u);
  EXPECT_EQ(fill.grad.stopColor[1], 0xFFFFFFu);
  InitFigAttributes(nullptr, nullptr, nullptr);
}

TEST(VwFDC, TrackingStyleIsADottedWhiteHairline) {
  RecordingDc rec;
  CVwFDC dc(rec.hdc);
  // A fill and arrow heads are set first so that the tracking style has something to switch off.
  dc.m_nFillMode = 1;
  dc.m_dwArrowPos = 3;
  dc.SetTrackingStyle();
  dc.Rectangle(0, 0, 10, 10, 0, 5, 5);
  const std::vector<DcCall> selects = rec.Named("SelectObject");
  ASSERT_FALSE(selects.empty());
  // The recorded text gives style, width and colour: PS_DOT is 2, and width 0 is the one-pixel
  // hairline.
  EXPECT_EQ(selects[0].detail, "pen 2 0 FFFFFF");
  EXPECT_EQ(rec.Named("Polygon").size(), 1u);  // the outline only
}

TEST(VwFDC, PrintGamma) {
  // ApplyPrintGamma takes no application argument, yet it follows the gamma set on this object, so
  // the object has to exist before the first call.
  CLbxApp app;
  // The default gamma changes no channel. A COLORREF keeps red in its low byte, so 0x808040 reads
  // as red 64, green 128, blue 128, and the top byte 0xFF is dropped.
  EXPECT_EQ(ApplyPrintGamma(0xFF808040u), RGB(64, 128, 128));
  app.m_dPrintGamma = 2.0;
  // Each channel becomes 255 * (c / 255) ^ (1 / gamma), rounded: 128 gives 180.7 and so 181, 64
  // gives 127.8 and so 128, and 0 stays 0.
  EXPECT_EQ(ApplyPrintGamma(RGB(128, 64, 0)), RGB(181, 128, 0));
}

TEST(VwFDC, StoredPenWidthsDrawAsAWholeNumberOfPixels) {
  struct Case {
    double stored;
    const char* pen;
  };
  // Style 65536 is PS_GEOMETRIC. A huge width is capped at 100000, a negative width and NaN both
  // fall back to the hairline of width 0, and 12 passes through unchanged.
  const Case cases[] = {{2.1e9, "pen 65536 100000 000000"},  // a width no int holds: the widest (geometric) pen
                        {-4.0, "pen 0 0 000000"},
                        {std::nan(""), "pen 0 0 000000"},
                        {12.0, "pen 65536 12 000000"}};
  for (const Case& c : cases) {
    // A fresh recorder for each case makes selects[0] the pen of this case and not of the one
    // before.
    RecordingDc rec;
    CVwFDC dc(rec.hdc);
    FIG_PEN pen{};
    pen.style = 1;
    pen.width = c.stored;
    dc.SetAttributes(&pen, nullptr, nullptr, nullptr);
    const DPOINT line[2] = {{0, 0}, {90, 0}};
    dc.DrawPolyline(line, 2, FALSE);
    const std::vector<DcCall> selects = rec.Named("SelectObject");
    ASSERT_FALSE(selects.empty()) << c.stored;
    EXPECT_EQ(selects[0].detail, c.pen) << c.stored;
  }
}
