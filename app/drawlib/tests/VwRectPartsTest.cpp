// The rectangle-based part: rotated points, handle drags with their
// minimum sizes, mirroring, turning, scaling and its record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/tests/PartsTestSupport.h"

namespace {

// Suits values that are stored or added directly. Several results that have gone through sines and
// cosines are compared at 1e-6 instead.
constexpr double kTol = 1e-9;

void ExpectRect(const DRECT& r, double l, double t, double rr, double b, double tol = kTol) {
  EXPECT_NEAR(r.left, l, tol);
  EXPECT_NEAR(r.top, t, tol);
  EXPECT_NEAR(r.right, rr, tol);
  EXPECT_NEAR(r.bottom, b, tol);
}

}  // namespace

TEST(VwRectParts, NewPartHasTwoZeroPointsAndARotatedCopy) {
  CVwRectParts part;
  ASSERT_EQ(part.GetPointCount(), 2);
  ExpectRect(FrameOf(&part), 0, 0, 0, 0);
  EXPECT_EQ(part.GetAngle(), 0);
  EXPECT_EQ(part.GetMirrorFlags(), 0);
  // The stored points and the ones GetPoints hands out are separate arrays, so the frame can stay
  // upright in storage while callers see turned points.
  EXPECT_NE(part.GetPoints(), part.GetPointArray());
}

TEST(VwRectParts, HandleDragTable) {
  // Frame (0, 0)-(100, 50) dragged by (10, 10) at each handle: the corner
  // handles scale about the opposite corner, the edge handles keep one side.
  const struct {
    // Handles run clockwise from the left top corner: even numbers are corners, odd numbers are
    // edges. Handle 7 uses only the x offset, so left goes from 0 to 10 and the top stays at 0.
    int handle;
    DRECT frame;
  } cases[] = {{0, {10, 10, 100, 50}}, {1, {0, 10, 100, 50}}, {2, {0, 10, 110, 50}}, {3, {0, 0, 110, 50}},
               {4, {0, 0, 110, 60}},   {5, {0, 0, 100, 60}},  {6, {10, 0, 100, 60}}, {7, {10, 0, 100, 50}}};
  DetailSink sink(0);
  for (const auto& c : cases) {
    // Each case needs a fresh part, because MovePoint changes the frame and a second drag would
    // start from the first one's result.
    std::unique_ptr<CVwRectParts> part(MakeRect(0, 0, 100, 50));
    part->MovePoint(&sink, c.handle, 10, 10);
    SCOPED_TRACE(c.handle);
    ExpectRect(FrameOf(part.get()), c.frame.left, c.frame.top, c.frame.right, c.frame.bottom);
  }
}

// AddPoint on a new part puts an empty frame at the clicked point, and the drag opens it from
// there.
TEST(VwRectParts, NewFrameIsDraggedFromTheClickPoint) {
  DetailSink sink(1);
  CVwRectParts corner;
  corner.AddPoint({100, 200});
  corner.MovePoint(&sink, 4, 30, 20);
  ExpectRect(FrameOf(&corner), 100, 200, 130, 220);
  CVwRectParts edge;
  edge.AddPoint({100, 200});
  edge.MovePoint(&sink, 5, 30, 20);
  // Handle 5 is the bottom edge and sets only the height, 200 + 20 = 220. The drag gives no width,
  // yet the frame ends up 1 wide, so right is 100 + 1.
  ExpectRect(FrameOf(&edge), 100, 200, 101, 220);
}

