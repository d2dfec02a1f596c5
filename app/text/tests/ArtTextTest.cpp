// Art text: the 660-byte style record, the shared helpers, 3D extrusion,
// text along a path, envelopes, fitting to a frame, and the part's record,
// attributes and frame edits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "app/drawlib/container/FontSubstitution.h"
#include "app/text/arttext/ArtFitting.h"
#include "app/text/arttext/Text3D.h"
#include "app/text/tests/ArtTextTestSupport.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/collections/StringList.h"
#include "platform/framework/tests/ArchiveTestSupport.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// A style block with every byte set, so that a field read or written at
// the wrong place, or a byte dropped, shows.
Bytes PatternedStyle() {
  Bytes b(ARTTEXTSTYLE::kSize);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<BYTE>(i * 7 + 3);
  StoreLE16(&b[206], 5);    // byte length
  // The pattern alone would give a character count of 186 * 256 + 179 = 47795. Read holds the
  // count to 64, so the block would not come back unchanged.
  StoreLE16(&b[208], 5);    // character count
  // The terminator is copied too and the pattern goes on behind it, so the round trip also covers
  // the bytes after the end of the string in the 32-byte field.
  std::memcpy(&b[38], "DejaVu Sans\0", 12);
  std::memcpy(&b[210], "Label\0", 6);
  return b;
}

TEST(ArtTextStyle, TheBlockRoundTripsByteForByteWithItsFieldsInPlace) {
  const Bytes stored = PatternedStyle();
  ARTTEXTSTYLE s;
  s.Read(stored.data());
  Bytes written(ARTTEXTSTYLE::kSize);
  s.Write(written.data());
  EXPECT_EQ(written, stored);
  // Comparing the whole block would still pass if Read and Write shared a wrong offset, so single
  // fields are checked against their place in the stored bytes.
  EXPECT_EQ(s.preset, LoadLE16(&stored[2]));
  EXPECT_EQ(s.upright, stored[4]);
  EXPECT_EQ(s.threeD, LoadLE32(&stored[6]));
  EXPECT_EQ(s.sideBlue, stored[12]);
  EXPECT_EQ(s.depth, LoadLEDouble(&stored[14]));
  EXPECT_EQ(s.tiltY, LoadLEDouble(&stored[30]));
  EXPECT_STREQ(s.face, "DejaVu Sans");
  EXPECT_EQ(s.size, LoadLE16(&stored[70]));
  EXPECT_EQ(s.penColor, LoadLE32(&stored[78]));
  EXPECT_EQ(s.hatchColor, LoadLE32(&stored[90]));
  EXPECT_EQ(s.gradation.angle, LoadLEDouble(&stored[102]));
  EXPECT_EQ(s.gradation.stopColor[7], LoadLE32(&stored[190]));
  EXPECT_EQ(s.textWidth, static_cast<LONG>(LoadLE32(&stored[198])));
  EXPECT_STREQ(s.text, "Label");
  // The text field ends at 274, so the last of the 64 advances lies at 274 + 2 * 63 = 400 and the
  // descents begin at 402.
  EXPECT_EQ(s.advances[63], static_cast<SHORT>(LoadLE16(&stored[400])));
  EXPECT_EQ(s.descents[0], static_cast<LONG>(LoadLE32(&stored[402])));
  EXPECT_EQ(s.horizontal, stored[658]);
}

TEST(ArtTextStyle, ADamagedBlockIsHeldWithinItsFields) {
  Bytes stored = PatternedStyle();
  StoreLE16(&stored[208], 500);                  // more characters than the arrays hold
  std::memset(&stored[38], 'F', 32);            // a face without terminator
  std::memset(&stored[210], 'T', 64);           // a text without terminator
  ARTTEXTSTYLE s;
  s.Read(stored.data());
  EXPECT_EQ(s.charCount, 64);
  // The last byte of the 32-byte face and of the 64-byte text has to become the terminator, which
  // leaves 31 and 63 characters.
  EXPECT_EQ(std::strlen(s.face), 31u);
  EXPECT_EQ(std::strlen(s.text), 63u);
  int index = 63;
  EXPECT_EQ(CArtShared::NextChar(s, &index), 0u);  // the terminator
  index = 64;
  EXPECT_EQ(CArtShared::NextChar(s, &index), 0u);  // past the field
  // Drawing and laying out such a style stays within the record.
  TextTestApp app;
  CScreenMeasuringDC measuring;
  TextPicture picture(400, 200, 96);
  // The pattern leaves arbitrary numbers in these fields, so they get drawable values. The face,
  // the text and the character count of 64 stay as the damaged block gave them.
  s.preset = 4;
  s.threeD = 0;
  s.size = 200;
  s.fillKind = ARTTEXTSTYLE::kSolid;
  CTypeAlign engine;
  engine.Setup(measuring.Get(), s, 254);
  const ART_DRAW_BLOCK block{{100, 50}, s.gradation};
  EXPECT_EQ(engine.Draw(picture.Dc(), 0, 0, 0, 0, block), 1);
}

