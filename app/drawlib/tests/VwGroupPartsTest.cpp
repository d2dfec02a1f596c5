// The group part: its frame, editing as a whole, its record and ungrouping.

#include <gtest/gtest.h>

#include <memory>

#include "app/drawlib/parts/VwGroupParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "platform/framework/collections/StringList.h"

namespace {

// Two 10 by 10 boxes at opposite corners of a 30 by 30 frame whose centre is (15, 15). The
// expected numbers in the tests below follow from this layout. The group takes over the children
// it is given.
std::unique_ptr<CVwGroupParts> TwoBoxes() {
  auto group = std::make_unique<CVwGroupParts>();
  group->AddChild(MakeRect(0, 0, 10, 10));
  group->AddChild(MakeRect(20, 20, 30, 30));
  return group;
}

// The index must lie within the list, since the position found is used without a check.
CVwParts* Child(const CVwGroupParts& group, int index) {
  return static_cast<CVwParts*>(group.GetChildren().GetAt(group.GetChildren().FindIndex(index)));
}

// Compares with a tolerance because turning and scaling go through floating point.
void ExpectFrame(CVwParts* part, double l, double t, double r, double b) {
  const DRECT f = FrameOf(part);
  EXPECT_NEAR(f.left, l, 1e-6);
  EXPECT_NEAR(f.top, t, 1e-6);
  EXPECT_NEAR(f.right, r, 1e-6);
  EXPECT_NEAR(f.bottom, b, 1e-6);
}

}  // namespace

TEST(VwGroupParts, FrameIsTheUnionOfTheChildren) {
  CVwGroupParts empty;
  DPOINT frame[4];
  // A group without children still fills in all four corners, with zeros.
  empty.GetFrame(frame, 0);
  for (const DPOINT& c : frame) EXPECT_TRUE(c.x == 0 && c.y == 0);
  auto group = TwoBoxes();
  ExpectFrame(group.get(), 0, 0, 30, 30);
  // AddChild also sets the child's link back to its group.
  EXPECT_EQ(Child(*group, 1)->GetGroup(), group.get());
}

TEST(VwGroupParts, RotatedChildMakesFourHandlesAndUniformScaling) {
  auto group = TwoBoxes();
  DetailSink sink(1);
  EXPECT_EQ(group->GetHandleCount(&sink), 8);
  // Turning a single child is enough to make the whole group count as rotated, which leaves it
  // just the four corner handles.
  Child(*group, 0)->SetAngle(30);
  EXPECT_EQ(group->IsRotated(), 1);
  EXPECT_EQ(group->GetHandleCount(&sink), 4);
  // Factors 2 and 3 are asked for, but the child comes out 20 by 20, so 2 applies to both axes.
  // Unequal factors would shear a turned rectangle into a shape that a frame with an angle cannot
  // hold.
  group->Scale(&sink, 2, 3, 0, 0);
  const DRECT second = FrameOf(Child(*group, 1));
  EXPECT_NEAR(second.right - second.left, 20, 1e-6);
  EXPECT_NEAR(second.bottom - second.top, 20, 1e-6);
}

TEST(VwGroupParts, HandleDragScalesEveryChildAboutTheOppositeCorner) {
  auto group = TwoBoxes();
  DetailSink sink(1);
  // The drag is an offset, not a target: the corner moves from 30 to 60, a factor of 60 / 30 = 2,
  // which takes the second child from 20..30 to 40..60.
  group->MovePoint(&sink, 4, 30, 30);  // frame 30 -> 60 about (0, 0)
  ExpectFrame(Child(*group, 1), 40, 40, 60, 60);
  ExpectFrame(group.get(), 0, 0, 60, 60);
}

// A side of no length (a group of one flat line) keeps its factor at 1 when
// a handle is dragged across it, instead of dividing by zero; the other
// side scales as usual. A rectangle part does the same.
TEST(VwGroupParts, AHandleDragOnASideOfNoLengthKeepsThatSide) {
  DetailSink sink(1);
  auto group = std::make_unique<CVwGroupParts>();
  group->AddChild(MakeRect(0, 10, 40, 10));  // flat: no height
  // The width grows from 40 to 40 + 40 = 80, a factor of 2. The height is 0, so the 25 dragged
  // downwards has nothing to scale and top and bottom both stay at 10.
  group->MovePoint(&sink, 4, 40, 25);        // the bottom-right handle
  ExpectFrame(group.get(), 0, 10, 80, 10);
  std::unique_ptr<CVwRectParts> flat(MakeRect(0, 10, 40, 10));
  flat->MovePoint(&sink, 4, 40, 25);
  ExpectFrame(flat.get(), 0, 10, 80, 10);
}

