/*
 * Checks how a sheet definition counts and places its labels, converts units, turns by a quarter
 * and passes through an archive. Small builders make fixed (grid) and free (single label) records
 * with round numbers, and the tests read back fields or label rectangles. For the archive format,
 * handmade bytes are compared with what Serialize stores and then loaded into a fresh definition.
 * The last tests load cut or damaged bytes and expect an exception whose number tells the cause: 3
 * when bytes run out, 1 when a length is impossible.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "app/document/sheetdefinitions/SheetDefinition.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "platform/framework/archive/Archive.h"

namespace {

// Positions are the left and top edges of columns and rows: Fixed(2, 3) has columns at 10 and 210
// and rows at 20, 120 and 220, which makes six labels. The margin counts hundredths of the unit,
// unlike the other lengths.
FORMDATA_FIXED Fixed(int columns, int rows, double w = 100, double h = 50, DWORD margin = 0) {
  FORMDATA_FIXED r;
  r.shape = 1;
  r.width = w;
  r.height = h;
  r.margin = margin;
  for (int c = 0; c < columns; ++c) r.horizontalPositions.push_back(10 + c * 200.0);
  for (int v = 0; v < rows; ++v) r.verticalPositions.push_back(20 + v * 100.0);
  return r;
}

// The layout kind must be set along with the records, because a fresh definition has the free
// layout and would look to its free records.
CSheetDefinition FixedSheet(std::vector<FORMDATA_FIXED> records) {
  CSheetDefinition s;
  s.layoutKind = sheet_layout::kFixed;
  s.fixedRecords = std::move(records);
  return s;
}

FORMDATA_FREE Free(double x, double y, double w, double h, DWORD margin = 0) {
  FORMDATA_FREE r;
  r.shape = 1;
  r.x = x;
  r.y = y;
  r.width = w;
  r.height = h;
  r.margin = margin;
  return r;
}

}  // namespace

TEST(SheetDefinition, CountsAndPlacesLabelsRowByRow) {
  // One index runs through both records: 2 x 3 = 6 labels take 0 to 5, the second record takes 6
  // and 7. Index 5 is row 5 / 2 = 2 and column 5 % 2 = 1, hence left 210 and top 220.
  const CSheetDefinition sheet = FixedSheet({Fixed(2, 3), Fixed(1, 2)});
  EXPECT_EQ(sheet.GetLabelCount(), 8);
  struct Case {
    int index;
    DRECT rect;
  };
  // The first record's rows come first, each row column by column.
  for (const Case c : {Case{0, {10, 20, 110, 70}}, Case{1, {210, 20, 310, 70}}, Case{2, {10, 120, 110, 170}},
                       Case{5, {210, 220, 310, 270}}, Case{6, {10, 20, 110, 70}}, Case{7, {10, 120, 110, 170}}}) {
    SCOPED_TRACE(c.index);
    DRECT r{};
    int shape = -1;
    ASSERT_TRUE(sheet.GetLabelRect(c.index, &r, &shape));
    EXPECT_EQ(shape, 1);
    EXPECT_DOUBLE_EQ(r.left, c.rect.left);
    EXPECT_DOUBLE_EQ(r.top, c.rect.top);
    EXPECT_DOUBLE_EQ(r.right, c.rect.right);
    EXPECT_DOUBLE_EQ(r.bottom, c.rect.bottom);
  }
  // With 8 labels, index 8 is the first out of range. A refused call must leave the caller's
  // rectangle as it was.
  DRECT untouched{1, 2, 3, 4};
  EXPECT_FALSE(sheet.GetLabelRect(8, &untouched));
  EXPECT_FALSE(sheet.GetLabelRect(-1, &untouched));
  EXPECT_DOUBLE_EQ(untouched.left, 1);

  // Such a sheet counts as one label but has no rectangle for it, so a loop up to GetLabelCount
  // still has to check the result of GetLabelRect.
  CSheetDefinition decorationOnly;
  decorationOnly.layoutKind = sheet_layout::kDecorationOnly;
  EXPECT_EQ(decorationOnly.GetLabelCount(), 1);
  EXPECT_FALSE(decorationOnly.GetLabelRect(0, &untouched));
}

TEST(SheetDefinition, AMarginWidensTheLabelOnEverySide) {
  CSheetDefinition sheet;
  // 250 hundredths are 2.5 units, taken off left and top and added to right and bottom: 10 - 2.5 =
  // 7.5 and 10 + 100 + 2.5 = 112.5.
  sheet.freeRecords = {Free(10, 20, 100, 50, 250)};
  DRECT r{};
  ASSERT_TRUE(sheet.GetLabelRect(0, &r));
  EXPECT_DOUBLE_EQ(r.left, 7.5);
  EXPECT_DOUBLE_EQ(r.top, 17.5);
  EXPECT_DOUBLE_EQ(r.right, 112.5);
  EXPECT_DOUBLE_EQ(r.bottom, 72.5);
}

TEST(SheetDefinition, NormalizeUnitsConvertsMillimetresAndInchesOnce) {
  CSheetDefinition inches;
  inches.unit = sheet_unit::kInch;
  inches.width = 8.5;
  inches.freeRecords = {Free(1, 1, 2, 2, 150)};
  // An inch is 254 tenths of a millimetre, so 8.5 becomes 2159. The margin takes the same factor,
  // 150 * 254 = 38100, and stays in hundredths, now of the new unit.
  inches.NormalizeUnits();
  EXPECT_DOUBLE_EQ(inches.width, 2159.0);
  EXPECT_EQ(inches.unit, sheet_unit::kTenthMillimetre);
  EXPECT_DOUBLE_EQ(inches.freeRecords[0].x, 254.0);
  EXPECT_EQ(inches.freeRecords[0].margin, 38100u);
  // The first call has changed the unit too, so the second finds nothing to convert; otherwise the
  // width would grow by 254 again.
  inches.NormalizeUnits();
  EXPECT_DOUBLE_EQ(inches.width, 2159.0);

  CSheetDefinition mm = FixedSheet({Fixed(1, 1, 50, 30, 150)});
  mm.unit = sheet_unit::kMillimetre;
  FORMDATA_DECO deco{4, 1, 2, 3, 4};
  mm.fixedRecords[0].decorations.push_back(deco);
  mm.NormalizeUnits();
  EXPECT_EQ(mm.fixedRecords[0].margin, 1500u);
  EXPECT_DOUBLE_EQ(mm.fixedRecords[0].width, 500.0);
  EXPECT_DOUBLE_EQ(mm.fixedRecords[0].horizontalPositions[0], 100.0);
  EXPECT_DOUBLE_EQ(mm.fixedRecords[0].decorations[0].bottom, 40.0);

  CSheetDefinition decorationOnly;
  decorationOnly.unit = sheet_unit::kMillimetre;
  decorationOnly.layoutKind = 5;
  decorationOnly.NormalizeUnits();
  EXPECT_EQ(decorationOnly.layoutKind, sheet_layout::kDecorationOnly);
}

TEST(SheetDefinition, RotationTurnsAndTurnsBack) {
  CSheetDefinition free;
  free.width = 200;
  free.height = 300;
  free.freeRecords = {Free(10, 20, 30, 40)};
  free.freeRecords[0].decorations.push_back(FORMDATA_DECO{6, 1, 2, 5, 8});
  // With TRUE the new x is the old y, and the new y is the old sheet width less the label's right
  // edge: 200 - (10 + 30) = 160.
  free.Rotate(TRUE);
  const FORMDATA_FREE& r = free.freeRecords[0];
  EXPECT_DOUBLE_EQ(free.width, 300);
  EXPECT_DOUBLE_EQ(free.height, 200);
  EXPECT_DOUBLE_EQ(r.x, 20);
  EXPECT_DOUBLE_EQ(r.y, 160);
  EXPECT_DOUBLE_EQ(r.width, 40);
  EXPECT_DOUBLE_EQ(r.height, 30);
  // Within the box 30 x 40: (top, a - left, bottom, a - right).
  EXPECT_DOUBLE_EQ(r.decorations[0].left, 2);
  // With a = 30, the old label width, top becomes 30 - 1 = 29 and bottom 30 - 5 = 25. The edges
  // are not sorted afterwards; sorting them would make the turn back give left 5 instead of 1.
  EXPECT_DOUBLE_EQ(r.decorations[0].top, 29);
  EXPECT_DOUBLE_EQ(r.decorations[0].right, 8);
  EXPECT_DOUBLE_EQ(r.decorations[0].bottom, 25);
  free.Rotate(FALSE);
  EXPECT_DOUBLE_EQ(free.freeRecords[0].x, 10);
  EXPECT_DOUBLE_EQ(free.freeRecords[0].y, 20);
  EXPECT_DOUBLE_EQ(free.freeRecords[0].decorations[0].left, 1);
  EXPECT_DOUBLE_EQ(free.freeRecords[0].decorations[0].bottom, 8);

  CSheetDefinition grid = FixedSheet({Fixed(2, 3)});
  grid.width = 500;
  grid.height = 400;
  const CSheetDefinition before = grid;
  // Three rows become three columns in the old order, so the new columns run from right to left,
  // starting at 400 - (20 + 50) = 330.
  grid.Rotate(FALSE);
  EXPECT_EQ(grid.fixedRecords[0].horizontalPositions.size(), 3u);
  EXPECT_EQ(grid.fixedRecords[0].verticalPositions, (std::vector<double>{10, 210}));
  // H - (y + h) for each old row.
  EXPECT_EQ(grid.fixedRecords[0].horizontalPositions, (std::vector<double>{330, 230, 130}));
  grid.Rotate(TRUE);
  EXPECT_EQ(grid.fixedRecords[0].horizontalPositions, before.fixedRecords[0].horizontalPositions);
  EXPECT_EQ(grid.fixedRecords[0].verticalPositions, before.fixedRecords[0].verticalPositions);
}

TEST(SheetDefinition, ArchiveRecordMatchesTheRecordTable) {
  CSheetDefinition sheet = FixedSheet({Fixed(2, 1, 100, 50, 5)});
  sheet.groupName = "G";
  sheet.companyName = "C";
  sheet.productName = "";
  sheet.sheetUse = "U";
  sheet.sheetSurfaces = "S";
  sheet.typeParam = 3;
  sheet.fixedRecords[0].decorations.push_back(FORMDATA_DECO{4, 1, 2, 3, 4});
  ByteBuilder expected;
  expected.U16(768).Str("G").Str("C").Str("").Str("U").Str("S");
  expected.I32(2).I32(1).I32(3).I32(1).F64(2100).F64(2970).U32(1);
  expected.I32(1).F64(100).F64(50).U32(0).U32(5);
  // Each list is led by its count, 16 bits wide for columns, rows and decorations but 32 bits for
  // the records themselves.
  expected.U16(2).F64(10).F64(210).U16(1).F64(20);
  expected.U16(1).I32(4).U32(0).F64(1).F64(2).F64(3).F64(4);
  expected.U32(0).U32(0);
  EXPECT_EQ(StoreArchive([&](CArchive& ar) { sheet.Serialize(ar); }), expected.bytes());

  // Loading starts from the handmade bytes, so a mistake made alike in storing and loading cannot
  // cancel out.
  CSheetDefinition read;
  LoadArchive(expected.bytes(), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.groupName, "G");
  EXPECT_EQ(read.fixedRecords.size(), 1u);
  EXPECT_EQ(read.fixedRecords[0].margin, 0u);  // a fixed margin below 10 is none
  EXPECT_EQ(read.fixedRecords[0].decorations[0].kind, 4);
  EXPECT_EQ(read.GetLabelCount(), 2);
}

TEST(SheetDefinition, FreeAndDecorationRecordsKeepTheirValuesAndTheVersion) {
  CSheetDefinition free;
  free.version = 0x321;
  free.freeRecords = {Free(1, 2, 3, 4, 5)};
  ByteBuilder expected;
  expected.U16(0x321).Str("CD").Str("Ondix").Str("").Str("CD/DVD Label").Str("");
  expected.I32(2).I32(2).I32(0).I32(1).F64(2100).F64(2970).U32(1);
  // A free record stores its size before its position, so the label at (1, 2) gives 3, 4, 1, 2.
  // Unlike a fixed record, it keeps a margin of 5 when loaded.
  expected.I32(1).F64(3).F64(4).F64(1).F64(2).U16(0).U32(5).U32(0);
  EXPECT_EQ(StoreArchive([&](CArchive& ar) { free.Serialize(ar); }), expected.bytes());
  CSheetDefinition read;
  LoadArchive(expected.bytes(), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.version, 0x321);
  EXPECT_EQ(read.freeRecords[0].margin, 5u);
  EXPECT_EQ(StoreArchive([&](CArchive& ar) { read.Serialize(ar); }), expected.bytes());

  CSheetDefinition decorations;
  decorations.layoutKind = sheet_layout::kDecorationOnly;
  decorations.decoRecords = {FORMDATA_DECO{7, 1, 2, 3, 4}};
  const Bytes stored = StoreArchive([&](CArchive& ar) { decorations.Serialize(ar); });
  CSheetDefinition back;
  LoadArchive(stored, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.decoRecords.size(), 1u);
  EXPECT_EQ(back.decoRecords[0].kind, 7);
  EXPECT_DOUBLE_EQ(back.decoRecords[0].bottom, 4);
}

TEST(SheetDefinition, ACutOrInflatedRecordRaisesBeforeAllocating) {
  CSheetDefinition sheet = FixedSheet({Fixed(2, 2)});
  const Bytes whole = StoreArchive([&](CArchive& ar) { sheet.Serialize(ar); });
  // The first cut splits the two-byte version, and the last takes a single byte from the final
  // field; neither may pass for a shorter but complete sheet.
  for (std::size_t cut : {std::size_t{1}, std::size_t{40}, whole.size() - 30, whole.size() - 1}) {
    SCOPED_TRACE(cut);
    const Bytes shortened(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    CSheetDefinition read;
    EXPECT_EQ(Raised([&] { LoadArchive(shortened, [&](CArchive& ar) { read.Serialize(ar); }); }),
              "CArchiveException:3");
  }
  // A record count far beyond what the bytes can hold.
  ByteBuilder huge;
  huge.U16(768).Str("").Str("").Str("").Str("").Str("");
  // The heading is well formed, but only 64 bytes follow the record count.
  huge.I32(2).I32(1).I32(0).I32(1).F64(1).F64(1).U32(0x7FFFFFFF).Zeros(64);
  CSheetDefinition read;
  EXPECT_EQ(Raised([&] { LoadArchive(huge.bytes(), [&](CArchive& ar) { read.Serialize(ar); }); }),
            "CArchiveException:3");
}

// A stored length no sheet can have (not finite, or past 100000 of the
// unit) is damage, wherever it is.
TEST(SheetDefinition, StoredLengthsNoSheetCanHaveAreRefused) {
  const double infinity = std::numeric_limits<double>::infinity();
  // Each entry harms one field of a valid sheet. The limit applies to the size without its sign,
  // so -1e6 is refused, and the margin is measured in units: 0xFFFFFFFF hundredths are about 42.9
  // million.
  const struct {
    const char* name;
    std::function<void(CSheetDefinition&)> damage;
  } cases[] = {
      {"sheet width not a number", [](CSheetDefinition& s) { s.width = std::nan(""); }},
      {"sheet height infinite", [&](CSheetDefinition& s) { s.height = infinity; }},
      {"label width past any sheet", [](CSheetDefinition& s) { s.fixedRecords[0].width = 2.4e36; }},
      {"column past any sheet", [](CSheetDefinition& s) { s.fixedRecords[0].horizontalPositions[1] = -1e6; }},
      {"margin past any sheet", [](CSheetDefinition& s) { s.fixedRecords[0].margin = 0xFFFFFFFF; }},
      {"decoration past any sheet",
       [](CSheetDefinition& s) { s.fixedRecords[0].decorations.push_back(FORMDATA_DECO{4, 0, 0, 1e9, 1}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSheetDefinition sheet = FixedSheet({Fixed(2, 2)});
    EXPECT_TRUE(sheet.HasSheetLengths());
    c.damage(sheet);
    EXPECT_FALSE(sheet.HasSheetLengths());
    // Storing accepts such lengths and loading refuses them. The cause is 1, not 3, because no
    // byte is missing.
    const Bytes stored = StoreArchive([&](CArchive& ar) { sheet.Serialize(ar); });
    CSheetDefinition read;
    EXPECT_EQ(Raised([&] { LoadArchive(stored, [&](CArchive& ar) { read.Serialize(ar); }); }), "CArchiveException:1");
  }
}
