// Label faces of disc-label text drawn at screen and print resolution into
// pictures under the test output, to be looked at, and compared: with a
// reference picture kept beside the tests, between the two resolutions, and
// between text drawn with TextOut and the same text drawn mirrored as glyph
// outlines. KAVELO_UPDATE_REFERENCES=1 writes the references anew.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/text/tests/TextTestSupport.h"
#include "app/text/glyphs/TextContext.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// The face: a disc of 120 mm on a page centred on the origin.
constexpr double kSide = 1300;
constexpr DPOINT kOrigin{-kSide / 2, -kSide / 2};
constexpr int kScreenDpi = 96;
constexpr int kPrintDpi = 300;

TEXTFILL Gradation(COLORREF from, COLORREF to, DWORD shape, double angle) {
  TEXTFILL f;
  f.kind = TEXTFILL::kGradation;
  f.gradShape = shape;
  f.gradAngle = angle;
  f.centreX = 50;
  f.centreY = 50;
  f.stopCount = 2;
  f.stopPos[0] = 0;
  f.stopPos[1] = 100;
  f.stopColor[0] = from;
  f.stopColor[1] = to;
  return f;
}

using Parts = std::vector<std::unique_ptr<CRodurevTextParts>>;

std::unique_ptr<CRodurevTextParts> Part(const char* text, const char* face, WORD size, DRECT frame,
                                        const std::function<void(TEXTSTYLE&)>& style = nullptr) {
  auto part = MakeText(text, face, size, frame);
  TEXTSTYLE s = part->GetTextStyle();
  if (style) style(s);
  part->SetTextStyle(s);
  part->Format().autoSize = 1;
  return part;
}

// Makes an arc of a part along the disc: its circle on the disc centre.
// Over the top the frame is centred on the disc and its width is the
// circle's diameter; along the bottom the frame's chord ends lie on it.
void OnDisc(CRodurevTextParts& part, int side) {
  part.Format().autoSize = 0;
  part.Format().alignment = TEXTFORMAT::kCentre;
  part.InitLayout(nullptr);
  part.SetDiscCentred(TRUE);
  part.SetArcLayout(side == 0 ? 1 : 0);
}

Parts LatinFace() {
  Parts parts;
  // A shadowed title, straight.
  parts.push_back(Part("Summer Mix", "DejaVu Sans", 360, {-330, -190, 330, -80}, [](TEXTSTYLE& s) {
    s.styleBits = TEXTSTYLE::kBold;
    s.fill.faceColor = RGB(20, 40, 140);
    s.shadowOn = 1;
    s.shadowX = 8;
    s.shadowY = 8;
    s.shadowFill.kind = TEXTFILL::kSolid;
    s.shadowFill.faceColor = RGB(170, 170, 170);
  }));
  // Over the top of the disc: a gradation-filled arc.
  parts.push_back(Part("KAVELO DISC LABEL", "DejaVu Sans", 300, {-510, -560, 510, -480}, [](TEXTSTYLE& s) {
    s.styleBits = TEXTSTYLE::kBold;
    s.fill = Gradation(RGB(220, 30, 30), RGB(30, 30, 220), 0, 0);
  }));
  OnDisc(*parts.back(), 0);
  // Along the bottom: outlined hatch text reading left to right.
  parts.push_back(Part("outlined and hatched", "Liberation Serif", 240, {-400, 260, 400, 340}, [](TEXTSTYLE& s) {
    s.fill.kind = TEXTFILL::kHatch;
    s.fill.hatch = 5;
    s.fill.faceColor = RGB(0, 120, 0);
    s.outlineOn = 1;
    s.outlineKind = 0;
    s.outlineColor = RGB(0, 60, 0);
  }));
  OnDisc(*parts.back(), 1);
  // An envelope (preset 30, a barrel) filled with a radial gradation.
  auto envelope = Part("ENVELOPE", "DejaVu Sans", 300, {-300, 160, 300, 400}, [](TEXTSTYLE& s) {
    s.styleBits = TEXTSTYLE::kBold;
    s.fill = Gradation(RGB(255, 200, 0), RGB(200, 0, 120), 1, 0);
    s.outlineOn = 1;
    s.outlineKind = 6;
    s.outlineWidth = 3;
    s.outlineColor = RGB(80, 0, 40);
  });
  envelope->Format().autoSize = 0;
  envelope->Layout().mode = TEXTLAYOUT::kEnvelope;
  envelope->Layout().envelope.preset = 30;
  parts.push_back(std::move(envelope));
  // A turned, underlined track list of two lines, and a mirrored word.
  auto tracks = Part("1. Opening\n2. Closing", "FreeSans", 200, {-320, -40, 40, 120}, [](TEXTSTYLE& s) {
    s.styleBits = TEXTSTYLE::kUnderline | TEXTSTYLE::kItalic;
    s.fill.faceColor = RGB(90, 40, 0);
  });
  tracks->Format().lineSpacing = 20;
  tracks->SetAngle(15);
  parts.push_back(std::move(tracks));
  auto mirrored = Part("Mirror", "DejaVu Serif", 240, {90, 0, 330, 90});
  mirrored->Mirror(nullptr, 1);
  parts.push_back(std::move(mirrored));
  return parts;
}