TEST(VwGroupParts, MirrorAndAngleLeaveAGroupAloneAndRotateTurnsAboutItsCentre) {
  auto group = TwoBoxes();
  // Both calls are accepted without effect; the frame checked next is the original one.
  group->Mirror(nullptr, 1);
  group->SetAngle(45);
  ExpectFrame(group.get(), 0, 0, 30, 30);
  EXPECT_EQ(group->CanMirror(), 0);
  EXPECT_EQ(group->HasStandardRatio(), 0);
  group->Rotate(90, nullptr);  // about (15, 15): the children swap corners
  // The first child's centre moves from (5, 5) to (5, 25), from the top-left corner to the
  // bottom-left one.
  ExpectFrame(Child(*group, 0), 0, 20, 10, 30);
  // The turn is passed on to the children, each keeping its own angle, while the group's frame is
  // taken upright from them again and still spans 0 to 30.
  EXPECT_NEAR(Child(*group, 0)->GetAngle(), 90, 1e-9);
  DPOINT frame[4];
  group->GetFrame(frame, 0);
  EXPECT_NEAR(frame[0].x, 0, 1e-6);
  EXPECT_NEAR(frame[2].y, 30, 1e-6);
}

TEST(VwGroupParts, LockedGroupIgnoresEditing) {
  auto group = TwoBoxes();
  group->SetLocked(TRUE);
  DetailSink sink(1);
  // Each of these four calls would change the frame of an unlocked group, so the single frame
  // check afterwards covers them all.
  group->Move(5, 5);
  group->MovePoint(&sink, 4, 10, 10);
  group->Scale(&sink, 2, 2, 0, 0);
  group->Rotate(90, nullptr);
  ExpectFrame(group.get(), 0, 0, 30, 30);
  int handle = -1;
  // The point lies exactly on the bottom-right corner, where an unlocked group would have a
  // handle.
  EXPECT_EQ(group->HitTestHandle(30, 30, &handle, &sink), 0);
}

TEST(VwGroupParts, CloneHasNoContainerAndOwnChildren) {
  CVwPartsContainer container(nullptr);
  // The container owns the part from AddPart on, hence the release. The clone further down belongs
  // to the caller and is held in a unique_ptr.
  auto* group = TwoBoxes().release();
  container.AddPart(group);
  std::unique_ptr<CVwParts> copy(group->Clone(0));
  auto* copied = static_cast<CVwGroupParts*>(copy.get());
  EXPECT_EQ(copied->GetContainer(), nullptr);
  EXPECT_EQ(Child(*group, 0)->GetContainer(), &container);  // through the top group
  ASSERT_EQ(copied->GetChildren().GetCount(), 2);
  // The copy is deep: it has its own children, and their group links lead to the copy and not to
  // the source.
  EXPECT_NE(Child(*copied, 0), Child(*group, 0));
  EXPECT_EQ(Child(*copied, 0)->GetGroup(), copied);
}

TEST(VwGroupPartsArchive, RecordHoldsOnlyTheChildrenAndRederivesTheFrame) {
  auto group = TwoBoxes();
  auto inner = std::make_unique<CVwGroupParts>();
  inner->AddChild(MakeRect(-5, -5, 0, 0));
  group->AddChild(inner.release());
  group->SetLocked(TRUE);
  const Bytes bytes = StoreBytes([&](CArchive& ar) { group->Serialize(ar); });
  // The record opens with the child count as a two-byte word, low byte first.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), (Bytes{3, 0}));
  CVwGroupParts back;
  LoadingArchive in(bytes);
  back.Serialize(in.ar());
  ASSERT_EQ(back.GetChildren().GetCount(), 3);
  // The lock set before storing is not part of the record, so the loaded group is unlocked.
  EXPECT_FALSE(back.IsLocked());
  ExpectFrame(&back, -5, -5, 30, 30);
  auto* nested = static_cast<CVwGroupParts*>(Child(back, 2));
  EXPECT_EQ(nested->GetGroup(), &back);
  // GetGroup gives the direct parent, while GetTopGroup climbs to the outermost group.
  EXPECT_EQ(Child(*nested, 0)->GetTopGroup(), &back);
}

