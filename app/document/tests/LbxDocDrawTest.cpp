/*
 * Renders labels to pictures at 100 dpi and checks single pixels and colour counts, on screen and
 * on paper. Each test makes a document through NewDocument, puts backgrounds and figures into its
 * containers, renders it into a CFacePicture and keeps a PNG through Look. Positions are sheet
 * coordinates in tenths of a millimetre that Px turns into pixels, while parts are placed relative
 * to the centre of their label. The expected pixels therefore depend on where the form puts each
 * label.
 */
#include <gtest/gtest.h>

#include "app/document/faces/FacePicture.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/LabelParts.h"
#include "app/drawlib/container/VwPartsContainer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kDpi = 100;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(40, 160, 80);
constexpr COLORREF kRed = RGB(220, 30, 30);

// Counts exact matches, so a pixel blended with its neighbour at an edge does not count.
int CountPixels(const CFacePicture& picture, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) n += picture.Pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

// Pixels of a point in tenths of a millimetre from the picture's
// left-top corner.
int Px(double units) { return static_cast<int>(units * kDpi / 254.0); }

class DrawTest : public testing::Test {
 protected:
  // The document is a member of the fixture, so the framework must not delete it on closing.
  void SetUp() override { m_doc.m_bAutoDelete = FALSE; }
  // A new document of the given form (null: a disc label).
  void NewDocument(const FORMDATA* form, int kind) {
    // OnNewDocument takes no form argument, so form and kind are passed through the application.
    // The form pointer is cleared afterwards because it points to a local of the calling test.
    m_app.m_pNewForm = form;
    m_app.m_nLabelKind = kind;
    ASSERT_TRUE(m_doc.OnNewDocument());
    m_app.m_pNewForm = nullptr;
  }
  std::string Look(const CFacePicture& picture, const std::string& name) {
    // Being static, the folder is asked for once per process, and the pictures of all these tests
    // are gathered in it.
    static const fs::path folder = TestFolder("face-pictures");
    const std::string path = (folder / name).string();
    EXPECT_TRUE(picture.WritePng(path));
    return path;
  }
  // The document is declared last, so it is built after the application and the host and destroyed
  // before them.
  SheetApp m_app;
  ScriptedHost m_host;
  CLbxDoc m_doc;
};

}  // namespace

TEST_F(DrawTest, ADiscLabelIsARingOnScreenAndOnPaper) {
  NewDocument(nullptr, CLbxApp::kLabelDisc);
  CVwPartsContainer* label = m_doc.containers.front().get();
  label->SetBackground(MakeBackground(DRECT{-580, -580, 580, 580}, kGreen));
  // Positive y lies below the centre: this figure's middle, y 360, is looked for at 675 + 360 on
  // the sheet.
  label->AddPart(MakeFigure(DRECT{-150, 300, 150, 420}, kRed));
  auto* hidden = MakeFigure(DRECT{-150, -420, 150, -300}, RGB(0, 0, 200));
  // State word 1 keeps the part on the screen but leaves it out of the print.
  hidden->SetStateWord(1);
  label->AddPart(hidden);

  // The disc lies at (170, 95) on the sheet; its centre at (750, 675).
  for (const bool printing : {false, true}) {
    SCOPED_TRACE(printing);
    CFacePicture picture;
    FacePictureOptions options;
    options.dpi = kDpi;
    options.printing = printing;
    ASSERT_TRUE(picture.Render(m_doc, options));
    Look(picture, printing ? "disc-print.png" : "disc-screen.png");
    EXPECT_EQ(picture.Pixel(Px(750), Px(675)), kWhite);        // the hole
    // 400 units left of the centre lies between the hole and the outer edge at 580.
    EXPECT_EQ(picture.Pixel(Px(750 - 400), Px(675)), kGreen);  // the ring
    EXPECT_EQ(picture.Pixel(Px(750), Px(675 + 360)), kRed);
    EXPECT_EQ(picture.Pixel(Px(100), Px(100)), kWhite);  // beside the disc
    EXPECT_EQ(picture.Pixel(Px(750), Px(675 - 360)) == RGB(0, 0, 200), !printing);  // hidden on paper
    // Outlines and guides only on the screen.
    EXPECT_EQ(CountPixels(picture, RGB(0, 0, 0)) > 0, !printing);
  }
}

