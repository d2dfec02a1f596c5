// Glyph outlines to cubic Bezier curves: the exact conversion on native
// outlines built by hand, and the converters on a real font.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/text/glyphs/LayFont.h"
#include "app/text/glyphs/NativeGlyphOutline.h"
#include "app/text/glyphs/TTBezier.h"
#include "app/text/tests/TextTestSupport.h"
#include "platform/base/runtime/GlobalMemory.h"

namespace {

// A native outline written field by field: contours of line and spline
// records.
class NativeOutline {
 public:
  // Starts a contour with a size of zero, which Close fills in, then the type and the start point.
  // It must come before any Record, because Close writes at the header remembered here.
  void Contour(double x, double y) {
    m_header = m_bytes.size();
    Put32(0);
    Put32(TT_POLYGON_TYPE);
    PutFixed(x);
    PutFixed(y);
    Close();
  }
  // Appends a type, a point count and the points, then refreshes the contour's size so that the
  // bytes are complete after every call.
  void Record(WORD type, std::vector<std::pair<double, double>> points) {
    Put16(type);
    Put16(static_cast<WORD>(points.size()));
    for (auto [x, y] : points) {
      PutFixed(x);
      PutFixed(y);
    }
    Close();
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  // The size covers the header and all its records: 16 bytes for the header plus 12 for a
  // one-point line gives 28.
  void Close() {
    const DWORD cb = static_cast<DWORD>(m_bytes.size() - m_header);
    std::memcpy(m_bytes.data() + m_header, &cb, 4);
  }
  void Put16(WORD v) { m_bytes.insert(m_bytes.end(), {BYTE(v), BYTE(v >> 8)}); }
  void Put32(DWORD v) { m_bytes.insert(m_bytes.end(), {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}); }
  // The fraction comes first in memory, then the signed whole part. The fraction is never
  // negative, so -1.25 is stored as -2 and 0.75.
  void PutFixed(double v) {
    const FIXED f = DoubleToFixed(v);
    Put16(f.fract);
    Put16(static_cast<WORD>(f.value));
  }
  std::vector<BYTE> m_bytes;
  std::size_t m_header = 0;
};

// Receives the converter's calls. The cubics of all contours go into one list, and counts tells
// how many belong to each contour in turn.
struct Collected {
  std::vector<int> counts;
  std::vector<NativeCubic<double>> cubics;
  void BeginContour(int segments, double, double) { counts.push_back(segments); }
  void Segment(const NativeCubic<double>& c) { cubics.push_back(c); }
  void EndContour() {}
};

Collected Convert(const NativeOutline& outline) {
  Collected c;
  ConvertNativeOutline<double>(outline.Bytes().data(), outline.Bytes().size(), c);
  return c;
}

TEST(GlyphOutline, QuadraticRaisedToACubicExactly) {
  NativeOutline o;
  o.Contour(0, 0);
  o.Record(TT_PRIM_QSPLINE, {{3, 3}, {6, 0}});
  const Collected c = Convert(o);
  ASSERT_EQ(c.counts, std::vector<int>({2}));  // the curve, then the line back to the start
  const NativeCubic<double>& q = c.cubics[0];
  // Each inner control lies two thirds of the way from an end point to the quadratic's control: 0
  // + 2/3 * 3 = 2 from the start, and 6 - 2/3 * 3 = 4 from the end.
  EXPECT_DOUBLE_EQ(q.x[1], 2);
  EXPECT_DOUBLE_EQ(q.y[1], 2);
  EXPECT_DOUBLE_EQ(q.x[2], 4);
  EXPECT_DOUBLE_EQ(q.y[2], 2);
  EXPECT_DOUBLE_EQ(q.x[3], 6);
  // The closing line runs straight back with its controls at the thirds.
  const NativeCubic<double>& l = c.cubics[1];
  EXPECT_DOUBLE_EQ(l.x[1], 4);
  EXPECT_DOUBLE_EQ(l.x[2], 2);
  EXPECT_DOUBLE_EQ(l.x[3], 0);
}

TEST(GlyphOutline, ThreePointSplineMeetsAtTheExactMidpoint) {
  NativeOutline o;
  o.Contour(0, 0);
  // Two control points in a row imply a curve point midway between them: x = (-1 - 1.5) / 2 =
  // -1.25 and y = (4 + 8) / 2 = 6. The last point is the start, so no closing line is added.
  o.Record(TT_PRIM_QSPLINE, {{-1.0, 4}, {-1.5, 8}, {0, 0}});
  const Collected c = Convert(o);
  ASSERT_EQ(c.counts, std::vector<int>({2}));
  EXPECT_DOUBLE_EQ(c.cubics[0].x[3], -1.25);  // not -0.25: the floor of a negative half
  EXPECT_DOUBLE_EQ(c.cubics[0].y[3], 6);
  EXPECT_DOUBLE_EQ(c.cubics[1].x[0], -1.25);
  EXPECT_DOUBLE_EQ(c.cubics[1].x[3], 0);

  const FIXED m = MidpointFixed(DoubleToFixed(-1.0), DoubleToFixed(-1.5));
  // -1.25 is -2 + 0.75, and 0.75 of 65536 is 0xC000.
  EXPECT_EQ(m.value, -2);
  EXPECT_EQ(m.fract, 0xC000);
}

TEST(GlyphOutline, LinesEndingAtTheStartNeedNoClosingSegment) {
  NativeOutline o;
  o.Contour(0, 0);
  o.Record(TT_PRIM_LINE, {{10, 0}, {10, 10}, {0, 0}});
  o.Contour(20, 20);
  o.Record(TT_PRIM_LINE, {{30, 20}});
  const Collected c = Convert(o);
  EXPECT_EQ(c.counts, std::vector<int>({3, 2}));  // the second closes with a line
  ASSERT_EQ(c.cubics.size(), 5u);
  // Index 4 is the second contour's closing line, after three lines of the first contour and one
  // of its own.
  EXPECT_DOUBLE_EQ(c.cubics[4].x[3], 20);
}

TEST(GlyphOutline, ACutOffOutlineEndsWhereItsBytesEnd) {
  NativeOutline o;
  o.Contour(0, 0);
  o.Record(TT_PRIM_LINE, {{10, 0}, {10, 10}});
  std::vector<BYTE> bytes = o.Bytes();
  // Removes the y of the last point. The contour is now shorter than its stated size, so it is
  // dropped whole and not even counted.
  bytes.resize(bytes.size() - 4);  // the header still claims the whole contour
  EXPECT_TRUE(CountNativeSegments(bytes.data(), bytes.size()).empty());
  // A curve record that claims more points than follow stops the contour.
  NativeOutline p;
  p.Contour(0, 0);
  p.Record(TT_PRIM_LINE, {{10, 0}});
  std::vector<BYTE> q = p.Bytes();
  // Overwrites the low byte of the record's point count, which follows its two-byte type. The
  // contour header still fits, so the contour is counted, with no segments.
  q[sizeof(TTPOLYGONHEADER) + 2] = 200;
  EXPECT_EQ(CountNativeSegments(q.data(), q.size()), std::vector<int>({0}));
}

TEST(GlyphOutline, LogicalPointsFlipYAndAddTheOffset) {
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  // The points of a contour follow its head directly in memory, which this struct imitates for one
  // point.
  struct {
    TTBEZIER_CONTOUR head{1, 0};
    DPOINT point{10.4, 20.5};
  } contour;
  POINT out{};
  CTTBezier::ToLogicalPoints(&dc, &contour.head, &out, 100, 200);
  EXPECT_EQ(out.x, 110);
  EXPECT_EQ(out.y, 179);
  DPOINT d{};
  // The point becomes whole before the offset is added: 10.4 gives 10, then 10.5; 20.5 flipped
  // gives -21, then -20.75. The integer version above likewise gets -21 + 200 = 179.
  CTTBezier::ToLogicalDPoints(&dc, &contour.head, &d, 0.5, 0.25);
  EXPECT_EQ(d.x, 10.5);
  EXPECT_EQ(d.y, -20.75);
  dc.DeleteDC();
}

class FontOutline : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dc.Attach(CreateCompatibleDC(nullptr));
    m_font.CreateFont(-200, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      PROOF_QUALITY, 0, "DejaVu Sans");
    m_old = m_dc.SelectObject(&m_font);
  }
  // Puts the old font back first, so that m_font is no longer selected when it is destroyed.
  void TearDown() override {
    m_dc.SelectObject(m_old);
    m_dc.DeleteDC();
  }
  CDC m_dc;
  CFont m_font;
  CFont* m_old = nullptr;
};

