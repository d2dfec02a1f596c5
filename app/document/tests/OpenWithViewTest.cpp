/*
 * Checks what opening a document does to an attached view, to the parts read and to the disc
 * diameters. Three tests save a document with DoSave and open the same file again; the fourth only
 * changes the path name. The stub view keeps counters and a current container, recording what it
 * is told through CLbxViewLink.
 */
#include <gtest/gtest.h>

#include "app/document/label/LbxDoc.h"
#include "app/document/label/LbxDrawSink.h"
#include "app/document/label/LbxViewLink.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/document/tests/LabelParts.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "platform/framework/documents/DocumentView.h"

namespace fs = std::filesystem;

namespace {

// An editing view as the document sees it, counting what it is told.
class EditingView : public CDocumentView, public CLbxViewLink {
 public:
  void OnUpdate(CDocumentView*, LPARAM, CObject*) override {}
  CLbxDrawSink* GetDrawSink() override { return &sink; }
  CVwPartsContainer* GetCurrentContainer() override { return current; }
  void SetCurrentContainer(CVwPartsContainer* container) override { current = container; }
  BOOL ShowsOutlinesOnly() override { return FALSE; }
  int GetHighlightedLabel() override { return -1; }
  void ResetDrawCounter(CDC*) override {}
  void CountDrawnLabel(CDC*, BOOL) override {}
  void ClearUndoRedo() override { ++undoClears; }
  void InvalidateView() override { ++invalidations; }

  CLbxDrawSink sink;
  // Not owned: the tests compare it with the first of the document's containers.
  CVwPartsContainer* current = nullptr;
  int undoClears = 0;
  int invalidations = 0;
};

class OpenWithView : public testing::Test {
 protected:
  void SetUp() override {
    // The document is a fixture member, so it must not delete itself when its last view goes.
    m_doc.m_bAutoDelete = FALSE;
    ASSERT_TRUE(m_doc.OnNewDocument());
  }
  // m_view is declared after m_doc and so destroyed first; the document must let go of it before
  // that.
  void TearDown() override { m_doc.RemoveView(&m_view); }
  SheetApp m_app;
  ScriptedHost m_host;
  CLbxDoc m_doc;
  EditingView m_view;
};

}  // namespace

TEST_F(OpenWithView, OpeningCorrectsPartsThroughTheViewsSink) {
  // A frame of no width: the sink's handle rules make it one unit wide.
  m_doc.containers.front()->AddPart(MakeFigure(DRECT{10, 10, 10, 60}, RGB(1, 1, 1)));
  const fs::path path = TestFolder("with-view") / "thin.kv4";
  ASSERT_TRUE(m_doc.DoSave(path.c_str()));

  // Attached only after the save, so the view's sink takes part in the opening alone.
  m_doc.AddView(&m_view);
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_GE(m_view.undoClears, 1);
  EXPECT_GE(m_view.invalidations, 1);
  EXPECT_EQ(m_view.current, m_doc.containers.front().get());
  const auto* part = static_cast<CVwFigParts*>(m_doc.containers.front()->GetParts().GetHead());
  EXPECT_DOUBLE_EQ(part->GetPointArray()[1].x - part->GetPointArray()[0].x, 1.0);
}

TEST_F(OpenWithView, AFailedOpenLeavesTheViewOnItsLabelWithItsUndoSteps) {
  const fs::path path = TestFolder("with-view-cut") / "cut.kv4";
  ASSERT_TRUE(m_doc.DoSave(path.c_str()));
  // Cutting the last 20 bytes leaves a file that starts well but ends early, so the open has to
  // fail.
  fs::resize_file(path, fs::file_size(path) - 20);

  m_doc.AddView(&m_view);
  m_view.current = m_doc.containers.front().get();
  // Taken after AddView, so that only invalidations from the open itself count.
  const int invalidations = m_view.invalidations;
  EXPECT_FALSE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(m_view.current, m_doc.containers.front().get());
  EXPECT_EQ(m_view.undoClears, 0);
  EXPECT_GT(m_view.invalidations, invalidations) << "shown again";
}

TEST_F(OpenWithView, ARingOfAnotherDiscChangesTheDiametersAndFitsTheBackgrounds) {
  m_app.m_nBore = 60;  // beyond what a disc can have
  ASSERT_TRUE(m_doc.OnNewDocument());
  m_doc.containers.front()->SetBackground(MakeBackground(DRECT{-10, -10, 10, 10}, RGB(9, 9, 9)));
  const fs::path path = TestFolder("ring") / "wide-hole.kv4";
  ASSERT_TRUE(m_doc.DoSave(path.c_str()));
  // Neither 60 nor 43 is the expected 50, so a value left over from before the open would show.
  m_app.m_nBore = 43;
  ASSERT_TRUE(m_doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(m_app.m_nBore, 50);
  EXPECT_EQ(m_app.m_nExternal, 116);
  const DPOINT* frame = m_doc.containers.front()->GetBackground()->GetPointArray();
  // The outer diameter 116 is 1160 in label units, so the 20-unit background grows to run from
  // -580 to 580. The ring's width below is (1160 - 500) / 2 = 330.
  EXPECT_DOUBLE_EQ(frame[0].x, -580);
  EXPECT_DOUBLE_EQ(frame[1].y, 580);
  EXPECT_DOUBLE_EQ(m_doc.sheet.definition.freeRecords.at(0).decorations.back().left, (1160 - 500) / 2.0);
}

TEST_F(OpenWithView, AnEarlierVersionsDocumentIsDetachedFromItsFile) {
  m_doc.SetPathName("/labels/label.KV2", FALSE);
  // The folder is dropped and the file name kept, for both path and title.
  m_doc.DetachFromOlderFile();
  EXPECT_EQ(m_doc.GetPathName(), "label.KV2");
  EXPECT_EQ(m_doc.GetTitle(), "label.KV2");
}