// MoveHandle corrects the offset in place and MovePoint applies it, so the limits are seen only
// when both run in this order. Dragging a width of 100 by 99.5 would leave 0.5, which is below
// both minimums.
TEST(VwRectParts, MinimumSizeDuringAHandleDrag) {
  DetailSink sink(1);
  const struct {
    const char* name;
    DRECT frame;
    double angle;
    // 4 is MK_SHIFT. With it the height follows the width: 100 shrinks to 1.0, a factor of 0.01,
    // so 400 becomes 4.0.
    UINT flags;
    double shrinkBy;  // along the frame's own x axis
    double width, height;
  } cases[] = {
      {"upright frame stops at 1.0", {0, 0, 100, 50}, 0, 0, 99.5, 1.0, 50},
      {"turned frame stops at 2.0", {0, 0, 100, 50}, 30, 0, 99.5, 2.0, 50},
      {"shift keeps the proportions", {0, 0, 100, 400}, 0, 4, 99.5, 1.0, 4.0},
      {"a wide enough drag is left alone", {0, 0, 100, 50}, 0, 0, 90, 10, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CVwRectParts> part(MakeRect(c.frame.left, c.frame.top, c.frame.right, c.frame.bottom, c.angle));
    const double a = DegreesToRadians(c.angle);
    // With y pointing down and angles turning counter-clockwise, the frame's x axis is (cos a,
    // -sin a). The offset is that axis times -shrinkBy, so only the width is dragged.
    DPOINT offset{-c.shrinkBy * std::cos(a), c.shrinkBy * std::sin(a)};
    int handle = 4;
    part->MoveHandle(&sink, c.flags, &handle, &offset, {0, 0});
    EXPECT_EQ(handle, 4);
    part->MovePoint(&sink, handle, offset.x, offset.y);
    const DRECT f = FrameOf(part.get());
    EXPECT_NEAR(f.right - f.left, c.width, 1e-6);
    EXPECT_NEAR(f.bottom - f.top, c.height, 1e-6);
  }
}

TEST(VwRectParts, MirroredHandleScaleSwapsHandlesAndFollowsTheEdge) {
  std::unique_ptr<CVwRectParts> part(MakeRect(0, 0, 100, 50));
  part->Mirror(nullptr, 1);
  DPOINT factors{};
  DPOINT anchor{};
  DPOINT offset{10, 10};
  part->ComputeHandleScale(&factors, 4, &offset, &anchor);  // acts as handle 2
  // The mirror turns the offset (10, 10) into (-10, 10). Moving the right top corner by that gives
  // (100 - 10) / 100 = 0.9 and (50 - 10) / 50 = 0.8, about the left bottom corner (0, 50).
  EXPECT_NEAR(factors.x, 0.9, kTol);
  EXPECT_NEAR(factors.y, 0.8, kTol);
  EXPECT_NEAR(anchor.x, 0, kTol);
  EXPECT_NEAR(anchor.y, 50, kTol);
  EXPECT_NEAR(offset.x, -10, kTol);

  DPOINT edgeOffset{10, 10};
  part->ComputeHandleScale(&factors, 5, &edgeOffset, &anchor);  // acts as handle 1
  // An edge handle scales one axis, so the other factor is exactly 1 and needs no tolerance.
  EXPECT_EQ(factors.x, 1);
  EXPECT_NEAR(factors.y, 0.8, kTol);
  EXPECT_NEAR(edgeOffset.x, 0, kTol);  // reduced to the edge's direction
  EXPECT_NEAR(edgeOffset.y, 10, kTol);
}

TEST(VwRectParts, AnglesMirrorFlagsAndTurns) {
  std::unique_ptr<CVwRectParts> part(MakeRect(0, 0, 10, 10));
  part->SetAngle(-90);
  EXPECT_EQ(part->GetAngle(), 270);
  // Back to 0, so that the turn of 400 alone decides the result: 400 - 360 = 40.
  part->SetAngle(0);
  part->Rotate(400, nullptr);
  EXPECT_NEAR(part->GetAngle(), 40, kTol);

  std::unique_ptr<CVwRectParts> swung(MakeRect(0, 0, 10, 10));
  const DPOINT pivot{100, 0};
  swung->Rotate(90, &pivot);
  const DRECT f = FrameOf(swung.get());
  // The centre (5, 5) lies (-95, 5) from the pivot. A counter-clockwise quarter turn with y down
  // makes that (5, 95), which puts the centre at (105, 95).
  EXPECT_NEAR((f.left + f.right) / 2, 105, 1e-6);
  EXPECT_NEAR((f.top + f.bottom) / 2, 95, 1e-6);
  EXPECT_NEAR(swung->GetAngle(), 90, kTol);

  std::unique_ptr<CVwRectParts> mirrored(MakeRect(0, 0, 10, 20));
  mirrored->Mirror(nullptr, 1);
  EXPECT_EQ(mirrored->GetMirrorFlags(), CVwRectParts::kMirrorX);
  mirrored->Mirror(nullptr, 0);
  EXPECT_EQ(mirrored->GetMirrorFlags(), CVwRectParts::kMirrorX | CVwRectParts::kMirrorY);
  // A second mirror on the same axis clears its flag again, so one more call for each axis brings
  // the flags back to 0.
  mirrored->Mirror(nullptr, 1);
  mirrored->Mirror(nullptr, 0);
  EXPECT_EQ(mirrored->GetMirrorFlags(), 0);
  ExpectRect(FrameOf(mirrored.get()), 0, 0, 10, 20);
}

// A handle number means different things in the two modes. Outside detail mode the right bottom
// corner of the upright box is 2 of four, while in detail mode the matching corner of the turned
// frame is 4 of eight.
TEST(VwRectParts, TurnedPartShowsFourHandlesOnItsUprightBoxOutsideDetailMode) {
  std::unique_ptr<CVwRectParts> part(MakeRect(0, 0, 100, 50, 30));
  DetailSink frameMode(0);
  DetailSink detail(1);
  EXPECT_EQ(part->GetHandleCount(&frameMode), 4);
  EXPECT_EQ(part->GetHandleCount(&detail), 8);
  DPOINT frame[4];
  part->GetFrame(frame, 0);
  DRECT box{};
  BoundingDRect(&box, frame, 4);
  DPOINT h{};
  part->GetHandlePoint(&h, &frameMode, 2);
  EXPECT_NEAR(h.x, box.right, kTol);
  EXPECT_NEAR(h.y, box.bottom, kTol);
  part->GetHandlePoint(&h, &detail, 4);
  EXPECT_NEAR(h.x, frame[2].x, kTol);
  EXPECT_NEAR(h.y, frame[2].y, kTol);
  EXPECT_EQ(part->IsRotated(), 1);
}

TEST(VwRectParts, ScaleOfATurnedPartIsUniformOutsideDetailMode) {
  std::unique_ptr<CVwRectParts> uniform(MakeRect(0, 0, 100, 50, 30));
  DetailSink frameMode(0);
  uniform->Scale(&frameMode, 2, 3, 0, 0);
  const DRECT f = FrameOf(uniform.get());
  // The factor 2 is used for both sides and 3 is not used: 100 by 50 becomes 200 by 100, which
  // keeps the proportions.
  EXPECT_NEAR(f.right - f.left, 200, 1e-6);
  EXPECT_NEAR(f.bottom - f.top, 100, 1e-6);

  std::unique_ptr<CVwRectParts> along(MakeRect(0, 0, 100, 50, 30));
  // Copied before the call, because Scale changes the points that GetPoints returns. In detail
  // mode each turned point is scaled by 2 and 3 about the origin.
  DPOINT expected[2] = {along->GetPoints()[0], along->GetPoints()[1]};
  for (DPOINT& p : expected) p = {2 * p.x, 3 * p.y};
  DetailSink detail(1);
  along->Scale(&detail, 2, 3, 0, 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(along->GetPoints()[i].x, expected[i].x, 1e-6);
    EXPECT_NEAR(along->GetPoints()[i].y, expected[i].y, 1e-6);
  }
}

// The width takes on the height here, 200 by 100 becoming 100 by 100. A frame without width, or
// without any size, keeps its values, turned or not.
TEST(VwRectParts, StandardRatioKeepsTheLeftTopAndFlatFrames) {
  std::unique_ptr<CVwRectParts> part(MakeRect(10, 10, 210, 110));
  part->RestoreStandardRatio();
  ExpectRect(FrameOf(part.get()), 10, 10, 110, 110);
  std::unique_ptr<CVwRectParts> line(MakeRect(0, 0, 0, 80));
  line->RestoreStandardRatio();
  ExpectRect(FrameOf(line.get()), 0, 0, 0, 80);
  std::unique_ptr<CVwRectParts> dot(MakeRect(4, 4, 4, 4, 30));
  dot->RestoreStandardRatio();
  ExpectRect(FrameOf(dot.get()), 4, 4, 4, 4, 1e-6);
}

TEST(VwRectParts, LockedRectangleIgnoresItsGuardedOperations) {
  std::unique_ptr<CVwRectParts> part(MakeRect(0, 0, 100, 50));
  part->SetLocked(TRUE);
  DetailSink sink(1);
  part->MovePoint(&sink, 4, 10, 10);
  part->Rotate(30, nullptr);
  part->SetAngle(45);
  part->Mirror(&sink, 1);
  ExpectRect(FrameOf(part.get()), 0, 0, 100, 50);
  EXPECT_EQ(part->GetAngle(), 0);
  EXPECT_EQ(part->GetMirrorFlags(), 0);
}

TEST(VwRectPartsArchive, PlainRecordIsFiftyFourBytesAndReadsBack) {
  std::unique_ptr<CVwRectParts> part(MakeRect(-10, 5, 30, 45, 33.5));
  part->Mirror(nullptr, 0);
  const Bytes bytes = StoreBytes([&](CArchive& ar) { part->Serialize(ar); });
  // The point count takes 4 bytes and two points of two doubles take 32. The angle fills bytes 44
  // to 51 and the mirror flags the last two.
  ASSERT_EQ(bytes.size(), 54u);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{2, 0}));

  CVwRectParts back;
  LoadingArchive in(bytes);
  back.Serialize(in.ar());
  EXPECT_EQ(back.GetAngle(), 33.5);
  EXPECT_EQ(back.GetMirrorFlags(), CVwRectParts::kMirrorY);
  ExpectRect(FrameOf(&back), -10, 5, 30, 45);
  // The turned points must match as well, so loading has to bring them into line with the angle it
  // has read.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(back.GetPoints()[i].x, part->GetPoints()[i].x, kTol);
    EXPECT_NEAR(back.GetPoints()[i].y, part->GetPoints()[i].y, kTol);
  }
}