TEST(ArtShared, PensBrushesAndFigureRecords) {
  TextTestApp app;
  const CArtShared shared(254.0);
  ARTTEXTSTYLE s = ArtStyle("Pen", "DejaVu Sans", 120, 0);
  struct PenCase {
    WORD kind;
    WORD width;
    BOOL made;
  };
  // Of the kinds tried, 1 makes a pen, with width 0 as well as with 5; kinds 0 and 2 answer FALSE.
  for (const PenCase& c : {PenCase{1, 0, TRUE}, PenCase{1, 5, TRUE}, PenCase{2, 5, FALSE}, PenCase{0, 5, FALSE}}) {
    s.penKind = c.kind;
    s.penWidth = c.width;
    CPen pen;
    EXPECT_EQ(shared.CreateOutlinePen(&pen, s), c.made) << c.kind;
  }
  struct BrushCase {
    WORD kind;
    WORD hatch;
    BOOL made;
  };
  // GDI's hatch styles run from 0 (HS_HORIZONTAL) to 5 (HS_DIAGCROSS), so kind 2 makes a brush
  // with hatch 5 and refuses 6. Kinds 3 and 7 make no brush here.
  for (const BrushCase& c : {BrushCase{1, 0, TRUE}, BrushCase{2, 5, TRUE}, BrushCase{2, 6, FALSE},
                             BrushCase{3, 0, FALSE}, BrushCase{7, 0, FALSE}}) {
    s.fillKind = c.kind;
    s.hatch = c.hatch;
    CBrush brush;
    EXPECT_EQ(shared.CreateFillBrush(&brush, s), c.made) << c.kind << " " << c.hatch;
  }
  // The angle comes out negated and brought into the range from 0 to below 360: 30 gives 330, -90
  // gives 90, and 0 stays 0 instead of turning into 360.
  for (const auto& [angle, expected] : {std::pair{30.0, 330.0}, std::pair{0.0, 0.0}, std::pair{-90.0, 90.0}}) {
    s.gradation.angle = angle;
    s.gradation.dibSize = 64;
    FIG_FILL fill{};
    FIG_PEN pen{};
    shared.ToFigAttributes(&pen, &fill, s, FALSE);
    EXPECT_EQ(fill.grad.angle, expected) << angle;
    EXPECT_EQ(fill.grad.dibSize, 64);
    // A null pen skips the pen part. With the last argument TRUE the gradation gets a size of 256
    // in place of the style's 64.
    shared.ToFigAttributes(nullptr, &fill, s, TRUE);
    EXPECT_EQ(fill.grad.dibSize, 256);
  }
  // The size counts tenths of a point, so 120 is 12 points: 12 / 72 * 254 = 42.33 units.
  EXPECT_NEAR(shared.FontHeight(s), 42.33, 0.01);
  CFont font;
  ASSERT_TRUE(shared.CreateStyleFont(&font, s, 0));
  LOGFONTA lf{};
  font.GetLogFont(&lf);
  // A negative lfHeight asks GDI for a character height without internal leading; the 42.33 from
  // above ends as a whole 42.
  EXPECT_EQ(lf.lfHeight, -42);
}

TEST(ArtShared, CharactersOfADoubleByteText) {
  CodePageScope japanese(932);
  ASSERT_TRUE(japanese.Ok());
  // In code page 932 the byte 0x83 leads a two-byte character, so these four bytes hold three
  // characters.
  EXPECT_EQ(CArtShared::CountChars("ab\x83\x4a"), 3);
  ARTTEXTSTYLE s;
  s.SetText("a\x83\x4a");
  EXPECT_EQ(s.charCount, 2);
  int index = 1;
  // The result joins lead and trail byte, 0x83 and 0x4A. The index is left on the last byte read,
  // so a loop that adds one lands on the next character whether this one took one byte or two.
  EXPECT_EQ(CArtShared::NextChar(s, &index), 0x834Au);
  EXPECT_EQ(index, 2);  // on the trail byte
  index = 0;
  EXPECT_EQ(CArtShared::NextChar(s, &index), static_cast<UINT>('a'));
  EXPECT_EQ(index, 0);
}

TEST(ArtShared, MeasuringFillsTheMetricFields) {
  TextTestApp app;
  CScreenMeasuringDC measuring;
  ARTTEXTSTYLE s = ArtStyle("WAVE", "DejaVu Sans", 240, 0);
  ASSERT_TRUE(CArtShared(254).Measure(measuring.Get(), &s));
  EXPECT_GT(s.advances[0], s.advances[2]);  // W wider than V... and than the A
  double sum = 0;
  for (int i = 0; i < 4; ++i) sum += s.advances[i];
  // The advances are whole numbers, so their sum may differ from the text width by a little
  // rounding; 2 units are allowed for four characters.
  EXPECT_NEAR(s.textWidth, sum, 2);
  EXPECT_GT(s.textHeight, 0);
  // The whole text is in one font, so the first and the last character have the same descent.
  EXPECT_EQ(s.descents[0], s.descents[3]);
  EXPECT_GT(s.descents[0], 0);
}

TEST(Text3D, ShadesAreTheSideColourStepTowardsBlack) {
  ARTTEXTSTYLE s;
  s.sideRed = 250;
  s.sideGreen = 5;  // below 6: never darker
  s.sideBlue = 60;
  for (int k = 1; k <= 6; ++k) {
    const COLORREF c = CText3D::ShadeColor(s, k);
    // The step is a sixth of the component in whole numbers: 250 / 6 = 41, so shade 6 is 250 - 246
    // = 4 and not quite black. For green 5 / 6 = 0, which leaves it at 5; blue falls by 10 to 0.
    EXPECT_EQ(GetRValue(c), 250 - k * 41) << k;
    EXPECT_EQ(GetGValue(c), 5) << k;
    EXPECT_EQ(GetBValue(c), 60 - k * 10) << k;
  }
}

