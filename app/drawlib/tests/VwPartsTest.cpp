// The base part: editing operations, the lock flag, handles, gamma and the
// archive record.

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <memory>

#include "app/drawlib/parts/VwParts.h"
#include "app/drawlib/tests/PartsTestSupport.h"

namespace {

// Tests the base part through its point list: each case builds a part from points, applies an
// operation and compares the coordinates that result. The handle tests switch between frame and
// detail mode through the number given to DetailSink. The archive tests write a part to bytes and
// read them into another that already holds a point, which shows whether loading replaces the old
// points and whether a refused record leaves them alone.
std::unique_ptr<CVwParts> Polyline(std::initializer_list<DPOINT> points) {
  auto part = std::make_unique<CVwParts>();
  for (const DPOINT& p : points) part->AddPoint(p);
  return part;
}

// The tolerance is needed because turning goes through sines and cosines, which leave tiny
// remainders where the exact result is 0.
void ExpectPoint(const DPOINT& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

}  // namespace

// The steps add up on one part. The third point goes from (10, 20) to (15, 15) by the move.
// Scaling by 2 and 3 about (5, -5) then gives 5 + 10 * 2 = 25 and -5 + 20 * 3 = 55, while the
// first point lies on the centre and stays.
TEST(VwParts, EditingOperationsMoveThePoints) {
  auto part = Polyline({{0, 0}, {10, 0}, {10, 20}});
  part->Move(5, -5);
  ExpectPoint(part->GetPoints()[2], 15, 15);
  part->MovePoint(nullptr, 1, 1, 1);
  ExpectPoint(part->GetPoints()[1], 16, -4);
  part->MovePoint(nullptr, 7, 100, 100);  // outside the points: nothing moves
  ExpectPoint(part->GetPoints()[1], 16, -4);
  part->Scale(nullptr, 2, 3, 5, -5);
  ExpectPoint(part->GetPoints()[0], 5, -5);
  ExpectPoint(part->GetPoints()[2], 25, 55);
  // A quarter turn is counter-clockwise on the screen: right becomes up.
  auto arm = Polyline({{0, 0}, {10, 0}});
  const DPOINT origin{0, 0};
  arm->Rotate(90, &origin);
  ExpectPoint(arm->GetPoints()[1], 0, -10);
  // Mirror in x about the centre of the points' box.
  arm = Polyline({{0, 0}, {10, 4}});
  // The box runs from 0 to 10 in x, so each x becomes 10 - x and y is kept.
  arm->Mirror(nullptr, 1);
  ExpectPoint(arm->GetPoints()[0], 10, 0);
  ExpectPoint(arm->GetPoints()[1], 0, 4);
}

TEST(VwParts, LockedPartIgnoresEditingButNotPointListChanges) {
  auto part = Polyline({{0, 0}, {10, 10}});
  part->SetLocked(TRUE);
  DetailSink sink(0);
  part->Move(5, 5);
  part->MovePoint(&sink, 0, 5, 5);
  part->Scale(&sink, 2, 2, 0, 0);
  part->Rotate(45, nullptr);
  part->Mirror(&sink, 1);
  ExpectPoint(part->GetPoints()[0], 0, 0);
  ExpectPoint(part->GetPoints()[1], 10, 10);
  int handle = -1;
  // The point asked for lies exactly on the first handle, so the lock alone explains the miss.
  EXPECT_EQ(part->HitTestHandle(0, 0, &handle, &sink), 0);

  part->AddPoint({20, 0});
  EXPECT_EQ(part->GetPointCount(), 3);
  // Scales the part's own array in place about (0, 0), so the new third point goes from 20 to 40
  // in spite of the lock.
  part->ScalePoints(0, 0, part->GetPoints(), 2, 2);
  ExpectPoint(part->GetPoints()[2], 40, 0);
  part->RemoveLastPoint(0);
  EXPECT_EQ(part->GetPointCount(), 2);
}

TEST(VwParts, RemoveLastPointAndOnePointEdges) {
  auto single = Polyline({{3, 4}});
  // With 0 one point is removed, with 1 the whole list goes. Once empty, GetPoints returns null,
  // so callers must check the count before they index.
  single->RemoveLastPoint(0);
  EXPECT_EQ(single->GetPointCount(), 0);
  EXPECT_EQ(single->GetPoints(), nullptr);
  auto many = Polyline({{0, 0}, {1, 1}, {2, 2}});
  many->RemoveLastPoint(1);
  EXPECT_EQ(many->GetPointCount(), 0);
  auto one = Polyline({{3, 4}});
  // Without a given centre the part turns about its own, which for a single point is the point
  // itself.
  one->Rotate(90, nullptr);
  ExpectPoint(one->GetPoints()[0], 3, 4);
}

// The eight frame handles run clockwise from the top left corner, with corners at even and edge
// middles at odd numbers. A number outside 0 to 7 gives the top left corner instead of failing.
TEST(VwParts, HandlesSitOnTheFrameOutsideDetailMode) {
  auto part = Polyline({{0, 0}, {100, 50}});
  DetailSink frameMode(0);
  EXPECT_EQ(part->GetHandleCount(&frameMode), 8);
  const struct {
    int index;
    double x, y;
  } cases[] = {{0, 0, 0},  {1, 50, 0},  {2, 100, 0}, {3, 100, 25}, {4, 100, 50},
               {5, 50, 50}, {6, 0, 50}, {7, 0, 25},  {8, 0, 0},    {-1, 0, 0}};
  for (const auto& c : cases) {
    DPOINT p{};
    part->GetHandlePoint(&p, &frameMode, c.index);
    ExpectPoint(p, c.x, c.y);
  }
  DPOINT opposite{};
  // The opposite handle is half the count further on: 1 + 4 = 5, the middle of the bottom edge.
  part->GetOppositeHandlePoint(&opposite, &frameMode, 1);
  ExpectPoint(opposite, 50, 50);
  // A part without handles has no opposite one: its handle point stands in
  // (no division by a handle count of zero).
  CVwParts empty;
  DetailSink pointsMode(1);
  ASSERT_EQ(empty.GetHandleCount(&pointsMode), 0);
  // Both points start with the same values, so the comparison holds even if GetHandlePoint leaves
  // its argument untouched.
  DPOINT none{7, 7};
  empty.GetOppositeHandlePoint(&none, &pointsMode, 3);
  DPOINT own{7, 7};
  empty.GetHandlePoint(&own, &pointsMode, 3);
  ExpectPoint(none, own.x, own.y);
  DetailSink detail(1);
  // In detail mode each point is a handle, so the count follows the point list.
  EXPECT_EQ(part->GetHandleCount(&detail), 2);
  DPOINT p{};
  part->GetHandlePoint(&p, &detail, 1);
  ExpectPoint(p, 100, 50);
  EXPECT_EQ(part->ShowsAllHandles(&detail), 1);
  EXPECT_EQ(part->ShowsAllHandles(&frameMode), 0);
}

// The sides are 200 and 100, so the width shrinks to 100 with the top left corner fixed and the
// right edge lands at 110. Flat parts have a side of zero, for which a ratio would mean dividing
// by zero; they must stay unchanged.
TEST(VwParts, StandardRatioSquaresOnTheShorterSideAndLeavesFlatPartsAlone) {
  auto wide = Polyline({{10, 20}, {210, 120}});
  wide->RestoreStandardRatio();
  ExpectPoint(wide->GetPoints()[0], 10, 20);
  ExpectPoint(wide->GetPoints()[1], 110, 120);
  const DPOINT flats[][2] = {{{0, 0}, {0, 50}}, {{0, 7}, {30, 7}}, {{5, 5}, {5, 5}}};
  for (const auto& ends : flats) {
    auto flat = Polyline({ends[0], ends[1]});
    const DPOINT before = flat->GetPoints()[1];
    flat->RestoreStandardRatio();
    EXPECT_FALSE(std::isnan(flat->GetPoints()[1].x) || std::isnan(flat->GetPoints()[1].y));
    ExpectPoint(flat->GetPoints()[1], before.x, before.y);
  }
}

// Each channel becomes 255 * (c / 255) ^ (1 / gamma), rounded: 128 gives 180.7 and so 181 for
// gamma 2, and 64.3 and so 64 for gamma 0.5. The ends 0 and 255 stay put, and the top byte is
// cleared even for gamma 1.
TEST(VwParts, GammaCorrectionPerChannel) {
  CVwParts part;
  EXPECT_EQ(part.GammaCorrectColor(1.0, 0xFF123456u), 0x00123456u);
  EXPECT_EQ(part.GammaCorrectColor(2.0, RGB(128, 0, 255)), RGB(181, 0, 255));
  EXPECT_EQ(part.GammaCorrectColor(0.5, RGB(128, 128, 128)), RGB(64, 64, 64));
}

TEST(VwParts, CopyAndDefaults) {
  auto part = Polyline({{1, 2}, {3, 4}});
  part->SetLocked(TRUE);
  part->SetStateWord(77);
  // The clone has its own point array, so editing one part cannot move the other. Lock and state
  // word are copied, but the clone belongs to no group.
  std::unique_ptr<CVwParts> copy(part->Clone(0));
  EXPECT_EQ(copy->GetPointCount(), 2);
  EXPECT_NE(copy->GetPointArray(), part->GetPointArray());
  EXPECT_TRUE(copy->IsLocked());
  EXPECT_EQ(copy->GetStateWord(), 77u);
  EXPECT_EQ(copy->GetGroup(), nullptr);
  EXPECT_EQ(part->ShouldDiscard(), 0);
  EXPECT_EQ(part->CanMirror(), 1);
  EXPECT_EQ(part->HasStandardRatio(), 1);
  EXPECT_EQ(part->SelectAfterCreate(), 1);
  EXPECT_EQ(part->GetAttribute(5, nullptr, 0), 0);
  EXPECT_EQ(part->SetAttribute(5, 1, 0), 0);
}

TEST(VwPartsArchive, RecordWithoutPointsIsTwelveBytesAndReadsBack) {
  CVwParts part;
  part.SetLocked(TRUE);
  part.SetStateWord(0xABCD);
  const Bytes bytes = StoreBytes([&](CArchive& ar) { part.Serialize(ar); });
  EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0xCD, 0xAB, 0, 0}));
  CVwParts back;
  // This point must vanish: a stored count of zero empties the list instead of leaving it as it
  // was.
  back.AddPoint({9, 9});
  LoadingArchive in(bytes);
  back.Serialize(in.ar());
  EXPECT_EQ(back.GetPointCount(), 0);
  EXPECT_TRUE(back.IsLocked());
  EXPECT_EQ(back.GetStateWord(), 0xABCDu);
}

