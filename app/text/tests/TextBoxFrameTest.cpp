// The text box's frame on the editing view: the template of new text
// boxes, turning and mirroring, scaling, handle drags that rescale or
// re-wrap the text, fitting the frame to the text, the draw frame that
// allows for slants, outlines and shadows, and the XOR drag outlines.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/drawlib/geometry/Angles.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "app/text/tests/TextBoxTestSupport.h"

namespace {

// Size 240 in frame units: style sizes count tenths of a point, 720 to the inch, and frames count
// 254 units to the inch, so this is about 84.67. The expected extents below are built from it.
constexpr double k24Points = 254.0 * 240 / 720;

// Upright box around the four draw frame corners. The corners come back as points, so they are
// reduced to a rectangle before edges are compared; margin is passed on and widens the result on
// each side.
DRECT DrawBox(CVwTextParts& part, double margin = 0) {
  DPOINT corners[4];
  part.GetDrawFrame(corners, margin);
  DRECT box{};
  BoundingDRect(&box, corners, 4);
  return box;
}

// Compares edge by edge, so a failure shows which side moved. The default tolerance only absorbs
// floating-point rounding.
void ExpectRect(const DRECT& got, const DRECT& want, double tolerance = 1e-9) {
  EXPECT_NEAR(got.left, want.left, tolerance);
  EXPECT_NEAR(got.top, want.top, tolerance);
  EXPECT_NEAR(got.right, want.right, tolerance);
  EXPECT_NEAR(got.bottom, want.bottom, tolerance);
}

TEST(TextBoxFrame, TemplateSizesATinyFrame) {
  // frame is what the part holds before the call, wanted the rectangle the template asks for, and
  // result the frame expected afterwards.
  struct Case {
    const char* what;
    DRECT frame;
    DRECT wanted;
    LONG orientation;
    DRECT result;
  };
  const double s = k24Points;
  // With s about 84.67, 5.4 * s is about 457.2. "inside" therefore ends at 1000 by 557.2,
  // "outside" adds the wanted width of 400 to the corner at 100, and "short" has only 100 left to
  // the far edge, so it grows to 254 and ends at 354. "vertical" keeps the corner as its right
  // edge and extends left to about -357.2. "large" keeps its 600 but grows from 20 to s across.
  const Case cases[] = {
      // The requested rectangle holds the corner: from it to the far corner,
      // 5.4 sizes across.
      {"inside", {100, 100, 101, 101}, {50, 50, 1000, 900}, TEXTBOXLAYOUT::kHorizontal, {100, 100, 1000, 100 + 5.4 * s}},
      // Elsewhere: the corner stays and takes the rectangle's extents.
      {"outside", {100, 100, 101, 101}, {500, 500, 900, 600}, TEXTBOXLAYOUT::kHorizontal,
       {100, 100, 500, 100 + 5.4 * s}},
      // At least an inch along.
      {"short", {100, 100, 101, 101}, {50, 50, 200, 200}, TEXTBOXLAYOUT::kHorizontal, {100, 100, 354, 100 + 5.4 * s}},
      {"vertical", {100, 100, 101, 101}, {50, 50, 1000, 900}, TEXTBOXLAYOUT::kVertical,
       {100 - 5.4 * s, 100, 100, 900}},
      // A frame of its own is kept, grown to the least extents.
      {"large", {0, 0, 600, 20}, {50, 50, 1000, 900}, TEXTBOXLAYOUT::kHorizontal, {0, 0, 600, s}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CVwTextParts part;
    SetBoxFrame(part, c.frame);
    const TEXTBOXLAYOUT layout = BoxLayout(TEXTBOXLAYOUT::kStart, c.orientation);
    const TEXTBOXSTYLE style = BoxStyle("DejaVu Sans", 240);
    TEXTBOXGRAD gradation{};
    gradation.on = 1;
    // The template holds only pointers, so the rectangle, layout, gradation and style must outlive
    // the InitFromTemplate call.
    const TEXTBOXTEMPLATE made{&c.wanted, &layout, &gradation, &style};
    CVwEventDefine sink;
    part.InitFromTemplate(&sink, &made);
    ExpectRect(BoxFrame(part), c.result);
    // The resolution comes from the sink, not from the template, while the gradation and the
    // typing style are taken from the template.
    EXPECT_EQ(part.GetResolution(), sink.GetResolution());
    EXPECT_EQ(part.GetGradation().on, 1);
    EXPECT_TRUE(part.GetTypingStyle().SameAs(style));
  }
  // Without a template the part keeps its defaults, and a null sink is accepted along with it.
  CVwTextParts untouched;
  untouched.InitFromTemplate(nullptr, nullptr);
  EXPECT_EQ(untouched.GetLayout().orientation, TEXTBOXLAYOUT::kHorizontal);
}

// The angle stays within one turn and the mirror flags change the sense of rotation, so the order
// of the calls matters: each step starts from the state the one before left.
TEST(TextBoxFrame, TurningAndMirroringMeetAtHalfATurn) {
  CVwTextParts part;
  SetBoxFrame(part, {0, 0, 200, 100});
  part.Mirror(nullptr, 1);
  EXPECT_EQ(part.GetMirrorFlags(), CVwRectParts::kMirrorX);
  // Mirrored once, a turn runs the other way.
  part.Rotate(30, nullptr);
  EXPECT_EQ(part.GetAngle(), 330);
  // Still mirrored once, so -150 adds 150: 330 + 150 = 480, which wraps to 120.
  part.Rotate(-150, nullptr);
  EXPECT_EQ(part.GetAngle(), 120);
  part.SetAngle(180);
  part.Mirror(nullptr, 0);
  // Both mirrors at half a turn are no turn and no mirror.
  EXPECT_EQ(part.GetMirrorFlags(), 0);
  EXPECT_EQ(part.GetAngle(), 0);
  ExpectRect(BoxFrame(part), {0, 0, 200, 100});
  // The same reduction reached from the other side: both mirrors are set first and the half turn
  // comes last, so Rotate has to normalise as Mirror does.
  part.Mirror(nullptr, 1);
  part.Mirror(nullptr, 0);
  part.Rotate(180, nullptr);
  EXPECT_EQ(part.GetMirrorFlags(), 0);
  EXPECT_EQ(part.GetAngle(), 0);
  // A locked part ignores both calls, so flags and angle keep the zeros reached above.
  part.SetLocked(TRUE);
  part.Mirror(nullptr, 1);
  part.Rotate(10, nullptr);
  EXPECT_EQ(part.GetMirrorFlags(), 0);
  EXPECT_EQ(part.GetAngle(), 0);
}

TEST(TextBoxFrame, NearlyEqualFactorsScaleUniformly) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  auto part = MakeTextBox("Scale me", {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 1000, 300});
  const DRECT before = BoxFrame(*part);
  // The factors differ by only 0.005, so they count as one. Treating them as unequal would give
  // the style a stretched shape instead of the natural one checked below.
  part->Scale(nullptr, 2, 2.005, 0, 0);
  const DRECT after = BoxFrame(*part);
  EXPECT_DOUBLE_EQ(after.right, 2 * before.right);
  WorkOf w(*part);
  EXPECT_EQ(w->styles[0].shapeMode, TEXTBOXSTYLE::kNatural);
  // The size may miss the exact double by 5 percent, 24 of 480, while the frame width must double
  // exactly.
  EXPECT_NEAR(w->styles[0].size, 480, 24);
}

// Text in re-wrap mode decides its own extent across the lines. Handles 1 and 5 pull on that
// extent when the text is horizontal, 3 and 7 when it is vertical, so those drags are held; the
// other edge handles become a neighbouring corner.
TEST(TextBoxFrame, RewrapModeHoldsTheEdgeAcrossTheLines) {
  struct Case {
    LONG orientation;
    int handle;
    int substitute;  // -1: the drag is held
  };
  const Case cases[] = {
      {TEXTBOXLAYOUT::kHorizontal, 1, -1}, {TEXTBOXLAYOUT::kHorizontal, 5, -1}, {TEXTBOXLAYOUT::kHorizontal, 3, 4},
      {TEXTBOXLAYOUT::kHorizontal, 7, 6},  {TEXTBOXLAYOUT::kHorizontal, 0, 0},  {TEXTBOXLAYOUT::kVertical, 3, -1},
      {TEXTBOXLAYOUT::kVertical, 7, -1},   {TEXTBOXLAYOUT::kVertical, 5, 6},    {TEXTBOXLAYOUT::kVertical, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " handle " << c.handle);
    auto part = MakeTextBox("x", {}, {BoxStyle("DejaVu Sans", 240)}, nullptr, {0, 0, 1000, 300},
                            BoxLayout(TEXTBOXLAYOUT::kStart, c.orientation));
    int handle = c.handle;
    DPOINT offset{30, 40};
    // Handle and offset are both input and output. A held drag keeps its handle but has its offset
    // set to zero; otherwise the handle may be replaced, as 3 becomes 4 for horizontal text.
    part->MoveHandle(nullptr, CVwTextParts::kDragRewrap, &handle, &offset, {0, 0});
    EXPECT_EQ(part->GetDragMode(), CVwTextParts::kDragRewrap);
    if (c.substitute < 0) {
      EXPECT_EQ(handle, c.handle);
      EXPECT_EQ(offset.x, 0);
      EXPECT_EQ(offset.y, 0);
      continue;
    }
    EXPECT_EQ(handle, c.substitute);
    EXPECT_EQ(part->GetSubstitutedHandle(), c.substitute);
    // In scale mode the handle once substituted stays so for the drag.
    handle = 2;
    part->MoveHandle(nullptr, 0, &handle, &offset, {0, 0});
    EXPECT_EQ(handle, c.substitute);
  }
  // A turned part shows no edge handles and takes no mode.
  CVwTextParts turned;
  // A turn of 20 degrees is enough to refuse the mode, so the drag mode stays 0 although re-wrap
  // was requested.
  turned.SetAngle(20);
  int handle = 3;
  DPOINT offset{1, 1};
  DetailSink sink(0);
  turned.MoveHandle(&sink, CVwTextParts::kDragRewrap, &handle, &offset, {0, 0});
  EXPECT_EQ(turned.GetDragMode(), 0u);
}

TEST(TextBoxFrame, HandleDragsRewrapOrRescaleTheText) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  const std::string text = "A text that wraps over a few lines";
  // Re-wrap: the sizes stay, the lines follow the new width and the frame
  // across follows the lines.
  auto wrapped = MakeTextBox(text, {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 1500, 300});
  const DRECT before = BoxFrame(*wrapped);
  int handle = 3;
  DPOINT offset{-1000, 0};
  wrapped->MoveHandle(nullptr, CVwTextParts::kDragRewrap, &handle, &offset, {0, 0});
  // MovePoint must get the handle as MoveHandle left it, here 4 instead of 3. It also ends the
  // drag, clearing the mode to 0 and the substituted handle to -1, so the next drag starts afresh.
  wrapped->MovePoint(nullptr, handle, offset.x, offset.y);
  EXPECT_EQ(wrapped->GetDragMode(), 0u);
  EXPECT_EQ(wrapped->GetSubstitutedHandle(), -1);
  {
    WorkOf w(*wrapped);
    EXPECT_EQ(w->styles[0].size, 240);
    EXPECT_GT(w->lineCount, 1);
    const TEXTBOXLINE& last = w->lines[w->lineCount - 1];
    // The lower edge is where the last line ends: its offset across the lines plus its thickness,
    // measured from the unchanged top.
    EXPECT_DOUBLE_EQ(BoxFrame(*wrapped).bottom, before.top + last.cross + last.thickness);
  }
  EXPECT_DOUBLE_EQ(BoxFrame(*wrapped).right, 500);

