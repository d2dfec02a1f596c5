// Text boxes drawn at screen and print resolution into pictures under the
// test output, to be looked at and compared with a reference kept beside
// the tests (KAVELO_UPDATE_REFERENCES=1 writes it anew) and with each
// other; and what a drawing does, read from a recording context: mirrored
// text goes out as glyph outlines, characters without fill or outline draw
// nothing, a gradation fills the characters instead of their own fills,
// shadows move by their style's size and underlines always show.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/text/tests/TextBoxTestSupport.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/devices/RecordingDevice.h"

namespace {

constexpr double kSide = 1300;
constexpr DPOINT kOrigin{-kSide / 2, -kSide / 2};

TEXTBOXGRAD Gradation(COLORREF from, COLORREF to, LONG shape, double angle) {
  TEXTBOXGRAD g{};
  g.on = 1;
  g.shape = shape;
  g.angle = angle;
  // A linear gradation starts at its centre: 0 runs it across the text.
  const double centre = shape == 0 ? 0 : 50;
  g.centreX = centre;
  g.centreY = centre;
  g.stopCount = 2;
  g.stopPos[1] = 100;
  g.stopColor[0] = from;
  g.stopColor[1] = to;
  return g;
}

// Three styles: a bold title with a shadow, an outlined italic leaning by
// its own angle and underlined, and an underlined small serif.
std::vector<TEXTBOXSTYLE> ThreeStyles() {
  TEXTBOXSTYLE title = BoxStyle("DejaVu Sans", 320, RGB(20, 40, 140));
  title.flags = TEXTBOXSTYLE::kBold;
  title.shadowOn = 1;
  title.shadowX = 8;
  title.shadowY = 8;
  title.shadowFillKind = TEXTBOXSTYLE::kSolid;
  title.shadowFillColor = RGB(170, 170, 170);
  TEXTBOXSTYLE lean = BoxStyle("Liberation Serif", 260, RGB(150, 30, 30));
  lean.flags = TEXTBOXSTYLE::kItalic | TEXTBOXSTYLE::kUnderline;
  lean.slantMode = 1;
  lean.slantAngle = 15;
  lean.outlineOn = 1;
  lean.outlineWidth = 3;
  lean.outlineColor = RGB(90, 0, 0);
  TEXTBOXSTYLE small = BoxStyle("FreeSerif", 200, RGB(0, 110, 60));
  small.flags = TEXTBOXSTYLE::kUnderline;
  return {title, lean, small};
}

// "Side A" in the title, "Opening" leaning, " night" small.
const char* const kText = "Side A\nOpening night";
std::vector<BYTE> ThreeStyleIndices() {
  std::vector<BYTE> indices;
  for (int i = 0; kText[i] != '\0'; ++i) indices.push_back(static_cast<BYTE>(i < 7 ? 0 : i < 14 ? 1 : 2));
  return indices;
}

std::unique_ptr<CVwTextParts> StyledBox(CDC* measuring, DRECT frame, bool gradation) {
  auto part = MakeTextBox(kText, ThreeStyleIndices(), ThreeStyles(), measuring, frame);
  if (gradation) part->SetGradation(Gradation(RGB(230, 40, 40), RGB(40, 40, 230), 0, 0));
  return part;
}

// Solid, hatched and outline-only characters, underlined in runs of two
// colours: the style of each character from its letter (s solid, h
// hatched, l outline only).
std::unique_ptr<CVwTextParts> FillsBox(CDC* measuring, DRECT frame, const std::string& text,
                                       const std::string& kinds) {
  TEXTBOXSTYLE solid = BoxStyle("DejaVu Sans", 220, RGB(0, 90, 160));
  solid.flags = TEXTBOXSTYLE::kBold | TEXTBOXSTYLE::kUnderline;
  TEXTBOXSTYLE hatched = BoxStyle("DejaVu Sans", 220, RGB(0, 130, 0));
  hatched.flags = TEXTBOXSTYLE::kBold | TEXTBOXSTYLE::kUnderline;
  hatched.fillKind = TEXTBOXSTYLE::kHatched;
  hatched.hatch = 5;
  hatched.hatchBackColor = RGB(220, 255, 220);
  TEXTBOXSTYLE outline = BoxStyle("DejaVu Sans", 220, RGB(160, 0, 160));
  outline.flags = TEXTBOXSTYLE::kBold;
  outline.fillKind = TEXTBOXSTYLE::kNoFill;
  outline.outlineOn = 1;
  outline.outlineWidth = 2;
  outline.outlineColor = RGB(160, 0, 160);
  std::vector<BYTE> indices;
  for (char kind : kinds) indices.push_back(static_cast<BYTE>(kind == 's' ? 0 : kind == 'h' ? 1 : 2));
  return MakeTextBox(text, indices, {solid, hatched, outline}, measuring, frame, BoxLayout(TEXTBOXLAYOUT::kCentre));
}

using Boxes = std::vector<std::unique_ptr<CVwTextParts>>;

Boxes Face() {
  CScreenMeasuringDC measuring;
  Boxes boxes;
  boxes.push_back(StyledBox(measuring.Get(), {-600, -600, 0, -250}, true));
  auto slanted = StyledBox(measuring.Get(), {60, -560, 660, -210}, true);
  slanted->SetAngle(20);
  boxes.push_back(std::move(slanted));
  auto mirrored = StyledBox(measuring.Get(), {-600, -170, 0, 180}, true);
  mirrored->Mirror(nullptr, 1);
  boxes.push_back(std::move(mirrored));
  auto plain = StyledBox(measuring.Get(), {60, -130, 660, 220}, false);
  boxes.push_back(std::move(plain));
  boxes.push_back(FillsBox(measuring.Get(), {-600, 300, 100, 420}, "Solid Hatch\nLine", "sssssshhhhhhllll"));
  auto turned = FillsBox(measuring.Get(), {290, 330, 770, 420}, "Solid Line", "ssssssllll");
  turned->SetAngle(90);
  boxes.push_back(std::move(turned));
  return boxes;
}

void DrawBoxes(const Boxes& boxes, TextPicture& picture) {
  for (const auto& box : boxes) box->Draw(picture.Dc(), nullptr);
}

TEST(TextBoxRender, StylesShadowsGradationsAndUnderlinesUprightSlantedAndMirrored) {
  TextTestApp t;
  const Boxes boxes = Face();
  TextPicture screen(kSide, kSide, 96, kOrigin);
  DrawBoxes(boxes, screen);
  WriteSurfacePng(screen.Surface(), TestOutputFile("text_box_screen.png"));
  TextPicture print(kSide, kSide, 300, kOrigin, true);
  DrawBoxes(boxes, print);
  WriteSurfacePng(print.Surface(), TestOutputFile("text_box_print.png"));

  ExpectLikeReference(screen, "text_box_screen.png");
  // The printer's picture has the screen's ink where the screen has it.
  const std::vector<double> a = InkGrid(screen, 10);
  const std::vector<double> b = InkGrid(print, 10);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.08) << "cell " << i;
}

