// Text drawn on contexts: rotation, paths, ExtTextOut's options, styles.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/devicecontext/DcDevice.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/text/tests/TextDc.h"

namespace {

LOGFONTW Styled(LOGFONTW lf, bool underline, bool strikeOut) {
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  return lf;
}

TEST(TextOutput, EscapementNineHundredDrawsUpward) {
  TextDc image(80, 260, TestLogFont(u"DejaVu Sans", -24, FW_NORMAL, 900));
  const HDC dc = image.hdc;
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"HOLLOW", 6, &extent);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_UPDATECP);
  MoveToEx(dc, 40, 230, nullptr);
  ASSERT_TRUE(TextOutW(dc, 0, 0, u"HOLLOW", 6));
  const RECT ink = image.Ink();
  // The run goes up the page from the reference point, its letters lying
  // on their left side: capitals stand to the left of the baseline.
  EXPECT_LE(ink.bottom, 231);
  EXPECT_GE(ink.bottom, 225);
  EXPECT_NEAR(ink.top, 230 - extent.cx, 3);
  EXPECT_LT(ink.left, 40);
  EXPECT_GE(ink.right, 39);
  EXPECT_LE(ink.right, 41);
  EXPECT_LT(ink.right - ink.left, 24);
  POINT cp{};
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(cp.x, 40);
  EXPECT_EQ(cp.y, 230 - extent.cx);
  // The first letter is at the bottom: the stems of the 'H' lie across
  // the run just above the reference point, as long as the capital is high.
  int stem = 0;
  for (int x = 0; x < 80; ++x) stem += image.Grey(x, 230 - 4) < 128;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  EXPECT_GE(stem, tm.tmAscent / 2);
}

TEST(TextOutput, TextInAPathGivesClosedBezierFiguresThatFillLikeTheText) {
  const LOGFONTW lf = TestLogFont(u"DejaVu Serif", -48);
  TextDc drawn(220, 80, lf), filled(220, 80, lf);
  TextOutW(drawn.hdc, 10, 10, u"Sag 8", 5);

  BeginPath(filled.hdc);
  TextOutW(filled.hdc, 10, 10, u"Sag 8", 5);
  EndPath(filled.hdc);
  const int n = GetPath(filled.hdc, nullptr, nullptr, 0);
  ASSERT_GT(n, 0);
  std::vector<POINT> points(n);
  std::vector<BYTE> types(n);
  ASSERT_EQ(GetPath(filled.hdc, points.data(), types.data(), n), n);
  // One figure per contour of each glyph, as the glyph outlines have them.
  int contours = 0;
  const MAT2 identity = IdentityMat2();
  for (char16_t ch : WString(u"Sag8")) {
    std::vector<BYTE> native(GetGlyphOutlineW(filled.hdc, ch, GGO_NATIVE, nullptr, 0, nullptr, &identity));
    GLYPHMETRICS gm{};
    GetGlyphOutlineW(filled.hdc, ch, GGO_NATIVE, &gm, static_cast<DWORD>(native.size()), native.data(), &identity);
    for (std::size_t at = 0; at < native.size(); ++contours) {
      TTPOLYGONHEADER header;
      std::memcpy(&header, native.data() + at, sizeof header);
      at += header.cb;
    }
  }
  int figures = 0, beziers = 0;
  for (int i = 0; i < n; ++i) {
    const BYTE type = types[i] & ~PT_CLOSEFIGURE;
    if (type == PT_MOVETO) {
      ++figures;
      EXPECT_TRUE(i == 0 || (types[i - 1] & PT_CLOSEFIGURE)) << "figure before point " << i << " left open";
    }
    if (type == PT_BEZIERTO) ++beziers;
  }
  EXPECT_TRUE(types.back() & PT_CLOSEFIGURE);
  EXPECT_EQ(figures, contours);
  EXPECT_GE(figures, 7);
  EXPECT_GT(beziers, 3 * figures);
  EXPECT_EQ(beziers % 3, 0);

  SelectObject(filled.hdc, GetStockObject(BLACK_BRUSH));
  SelectObject(filled.hdc, GetStockObject(NULL_PEN));
  SetPolyFillMode(filled.hdc, WINDING);
  ASSERT_TRUE(FillPath(filled.hdc));
  // A pixel the fill and the drawing disagree on is one the drawing covers
  // only in part.
  int ink = 0, differing = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 220; ++x) {
      const int grey = drawn.Grey(x, y);
      const bool fill = filled.At(x, y) == RGB(0, 0, 0);
      ink += fill;
      if (fill == (grey < 128)) continue;
      ++differing;
      EXPECT_TRUE(grey > 0 && grey < 255) << x << "," << y << " grey " << grey;
    }
  }
  EXPECT_GT(ink, 1000);
  EXPECT_LT(differing, ink / 20);
}

