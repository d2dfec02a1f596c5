// The parts container with text parts: attributes set on the selection go
// through the context the text measures on, and text parts of older
// documents are converted as they load (and can be replaced by a registered
// conversion).

#include <gtest/gtest.h>

#include "app/document/LbxDoc.h"
#include "app/drawlib/VwPartLoadConversion.h"
#include "app/drawlib/VwPartsContainer.h"
#include "app/drawlib/VwRectParts.h"
#include "app/text/tests/TextTestSupport.h"
#include "platform/framework/ObList.h"
#include "platform/framework/tests/ArchiveTestSupport.h"

namespace {

class TextContainer : public ::testing::Test {
 protected:
  Bytes Store(CVwPartsContainer& container) {
    return StoreBytes([&](CArchive& ar) { container.Serialize(ar); });
  }
  void Load(CVwPartsContainer& container, const Bytes& bytes) {
    LoadingArchive in(bytes);
    in.ar().m_pDocument = m_doc.AsDocument();
    container.Serialize(in.ar());
  }
  CRodurevTextParts* FirstText(CVwPartsContainer& container) {
    return static_cast<CRodurevTextParts*>(container.GetParts().GetHead());
  }
  TextTestApp m_app;
  CLbxDoc m_doc;
};

TEST_F(TextContainer, SelectionFaceGoesThroughTheContextAndRefitsTheFrame) {
  CVwPartsContainer container(&m_doc);
  auto* text = MakeText("Title", "DejaVu Sans", 240, {0, 0, 10, 10}).release();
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
  s.shadowFill.stopCount = 3;
  s.shadowFill.stopPos[0] = 0;
  s.shadowFill.stopPos[1] = 40;
  s.shadowFill.stopPos[2] = 100;
  s.shadowFill.stopColor[0] = 1;
  s.shadowFill.stopColor[2] = 3;
  text->SetTextStyle(s);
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
  EXPECT_EQ(back->GetContainer(), &loaded);
}

// Replaces text parts whose text asks for it, as the wide-character part
// replaces narrow ones.
class ReplaceMarkedText : public CVwPartLoadConversion {
 public:
  CVwParts* Replace(CVwParts* part, const PART_LOAD_CONTEXT& context) const override {
    auto* text = dynamic_cast<CRodurevTextParts*>(part);
    if (text == nullptr || text->GetText() != "replace me" || context.testPrint || context.fileVersion > 768)
      return nullptr;
    auto* copy = static_cast<CRodurevTextParts*>(text->Clone(0));
    copy->SetText("replaced");
    return copy;
  }
};

TEST_F(TextContainer, RegisteredConversionReplacesPartsInPlace) {
  static const ReplaceMarkedText conversion;
  CVwPartLoadConversion::Register(&conversion);
  CVwPartsContainer source(&m_doc);
  source.AddPart(MakeText("keep", "DejaVu Sans", 240).release());
  source.AddPart(MakeText("replace me", "DejaVu Sans", 240).release());
  const Bytes stored = Store(source);

  for (int version : {768, 1280}) {
    m_doc.version = version;
    CVwPartsContainer loaded(nullptr);
    Load(loaded, stored);
    ASSERT_EQ(loaded.GetParts().GetCount(), 2);
    EXPECT_STREQ(FirstText(loaded)->GetText(), version == 768 ? "replaced" : "replace me");
    EXPECT_EQ(FirstText(loaded)->GetContainer(), &loaded);
    EXPECT_STREQ(static_cast<CRodurevTextParts*>(loaded.GetParts().GetTail())->GetText(), "keep");
  }
  m_doc.version = CLbxApp::kVersionCurrent;
}

}  // namespace
