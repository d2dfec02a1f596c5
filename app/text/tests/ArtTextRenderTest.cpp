// A label face of art text (envelopes, a circle path, 3D extrusion) and a
// line of wide-character text in complex scripts, drawn into pictures under
// the test output to be looked at and compared with references kept beside
// the tests (KAVELO_UPDATE_REFERENCES=1 writes them anew).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/text/tests/ArtTextTestSupport.h"
#include "platform/gdi/bitmaps/PngWriter.h"

namespace {

constexpr double kSide = 1300;
constexpr DPOINT kOrigin{-kSide / 2, -kSide / 2};
constexpr int kScreenDpi = 120;
constexpr int kPrintDpi = 300;

using ArtParts = std::vector<std::unique_ptr<CVwArtTextParts>>;

ArtParts ArtFace(CDC* measuring) {
  ArtParts parts;
  // Envelopes: an arch, a wave, a bulge and a perspective fan.
  const struct {
    WORD preset;
    const char* text;
    double left, top;
    COLORREF fill;
  } envelopes[] = {
      {14, "ARCHED", -480, -560, RGB(200, 30, 30)},
      {6, "WAVE", 120, -540, RGB(30, 90, 200)},
      {22, "BULGE", -560, -330, RGB(20, 140, 60)},
      {25, "FAN", 200, -340, RGB(140, 40, 160)},
  };
  for (const auto& e : envelopes) {
    ARTTEXTSTYLE s = ArtStyle(e.text, "DejaVu Sans", 300, e.preset);
    s.fillColor = e.fill;
    s.penKind = 1;
    s.penColor = RGB(0, 0, 0);
    parts.push_back(MakeArt(measuring, s, TRUE, e.left, e.top));
  }
  // Round a circle, with a gradation.
  ARTTEXTSTYLE circle = ArtStyle("ROUND AND ROUND THE DISC ", "DejaVu Sans", 200, 2);
  circle.fillKind = ARTTEXTSTYLE::kGradation;
  circle.gradation = ArtGradation(RGB(255, 120, 0), RGB(120, 0, 200));
  parts.push_back(MakeArt(measuring, circle, FALSE, -590, -90));
  // Extruded: along an arc, and in an envelope.
  ARTTEXTSTYLE extruded = ArtStyle("DEPTH", "DejaVu Sans", 420, 0);
  Extrude(extruded, RGB(40, 40, 160));
  extruded.fillColor = RGB(120, 170, 255);
  extruded.penKind = 1;
  parts.push_back(MakeArt(measuring, extruded, FALSE, 30, -120));
  ARTTEXTSTYLE block = ArtStyle("SOLID", "DejaVu Sans", 360, 9);
  Extrude(block, RGB(160, 60, 0));
  block.fillColor = RGB(255, 200, 60);
  block.penKind = 1;
  parts.push_back(MakeArt(measuring, block, TRUE, 0, 140));
  return parts;
}

// A line of Hindi and Latin in one wide-character part, shaped into
// clusters: each syllable is drawn whole, its vowel signs and conjuncts in
// place.
std::unique_ptr<CCDWTextParts> ComplexLine() {
  auto line = MakeWide(u"\u0939\u093f\u0928\u094d\u0926\u0940 \u0915\u093f\u0924\u093e\u092c Label",
                       "FreeSerif", 300, {-420, 400, 420, 500});
  line->Format().alignment = TEXTFORMAT::kCentre;
  TEXTSTYLE s = line->GetTextStyle();
  s.fill.faceColor = RGB(0, 80, 120);
  line->SetTextStyle(s);
  return line;
}

void DrawArtFace(const ArtParts& parts, CCDWTextParts& line, CDC* dc) {
  dc->Ellipse(-600, -600, 600, 600);
  dc->Ellipse(-75, -75, 75, 75);
  for (const auto& part : parts) part->Draw(dc, nullptr);
  line.Draw(dc, nullptr);
}

TEST(ArtTextRender, EnvelopesCirclePathAndExtrusion) {
  TextTestApp app;
  app.WithScripts();
  TextPicture screen(kSide, kSide, kScreenDpi, kOrigin);
  CScreenMeasuringDC measuring;
  const ArtParts parts = ArtFace(measuring.Get());
  const auto line = ComplexLine();
  DrawArtFace(parts, *line, screen.Dc());
  WriteSurfacePng(screen.Surface(), TestOutputFile("art_face_screen.png"));
  ExpectLikeReference(screen, "art_face_screen.png");

  // On a printer the outlines are flattened finer and the gradations drawn
  // larger; the face is the same.
  TextPicture print(kSide, kSide, kPrintDpi, kOrigin, true);
  DrawArtFace(parts, *line, print.Dc());
  WriteSurfacePng(print.Surface(), TestOutputFile("art_face_print.png"));
  const std::vector<double> a = InkGrid(screen, 10);
  const std::vector<double> b = InkGrid(print, 10);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.08) << "cell " << i;
}

}  // namespace