  // Scale keeping the aspect: twice the frame, twice the size.
  auto scaled = MakeTextBox(text, {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 1500, 300});
  const DRECT start = BoxFrame(*scaled);
  handle = 4;
  // Dragging the far corner by the frame's own width and height doubles both extents: 1500 + 1500
  // gives the right edge at 3000.
  offset = {start.right - start.left, start.bottom - start.top};
  scaled->MoveHandle(nullptr, CVwTextParts::kDragKeepAspect, &handle, &offset, {0, 0});
  scaled->MovePoint(nullptr, handle, offset.x, offset.y);
  WorkOf w(*scaled);
  EXPECT_NEAR(w->styles[0].size, 480, 24);
  EXPECT_DOUBLE_EQ(BoxFrame(*scaled).right, 3000);
}

TEST(TextBoxFrame, MirroredFramesResizeFromTheDraggedEdge) {
  // As pictures do: the frame moves back along the mirrored axis.
  const struct {
    WORD mirror;
    int handle;
    double dx, dy;
    DRECT expected;
  } cases[] = {
      {0, 4, 10, 20, {0, 0, 110, 70}},
      {1, 3, 10, -20, {0, 0, 110, 50}},
      {2, 0, -10, -20, {-10, -20, 100, 50}},
  };
  for (const auto& c : cases) {
    CVwTextParts part;
    SetBoxFrame(part, {0, 0, 100, 50});
    if (c.mirror & CVwRectParts::kMirrorX) part.Mirror(nullptr, 1);
    if (c.mirror & CVwRectParts::kMirrorY) part.Mirror(nullptr, 0);
    double sx = 0;
    double sy = 0;
    part.ResizeByHandle(c.handle, c.dx, c.dy, &sx, &sy);
    ExpectRect(BoxFrame(part), c.expected);
    // The factors returned are new extent over old: the first case gives 110 / 100 = 1.1 and 70 /
    // 50 = 1.4.
    EXPECT_DOUBLE_EQ(sx, (c.expected.right - c.expected.left) / 100);
    EXPECT_DOUBLE_EQ(sy, (c.expected.bottom - c.expected.top) / 50);
  }
}