TEST(TextOutput, OpaqueModeFillsTheCellAndEtoOpaqueTheRectangle) {
  TextDc image(200, 60, TestLogFont(u"DejaVu Sans", -20));
  const HDC dc = image.hdc;
  SIZE extent{};
  GetTextExtentPoint32W(dc, u"Mix", 3, &extent);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 0, 0));
  TextOutW(dc, 10, 5, u"Mix", 3);
  const RECT ink = image.Ink();
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 10 + extent.cx);
  EXPECT_EQ(ink.bottom, 5 + extent.cy);
  EXPECT_EQ(image.At(10, 5), RGB(255, 0, 0));

  // ETO_OPAQUE fills its rectangle in any mode; ETO_CLIPPED keeps the
  // glyphs inside it.
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, RGB(0, 0, 255));
  const RECT r{120, 10, 150, 40};
  ExtTextOutW(dc, 110, 0, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWW", 4, nullptr);
  EXPECT_EQ(image.At(120, 39), RGB(0, 0, 255));
  EXPECT_EQ(image.At(149, 39), RGB(0, 0, 255));
  for (int y = 0; y < 60; ++y) {
    EXPECT_EQ(image.At(119, y), RGB(255, 255, 255)) << y;
    EXPECT_EQ(image.At(150, y), RGB(255, 255, 255)) << y;
  }
  int dark = 0;
  for (int x = 120; x < 150; ++x) dark += image.Grey(x, 25) < 64;
  EXPECT_GT(dark, 0);
}

TEST(TextOutput, DistancesPlaceEveryCharacter) {
  TextDc image(200, 40, TestLogFont(u"DejaVu Sans Mono", -16));
  const HDC dc = image.hdc;
  const int dx[] = {30, 30, 30, 30};
  SetTextAlign(dc, TA_UPDATECP);
  MoveToEx(dc, 5, 5, nullptr);
  ExtTextOutA(dc, 0, 0, 0, nullptr, "||||", 4, dx);
  POINT cp{};
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(cp.x, 5 + 120);
  // The bars stand 30 pixels apart.
  std::vector<int> columns;
  for (int x = 0; x < 200; ++x) {
    if (image.Grey(x, 12) < 128) columns.push_back(x);
  }
  ASSERT_EQ(columns.size() % 4, 0u);
  const std::size_t per = columns.size() / 4;
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(columns[i * per] - columns[(i - 1) * per], 30);
}