TEST(VwRectPartsArchive, AngleOutsideOneTurnStaysAsRead) {
  std::unique_ptr<CVwRectParts> part(MakeRect(0, 0, 10, 10));
  Bytes bytes = StoreBytes([&](CArchive& ar) { part->Serialize(ar); });
  const double stored = 725;
  // Replaces only the angle in the record. Rotate folds 400 into 40, but loading keeps 725, so
  // code that reads GetAngle can meet values beyond 360.
  std::memcpy(bytes.data() + 44, &stored, 8);
  CVwRectParts back;
  LoadingArchive in(bytes);
  back.Serialize(in.ar());
  EXPECT_EQ(back.GetAngle(), 725);
}

TEST(VwRectPartsArchive, FrameWithOtherThanTwoPointsIsRefused) {
  CVwParts three;
  for (double x : {0.0, 1.0, 2.0}) three.AddPoint({x, x});
  // The ten zero bytes stand in for the angle (8) and the flags (2) after the base record. The
  // data therefore does not run out, and the refusal comes from the count of three points.
  const Bytes bytes = Concat({StoreBytes([&](CArchive& ar) { three.Serialize(ar); }), Bytes(10, 0)});
  CVwRectParts back;
  LoadingArchive in(bytes);
  EXPECT_EQ(ArchiveCause([&] { back.Serialize(in.ar()); }), CArchiveException::genericException);
}
