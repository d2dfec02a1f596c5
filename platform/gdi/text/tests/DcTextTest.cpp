// Fonts, metrics and measuring on device contexts.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/text/fonts/TextFontExport.h"
#include "platform/gdi/text/tests/TextDc.h"

namespace {

struct ExtentCase {
  const char* name;
  const char16_t* face;
  LONG height;
  int extra;
};

class ExtentCases : public ::testing::TestWithParam<ExtentCase> {};

// The extent is the distance TextOut draws over: the advances of the
// characters plus the character extra after each, and TextOut with
// TA_UPDATECP moves the current position by exactly that much.
TEST_P(ExtentCases, ExtentIsTheSumOfTheAdvancesTextOutUses) {
  const auto& c = GetParam();
  TextDc image(400, 80, TestLogFont(c.face, c.height));
  const HDC dc = image.hdc;
  SetTextCharacterExtra(dc, c.extra);
  const WString text = u"Disc label, side A";
  const int n = static_cast<int>(text.size());

  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), n, &extent));
  int sum = 0;
  for (char16_t ch : text) {
    int width = 0;
    ASSERT_TRUE(GetCharWidth32W(dc, ch, ch, &width));
    sum += width + c.extra;
  }
  EXPECT_EQ(extent.cx, sum);
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(dc, &tm));
  EXPECT_EQ(extent.cy, tm.tmHeight);

  std::vector<int> partial(n);
  int fit = 0;
  SIZE again{};
  ASSERT_TRUE(GetTextExtentExPointW(dc, text.c_str(), n, extent.cx / 2, &fit, partial.data(), &again));
  EXPECT_EQ(partial.back(), extent.cx);
  EXPECT_LE(partial[fit - 1], extent.cx / 2);
  EXPECT_GT(partial[fit], extent.cx / 2);

  SetTextAlign(dc, TA_UPDATECP | TA_BASELINE);
  MoveToEx(dc, 10, 50, nullptr);
  ASSERT_TRUE(TextOutW(dc, 0, 0, text.c_str(), n));
  POINT cp{};
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(cp.x, 10 + extent.cx);
  EXPECT_EQ(cp.y, 50);
  // The ink stays within the distance drawn over (the last glyph's right
  // bearing aside).
  const RECT ink = image.Ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + extent.cx - c.extra + 2);
}

INSTANTIATE_TEST_SUITE_P(Extra, ExtentCases,
                         ::testing::Values(ExtentCase{"SansNoExtra", u"DejaVu Sans", -20, 0},
                                           ExtentCase{"SansExtra", u"DejaVu Sans", -20, 3},
                                           ExtentCase{"SerifNegativeExtra", u"DejaVu Serif", -27, -1},
                                           ExtentCase{"MonoCellHeight", u"DejaVu Sans Mono", 24, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// On a device whose pixels are half as wide as they are high (1440 x 720
// dpi), a mapping that takes that into account draws the same text in the
// same logical shape: the glyphs are twice as many pixels wide as on the
// square device, their height the same, and the extent in logical units
// stays what the font gives.
TEST(DcText, AFontKeepsItsShapeWhereTheMappingStretchesOneAxis) {
  struct Draw {
    int scaleX;
    RECT ink{};
    SIZE extent{};
  };
  Draw draws[] = {{1}, {2}};
  const WString text = u"Jacket Title";
  for (Draw& d : draws) {
    // A size of the printer's, where a pixel is a small part of a glyph.
    TextDc image(1800, 160, TestLogFont(u"DejaVu Sans", -96));
    const HDC dc = image.hdc;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 100, 100, nullptr);
    SetViewportExtEx(dc, 100 * d.scaleX, 100, nullptr);
    ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &d.extent));
    ASSERT_TRUE(TextOutW(dc, 10, 10, text.c_str(), static_cast<int>(text.size())));
    d.ink = image.Ink();
  }
  const Draw& square = draws[0];
  const Draw& wide = draws[1];
  EXPECT_NEAR(wide.extent.cx, square.extent.cx, square.extent.cx / 100.0);
  EXPECT_EQ(wide.extent.cy, square.extent.cy);
  const double squareWidth = square.ink.right - square.ink.left, wideWidth = wide.ink.right - wide.ink.left;
  EXPECT_NEAR(wideWidth / squareWidth, 2.0, 0.02);
  EXPECT_NEAR(wide.ink.bottom - wide.ink.top, square.ink.bottom - square.ink.top, 1);
  EXPECT_NEAR(wide.ink.left, 2 * square.ink.left, 2);
}