TEST(VwPartsArchive, PointsReadBackThroughTheObjectRecord) {
  auto part = Polyline({{1.5, -2}, {3, 4}, {-5, 6.25}});
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << static_cast<const CObject*>(part.get()); });
  LoadingArchive in(bytes);
  // ReadObject creates the part from the class named in the record, and the caller owns the
  // result.
  std::unique_ptr<CObject> back(in.ar().ReadObject(RUNTIME_CLASS(CVwParts)));
  auto* loaded = static_cast<CVwParts*>(back.get());
  ASSERT_EQ(loaded->GetPointCount(), 3);
  ExpectPoint(loaded->GetPoints()[2], -5, 6.25);
  EXPECT_EQ(RUNTIME_CLASS(CVwParts)->m_wSchema, VERSIONABLE_SCHEMA);
}

TEST(VwPartsArchive, PointCountBeyondTheFileIsRefusedWithoutReadingOrAllocating) {
  // A point takes 16 bytes and 40 follow the count. Three points need 48, just too many. For
  // 0x10000000 the size in bytes wraps to 0 in 32 bits, so a check on that product would let it
  // pass; 0xFFFFFFFF turns into -1 if taken as signed.
  for (DWORD count : {DWORD{3}, DWORD{0x10000000}, DWORD{0xFFFFFFFF}}) {
    const Bytes bytes = Concat({{static_cast<BYTE>(count), static_cast<BYTE>(count >> 8), static_cast<BYTE>(count >> 16),
                                 static_cast<BYTE>(count >> 24)},
                                Bytes(40, 0)});
    CVwParts part;
    part.AddPoint({1, 1});
    LoadingArchive in(bytes);
    const int cause = ArchiveCause([&] { part.Serialize(in.ar()); });
    EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::genericException) << count;
    // Nothing half-read: the part keeps what it had.
    ASSERT_EQ(part.GetPointCount(), 1) << count;
    ExpectPoint(part.GetPoints()[0], 1, 1);
  }
}