TEST(Text3D, WallsRunBetweenNeighbouringPointsInSixBands) {
  ARTTEXTSTYLE s;
  s.depth = 40;
  struct Case {
    const char* what;
    std::vector<DPOINT> points;
    std::vector<int> contours;
    int faces;
  };
  // Neighbouring points of one contour give a wall unless they coincide, and a wall is cut into
  // six bands. The open square therefore has 3 walls, as nothing joins its last point to its
  // first. In the last case the contours of 3 and 2 points give 2 + 1 walls; none runs from (20,
  // 0) to (0, 0), where the next contour begins.
  const Case cases[] = {
      {"closed square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, {5}, 4 * 6},
      {"open square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {4}, 3 * 6},
      {"repeated points", {{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 100}}, {5}, 2 * 6},
      {"one point", {{5, 5}}, {1}, 0},
      {"two contours", {{0, 0}, {10, 0}, {20, 0}, {0, 0}, {0, 10}}, {3, 2}, 3 * 6},
  };
  for (const Case& c : cases) {
    CText3D solid;
    solid.SetUp(s, 0, 0, 100, 100, nullptr, nullptr);
    solid.SetContours(static_cast<int>(c.points.size()), c.contours.data(), static_cast<int>(c.contours.size()));
    solid.BuildTransform();
    std::vector<CText3D::Vertex> vertices;
    solid.BuildVertices(c.points.data(), &vertices);
    std::vector<CText3D::Face> faces;
    solid.BuildFaces(vertices, &faces);
    EXPECT_EQ(static_cast<int>(faces.size()), c.faces) << c.what;
    // The bands of a wall follow one another from shade 6 down to 1, so face 5 has shade 1 and
    // face 6 starts the next wall with shade 6.
    for (std::size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(faces[i].shade, 6 - i % 6) << c.what;
  }
}

TEST(Text3D, TheBackFaceIsSmallerAndMirroringReflectsAboutTheShownBox) {
  ARTTEXTSTYLE s;
  s.depth = 0;  // front and back in one plane
  std::vector<DPOINT> square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const int contour[1] = {4};
  CText3D solid;
  DPOINT size{100, 100};
  // Twice the four front points, because GetBounds writes the back face behind the front one, at
  // index 4 and up.
  std::vector<DPOINT> points(8);
  std::copy(square.begin(), square.end(), points.begin());
  const DPOINT shift = solid.GetBounds(s, 0, 0, &size, points.data(), 4, contour, 1);
  EXPECT_NEAR(size.x, 100, 1e-9);  // the front face is the widest
  EXPECT_NEAR(shift.x, 0, 1e-9);
  // Corner 0 goes to 50 + 0.8 * (0 - 50) = 10 and corner 2 to 50 + 0.8 * (100 - 50) = 90.
  EXPECT_NEAR(points[4].x, 10, 1e-9);  // the back face: 80 % about the centre
  EXPECT_NEAR(points[6].y, 90, 1e-9);

  TextPicture picture(300, 300, 96);
  CText3D mirrored;
  mirrored.SetMirror(1);
  // Wider than the 100 by 100 box, so that the axis can be told apart: about the shown box x = 0
  // goes to 200, about the plain box it would go to 100.
  const DPOINT shown{200, 100};
  mirrored.SetUp(s, 0, 0, 100, 100, &shown, nullptr);
  std::vector<DPOINT> front = square;
  int n = 4;
  int counts[1] = {4};
  int contours = 1;
  // Draw moves the caller's points in place, which is why the reflected positions can be read from
  // front afterwards.
  ASSERT_EQ(mirrored.Draw(picture.Dc(), front.data(), &n, counts, &contours), 1);
  EXPECT_NEAR(front[0].x, 200, 1e-9);  // x = (0 + 200) - x
  EXPECT_NEAR(front[1].x, 100, 1e-9);
}

// The sort as first designed: pending ranges on two stacks, the most
// recent taken first, the left part pushed before the right. Unbounded
// here, to give the order the bounded sort must keep.
void ReferenceSort(std::vector<CText3D::Face>& f) {
  std::vector<std::pair<int, int>> stack{{0, static_cast<int>(f.size()) - 1}};
  while (!stack.empty()) {
    auto [lo, hi] = stack.back();
    stack.pop_back();
    // Taken by value because the swaps may move the middle face. The scans stop on depths equal to
    // it, so faces of equal depth are swapped as well, and that settles the order among them.
    const double pivot = f[(lo + hi) / 2].depth;
    int i = lo;
    int j = hi;
    while (i <= j) {
      while (f[i].depth > pivot) ++i;
      while (f[j].depth < pivot) --j;
      if (i <= j) std::swap(f[i++], f[j--]);
    }
    // The two parts do not overlap, so sorting one before the other cannot change the result. The
    // order of equal faces depends on the pivots and swaps alone, which leaves the bounded sort
    // free to choose which part waits.
    if (lo < j) stack.push_back({lo, j});
    if (i < hi) stack.push_back({i, hi});
  }
}

TEST(Text3D, FacesSortDeepestFirstInTheOrderOfTheOriginalSortWithoutOverflow) {
  // A fixed seed gives the same depths on every run, so a mismatch can be reproduced.
  std::mt19937 random(7);
  for (int n : {0, 1, 2, 17, 5000, 200000}) {
    std::vector<CText3D::Face> faces(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      faces[i] = {};
      faces[i].depth = static_cast<double>(random() % 50);  // many equal depths
      faces[i].shade = static_cast<BYTE>(i % 251);
      faces[i].corners[0].x = i;  // tells faces of equal depth apart
    }
    std::vector<CText3D::Face> expected = faces;
    // With no faces the first range would be 0 to -1 and its pivot would be read from f[0] of an
    // empty vector.
    if (n > 0) ReferenceSort(expected);
    CText3D::SortFaces(faces.data(), n);
    for (int i = 0; i < n; ++i) {
      // Comparing the tags checks the exact order; the depths alone would also accept equal faces
      // in another order.
      ASSERT_EQ(faces[i].corners[0].x, expected[i].corners[0].x) << n << " at " << i;
      if (i > 0) {
        ASSERT_GE(faces[i - 1].depth, faces[i].depth);
      }
    }
  }
  // Ranges that would pile up pending ranges on the original two stacks of
  // 300: a long run already in order.
  std::vector<CText3D::Face> ordered(100000);
  for (std::size_t i = 0; i < ordered.size(); ++i) ordered[i].depth = static_cast<double>(i);
  CText3D::SortFaces(ordered.data(), static_cast<int>(ordered.size()));
  // With greater-than as its ordering, is_sorted checks that the depths never rise.
  EXPECT_TRUE(std::is_sorted(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.depth > b.depth; }));
}

// Gives a test its app and one screen context to measure on. The app is declared first, so it is
// set up before the context is made and goes away after it.
class TypeAlignTest : public ::testing::Test {
 protected:
  TextTestApp app;
  CScreenMeasuringDC measuring;
  CDC* Dc() { return measuring.Get(); }
  ARTTEXTSTYLE Measured(const char* text, WORD preset, WORD size = 240) {
    ARTTEXTSTYLE s = ArtStyle(text, "DejaVu Sans", size, preset);
    // Fills in the text width and height, the advances and the descents, which the tests then hand
    // to the engine's Setup.
    CArtShared(254).Measure(Dc(), &s);
    return s;
  }
};

TEST_F(TypeAlignTest, TheTopArcIsAsLongAsTheText) {
  ARTTEXTSTYLE s = Measured("ARC", 0);
  const double sum = std::accumulate(s.advances, s.advances + 3, 0.0);
  // Measure may leave the width a unit or two off the sum of the advances. Made equal, the arc has
  // no length left over to share out as gaps between the characters.
  s.textWidth = static_cast<LONG>(sum);  // advances adding up to W
  CTypeAlign engine;
  engine.Setup(Dc(), s, 254);
  EXPECT_NEAR(engine.PathLength(), s.textWidth, 1e-6);
  const std::vector<double> advances{double(s.advances[0]), double(s.advances[1]), double(s.advances[2])};
  // The positions are the centres of the characters along the path, so the first lies half an
  // advance from the start and neighbours lie half of both advances apart.
  const std::vector<double> at = engine.SpreadPositions(advances, engine.PathLength());
  // No gap: each character starts where the one before ends.
  EXPECT_NEAR(at[0], advances[0] / 2, 1e-6);
  EXPECT_NEAR(at[1] - at[0], (advances[0] + advances[1]) / 2, 1e-6);
  EXPECT_NEAR(at[2] - at[1], (advances[1] + advances[2]) / 2, 1e-6);
  // The middle of the arc is its top, where the character stands upright.
  const CTypeAlign::Placement top = engine.PlaceAt(engine.PathLength() / 2);
  EXPECT_NEAR(engine.CharacterAngle(top.tangent), 0, 1e-9);
  EXPECT_NEAR(top.point.x, s.textWidth / 2.0, 1e-6);
  EXPECT_NEAR(top.point.y, s.textHeight, 1e-6);
}

TEST_F(TypeAlignTest, CharactersSpreadOverOpenAndClosedPaths) {
  ARTTEXTSTYLE s = Measured("ABCD", 4);
  CTypeAlign engine;
  engine.Setup(Dc(), s, 254);
  const std::vector<double> advances{10, 20, 30, 40};
  struct Case {
    WORD preset;
    double length;
    std::vector<double> expected;
  };
  // The advances add up to 100. On the open path of 130 the remaining 30 makes 3 gaps of 10, so
  // the characters start at 0, 20, 50 and 90 and their centres are 5, 30, 65 and 110. On the
  // closed path of 140 the last gap is split around the start, which puts the first centre at 5 +
  // 5 = 10.
  const Case cases[] = {
      {4, 130, {5, 30, 65, 110}},  // open: 3 gaps of 10, the first character at 0
      {2, 140, {10, 35, 70, 115}},  // closed: 4 gaps of 10, half a gap first
      {4, 70, {5, 10, 25, 50}},     // too short: gaps of -10, the characters overlap in order
  };
  for (const Case& c : cases) {
    // Changed in place without another Setup: SpreadPositions gets the length as an argument and
    // takes from the preset whether the path is closed.
    engine.Style().preset = c.preset;
    const std::vector<double> at = engine.SpreadPositions(advances, c.length);
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], c.expected[i], 1e-9) << c.preset << " " << i;
  }
}

