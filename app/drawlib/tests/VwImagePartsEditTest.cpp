// The picture part on the editing view: handle drags of mirrored pictures,
// the area it invalidates and its XOR drag feedback on a real surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/drawlib/tests/PartsTestSupport.h"

namespace {

// A picture part without a picture: the editing operations need only its
// frame, angle and mirror flags.
std::unique_ptr<CVwImageParts> MakePicturePart(DRECT frame, WORD mirror, double angle = 0) {
  auto part = std::make_unique<CVwImageParts>();
  part->SetFrameDRect(&frame);
  if (angle != 0) part->SetAngle(angle);
  if (mirror & CVwRectParts::kMirrorX) part->Mirror(nullptr, 1);
  if (mirror & CVwRectParts::kMirrorY) part->Mirror(nullptr, 0);
  return part;
}

void SetFrameLine(CVwImageParts* part, DWORD width) {
  IMAGE_ATTR attr = part->GetImageAttr();
  attr.frameLine = 1;
  attr.frameWidth = width;
  BYTE block[IMAGE_ATTR::kSize];
  attr.Write(block);
  ASSERT_EQ(part->SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0), 1);
}

// The box of the pixels that differ from white.
RECT InkBox(const TestView& view, int side) {
  const std::vector<uint32_t> pixels = view.Snapshot();
  RECT box{side, side, -1, -1};
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      if (pixels[static_cast<size_t>(y) * side + x] != 0xFFFFFFu) {
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x),
               std::max<LONG>(box.bottom, y)};
      }
  return box;
}

}  // namespace

TEST(VwImagePartsEdit, HandleDragOfMirroredPictures) {
  // Frame (0, 0)-(100, 50); each drag is worked out from the handle scale of
  // the mirrored content and the shift back along the mirrored axes.
  const struct {
    WORD mirror;
    int handle;
    double dx, dy;
    DRECT expected;
  } cases[] = {
      {0, 4, 10, 20, {0, 0, 110, 70}},
      {2, 4, 10, 20, {0, 0, 110, 70}},   // the dragged corner follows the mouse
      {1, 4, 10, 20, {0, 0, 110, 70}},
      {3, 4, 10, 20, {0, 0, 110, 70}},
      {2, 3, 10, -20, {0, 0, 110, 50}},  // an edge drag is reduced to the edge's direction
      {1, 3, 10, -20, {0, 0, 110, 50}},
      {2, 0, -10, -20, {-10, -20, 100, 50}},
      {3, 0, -10, -20, {-10, -20, 100, 50}},
      {2, 8, 10, 20, {0, 0, 100, 50}},   // no such handle: nothing moves
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mirror " << c.mirror << " handle " << c.handle);
    auto part = MakePicturePart({0, 0, 100, 50}, c.mirror);
    part->MovePoint(nullptr, c.handle, c.dx, c.dy);
    const DRECT got = FrameOf(part.get());
    EXPECT_NEAR(got.left, c.expected.left, 1e-9);
    EXPECT_NEAR(got.top, c.expected.top, 1e-9);
    EXPECT_NEAR(got.right, c.expected.right, 1e-9);
    EXPECT_NEAR(got.bottom, c.expected.bottom, 1e-9);
  }
}

TEST(VwImagePartsEdit, UnmirroredDragAndScaleAreTheRectanglesAndLockedPicturesStay) {
  auto picture = MakePicturePart({-300, -200, 500, 400}, 0, 30);
  std::unique_ptr<CVwRectParts> rect(MakeRect(-300, -200, 500, 400, 30));
  picture->MovePoint(nullptr, 2, 40, -30);
  rect->MovePoint(nullptr, 2, 40, -30);
  const DRECT a = FrameOf(picture.get()), b = FrameOf(rect.get());
  EXPECT_NEAR(a.left, b.left, 1e-9);
  EXPECT_NEAR(a.top, b.top, 1e-9);
  EXPECT_NEAR(a.right, b.right, 1e-9);
  EXPECT_NEAR(a.bottom, b.bottom, 1e-9);

  auto locked = MakePicturePart({0, 0, 100, 50}, 2);
  locked->SetLocked(TRUE);
  locked->MovePoint(nullptr, 4, 10, 20);
  locked->Scale(nullptr, 2, 2, 0, 0);
  const DRECT still = FrameOf(locked.get());
  EXPECT_TRUE(still.left == 0 && still.top == 0 && still.right == 100 && still.bottom == 50);
}