TEST(TextOutput, UnderlineAndStrikeOutSpanTheRun) {
  const LOGFONTW plain = TestLogFont(u"DejaVu Sans", -30);
  TextDc underlined(200, 60, Styled(plain, true, false)), struck(200, 60, Styled(plain, false, true));
  SIZE extent{};
  GetTextExtentPoint32W(underlined.hdc, u"a  a", 4, &extent);
  TEXTMETRICW tm{};
  GetTextMetricsW(underlined.hdc, &tm);
  EXPECT_TRUE(tm.tmUnderlined);
  for (TextDc* image : {&underlined, &struck}) {
    SetTextAlign(image->hdc, TA_BASELINE);
    TextOutW(image->hdc, 10, 40, u"a  a", 4);
  }
  // Below the baseline only the underline has ink, right across the spaces;
  // the strike-out crosses the spaces at about half the x-height.
  auto rowInk = [](const TextDc& image, int y) {
    int n = 0;
    for (int x = 0; x < 200; ++x) n += image.Grey(x, y) < 128;
    return n;
  };
  int underlineRows = 0;
  for (int y = 40; y < 40 + tm.tmDescent; ++y) {
    if (rowInk(underlined, y) >= extent.cx - 1) ++underlineRows;
    EXPECT_LT(rowInk(struck, y), 2) << y;
  }
  EXPECT_GE(underlineRows, 1);
  int strikeRows = 0;
  for (int y = 40 - tm.tmAscent; y < 40; ++y) strikeRows += rowInk(struck, y) >= extent.cx - 1;
  EXPECT_GE(strikeRows, 1);
}

TEST(TextOutput, ClipAndRasterOperationApplyToGlyphs) {
  TextDc image(100, 40, TestLogFont(u"DejaVu Sans", -24));
  const HDC dc = image.hdc;
  IntersectClipRect(dc, 0, 0, 20, 40);
  TextOutW(dc, 5, 5, u"MMMM", 4);
  EXPECT_LE(image.Ink().right, 20);
  SelectClipRgn(dc, nullptr);
  // XOR twice leaves the picture as it was.
  const auto before = image.Snapshot();
  SetROP2(dc, R2_XORPEN);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutW(dc, 30, 5, u"xor", 3);
  EXPECT_NE(image.Snapshot(), before);
  TextOutW(dc, 30, 5, u"xor", 3);
  EXPECT_EQ(image.Snapshot(), before);
}

TEST(TextOutput, RecordingContextKeepsTheTextCall) {
  const HDC dc = CreateRecordingDC();
  const LOGFONTW lf = TestLogFont(u"DejaVu Sans", -12);
  const HFONT font = CreateFontIndirectW(&lf);
  SelectObject(dc, font);
  SetMapMode(dc, MM_LOMETRIC);
  ASSERT_TRUE(ExtTextOutA(dc, 100, -200, ETO_CLIPPED, nullptr, "Caf\xe9", 4, nullptr));
  const auto& calls = RecordingDeviceOf(dc)->Calls();
  ASSERT_FALSE(calls.empty());
  const DcCall& call = calls.back();
  EXPECT_EQ(call.name, "ExtTextOut");
  EXPECT_EQ(call.logical, (std::vector<LONG>{100, -200, static_cast<LONG>(ETO_CLIPPED)}));
  EXPECT_EQ(call.device, (std::vector<LONG>{38, 76}));
  EXPECT_EQ(call.detail, "Caf\u00e9");
  DeleteDC(dc);
  DeleteObject(font);
}

// A device as wide as a poster's enlarged page that keeps no pixels, only
// the columns the text masks it is given ink.
class InkedColumns : public DcDevice {
 public:
  InkedColumns(int width, int height, std::vector<bool>* inked)
      : m_caps(DeviceCaps::Display(width, height)), m_inked(inked) {
    m_inked->assign(static_cast<std::size_t>(width), false);
  }
  const DeviceCaps& Caps() const override { return m_caps; }
  RECT Bounds() const override { return RECT{0, 0, m_caps.horzRes, m_caps.vertRes}; }
  void DrawFigure(const FigureDraw&, const Region*) override {}
  void Blt(const BltDraw&, const Region*) override {}
  void PaintMask(int x, int, const BYTE* coverage, int width, int height, int stride, COLORREF, int,
                 const Region*) override {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        if (coverage[static_cast<std::size_t>(row) * stride + column] >= 128) {
          (*m_inked)[static_cast<std::size_t>(x + column)] = true;
        }
      }
    }
  }

 private:
  DeviceCaps m_caps;
  std::vector<bool>* m_inked;
};

