/*
 * Checks a label document's working form: how a sheet definition turns into parts containers, how
 * points find labels, how containers are copied, and how a face stores and reloads the document.
 * Fixture tests hand a FORMDATA to UseSheet, which rebuilds the containers, and then compare
 * containers with label indices. The other tests cover attribute defaults, which come from
 * constants, the profile or the main window's values, and the replacement of fonts that are not
 * installed. Font lists, the host and the frame defaults are test locals lent by pointer, so their
 * lifetime matters.
 */
#include <gtest/gtest.h>

#include "app/document/application/ToolDocumentHost.h"
#include "app/document/faces/ChildDoc.h"
#include "app/document/label/LbxDoc.h"
#include "app/document/faces/PartDefaults.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/LabelParts.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/text/disclabel/RodurevTextParts.h"
#include "platform/gdi/text/fonts/FontLibrary.h"
#include "testing/ChildOutput.h"
#include "testing/TestOutput.h"

#include <cstring>

namespace {

// A fixed sheet of 2 x 2 labels of 100 x 50 on a 1000 x 1000 sheet, a
// second record of one label, and a free sheet of two labels.
FORMDATA GridSheet(LONG formFlag) {
  // The grid record holds labels 0 to 3 and the single record at (600, 600) holds label 4, so the
  // tests expect five labels. A formFlag of 0 gives one container per label, 1 gives one per
  // record.
  FORMDATA form;
  CSheetDefinition& s = form.definition;
  s.layoutKind = sheet_layout::kFixed;
  s.width = s.height = 1000;
  FORMDATA_FIXED grid;
  grid.shape = 1;
  grid.width = 100;
  grid.height = 50;
  grid.horizontalPositions = {100, 300};
  grid.verticalPositions = {100, 200};
  FORMDATA_FIXED single = grid;
  single.horizontalPositions = {600};
  single.verticalPositions = {600};
  single.margin = 150;
  s.fixedRecords = {grid, single};
  form.formFlag = formFlag;
  return form;
}

class WorkingForm : public testing::Test {
 protected:
  // The document is a member of the fixture, so it must not delete itself.
  void SetUp() override { m_doc.m_bAutoDelete = FALSE; }
  void UseSheet(const FORMDATA& form) {
    // The sheet goes in first because the containers are built from it. Containers of an earlier
    // sheet are replaced, so pointers to them must not be kept across this call.
    m_doc.sheet = form;
    m_doc.BuildContainers(FALSE);
  }
  // Null is answered here as -1, so that a failed lookup shows up as a plain index mismatch.
  int IndexOf(const CVwPartsContainer* c) const { return c == nullptr ? -1 : m_doc.ContainerIndex(c); }
  // Declared before the document, so that the application exists while the document is
  // constructed, when it picks up its defaults, and still exists when it is destroyed.
  SheetApp m_app;
  CLbxDoc m_doc;
};

}  // namespace