// Text turned by its escapement keeps its logical shape on such a device
// too: it is turned as on paper and only then stretched across, so its ink
// covers the same logical box as on the square device. Turned in the
// device's own pixels, a quarter turn pressed the glyphs to half their
// height and any other turn sheared them off their angle.
TEST(DcText, TurnedTextKeepsItsShapeWhereTheMappingStretchesOneAxis) {
  struct Turn {
    LONG escapement;
    POINT reference;
  };
  const Turn turns[] = {{900, {180, 380}}, {2700, {220, 20}}, {300, {40, 300}}, {1350, {300, 300}}};
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.escapement);
    RECT ink[2]{};
    for (int scaleX = 1; scaleX <= 2; ++scaleX) {
      TextDc image(400 * scaleX, 400, TestLogFont(u"DejaVu Sans", -48, FW_NORMAL, turn.escapement));
      const HDC dc = image.hdc;
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, 100, 100, nullptr);
      SetViewportExtEx(dc, 100 * scaleX, 100, nullptr);
      ASSERT_TRUE(TextOutW(dc, turn.reference.x, turn.reference.y, u"Spine Title", 11));
      ink[scaleX - 1] = image.Ink();
    }
    const RECT& square = ink[0];
    const RECT& wide = ink[1];
    ASSERT_GT(square.right, square.left) << "the text is drawn";
    // Advances are whole pixels of each device, so the run's length may
    // differ by a few per cent; a glyph pressed or sheared is off by far more.
    const double across = 2 + 0.04 * (square.right - square.left), down = 2 + 0.04 * (square.bottom - square.top);
    EXPECT_NEAR(wide.left, 2 * square.left, 2 * across);
    EXPECT_NEAR(wide.right, 2 * square.right, 2 * across);
    EXPECT_NEAR(wide.top, square.top, down);
    EXPECT_NEAR(wide.bottom, square.bottom, down);
  }
}

TEST(DcText, NarrowTextGoesThroughTheAnsiCodePage) {
  TextDc image(100, 40, TestLogFont(u"DejaVu Sans", -16));
  SIZE narrow{}, wide{};
  ASSERT_TRUE(GetTextExtentPoint32A(image.hdc, "Caf\xe9 \x80", 6, &narrow));
  ASSERT_TRUE(GetTextExtentPoint32W(image.hdc, u"Caf\u00e9 \u20ac", 6, &wide));
  EXPECT_EQ(narrow.cx, wide.cx);
  int euro = 0, euroWide = 0;
  GetCharWidth32A(image.hdc, 0x80, 0x80, &euro);
  GetCharWidth32W(image.hdc, 0x20AC, 0x20AC, &euroWide);
  EXPECT_EQ(euro, euroWide);
  EXPECT_FALSE(GetTextExtentPoint32A(image.hdc, "x", -1, &narrow));
  EXPECT_FALSE(GetTextExtentPoint32W(nullptr, u"x", 1, &wide));
}

