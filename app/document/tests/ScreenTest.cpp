#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/document/label/Screen.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/LabelParts.h"
#include "app/document/tests/TestCanvas.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/gdi/devicecontext/DC.h"

namespace {

// A 24-bit band of width x height: the left half red, the right half the
// given colour.
class Band {
 public:
  Band(int width, int height, COLORREF right) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateBitmap(width, height, 1, 24, nullptr);
    CBitmap* old = m_dc.SelectObject(&m_bitmap);
    const RECT left{0, 0, width / 2, height};
    const RECT rest{width / 2, 0, width, height};
    m_dc.FillSolidRect(&left, RGB(200, 0, 0));
    m_dc.FillSolidRect(&rest, right);
    m_dc.SelectObject(old);
  }
  CDC* Dc() { return &m_dc; }
  CBitmap* Bitmap() { return &m_bitmap; }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
};

// The picture's pixel (x from the left, y from the top) as blue, green, red.
COLORREF PictureAt(const CScreen& screen, int x, int y) {
  const int stride = ((screen.Width() * 24 + 31) / 32) * 4;
  const BYTE* p = screen.Picture().data() + 40 + (screen.Height() - 1 - y) * stride + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

}  // namespace

TEST(Screen, TheMaskMarksWhatBothRenderingsAgreeOn) {
  struct Case {
    int opacity;
    BYTE covered;
  };
  // A document may hold any opacity: past the ends it is 0 or 100.
  for (const Case c : {Case{0, 255}, Case{50, 127}, Case{100, 0}, Case{-5, 255}, Case{101, 0}, Case{INT_MAX, 0},
                       Case{INT_MIN, 255}}) {
    SCOPED_TRACE(c.opacity);
    CScreen screen;
    ASSERT_TRUE(screen.Create(8, 4, 8, 4));
    Band white(8, 4, RGB(255, 255, 255));
    Band black(8, 4, RGB(0, 0, 0));
    ASSERT_TRUE(screen.Capture(white.Dc(), white.Bitmap(), FALSE, c.opacity, 0));
    ASSERT_TRUE(screen.Capture(black.Dc(), black.Bitmap(), TRUE, c.opacity, 0));
    EXPECT_EQ(screen.Mask()[0], c.covered);  // red on both: covered
    EXPECT_EQ(screen.Mask()[7], 0);          // white against black: outside
  }
}

TEST(Screen, SofteningWithoutStrengthOnlyWhitensWhatIsOutside) {
  for (int strength : {0, 1, 2}) {
    SCOPED_TRACE(strength);
    CScreen screen;
    ASSERT_TRUE(screen.Create(8, 4, 8, 4));
    Band white(8, 4, RGB(255, 255, 255));
    Band black(8, 4, RGB(0, 0, 0));
    screen.Capture(white.Dc(), white.Bitmap(), FALSE, 0, 0);
    screen.Capture(black.Dc(), black.Bitmap(), TRUE, 0, 0);
    ASSERT_TRUE(screen.Soften(strength, 2));
    EXPECT_EQ(PictureAt(screen, 0, 0), RGB(200, 0, 0));
    EXPECT_EQ(PictureAt(screen, 3, 3), RGB(200, 0, 0));
    EXPECT_EQ(PictureAt(screen, 6, 1), RGB(255, 255, 255));
    EXPECT_TRUE(screen.Mask().empty());
    EXPECT_FALSE(screen.Soften(strength, 2));  // the mask is gone
  }
}

// A document may hold any strength: past 99 it softens as 99 does.
TEST(Screen, StrengthsPast99SoftenAs99) {
  auto softened = [](int strength) {
    CScreen screen;
    EXPECT_TRUE(screen.Create(40, 12, 40, 12));
    Band white(40, 12, RGB(255, 255, 255));
    Band black(40, 12, RGB(0, 0, 0));
    screen.Capture(white.Dc(), white.Bitmap(), FALSE, 0, 0);
    screen.Capture(black.Dc(), black.Bitmap(), TRUE, 0, 0);
    EXPECT_TRUE(screen.Soften(strength, 2));
    return screen.Picture();
  };
  const std::vector<BYTE> strongest = softened(99);
  for (const int strength : {100, 5001, INT_MAX, -1, INT_MIN}) EXPECT_EQ(softened(strength), strongest) << strength;
}

// A screen of width x height whose picture is red (200, 0, 0) and covered
// everywhere at the opacity.
void CoverAll(CScreen* screen, int width, int height, int opacity) {
  ASSERT_TRUE(screen->Create(width, height, width, height));
  Band band(width, height, RGB(200, 0, 0));
  ASSERT_TRUE(screen->Capture(band.Dc(), band.Bitmap(), FALSE, opacity, 0));
  ASSERT_TRUE(screen->Capture(band.Dc(), band.Bitmap(), TRUE, opacity, 0));
}