TEST_F(WorkingForm, ContainersFollowTheLayoutAndTheFormFlag) {
  UseSheet(GridSheet(0));
  EXPECT_EQ(m_doc.containers.size(), 5u);
  EXPECT_EQ(m_doc.settings.labelPrintFlags, std::vector<DWORD>(5, 1));
  EXPECT_EQ(IndexOf(m_doc.GetLabelContainer(3)), 3);
  EXPECT_EQ(IndexOf(m_doc.GetLabelContainer(4)), 4);
  // Five labels have the indices 0 to 4, so 5 is the first one out of range and gives null.
  EXPECT_EQ(m_doc.GetLabelContainer(5), nullptr);
  EXPECT_EQ(m_doc.currentContainer, nullptr);

  UseSheet(GridSheet(1));  // one container per record
  EXPECT_EQ(m_doc.containers.size(), 2u);
  // The print flags go on counting labels, five, while the containers now count records, two.
  EXPECT_EQ(m_doc.settings.labelPrintFlags.size(), 5u);
  // Label 3 is the last one of the grid and shares container 0; label 4 is the first of the second
  // record and so falls to container 1.
  EXPECT_EQ(IndexOf(m_doc.GetLabelContainer(3)), 0);
  EXPECT_EQ(IndexOf(m_doc.GetLabelContainer(4)), 1);
  // The margin of 150 adds 1.5 on either side, which makes the width below 100 + 2 * 1.5 = 103.
  EXPECT_EQ(m_doc.FindLabelRecord(m_doc.containers[1].get())->margin, 150u);
  // The label's size grows by its margin on both sides.
  EXPECT_DOUBLE_EQ(m_doc.GetLabelSize(m_doc.containers[1].get()).x, 103.0);

  // A sheet without label records still gets one container, with a width of its own.
  FORMDATA decorationOnly;
  decorationOnly.definition.layoutKind = 7;
  UseSheet(decorationOnly);
  EXPECT_EQ(m_doc.sheet.definition.layoutKind, sheet_layout::kDecorationOnly);
  EXPECT_EQ(m_doc.containers.size(), 1u);
  EXPECT_EQ(m_doc.GetLabelSize(m_doc.containers[0].get()).x, 2100.0);
}

TEST_F(WorkingForm, HitTestsAreHalfOpen) {
  UseSheet(GridSheet(0));
  // The sheet is centred: its left-top corner is (-500, -500).
  struct Case {
    DPOINT point;
    int index;  // -1: no label
  };
  // Label 0 starts at 100 - 500 = -400 and spans x from -400 to -300 and y from -400 to -350. Its
  // left and top edges belong to it, its right edge (-300) and bottom edge (-350) do not. Label 3
  // starts at (300 - 500, 200 - 500) = (-200, -300), label 4 at (100, 100).
  for (const Case c : {Case{{-400, -400}, 0}, Case{{-300.5, -350.5}, 0}, Case{{-300, -400}, -1},
                       Case{{-400, -350}, -1}, Case{{-200, -300}, 3}, Case{{100, 100}, 4}, Case{{0, 0}, -1}}) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    // Neither a label nor the table's -1, so a hit that leaves the index unset cannot pass by
    // chance.
    int index = -2;
    CVwPartsContainer* hit = m_doc.HitTestLabel(&c.point, &index);
    if (c.index < 0) {
      EXPECT_EQ(hit, nullptr);
    } else {
      EXPECT_EQ(index, c.index);
      EXPECT_EQ(IndexOf(hit), c.index);
    }
  }
  // No point at all stands for the first label; the starting -1 proves that the index is written
  // too.
  int index = -1;
  EXPECT_EQ(m_doc.HitTestLabel(nullptr, &index), m_doc.containers[0].get());
  EXPECT_EQ(index, 0);
}

TEST_F(WorkingForm, CopiesKeepTheStackingOrder) {
  CVwPartsContainer source(&m_doc);
  source.SetBackground(MakeBackground(DRECT{-10, -10, 10, 10}, RGB(1, 2, 3)));
  // AddPart puts a part at the head of the list, so the last colour added comes first. A copy that
  // walked from the head and simply added each part would turn the order round.
  for (COLORREF c : {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)}) source.AddPart(MakeFigure(DRECT{0, 0, 5, 5}, c));
  source.SetBlur(FACE_BLUR{1, 0, 5, 20});
  auto cached = std::make_unique<CDIB>();
  cached->Attach(NewPackedDib(2, 2, 24));
  source.SetCachedImage(std::move(cached));

  CVwPartsContainer copy(&m_doc);
  // A part already in the target has to go: the order checked below holds three colours, not four.
  copy.AddPart(MakeFigure(DRECT{0, 0, 1, 1}, 0));
  // Cleared here so that the next check shows the copy itself marking the document as modified.
  m_doc.SetModifiedFlag(FALSE);
  m_doc.CopyContainer(&copy, &source, TRUE);
  EXPECT_TRUE(m_doc.IsModified());
  std::vector<COLORREF> order;
  for (POSITION pos = copy.GetParts().GetHeadPosition(); pos != nullptr;) {
    order.push_back(static_cast<CVwFigParts*>(copy.GetParts().GetNext(pos))->Fill().faceColor);
  }
  EXPECT_EQ(order, (std::vector<COLORREF>{RGB(3, 0, 0), RGB(2, 0, 0), RGB(1, 0, 0)}));
  EXPECT_EQ(copy.GetBackground()->m_fill.paint.color, RGB(1, 2, 3));
  EXPECT_EQ(copy.GetBlur().opacity, 5u);
  ASSERT_NE(copy.GetCachedImage(), nullptr);
  EXPECT_EQ(copy.GetCachedImage()->GetWidth(), 2);
}

