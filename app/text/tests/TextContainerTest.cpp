// The parts container with text parts: attributes set on the selection go
// through the context the text measures on, and text parts of older
// documents are converted as they load (and can be replaced by a registered
// conversion into wide-character parts for older files).

#include <gtest/gtest.h>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartLoadConversion.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "app/text/tests/ArtTextTestSupport.h"
#include "app/text/tests/TextTestSupport.h"
#include "platform/framework/collections/ObList.h"
#include "platform/framework/tests/ArchiveTestSupport.h"

namespace {

// Shared ground for the tests below, which fill a container, store it to bytes and load those
// bytes into a second container. A test chooses the conversion by setting the application flags or
// the document version before it calls Load.
class TextContainer : public ::testing::Test {
 protected:
  Bytes Store(CVwPartsContainer& container) {
    return StoreBytes([&](CArchive& ar) { container.Serialize(ar); });
  }
  // The loaded containers are built with a null document, so the archive carries m_doc to them. It
  // has to be set before Serialize, as parts are converted while they are being read.
  void Load(CVwPartsContainer& container, const Bytes& bytes) {
    LoadingArchive in(bytes);
    in.ar().m_pDocument = m_doc.AsDocument();
    container.Serialize(in.ar());
  }
  // The cast is unchecked, so the head must be a narrow text part. Parts are added at the front,
  // which makes the head the part added last. The container keeps the part.
  CRodurevTextParts* FirstText(CVwPartsContainer& container) {
    return static_cast<CRodurevTextParts*>(container.GetParts().GetHead());
  }
  // Declared before m_doc, so the application is built first and destroyed last.
  TextTestApp m_app;
  CLbxDoc m_doc;
};

TEST_F(TextContainer, SelectionFaceGoesThroughTheContextAndRefitsTheFrame) {
  CVwPartsContainer container(&m_doc);
  // The frame starts only 10 units wide, so a width above 100 later shows that it was refitted.
  // The raw pointer stays in use for the checks after the container has the part.
  auto* text = MakeText("Title", "DejaVu Sans", 240, {0, 0, 10, 10}).release();
  // Makes the frame follow its text; the width check below relies on it.
  text->Format().autoSize = 1;
  auto* rect = new CVwRectParts;
  container.AddPart(rect);
  container.AddPart(text);
  container.Select(rect, 0);
  container.Select(text, 0);
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  // The rectangle takes no face and answers 0; the text part goes on.
  EXPECT_EQ(container.SetSelectionAttribute(1, TextAttributeId::kFace, reinterpret_cast<INT_PTR>("FreeSerif"), 0,
                                            nullptr, &dc),
            1);
  EXPECT_STREQ(text->GetTextStyle().face, "FreeSerif");
  const DPOINT* p = text->GetPointArray();
  EXPECT_GT(p[1].x - p[0].x, 100);  // fitted to the text in the new face
  // The same argument that carried a pointer for the face carries the number itself here: 480
  // tenths of a point, twice the starting size.
  EXPECT_EQ(container.SetSelectionAttribute(1, TextAttributeId::kSize, 480, 0, nullptr, &dc), 1);
  EXPECT_EQ(text->GetTextStyle().size, 480);
  dc.DeleteDC();
}

TEST_F(TextContainer, OlderProductTextIsConvertedOnLoad) {
  CVwPartsContainer source(&m_doc);
  auto* text = MakeText("Old", "DejaVu Sans", 240).release();
  TEXTSTYLE s = text->GetTextStyle();
  s.fill.kind = TEXTFILL::kHatch;
  s.fill.faceColor = 0x00FF00FF;
  s.shadowFill.kind = TEXTFILL::kGradation;
  s.shadowFill.gradShape = 1;
  s.shadowFill.gradAngle = 17;  // no preset: reduced to the radial preset
  // Three stops go in at 0, 40 and 100. After the load two are left: colour 1 stays first, the
  // middle stop is dropped, and colour 3 moves from index 2 to index 1 at position 100.
  s.shadowFill.stopCount = 3;
  s.shadowFill.stopPos[0] = 0;
  s.shadowFill.stopPos[1] = 40;
  s.shadowFill.stopPos[2] = 100;
  s.shadowFill.stopColor[0] = 1;
  s.shadowFill.stopColor[2] = 3;
  text->SetTextStyle(s);
  // This word, the envelope strength and the state word get values that differ from what the
  // conversion leaves (0, 100 and 0), so a skipped reset shows.
  text->Format().reserved[1] = 9;
  text->Layout().envelope.strength = 40;
  text->SetStateWord(5);
  source.AddPart(text);
  const Bytes stored = Store(source);

  // The flag alone decides (the record itself is read in the current
  // layout here).
  m_app.App().m_bOlderProduct = TRUE;
  m_app.App().m_bSkipInnerCheck = TRUE;  // holds back any replacement of narrow text
  CVwPartsContainer loaded(nullptr);
  Load(loaded, stored);
  m_app.App().m_bOlderProduct = FALSE;

  CRodurevTextParts* back = FirstText(loaded);
  EXPECT_EQ(back->GetStateWord(), 0u);
  EXPECT_EQ(back->Format().reserved[1], 0);
  EXPECT_EQ(back->Layout().envelope.strength, 100);
  EXPECT_EQ(back->GetTextStyle().fill.kind, TEXTFILL::kSolid);
  EXPECT_EQ(back->GetTextStyle().fill.faceColor, 0u);
  const TEXTFILL& shadow = back->GetTextStyle().shadowFill;
  EXPECT_EQ(shadow.kind, TEXTFILL::kGradation);
  EXPECT_EQ(shadow.stopCount, 2);
  EXPECT_EQ(shadow.stopPos[1], 100);
  EXPECT_EQ(shadow.stopColor[0], 1u);
  EXPECT_EQ(shadow.stopColor[1], 3u);
  // The part must point to the container that loaded it, not to the one it was stored from.
  EXPECT_EQ(back->GetContainer(), &loaded);
}

TEST_F(TextContainer, NarrowTextOfOlderFilesBecomesWideOnLoad) {
  CVwPartsContainer source(&m_doc);
  source.AddPart(MakeText("Side A\r\nTrack 1", "DejaVu Sans", 240).release());
  source.AddPart(MakeWide(u"\u0928\u092e\u0938\u094d\u0924\u0947", "FreeSerif", 240).release());
  const Bytes stored = Store(source);

  struct Case {
    int fileVersion;
    BOOL testPrint;
    bool converted;
  };
  // Every case loads the same bytes; only the document version and the flag differ. Versions 256
  // and 768 convert, 1024 and 1280 do not, and the flag holds back even 768.
  for (const Case& c : {Case{768, FALSE, true}, Case{256, FALSE, true}, Case{1024, FALSE, false},
                        Case{1280, FALSE, false}, Case{768, TRUE, false}}) {
    m_doc.version = c.fileVersion;
    m_app.App().m_bSkipInnerCheck = c.testPrint;
    CVwPartsContainer loaded(nullptr);
    Load(loaded, stored);
    ASSERT_EQ(loaded.GetParts().GetCount(), 2);
    CObject* first = loaded.GetParts().GetTail();  // parts are added at the front
    // Compares the exact class, so the check also fails when a part is converted that should have
    // stayed narrow.
    EXPECT_EQ(first->GetRuntimeClass() == RUNTIME_CLASS(CCDWTextParts), c.converted) << c.fileVersion;
    if (c.converted) {
      auto* wide = static_cast<CCDWTextParts*>(first);
      // The carriage return and line feed pair becomes a single carriage return, so 15 narrow
      // bytes give 14 wide characters.
      EXPECT_EQ(WString(wide->GetWideText()), u"Side A\rTrack 1");
      EXPECT_TRUE(wide->GetText().IsEmpty());
      EXPECT_TRUE(wide->IsConvertedPlacementPending());
      EXPECT_TRUE(wide->IsLeadingPlacementPending());
      EXPECT_EQ(wide->GetContainer(), &loaded);
    }
    // A wide part is never made anew from its empty narrow text.
    auto* kept = dynamic_cast<CCDWTextParts*>(loaded.GetParts().GetHead());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(WString(kept->GetWideText()), u"\u0928\u092e\u0938\u094d\u0924\u0947") << c.fileVersion;
    EXPECT_FALSE(kept->IsConvertedPlacementPending());
  }
  m_doc.version = CLbxApp::kVersionCurrent;
  m_app.App().m_bSkipInnerCheck = FALSE;
}

TEST_F(TextContainer, WideAndArtTextPartsLoadByTheirClassNames) {
  CScreenMeasuringDC measuring;
  CVwPartsContainer source(&m_doc);
  source.AddPart(MakeWide(u"wide", "DejaVu Sans", 240).release());
  source.AddPart(MakeArt(measuring.Get(), ArtStyle("art", "DejaVu Sans", 240, 3), FALSE, 0, 0).release());
  source.AddPart(MakeArt(measuring.Get(), ArtStyle("bent", "DejaVu Sans", 240, 7), TRUE, 0, 0).release());
  const Bytes stored = Store(source);
  CVwPartsContainer loaded(nullptr);
  Load(loaded, stored);
  ASSERT_EQ(loaded.GetParts().GetCount(), 3);
  // Adding at the front reverses the order: wide, art, bent went in, so bent, art, wide come out.
  POSITION pos = loaded.GetParts().GetHeadPosition();
  auto* bent = dynamic_cast<CVwArtTextParts*>(loaded.GetParts().GetNext(pos));
  auto* art = dynamic_cast<CVwArtTextParts*>(loaded.GetParts().GetNext(pos));
  auto* wide = dynamic_cast<CCDWTextParts*>(loaded.GetParts().GetNext(pos));
  ASSERT_TRUE(bent && art && wide);
  EXPECT_TRUE(bent->IsDeformed());
  EXPECT_STREQ(art->GetStyle().text, "art");
  EXPECT_EQ(WString(wide->GetWideText()), u"wide");
  // Storing again must give identical bytes, which covers the order of the parts and the fields
  // not checked one by one.
  EXPECT_EQ(Store(loaded), stored);
}

}  // namespace
