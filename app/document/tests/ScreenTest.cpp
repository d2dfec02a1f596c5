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

// The softened coverage of a w x h mask whose left half is covered, worked
// out step by step as the blur is laid down (border 0, strength 50: every
// third column, every row), for one row.
std::vector<int> SoftenedRow(int w, int h, int row) {
  const int d = 10;  // 50 / 5
  const int step = 1000 / d;
  const int fx = step < w ? w / step + 1 : 1;
  const int rw = step < w ? (w + w / step) / fx : w;
  const int fy = step < h ? h / step + 1 : 1;
  const int rh = step < h ? (h + h / step) / fy : h;
  std::vector<std::vector<int>> a(rh + 2, std::vector<int>(rw + 2, 0));
  std::vector<std::vector<int>> b = a;
  for (int r = 0; r < rh; ++r) {
    for (int c = 0; c < rw; ++c) a[r + 1][c + 1] = c * fx < w / 2 ? 255 : 0;
  }
  for (int round = 0; round < 50; ++round) {
    for (int r = 2; r <= rh - 1; ++r) {
      for (int c = 2; c <= rw - 1; ++c) {
        bool all = true;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc)
            if ((dr != 0 || dc != 0) && a[r + dr][c + dc] == 0) all = false;
        b[r][c] = all ? a[r][c] : 0;
      }
    }
    for (int r = 1; r <= rh; ++r) {
      for (int c = 1; c <= rw; ++c) {
        int sum = 0;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0) sum += b[r + dr][c + dc];
        a[r][c] = sum >> 3;
      }
    }
  }
  std::vector<int> values(w, 0);
  for (int j = 0; j < w / 2; ++j) {
    const int r = row / fy + 1;
    const int c = j / fx + 1;
    const double t = static_cast<double>(row % fy) / fy;
    const double u = static_cast<double>(j % fx) / fx;
    values[j] = static_cast<int>((1 - u) * (1 - t) * a[r][c] + u * (1 - t) * a[r][c + 1] + (1 - u) * t * a[r + 1][c] +
                                 u * t * a[r + 1][c + 1]);
  }
  return values;
}

TEST(Screen, SofteningFadesTheEdgeGradually) {
  CScreen screen;
  ASSERT_TRUE(screen.Create(200, 20, 200, 20));
  Band white(200, 20, RGB(255, 255, 255));
  Band black(200, 20, RGB(0, 0, 0));
  screen.Capture(white.Dc(), white.Bitmap(), FALSE, 0, 0);
  screen.Capture(black.Dc(), black.Bitmap(), TRUE, 0, 0);
  ASSERT_TRUE(screen.Soften(50, 1));
  // Every pixel of a middle row (rows are alike from top and bottom): red
  // 200 faded toward white by its softened coverage e.
  const std::vector<int> coverage = SoftenedRow(200, 20, 10);
  for (int x = 0; x < 200; ++x) {
    const int e = coverage[x];
    const auto fade = [e](int c) { return e == 255 ? c : e == 0 ? 255 : (65280 - 255 * e + c * e) >> 8; };
    ASSERT_EQ(PictureAt(screen, x, 10), RGB(fade(200), fade(0), fade(0))) << "x " << x << ", coverage " << e;
  }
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