TEST_F(WorkingForm, FacesTakeAndGiveBackTheWorkingForm) {
  const CChildDoc plain;
  EXPECT_EQ(plain.containers.size(), 1u);
  EXPECT_EQ(plain.settings.labelPrintFlags.size(), 1u);
  EXPECT_EQ(plain.settings.headerFaceName, "Arial");

  const FORMDATA grid = GridSheet(0);
  const CChildDoc fromSheet(grid);
  // Constructing a face from a sheet counts its labels for the print flags but builds no
  // containers yet.
  EXPECT_TRUE(fromSheet.containers.empty());
  EXPECT_EQ(fromSheet.settings.labelPrintFlags.size(), 5u);

  UseSheet(grid);
  // Two parts, so that the way through the face and back shows both their number and their order.
  m_doc.containers[2]->AddPart(MakeFigure(DRECT{0, 0, 5, 5}, RGB(9, 0, 0)));
  m_doc.containers[2]->AddPart(MakeFigure(DRECT{0, 0, 5, 5}, RGB(8, 0, 0)));
  m_doc.settings.headerText = "title";
  CChildDoc face;
  face.document = &m_doc;
  face.StoreFromDocument();
  // The document is emptied after storing, so whatever is found after the load can only have come
  // from the face.
  m_doc.ClearContainers();
  m_doc.settings.headerText.Empty();
  m_doc.sheet = FORMDATA{};
  face.LoadIntoDocument(FALSE);
  ASSERT_EQ(m_doc.containers.size(), 5u);
  EXPECT_EQ(m_doc.sheet.definition.GetLabelCount(), 5);
  EXPECT_EQ(m_doc.settings.headerText, "title");
  const CObList& parts = m_doc.containers[2]->GetParts();
  ASSERT_EQ(parts.GetCount(), 2);
  EXPECT_EQ(static_cast<CVwFigParts*>(parts.GetHead())->Fill().faceColor, RGB(8, 0, 0));

  // Rebuilding with the flag clear never turns the sheet.
  face.sheet.orientation = 0;
  const double width = face.sheet.definition.width;
  face.BuildContainers(FALSE);
  EXPECT_DOUBLE_EQ(face.sheet.definition.width, width);
}

namespace {

// An application whose "Settings" section starts and ends empty.
class SettingsApp : public CLbxApp {
 public:
  // A null entry name removes the whole section. Profile values outlive the application object, so
  // without this one test's settings would leak into the next.
  SettingsApp() { WriteProfileString("Settings", nullptr, nullptr); }
  ~SettingsApp() { WriteProfileString("Settings", nullptr, nullptr); }
};

}  // namespace