TEST(VwImagePartsEdit, InvalidationCoversTheFrameLineAndTheHandles) {
  TestView view(320, 100);
  DetailSink sink(0, &view);
  DPOINT handle{};
  sink.GetHandleSize(&handle, nullptr);
  const double handleMargin = 1.5 * handle.x;
  ASSERT_LT(handleMargin, 120);

  // Without a frame line the picture invalidates what a rectangle does.
  auto picture = MakePicturePart({-500, -500, 500, 500}, 0);
  std::unique_ptr<CVwRectParts> rect(MakeRect(-500, -500, 500, 500));
  picture->Invalidate(&sink, 1);
  rect->Invalidate(&sink, 1);
  ASSERT_EQ(view.m_invalidated.size(), 2u);
  EXPECT_EQ(view.m_invalidated[0].left, view.m_invalidated[1].left);
  EXPECT_EQ(view.m_invalidated[0].bottom, view.m_invalidated[1].bottom);

  // A frame line 20 mm wide reaches 0.6 of its width beyond the frame,
  // farther than the handles.
  SetFrameLine(picture.get(), 200);
  picture->Invalidate(&sink, 1);
  ASSERT_EQ(view.m_invalidated.size(), 3u);
  DPOINT lt{-500 - 120, -500 - 120}, rb{500 + 120, 500 + 120};
  sink.PointLPtoDP(&lt);
  sink.PointLPtoDP(&rb);
  const RECT r = view.m_invalidated[2];
  EXPECT_NEAR(r.left, lt.x, 1);
  EXPECT_NEAR(r.top, lt.y, 1);
  EXPECT_NEAR(r.right, rb.x, 1);
  EXPECT_NEAR(r.bottom, rb.y, 1);

  // A turned picture outside the detail mode invalidates the upright box.
  auto turned = MakePicturePart({-500, -100, 500, 100}, 1, 45);
  turned->Invalidate(&sink, 1);
  DPOINT corners[4];
  turned->GetFrame(corners, handleMargin);
  DRECT box{};
  BoundingDRect(&box, corners, 4);
  DPOINT tl{box.left, box.top};
  sink.PointLPtoDP(&tl);
  EXPECT_NEAR(view.m_invalidated.back().left, tl.x, 1);
  EXPECT_NEAR(view.m_invalidated.back().top, tl.y, 1);

  CVwEventDefine noView;
  picture->Invalidate(&noView, 1);
  EXPECT_EQ(view.m_invalidated.size(), 4u);
}

TEST(VwImagePartsEdit, FeedbackDrawnTwiceLeavesTheSurfaceUnchanged) {
  TestView view(320, 10);
  DetailSink sink(0, &view);
  const std::vector<uint32_t> blank = view.Snapshot();
  for (WORD mirror : {0, 1, 2, 3}) {
    auto part = MakePicturePart({-1500, -1000, 1500, 500}, mirror, 30);
    const struct {
      const char* name;
      std::function<void()> draw;
    } feedbacks[] = {
        {"handle", [&] { part->DrawHandleFeedback(&sink, 4, 300, 200); }},
        {"edge", [&] { part->DrawHandleFeedback(&sink, 3, 300, -200); }},
        {"scale", [&] { part->DrawScaleFeedback(&sink, 1.5, 0.5, 0, 0); }},
        {"rotate", [&] { part->DrawRotateFeedback(&sink, 25); }},
    };
    for (const auto& f : feedbacks) {
      SCOPED_TRACE(testing::Message() << f.name << " mirror " << mirror);
      f.draw();
      EXPECT_NE(view.Snapshot(), blank);
      f.draw();
      EXPECT_EQ(view.Snapshot(), blank);
    }
  }
}

TEST(VwImagePartsEdit, HandleFeedbackShowsTheFrameTheDragLeaves) {
  const int side = 320;
  for (WORD mirror : {0, 1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << "mirror " << mirror);
    TestView view(side, 10);
    DetailSink sink(0, &view);
    auto part = MakePicturePart({-2000, -1000, 1000, 1500}, mirror);
    part->DrawHandleFeedback(&sink, 4, 500, 700);
    const RECT ink = InkBox(view, side);
    part->MovePoint(&sink, 4, 500, 700);
    const DRECT frame = FrameOf(part.get());
    DPOINT lt{frame.left, frame.top}, rb{frame.right, frame.bottom};
    sink.PointLPtoDP(&lt);
    sink.PointLPtoDP(&rb);
    EXPECT_NEAR(ink.left, lt.x, 1);
    EXPECT_NEAR(ink.top, lt.y, 1);
    EXPECT_NEAR(ink.right, rb.x, 1);
    EXPECT_NEAR(ink.bottom, rb.y, 1);
  }
}

TEST(VwImagePartsEdit, RotateFeedbackOfAPictureMirroredOnceTurnsTheOtherWay) {
  TestView pictureView(320, 10), rectView(320, 10);
  DetailSink pictureSink(0, &pictureView), rectSink(0, &rectView);
  auto picture = MakePicturePart({-1500, -1000, 1500, 500}, 1);
  std::unique_ptr<CVwRectParts> rect(MakeRect(-1500, -1000, 1500, 500));
  picture->DrawRotateFeedback(&pictureSink, 25);
  rect->DrawRotateFeedback(&rectSink, -25);
  EXPECT_EQ(pictureView.Snapshot(), rectView.Snapshot());
  // And the turn it shows is the one Rotate sets.
  picture->Rotate(25, nullptr);
  EXPECT_EQ(picture->GetAngle(), 335);
}

TEST(VwImagePartsEdit, FrameTurnsByTheAngleOfTheMirroredContent) {
  // Mirrored in x the angle a becomes 180 - a, then mirrored in y 360 - a:
  // the corners are those of a rectangle part turned by that angle.
  const struct {
    WORD mirror;
    double turn;
  } cases[] = {{0, 30}, {1, 150}, {2, 330}, {3, 210}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mirror " << c.mirror);
    auto picture = MakePicturePart({0, 0, 100, 50}, c.mirror, 30);
    std::unique_ptr<CVwRectParts> rect(MakeRect(0, 0, 100, 50, c.turn));
    DPOINT got[4], expected[4];
    picture->GetFrame(got, 5);
    rect->GetFrame(expected, 5);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i].x, expected[i].x, 1e-9) << "corner " << i;
      EXPECT_NEAR(got[i].y, expected[i].y, 1e-9) << "corner " << i;
    }
  }
}