TEST_F(TypeAlignTest, UprightCharactersAndNearCirclesAndUnknownPresets) {
  ARTTEXTSTYLE s = Measured("ROUND", 3);
  s.upright = 1;
  CTypeAlign engine;
  engine.Setup(Dc(), s, 254);
  // An upright character keeps angle 0 wherever it stands on the path, whatever the tangent there.
  for (double at : {0.0, 100.0, 300.0}) EXPECT_EQ(engine.CharacterAngle(engine.PlaceAt(at).tangent), 0);

  // An ellipse within 1 % of a circle is walked as the circle of its
  // horizontal semi-axis.
  s.upright = 0;
  s.preset = 1;
  engine.Setup(Dc(), s, 254);
  const DRECT e = engine.Ellipse();
  const double a = (e.right - e.left) / 2;
  CTypeAlign nearly;
  nearly.Setup(Dc(), s, 254);
  const DPOINT shown = nearly.ShownSize();
  nearly.FitToSize(Dc(), 1.0, 1.005, shown.x, shown.y * 1.005, FALSE);  // stretched a little in y
  // The axes have to differ after the stretch, or the circle check below would hold for a plain
  // circle too and prove nothing.
  ASSERT_NE(nearly.Ellipse().bottom - nearly.Ellipse().top, nearly.Ellipse().right - nearly.Ellipse().left);
  const CTypeAlign::Placement p = nearly.PlaceAt(a * 0.3);
  const DRECT ne = nearly.Ellipse();
  const DPOINT c{(ne.left + ne.right) / 2, (ne.top + ne.bottom) / 2};
  // The distance from the centre equals the horizontal semi-axis to within 1e-6. A point walked on
  // the true ellipse would miss that wherever it lies off the horizontal axis.
  EXPECT_NEAR(std::hypot(p.point.x - c.x, p.point.y - c.y), (ne.right - ne.left) / 2, 1e-6);

  // A preset beyond 9 keeps the path and places nothing.
  s.preset = 12;
  CTypeAlign none;
  none.Setup(Dc(), s, 254);
  EXPECT_EQ(none.ShownSize().x, 0);
  TextPicture picture(200, 200, 96);
  // Nothing to place does not count as a failure: Draw still answers 1 and the picture stays
  // empty.
  EXPECT_EQ(none.Draw(picture.Dc(), 0, 0, 0, 0, {{100, 100}, s.gradation}), 1);
  EXPECT_EQ(picture.Inked(), 0);
}