TEST(DefaultAttributes, AnEmptyProfileGivesTheBuiltInDefaults) {
  SettingsApp app;
  const PART_DEFAULTS d = ReadPartDefaults(app);
  EXPECT_STREQ(d.textFont.faceName, "Arial");
  EXPECT_EQ(d.textFont.size, 140);
  EXPECT_EQ(d.textFont.heightRatio, 75);
  EXPECT_EQ(d.textFont.widthRatio, 75);
  EXPECT_DOUBLE_EQ(d.textFont.italicAngle, 14.0);
  EXPECT_EQ(d.textFont.shadowHorizontalOffset, 3);
  EXPECT_EQ(d.textFont.shadowVerticalOffset, 3);
  EXPECT_EQ(d.arrangement.direction, 1u);
  // A COLORREF keeps red in its low byte, so 255 is pure red.
  EXPECT_EQ(d.textGradation.stopColors[0], 255u);
  EXPECT_EQ(d.pen.style, 1);
  EXPECT_DOUBLE_EQ(d.pen.width, 1.0);
  EXPECT_EQ(d.pen.color, 0u);
  EXPECT_EQ(d.fill.faceColor, 0xFFFFFFu);
  EXPECT_EQ(d.fill.grad.stopCount, 2);
  EXPECT_EQ(d.fill.grad.stopPos[1], 100);
  EXPECT_EQ(d.fill.grad.stopColor[0], 0xFFFFFFu);
  EXPECT_EQ(d.fill.grad.stopColor[1], 0u);
  EXPECT_EQ(d.shape.cornerCount, 5);
  EXPECT_DOUBLE_EQ(d.shape.ratio, 38.0);

  // The text blocks always start from their constants.
  const TEXTSTYLE style = DefaultTextStyle();
  EXPECT_STREQ(style.face, "Arial");
  EXPECT_EQ(style.size, 240);
  EXPECT_EQ(style.condensedRatio, 75);
  EXPECT_EQ(style.flattenedRatio, 75);
  EXPECT_EQ(style.fill.kind, TEXTFILL::kSolid);
  EXPECT_EQ(style.fill.stopColor[0], 0xFFFFFFu);
  EXPECT_EQ(style.fill.stopColor[1], 0u);
  EXPECT_EQ(style.shadowFill.backColor, 0xFFFFFFu);
  EXPECT_EQ(style.outlineKind, 6);
  EXPECT_EQ(style.outlineWidth, 1);
  const TEXTLAYOUT layout = DefaultTextLayout();
  EXPECT_EQ(layout.envelope.preset, 0xFFFF);
  EXPECT_EQ(layout.envelope.strength, 100);
  const TEXTFORMAT format = DefaultTextFormat();
  EXPECT_EQ(format.horizontal, 1);
  EXPECT_EQ(format.autoSize, 1);
}

TEST(DefaultAttributes, TheProfileAndTheMainWindowOverrideThem) {
  SettingsApp app;
  // Text that is no number reads as 0 and does not fall back to the default width of 1.
  app.WriteProfileString("Settings", "FigPenWidth", "thick");
  app.WriteProfileString("Settings", "TextGradStartPtX", "12.5");
  app.WriteProfileString("Settings", "TextGradStartPtY", "7");
  app.WriteProfileInt("Settings", "TextFontSize", 0x10064);  // a 16-bit field keeps the low half
  app.WriteProfileInt("Settings", "FigGradColorTbl0", 0x123456);  // the key of stop 0 in any letter case
  const PART_DEFAULTS d = ReadPartDefaults(app);
  EXPECT_DOUBLE_EQ(d.pen.width, 0.0);
  EXPECT_DOUBLE_EQ(d.textGradation.startX, 12.5);
  EXPECT_DOUBLE_EQ(d.textGradation.startY, 7.0);
  EXPECT_EQ(d.textFont.size, 100);
  EXPECT_EQ(d.fill.grad.stopColor[0], 0x123456u);

  // Start from the profile's values and change two fields, one that a new document takes over and
  // one that it does not.
  PART_DEFAULTS frame = d;
  frame.pen.width = 4.5;
  frame.shape.arcPoint1 = DPOINT{3, 3};
  // The document reads these defaults while it is constructed, so the pointer has to be set before
  // that.
  app.m_pFrameDefaults = &frame;
  CLbxDoc doc;
  doc.m_bAutoDelete = FALSE;
  EXPECT_DOUBLE_EQ(doc.defaults.parts.pen.width, 4.5);
  EXPECT_DOUBLE_EQ(doc.defaults.parts.shape.arcPoint1.x, 0.0);
  // The frame defaults are destroyed before the application, so the pointer is taken back first.
  app.m_pFrameDefaults = nullptr;
}