// A run longer than an image surface's 32767 pixels (a line across a
// poster's page enlarged three or four times at 1440 dpi) is drawn from its
// start to its end, as a shorter one is.
TEST(TextOutput, ARunLongerThanAnImageSurfaceIsDrawnWhole) {
  std::vector<bool> inked;
  const HDC dc = CreateDeviceDC(std::make_unique<InkedColumns>(45000, 120, &inked));
  const LOGFONTW lf = TestLogFont(u"DejaVu Sans", -100);
  const HFONT font = CreateFontIndirectW(&lf);
  SelectObject(dc, font);
  const WString text(560, u'H');
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent));
  ASSERT_GT(extent.cx, 36000);
  ASSERT_LT(extent.cx, 44800);
  ASSERT_TRUE(TextOutW(dc, 100, 10, text.c_str(), static_cast<int>(text.size())));
  // The ink runs from the run's start to its end, each letter a stretch of
  // columns of its own, on both sides of the 32767th column.
  const auto first = std::find(inked.begin(), inked.end(), true);
  ASSERT_TRUE(first != inked.end()) << "nothing drawn";
  const auto last = std::find(inked.rbegin(), inked.rend(), true);
  EXPECT_NEAR(first - inked.begin(), 100, 20);
  EXPECT_NEAR(inked.rend() - last, 100 + extent.cx, 20);
  int letters = 0;
  for (std::size_t x = 1; x < inked.size(); ++x) letters += inked[x] && !inked[x - 1];
  EXPECT_EQ(letters, static_cast<int>(text.size()));
  DeleteDC(dc);
  DeleteObject(font);
}

// A picture of what the layer draws, to look at.
TEST(TextOutput, SampleLabelPicture) {
  TextDc image(420, 260, TestLogFont(u"Times New Roman", -36, FW_BOLD));
  const HDC dc = image.hdc;
  SetTextColor(dc, RGB(20, 40, 120));
  TextOutW(dc, 20, 10, u"Summer Mix 2024", 15);

  const LOGFONTW italic = [] {
    LOGFONTW lf = TestLogFont(u"Arial", -18);
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    return lf;
  }();
  const HFONT second = CreateFontIndirectW(&italic);
  const HGDIOBJ previous = SelectObject(dc, second);
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 230, 160));
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 20, 60, "1. Caf\xe9 del Mar \x96 4:31", 22);
  SetBkMode(dc, TRANSPARENT);

  const LOGFONTW up = TestLogFont(u"Courier New", -20, FW_NORMAL, 900);
  const HFONT rotated = CreateFontIndirectW(&up);
  SelectObject(dc, rotated);
  SetTextColor(dc, RGB(160, 0, 0));
  TextOutW(dc, 380, 240, u"SIDE A \u2192", 8);

  const LOGFONTW slanted = TestLogFont(u"DejaVu Sans", -16, FW_NORMAL, 300);
  const HFONT tilted = CreateFontIndirectW(&slanted);
  SelectObject(dc, tilted);
  SetTextColor(dc, RGB(0, 110, 0));
  TextOutW(dc, 30, 230, u"turned 30 degrees", 17);

  const LOGFONTW notes = TestLogFont(u"Georgia", -17);
  const HFONT small = CreateFontIndirectW(&notes);
  SelectObject(dc, small);
  SetTextColor(dc, RGB(60, 60, 60));
  RECT box{20, 100, 340, 200};
  FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  DrawTextW(dc, u"A long liner note wraps inside its frame, centred line by line.", -1, &box,
            DT_CENTER | DT_WORDBREAK);
  ASSERT_TRUE(WriteDcPng(dc, TestOutputPath("text-sample.png")));
  DeleteObject(second);
  DeleteObject(rotated);
  SelectObject(dc, previous);
  DeleteObject(tilted);
  DeleteObject(small);
}

}  // namespace