// Softening worked out by hand on small pictures.
//
// 4 x 4, all covered (255), strength 50 (d 10, step 100: no reduction),
// border 0 (position 1). The grid's writable middle is the 2 x 2 cells
// (2..3, 2..3). Each round copies A there and sets every cell of A to the
// eighth of its eight neighbours in B; the middle value v gives corners
// v/8, edges 2v/8 and the middle 3v/8: 255 -> 95 -> 35 -> 13 -> 4 -> 1,
// when the corners reach 0. The next round finds a zero neighbour around
// every middle cell, so B and then A are 0: every pixel turns white.
//
// 52 x 3, all covered at opacity 50 (mask 127), strength 99 (d 20, step
// 50: fx 2, 26 x 3 cells), disc label at position 0 (border 255). Only the
// middle row's cells 2..25 are written in B; every other cell of B stays
// 255. A middle-row cell becomes (6 x 255 + its two row neighbours in B)
// / 8 and the outer rows (5 x 255 + three below or above) / 8: 127 -> 223
// -> 247 -> 253 -> 254, where (1530 + 2 x 254) / 8 and (1275 + 3 x 254) / 8
// both stay: the mask becomes 254 everywhere and each byte c fades to
// (65280 - 255 x 254 + 254c) >> 8 = (510 + 254c) >> 8: 200 stays 200, 0
// becomes 1. Without the border (position 1) the grid erodes as above.
TEST(Screen, SofteningByHand) {
  ASSERT_EQ(CLbxApp::GetCurrent()->m_nLabelKind, CLbxApp::kLabelDisc);
  const struct {
    const char* name;
    int width, height, opacity, strength, position;
    COLORREF expected;  // every pixel
  } cases[] = {
      {"eroded to nothing", 4, 4, 0, 50, 1, RGB(255, 255, 255)},
      {"the disc's border fills the mask", 52, 3, 50, 99, 0, RGB(200, 1, 1)},
      {"without the border", 52, 3, 50, 99, 1, RGB(255, 255, 255)},
      // No blur: the fade of coverage 127 alone, (32895 + 127c) >> 8.
      {"opacity 50 unblurred", 52, 3, 50, 2, 0, RGB(227, 128, 128)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CScreen screen;
    CoverAll(&screen, c.width, c.height, c.opacity);
    ASSERT_TRUE(screen.Soften(c.strength, c.position));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(PictureAt(screen, x, y), c.expected) << x << ", " << y;
  }
}

TEST(Screen, SofteningFadesTheEdgeGradually) {
  CScreen screen;
  ASSERT_TRUE(screen.Create(200, 20, 200, 20));
  Band white(200, 20, RGB(255, 255, 255));
  Band black(200, 20, RGB(0, 0, 0));
  screen.Capture(white.Dc(), white.Bitmap(), FALSE, 0, 0);
  screen.Capture(black.Dc(), black.Bitmap(), TRUE, 0, 0);
  ASSERT_TRUE(screen.Soften(50, 1));
  // Red towards the edge at x = 100 turns pinker step by step.
  int previousGreen = -1;
  for (int x : {40, 70, 85, 95}) {
    const int green = (PictureAt(screen, x, 10) >> 8) & 0xFF;
    EXPECT_GE(green, previousGreen) << x;
    previousGreen = green;
  }
  EXPECT_GT(previousGreen, 0);
  EXPECT_EQ(PictureAt(screen, 150, 10), RGB(255, 255, 255));
}

TEST(Screen, DrawingOnePixelNarrowerCopiesUnscaled) {
  CScreen screen;
  ASSERT_TRUE(screen.Create(10, 10, 10, 10));
  Band band(10, 10, RGB(0, 0, 255));
  screen.Capture(band.Dc(), band.Bitmap(), FALSE, 0, 0);
  TestCanvas canvas(20, 20);
  screen.Draw(canvas.Dc(), 0, 0, 9, 9, 0, 0, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(canvas.Pixel(4, 4), RGB(200, 0, 0));
  EXPECT_EQ(canvas.Pixel(5, 4), RGB(0, 0, 255));
  EXPECT_EQ(canvas.Pixel(9, 9), RGB(0, 0, 255));
}

TEST(Screen, ABlurredLabelKeepsItsPictureWithin32MiB) {
  SheetApp app;
  CLbxDoc doc;
  doc.m_bAutoDelete = FALSE;
  CVwPartsContainer* label = doc.containers.front().get();
  label->SetBackground(MakeBackground(DRECT{-2500, -2000, 2500, 2000}, RGB(0, 128, 0)));
  label->SetBlur(FACE_BLUR{1, 2, 0, 10});
  CDC reference;
  reference.CreateCompatibleDC(nullptr);
  CScreen screen;
  ASSERT_TRUE(doc.RenderBlurred(&reference, label, nullptr, &screen, DRECT{-2500, -2000, 2500, 2000}, FALSE));
  EXPECT_EQ(screen.Width(), 2500);
  EXPECT_EQ(screen.Height(), 2000);

  label->SetBlur(FACE_BLUR{0, 2, 0, 10});  // no target: not blurred
  EXPECT_FALSE(doc.RenderBlurred(&reference, label, nullptr, &screen, DRECT{-10, -10, 10, 10}, FALSE));
}
