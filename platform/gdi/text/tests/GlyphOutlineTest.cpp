/*
 * Checks the outlines, metrics and gray bitmaps of RealizedFont against two references: FreeType's
 * own decomposition of the same glyph, and the pixels cairo covers when it fills the glyph's path.
 * Native fetches a buffer by asking for its size first, and ReadNative turns its records into
 * contours of segments. FreeTypeOutline builds contours of the same form, each opening with a
 * segment that holds only the start point, so the two can be compared index by index. The FreeType
 * face comes from the shared FontLibrary, and its size, glyph and points are used under the
 * library's lock.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "platform/gdi/text/fonts/FontLibrary.h"
#include "platform/gdi/text/fonts/RealizedFont.h"
#include "platform/gdi/text/tests/TestFonts.h"

namespace {

struct Pt {
  double x, y;
};
// A segment of an outline: a line (no control) or a quadratic.
struct Segment {
  // When false, control stays zero and is not compared. A segment stores no start of its own: it
  // begins where the one before it ended.
  bool quad;
  Pt control, end;
};
using Contour = std::vector<Segment>;

// Reads native records back into segments the way a reader of the format
// must: implied on-curve points between two spline points are midpoints, and
// a contour closes with a line to its start.
std::vector<Contour> ReadNative(const std::vector<BYTE>& buffer, std::vector<WORD>* types = nullptr) {
  std::vector<Contour> contours;
  std::size_t at = 0;
  // The walk relies on cb counting the header together with all the curve records behind it: the
  // inner loop stops there, and the next contour begins there.
  while (at < buffer.size()) {
    TTPOLYGONHEADER header;
    // The records are copied out of the byte buffer rather than read through a cast pointer, which
    // would need them to be suitably aligned.
    std::memcpy(&header, buffer.data() + at, sizeof header);
    EXPECT_EQ(header.dwType, TT_POLYGON_TYPE);
    const Pt start{FixedToDouble(header.pfxStart.x), FixedToDouble(header.pfxStart.y)};
    Pt current = start;
    Contour contour;
    std::size_t record = at + sizeof header;
    while (record < at + header.cb) {
      WORD type, count;
      std::memcpy(&type, buffer.data() + record, 2);
      std::memcpy(&count, buffer.data() + record + 2, 2);
      if (types) types->push_back(type);
      std::vector<Pt> pts;
      for (WORD i = 0; i < count; ++i) {
        POINTFX p;
        std::memcpy(&p, buffer.data() + record + kPolyCurveHeadBytes + i * sizeof(POINTFX), sizeof p);
        pts.push_back({FixedToDouble(p.x), FixedToDouble(p.y)});
      }
      if (type == TT_PRIM_LINE) {
        for (const Pt& p : pts) contour.push_back({false, {}, p});
        current = pts.back();
      } else {
        // In a spline record every point but the last is a control point. For (0,0), (4,0), (4,4)
        // the loop adds one curve with control (0,0) ending at the midpoint (2,0), and the line
        // after it adds the curve with control (4,0) ending at (4,4). A record of two points skips
        // the loop and gives a single curve, so two is the least a spline may hold.
        for (std::size_t k = 0; k + 2 < pts.size(); ++k) {
          const Pt mid{(pts[k].x + pts[k + 1].x) / 2, (pts[k].y + pts[k + 1].y) / 2};
          contour.push_back({true, pts[k], mid});
        }
        contour.push_back({true, pts[pts.size() - 2], pts.back()});
        current = pts.back();
      }
      record += kPolyCurveHeadBytes + count * sizeof(POINTFX);
    }
    // Both points come from the same fixed-point format, so equal points compare equal without a
    // tolerance. FreeType reports this closing line itself, and it has to be added here for the
    // segment counts to match.
    if (current.x != start.x || current.y != start.y) contour.push_back({false, {}, start});
    contour.insert(contour.begin(), Segment{false, {}, start});  // the start, as a zero "segment"
    contours.push_back(std::move(contour));
    at += header.cb;
  }
  return contours;
}

// FreeType's own outline of the glyph at the same size, unhinted.
std::vector<Contour> FreeTypeOutline(const RealizedFont& font, UINT glyph) {
  FT_Face face = FontLibrary::Instance().Face(font.Match().file, font.Match().index);
  // Held until the function returns. The face has one size and one glyph slot, and another load in
  // between would replace the outline being read.
  auto lock = FontLibrary::Instance().Lock();
  // The size is in 64ths of a point, and at 72 dots per inch a point is a pixel: an em of 100
  // pixels becomes 6400. The zero width means the same as the height.
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(font.EmPixels() * 64)), 72, 72);
  EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
  std::vector<Contour> contours;
  struct Sink {
    std::vector<Contour>* out;
    Pt start;
  } sink{&contours, {}};
  // Zeroing also clears the shift and delta fields, so the callbacks receive the coordinates
  // unchanged, in 64ths of a pixel: 96 is 1.5.
  FT_Outline_Funcs funcs{};
  funcs.move_to = [](const FT_Vector* to, void* user) {
    auto* s = static_cast<Sink*>(user);
    s->start = {to->x / 64.0, to->y / 64.0};
    s->out->push_back({Segment{false, {}, s->start}});
    return 0;
  };
  funcs.line_to = [](const FT_Vector* to, void* user) {
    static_cast<Sink*>(user)->out->back().push_back({false, {}, {to->x / 64.0, to->y / 64.0}});
    return 0;
  };
  funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
    static_cast<Sink*>(user)->out->back().push_back({true, {c->x / 64.0, c->y / 64.0}, {to->x / 64.0, to->y / 64.0}});
    return 0;
  };
  // The outlines compared here are quadratic. A nonzero answer ends the decomposition, so a cubic
  // would cut the contours short instead of being taken for something else.
  funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; };
  FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink);
  for (auto& contour : contours) {
    // FreeType closes every contour explicitly; a zero-length close is no segment.
    const Segment& last = contour.back();
    const Pt start = contour.front().end;
    // The closing line is dropped only when the segment before it already ends at the start, as
    // after a curve that returns there. A closing line from any other point has a length and
    // stays. The size test comes first because the later terms read the last segment but one.
    if (contour.size() > 1 && !last.quad && std::abs(last.end.x - start.x) < 1e-9 &&
        std::abs(last.end.y - start.y) < 1e-9 && contour[contour.size() - 2].end.x == start.x &&
        contour[contour.size() - 2].end.y == start.y) {
      contour.pop_back();
    }
  }
  return contours;
}

MAT2 Identity() { return IdentityMat2(); }

// The first call, without a buffer, only asks for the size; the second must then write exactly
// that many bytes. A glyph with nothing to write gives an empty vector and no second call.
std::vector<BYTE> Native(const RealizedFont& font, UINT glyph, UINT format = GGO_NATIVE) {
  GLYPHMETRICS gm;
  const MAT2 m = Identity();
  const DWORD size = font.GlyphOutline(glyph, format, &gm, 0, nullptr, m);
  EXPECT_NE(size, static_cast<DWORD>(GDI_ERROR));
  std::vector<BYTE> buffer(size);
  if (size) {
    EXPECT_EQ(font.GlyphOutline(glyph, format, &gm, size, buffer.data(), m), size);
  }
  return buffer;
}

TEST(GlyphOutline, NativeRecordsTraceFreeTypesOutline) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Serif", -100));
  ASSERT_TRUE(font);
  for (char32_t c : {U'O', U'S', U'g', U'8', U'@', U'H'}) {
    const UINT glyph = font->GlyphIndex(c);
    std::vector<WORD> types;
    const auto ours = ReadNative(Native(*font, glyph), &types);
    const auto theirs = FreeTypeOutline(*font, glyph);
    ASSERT_EQ(ours.size(), theirs.size()) << static_cast<char>(c);
    for (std::size_t k = 0; k < ours.size(); ++k) {
      ASSERT_EQ(ours[k].size(), theirs[k].size()) << static_cast<char>(c) << " contour " << k;
      for (std::size_t i = 0; i < ours[k].size(); ++i) {
        const Segment& a = ours[k][i];
        const Segment& b = theirs[k][i];
        // A line against a curve ends the test here, since comparing control points makes sense
        // only when both are curves.
        ASSERT_EQ(a.quad, b.quad) << static_cast<char>(c) << " contour " << k << " segment " << i;
        // The tolerance is two of FreeType's steps of 1/64 pixel, which leaves room for the two
        // sides to round a coordinate differently.
        EXPECT_NEAR(a.end.x, b.end.x, 1.0 / 32);
        EXPECT_NEAR(a.end.y, b.end.y, 1.0 / 32);
        if (a.quad) {
          EXPECT_NEAR(a.control.x, b.control.x, 1.0 / 32);
          EXPECT_NEAR(a.control.y, b.control.y, 1.0 / 32);
        }
      }
    }
    if (c != U'H') {
      // These letters have round parts, so at least one spline record must appear. An outline
      // flattened into short lines would fail here.
      EXPECT_NE(std::find(types.begin(), types.end(), TT_PRIM_QSPLINE), types.end()) << static_cast<char>(c);
    }
  }
}

TEST(GlyphOutline, ImpliedPointsStayImpliedAndSplinesStayQuadratic) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -2048));  // one pixel per font unit
  ASSERT_TRUE(font);
  for (char32_t c : {U'O', U'e', U'S'}) {
    const UINT glyph = font->GlyphIndex(c);
    const auto buffer = Native(*font, glyph);
    std::vector<std::pair<long, long>> fontPoints;
    {
      FT_Face face = FontLibrary::Instance().Face(font->Match().file, font->Match().index);
      auto lock = FontLibrary::Instance().Lock();
      // Unscaled loading gives the points in whole font units, which this font size makes directly
      // comparable with pixels. They are copied inside the block, so the lock is released before
      // the buffer is walked.
      ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE), 0);
      for (int i = 0; i < face->glyph->outline.n_points; ++i) {
        fontPoints.emplace_back(face->glyph->outline.points[i].x, face->glyph->outline.points[i].y);
      }
    }
    // Every point written is a point of the font (no implied midpoint is
    // spelled out), and each font point is written once, plus at most the
    // start point again where a contour closes with a curve.
    auto isFontPoint = [&](const POINTFX& p) {
      // The written coordinates are fixed-point numbers, so they are rounded to whole units before
      // the lookup.
      const std::pair<long, long> xy{std::lround(FixedToDouble(p.x)), std::lround(FixedToDouble(p.y))};
      return std::find(fontPoints.begin(), fontPoints.end(), xy) != fontPoints.end();
    };
    std::size_t at = 0, written = 0, contours = 0;
    while (at < buffer.size()) {
      TTPOLYGONHEADER h;
      std::memcpy(&h, buffer.data() + at, sizeof h);
      ++contours;
      // The start point stands in the header and in no curve record, so it is counted separately.
      ++written;
      EXPECT_TRUE(isFontPoint(h.pfxStart));
      for (std::size_t r = at + sizeof h; r < at + h.cb;) {
        WORD type, count;
        std::memcpy(&type, buffer.data() + r, 2);
        std::memcpy(&count, buffer.data() + r + 2, 2);
        EXPECT_TRUE(type == TT_PRIM_LINE || type == TT_PRIM_QSPLINE);
        for (WORD i = 0; i < count; ++i) {
          POINTFX p;
          std::memcpy(&p, buffer.data() + r + kPolyCurveHeadBytes + i * sizeof p, sizeof p);
          EXPECT_TRUE(isFontPoint(p)) << static_cast<char>(c);
        }
        written += count;
        r += kPolyCurveHeadBytes + count * sizeof(POINTFX);
      }
      at += h.cb;
    }
    EXPECT_GE(written, fontPoints.size());
    // One extra point is allowed for each contour. With 24 font points in two contours, 24 to 26
    // may be written; spelling out the implied midpoints would go beyond that.
    EXPECT_LE(written, fontPoints.size() + contours);
  }
}

TEST(GlyphOutline, BlankGlyphHasMetricsButNoOutline) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -40));
  ASSERT_TRUE(font);
  const UINT space = font->GlyphIndex(' ');
  GLYPHMETRICS gm{};
  const MAT2 m = Identity();
  // Zero is a successful answer here, meaning no bytes to write, and must not be confused with
  // GDI_ERROR.
  EXPECT_EQ(font->GlyphOutline(space, GGO_NATIVE, &gm, 0, nullptr, m), 0u);
  EXPECT_EQ(font->GlyphOutline(space, GGO_METRICS, &gm, 0, nullptr, m), 0u);
  EXPECT_EQ(gm.gmCellIncX, font->Advance(space));
  // The black box of a blank glyph is one pixel wide, not zero.
  EXPECT_EQ(gm.gmBlackBoxX, 1u);
  // An unknown format fails even for a glyph that has nothing to draw.
  EXPECT_EQ(font->GlyphOutline(space, 99, &gm, 0, nullptr, m), static_cast<DWORD>(GDI_ERROR));
}

TEST(GlyphOutline, ShortBufferFails) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -40));
  ASSERT_TRUE(font);
  const UINT a = font->GlyphIndex('a');
  GLYPHMETRICS gm;
  const MAT2 m = Identity();
  const DWORD size = font->GlyphOutline(a, GGO_NATIVE, &gm, 0, nullptr, m);
  std::vector<BYTE> buffer(size);
  // One byte too few is enough to fail the whole call; the outline is not cut to fit.
  EXPECT_EQ(font->GlyphOutline(a, GGO_NATIVE, &gm, size - 1, buffer.data(), m), static_cast<DWORD>(GDI_ERROR));
}

// The box of the pixels cairo covers when it fills the glyph's path.
struct PixelBox {
  // The box starts inside out, so the first covered pixel sets all four sides. Right and bottom
  // lie one past the last covered pixel, which makes right minus left a width. A glyph that covers
  // nothing leaves left greater than right.
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
};
PixelBox RenderedBox(const RealizedFont& font, UINT glyph, int originX, int originY, int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, size, size);
  cairo_t* cr = cairo_create(surface);
  std::vector<GlyphPathPoint> path;
  font.GlyphPath(glyph, originX, originY, path);
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The close flag is combined with the type of a figure's last point, so it is masked off here
    // and tested again once the segment is drawn.
    const BYTE type = path[i].type & ~PT_CLOSEFIGURE;
    if (type == PT_MOVETO) cairo_move_to(cr, path[i].x, path[i].y);
    else if (type == PT_LINETO) cairo_line_to(cr, path[i].x, path[i].y);
    else {
      // A curve takes three entries. Starting at i = 4 it reads 4, 5 and 6 and leaves i at 6, so
      // the test for the close flag below looks at the curve's end point and the loop goes on with
      // 7.
      cairo_curve_to(cr, path[i].x, path[i].y, path[i + 1].x, path[i + 1].y, path[i + 2].x, path[i + 2].y);
      i += 2;
    }
    if (path[i].type & PT_CLOSEFIGURE) cairo_close_path(cr);
  }
  // Under the winding rule, contours that overlap in the same direction stay filled, where the
  // even-odd rule would leave holes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  // Cairo may hold drawing back, and the pixels are read directly below.
  cairo_surface_flush(surface);
  PixelBox box;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Rows are stride bytes apart, which can be more than size. Any coverage counts, however
      // faint.
      if (data[y * stride + x]) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y + 1);
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return box;
}

struct BoxCase {
  const char16_t* face;
  // Negative heights give the em size and positive ones the cell height, and the cases use both.
  LONG height;
  LONG escapement;
};
class BlackBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BlackBox, MetricsAgreeWithTheRenderedGlyph) {
  const auto& c = GetParam();
  const auto font = RealizedFont::Create(TestLogFont(c.face, c.height, FW_NORMAL, c.escapement));
  ASSERT_TRUE(font);
  const int origin = 200;
  for (char32_t ch : {U'A', U'g', U'O', U'l', U'%', U'Q'}) {
    const UINT glyph = font->GlyphIndex(ch);
    GLYPHMETRICS gm{};
    ASSERT_EQ(font->GlyphOutline(glyph, GGO_METRICS, &gm, 0, nullptr, Identity()), 0u);
    // The surface is 400 pixels square with the origin in its middle, which leaves 200 pixels on
    // each side, enough for the largest height of 100 even when turned.
    const PixelBox box = RenderedBox(*font, glyph, origin, origin, 2 * origin);
    // Coverage too faint to reach one level of eight bits may leave an edge
    // column or row of the box empty.
    EXPECT_NEAR(box.left, origin + gm.gmptGlyphOrigin.x, 1) << static_cast<char>(ch);
    // The glyph origin's y counts upwards and the surface's rows downwards, hence the minus. A
    // glyph origin y of 28 and a black box 28 high put the top at 172 and the bottom at 200.
    EXPECT_NEAR(box.top, origin - gm.gmptGlyphOrigin.y, 1) << static_cast<char>(ch);
    EXPECT_NEAR(box.right, origin + gm.gmptGlyphOrigin.x + static_cast<int>(gm.gmBlackBoxX), 1) << static_cast<char>(ch);
    EXPECT_NEAR(box.bottom, origin - gm.gmptGlyphOrigin.y + static_cast<int>(gm.gmBlackBoxY), 1)
        << static_cast<char>(ch);
    // The checks above allow a pixel either way, but sideways the covered pixels may only fall
    // short of the black box, not reach outside it.
    EXPECT_GE(box.left, origin + gm.gmptGlyphOrigin.x);
    EXPECT_LE(box.right, origin + gm.gmptGlyphOrigin.x + static_cast<int>(gm.gmBlackBoxX));
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, BlackBox,
                         ::testing::Values(BoxCase{u"DejaVu Sans", -37, 0}, BoxCase{u"DejaVu Serif", -100, 0},
                                           BoxCase{u"Liberation Sans", 53, 0}, BoxCase{u"DejaVu Sans", -60, 300},
                                           BoxCase{u"FreeSerif", -80, 900}));

TEST(GlyphOutline, EscapementTurnsTheCellIncrementAndTheOutline) {
  const auto flat = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -50));
  const auto up = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -50, FW_NORMAL, 900));
  ASSERT_TRUE(flat && up);
  // Both fonts are the same face, so one glyph index serves for both.
  const UINT glyph = flat->GlyphIndex('L');
  GLYPHMETRICS a{}, b{};
  flat->GlyphOutline(glyph, GGO_METRICS, &a, 0, nullptr, Identity());
  up->GlyphOutline(glyph, GGO_METRICS, &b, 0, nullptr, Identity());
  EXPECT_EQ(a.gmCellIncX, flat->Advance(glyph));
  EXPECT_EQ(a.gmCellIncY, 0);
  EXPECT_EQ(b.gmCellIncX, 0);
  EXPECT_EQ(b.gmCellIncY, -flat->Advance(glyph));  // the next glyph is above
  // A quarter turn swaps the width and height of the black box.
  EXPECT_EQ(a.gmBlackBoxX, b.gmBlackBoxY);
  EXPECT_EQ(a.gmBlackBoxY, b.gmBlackBoxX);
}

TEST(GlyphOutline, GrayBitmapFillsItsBlackBox) {
  const auto font = RealizedFont::Create(TestLogFont(u"DejaVu Sans", -30));
  ASSERT_TRUE(font);
  const UINT glyph = font->GlyphIndex('M');
  GLYPHMETRICS gm{};
  const auto bitmap = Native(*font, glyph, GGO_GRAY8_BITMAP);
  font->GlyphOutline(glyph, GGO_METRICS, &gm, 0, nullptr, Identity());
  // Bitmap rows are padded to a multiple of four bytes: a box 25 pixels wide takes 28 bytes a row.
  const UINT pitch = (gm.gmBlackBoxX + 3) & ~3u;
  ASSERT_EQ(bitmap.size(), pitch * gm.gmBlackBoxY);
  int maxLevel = 0;
  for (BYTE v : bitmap) maxLevel = std::max<int>(maxLevel, v);
  // This format has 65 levels, from 0 to 64. The stems of the 'M' are wide enough at this size to
  // cover some pixel completely, so the top level must occur, and nothing may exceed it.
  EXPECT_EQ(maxLevel, 64);
}

}  // namespace