TEST_F(DrawTest, AJacketPrintsItsLinesOnlyWhenAsked) {
  FORMDATA jacket;
  m_app.FindJacketForm(&jacket, 1);
  NewDocument(&jacket, CLbxApp::kLabelJacket);
  ASSERT_EQ(m_doc.containers.size(), 2u);
  m_doc.containers[0]->SetBackground(MakeBackground(DRECT{-600, -600, 600, 600}, RGB(250, 220, 120)));
  m_doc.containers[0]->AddPart(MakeFigure(DRECT{-400, -100, 400, 100}, kRed, 3));
  m_doc.containers[1]->SetBackground(MakeBackground(DRECT{-755, -590, 755, 590}, RGB(150, 200, 250)));
  m_doc.containers[1]->AddPart(MakeFigure(DRECT{-600, -400, 600, -300}, kGreen));
  // Kept to look at with the render tool.
  ASSERT_TRUE(m_doc.OnSaveDocument((TestFolder("jacket-document") / "jacket.kv4").c_str()));

  struct Case {
    const char* name;
    bool printing;
    bool lines;
    bool black;
  };
  for (const Case c : {Case{"jacket-screen.png", false, false, true}, Case{"jacket-print-lines.png", true, true, true},
                       Case{"jacket-print-bare.png", true, false, false}}) {
    SCOPED_TRACE(c.name);
    CFacePicture picture;
    FacePictureOptions options;
    options.dpi = kDpi;
    options.printing = c.printing;
    // Both kinds of line are switched together; the screen case shows black even with both off.
    options.cutOffLines = options.foldLines = c.lines;
    ASSERT_TRUE(picture.Render(m_doc, options));
    Look(picture, c.name);
    // The first label starts at (450, 100) and is 1200 units wide and high, so this is its centre,
    // inside the red figure.
    EXPECT_EQ(picture.Pixel(Px(450 + 600), Px(100 + 600)), kRed);
    EXPECT_GT(CountPixels(picture, kGreen), 0);
    EXPECT_EQ(CountPixels(picture, RGB(0, 0, 0)) > 0, c.black);
  }
}

TEST_F(DrawTest, UnselectedLabelsAreGreyOnScreenAndAbsentOnPaper) {
  FORMDATA twoUp;
  m_app.FindJacketForm(&twoUp, 0);
  NewDocument(&twoUp, CLbxApp::kLabelJacket);
  ASSERT_EQ(m_doc.containers.size(), 2u);
  for (const auto& container : m_doc.containers) container->AddPart(MakeFigure(DRECT{-100, -100, 100, 100}, kRed));
  m_doc.settings.selectLabels = 1;
  // The first label is selected and the second is not.
  m_doc.settings.labelPrintFlags = {1, 0};
  // Labels of 120 mm at (450, 150) and (450, 1450).
  for (const bool printing : {false, true}) {
    SCOPED_TRACE(printing);
    CFacePicture picture;
    FacePictureOptions options;
    options.dpi = kDpi;
    options.printing = printing;
    ASSERT_TRUE(picture.Render(m_doc, options));
    Look(picture, printing ? "select-print.png" : "select-screen.png");
    EXPECT_EQ(picture.Pixel(Px(1050), Px(750)), kRed);
    EXPECT_EQ(picture.Pixel(Px(1050), Px(2050)), printing ? kWhite : RGB(0xC0, 0xC0, 0xC0));
    // 50 units in from the second label's corner, away from its figure: the whole label area is
    // grey, not just the part.
    EXPECT_EQ(picture.Pixel(Px(500), Px(1500)), printing ? kWhite : RGB(0xC0, 0xC0, 0xC0));
  }
}

TEST_F(DrawTest, ASoftEdgeFadesTheRingToWhite) {
  NewDocument(nullptr, CLbxApp::kLabelDisc);
  CVwPartsContainer* label = m_doc.containers.front().get();
  label->SetBackground(MakeBackground(DRECT{-580, -580, 580, 580}, RGB(0, 0, 160)));
  struct Case {
    DWORD strength;
    bool soft;
  };
  for (const Case c : {Case{2, false}, Case{60, true}}) {
    SCOPED_TRACE(c.strength);
    label->SetBlur(FACE_BLUR{1, 1, 0, c.strength});
    CFacePicture picture;
    FacePictureOptions options;
    options.dpi = kDpi;
    options.printing = true;
    ASSERT_TRUE(picture.Render(m_doc, options));
    Look(picture, c.soft ? "soft-edge.png" : "hard-edge.png");
    // The low byte of a COLORREF is red, which is 0 in this blue and 255 in white, so it measures
    // how far a pixel has faded.
    const COLORREF middle = picture.Pixel(Px(750 - 400), Px(675));
    // 570 of the 580 units of radius: one millimetre, about four pixels, inside the outer edge.
    const COLORREF edge = picture.Pixel(Px(750 - 570), Px(675));
    // The ring stays blue; its outer edge fades towards white when soft.
    EXPECT_LT(middle & 0xFF, 0x40u) << std::hex << middle;
    // The margin of 40 keeps slight edge blending in the hard case from counting as a fade.
    EXPECT_EQ((edge & 0xFF) > (middle & 0xFF) + 40, c.soft) << std::hex << edge;
    EXPECT_EQ(picture.Pixel(Px(100), Px(675)), kWhite);
  }
}