TEST_F(TypeAlignTest, FittingScalesTheFontWithinItsLimits) {
  ARTTEXTSTYLE s = Measured("FIT", 4, 100);
  CTypeAlign engine;
  engine.Setup(Dc(), s, 254);
  const DPOINT shown = engine.ShownSize();
  // Twice the shown size should take the font from 100 to about 200. The size moves in whole steps
  // and the fit stops when it is near enough, so the checks leave room.
  engine.FitToSize(Dc(), 2, 2, 2 * shown.x, 2 * shown.y, TRUE);
  EXPECT_NEAR(engine.Style().size, 200, 40);
  EXPECT_NEAR(engine.ShownSize().x / (2 * shown.x), 1, 0.1);

  // One hundredth of a size near 200 would be about 2, below the lower limit of 10.
  engine.FitToSize(Dc(), 0.01, 0.01, 5, 5, TRUE);
  EXPECT_GE(engine.Style().size, 10);
  engine.FitToSize(Dc(), 500, 500, 1e7, 1e7, TRUE);
  EXPECT_LE(engine.Style().size, 9990);
}

TEST(ArtFitting, AFitThatNeverSettlesStopsAndPutsBackItsLastState) {
  struct Case {
    const char* what;
    std::function<DPOINT(int)> shown;  // by pass
    int passes;
    bool restored;
  };
  // The target is 100 by 100. A shown width of 100 / 1.15, about 87, is outside the accepted range
  // of 0.9 to 1.05, so that fit goes on until it is stopped at pass 20. In the last case pass 11
  // shows 30, far outside [0.7, 1.2], and ends it there. A shown width below 1 ends the fit after
  // one pass without putting anything back.
  const Case cases[] = {
      {"settles at once", [](int) { return DPOINT{100, 100}; }, 1, false},
      {"shown size gone", [](int) { return DPOINT{0.5, 40}; }, 1, false},
      // Always 15 % off, inside [0.7, 1.2]: it could go on for ever.
      {"stays off", [](int) { return DPOINT{100 / 1.15, 100}; }, 20, true},
      // Swinging wide after ten passes ends at once.
      {"swings", [](int pass) { return DPOINT{pass > 10 ? 30.0 : 100 / 1.15, 100}; }, 11, true},
  };
  for (const Case& c : cases) {
    int passes = 0;
    int saves = 0;
    bool restored = false;
    // The four functions run one pass and answer the size it shows, save the state, put the saved
    // state back, and decide whether the two ratios are close enough.
    FitByPasses(
        1, 1, 100, 100, [&](double, double) { return c.shown(++passes); }, [&] { ++saves; },
        [&] { restored = true; },
        [](double x, double y) { return x >= 0.9 && x <= 1.05 && y >= 0.9 && y <= 1.05; });
    EXPECT_EQ(passes, c.passes) << c.what;
    // The state is saved once a pass, also in the pass that settles.
    EXPECT_EQ(saves, c.passes) << c.what;
    EXPECT_EQ(restored, c.restored) << c.what;
  }
}

// The members come from TypeAlignTest; the class just gives the envelope tests a suite name of
// their own.
class HenkeiTest : public TypeAlignTest {};