Parts JapaneseFace() {
  Parts parts;
  // "Disuku rabery" (disc label) straight, shadowed.
  parts.push_back(Part("\x83\x66\x83\x42\x83\x58\x83\x4e\x83\x8c\x81\x5b\x83\x78\x83\x8b", "IPAGothic", 320,
                       {-380, -220, 380, -120}, [](TEXTSTYLE& s) {
                         s.fill.faceColor = RGB(140, 0, 40);
                         s.shadowOn = 1;
                         s.shadowX = 6;
                         s.shadowY = 6;
                         s.shadowFill.kind = TEXTFILL::kSolid;
                         s.shadowFill.faceColor = RGB(200, 180, 180);
                       }));
  // Vertical text in the vertical face, outlined.
  auto vertical = Part("\x8f\x74\x82\xcc\x89\xb9\x8a\x79", "IPAGothic", 280, {0, 0, 100, 100},
                       [](TEXTSTYLE& s) {
                         s.fill.faceColor = RGB(255, 255, 255);
                         s.outlineOn = 1;
                         s.outlineKind = 6;
                         s.outlineWidth = 3;
                         s.outlineColor = RGB(0, 0, 120);
                       });
  vertical->SetAttribute(TextAttributeId::kVertical, 1, 0);
  const DRECT column{300, -100, 400, 300};  // a fitted vertical frame keeps its right edge
  vertical->SetFrameDRect(&column);
  parts.push_back(std::move(vertical));
  // Over the top of the disc, in a gradation, mixed with Latin.
  parts.push_back(Part("\x83\x4a\x83\x8c\x83\x8b\x83\x49 Disc 2024", "IPAGothic", 300, {-500, -560, 500, -480},
                       [](TEXTSTYLE& s) { s.fill = Gradation(RGB(0, 140, 60), RGB(0, 40, 160), 0, 90); }));
  OnDisc(*parts.back(), 0);
  // Straight text with a hatch.
  parts.push_back(Part("\x89\xb9\x8a\x79\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67", "IPAGothic", 260,
                       {-380, 60, 200, 160}, [](TEXTSTYLE& s) {
                         s.fill.kind = TEXTFILL::kHatch;
                         s.fill.hatch = 4;
                         s.fill.faceColor = RGB(0, 0, 0);
                       }));
  return parts;
}

// The same kinds of part as the editor makes them: wide-character text in
// Hindi and Latin, shadowed, over the top of the disc, in an envelope with a
// gradation, outlined, underlined and mirrored.
std::unique_ptr<CRodurevTextParts> Wide(WStringView text, const char* face, WORD size, DRECT frame,
                                        const std::function<void(TEXTSTYLE&)>& style = nullptr) {
  auto part = MakeWide(text, face, size, frame);
  TEXTSTYLE s = part->GetTextStyle();
  if (style) style(s);
  part->SetTextStyle(s);
  part->Format().autoSize = 1;
  return part;
}

