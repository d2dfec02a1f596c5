// Collages: the layouts' fitting, which pictures take part, the free key
// colour and the uncovered area, and pictures of the layouts to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/browser/collage/CollageBuilder.h"
#include "app/browser/collage/CollageLayouts.h"
#include "app/browser/albums/PictureLoaders.h"
#include "app/browser/tests/BrowserTestSupport.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "platform/base/runtime/GlobalMemory.h"

using namespace browsertest;

namespace {

// A small generator with a fixed seed, in place of the runtime library's.
std::function<int()> Seeded(unsigned seed) {
  return [state = seed]() mutable {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  };
}

std::unique_ptr<CDIB> Dib(HGLOBAL block) {
  auto dib = std::make_unique<CDIB>();
  EXPECT_EQ(dib->Attach(block), 0);
  return dib;
}

TEST(CollageLayouts, PicturesCoverTheirCellsAndUprightOnesTurn) {
  struct Case {
    int pw, ph, cw, ch, allowTurn;
    LONG width, height;
    int angle;
  };
  const Case cases[] = {
      {1000, 500, 600, 600, 0, 1200, 600, 0},  // the middle 600 columns show
      {500, 1000, 600, 600, 0, 600, 1200, 0},
      {300, 600, 400, 300, 1, 300, 600, 90},  // turned, it covers 600 x 300
      {300, 600, 400, 300, 0, 400, 800, 0},
      {400, 400, 400, 300, 1, 400, 400, 0},   // square: never turned
      {600, 400, 400, 300, 1, 450, 300, 0},
  };
  for (const Case& c : cases) {
    int angle = -1;
    const SIZE size = FitPictureToCellTurned(c.pw, c.ph, c.cw, c.ch, c.allowTurn, &angle);
    EXPECT_EQ(size.cx, c.width) << c.pw << "x" << c.ph;
    EXPECT_EQ(size.cy, c.height) << c.pw << "x" << c.ph;
    EXPECT_EQ(angle, c.angle) << c.pw << "x" << c.ph;
  }
  EXPECT_EQ(CollageLayouts[2].pictures, 6);
  EXPECT_EQ(CollageLayouts[7].pictures, 12);
}

TEST(CollageBuilding, TheSelectionDecidesWhichPicturesButNotWhere) {
  struct Case {
    const char* name;
    int entries;
    std::vector<int> selection;
    int layoutPictures;
    size_t expectedCount;
  };
  const Case cases[] = {
      {"three of ten for four cells", 10, {7, 2, 5}, 4, 4},
      {"nothing chosen, five for twelve", 5, {}, 12, 12},
      {"twenty chosen for four", 20, {19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 4, 20},
  };
  for (const Case& c : cases) {
    const std::vector<int> order = ChooseCollageEntries(c.entries, c.selection, c.layoutPictures, Seeded(7));
    EXPECT_EQ(order.size(), c.expectedCount) << c.name;
    for (int selected : c.selection) EXPECT_NE(std::find(order.begin(), order.end(), selected), order.end()) << c.name;
    std::map<int, int> uses;
    for (int i : order) ++uses[i];
    if (static_cast<int>(c.expectedCount) <= c.entries) {
      EXPECT_EQ(uses.size(), c.expectedCount) << c.name << ": no picture twice while others are left";
    } else {
      EXPECT_EQ(static_cast<int>(uses.size()), c.entries) << c.name << ": every picture used, some again";
    }
  }
  EXPECT_EQ(ChooseCollageEntries(10, {1, 2, 3}, 4, Seeded(7)), ChooseCollageEntries(10, {1, 2, 3}, 4, Seeded(7)));
  EXPECT_NE(ChooseCollageEntries(10, {1, 2, 3}, 4, Seeded(7)), ChooseCollageEntries(10, {1, 2, 3}, 4, Seeded(8)));
  EXPECT_TRUE(ChooseCollageEntries(0, {}, 4, Seeded(1)).empty());

  struct Reduce {
    LONG width, height, reducedWidth, reducedHeight;
  };
  for (const Reduce& r : {Reduce{3000, 2000, 600, 400}, Reduce{1000, 1500, 400, 600}, Reduce{500, 300, 500, 300},
                          Reduce{601, 601, 600, 600}}) {
    auto picture = Dib(MakeDib(r.width, r.height, 24, 1));
    ReduceCollagePicture(*picture);
    EXPECT_EQ(picture->GetWidth(), r.reducedWidth) << r.width << "x" << r.height;
    EXPECT_EQ(picture->GetHeight(), r.reducedHeight) << r.width << "x" << r.height;
  }
}

TEST(CollageBuilding, TheFreeColourIsTheHighestUnusedOne) {
  COLORREF colour = 0;
  auto grey = Dib(MakeDib(16, 16, 24, 0));
  ASSERT_EQ(FindFreeColor(grey->GetHandle(), &colour), 1);
  // The seeded bytes hold no three 0xFF in a row at a pixel.
  EXPECT_EQ(colour, 0xFFFFFFu);
  HGLOBAL white = MakeDib(2, 1, 24, 0);
  std::fill_n(static_cast<BYTE*>(GlobalLock(white)) + 40, 3, 0xFF);
  GlobalUnlock(white);
  auto withWhite = Dib(white);
  ASSERT_EQ(FindFreeColor(withWhite->GetHandle(), &colour), 1);
  EXPECT_EQ(colour, 0xFEFFFFu) << "red counts first, then green, then blue: RGB(255, 255, 254)";
  // An 8-bit picture counts the colours of its table entries in use.
  auto indexed = Dib(MakeDib(4, 4, 8, 250));
  ASSERT_EQ(FindFreeColor(indexed->GetHandle(), &colour), 1);
  EXPECT_EQ(colour, 0xFFFFFFu);
  EXPECT_EQ(FindFreeColor(nullptr, &colour), 0);

  // Pixels whose colours differ between two 8-bit pictures are marked, the
  // most significant bit first.
  HGLOBAL a = MakeDib(10, 2, 8, 0);
  HGLOBAL b = MakeDib(10, 2, 8, 0);
  auto* pb = static_cast<BYTE*>(GlobalLock(b));
  pb[40 + 1024 + 0] ^= 1;       // stored row 0, pixel 0
  pb[40 + 1024 + 12 + 9] ^= 1;  // stored row 1, pixel 9
  GlobalUnlock(b);
  BYTE mask[4] = {};
  ASSERT_EQ(MakeDifferenceMask(a, b, mask), 1);
  EXPECT_EQ(mask[0], 0x80);
  EXPECT_EQ(mask[1], 0x00);
  EXPECT_EQ(mask[2], 0x00);
  EXPECT_EQ(mask[3], 0x40);
  HGLOBAL deep = MakeDib(10, 2, 24, 0);
  EXPECT_EQ(MakeDifferenceMask(a, deep, mask), 0);
  for (HGLOBAL block : {a, b, deep}) GlobalFree(block);
}

// Six photographs without pure white, chosen with a fixed seed.
CollagePictures Photographs(const fs::path& folder) {
  const std::uint32_t colours[] = {0xD04040, 0x40D040, 0x4040D0, 0xD0D040, 0x40D0D0, 0xD040D0};
  std::vector<std::string> paths;
  for (int i = 0; i < 6; ++i) {
    const fs::path path = folder / ("photo" + std::to_string(i) + ".png");
    WritePhoto(path, i % 2 ? 480 : 720, i % 2 ? 720 : 480, colours[i]);
    paths.push_back(path.string());
  }
  CollagePictures pictures;
  for (int index : ChooseCollageEntries(6, {0, 1}, 6, Seeded(42))) {
    pictures.emplace_back(LoadCollagePicture(paths[static_cast<size_t>(index)].c_str()));
    EXPECT_TRUE(pictures.back());
    ReduceCollagePicture(*pictures.back());
  }
  return pictures;
}

TEST(CollageBuilding, TheUncoveredAreaTakesAColourNoPictureUses) {
  TestApp app("collage-app");
  const fs::path folder = Scratch("collage");
  const CollagePictures pictures = Photographs(folder);
  ASSERT_EQ(pictures.size(), 6u);
  for (const int display : {32, 16}) {
    COLORREF key = 0;
    HGLOBAL collage = MakeCollageBitmap(nullptr, pictures, 2, display, &key);  // "3 x 2 Bottom Only"
    ASSERT_TRUE(collage);
    EXPECT_EQ(key, 0xFFFFFFu) << "white, as no picture holds it";
    EXPECT_EQ(DibPixel(collage, 600, 300), 0xFFFFFFu) << "the top half is uncovered";
    EXPECT_NE(DibPixel(collage, 600, 900), 0xFFFFFFu);
    WriteDibPng(collage, folder / ("collage-3x2-" + std::to_string(display) + "bpp.png"));
    GlobalFree(collage);
  }
  // With white in a picture the key is the highest colour below it.
  CollagePictures withWhite;
  HGLOBAL white = MakeDib(40, 40, 24, 0);
  std::fill_n(static_cast<BYTE*>(GlobalLock(white)) + 40, 40 * 40 * 3, 0xFF);
  GlobalUnlock(white);
  withWhite.push_back(Dib(white));
  COLORREF key = 0;
  HGLOBAL collage = MakeCollageBitmap(nullptr, withWhite, 6, 32, &key);  // "8-Shot Ring"
  ASSERT_TRUE(collage);
  EXPECT_EQ(key, 0xFEFFFFu);
  EXPECT_EQ(DibPixel(collage, 5, 5), 0xFFFFFEu) << "a corner shows the key colour";
  GlobalFree(collage);
}

TEST(CollageBuilding, PicturesOfEveryLayout) {
  TestApp app("collage-layouts-app");
  const fs::path folder = Scratch("collage-layouts");
  const CollagePictures pictures = Photographs(folder);
  for (int layout = 0; layout < kCollageLayoutCount; ++layout) {
    COLORREF key = 0;
    HGLOBAL collage = MakeCollageBitmap(nullptr, pictures, layout, 32, &key);
    ASSERT_TRUE(collage) << layout;
    WriteDibPng(collage, folder / ("layout-" + std::to_string(layout) + ".png"));
    GlobalFree(collage);
  }
  COLORREF key = 0;
  HGLOBAL nothing = MakeCollageBitmap(nullptr, pictures, 99, 32, &key);
  ASSERT_TRUE(nothing);
  EXPECT_EQ(DibPixel(nothing, 600, 600), 0xFFFFFFu) << "an unknown layout draws nothing";
  GlobalFree(nothing);
}

// Which of the photographs' colours a pixel shows: its strong channels (the
// photographs are shades of one colour each), or 0 for the key colour of
// the uncovered area.
int StrongChannels(std::uint32_t colour, COLORREF key = 0xFFFFFFu) {
  const COLORREF keyPixel = RGB(GetBValue(key), GetGValue(key), GetRValue(key));  // as a pixel's bytes read
  if (colour == keyPixel) return 0;
  const std::uint32_t channels[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
  const std::uint32_t most = *std::max_element(channels, channels + 3);
  int mask = 0;
  for (int c = 0; c < 3; ++c)
    if (channels[c] * 2 > most) mask |= 1 << c;
  return mask;
}

// Rings place the n-th picture at n steps of 360 / divisions degrees
// clockwise from the top, at the ring's radius round the middle (600, 600);
// pies give the n-th picture the wedge round the n-th such direction. Six
// pictures leave the later places uncovered (the key colour).
TEST(CollageBuilding, RingsAndPiesPlaceEachPictureAtItsAngle) {
  TestApp app("collage-geometry-app");
  const fs::path folder = Scratch("collage-geometry");
  const CollagePictures pictures = Photographs(folder);
  ASSERT_EQ(pictures.size(), 6u);
  std::vector<int> strong;
  for (const auto& picture : pictures) {
    strong.push_back(
        StrongChannels(DibPixel(picture->GetHandle(), picture->GetWidth() / 2, picture->GetHeight() / 2)));
    ASSERT_NE(strong.back(), 0);
  }
  ASSERT_EQ(std::set<int>(strong.begin(), strong.end()).size(), 6u) << "six photographs of six colours";
  struct Case {
    int layout, x, y, picture;  // -1: uncovered
  };
  const Case cases[] = {
      // "8-Shot Ring": radius 400, every 45 degrees.
      {6, 600, 200, 0}, {6, 883, 317, 1}, {6, 1000, 600, 2}, {6, 600, 1000, 4}, {6, 317, 883, 5},
      {6, 200, 600, -1}, {6, 317, 317, -1}, {6, 600, 600, -1},
      // 12 places, radius 430, every 30 degrees.
      {7, 600, 170, 0}, {7, 1030, 600, 3}, {7, 815, 972, 5}, {7, 385, 972, -1}, {7, 170, 600, -1},
      // Half ring of five: the 8-shot places from the third on.
      {8, 1000, 600, 0}, {8, 600, 1000, 2}, {8, 200, 600, 4}, {8, 600, 200, -1},
      // Four wedges of the disc of radius 600, the first round the top.
      {4, 600, 100, 0}, {4, 1100, 600, 1}, {4, 600, 1100, 2}, {4, 100, 600, 3},
      {4, 780, 400, 0}, {4, 800, 420, 1},  // either side of the wedges' border at 45 degrees
      {4, 40, 40, -1},                       // outside the disc
      // Eight wedges: the seventh and eighth stay empty.
      {5, 600, 150, 0}, {5, 1050, 600, 2}, {5, 282, 918, 5}, {5, 150, 600, -1}, {5, 282, 282, -1},
  };
  std::map<int, HGLOBAL> collages;
  std::map<int, COLORREF> keys;
  for (const Case& c : cases) {
    if (!collages.count(c.layout)) {
      collages[c.layout] = MakeCollageBitmap(nullptr, pictures, c.layout, 32, &keys[c.layout]);
      ASSERT_TRUE(collages[c.layout]) << c.layout;
      WriteDibPng(collages[c.layout], folder / ("geometry-" + std::to_string(c.layout) + ".png"));
    }
    const int shown = StrongChannels(DibPixel(collages[c.layout], c.x, c.y), keys[c.layout]);
    EXPECT_EQ(shown, c.picture < 0 ? 0 : strong[static_cast<size_t>(c.picture)])
        << "layout " << c.layout << " at " << c.x << ", " << c.y << " shows picture " << c.picture;
  }
  for (const auto& [layout, collage] : collages) GlobalFree(collage);
}

}  // namespace
