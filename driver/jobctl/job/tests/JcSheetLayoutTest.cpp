// Where pages lie on their sheet: N-up slots and cells, the margin inside a
// cell, the simple centring of other layouts, poster tile offsets, and the
// memory a sheet starts with.

#include <gtest/gtest.h>

#include "driver/jobctl/job/flow/JcPlacement.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "driver/jobctl/job/flow/JcSheetPass.h"
#include "driver/jobctl/job/tests/JcTestSupport.h"

namespace {

struct PlacementCase {
  const char* name;
  DWORD sheet[2];
  DWORD page[2];
  SHORT layoutKind;
  WORD layout;
  WORD nupKind;
  DWORD slot;
  WORD type;
  LONG placed[2];
  LONG margins[2];
  WORD resolution[2] = {360, 360};
  WORD orientation = 1;
};

TEST(JcPlacementTest, PagesTakeTheirCellAndMarginOnTheSheet) {
  const PlacementCase cases[] = {
      // Four-up at 360 dpi: margins e = f = 42, scale (1400 - 42) x 100 / 2800 = 48, pair {20, 20}.
      {"four-up slot 0", {2800, 4000}, {2800, 4000}, 3, kLayoutNup, 3, 0, kPlaceFourUp, {20, 20}, {20, 20}},
      {"four-up slot 2", {2800, 4000}, {2800, 4000}, 3, kLayoutNup, 3, 2, kPlaceFourUp, {1420, 20}, {20, 20}},
      {"four-up slot 1", {2800, 4000}, {2800, 4000}, 3, kLayoutNup, 3, 1, kPlaceFourUp, {20, 2020}, {20, 20}},
      {"four-up type 1 slot 0", {2800, 4000}, {2800, 4000}, 3, kLayoutNup, 3, 0, 1, {1420, 20}, {20, 20}},
      // Two-up of kind 2 has no cell margin; the page is centred in its half.
      {"two-up kind 2", {4000, 2800}, {2000, 2800}, 3, kLayoutNup, 2, 1, kPlaceTwoUp, {2000, 0}, {0, 0}},
      {"two-up swapped", {4000, 2800}, {2000, 2800}, 3, kLayoutNup, 2, 1, kPlaceTwoUpSwapped, {0, 0}, {0, 0}},
      // Other layouts without N-up: centred along the axis with more room, or not moved.
      {"simple centred", {1000, 800}, {600, 800}, 0, kLayoutFit | kLayoutCentre, 0, 0, 0, {200, 0}, {0, 0}},
      {"simple", {1000, 800}, {600, 800}, 0, 0, 0, 0, 0, {0, 0}, {0, 0}},
      // Two-up of A4 at 1440 x 720 dpi: the sheet turned onto the paper has
      // 720 dpi across and 1440 down, so the cell margin is 84 x 168
      // pixels, the page's scale (3969 - 84) x 1440 / (11568 x 720) = 67
      // percent, and the page, centred in its half along the axis with
      // more room on paper, moves across by half of 172 pixels.
      {"two-up at 1440 x 720", {7938, 11568}, {4029, 11073}, 3, kLayoutNup, 1, 0, kPlaceTwoUp, {142, 112},
       {56, 112}, {1440, 720}, 2},
  };
  for (const PlacementCase& c : cases) {
    TestJob test(c.page[0], c.page[1], 360);
    const CByteFields s = test.Settings();
    s.SetU32(jcs::kSheetWidth, c.sheet[0]);
    s.SetU32(jcs::kSheetHeight, c.sheet[1]);
    s.SetU16(jcs::kLayoutKind, static_cast<WORD>(c.layoutKind));
    s.SetU16(jcs::kLayoutFlags, c.layout);
    s.SetU16(jcs::kNupKind, c.nupKind);
    s.SetU16(jcs::kResolutionX, c.resolution[0]);
    s.SetU16(jcs::kResolutionY, c.resolution[1]);
    s.SetU16(jcs::kOrientation, c.orientation);
    JcPageContext* page = test.AddPage("");
    JcPlacePageOnSheet(test.Job(), c.slot, page, c.type);
    EXPECT_TRUE(page->pageFlags & kPagePlaced) << c.name;
    EXPECT_EQ(page->placement[0], c.placed[0]) << c.name;
    EXPECT_EQ(page->placement[1], c.placed[1]) << c.name;
    EXPECT_EQ(page->margins[0], c.margins[0]) << c.name;
    EXPECT_EQ(page->margins[1], c.margins[1]) << c.name;
  }
}

TEST(JcSheetLayoutTest, SlotsFollowThePageOrder) {
  TestJob test;
  const CByteFields s = test.Settings();
  struct Case {
    SHORT order;
    DWORD pages;
    DWORD slots[4];
  };
  for (const Case& c : {Case{0, 4, {0, 2, 1, 3}}, Case{1, 4, {2, 0, 3, 1}}, Case{3, 4, {2, 3, 0, 1}},
                        Case{7, 4, {0, 1, 2, 3}}, Case{5, 2, {1, 0}}, Case{0, 2, {0, 1}}}) {
    s.SetU16(jcs::kPageOrder, static_cast<WORD>(c.order));
    for (DWORD p = 0; p < c.pages; ++p) EXPECT_EQ(JcSlotOfPosition(test.Job(), p, c.pages), c.slots[p]) << c.order;
  }
}

TEST(JcSheetLayoutTest, PosterTilesStartWhereTheTilesBeforeThemEnd) {
  struct Case {
    DWORD sheet[2];
    SHORT kind;
    DWORD posterFlags;
    DWORD tile;
    LONG offset[2];
    WORD resolution[2] = {360, 360};
  };
  // 360 dpi: wide margins overlap 142 (+ 6 with guide lines) and trim 196.
  // Where the two resolutions differ, each axis takes its own: at 720 x
  // 360 dpi the tiles overlap 296 x 148 pixels and are trimmed 392 x 196,
  // and a sheet of 2000 x 1400 pixels is taller than wide on paper, so its
  // two tiles lie side by side.
  for (const Case& c : {Case{{1000, 1400}, -2, 0, 5, {2000, 1400}}, Case{{1000, 1400}, -4, 0, 1, {1000, 0}},
                        Case{{1400, 1000}, -4, 0, 1, {0, 1000}}, Case{{1000, 1400}, -1, 0x7, 3, {656, 1056}},
                        Case{{1000, 1400}, -1, 0x2, 1, {900, 0}},
                        Case{{2000, 1400}, -1, 0x7, 3, {1312, 1056}, {720, 360}},
                        Case{{2000, 1400}, -4, 0, 1, {2000, 0}, {720, 360}}}) {
    TestJob test(c.sheet[0], c.sheet[1], 360);
    const CByteFields s = test.Settings();
    s.SetU16(jcs::kResolutionX, c.resolution[0]);
    s.SetU16(jcs::kResolutionY, c.resolution[1]);
    s.SetU32(jcs::kPosterFlags, c.posterFlags);
    test.Job()->tileCount = JcTileCountOfPosterKind(c.kind);
    JcSetJobFlags(test.Job(), kJobPoster);
    LONG offset[2];
    JcPosterTileOffset(test.Job(), c.tile, offset);
    EXPECT_EQ(offset[0], c.offset[0]) << c.kind << " tile " << c.tile;
    EXPECT_EQ(offset[1], c.offset[1]) << c.kind << " tile " << c.tile;
  }
}

TEST(JcSheetPassTest, TheSheetsPageHeapShrinksToTheMemoryThereIs) {
  constexpr std::uint64_t MiB = 0x100000;
  struct Case {
    BYTE classes;
    std::uint64_t available;
    std::uint64_t bytes;
  };
  for (const Case& c : {Case{12, 6 * MiB, 5 * MiB}, Case{12, 2 * MiB, MiB}, Case{3, 1000 * MiB, 4 * MiB},
                        Case{7, 3 * MiB, MiB}, Case{0, 0, MiB}}) {
    EXPECT_EQ(JcPageHeapBytes(c.classes, c.available), c.bytes) << int{c.classes} << " " << c.available;
  }
}

}  // namespace