TEST_F(FontOutline, SpaceHasNoOutline) {
  CLayFont layFont;
  EXPECT_EQ(layFont.GetGlyphPolyBezier({&m_dc, ' ', 0, 0}), nullptr);
  CTTBezier bezier;
  const TTBEZIER_CONTOUR* first = nullptr;
  EXPECT_EQ(bezier.GetGlyphBeziers(&m_dc, ' ', &first), 0);
  EXPECT_EQ(bezier.GetOutlineHandle(), nullptr);
}

TEST_F(FontOutline, BothConvertersTraceTheSameGlyph) {
  CTTBezier bezier;
  const TTBEZIER_CONTOUR* first = nullptr;
  const int contours = bezier.GetGlyphBeziers(&m_dc, 'O', &first);
  ASSERT_EQ(contours, 2);  // the outer and the inner ring
  CLayFont layFont;
  HGLOBAL block = layFont.GetGlyphPolyBezier({&m_dc, 'O', 1000, -1000});
  ASSERT_NE(block, nullptr);
  int walked = 0;
  const TTBEZIER_CONTOUR* contour = first;
  ForEachPolyBezier(static_cast<const BYTE*>(GlobalLock(block)), GlobalSize(block), [&](const POINT* pts, int n) {
    ASSERT_EQ(n, contour->count);
    // A contour is one start point plus three points for each cubic.
    EXPECT_EQ((n - 1) % 3, 0);
    for (int i = 0; i < n; ++i) {
      // Taking off the offset leaves at most half a unit of rounding between the integer and the
      // exact points.
      EXPECT_NEAR(pts[i].x - 1000, contour->Points()[i].x, 0.51);
      EXPECT_NEAR(pts[i].y + 1000, contour->Points()[i].y, 0.51);
    }
    // Each contour ends where it started.
    EXPECT_EQ(contour->Points()[0].x, contour->Points()[n - 1].x);
    contour = contour->Next();
    ++walked;
  });
  // A failed ASSERT in the lambda leaves only that call, before the count goes up, so the total
  // also shows that both contours were compared in full.
  EXPECT_EQ(walked, 2);
  GlobalUnlock(block);
  GlobalFree(block);
  // The contours belong to the converter, not the caller, so this waits until the walk has
  // finished with them.
  bezier.FreeOutline();
  EXPECT_EQ(bezier.GetOutlineHandle(), nullptr);
}

}  // namespace