TEST(DcText, FontSizesAreLogicalUnitsOfTheMappingMode) {
  // 5 mm is 18.9 pixels at 96 dpi.
  TextDc pixels(100, 100, TestLogFont(u"DejaVu Sans", -19));
  TEXTMETRICW inPixels{};
  ASSERT_TRUE(GetTextMetricsW(pixels.hdc, &inPixels));

  ImageDc metric(100, 100);
  SetMapMode(metric.hdc, MM_LOMETRIC);
  const LOGFONTW lf = TestLogFont(u"DejaVu Sans", -50);
  const HFONT font = CreateFontIndirectW(&lf);
  SelectObject(metric.hdc, font);
  SetTextCharacterExtra(metric.hdc, 10);  // 1 mm: 4 pixels
  TEXTMETRICW inTenths{};
  ASSERT_TRUE(GetTextMetricsW(metric.hdc, &inTenths));
  EXPECT_NEAR(inTenths.tmHeight, inPixels.tmHeight * 254.0 / 96, 2);
  EXPECT_NEAR(inTenths.tmAveCharWidth, inPixels.tmAveCharWidth * 254.0 / 96, 2);

  SIZE tenths{}, px{};
  GetTextExtentPoint32W(metric.hdc, u"Label", 5, &tenths);
  SetTextCharacterExtra(pixels.hdc, 4);
  GetTextExtentPoint32W(pixels.hdc, u"Label", 5, &px);
  EXPECT_EQ(tenths.cx, std::lround(px.cx * 254.0 / 96));

  // Drawn where the logical point maps to, the cell below it on the page.
  SetBkMode(metric.hdc, OPAQUE);
  SetBkColor(metric.hdc, RGB(255, 0, 0));
  TextOutW(metric.hdc, 100, -100, u"L", 1);  // 10 mm, 10 mm: pixel (38, 38)
  EXPECT_EQ(metric.At(38, 38), RGB(255, 0, 0));
  EXPECT_NE(metric.At(37, 37), RGB(255, 0, 0));
  EXPECT_EQ(metric.At(38, 38 + inPixels.tmHeight - 1), RGB(255, 0, 0));
  EXPECT_NE(metric.At(38, 38 + inPixels.tmHeight), RGB(255, 0, 0));
  SelectObject(metric.hdc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// A font height of billions of pixels (a metafile can ask one) is realized
// at the largest em there is, and its metrics stay ints.
TEST(DcText, FontsOfAnyHeightHaveMetricsThatAreInts) {
  for (const LONG height : {LONG{-2000000000}, LONG{2000000000}}) {
    TextDc huge(16, 16, TestLogFont(u"DejaVu Sans", height));
    TEXTMETRICW metrics{};
    ASSERT_TRUE(GetTextMetricsW(huge.hdc, &metrics)) << height;
    EXPECT_GT(metrics.tmHeight, 10000) << height;
    EXPECT_LT(metrics.tmHeight, 100000) << height;
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent) << height;
    TextOutW(huge.hdc, 0, 0, u"W", 1);  // drawn within the surface only
  }
}

TEST(DcText, FaceAndFontInfoOfTheSelectedFont) {
  TextDc image(64, 64, TestLogFont(u"DejaVu Serif", -30));
  WCHAR face[LF_FACESIZE];
  const int length = GetTextFaceW(image.hdc, LF_FACESIZE, face);
  EXPECT_EQ(WString(face), u"DejaVu Serif");
  EXPECT_EQ(length, 13);
  EXPECT_EQ(GetTextFaceA(image.hdc, 0, nullptr), 13);
  char shortFace[6];
  EXPECT_EQ(GetTextFaceA(image.hdc, 6, shortFace), 6);
  EXPECT_STREQ(shortFace, "DejaV");

  KaveloTextFontInfo info{};
  ASSERT_TRUE(KaveloTextGetFontInfo(image.hdc, &info));
  EXPECT_DOUBLE_EQ(info.emPixels, 30);
  EXPECT_NE(std::string(info.file).find("DejaVuSerif"), std::string::npos);
  EXPECT_FALSE(KaveloTextGetFontInfo(reinterpret_cast<HDC>(0x1234), &info));

  // CreateFont takes the record's fields one by one.
  const HFONT made = CreateFontA(-12, 0, 0, 0, FW_BOLD, 5, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
  LOGFONTA back{};
  ASSERT_EQ(GetObjectA(made, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_STREQ(back.lfFaceName, "Courier New");
  EXPECT_EQ(back.lfItalic, 1);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  const HGDIOBJ before = SelectObject(image.hdc, made);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(image.hdc, &tm));
  EXPECT_EQ(tm.tmItalic, 1);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);  // the bit set means variable pitch
  SelectObject(image.hdc, before);
  DeleteObject(made);

  // A stock font is realised through the alias table like any other.
  SelectObject(image.hdc, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_GT(GetTextFaceW(image.hdc, LF_FACESIZE, face), 1);
}

TEST(DcText, GlyphMetricsDescribeTheDrawnPixels) {
  TextDc image(120, 120, TestLogFont(u"DejaVu Sans", -64));
  const MAT2 identity = IdentityMat2();
  for (char16_t ch : {u'H', u'g', u'o'}) {
    RECT all{0, 0, 120, 120};
    FillRect(image.hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    GLYPHMETRICS gm{};
    ASSERT_NE(GetGlyphOutlineW(image.hdc, ch, GGO_METRICS, &gm, 0, nullptr, &identity), static_cast<DWORD>(GDI_ERROR));
    SetTextAlign(image.hdc, TA_BASELINE | TA_LEFT);
    TextOutW(image.hdc, 30, 80, &ch, 1);
    // The black box sits at the glyph origin, rows counted up from the
    // baseline, and holds the ink (anti-aliased edges included).
    const RECT ink = image.Ink();
    const RECT box{30 + gm.gmptGlyphOrigin.x, 80 - gm.gmptGlyphOrigin.y,
                   30 + gm.gmptGlyphOrigin.x + static_cast<LONG>(gm.gmBlackBoxX),
                   80 - gm.gmptGlyphOrigin.y + static_cast<LONG>(gm.gmBlackBoxY)};
    EXPECT_EQ(ink.left, box.left) << static_cast<char>(ch);
    EXPECT_EQ(ink.top, box.top) << static_cast<char>(ch);
    EXPECT_EQ(ink.right, box.right) << static_cast<char>(ch);
    EXPECT_EQ(ink.bottom, box.bottom) << static_cast<char>(ch);
  }
  ABC abc{};
  ASSERT_TRUE(GetCharABCWidthsA(image.hdc, 'H', 'H', &abc));
  int width = 0;
  GetCharWidthA(image.hdc, 'H', 'H', &width);
  EXPECT_EQ(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC, width);
}

TEST(DcText, FrameworkWrappersForwardToTheContext) {
  TextDc image(200, 60, TestLogFont(u"DejaVu Sans", -12));
  CDC dc;
  dc.Attach(image.hdc);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(180, "Arial", &dc));  // 18 points: 24 pixels at 96 dpi
  CFont* previous = dc.SelectObject(&font);
  ASSERT_NE(previous, nullptr);
  TEXTMETRICA tm{};
  ASSERT_TRUE(dc.GetTextMetrics(&tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 24);
  const SIZE extent = dc.GetTextExtent("Track 1");
  SIZE direct{};
  GetTextExtentPoint32A(image.hdc, "Track 1", 7, &direct);
  EXPECT_EQ(extent.cx, direct.cx);
  EXPECT_EQ(dc.GetTextExtent("Track 1", 5).cx, dc.GetOutputTextExtent("Track", -1).cx);
  char face[LF_FACESIZE];
  EXPECT_GT(dc.GetTextFace(LF_FACESIZE, face), 1);
  EXPECT_TRUE(dc.TextOut(5, 5, "Track 1"));
  EXPECT_GT(image.Ink().right, 5);
  RECT r{0, 0, 200, 60};
  EXPECT_EQ(dc.DrawText("Track 1", &r, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  EXPECT_EQ(r.right, extent.cx);
  dc.SelectObject(previous);
  dc.Detach();
}

}  // namespace