// A context that keeps its calls, mapped as a picture at 96 dpi is.
class Recording {
 public:
  Recording() {
    m_dc.Attach(CreateRecordingDC());
    m_dc.SetMapMode(MM_ANISOTROPIC);
    m_dc.SetWindowExt(254, 254);
    m_dc.SetViewportExt(96, 96);
  }
  ~Recording() { m_dc.DeleteDC(); }
  CDC* Dc() { return &m_dc; }
  int Count(const std::string& name) const {
    int n = 0;
    for (const DcCall& call : RecordingDeviceOf(m_dc.GetSafeHdc())->Calls()) n += call.name == name;
    return n;
  }
  std::vector<DcCall> Named(const std::string& name) const {
    std::vector<DcCall> out;
    for (const DcCall& call : RecordingDeviceOf(m_dc.GetSafeHdc())->Calls())
      if (call.name == name) out.push_back(call);
    return out;
  }

 private:
  CDC m_dc;
};

TEST(TextBoxRender, MirroredTextIsAlwaysDrawnAsGlyphOutlines) {
  TextTestApp t;
  CScreenMeasuringDC measuring;
  for (WORD mirror : {WORD{0}, WORD{1}, WORD{2}, WORD{3}}) {
    auto part = MakeTextBox("Plain", {}, {BoxStyle("DejaVu Sans", 240)}, measuring.Get());
    if (mirror & CVwRectParts::kMirrorX) part->Mirror(nullptr, 1);
    if (mirror & CVwRectParts::kMirrorY) part->Mirror(nullptr, 0);
    Recording recording;
    part->Draw(recording.Dc(), nullptr);
    if (mirror == 0) {
      EXPECT_EQ(recording.Count("ExtTextOut"), 5);
      EXPECT_EQ(recording.Count("StrokeAndFillPath"), 0);
    } else {
      EXPECT_EQ(recording.Count("ExtTextOut"), 0) << mirror;
      EXPECT_EQ(recording.Count("StrokeAndFillPath"), 5) << mirror;
    }
  }
}

