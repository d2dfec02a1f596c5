/*
 * Tests a label background by drawing it on a canvas and checking single pixels, and by storing it
 * and loading it back. The record tests compare bytes as well as fields, alone or inside a
 * container. Documents of earlier versions are imitated by cutting bytes off the end of a current
 * record and loading the rest under a lower version number. The fixture's application object
 * carries the label kind and the older-product flag that the tests switch.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/document/application/LbxApp.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/tests/ArchiveFiles.h"
#include "app/drawlib/tests/BmpWriter.h"
#include "app/drawlib/tests/Canvas.h"
#include "platform/framework/archive/Archive.h"

namespace {

HGLOBAL Flower() {
  // A red disc of radius about 17 (the square root of 300) in the middle of a 60 by 40 green
  // picture, so the picture's corners are green.
  return MakeDib24(60, 40, [](LONG x, LONG y) {
    const LONG dx = x - 30, dy = y - 20;
    return dx * dx + dy * dy < 300 ? RGB(200, 40, 90) : RGB(40, 150, 60);
  });
}

// A jacket background with a tiled, brightened picture and a frame.
std::unique_ptr<CRODurevBackGround> MakeBackground() {
  auto bg = std::make_unique<CRODurevBackGround>();
  const DRECT frame{40, 40, 400, 280};
  bg->SetFrameRect(&frame);
  EXPECT_TRUE(bg->SetImage(Flower()));
  bg->m_fill.tile = 1;
  bg->m_fill.tileSize = 0;
  bg->m_fill.alternate = 1;
  bg->m_adjust.brightness = 40;
  bg->m_bAddFrame = 1;
  bg->m_frame.width = 8;
  bg->m_frame.paint.color = RGB(20, 20, 160);
  // The brightness was written straight into its field, so the adjusted picture has to be rebuilt
  // before the tests look at it or draw.
  bg->RefreshAdjustedImage();
  return bg;
}

// The framework builds a new fixture for each test, so a label kind or product flag changed in one
// test does not reach the next.
class BackgroundTest : public testing::Test {
 protected:
  void SetUp() override { m_app.m_nLabelKind = CLbxApp::kLabelJacket; }
  CLbxApp m_app;
};

TEST_F(BackgroundTest, TiledAdjustedPictureWithFrameRenders) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  ASSERT_NE(bg->m_pAdjusted, nullptr);
  Canvas canvas(440, 320);
  bg->DrawBackground(canvas.Dc(), nullptr, 5);
  canvas.Save("background.png");
  // The label starts at x = 40 and the frame is 8 wide, so 44 lies in its inner part, which ends
  // at 48. The next point, 25, lies in the 20 units of bleed, which start at 20.
  EXPECT_EQ(canvas.Pixel(44, 160), RGB(20, 20, 160)) << "frame along the edge";
  EXPECT_EQ(canvas.Pixel(25, 160), RGB(20, 20, 160)) << "the frame covers the bleed";
  EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 255, 255)) << "outside the bleed";
  EXPECT_EQ(canvas.Pixel(220, 310), RGB(255, 255, 255));
  // Brightened leaves (40 + 40 = 80 red) appear inside the frame.
  const COLORREF inside = canvas.Pixel(60, 60);
  // The unadjusted green has a red value of 40, so a limit of 60 tells the brightened picture (80)
  // from the original.
  EXPECT_GE(GetRValue(inside), 60);
  EXPECT_NE(inside, RGB(255, 255, 255));
}

// The frame runs from the bleed's edge (20 units round the label at 40, 40 -
// 400, 280) to its width inside the label. A stored width of any size draws
// as at most the widest frame, whose inner edge lies far outside the label:
// the ring is then outside what is filled, and the label shows as without
// a frame (no part of it in the frame's colour, not even the bleed).
TEST_F(BackgroundTest, FramesOfAnyStoredWidthDrawAsTheWidestAtMost) {
  const COLORREF frame = RGB(20, 20, 160), white = RGB(255, 255, 255);
  struct Case {
    DWORD width;
    int x, y;
    bool framed;
  };
  // Points lie just either side of the ring's inner edge. Width 8 puts it at 48 on the left and
  // top and at 392 on the right, so 47 and 393 are framed while 49 and 390 are not. Width 60 puts
  // it at 100 on the left and top, 340 on the right and 220 at the bottom.
  const Case cases[] = {
      {8, 21, 160, true},    {8, 47, 160, true},    {8, 49, 160, false},   {8, 220, 21, true},
      {8, 220, 47, true},    {8, 220, 49, false},   {8, 418, 160, true},   {8, 393, 160, true},
      {8, 390, 160, false},  {8, 220, 298, true},   {60, 99, 160, true},   {60, 101, 160, false},
      {60, 220, 99, true},   {60, 220, 101, false}, {60, 220, 218, false}, {60, 220, 221, true},
      {60, 338, 160, false}, {60, 341, 160, true},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
    bg->m_frame.width = c.width;
    Canvas canvas(440, 320);
    bg->DrawBackground(canvas.Dc(), nullptr, 5);
    const COLORREF pixel = canvas.Pixel(c.x, c.y);
    if (c.framed) {
      EXPECT_EQ(pixel, frame) << c.width << " at " << c.x << ", " << c.y;
    } else {
      EXPECT_NE(pixel, frame) << c.width << " at " << c.x << ", " << c.y;
      EXPECT_NE(pixel, white) << c.width << " at " << c.x << ", " << c.y << ": the picture shows";
    }
  }
  std::unique_ptr<CRODurevBackGround> plain = MakeBackground();
  plain->m_bAddFrame = 0;
  Canvas unframed(440, 320);
  plain->DrawBackground(unframed.Dc(), nullptr, 5);
  // The last two widths have the top bit set and would be negative if taken as signed numbers.
  for (const DWORD width : {10000u, 10001u, 0x80000000u, 0xFFFFFFFFu}) {
    std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
    bg->m_frame.width = width;
    Canvas canvas(440, 320);
    bg->DrawBackground(canvas.Dc(), nullptr, 5);
    // Every third pixel is enough to notice a stray ring: the 20-unit bleed alone would be hit at
    // least six times across its width.
    for (int y = 0; y < 320; y += 3)
      for (int x = 0; x < 440; x += 3) {
        ASSERT_NE(canvas.Pixel(x, y), frame) << width << " at " << x << ", " << y;
        ASSERT_EQ(canvas.Pixel(x, y), unframed.Pixel(x, y)) << width << " at " << x << ", " << y;
      }
  }
}

TEST_F(BackgroundTest, DiscLabelsNeverBleed) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  EXPECT_EQ(bg->GetExpansion(), 20);
  // The same object answers differently once the label kind changes, so the expansion has to be
  // worked out at the call and not kept from an earlier one.
  m_app.m_nLabelKind = CLbxApp::kLabelDisc;
  EXPECT_EQ(bg->GetExpansion(), 0);
}

TEST_F(BackgroundTest, RecordRoundTripsByteForByte) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  const Bytes stored = StoreToMemory([&](CArchive& ar) { bg->Serialize(ar); });
  CRODurevBackGround loaded;
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  // Storing the loaded object again and comparing whole records also covers fields that no
  // expectation below names.
  EXPECT_EQ(StoreToMemory([&](CArchive& ar) { loaded.Serialize(ar); }), stored);
  // MakeBackground never sets this kind itself; it is the one the background holds once it has a
  // picture.
  EXPECT_EQ(loaded.m_fill.paint.kind, 3);
  ASSERT_NE(loaded.m_pFillImage, nullptr);
  EXPECT_NE(loaded.m_pAdjusted, nullptr) << "the adjusted picture is refreshed after loading";
}

TEST_F(BackgroundTest, OlderVersionsGetTheirDefaults) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  // Shown sizes below 10 percent but not 0, which every version raises:
  // only these older documents raise them, and one above 10 stays.
  bg->m_adjust.cutOutWidth = 9;
  bg->m_adjust.cutOutHeight = 12;
  Bytes stored = StoreToMemory([&](CArchive& ar) { bg->Serialize(ar); });
  stored.resize(stored.size() - 4);  // no source page and expansion before 1280
  CRODurevBackGround loaded;
  // The version has to match the shortened record: under 1280 the reader would look for the four
  // bytes just removed.
  LoadFromMemory(stored, 1024, [&](CArchive& ar) { loaded.Serialize(ar); });
  // Both values come from the reader's defaults, as the record no longer holds them.
  EXPECT_EQ(loaded.m_wSourcePage, 1);
  EXPECT_EQ(loaded.m_wExpansion, 20);
  EXPECT_EQ(loaded.m_adjust.cutOutWidth, 10);
  EXPECT_EQ(loaded.m_adjust.cutOutHeight, 12);
  Canvas canvas(100, 100);
  loaded.DrawBackground(canvas.Dc(), nullptr, 5);  // no division by a zero size
}

// The counterpart of the test for older versions: the record is complete and read as 1280, yet a
// size of 0 still becomes 10.
TEST_F(BackgroundTest, ABoxOfNoSizeIsTheSmallestInEveryVersion) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  bg->m_adjust.cutOutWidth = 0;
  bg->m_adjust.cutOutHeight = 0;
  const Bytes stored = StoreToMemory([&](CArchive& ar) { bg->Serialize(ar); });
  CRODurevBackGround loaded;
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(loaded.m_adjust.cutOutWidth, 10);
  EXPECT_EQ(loaded.m_adjust.cutOutHeight, 10);
}

// Sizes of 5 and 8 are below 10 but not 0, so a document of version 1280 keeps them. Raising them
// on load would also change the bytes written by the second save.
TEST_F(BackgroundTest, ACurrentDocumentsSmallBoxIsReadAndSavedAsStored) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  bg->m_adjust.cutOutWidth = 5;
  bg->m_adjust.cutOutHeight = 8;
  const Bytes stored = StoreToMemory([&](CArchive& ar) { bg->Serialize(ar); });
  CRODurevBackGround loaded;
  LoadFromMemory(stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  EXPECT_EQ(loaded.m_adjust.cutOutWidth, 5);
  EXPECT_EQ(loaded.m_adjust.cutOutHeight, 8);
  EXPECT_EQ(StoreToMemory([&](CArchive& ar) { loaded.Serialize(ar); }), stored) << "saved again unchanged";
}

TEST_F(BackgroundTest, ContainerWithBackgroundStoresAndLoadsByteForByte) {
  CVwPartsContainer container(nullptr);
  // The container takes a raw pointer; release() makes the unique_ptr give up the object, so the
  // test does not free it as well.
  container.SetBackground(MakeBackground().release());
  const Bytes stored = StoreToFile("container-bg.bin", [&](CArchive& ar) { container.Serialize(ar); });
  CVwPartsContainer loaded(nullptr);
  // The load goes through a named file, unlike the memory archives used for the background alone.
  LoadFromFile("container-bg.bin", stored, 1280, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_TRUE(loaded.HasBackground());
  EXPECT_EQ(StoreToFile("container-bg2.bin", [&](CArchive& ar) { loaded.Serialize(ar); }), stored);
}

TEST_F(BackgroundTest, OlderProductHatchUnderAPlainFrameTurnsWhite) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  // The fill changes from a picture to a hatch (kind 1), so the images are let go before the kind
  // is set.
  bg->ReleaseImages(TRUE);
  bg->m_fill.paint.kind = 1;
  bg->m_frame.paint.kind = 0;
  CVwPartsContainer container(nullptr);
  container.SetBackground(bg.release());
  Bytes stored = StoreToMemory([&](CArchive& ar) { container.Serialize(ar); });
  stored.resize(stored.size() - 16);  // no blur before 1280
  // The flag is raised after storing, so it can only affect how the record is read.
  m_app.m_bOlderProduct = TRUE;
  CVwPartsContainer loaded(nullptr);
  LoadFromMemory(stored, 768, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_TRUE(loaded.HasBackground());
  EXPECT_EQ(loaded.GetBackground()->m_fill.paint.kind, 0);
  EXPECT_EQ(loaded.GetBackground()->m_fill.paint.color, 0xFFFFFFu);
}

TEST_F(BackgroundTest, GradationAndHatchFillThroughTheDrawingContext) {
  CRODurevBackGround bg;
  const DRECT frame{20, 20, 220, 120};
  bg.SetFrameRect(&frame);
  bg.m_fill.paint.kind = 2;
  bg.m_fill.paint.stopColor[0] = RGB(255, 0, 0);
  bg.m_fill.paint.stopColor[1] = RGB(0, 0, 255);
  Canvas canvas(480, 140);
  bg.DrawBackground(canvas.Dc(), nullptr, 5);
  // The second label sits beside the first on the same canvas. With 20 units of bleed each, the
  // first ends at 240 and the second begins there, so neither paints over the other.
  const DRECT right{260, 20, 460, 120};
  bg.SetFrameRect(&right);
  bg.m_fill.paint.kind = 1;
  bg.m_fill.paint.hatch = 4;
  bg.m_fill.paint.color = RGB(0, 120, 0);
  bg.m_fill.paint.backColor = RGB(255, 255, 200);
  bg.DrawBackground(canvas.Dc(), nullptr, 5);
  canvas.Save("background-fills.png");
  // One point near each end of the label, 5 units in. Only the order of the values is checked,
  // because the exact mix at a point depends on how the gradation is stepped.
  const COLORREF start = canvas.Pixel(25, 70), end = canvas.Pixel(215, 70);
  EXPECT_GT(GetRValue(start), GetRValue(end));
  EXPECT_LT(GetBValue(start), GetBValue(end));
  bool green = false, cream = false;
  // Where the hatch lines fall is not fixed, so a run of 30 pixels is searched for both colours;
  // one pixel could show either.
  for (int x = 270; x < 300; ++x) {
    green |= canvas.Pixel(x, 70) == RGB(0, 120, 0);
    cream |= canvas.Pixel(x, 70) == RGB(255, 255, 200);
  }
  EXPECT_TRUE(green && cream) << "a hatch over its back colour";
}

TEST_F(BackgroundTest, PreviewDrawsASmallSquare) {
  std::unique_ptr<CRODurevBackGround> bg = MakeBackground();
  Canvas canvas(120, 80);
  bg->DrawPreview(canvas.Dc(), RECT{0, 0, 120, 80}, 4);
  canvas.Save("background-preview.png");
  // The corner has to stay unpainted while the middle is covered, so the preview may not fill the
  // whole 120 by 80 rectangle.
  EXPECT_EQ(canvas.Pixel(2, 2), RGB(255, 255, 255));
  EXPECT_NE(canvas.Pixel(60, 40), RGB(255, 255, 255));
}

}  // namespace

TEST_F(BackgroundTest, OlderProductGradationIsReducedToAPreset) {
  CRODurevBackGround bg;
  BG_PAINT& fill = bg.m_fill.paint;
  fill.kind = 2;
  fill.gradKind = 1;
  fill.angle = 30;
  fill.centreX = 10;
  fill.centreY = 20;
  fill.stopCount = 3;
  // The stops are deliberately out of order: the lowest position, 0, is the third and the highest,
  // 100, is the second. Taking the first and last entries would give the wrong colours.
  const WORD positions[3] = {20, 100, 0};
  const COLORREF colours[3] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)};
  std::copy(positions, positions + 3, fill.stopPos);
  std::copy(colours, colours + 3, fill.stopColor);
  CVwPartsContainer container(nullptr);
  container.SetBackground(new CRODurevBackGround(bg));
  Bytes stored = StoreToMemory([&](CArchive& ar) { container.Serialize(ar); });
  stored.resize(stored.size() - 16);  // no blur before 1280

  // The same bytes are read twice with only the product flag changed, so any difference in the
  // result comes from that flag.
  for (const BOOL older : {FALSE, TRUE}) {
    m_app.m_bOlderProduct = older;
    CVwPartsContainer loaded(nullptr);
    LoadFromMemory(stored, 1024, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_TRUE(loaded.HasBackground());
    const BG_PAINT& got = loaded.GetBackground()->m_fill.paint;
    EXPECT_EQ(got.kind, 2);
    if (!older) {
      EXPECT_EQ(got.angle, 30) << "this product's documents keep their gradations";
      EXPECT_EQ(got.stopCount, 3);
      continue;
    }
    EXPECT_EQ(got.gradKind, 1u);
    EXPECT_EQ(got.angle, 45);
    EXPECT_EQ(got.centreX, 50);
    EXPECT_EQ(got.centreY, 50);
    ASSERT_EQ(got.stopCount, 2);
    EXPECT_EQ(got.stopPos[0], 0);
    EXPECT_EQ(got.stopPos[1], 100);
    // The two stops left are those at positions 0 and 100, with red values 3 and 2; the one at 20,
    // with red value 1, is dropped. Angle 30 has become 45 and the centre (10, 20) has become (50,
    // 50).
    EXPECT_EQ(got.stopColor[0], RGB(3, 0, 0));
    EXPECT_EQ(got.stopColor[1], RGB(2, 0, 0));
  }
}