namespace {

ENUMLOGFONTA Face(const char* name) {
  ENUMLOGFONTA record{};
  std::strcpy(record.elfLogFont.lfFaceName, name);
  return record;
}

// The part is created on the heap and handed to a container by AddPart; the tests never delete it
// themselves.
CRodurevTextParts* TextIn(const char* face) {
  auto* text = new CRodurevTextParts;
  std::strcpy(text->StyleInPlace().face, face);
  text->SetText("x");
  return text;
}

}  // namespace

TEST_F(WorkingForm, FontsThatAreNotInstalledAreReplaced) {
  CVwFontList fileFonts;
  for (const char* name : {"Gone", "Arial", "Serif"}) fileFonts.Add(Face(name));
  m_doc.fileFontList = &fileFonts;
  struct Case {
    const char* name;
    std::vector<const char*> installed;
    const char* replacement;
  };
  // Gone becomes Arial when Arial is installed, even behind Serif in the list; otherwise it
  // becomes Serif, the head of the second list. The part in Serif keeps its face in both cases.
  const Case cases[] = {
      {"Arial is installed", {"Serif", "Arial"}, "Arial"},
      {"Arial is not", {"Serif", "Mono"}, "Serif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVwFontList installed;
    for (const char* name : c.installed) installed.Add(Face(name));
    m_app.m_pFontList = &installed;
    // Removes the parts of the round before, so each round replaces fonts in just its own two
    // parts.
    m_doc.containers.front()->DeleteAll();
    CRodurevTextParts* gone = TextIn("Gone");
    CRodurevTextParts* serif = TextIn("Serif");
    m_doc.containers.front()->AddPart(gone);
    m_doc.containers.front()->AddPart(serif);
    m_doc.ReplaceMissingFonts();
    EXPECT_STREQ(gone->GetTextStyle().face, c.replacement);
    EXPECT_STREQ(serif->GetTextStyle().face, "Serif");
    // The installed list ends with this round, so the application must not keep pointing at it.
    m_app.m_pFontList = nullptr;
  }
  m_doc.fileFontList = nullptr;
}

// A face missing from the list because a font file could not be read is
// replaced as one that is not installed is, and the user is told which
// file could not be read and why, and which of the label's faces are shown
// in another. (The face was replaced in silence.) In a process of its own:
// a font file that could not be read stays told for the life of the
// process.
TEST_F(WorkingForm, AFaceReplacedWhenAFontFileCouldNotBeReadIsTold) {
  const std::string missing = (testing_support::FreshTestFolder("unread-font") / "missing.ttf").string();
  const std::string told = testing_support::OutputOfChild([&] {
    CToolDocumentHost host;
    AfxSetDocumentHost(&host);
    CVwFontList installed;
    installed.Add(Face("Serif"));
    m_app.m_pFontList = &installed;
    CVwFontList fileFonts;
    m_doc.fileFontList = &fileFonts;
    for (const char* face : {"Serif", "Gone"}) m_doc.containers.front()->AddPart(TextIn(face));
    m_doc.ReplaceMissingFonts();
    // Gone has already been replaced by now, yet nothing may have been said: a replacement alone
    // is silent.
    const std::string beforeAnyFailure = host.message;
    FontLibrary::Instance().Face(missing, 0);
    // Gone is added again because the earlier part no longer carries that name after its
    // replacement.
    for (const char* face : {"Gone", "Arial"}) m_doc.containers.front()->AddPart(TextIn(face));
    m_doc.ReplaceMissingFonts();
    // The host is a local of this function, so it is withdrawn before it goes out of scope.
    AfxSetDocumentHost(nullptr);
    return "[" + beforeAnyFailure + "] [" + host.message + "]";
  });
  EXPECT_EQ(told, "[] [The fonts could not all be read (cannot read " + missing +
                      ": No such file or directory).\nThe text set in Arial, Gone is shown in another face.]");
}