TEST(TextBoxFrame, StandardRatioFitsTheFrameToTheText) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  auto part = MakeTextBox("Short\nlonger line", {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {100, 200, 2000, 900});
  // Sets the frame again once the text is laid out, so the fit starts from this known rectangle
  // whatever the layout did to it.
  SetBoxFrame(*part, {100, 200, 2000, 900});
  part->RestoreStandardRatio();
  const DRECT f = BoxFrame(*part);
  EXPECT_EQ(f.left, 100);
  EXPECT_EQ(f.top, 200);
  WorkOf w(*part);
  // Along the lines the longest one decides, with 2 units to spare; across them the end of the
  // second line decides, with nothing added.
  EXPECT_DOUBLE_EQ(f.right - f.left, std::max(w->lines[0].length, w->lines[1].length) + 2);
  EXPECT_DOUBLE_EQ(f.bottom - f.top, w->lines[1].cross + w->lines[1].thickness);
}

TEST(TextBoxFrame, DrawFrameAllowsForSlantsOutlinesAndShadows) {
  const double b = k24Points;
  // A slant leans the top of a character sideways by the tangent of its angle times its height:
  // about 21.1 units at 14 degrees and 30.8 at 20.
  const double lean14 = std::tan(DegreesToRadians(14)) * b;
  const double lean20 = std::tan(DegreesToRadians(20)) * b;
  TEXTBOXSTYLE italic = BoxStyle("DejaVu Sans", 240);
  italic.flags = TEXTBOXSTYLE::kItalic;
  TEXTBOXSTYLE slanted = italic;
  slanted.slantMode = 1;
  slanted.slantAngle = 20;
  TEXTBOXSTYLE outlined = BoxStyle("DejaVu Sans", 120);
  outlined.outlineOn = 1;
  outlined.outlineWidth = 10;  // a millimetre
  TEXTBOXSTYLE shadowed = BoxStyle("DejaVu Sans", 120);
  shadowed.shadowOn = 1;
  shadowed.shadowX = 10;
  shadowed.shadowY = -20;
  struct Case {
    const char* what;
    std::vector<TEXTBOXSTYLE> styles;
    WORD mirror;
    DRECT grown;  // left, top, right, bottom beyond the frame
  };
  // The largest lean counts, so 20 degrees wins over the plain italic's 14. Half the outline width
  // falls outside, 5 of 10. Shadow offsets are percentages of the largest size in the box, not of
  // the shadowed style's own: 10 gives 0.1 * b although that style is only 120. Mirroring moves
  // the growth to the opposite side.
  const Case cases[] = {
      {"plain", {BoxStyle("DejaVu Sans", 240)}, 0, {0, 0, 0, 0}},
      {"italic", {italic}, 0, {0, 0, lean14, 0}},
      {"slant angle", {slanted, italic}, 0, {0, 0, lean20, 0}},
      {"mirrored slant", {slanted}, CVwRectParts::kMirrorX, {lean20, 0, 0, 0}},
      {"outline", {BoxStyle("DejaVu Sans", 240), outlined}, 0, {5, 5, 5, 5}},
      {"shadow", {BoxStyle("DejaVu Sans", 240), shadowed}, 0, {0, 0.2 * b, 0.1 * b, 0}},
      {"mirrored shadow", {BoxStyle("DejaVu Sans", 240), shadowed}, CVwRectParts::kMirrorX | CVwRectParts::kMirrorY,
       {0.1 * b, 0, 0, 0.2 * b}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BYTE> indices;
    // One character per style, so that each style is used by the text.
    for (std::size_t i = 0; i < c.styles.size(); ++i) indices.push_back(static_cast<BYTE>(i));
    auto part = MakeTextBox(std::string(c.styles.size(), 'x'), indices, c.styles, nullptr);
    SetBoxFrame(*part, {0, 0, 1000, 300});
    if (c.mirror & CVwRectParts::kMirrorX) part->Mirror(nullptr, 1);
    if (c.mirror & CVwRectParts::kMirrorY) part->Mirror(nullptr, 0);
    ExpectRect(DrawBox(*part, 2), {-c.grown.left - 2, -c.grown.top - 2, 1000 + c.grown.right + 2,
                                   300 + c.grown.bottom + 2});
  }
}

TEST(TextBoxFrame, InvalidationCoversTheDrawFrame) {
  TestView view;
  DetailSink sink(0, &view);
  TEXTBOXSTYLE shadowed = BoxStyle("DejaVu Sans", 240);
  shadowed.shadowOn = 1;
  shadowed.shadowX = 50;
  auto part = MakeTextBox("x", {}, {shadowed}, nullptr, {0, 0, 1000, 300});
  SetBoxFrame(*part, {0, 0, 1000, 300});
  part->Invalidate(&sink, 1);
  ASSERT_EQ(view.m_invalidated.size(), 1u);
  // The shadow reaches half the character size past the frame, to about 1042.3, and the
  // invalidated area is in pixels, so the point is converted before the comparison.
  DPOINT right{1000 + 0.5 * k24Points, 0};
  sink.PointLPtoDP(&right);
  EXPECT_GE(view.m_invalidated[0].right, static_cast<LONG>(right.x));
  // A sink without a view has nothing to invalidate; the call must do no harm, and the first
  // view's count stays at 1.
  CVwEventDefine noView;
  part->Invalidate(&noView, 1);
  EXPECT_EQ(view.m_invalidated.size(), 1u);
}

TEST(TextBoxFrame, DragOutlinesEraseThemselves) {
  TestView view;
  DetailSink sink(0, &view);
  CVwTextParts part;
  SetBoxFrame(part, {-1000, -500, 1000, 500});
  // Mirrored and turned, so the outlines are drawn under both transformations.
  part.Mirror(nullptr, 1);
  part.SetAngle(20);
  const std::vector<uint32_t> blank = view.Snapshot();
  const std::function<void()> drags[] = {
      [&] { part.DrawScaleFeedback(&sink, 1.5, 0.8, 0, 0); },
      [&] { part.DrawHandleFeedback(&sink, 4, 300, 100); },
      [&] { part.DrawRotateFeedback(&sink, 35); },
  };
  // Drawing the same outline twice with the same arguments must restore every pixel. The check
  // after the first call shows that something was drawn at all, since an empty outline would also
  // pass the second.
  for (const auto& drag : drags) {
    drag();
    EXPECT_NE(view.Snapshot(), blank);
    drag();
    EXPECT_EQ(view.Snapshot(), blank);
  }
  // No handle, no outline.
  part.DrawHandleFeedback(&sink, 9, 300, 100);
  EXPECT_EQ(view.Snapshot(), blank);
}

}  // namespace