Parts WideFace() {
  Parts parts;
  parts.push_back(Wide(u"\u0938\u0902\u0917\u0940\u0924 Music", "FreeSans", 340, {-360, -230, 360, -120},
                       [](TEXTSTYLE& s) {
                         s.fill.faceColor = RGB(120, 20, 60);
                         s.shadowOn = 1;
                         s.shadowX = 6;
                         s.shadowY = 6;
                         s.shadowFill.kind = TEXTFILL::kSolid;
                         s.shadowFill.faceColor = RGB(190, 190, 200);
                       }));
  parts.push_back(Wide(u"\u0917\u0940\u0924\u094b\u0902 \u0915\u093e \u0938\u0902\u0917\u094d\u0930\u0939",
                       "FreeSerif", 300, {-510, -560, 510, -480},
                       [](TEXTSTYLE& s) { s.fill = Gradation(RGB(220, 90, 0), RGB(140, 0, 160), 0, 0); }));
  OnDisc(*parts.back(), 0);
  auto envelope = Wide(u"\u0928\u092e\u0938\u094d\u0924\u0947", "FreeSans", 300, {-260, 150, 260, 380},
                       [](TEXTSTYLE& s) {
                         s.fill = Gradation(RGB(0, 150, 200), RGB(0, 40, 120), 1, 0);
                         s.outlineOn = 1;
                         s.outlineKind = 6;
                         s.outlineWidth = 3;
                         s.outlineColor = RGB(0, 30, 60);
                       });
  envelope->Format().autoSize = 0;
  envelope->Layout().mode = TEXTLAYOUT::kEnvelope;
  envelope->Layout().envelope.preset = 30;
  parts.push_back(std::move(envelope));
  auto tracks = Wide(u"1. \u092a\u0939\u0932\u093e\r2. Second", "FreeSans", 200, {-330, -40, 60, 120},
                     [](TEXTSTYLE& s) {
                       s.styleBits = TEXTSTYLE::kUnderline;
                       s.fill.faceColor = RGB(70, 50, 0);
                     });
  tracks->SetAngle(10);
  parts.push_back(std::move(tracks));
  auto mirrored = Wide(u"Mirror", "DejaVu Serif", 240, {100, 0, 340, 90});
  mirrored->Mirror(nullptr, 1);
  parts.push_back(std::move(mirrored));
  return parts;
}

void DrawFace(const Parts& parts, TextPicture& picture) {
  // The disc's rim and hole, for the eye.
  CDC* dc = picture.Dc();
  dc->Ellipse(-600, -600, 600, 600);
  dc->Ellipse(-75, -75, 75, 75);
  for (const auto& part : parts) {
    if (!part->IsInitialised()) part->InitLayout(nullptr);
    part->Draw(dc, nullptr);
  }
}

// The box of the inked pixels.
RECT InkBox(const TextPicture& picture) {
  RECT box{picture.Width(), picture.Height(), 0, 0};
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      if (picture.Inked(x, y, x + 1, y + 1) == 0) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  return box;
}

void RenderBoth(const std::function<Parts()>& makeFace, const std::string& name) {
  TextPicture screen(kSide, kSide, kScreenDpi, kOrigin);
  DrawFace(makeFace(), screen);
  WriteSurfacePng(screen.Surface(), TestOutputFile(name + "_screen.png"));
  TextPicture print(kSide, kSide, kPrintDpi, kOrigin, true);
  DrawFace(makeFace(), print);
  WriteSurfacePng(print.Surface(), TestOutputFile(name + "_print.png"));

  ExpectLikeReference(screen, name + "_screen.png");
  // The printer's layout puts the text where the screen's does.
  const std::vector<double> a = InkGrid(screen, 10);
  const std::vector<double> b = InkGrid(print, 10);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 0.08) << name << " cell " << i;
}

TEST(TextRender, LatinLabelFace) {
  TextTestApp t;
  RenderBoth(LatinFace, "text_face_latin");
}

TEST(TextRender, WideCharacterLabelFace) {
  TextTestApp t;
  t.WithScripts();
  RenderBoth(WideFace, "text_face_wide");
}