TEST_F(HenkeiTest, PresetCurvesFollowTheTextBox) {
  ARTTEXTSTYLE s = ArtStyle("ARCH", "DejaVu Sans", 240, 14);
  // Set by hand instead of measured, so that the curve points are round: 0.33 * 500 = 165, 0.67 *
  // 500 = 335 and 0.33 * 100 = 33.
  s.textWidth = 500;
  s.textHeight = 100;
  CHenkei engine;
  engine.Setup(Dc(), s, 254);
  const DPOINT a[4] = {{0, 0}, {165, 33}, {335, 33}, {500, 0}};
  const DPOINT b[4] = {{0, 100}, {165, 100}, {335, 100}, {500, 100}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(engine.CurveA()[i].x, a[i].x) << i;
    EXPECT_DOUBLE_EQ(engine.CurveA()[i].y, a[i].y) << i;
    EXPECT_DOUBLE_EQ(engine.CurveB()[i].x, b[i].x) << i;
    EXPECT_DOUBLE_EQ(engine.CurveB()[i].y, b[i].y) << i;
  }
  EXPECT_NEAR(engine.ShownSize().x, 500, 1e-9);
  EXPECT_NEAR(engine.ShownSize().y, 100, 1e-9);

  // A resize stretches the curves; the same preset keeps them.
  engine.FitToSize(Dc(), 2, 1, 1000, 100);
  EXPECT_NEAR(engine.CurveA()[3].x, 1000, 60);
  const double stretched = engine.CurveA()[3].x;
  engine.Update(Dc(), s);
  EXPECT_DOUBLE_EQ(engine.CurveA()[3].x, stretched);
  // Another preset is built for the current size (preset 10: reference box
  // 100 x 100).
  s.preset = 10;
  // Read before Update, because the curves of the new preset are built for the size the engine has
  // at that moment.
  const DPOINT size = engine.Size();
  engine.Update(Dc(), s);
  EXPECT_NEAR(engine.CurveA()[3].x, size.x, 1e-9);
  EXPECT_NEAR(engine.CurveA()[3].y, 0.33 * size.y, 1e-9);
}

TEST_F(HenkeiTest, APresetOutsideTheTableDeformsNothing) {
  ARTTEXTSTYLE s = ArtStyle("PLAIN", "DejaVu Sans", 240, 31);
  s.textWidth = 400;
  s.textHeight = 80;
  CHenkei engine;
  engine.Setup(Dc(), s, 254);
  // Curve A stays flat at 0 and curve B flat at the text height of 80, so the text between them
  // keeps its shape.
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(engine.CurveA()[i].y, 0) << i;
    EXPECT_DOUBLE_EQ(engine.CurveB()[i].y, 80) << i;
  }
  EXPECT_DOUBLE_EQ(engine.CurveA()[3].x, 400);
  s.preset = 0xFFFF;
  engine.Update(Dc(), s);  // a changed preset, also outside the table
  EXPECT_DOUBLE_EQ(engine.CurveB()[3].y, 80);
  EXPECT_DOUBLE_EQ(engine.CurveB()[3].x, 400);
}

TEST_F(HenkeiTest, CharactersWithoutOutlinesDrawNothing) {
  // Spaces have advances but no outline, so the engine gets a width to lay out and nothing to
  // convert.
  ARTTEXTSTYLE s = Measured("   ", 9);
  CHenkei engine;
  engine.Setup(Dc(), s, 254);
  TextPicture picture(400, 200, 96);
  EXPECT_EQ(engine.Draw(picture.Dc(), 0, 0, 0, 0, {{100, 50}, s.gradation}), 1);
  EXPECT_EQ(picture.Inked(), 0);
}

// Records of the part, stored and read back.
class ArtTextPart : public TypeAlignTest {
 protected:
  static Bytes Store(CVwArtTextParts& part) {
    return StoreBytes([&](CArchive& ar) { part.Serialize(ar); });
  }
  static void Load(CVwArtTextParts& part, const Bytes& bytes) {
    LoadingArchive in(bytes);
    part.Serialize(in.ar());
    // Bytes left over mean that the part read less than its record holds.
    EXPECT_EQ(in.ar().GetBytesLeft(), 0);
  }
};

TEST_F(ArtTextPart, RecordsOfEitherEngineRoundTripByteForByte) {
  // The record's size: the rectangle part (54), the deformed byte and the
  // scale, then the engine: 4 points and 2 doubles... and its extras.
  constexpr std::size_t kHead = 54 + 1 + 8;
  constexpr std::size_t kPathFixed = 8 + 8 * 8 + 2 + 1 + 660;
  constexpr std::size_t kEnvelopeFixed = 8 + 8 * 8 + 2 + 8 + 660 + 16 * 8;
  struct Case {
    const char* what;
    BOOL deformed;
    WORD preset;
    bool threeD;
    std::size_t size;
  };
  const Case cases[] = {
      {"path", FALSE, 0, false, kHead + kPathFixed + 8 * 8},
      {"path 3D", FALSE, 6, true, kHead + kPathFixed + 8 * 8 + 32 + 2 + 8},
      {"line", FALSE, 8, false, kHead + kPathFixed + 4 * 8},
      {"envelope", TRUE, 14, false, kHead + kEnvelopeFixed},
      {"envelope 3D", TRUE, 22, true, kHead + kEnvelopeFixed + 32},
  };
  for (const Case& c : cases) {
    ARTTEXTSTYLE s = ArtStyle("Round trip", "DejaVu Sans", 240, c.preset);
    if (c.threeD) Extrude(s, RGB(10, 20, 30));
    s.reserved0[1] = 0x5A;  // reserved bytes go back as they came
    s.gradationTail[2] = 0x77;
    auto part = MakeArt(Dc(), s, c.deformed, -100, 50);
    part->SetAngle(30);
    const Bytes stored = Store(*part);
    EXPECT_EQ(stored.size(), c.size) << c.what;
    CVwArtTextParts back;
    Load(back, stored);
    EXPECT_EQ(Store(back), stored) << c.what;
    Bytes style(ARTTEXTSTYLE::kSize);
    // The styles are compared in their written form, so that padding in memory plays no part.
    back.GetStyle().Write(style.data());
    Bytes original(ARTTEXTSTYLE::kSize);
    part->GetStyle().Write(original.data());
    EXPECT_EQ(style, original) << c.what;
    EXPECT_EQ(back.IsDeformed(), c.deformed);
    // A clone that lost a stored value would write a different record, which spares a check field
    // by field.
    std::unique_ptr<CVwParts> copy(back.Clone(0));
    EXPECT_EQ(Store(static_cast<CVwArtTextParts&>(*copy)), stored) << c.what;
  }
}