TEST(VwGroupPartsArchive, DamagedChildListsAreRefusedWhole) {
  auto group = TwoBoxes();
  const Bytes good = StoreBytes([&](CArchive& ar) { group->Serialize(ar); });
  Bytes repeated = good;
  // Raises the low byte of the count from 2 to 3, so that the reader takes the appended bytes for
  // a third child.
  repeated[0] = 3;
  // An archive numbers classes and objects together from 1: the rectangle class is 1 and the first
  // child 2, so this word refers back to that child.
  repeated.insert(repeated.end(), {0x02, 0x00});  // the first child again
  Bytes notAPart = good;
  notAPart[0] = 3;
  const Bytes list = StoreBytes([](CArchive& ar) {
    CStringList strings;
    // A valid archived object of a class that is no part, so only the type check can refuse it.
    ar << static_cast<const CObject*>(&strings);
  });
  notAPart.insert(notAPart.end(), list.begin(), list.end());
  Bytes tooMany = good;
  tooMany[0] = 0xFF;
  tooMany[1] = 0xFF;
  // A count word of 0xFFFF announces a four-byte count behind it, here 0x0FFFFFFF, far more
  // children than the bytes can hold.
  tooMany.insert(tooMany.begin() + 2, {0xFF, 0xFF, 0xFF, 0x0F});

  const struct {
    const char* name;
    Bytes bytes;
    int cause;
  } cases[] = {{"repeated child", repeated, CArchiveException::badIndex},
               {"not a part", notAPart, CArchiveException::badClass},
               {"count beyond the file", tooMany, CArchiveException::endOfFile},
               {"cut short", Bytes(good.begin(), good.end() - 3), CArchiveException::endOfFile}};
  for (const auto& c : cases) {
    CVwGroupParts back;
    // This child is there before the load and must be the only one after it: a failed load adds
    // none of the children it had already read.
    back.AddChild(MakeRect(1, 1, 2, 2));
    LoadingArchive in(c.bytes);
    EXPECT_EQ(ArchiveCause([&] { back.Serialize(in.ar()); }), c.cause) << c.name;
    EXPECT_EQ(back.GetChildren().GetCount(), 1) << c.name;
  }
}

TEST(VwGroupPartsArchive, NestingBeyondTheLimitIsRefused) {
  // Groups inside groups, deeper than any document needs.
  Bytes bytes;
  // The archive's form for a class met for the first time: the tag 0xFFFF, a schema of 0, the
  // name's length 13, then the name.
  const Bytes groupClass = Concat({{0xFF, 0xFF, 0x00, 0x00, 0x0D, 0x00}, Text("CVwGroupParts")});
  // Both ends count, so this nests kMaxNesting + 2 groups inside the outer one, each the only
  // child of the one around it.
  for (int depth = 0; depth <= CVwGroupParts::kMaxNesting + 1; ++depth) {
    bytes.insert(bytes.end(), {1, 0});
    // Later levels refer back to the class: the word 0x8001 is the class flag 0x8000 with index 1.
    const Bytes reference = depth == 0 ? groupClass : Bytes{0x01, 0x80};
    bytes.insert(bytes.end(), reference.begin(), reference.end());
  }
  // The innermost group has no children, which completes the stream. Only the depth can then be
  // the reason for the refusal, not an early end of file.
  bytes.insert(bytes.end(), {0, 0});
  CVwGroupParts back;
  LoadingArchive in(bytes);
  EXPECT_EQ(ArchiveCause([&] { back.Serialize(in.ar()); }), CArchiveException::genericException);
}

TEST(VwGroupParts, UngroupingHandsTheChildrenBackInOrder) {
  CVwPartsContainer container(nullptr);
  CVwParts* below = MakeRect(100, 100, 110, 110);
  container.AddPart(below);
  auto* group = TwoBoxes().release();
  // The children are noted before ungrouping, since the group is not to be used after it.
  CVwParts* first = Child(*group, 0);
  CVwParts* last = Child(*group, 1);
  container.AddPart(group);
  CVwParts* above = MakeRect(200, 200, 210, 210);
  container.AddPart(above);
  // Selecting the group first gives the check at the end its meaning: ungrouping must take the
  // group out of the selection.
  container.Select(group, 0);

  EXPECT_EQ(container.Ungroup(group), 1);
  const CObList& parts = container.GetParts();
  ASSERT_EQ(parts.GetCount(), 4);
  // Head first (topmost): the group's last child stays above its first.
  const CVwParts* expected[] = {above, last, first, below};
  // AddPart puts later parts nearer the head, so the two children take the group's place between
  // above and below.
  POSITION pos = parts.GetHeadPosition();
  for (const CVwParts* part : expected) EXPECT_EQ(parts.GetNext(pos), part);
  // The children now stand on their own: no group link is left, and the container is reached
  // directly.
  EXPECT_EQ(first->GetGroup(), nullptr);
  EXPECT_EQ(first->GetContainer(), &container);
  EXPECT_TRUE(container.GetSelection().IsEmpty());
}
