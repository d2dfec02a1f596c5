/*
 * Checks a GDI implementation by drawing on small in-memory images and comparing the pixels that
 * come back. A test makes its own device context, selects pens, brushes or modes, draws, and then
 * reads the result pixel by pixel, as a count of one colour, or as a whole snapshot. Expected
 * results are worked out by hand, computed by a formula, or taken from a second drawing path that
 * must agree with the first. Other tests cover object lifetime, saved state, device capabilities,
 * PNG output, and a recording context that logs calls instead of, or as well as, painting. What
 * the tests share is the colour constants and the tile helpers near the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/regions/ScanConverter.h"
#include "platform/gdi/tests/GdiTestSupport.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
// A COLORREF keeps red in its low byte, so this value is 0x0000FF. Snapshot pixels have red in the
// high byte, where the same colour reads 0xFF0000; the two forms must not be compared directly.
const COLORREF kRed = RGB(255, 0, 0);

// Columns 2 to 9 and rows 3 to 11 are filled, 8 x 9 pixels. The last pixel inside and its
// neighbours just right and below pin both exclusive edges.
TEST(Drawing, FillRectCoversRightAndBottomExclusive) {
  ImageDc image(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{2, 3, 10, 12};
  FillRect(image.hdc, &r, red);
  EXPECT_EQ(image.Count(kRed, 0, 0, 20, 20), 8 * 9);
  EXPECT_EQ(image.At(2, 3), kRed);
  EXPECT_EQ(image.At(9, 11), kRed);
  EXPECT_EQ(image.At(10, 11), kWhite);
  EXPECT_EQ(image.At(9, 12), kWhite);
  DeleteObject(red);
}

TEST(Drawing, RectangleOutlinesLastPixelAndFillsInside) {
  ImageDc image(20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ oldBrush = SelectObject(image.hdc, red);
  Rectangle(image.hdc, 2, 2, 10, 8);
  // Outline on columns 2 and 9, rows 2 and 7; the brush inside.
  EXPECT_EQ(image.At(2, 2), kBlack);
  EXPECT_EQ(image.At(9, 7), kBlack);
  EXPECT_EQ(image.At(10, 7), kWhite);
  EXPECT_EQ(image.At(5, 5), kRed);
  // The outline leaves columns 3 to 8 and rows 3 to 6 to the brush.
  EXPECT_EQ(image.Count(kRed, 0, 0, 20, 20), 6 * 4);
  // Without a pen the filled area loses its right and bottom edge.
  SelectObject(image.hdc, GetStockObject(NULL_PEN));
  // The box is 4 x 4 by its coordinates, yet 3 x 3 is filled: columns and rows 12 to 14. It lies
  // apart from the first rectangle, so the count from (12, 12) sees this one alone.
  Rectangle(image.hdc, 12, 12, 16, 16);
  EXPECT_EQ(image.Count(kRed, 12, 12, 20, 20), 3 * 3);
  SelectObject(image.hdc, oldBrush);
  DeleteObject(red);
}

// R2_NOT turns white to black and a second pass turns it back, so a joint painted by both of its
// lines would show as white. LineTo leaves out its end point, and the next line paints it as its
// start. The last line ends on (2, 2), which the first has already painted.
TEST(Drawing, LineToChainPaintsEveryJointOnce) {
  ImageDc image(20, 20);
  SetROP2(image.hdc, R2_NOT);
  MoveToEx(image.hdc, 2, 2, nullptr);
  LineTo(image.hdc, 12, 2);
  LineTo(image.hdc, 12, 9);
  LineTo(image.hdc, 2, 9);
  LineTo(image.hdc, 2, 2);
  // A closed loop of 10 + 7 + 10 + 7 pixels, none inverted twice.
  EXPECT_EQ(image.Count(kBlack, 0, 0, 20, 20), 34);
  EXPECT_EQ(image.At(12, 2), kBlack);
  EXPECT_EQ(image.At(2, 2), kBlack);
}

// A pen alone copied inside a rectangle is painted run by run, without its
// region; under a clip of more than one rectangle it goes through the
// region. Both give the same pixels, where a thin outline passes a pixel
// twice, where the clip cuts the figure, and with the gaps of a dotted pen
// painted or left.
TEST(Drawing, APenAloneCopiedInsideARectangleIsPaintedAsThroughItsRegion) {
  const LOGBRUSH blue = {BS_SOLID, RGB(20, 40, 200), 0};
  // Each entry creates a fresh pen per drawing, because draw deletes the pen it used. The lambdas
  // capture nothing, which is what lets them convert to plain function pointers.
  const struct {
    const char* name;
    HPEN (*make)(const LOGBRUSH&);
  } pens[] = {
      {"thin", [](const LOGBRUSH& b) { return CreatePen(PS_SOLID, 0, b.lbColor); }},
      {"thin dotted", [](const LOGBRUSH& b) { return CreatePen(PS_DOT, 1, b.lbColor); }},
      {"wide", [](const LOGBRUSH& b) { return ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 5, &b, 0, nullptr); }},
      {"wide dashed", [](const LOGBRUSH& b) { return ExtCreatePen(PS_GEOMETRIC | PS_DASH, 3, &b, 0, nullptr); }},
  };
  // The first clip is the whole surface. The second cuts the figures: the star reaches from column
  // 5 to 85 and down to row 60, beyond 12 to 70 and row 57.
  const RECT clips[] = {{0, 0, 90, 70}, {12, 9, 71, 58}};
  // The same figures under the clip, or under the clip less one pixel the
  // figures never reach, which makes it more than one rectangle.
  auto draw = [&](HPEN (*make)(const LOGBRUSH&), const RECT& clip, int background, bool holed) {
    ImageDc image(90, 70);
    // The mode decides whether the gaps of a dotted pen are left alone or painted in the
    // background colour set next, which differs from both the pen and the white surface so that
    // painted gaps can be told apart.
    SetBkMode(image.hdc, background);
    SetBkColor(image.hdc, RGB(250, 200, 0));
    HRGN area = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    if (holed) {
      HRGN hole = CreateRectRgn(clip.left, clip.top, clip.left + 1, clip.top + 1);
      CombineRgn(area, area, hole, RGN_DIFF);
      DeleteObject(hole);
    }
    SelectClipRgn(image.hdc, area);
    // The context keeps its own copy of the clip, as in Win32, so the region can be deleted before
    // anything is drawn.
    DeleteObject(area);
    HPEN pen = make(blue);
    HGDIOBJ oldPen = SelectObject(image.hdc, pen);
    // Without a brush the closed figures have no interior, so every changed pixel comes from the
    // pen.
    HGDIOBJ oldBrush = SelectObject(image.hdc, GetStockObject(NULL_BRUSH));
    const POINT star[5] = {{45, 3}, {80, 60}, {5, 25}, {85, 25}, {10, 60}};  // crosses itself
    Polygon(image.hdc, star, 5);
    const POINT back[4] = {{20, 40}, {70, 40}, {30, 40}, {60, 12}};  // goes back over itself
    Polyline(image.hdc, back, 4);
    Ellipse(image.hdc, 30, 15, 75, 66);
    SelectObject(image.hdc, oldBrush);
    SelectObject(image.hdc, oldPen);
    DeleteObject(pen);
    return image.Snapshot();
  };
  for (const auto& p : pens) {
    for (const RECT& clip : clips) {
      for (const int background : {TRANSPARENT, OPAQUE}) {
        const std::vector<uint32_t> runByRun = draw(p.make, clip, background, false);
        EXPECT_EQ(runByRun, draw(p.make, clip, background, true))
            << p.name << " inside " << clip.left << ", " << clip.top << ", background mode " << background;
        // Two blank images would also be equal, so at least one pixel has to differ from white.
        EXPECT_NE(std::count(runByRun.begin(), runByRun.end(), 0xFFFFFFu), static_cast<long>(runByRun.size()))
            << p.name << ": nothing drawn";
      }
    }
  }
}

// Each feedback step combines the destination with a fixed mask by XOR; inversion is XOR with all
// ones. Such steps cancel when repeated, whatever their order or overlap, so a second identical
// pass must give back the starting image.
TEST(Drawing, XorFeedbackTwiceRestoresEveryByte) {
  ImageDc image(120, 90);
  // Something to draw over: bands of colour and a filled ellipse.
  for (int i = 0; i < 12; ++i) {
    HBRUSH b = CreateSolidBrush(RGB(i * 20, 255 - i * 15, (i * 70) % 256));
    RECT r{i * 10, 0, i * 10 + 10, 90};
    FillRect(image.hdc, &r, b);
    DeleteObject(b);
  }
  HBRUSH green = CreateSolidBrush(RGB(10, 200, 40));
  SelectObject(image.hdc, green);
  Ellipse(image.hdc, 20, 10, 100, 80);
  std::vector<uint32_t> before = image.Snapshot();

  auto feedback = [&]() {
    // XOR with black changes nothing, so the dots themselves leave no mark. What shows is the
    // gaps, painted in the background colour because the background mode is still the default,
    // opaque.
    HPEN dotted = CreatePen(PS_DOT, 0, kBlack);
    HGDIOBJ oldPen = SelectObject(image.hdc, dotted);
    HGDIOBJ oldBrush = SelectObject(image.hdc, GetStockObject(NULL_BRUSH));
    int oldRop = SetROP2(image.hdc, R2_XORPEN);
    POINT pts[5] = {{5, 5}, {110, 17}, {64, 85}, {3, 60}, {40, 2}};
    Polyline(image.hdc, pts, 5);
    MoveToEx(image.hdc, 0, 0, nullptr);
    LineTo(image.hdc, 119, 89);
    LineTo(image.hdc, 119, 0);
    Rectangle(image.hdc, 30, 30, 70, 60);
    Ellipse(image.hdc, 10, 10, 60, 40);
    SetROP2(image.hdc, R2_NOT);
    Ellipse(image.hdc, 50, 20, 115, 85);
    // DrawFocusRect and PatBlt below do not depend on the pen's mode: the first inverts by itself
    // and the second takes its operation from PATINVERT.
    SetROP2(image.hdc, oldRop);
    RECT focus{7, 9, 77, 49};
    DrawFocusRect(image.hdc, &focus);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 30, 90));
    SelectObject(image.hdc, hatch);
    PatBlt(image.hdc, 60, 5, 50, 30, PATINVERT);
    SelectObject(image.hdc, oldBrush);
    SelectObject(image.hdc, oldPen);
    DeleteObject(hatch);
    DeleteObject(dotted);
  };
  feedback();
  // Proves that the first pass changed the image; otherwise the comparison after the second pass
  // would hold even if nothing had been drawn.
  EXPECT_NE(image.Snapshot(), before);
  feedback();
  EXPECT_EQ(image.Snapshot(), before);
  DeleteObject(green);
}

TEST(Drawing, LongLinesCrossingTheSurfaceStayOnTheIdealLine) {
  // The first line is run in both directions, and the third is steep, so that y is the major axis.
  // The end points lie tens of thousands of pixels off a 64 x 32 surface, which makes any error
  // accumulated along the way visible.
  struct {
    POINT a, b;
  } lines[] = {{{-20000, -7}, {30011, 23}}, {{30011, 23}, {-20000, -7}}, {{13, -40000}, {40, 50001}}};
  for (const auto& line : lines) {
    ImageDc image(64, 32);
    MoveToEx(image.hdc, line.a.x, line.a.y, nullptr);
    LineTo(image.hdc, line.b.x, line.b.y);
    bool xMajor = std::abs(line.b.x - line.a.x) >= std::abs(line.b.y - line.a.y);
    for (int major = 0; major < (xMajor ? 64 : 32); ++major) {
      // t is the fraction of the line covered at this column or row. For the first line at column
      // 0 it is 20000 / 50011, about 0.4, and the ideal row is -7 + 0.4 x 30, close to 5, so the
      // black pixel must be in row 5.
      double t = xMajor ? double(major - line.a.x) / (line.b.x - line.a.x) : double(major - line.a.y) / (line.b.y - line.a.y);
      double ideal = xMajor ? line.a.y + t * (line.b.y - line.a.y) : line.a.x + t * (line.b.x - line.a.x);
      int hits = 0;
      for (int minor = 0; minor < (xMajor ? 32 : 64); ++minor) {
        bool black = (xMajor ? image.At(major, minor) : image.At(minor, major)) == kBlack;
        if (!black) continue;
        ++hits;
        EXPECT_LE(std::fabs(minor - ideal), 0.5) << major;
      }
      // Near the border the closest pixel may fall outside the surface, so exactly one hit is
      // demanded just where the ideal position is well inside.
      if (ideal > 0.5 && ideal < (xMajor ? 31 : 63)) {
        EXPECT_EQ(hits, 1) << major;
      }
    }
  }
}

TEST(Drawing, DottedPenCountsDotsInPixels) {
  ImageDc image(30, 4);
  // In opaque mode the gaps would be painted in the background colour; transparent mode leaves the
  // surface as it was.
  SetBkMode(image.hdc, TRANSPARENT);
  HPEN dotted = CreatePen(PS_DOT, 0, kBlack);
  SelectObject(image.hdc, dotted);
  MoveToEx(image.hdc, 0, 1, nullptr);
  LineTo(image.hdc, 24, 1);
  // Three on, three off.
  for (int x = 0; x < 24; ++x) EXPECT_EQ(image.At(x, 1), (x / 3) % 2 == 0 ? kBlack : kWhite) << x;
  SelectObject(image.hdc, GetStockObject(BLACK_PEN));
  DeleteObject(dotted);
}

// A context mapped twice as fine across as down, as a 1440 x 720 dpi
// printer is: a wide pen is round in logical units, so it is twice as wide
// as high in pixels and prints as thick across as down; an inside-frame
// pen keeps within its box on both axes; a thin pen stays one pixel.
TEST(Drawing, PensAreRoundInLogicalUnitsWhereTheTwoAxesScaleApart) {
  struct Case {
    const char* name;
    DWORD style;
    int width;  // logical units
    // Pixels of the rectangle's left edge (across) and top edge (down); the
    // outline's first column and first row.
    int thickAcross, thickDown, left, top;
  };
  const Case cases[] = {
      {"wide pen", PS_SOLID, 6, 12, 6, 34, 37},
      {"inside-frame pen", PS_INSIDEFRAME, 6, 12, 6, 40, 40},
      {"thin pen", PS_SOLID, 0, 1, 1, 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageDc image(200, 120);
    // The extents take effect in this mode; under MM_TEXT they would be ignored. Window 1 x 1 to
    // viewport 2 x 1 doubles x and keeps y.
    SetMapMode(image.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(image.hdc, 1, 1, nullptr);
    SetViewportExtEx(image.hdc, 2, 1, nullptr);
    // A width of 6 logical units becomes 12 pixels across and 6 down. Centred on the edge at 40 it
    // starts at 40 - 6 = 34 and 40 - 3 = 37, while the inside-frame pen starts at 40 on both axes.
    HPEN pen = CreatePen(static_cast<int>(c.style), c.width, kBlack);
    HGDIOBJ old = SelectObject(image.hdc, pen);
    SelectObject(image.hdc, GetStockObject(NULL_BRUSH));
    // 120 x 60 pixels from (40, 40).
    Rectangle(image.hdc, 20, 40, 80, 100);
    SelectObject(image.hdc, old);
    DeleteObject(pen);
    int across = 0, down = 0, left = -1, top = -1;
    // Row 70 crosses the box at half height, and stopping at column 100 keeps the right edge near
    // 160 out of the count. The column scan below stops at row 70 in the same way, short of the
    // bottom edge.
    for (int x = 0; x < 100; ++x) {
      if (image.At(x, 70) != kBlack) continue;
      ++across;
      if (left < 0) left = x;
    }
    for (int y = 0; y < 70; ++y) {
      if (image.At(100, y) != kBlack) continue;
      ++down;
      if (top < 0) top = y;
    }
    EXPECT_EQ(across, c.thickAcross);
    EXPECT_EQ(down, c.thickDown);
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(top, c.top);
  }
}

// A figure far larger than the surface is converted only where it can be
// seen: the visible pixels are the ones the figure covers there, and the
// rest of the figure costs nothing (it once hung, or asked gigabytes, for
// coordinates around 10^9).
TEST(Drawing, FiguresFarBeyondTheSurfaceAreDrawnWhereTheyCanBeSeen) {
  // A side of 2 x 10^9 still fits a signed 32-bit value, but the hundredfold zoom takes the
  // corners to about 10^11 pixels, which does not.
  constexpr int kFar = 1000000000;
  // The origin lies inside: at y = 0 the triangle still reaches kFar / 2 to either side, so it
  // covers the whole surface as the other figures do.
  const POINT triangle[3] = {{-kFar, -kFar}, {kFar, -kFar}, {0, kFar}};
  const struct {
    const char* name;
    std::function<void(HDC)> draw;
  } figures[] = {
      {"ellipse", [](HDC hdc) { Ellipse(hdc, -kFar, -kFar, kFar, kFar); }},
      {"rounded rectangle", [](HDC hdc) { RoundRect(hdc, -kFar, -kFar, kFar, kFar, kFar, kFar); }},
      {"polygon", [&](HDC hdc) { Polygon(hdc, triangle, 3); }},
      {"rectangle", [](HDC hdc) { Rectangle(hdc, -kFar, -kFar, kFar, kFar); }},
  };
  for (const auto& figure : figures) {
    ImageDc image(16, 16);
    HBRUSH brush = CreateSolidBrush(kBlack);
    SelectObject(image.hdc, brush);
    SelectObject(image.hdc, GetStockObject(NULL_PEN));
    // The figure's centre is the surface's, zoomed a hundred times.
    SetMapMode(image.hdc, MM_ANISOTROPIC);
    SetWindowExtEx(image.hdc, 100, 100, nullptr);
    SetViewportExtEx(image.hdc, 10000, 10000, nullptr);
    SetViewportOrgEx(image.hdc, 8, 8, nullptr);
    figure.draw(image.hdc);
    EXPECT_EQ(image.Count(kBlack, 0, 0, 16, 16), 256) << figure.name;
    SelectObject(image.hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
  // A region object is made within a square far larger than any surface.
  HRGN region = CreateEllipticRgn(-kFar, -kFar, kFar, kFar);
  RECT box{};
  GetRgnBox(region, &box);
  // The box may be cut down to the limit, but the region must still contain the centre.
  EXPECT_TRUE(box.left >= -65536 && box.top >= -65536 && box.right <= 65536 && box.bottom <= 65536);
  EXPECT_TRUE(PtInRegion(region, 0, 0));
  DeleteObject(region);
}

// A user style whose dashes are billions of pixels long, on a line far
// longer than the surface, is stepped over a dash at a time.
TEST(Drawing, UserStylesWithHugeDashesOnLongLines) {
  ImageDc image(32, 4);
  // As an unsigned count the first dash is 4294967280 pixels; read as a signed 32-bit value it
  // would be -16. The line is 2 x 10^8 pixels long, so it ends within the first dash and all 32
  // visible pixels are black.
  const DWORD dashes[2] = {0xFFFFFFF0u, 5};
  const LOGBRUSH black{BS_SOLID, kBlack, 0};
  HPEN pen = ExtCreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &black, 2, dashes);
  SelectObject(image.hdc, pen);
  MoveToEx(image.hdc, -100000000, 1, nullptr);
  LineTo(image.hdc, 100000000, 1);
  EXPECT_EQ(image.Count(kBlack, 0, 1, 32, 2), 32);
  SelectObject(image.hdc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

// Saved states form a stack. RestoreDC(-1) takes off the newest, which was saved with the red pen
// already selected. RestoreDC(1) names a level counted from the bottom and brings back the state
// before any change. The stack is then empty, so one more restore fails.
TEST(Drawing, SaveAndRestoreBringBackStateAndObjects) {
  ImageDc image(10, 10);
  HDC hdc = image.hdc;
  HPEN red = CreatePen(PS_SOLID, 0, kRed);
  HGDIOBJ original = GetCurrentObject(hdc, OBJ_PEN);
  int level1 = SaveDC(hdc);
  SelectObject(hdc, red);
  SetMapMode(hdc, MM_LOMETRIC);
  SetTextColor(hdc, kRed);
  int level2 = SaveDC(hdc);
  SetBkMode(hdc, TRANSPARENT);
  EXPECT_EQ(level1, 1);
  EXPECT_EQ(level2, 2);
  EXPECT_TRUE(RestoreDC(hdc, -1));
  EXPECT_EQ(GetBkMode(hdc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), red);
  EXPECT_TRUE(RestoreDC(hdc, 1));
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), original);
  EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
  EXPECT_EQ(GetTextColor(hdc), kBlack);
  EXPECT_FALSE(RestoreDC(hdc, -1));
  EXPECT_TRUE(DeleteObject(red));
}

TEST(Objects, StockKindsAndDeferredDeletion) {
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_BRUSH)), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), OBJ_PAL);
  // Deleting a stock object reports success and leaves the object usable, so callers need not tell
  // stock handles from their own.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);

  ImageDc image(4, 4);
  HBRUSH brush = CreateSolidBrush(kRed);
  SelectObject(image.hdc, brush);
  // Deleting a selected object succeeds at once but takes effect when it is deselected. Until then
  // the handle keeps its type, and afterwards a second delete fails.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);  // still selected
  SelectObject(image.hdc, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetObjectType(brush), 0u);  // gone with its last selection
  EXPECT_FALSE(DeleteObject(brush));

  LOGPEN lp{};
  HPEN pen = CreatePen(PS_DASH, 3, kRed);
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, kRed);
  DeleteObject(pen);
}

TEST(Objects, FontObjectsSelectAndAnswerTheirLogFont) {
  LOGFONTW lf{};
  lf.lfHeight = -24;
  lf.lfWeight = 700;
  const char16_t face[] = u"DejaVu Sans";
  // The copy stops before the terminator; the name ends properly because lf was zeroed.
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, nullptr);
  ImageDc image(4, 4);
  HGDIOBJ old = SelectObject(image.hdc, font);
  EXPECT_EQ(GetObjectType(old), OBJ_FONT);
  EXPECT_EQ(GetCurrentObject(image.hdc, OBJ_FONT), font);
  LOGFONTA narrow{};
  // 60 is the size of the narrow structure: five LONGs, eight single bytes and 32 characters of
  // face name. The font was created from the wide form, so the name is converted on the way out.
  EXPECT_EQ(GetObjectA(font, sizeof narrow, &narrow), 60);
  EXPECT_EQ(narrow.lfHeight, -24);
  EXPECT_STREQ(narrow.lfFaceName, "DejaVu Sans");
  SelectObject(image.hdc, old);
  DeleteObject(font);
}

TEST(Recording, ReturnsCallsWithLogicalAndDeviceArguments) {
  HDC hdc = CreateRecordingDC();
  RecordingDevice* rec = RecordingDeviceOf(hdc);
  ASSERT_NE(rec, nullptr);
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 254, 254, nullptr);
  SetViewportExtEx(hdc, 96, 96, nullptr);
  SetViewportOrgEx(hdc, 100, 50, nullptr);
  // Drops whatever the mapping setup logged, so that index 0 is the pen selection.
  rec->ClearCalls();
  HPEN dotted = CreatePen(PS_DOT, 0, kRed);
  SelectObject(hdc, dotted);
  SetROP2(hdc, R2_XORPEN);
  MoveToEx(hdc, 0, 0, nullptr);
  LineTo(hdc, 254, 127);
  Rectangle(hdc, -254, -254, 254, 254);
  const auto& calls = rec->Calls();
  // The five are the selection, the raster mode, the move, the line and the rectangle. CreatePen
  // takes no context and is not among them.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].name, "SelectObject");
  // Style 2 is PS_DOT, followed by the width 0 and the colour as a hexadecimal COLORREF.
  EXPECT_EQ(calls[0].detail, "pen 2 0 0000FF");
  EXPECT_EQ(calls[1].name, "SetROP2");
  EXPECT_EQ(calls[1].logical, std::vector<LONG>{R2_XORPEN});
  EXPECT_EQ(calls[3].name, "LineTo");
  EXPECT_EQ(calls[3].logical, (std::vector<LONG>{254, 127}));
  // Device x is 254 x 96 / 254 + 100 = 196, and y is 127 x 96 / 254 + 50 = 98. The rectangle's
  // corner at -254 maps to -96 + 100 = 4 and -96 + 50 = -46.
  EXPECT_EQ(calls[3].device, (std::vector<LONG>{196, 98}));
  EXPECT_EQ(calls[3].state.penStyle, PS_DOT);
  EXPECT_EQ(calls[3].state.rop2, R2_XORPEN);
  EXPECT_EQ(calls[4].name, "Rectangle");
  EXPECT_EQ(calls[4].device, (std::vector<LONG>{4, -46, 196, 146}));
  DeleteDC(hdc);
  DeleteObject(dotted);
}

TEST(Recording, ForwardsToAnImageWhenGiven) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  HDC hdc = CreateRecordingDC(std::make_unique<RasterDevice>(surface, DeviceCaps::Display(8, 8)));
  RECT r{0, 0, 8, 8};
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(hdc, 3, 4, kRed);
  EXPECT_EQ(GetPixel(hdc, 3, 4), kRed);
  EXPECT_EQ(GetPixel(hdc, 4, 4), kWhite);
  // FillRect and SetPixel are logged; the two GetPixel calls before this line are not.
  ASSERT_EQ(RecordingDeviceOf(hdc)->Calls().size(), 2u);
  EXPECT_EQ(RecordingDeviceOf(hdc)->Calls()[1].name, "SetPixel");
  DeleteDC(hdc);
  cairo_surface_destroy(surface);
}

TEST(DeviceCaps, ImageContextAnswersItsSizeAndResolution) {
  ImageDc image(200, 100);
  EXPECT_EQ(GetDeviceCaps(image.hdc, HORZRES), 200);
  EXPECT_EQ(GetDeviceCaps(image.hdc, VERTRES), 100);
  EXPECT_EQ(GetDeviceCaps(image.hdc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(image.hdc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(image.hdc, PLANES), 1);
  EXPECT_EQ(GetDeviceCaps(image.hdc, TECHNOLOGY), DT_RASDISPLAY);
  // Millimetres derived from the resolution: 200 x 25.4 / 96 is 52.9, rounded to 53.
  EXPECT_EQ(GetDeviceCaps(image.hdc, HORZSIZE), 53);
  EXPECT_TRUE(GetDeviceCaps(image.hdc, RASTERCAPS) & RC_STRETCHDIB);
  CDC dc;
  dc.Attach(image.hdc);
  EXPECT_FALSE(dc.IsPrinting());
  // The handle belongs to image, so the wrapper has to let go of it before dc is destroyed at the
  // end of the scope.
  dc.Detach();
}

TEST(Png, WritesTheSurface) {
  ImageDc image(40, 30);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(image.hdc, red);
  Ellipse(image.hdc, 5, 5, 35, 25);
  std::string path = TestOutputPath("gdi_png_writer.png");
  ASSERT_TRUE(WriteDcPng(image.hdc, path));
  // The keyword struct is needed because the function stat has the same name and would hide the
  // type.
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 50);
  DeleteObject(red);
}

// A 24-bit DIB pattern brush whose tile pixel (tx, ty) has its own colour.
COLORREF TileColor(int tx, int ty) { return RGB(40 * tx + 7, 30 * ty + 11, 5 * (tx + ty) + 3); }

// Builds a packed DIB in the caller's buffer, header first and pixels directly after it, and makes
// a brush from it. The buffer belongs to the caller, so the bytes remain after the return.
HBRUSH TileBrush(int w, int h, std::vector<BYTE>& packed) {
  // DIB rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16, a width
  // of 7 needs 21 and takes 24.
  const int rowBytes = (w * 3 + 3) & ~3;
  packed.assign(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(rowBytes) * h, 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(packed.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = w;
  header->biHeight = h;  // bottom-up: tile row ty is stored row h - 1 - ty
  header->biPlanes = 1;
  header->biBitCount = 24;
  for (int ty = 0; ty < h; ++ty) {
    BYTE* row = packed.data() + sizeof(BITMAPINFOHEADER) + static_cast<size_t>(rowBytes) * (h - 1 - ty);
    for (int tx = 0; tx < w; ++tx) {
      // A 24-bit DIB stores blue, green, red. Tile pixel (1, 0) has red 47, green 11 and blue 8,
      // so bytes 3 to 5 of its row are 8, 11, 47.
      row[3 * tx] = GetBValue(TileColor(tx, ty));
      row[3 * tx + 1] = GetGValue(TileColor(tx, ty));
      row[3 * tx + 2] = GetRValue(TileColor(tx, ty));
    }
  }
  return CreateDIBPatternBrushPt(packed.data(), DIB_RGB_COLORS);
}

// One tile size, brush origin and raster mode. The sizes must be positive, since the test divides
// by them; the origins may be negative.
struct PatternCase {
  int w, h, originX, originY, rop2;
};

TEST(Painting, PatternsRepeatFromTheBrushOriginAlongLongSpans) {
  const PatternCase cases[] = {{5, 3, 0, 0, R2_COPYPEN},  {8, 8, 3, -2, R2_COPYPEN}, {1, 1, 0, 0, R2_COPYPEN},
                               {13, 2, -7, 5, R2_XORPEN}, {7, 5, 2, 9, R2_COPYPEN},  {3, 4, 1, 1, R2_MASKPEN}};
  // Mixed bits in every channel make the XOR and AND results differ from a plain copy; on white,
  // AND would give the tile itself.
  const COLORREF background = RGB(0x55, 0xAA, 0x0F);
  // A rectangle (painted as a region) and a triangle (painted as it is
  // scanned); without a pen the rectangle loses its right and bottom edge.
  const POINT triangle[3] = {{1, 22}, {178, 25}, {90, 39}};
  // The pixels the triangle should cover, taken from the scan converter once for all cases. Its
  // corners repeat those above and must change with them.
  const Region triangleArea =
      ScanConvertPolygons({DeviceFigure{{{1, 22}, {178, 25}, {90, 39}}, true}}, ALTERNATE, kRegionLimit);
  for (const PatternCase& c : cases) {
    ImageDc image(180, 40, background);
    std::vector<BYTE> packed;
    HBRUSH brush = TileBrush(c.w, c.h, packed);
    SelectObject(image.hdc, brush);
    SelectObject(image.hdc, GetStockObject(NULL_PEN));
    SetBrushOrgEx(image.hdc, c.originX, c.originY, nullptr);
    SetROP2(image.hdc, c.rop2);
    Rectangle(image.hdc, 2, 3, 171, 19);
    Polygon(image.hdc, triangle, 3);
    int wrong = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 180; ++x) {
        // The triangle starts at row 22, below the rectangle's last row 17, so no pixel is painted
        // twice and XOR is applied at most once.
        const bool painted = (x >= 2 && x < 170 && y >= 3 && y < 18) || triangleArea.Contains(x, y);
        // The remainder of a negative number is negative in C++, hence the added width and second
        // remainder. With x = 0, origin 3 and width 8, -3 becomes 5.
        const int tx = ((x - c.originX) % c.w + c.w) % c.w, ty = ((y - c.originY) % c.h + c.h) % c.h;
        const COLORREF tile = TileColor(tx, ty);
        COLORREF expected = background;
        if (painted) expected = c.rop2 == R2_XORPEN ? tile ^ background : c.rop2 == R2_MASKPEN ? tile & background : tile;
        // Mismatches are counted so that a broken case gives one message, not up to 7200.
        wrong += image.At(x, y) != expected;
      }
    }
    EXPECT_EQ(wrong, 0) << c.w << "x" << c.h << " tile from (" << c.originX << ", " << c.originY << "), rop " << c.rop2;
    SelectObject(image.hdc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
}

// Paints of more bytes than the caches hold take another way to memory;
// they must still cover exactly their pixels, up to unaligned span ends.
TEST(Painting, SolidPaintsLargerThanTheCachesCoverExactlyTheirPixels) {
  const COLORREF background = RGB(1, 2, 3), blue = RGB(0, 0, 255);
  // At four bytes a pixel this surface takes about 36 MB.
  ImageDc image(3001, 3000, background);
  HBRUSH red = CreateSolidBrush(kRed);
  const RECT box{3, 1, 2998, 2999};
  FillRect(image.hdc, &box, red);
  std::vector<uint32_t> pixels = image.Snapshot();
  // Reads through a reference to pixels, so it sees the new snapshot once the vector is assigned
  // again below. The row length 3001 is the surface width and must follow it.
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * 3001 + x]; };
  size_t reds = 0, others = 0;
  for (int y = 0; y < 3000; ++y) {
    for (int x = 0; x < 3001; ++x) {
      const bool inside = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
      (inside ? reds : others) += at(x, y) == (inside ? 0xFF0000u : 0x010203u);
    }
  }
  EXPECT_EQ(reds, size_t{2995} * 2998);
  // The 23,990 pixels outside the box must still hold the background; a stray write there lowers
  // this count.
  EXPECT_EQ(others, size_t{3001} * 3000 - reds);

  // A polygon filled span by span as it is scanned.
  const POINT corners[3] = {{0, 0}, {3000, 11}, {21, 2999}};
  const Region area = ScanConvertPolygons({DeviceFigure{{{0, 0}, {3000, 11}, {21, 2999}}, true}}, ALTERNATE, kRegionLimit);
  HBRUSH fill = CreateSolidBrush(blue);
  SelectObject(image.hdc, fill);
  SelectObject(image.hdc, GetStockObject(NULL_PEN));
  Polygon(image.hdc, corners, 3);
  pixels = image.Snapshot();
  size_t blues = 0, inArea = 0;
  for (uint32_t p : pixels) blues += p == 0x0000FFu;
  // The boxes of a region do not overlap and exclude their right and bottom edges, so each pixel
  // is visited once.
  for (const pixman_box32_t& b : area.Boxes()) {
    for (int y = b.y1; y < b.y2; ++y) {
      for (int x = b.x1; x < b.x2; ++x) inArea += at(x, y) == 0x0000FFu;
    }
  }
  size_t areaPixels = 0;
  for (const pixman_box32_t& b : area.Boxes()) areaPixels += static_cast<size_t>(b.x2 - b.x1) * (b.y2 - b.y1);
  // This shows that the whole area is blue. Together with the equal total over the entire image,
  // it leaves no room for a blue pixel elsewhere.
  EXPECT_EQ(inArea, areaPixels);
  EXPECT_EQ(blues, areaPixels) << "nothing outside the polygon is painted";
  SelectObject(image.hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(fill);
  DeleteObject(red);
}

}  // namespace