TEST_F(ArtTextPart, APathKindBeyondThreeStoresNoPath) {
  auto part = MakeArt(Dc(), ArtStyle("Kind", "DejaVu Sans", 240, 4), FALSE, 0, 0);
  Bytes stored = Store(*part);
  // The path kind sits after the scale, origin, sizes and offset.
  constexpr std::size_t kKind = 54 + 1 + 8 + 8 + 8 * 8;
  // Makes sure the offset, 54 + 1 + 8 + 8 + 64 = 135, still points at the path kind before the
  // bytes there are overwritten.
  ASSERT_EQ(LoadLE16(&stored[kKind]), CTypeAlign::kLine);
  StoreLE16(&stored[kKind], 7);
  // A line ends its record with 4 doubles of path. Kind 7 has none, so these 32 bytes have to go
  // or Load would find them unread.
  stored.resize(stored.size() - 4 * 8);
  CVwArtTextParts back;
  Load(back, stored);
  // The unknown kind is kept as read, so the part stores the same record again.
  EXPECT_EQ(back.PathEngine().GetPathKind(), 7);
  EXPECT_EQ(Store(back), stored);
}

TEST_F(ArtTextPart, AttributesChangeOnlyWhatTheyName) {
  auto part = MakeArt(Dc(), ArtStyle("Attr", "DejaVu Sans", 240, 4), FALSE, 0, 0);
  const DPOINT before[2] = {part->GetPointArray()[0], part->GetPointArray()[1]};
  const auto frameUnchanged = [&] {
    return part->GetPointArray()[0].x == before[0].x && part->GetPointArray()[1].x == before[1].x &&
           part->GetPointArray()[1].y == before[1].y;
  };
  // The size it has: answered, nothing else.
  EXPECT_EQ(part->SetAttributeDC(Dc(), 2, 240, 0), 1);
  EXPECT_TRUE(frameUnchanged());
  // A colour never moves the frame.
  EXPECT_EQ(part->SetAttributeDC(Dc(), 4, RGB(1, 2, 3), 0), 1);
  EXPECT_EQ(part->GetStyle().fillColor, RGB(1, 2, 3));
  EXPECT_TRUE(frameUnchanged());
  // Bold with the mask of bold alone.
  const int values[4] = {1, 1, 0, 0};
  // The last argument is a mask of the values to take. Mask 1 takes the bold value alone, so the 1
  // in the italic place has no effect.
  EXPECT_EQ(part->SetAttributeDC(Dc(), 3, reinterpret_cast<INT_PTR>(values), 1), 1);
  EXPECT_EQ(part->GetStyle().styleBits, ARTTEXTSTYLE::kBold);
  // Relaid on its path (the preset's path is kept) and the frame refitted.
  EXPECT_EQ(part->GetPointArray()[1].x - part->GetPointArray()[0].x, part->ShownSize().x);
  const int off[4] = {0, 0, 0, 0};
  // Mask 2 takes the italic value alone; bold stays set although its value here is 0.
  EXPECT_EQ(part->SetAttributeDC(Dc(), 3, reinterpret_cast<INT_PTR>(off), 2), 1);
  EXPECT_EQ(part->GetStyle().styleBits, ARTTEXTSTYLE::kBold);  // italic was not set anyway
  int read[4] = {};
  EXPECT_EQ(part->GetAttribute(3, read, 0), 1);
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(read[1], 0);
  // Attribute 2 is the font size. Doubling it from 240 has to make the frame clearly taller, while
  // the call above with the same 240 left the frame alone.
  EXPECT_EQ(part->SetAttributeDC(Dc(), 2, 480, 0), 1);
  EXPECT_GT(part->GetPointArray()[1].y - part->GetPointArray()[0].y, 1.5 * (before[1].y - before[0].y));
  EXPECT_EQ(part->SetAttributeDC(Dc(), 9, 0, 0), 0);

  // The document's face replacements change the face but not the frame.
  const DPOINT sized = part->GetPointArray()[1];
  FONT_SUBSTITUTE entry;
  entry.storedFace = "DejaVu Sans";
  entry.replacingFace = "FreeSerif";
  CPtrList list;
  // The list holds the address of the entry, so the entry has to live until SetAttribute returns.
  list.AddTail(&entry);
  EXPECT_EQ(part->SetAttribute(1, reinterpret_cast<INT_PTR>(&list), 0), 1);
  EXPECT_STREQ(part->GetStyle().face, "FreeSerif");
  EXPECT_EQ(part->GetPointArray()[1].x, sized.x);
  CStringList faces;
  part->GetAttribute(1, &faces, 0);
  EXPECT_EQ(faces.GetHead(), "FreeSerif");
}