TEST(TextRender, JapaneseLabelFace) {
  CodePageScope japanese(932);
  ASSERT_TRUE(japanese.Ok());
  TextTestApp t;
  ASSERT_GE(t.Fonts().FindIndex("IPAGothic"), 0);
  RenderBoth(JapaneseFace, "text_face_japanese");
}

TEST(TextRender, JapaneseInALatinFaceIsDrawnFromAJapaneseFace) {
  CodePageScope japanese(932);
  ASSERT_TRUE(japanese.Ok());
  TextTestApp t;
  t.WithScripts();
  // "Disuku rabery" (disc label) in a face without Japanese, drawn with
  // TextOut, mirrored from glyph outlines, and as wide-character text: each
  // must show the Japanese face's glyphs, not the Latin face's empty boxes,
  // which are narrower.
  const char* text = "\x83\x66\x83\x42\x83\x58\x83\x4e\x83\x8c\x81\x5b\x83\x78\x83\x8b";
  const WString wide = u"\u30c7\u30a3\u30b9\u30af\u30ec\u30fc\u30d9\u30eb";
  const DRECT frame{-450, -60, 450, 60};
  enum Kind { kTextOut, kOutlines, kWide };
  for (const Kind kind : {kTextOut, kOutlines, kWide}) {
    RECT box[2];
    int ink[2];
    const char* faces[] = {"DejaVu Sans", "IPAGothic"};
    const char* files[] = {"dejavu", "ipagothic"};
    const char* kinds[] = {"", "_mirrored", "_wide"};
    for (int f = 0; f < 2; ++f) {
      std::unique_ptr<CRodurevTextParts> part;
      if (kind == kWide) part = MakeWide(wide, faces[f], 300, frame);
      else part = MakeText(text, faces[f], 300, frame);
      if (kind == kOutlines) part->Mirror(nullptr, 1);
      EXPECT_EQ(part->UsesGlyphOutlines(0), kind == kOutlines ? 1 : 0);
      TextPicture picture(900, 120, 300, {-450, -60});
      part->Draw(picture.Dc(), nullptr);
      WriteSurfacePng(picture.Surface(),
                      TestOutputFile(std::string("text_japanese_in_") + files[f] + kinds[kind] + ".png"));
      box[f] = InkBox(picture);
      ink[f] = picture.Inked();
    }
    EXPECT_GT(ink[1], 3000);
    EXPECT_NEAR(box[0].right - box[0].left, box[1].right - box[1].left, 4) << kinds[kind];
    EXPECT_NEAR(static_cast<double>(ink[0]) / ink[1], 1.0, 0.05) << kinds[kind];
  }
}

TEST(TextRender, MirroredGlyphOutlinesMatchTextOut) {
  TextTestApp t;
  // The frame's centre is the picture's centre, so mirroring the frame's
  // content is mirroring the picture.
  const DRECT frame{-400, -60, 400, 60};
  auto plain = MakeText("Glyphs 0123", "DejaVu Sans", 300, frame);
  auto mirrored = MakeText("Glyphs 0123", "DejaVu Sans", 300, frame);
  mirrored->Mirror(nullptr, 1);
  EXPECT_EQ(plain->UsesGlyphOutlines(0), 0);
  EXPECT_EQ(mirrored->UsesGlyphOutlines(0), 1);
  constexpr int kDpi = 300;
  TextPicture a(800, 120, kDpi, {-400, -60});
  TextPicture b(800, 120, kDpi, {-400, -60});
  plain->Draw(a.Dc(), nullptr);
  mirrored->Draw(b.Dc(), nullptr);
  WriteSurfacePng(a.Surface(), TestOutputFile("text_textout.png"));
  WriteSurfacePng(b.Surface(), TestOutputFile("text_mirrored_outlines.png"));

  // The same ink, mirrored. A glyph path stands on the baseline the line
  // height gives, TextOut's cell on the font's ascent: they sit (h - ascent)
  // / 2 apart.
  TEXTMETRICA tm{};
  {
    CFont font;
    plain->CreateTextFont(a.Dc(), &font, 0);
    CSelectedFont selected(a.Dc(), &font);
    a.Dc()->GetTextMetrics(&tm);
  }
  const double h = plain->LineHeight();
  const double apart = ((h + h - tm.tmDescent) / 2 - ((h - tm.tmHeight) / 2 + tm.tmAscent)) * kDpi / 254.0;
  const RECT inkA = InkBox(a);
  const RECT inkB = InkBox(b);
  EXPECT_GT(a.Inked(), 3000);
  EXPECT_NEAR(inkA.left, a.Width() - inkB.right, 3);
  EXPECT_NEAR(inkA.right, a.Width() - inkB.left, 3);
  EXPECT_NEAR(inkB.top - inkA.top, apart, 2);
  EXPECT_NEAR(inkB.bottom - inkA.bottom, apart, 2);
  EXPECT_NEAR(static_cast<double>(b.Inked()) / a.Inked(), 1.0, 0.1);
}