TEST(TextBoxRender, CharactersWithoutFillShowOnlyTheirOutline) {
  TextTestApp t;
  CScreenMeasuringDC measuring;
  TEXTBOXSTYLE empty = BoxStyle("DejaVu Sans", 480, RGB(200, 0, 0));
  empty.fillKind = TEXTBOXSTYLE::kNoFill;
  TEXTBOXSTYLE outlined = empty;
  outlined.outlineOn = 1;
  outlined.outlineWidth = 3;
  outlined.outlineColor = RGB(0, 0, 200);
  auto none = MakeTextBox("O", {}, {empty}, measuring.Get(), {0, 0, 400, 300});
  auto ring = MakeTextBox("O", {}, {outlined}, measuring.Get(), {0, 0, 400, 300});
  TextPicture a(400, 300, 150);
  none->Draw(a.Dc(), nullptr);
  EXPECT_EQ(a.Inked(), 0);
  TextPicture b(400, 300, 150);
  ring->Draw(b.Dc(), nullptr);
  EXPECT_GT(b.Inked(), 50);
  // The middle of the O stays white, and nothing is red.
  int red = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) red += GetRValue(b.At(x, y)) > 150 && GetBValue(b.At(x, y)) < 100;
  EXPECT_EQ(red, 0);
}

TEST(TextBoxRender, GradationFillsTheCharactersInsteadOfTheirFills) {
  TextTestApp t;
  CScreenMeasuringDC measuring;
  TEXTBOXSTYLE style = BoxStyle("DejaVu Sans", 600, RGB(255, 0, 0));
  style.flags = TEXTBOXSTYLE::kBold;
  auto part = MakeTextBox("IIII", {}, {style}, measuring.Get(), {0, 0, 800, 300});
  part->SetGradation(Gradation(RGB(0, 0, 255), RGB(0, 255, 0), 0, 0));
  TextPicture picture(800, 300, 150);
  part->Draw(picture.Dc(), nullptr);
  WriteSurfacePng(picture.Surface(), TestOutputFile("text_box_gradation.png"));
  int red = 0;
  int blue = 0;
  int green = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const COLORREF c = picture.At(x, y);
      red += GetRValue(c) > 128 && GetGValue(c) < 100 && GetBValue(c) < 100;
      blue += GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 150;
      green += GetGValue(c) > 150 && GetRValue(c) < 80 && GetBValue(c) < 150;
    }
  EXPECT_EQ(red, 0);
  EXPECT_GT(blue, 100);  // the first characters at the gradation's start
  EXPECT_GT(green, 100);
}

