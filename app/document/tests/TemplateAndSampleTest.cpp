/*
 * Checks that loading a template or a test print sample leaves the working document alone, that
 * test print modes change only drawn copies, and that the style merger finds what selected texts
 * share. The fixture holds an application, a host that records messages, and a new document.
 * Templates are loaded into a separate temporary document, while samples are loaded by the
 * application, which keeps their faces in a list of their own.
 */
#include <gtest/gtest.h>

#include "app/document/faces/ChildDoc.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxTempDoc.h"
#include "app/document/faces/TestPrintDoc.h"
#include "app/document/faces/TextStyleMerger.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/LabelParts.h"
#include "app/document/tests/TestCanvas.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/text/disclabel/RodurevTextParts.h"

#include <cstring>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The caller gets a part made with new and passes it to a container through AddPart; no test
// deletes it. The face name must fit into style.face with its closing zero, since strcpy does not
// check the length.
CRodurevTextParts* MakeText(const char* face, WORD size, COLORREF colour) {
  auto* text = new CRodurevTextParts;
  TEXTSTYLE& style = text->StyleInPlace();
  std::memset(style.face, 0, sizeof style.face);
  std::strcpy(style.face, face);
  style.size = size;
  style.fill.kind = TEXTFILL::kSolid;
  style.fill.faceColor = colour;
  text->SetText("Label");
  const DRECT frame{-200, -50, 200, 50};
  text->SetFrameDRect(&frame);
  return text;
}

}  // namespace

namespace {

class TemplateTest : public testing::Test {
 protected:
  void SetUp() override {
    // The document is a member of the fixture and not made with new, so the framework must not
    // delete it when it closes.
    m_doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(m_doc.OnNewDocument());
  }
  SheetApp m_app;
  ScriptedHost m_host;
  CLbxDoc m_doc;
};

}  // namespace

TEST_F(TemplateTest, ATemplateFillsOnlyItsOwnWorkingForm) {
  m_doc.containers.front()->AddPart(MakeFigure(DRECT{-100, -100, 100, 100}, RGB(5, 6, 7)));
  const fs::path path = TestFolder("template") / "label.kvt";
  ASSERT_TRUE(m_doc.OnSaveDocument(path.c_str()));
  // An impossible version serves as a marker: it must still be there after loading, as must the
  // face list, the face count and the current document.
  m_app.m_nDocVersion = 999;  // whatever the application was reading

  CLbxTempDoc temp;
  ASSERT_TRUE(temp.LoadTemplate(path.c_str()));
  ASSERT_EQ(temp.containers.size(), 1u);
  EXPECT_EQ(temp.containers.front()->GetParts().GetCount(), 1);
  EXPECT_EQ(temp.sheet.definition.groupName, sheet_group::kLabel);
  EXPECT_EQ(m_app.m_nDocVersion, 999);
  EXPECT_EQ(m_app.m_arrFaces.GetSize(), 1);
  EXPECT_EQ(m_app.m_nFaceCount, 1);
  EXPECT_EQ(m_app.m_pDocument, &m_doc);
  EXPECT_TRUE(m_host.messages.empty());

  // Not a label document: refused without a message; a missing file is
  // reported.
  const fs::path other = path.parent_path() / "other.kvt";
  // The name has the right ending, so the content alone leads to the refusal. The form loaded
  // before is dropped as well, which leaves no containers.
  WriteBytes(other, Bytes(100, 'x'));
  EXPECT_FALSE(temp.LoadTemplate(other.c_str()));
  EXPECT_TRUE(m_host.messages.empty());
  EXPECT_TRUE(temp.containers.empty());
  EXPECT_FALSE(temp.LoadTemplate((path.parent_path() / "missing.kvt").c_str()));
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_EQ(m_host.messages[0].rfind("Failed to open document.", 0), 0u);
}