TEST(TextRender, PrinterGetsGammaCorrectedColours) {
  TextTestApp t;
  t.App().m_dPrintGamma = 2.0;
  auto part = MakeText("IIII", "DejaVu Sans", 600, {-200, -60, 200, 60});
  TEXTSTYLE s = part->GetTextStyle();
  s.styleBits = TEXTSTYLE::kBold;
  s.fill.faceColor = RGB(128, 128, 128);
  part->SetTextStyle(s);
  TextPicture print(400, 120, 150, {-200, -60}, true);
  part->Draw(print.Dc(), nullptr);
  // The darkest pixel is the corrected grey, and the part keeps its own.
  int darkest = 255;
  for (int y = 0; y < print.Height(); ++y)
    for (int x = 0; x < print.Width(); ++x) darkest = std::min(darkest, static_cast<int>(GetRValue(print.At(x, y))));
  EXPECT_NEAR(darkest, 180, 3);
  EXPECT_EQ(part->GetTextStyle().fill.faceColor, RGB(128, 128, 128));
}

// How a Hebrew or Arabic word is drawn on a label, through each way a
// pass puts its clusters out: straight into the context, as glyph outlines
// filled as a region (a gradation), each cluster turned on an arc over the
// disc, or mapped into an envelope.
struct RightToLeftRoute {
  const char* name;
  std::function<void(CRodurevTextParts&)> make;
};

const RightToLeftRoute kRightToLeftRoutes[] = {
    {"text out", [](CRodurevTextParts&) {}},
    {"glyph outlines",
     [](CRodurevTextParts& part) {
       TEXTSTYLE s = part.GetTextStyle();
       s.fill = Gradation(RGB(0, 0, 0), RGB(60, 0, 90), 0, 0);
       part.SetTextStyle(s);
     }},
    {"arc", [](CRodurevTextParts& part) { OnDisc(part, 0); }},
    {"envelope",
     [](CRodurevTextParts& part) {
       part.Format().autoSize = 0;
       part.Layout().mode = TEXTLAYOUT::kEnvelope;
       part.Layout().envelope.preset = 30;
     }},
};

// The word drawn alone on the face, in a picture of its own.
void DrawWord(WStringView text, const char* face, const RightToLeftRoute& route, TextPicture& picture,
              const std::string& name) {
  auto part = Wide(text, face, 360, {-510, -560, 510, -430});
  route.make(*part);
  if (!part->IsInitialised()) part->InitLayout(nullptr);
  part->Draw(picture.Dc(), nullptr);
  WriteSurfacePng(picture.Surface(), TestOutputFile(name + ".png"));
}