// A stored point that is not a number, or lies more than 10^9 units from the
// page's centre, can only come from a damaged file: the part is refused
// whole and keeps what it had. Points up to that bound read back.
TEST(VwPartsArchive, PointsBeyondThePartBoundOrNotNumbersAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    DPOINT point;
    bool read;
  } cases[] = {{{1e9, -1e9}, true}, {{1.0000001e9, 0}, false}, {{0, -2e9}, false},
               {{nan, 0}, false},   {{0, inf}, false},          {{-inf, 0}, false}};
  for (const auto& c : cases) {
    // The doubtful point comes second, after a good one, so a reader that stored points as it went
    // would be caught with the first already changed. Storing does not check the bound, which lets
    // the test produce such bytes.
    auto stored = Polyline({{0, 0}, c.point});
    const Bytes bytes = StoreBytes([&](CArchive& ar) { stored->Serialize(ar); });
    CVwParts part;
    part.AddPoint({1, 1});
    LoadingArchive in(bytes);
    const int cause = ArchiveCause([&] { part.Serialize(in.ar()); });
    // ArchiveCause gives -1 when nothing was thrown. The bound itself is included: 1e9 reads back
    // on both sides of zero, while 1.0000001e9 is refused.
    EXPECT_EQ(cause, c.read ? -1 : CArchiveException::genericException) << c.point.x << "," << c.point.y;
    EXPECT_EQ(part.GetPointCount(), c.read ? 2 : 1) << c.point.x << "," << c.point.y;
  }
}
