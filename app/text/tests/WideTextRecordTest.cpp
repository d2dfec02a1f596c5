// The wide-character text part's data: conversion from the narrow part, its
// stored record with the edit data, copies, the one-time placement
// corrections and the attribute setter that refits the frame.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/text/tests/TextTestSupport.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/tests/ArchiveTestSupport.h"

namespace {

WString Wide(const CCDWTextParts& part) { return WString(part.GetWideText()); }

HGLOBAL Block(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::string BlockBytes(HGLOBAL block) {
  if (block == nullptr) return "<none>";
  const auto* p = static_cast<const char*>(GlobalLock(block));
  std::string bytes(p, GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

class WideTextRecord : public ::testing::Test {
 protected:
  Bytes Store(CCDWTextParts& part) {
    return StoreBytes([&](CArchive& ar) { part.Serialize(ar); });
  }
  void Load(CCDWTextParts& part, const Bytes& bytes) {
    LoadingArchive in(bytes);
    part.Serialize(in.ar());
  }
  TextTestApp app;
};

TEST_F(WideTextRecord, NarrowTextConvertsThroughTheCodePage) {
  struct Case {
    std::string narrow;
    WString wide;
  };
  const Case cases[] = {
      {"A\r\nB", u"A\rB"},
      {"A\nB", u"A\rB"},  // a bare line feed still ends its line
      {"A\r\rB\r\n", u"A\r\rB\r"},
      {"caf\xe9", u"caf\u00e9"},
      {std::string(1500, 'x'), WString(1024, u'x')},
  };
  for (const Case& c : cases) {
    auto narrow = MakeText(c.narrow.c_str(), "DejaVu Sans", 240);
    const CCDWTextParts wide(*narrow, 1, 0);
    EXPECT_EQ(Wide(wide), c.wide) << c.narrow.substr(0, 10);
    EXPECT_TRUE(wide.GetText().IsEmpty());
    EXPECT_TRUE(wide.IsInitialised());
    EXPECT_TRUE(wide.IsConvertedPlacementPending());
    EXPECT_FALSE(wide.IsLeadingPlacementPending());
    EXPECT_STREQ(wide.GetTextStyle().face, "DejaVu Sans");
  }
  CodePageScope japanese(932);
  ASSERT_TRUE(japanese.Ok());
  auto kana = MakeText("\x83\x4a\x83\x8c\x83\x8b", "IPAGothic", 240);
  EXPECT_EQ(Wide(CCDWTextParts(*kana, 0, 0)), u"\u30ab\u30ec\u30eb");
}

TEST_F(WideTextRecord, RecordRoundTripsWithEditData) {
  auto part = MakeWide(u"Disc\r\u0928\u092e\u0938\u094d\u0924\u0947", "FreeSerif", 240);
  part->SetEditData(Block("{\\rtf1 edit data}"));
  const Bytes stored = Store(*part);
  CCDWTextParts back;
  Load(back, stored);
  EXPECT_EQ(Wide(back), Wide(*part));
  EXPECT_EQ(BlockBytes(back.GetEditData()), "{\\rtf1 edit data}");
  EXPECT_TRUE(back.IsInitialised());
  EXPECT_FALSE(back.IsLeadingPlacementPending());
  EXPECT_EQ(Store(back), stored);

  // Without edit data the record ends with a zero size; reading it leaves
  // none (and drops what the part held).
  auto plain = MakeWide(u"x", "DejaVu Sans", 240);
  const Bytes none = Store(*plain);
  ASSERT_GE(none.size(), 4u);
  EXPECT_EQ(Bytes(none.end() - 4, none.end()), Bytes(4, 0));
  Load(back, none);
  EXPECT_EQ(back.GetEditData(), nullptr);
  EXPECT_EQ(Wide(back), u"x");
}

TEST_F(WideTextRecord, AnOverlongTextIsReadWholeAndCut) {
  auto part = MakeWide(u"", "DejaVu Sans", 240);
  Bytes record = Store(*part);
  record.resize(record.size() - 8);  // the count and the edit data size
  const auto dword = [](DWORD v) { return Bytes{BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; };
  Bytes text;
  for (int i = 0; i < 2000; ++i) text.insert(text.end(), {BYTE('a' + i % 26), 0});
  const Bytes loaded = Concat({record, dword(2000), text, dword(3), Text("abc"), dword(0xFEEDBEEF)});
  LoadingArchive in(loaded);
  CCDWTextParts back;
  back.Serialize(in.ar());
  EXPECT_EQ(back.GetWideLength(), 1024);
  EXPECT_EQ(back.GetWideText()[1023], u'a' + 1023 % 26);
  EXPECT_EQ(BlockBytes(back.GetEditData()), "abc");
  DWORD after = 0;
  in.ar() >> after;
  EXPECT_EQ(after, 0xFEEDBEEFu);  // every byte of the text and edit data was read

  // A count beyond what the record holds fails the load instead of
  // reading past it.
  const Bytes lying = Concat({record, dword(0x40000000), Bytes(10, 0)});
  LoadingArchive bad(lying);
  CCDWTextParts damaged;
  try {
    damaged.Serialize(bad.ar());
    ADD_FAILURE() << "a count beyond the record was read";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
}

TEST_F(WideTextRecord, CopiesOwnTheirEditData) {
  auto part = MakeWide(u"copy", "DejaVu Sans", 240);
  part->SetEditData(Block("rtf"));
  std::unique_ptr<CVwParts> clone(part->Clone(1));
  auto* copy = static_cast<CCDWTextParts*>(clone.get());
  EXPECT_NE(copy->GetEditData(), part->GetEditData());
  EXPECT_EQ(BlockBytes(copy->GetEditData()), "rtf");
  EXPECT_EQ(Wide(*copy), u"copy");
  HGLOBAL handed = part->CopyEditData(nullptr);
  EXPECT_EQ(BlockBytes(handed), "rtf");
  part->SetEditData(handed);  // frees the old block
  EXPECT_EQ(part->GetEditData(), handed);
  part->FreeEditData();
  EXPECT_EQ(part->CopyEditData(nullptr), nullptr);
}

TEST_F(WideTextRecord, OlderDocumentsMoveTheTextOnceByHalfItsLeading) {
  auto part = MakeWide(u"Lead", "DejaVu Sans", 240, {0, 0, 400, 100});
  const Bytes current = Store(*part);
  // The same record as a document of version 1024 holds it: its style block
  // lacks the 8 bytes of the proportion ratios (the rectangle record, the
  // scale, the four-byte text and the three words come before it).
  constexpr std::size_t kStyle = 54 + 8 + 5 + 6;
  Bytes older = current;
  older.erase(older.begin() + kStyle + 40, older.begin() + kStyle + 48);

  TextPicture screen(500, 200, 96);
  TEXTMETRICA tm{};
  {
    CFont font;
    part->CreateTextFont(screen.Dc(), &font, 0);
    CSelectedFont selected(screen.Dc(), &font);
    screen.Dc()->GetTextMetrics(&tm);
  }
  ASSERT_GT(tm.tmInternalLeading, 0);
  struct Case {
    int version;
    const Bytes* record;
    double moved;
  };
  for (const Case& c : {Case{CLbxApp::kVersion1024, &older, -tm.tmInternalLeading / 2.0},
                        Case{CLbxApp::kVersionCurrent, &current, 0}}) {
    app.App().m_nDocVersion = c.version;
    CCDWTextParts back;
    Load(back, *c.record);
    app.App().m_nDocVersion = CLbxApp::kVersionCurrent;
    EXPECT_EQ(back.IsLeadingPlacementPending(), c.moved != 0);
    back.Draw(screen.Dc(), nullptr);
    EXPECT_DOUBLE_EQ(back.GetPointArray()[0].y, c.moved) << c.version;
    back.Draw(screen.Dc(), nullptr);  // once only
    EXPECT_DOUBLE_EQ(back.GetPointArray()[0].y, c.moved) << c.version;
    EXPECT_FALSE(back.IsLeadingPlacementPending());
  }
}

TEST_F(WideTextRecord, BoldAndItalicRefitAnAutoSizedFrame) {
  TextPicture screen(500, 200, 96);
  auto part = MakeWide(u"Refit me", "DejaVu Sans", 240, {0, 0, 10, 10});
  part->Format().autoSize = 1;
  const int on[4] = {1, 1, 1, 0};
  // Only the underline: nothing to refit.
  EXPECT_EQ(part->SetAttributeDC(screen.Dc(), TextAttributeId::kDecoration, reinterpret_cast<INT_PTR>(on), 4), 1);
  EXPECT_DOUBLE_EQ(part->GetPointArray()[1].x, 10);
  EXPECT_EQ(part->SetAttributeDC(screen.Dc(), TextAttributeId::kDecoration, reinterpret_cast<INT_PTR>(on), 1), 1);
  const double bold = part->GetPointArray()[1].x;
  EXPECT_GT(bold, 100);
  EXPECT_NE(part->GetTextStyle().styleBits & TEXTSTYLE::kBold, 0);
  // An arc is never refitted this way.
  part->Layout().mode = TEXTLAYOUT::kArc;
  const int off[4] = {0, 0, 0, 0};
  part->SetAttributeDC(screen.Dc(), TextAttributeId::kDecoration, reinterpret_cast<INT_PTR>(off), 1);
  EXPECT_DOUBLE_EQ(part->GetPointArray()[1].x, bold);
}

TEST_F(WideTextRecord, AnEmptyTextStillHasAnExtent) {
  TextPicture screen(500, 200, 96);
  auto part = MakeWide(u"", "DejaVu Sans", 240);
  for (BOOL margins : {FALSE, TRUE}) {
    const DPOINT e = part->GetTextExtent(screen.Dc(), margins);
    EXPECT_GE(e.x, 1);
    EXPECT_GE(e.y, 1);
  }
  EXPECT_EQ(part->CheckMultiLine(), 0);
  part->SetWideText(u"two\rlines");
  EXPECT_EQ(part->CheckMultiLine(), 0);
}

}  // namespace