TEST_F(TemplateTest, TheSamplesArePlacedForTheTrayAndTheirDiameters) {
  m_app.m_nExternal = 120;
  m_app.m_nBore = 30;
  struct Case {
    int sample;
    double width;
    double holeLeft;
  };
  // Sample 1 takes the set diameters as they are: 1200 wide, hole 300, left edge 450. Sample 2 is
  // 40 units smaller with a hole of 430, so its left edge is (1160 - 430) / 2 = 365.
  for (const Case c : {Case{1, 1200, (1200 - 300) / 2.0}, Case{2, 1160, (1160 - 430) / 2.0}}) {
    SCOPED_TRACE(c.sample);
    ASSERT_TRUE(m_app.LoadSampleDocument(c.sample));
    ASSERT_NE(m_app.m_pSampleDoc, nullptr);
    const FORMDATA_FREE& disc = m_app.m_pSampleDoc->sheet.definition.freeRecords.at(0);
    EXPECT_DOUBLE_EQ(disc.width, c.width);
    EXPECT_DOUBLE_EQ(disc.decorations.back().left, c.holeLeft);
    // The second sample takes the place of the first, so the list still holds one face, and the
    // set diameter is unchanged after loading.
    EXPECT_EQ(m_app.m_arrTestFaces.GetSize(), 1);
    EXPECT_FALSE(m_app.m_bSkipInnerCheck);
    EXPECT_EQ(m_app.m_nExternal, 120);
    EXPECT_EQ(m_app.m_nDocVersion, CLbxApp::kVersionCurrent);
  }
  // Deleting the sample also takes its face off the list. The pointer is cleared by hand so that
  // the application does not keep the address of a deleted document.
  delete m_app.m_pSampleDoc;
  m_app.m_pSampleDoc = nullptr;
  EXPECT_EQ(m_app.m_arrTestFaces.GetSize(), 0);
  EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(TemplateTest, AMissingOrEmptySampleEndsTheTestPrintWithAMessage) {
  const fs::path folder = TestFolder("no-samples");
  m_app.m_strProgramFolder = folder.c_str();
  EXPECT_FALSE(m_app.LoadSampleDocument(1));
  EXPECT_EQ(m_app.m_pSampleDoc, nullptr);
  ASSERT_EQ(m_host.messages.size(), 1u);
  EXPECT_NE(m_host.messages[0].find("Sample1.kvt"), std::string::npos);

  // A sample whose kind is 0 holds no face.
  ByteBuilder b;
  b.I32(0).Raw("ONDIX Kavelo for Windows", 24).Zeros(40).U32(1280).U32(0);
  b.U32(0).U32(0).U32(1).U32(1).U16(0).U16(0).U16(1).Zeros(128).U32(1);
  WriteBytes(folder / "Sample2.kvt", b.bytes());
  // The file exists and can be opened, but a sample without a face counts as a failure and must
  // leave nothing in the list.
  EXPECT_FALSE(m_app.LoadSampleDocument(2));
  EXPECT_EQ(m_app.m_arrTestFaces.GetSize(), 0);
}

TEST_F(TemplateTest, TestModesChangeTheSamplesParts) {
  ASSERT_TRUE(m_app.LoadSampleDocument(1));
  CTestPrintDoc* sample = m_app.m_pSampleDoc;
  auto* face = static_cast<CChildDoc*>(m_app.m_arrTestFaces[0]);
  CVwPartsContainer* label = face->containers.at(0).get();
  // The loaded sample's content is replaced with three known parts: a figure, a line and a text.
  // New parts go to the front of the list, so below the text is the head, the line has index 1 and
  // the figure is the tail.
  label->DeleteAll();
  label->AddPart(MakeFigure(DRECT{-100, -100, 100, 100}, RGB(200, 0, 0)));
  auto* line = new CVwLineParts;
  line->AddPoint(DPOINT{-300, 400});
  line->MovePoint(nullptr, 1, 600, 0);
  label->AddPart(line);
  label->AddPart(MakeText("Arial", 100, RGB(0, 200, 0)));

  // Mode 1 grows figures by this setting: 2 steps of 3 mm are 60 units, so an edge at -100 moves
  // to -160 and one at 100 to 160.
  m_app.WriteProfileInt("Printings", "CardinalPos", 2);
  m_app.m_nTestPrintMode = 1;
  TestCanvas canvas(1240, 1754, 150);
  CDC* dc = canvas.Dc();
  // The mode comes first because GDI ignores new extents in the fixed mapping modes. The page is
  // A4 at 150 dots per inch, with the logical origin in its centre.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(2100, 2970);
  dc->SetViewportExt(1240, 1754);
  dc->SetWindowOrg(-1050, -1485);
  dc->m_bPrinting = TRUE;
  sample->DrawSampleLabels(dc, nullptr);
  const auto* grown = static_cast<CVwFigParts*>(sample->containers.at(0)->GetParts().GetTail());
  EXPECT_DOUBLE_EQ(grown->GetPointArray()[0].x, -160);  // 2 steps of 3 mm
  EXPECT_DOUBLE_EQ(grown->GetPointArray()[1].y, 160);
  // Texts are never grown.
  const auto* text = static_cast<CRodurevTextParts*>(sample->containers.at(0)->GetParts().GetHead());
  EXPECT_DOUBLE_EQ(text->GetPointArray()[0].x, -200);

  m_app.m_nTestPrintMode = 2;
  m_app.m_crTestPrint = RGB(0, 0, 255);
  sample->DrawSampleLabels(dc, nullptr);
  canvas.Save("test-print-mode2.png");
  // The parts are fetched again after the second drawing instead of using the pointers from the
  // first. Mode 2 puts the test colour into the fill of figures and texts and into the pen of
  // lines.
  const CObList& parts = sample->containers.at(0)->GetParts();
  EXPECT_EQ(static_cast<CVwFigParts*>(parts.GetTail())->Fill().faceColor, RGB(0, 0, 255));
  EXPECT_EQ(static_cast<CRodurevTextParts*>(parts.GetHead())->GetTextStyle().fill.faceColor, RGB(0, 0, 255));
  const CVwLineParts* drawnLine = static_cast<CVwLineParts*>(parts.GetAt(parts.FindIndex(1)));
  EXPECT_EQ(drawnLine->Pen().color, RGB(0, 0, 255));
  // The sample's own face is never changed.
  EXPECT_EQ(static_cast<CVwFigParts*>(label->GetParts().GetTail())->Fill().faceColor, RGB(200, 0, 0));
  // The setting and the mode go back to 0 so that later readers do not find the values of this
  // test.
  m_app.WriteProfileInt("Printings", "CardinalPos", 0);
  m_app.m_nTestPrintMode = 0;
}

TEST(TextStyleMerger, ReportsWhatTheSelectedTextsShare) {
  CLbxApp app;
  struct Case {
    const char* name;
    std::vector<std::tuple<const char*, WORD, COLORREF, bool>> texts;  // face, size, colour, locked
    BOOL face, size, colour;
  };
  // In the first case the third text matches the first again, yet the face must stay not common: a
  // difference once found may not be forgotten.
  const Case cases[] = {
      {"faces A, B, A", {{"A", 100, 1, false}, {"B", 100, 1, false}, {"A", 100, 1, false}}, FALSE, TRUE, TRUE},
      {"sizes differ", {{"A", 100, 1, false}, {"A", 120, 1, false}}, TRUE, FALSE, TRUE},
      {"colours differ", {{"A", 100, 1, false}, {"A", 100, 2, false}}, TRUE, TRUE, FALSE},
      {"the other is locked", {{"A", 100, 1, false}, {"B", 120, 2, true}}, TRUE, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVwPartsContainer container(nullptr);
    for (const auto& [face, size, colour, locked] : c.texts) {
      CRodurevTextParts* text = MakeText(face, size, colour);
      text->SetLocked(locked);
      container.AddPart(text);
      // FALSE adds the text to the selection; if each call replaced it, only the last text would
      // be left and no difference could be found.
      container.Select(text, FALSE);
    }
    CTextStyleMerger merger(nullptr, &container);
    TEXTSTYLE style;
    merger.Collect(style);
    EXPECT_EQ(merger.commonFace, c.face);
    EXPECT_EQ(merger.commonSize, c.size);
    EXPECT_EQ(merger.commonColour, c.colour);
  }
  // Only a locked text: nothing taken, everything common.
  CVwPartsContainer container(nullptr);
  // Locked texts are passed over, so the size of 90 must not reach the style, which keeps the 7
  // set before the call.
  CRodurevTextParts* locked = MakeText("Z", 90, 3);
  locked->SetLocked(TRUE);
  container.AddPart(locked);
  container.Select(locked, FALSE);
  CTextStyleMerger merger(nullptr, &container);
  TEXTSTYLE style;
  style.size = 7;
  merger.Collect(style);
  EXPECT_TRUE(merger.commonFace && merger.commonSize && merger.commonColour);
  EXPECT_EQ(style.size, 7);
}