TEST(TextBoxRender, ShadowsMoveByTheirStylesSize) {
  TextTestApp t;
  CScreenMeasuringDC measuring;
  // Characters without fill: what shows is the shadow alone.
  TEXTBOXSTYLE style = BoxStyle("DejaVu Sans", 480);
  style.fillKind = TEXTBOXSTYLE::kNoFill;
  style.shadowOn = 1;
  style.shadowFillKind = TEXTBOXSTYLE::kSolid;
  style.shadowFillColor = RGB(60, 60, 60);
  TEXTBOXSTYLE plain = BoxStyle("DejaVu Sans", 480);
  struct Case {
    SHORT x, y;
    LONG kind;
  };
  auto shown = MakeTextBox("H", {}, {plain}, measuring.Get(), {150, 50, 600, 400});
  TextPicture reference(600, 400, 150);
  shown->Draw(reference.Dc(), nullptr);
  const int ink = reference.Inked();
  for (const Case& c : {Case{50, 25, TEXTBOXSTYLE::kSolid}, Case{-20, 0, TEXTBOXSTYLE::kSolid},
                        Case{50, 25, TEXTBOXSTYLE::kNoFill}}) {
    TEXTBOXSTYLE s = style;
    s.shadowX = c.x;
    s.shadowY = c.y;
    s.shadowFillKind = c.kind;
    auto part = MakeTextBox("H", {}, {s}, measuring.Get(), {150, 50, 600, 400});
    TextPicture picture(600, 400, 150);
    part->Draw(picture.Dc(), nullptr);
    if (c.kind == TEXTBOXSTYLE::kNoFill) {
      EXPECT_EQ(picture.Inked(), 0);
      continue;
    }
    // The shadow is the character moved by the offsets' share of the size.
    const double dx = 254.0 * 480 / 720 * c.x / 100 * 150 / 254;
    const double dy = 254.0 * 480 / 720 * c.y / 100 * 150 / 254;
    int moved = 0;
    for (int y = 0; y < reference.Height(); ++y)
      for (int x = 0; x < reference.Width(); ++x) {
        if (reference.Inked(x, y, x + 1, y + 1) == 0) continue;
        const int mx = x + static_cast<int>(std::lround(dx));
        const int my = y + static_cast<int>(std::lround(dy));
        moved += picture.Inked(mx, my, mx + 1, my + 1);
      }
    EXPECT_GT(moved, ink * 9 / 10) << c.x << "," << c.y;
  }
}

TEST(TextBoxRender, UnderlinesShowAtAnyTurn) {
  TextTestApp t;
  CScreenMeasuringDC measuring;
  // At 3 points the bar is thinner than a pixel; turned by a right angle it
  // still covers one.
  TEXTBOXSTYLE style = BoxStyle("DejaVu Sans", 30);
  style.flags = TEXTBOXSTYLE::kUnderline;
  for (double angle : {0.0, 90.0, 180.0, 270.0}) {
    auto part = MakeTextBox("underlined", {}, {style}, measuring.Get(), {0, 0, 400, 20});
    part->SetAngle(angle);
    Recording recording;
    part->Draw(recording.Dc(), nullptr);
    const std::vector<DcCall> bars = recording.Named("FillRect");
    ASSERT_EQ(bars.size(), 1u) << angle;
    const std::vector<LONG>& d = bars[0].device;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_GE(d[2] - d[0], 1) << angle;
    EXPECT_GE(d[3] - d[1], 1) << angle;
  }
  // Turned by other angles the bar is a polygon along the text.
  auto part = MakeTextBox("underlined", {}, {style}, measuring.Get(), {0, 0, 400, 20});
  part->SetAngle(30);
  Recording recording;
  part->Draw(recording.Dc(), nullptr);
  EXPECT_EQ(recording.Count("FillRect"), 0);
  EXPECT_GE(recording.Count("Polygon") + recording.Count("PolyPolygon"), 1);
}

}  // namespace