// A Hebrew word reads from the right: of lamed and three vavs, the lamed,
// whose stem alone rises above the others, is drawn rightmost. (It was
// drawn leftmost, the letters in the order they were typed.)
TEST(TextRender, HebrewReadsFromTheRight) {
  TextTestApp t;
  t.WithScripts();
  for (const RightToLeftRoute& route : kRightToLeftRoutes) {
    if (std::string(route.name) == "arc") continue;  // the arc turns the stem
    TextPicture picture(kSide, 300, 150, {kOrigin.x, -600});
    DrawWord(u"\u05dc\u05d5\u05d5\u05d5", "DejaVu Sans", route, picture,
             std::string("text_hebrew_") + route.name);
    const RECT ink = InkBox(picture);
    ASSERT_GT(ink.right, ink.left) << route.name;
    // The rows above the vavs hold the lamed's stem, in the right half.
    const int stemBottom = ink.top + (ink.bottom - ink.top) / 5;
    const int middle = (ink.left + ink.right) / 2;
    EXPECT_GT(picture.Inked(middle, ink.top, ink.right, stemBottom), 0) << route.name;
    EXPECT_EQ(picture.Inked(ink.left, ink.top, middle, stemBottom), 0) << route.name;
  }
}

// Arabic letters join: the five letters of "marhaba" make two connected
// shapes and the dot of the beh, in a face with Arabic and in one without
// it (drawn from a linked face); apart, they made six.
TEST(TextRender, ArabicLettersJoin) {
  TextTestApp t;
  t.WithScripts();
  for (const char* face : {"DejaVu Sans", "Liberation Sans"}) {
    for (const RightToLeftRoute& route : kRightToLeftRoutes) {
      TextPicture picture(kSide, 700, 150, {kOrigin.x, -650});
      DrawWord(u"\u0645\u0631\u062d\u0628\u0627", face, route, picture,
               std::string("text_arabic_") + route.name + "_" + face);
      EXPECT_GT(picture.Inked(), 500) << face << ", " << route.name;
      EXPECT_EQ(InkBlobs(picture), 3) << face << ", " << route.name;
    }
  }
}

// A mark after a character the face lacks (drawn from a linked face, as an
// emoji is) sits on its letter as the precomposed letter does, in every
// layout of a text part and on the screen as in the print; it stood beside
// its letter.
TEST(TextRender, AMarkAfterACharacterTheFaceLacksSitsOnItsLetter) {
  TextTestApp t;
  t.WithScripts();
  struct Layout {
    const char* name;
    std::function<void(CRodurevTextParts&)> lay;
  };
  const Layout layouts[] = {
      {"straight", [](CRodurevTextParts&) {}},
      {"straight_outlined",
       [](CRodurevTextParts& p) {
         TEXTSTYLE s = p.GetTextStyle();
         s.fill = Gradation(RGB(0, 0, 0), RGB(0, 0, 120), 0, 0);
         p.SetTextStyle(s);
       }},
      {"bent", [](CRodurevTextParts& p) { p.MovePoint(nullptr, 8, 0, -150); }},
      {"auto_arch", [](CRodurevTextParts& p) { OnDisc(p, 0); }},
      {"envelope",
       [](CRodurevTextParts& p) {
         p.Layout().mode = TEXTLAYOUT::kEnvelope;
         p.Layout().envelope.preset = 30;
       }},
  };
  for (const Layout& layout : layouts) {
    for (const bool printer : {false, true}) {
      const std::string name = std::string("text_mark_after_emoji_") + layout.name + (printer ? "_print" : "");
      SCOPED_TRACE(name);
      const int dpi = printer ? kPrintDpi : kScreenDpi;
      TextPicture composed(kSide, kSide, dpi, kOrigin, printer);
      TextPicture precomposed(kSide, kSide, dpi, kOrigin, printer);
      for (auto [text, picture] : {std::pair{u"\U0001F600 e\u0301 A", &composed},
                                   std::pair{u"\U0001F600 \u00e9 A", &precomposed}}) {
        auto part = Wide(text, "Liberation Sans", 360, {-400, -560, 400, -440});
        part->Format().autoSize = 0;
        layout.lay(*part);
        part->Draw(picture->Dc(), nullptr);
      }
      const std::string file = TestOutputFile(name + ".png");
      ASSERT_TRUE(WriteSurfacePng(composed.Surface(), file));
      EXPECT_GT(composed.Inked(), printer ? 2000 : 200);
      EXPECT_LT(DifferingShare(composed.Surface(), precomposed.Surface(), 40), 1e-5) << "see " << file;
    }
  }
}

}  // namespace