TEST_F(ArtTextPart, StandardRatioGivesBackThePresetShape) {
  auto part = MakeArt(Dc(), ArtStyle("Stretch me", "DejaVu Sans", 240, 5), FALSE, 100, 100);
  const DPOINT natural = part->ShownSize();
  part->MovePoint(nullptr, 3, 300, 0);  // the right edge, a long way
  // Shows that the drag really stretched the text; otherwise the return to the natural width below
  // would prove nothing.
  EXPECT_GT(part->ShownSize().x, natural.x * 1.3);
  part->FitToContent(nullptr);
  EXPECT_NEAR(part->GetPointArray()[1].x - part->GetPointArray()[0].x, part->ShownSize().x, 1e-9);
  part->RestoreStandardRatio();
  EXPECT_NEAR(part->ShownSize().x, natural.x, 1e-6);
  // The left-top corner stays at 100, 100, and the frame shrinks back from the right and the
  // bottom.
  EXPECT_NEAR(part->GetPointArray()[0].x, 100, 1e-6);
  EXPECT_NEAR(part->GetPointArray()[0].y, 100, 1e-6);
  EXPECT_NEAR(part->GetPointArray()[1].x - part->GetPointArray()[0].x, natural.x, 1e-6);
}

TEST_F(ArtTextPart, AHandleDragStopsAtTheSmallestFrame) {
  auto part = MakeArt(Dc(), ArtStyle("Mini", "DejaVu Sans", 240, 4), FALSE, 0, 0);
  const DPOINT least = part->ContentMinimum(Dc(), part->GetStyle());
  const DRECT f{part->GetPointArray()[0].x, part->GetPointArray()[0].y, part->GetPointArray()[1].x,
                part->GetPointArray()[1].y};
  int handle = 4;  // right-bottom, dragged to leave a frame of 1 by 1
  // The offset moves the right-bottom corner: f.right plus the offset gives f.left + 1, which
  // leaves a width of 1, and the height likewise.
  const DPOINT shrink{f.left + 1 - f.right, f.top + 1 - f.bottom};
  DPOINT offset = shrink;
  part->MoveHandle(nullptr, 0, &handle, &offset, {0, 0});
  // MoveHandle shortens the offset in place, so that the moved corner lands at the smallest width
  // and height from the left-top one.
  EXPECT_NEAR(offset.x, f.left + least.x - f.right, 1e-6);
  EXPECT_NEAR(offset.y, f.top + least.y - f.bottom, 1e-6);
  EXPECT_EQ(part->GetPointArray()[1].x, f.right);  // the part itself is unchanged

  // With Shift the smallest frame is that of the smallest font.
  offset = shrink;
  part->MoveHandle(nullptr, CVwArtTextParts::kShiftKey, &handle, &offset, {0, 0});
  ARTTEXTSTYLE smallest = part->GetStyle();
  // 10 is the lower limit that fitting keeps for the font size.
  smallest.size = 10;
  const DPOINT tiny = part->ContentMinimum(Dc(), smallest);
  EXPECT_NEAR(offset.x, f.left + tiny.x - f.right, 1e-6);
  EXPECT_EQ(part->GetDragKeyFlags(), CVwArtTextParts::kShiftKey);

  // An envelope keeps 50 by 50.
  auto envelope = MakeArt(Dc(), ArtStyle("Env", "DejaVu Sans", 240, 2), TRUE, 0, 0);
  const double width = envelope->GetPointArray()[1].x - envelope->GetPointArray()[0].x;
  // The drag would leave a width of 1. It is held at 50, so the offset comes back as 50 - width.
  offset = {1 - width, 0};
  handle = 3;
  envelope->MoveHandle(nullptr, 0, &handle, &offset, {0, 0});
  EXPECT_NEAR(envelope->GetPointArray()[0].x + 50 - envelope->GetPointArray()[1].x, offset.x, 1e-6);
}

TEST_F(ArtTextPart, GradationsMirrorWithThePart) {
  struct Case {
    int shape;
    WORD mirror;
    double angle;
    double offsetX;
    double offsetY;
  };
  // Mirror 1 turns the angle of 30 into 180 - 30 = 150, mirror 2 into 360 - 30 = 330, and both
  // into 210. Offsets are percentages: 30 across becomes 70 and 40 down becomes 60. Shape 0
  // changes its angle alone, shapes 1 and 2 their offsets alone, shape 3 both, and shape 4 stays
  // as it is.
  const Case cases[] = {
      {0, 1, 150, 30, 40}, {0, 2, 330, 30, 40}, {0, 3, 210, 30, 40}, {1, 1, 30, 70, 40},
      {2, 2, 30, 30, 60},  {3, 1, 150, 70, 40}, {3, 3, 210, 70, 60}, {4, 3, 30, 30, 40},
  };
  for (const Case& c : cases) {
    FIG_GRAD g{};
    g.shape = c.shape;
    g.angle = 30;
    g.offsetX = 30;
    g.offsetY = 40;
    MirrorArtGradation(&g, c.mirror);
    EXPECT_DOUBLE_EQ(g.angle, c.angle) << c.shape << " " << c.mirror;
    EXPECT_DOUBLE_EQ(g.offsetX, c.offsetX) << c.shape << " " << c.mirror;
    EXPECT_DOUBLE_EQ(g.offsetY, c.offsetY) << c.shape << " " << c.mirror;
  }
}

}  // namespace
