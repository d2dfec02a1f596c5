// The stored record of the disc-label text part in every layout documents
// hold it in, built here from the record tables field by field (not by our
// writer), loaded, checked and stored again in the current layout; damaged
// records; copies, pictures and the attribute interface.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/drawlib/container/FontSubstitution.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/text/tests/RecordBlock.h"
#include "app/text/tests/TextTestSupport.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/collections/StringList.h"
#include "platform/framework/tests/ArchiveTestSupport.h"
#include "platform/imaging/PackedDib.h"

namespace {

// A fill at the offset of a style block: gradation kind 3, two stops.
void Fill(Block& b, std::size_t at, WORD kind, COLORREF face) {
  b.U16(at, kind).U32(at + 4, 3).U32(at + 8, face).U32(at + 12, 0x00FFFFFF).U32(at + 16, 1);
  b.F64(at + 24, 45).F64(at + 32, 30).F64(at + 40, 70);
  b.U16(at + 48, 2).U16(at + 50, 0).U16(at + 52, 100);
  b.U32(at + 68, 0x000000FF).U32(at + 72, 0x00FF0000);
}

Bytes RectRecord() {
  Block b(4 + 32 + 8 + 8 + 2);
  b.U32(0, 2).F64(4, -500).F64(12, -100).F64(20, 700).F64(28, 200).U32(36, 0).U32(40, 0x55);
  b.F64(44, 30).U16(52, 1);
  return b.bytes();
}

Bytes TextString(const std::string& text) {
  return Concat({Bytes{static_cast<BYTE>(text.size())}, Bytes(text.begin(), text.end())});
}

// The current 280-byte style, with its reserved bytes set so that a copy
// that drops them shows.
Bytes Style280() {
  Block b(280);
  b.Str(0, "DejaVu Sans").Raw(20, "junk", 4);  // bytes after the terminator are kept
  b.U16(32, 240).U16(34, 5).U32(36, 1).U16(40, 1200).U16(42, 900).U32(44, 0xA5A5A5A5);
  Fill(b, 48, 3, 0x00123456);
  b.U16(152, 1).U16(154, static_cast<WORD>(-8)).U16(156, 9).U16(158, 0x7777);
  Fill(b, 160, 1, 0x00808080);
  b.U16(264, 1).U16(266, 6).U16(268, 13).U16(270, 0x1111).U32(272, 0x000000FF).U32(276, 0x22222222);
  return b.bytes();
}

// The older 272-byte style: no proportion fields, shadow and outline 8
// bytes earlier.
Bytes Style272(const char* face = "DejaVu Sans") {
  Block b(272);
  b.Raw(0, face, std::min<std::size_t>(std::strlen(face), 32));
  b.U16(32, 240).U16(34, 5).U32(36, 0xDEADBEEF);
  Fill(b, 40, 3, 0x00123456);
  b.U16(144, 1).U16(146, static_cast<WORD>(-8)).U16(148, 9);
  Fill(b, 152, 1, 0x00808080);
  b.U16(256, 1).U16(258, 6).U16(260, 13).U32(264, 0x000000FF).U32(268, 0xEEEEEEEE);
  return b.bytes();
}

Bytes Layout304(WORD mode = 2, WORD preset = 30) {
  Block b(304);
  b.U16(0, mode).U16(8, preset).U16(10, 0);
  for (int i = 0; i < 16; ++i) b.F64(16 + 16 * i, i * 10.0).F64(24 + 16 * i, i * 5.0);
  b.U16(272, 80).U32(280, 1).F64(288, 600).F64(296, 2500);
  return b.bytes();
}

Bytes Format20() {
  Block b(20);
  b.U32(0, 0).U32(4, 3).U16(8, static_cast<WORD>(-20)).U16(10, 50).U16(12, 1).U16(14, 0x0101);
  return b.bytes();
}

Bytes Format16() {
  Block b(16);
  b.U32(0, 0).U32(4, 3).U16(8, static_cast<WORD>(-20)).U16(10, 50).U16(12, 1).U16(14, 0x4242);
  return b.bytes();
}

// The common head after the rectangle part: scale, text, new-part flag and
// the two reserved words.
Bytes Head(const std::string& text = "Track 1\nTrack 2", WORD newPart = 0) {
  Block b(8);
  b.F64(0, 254.0);
  Bytes words(6, 0);
  words[0] = static_cast<BYTE>(newPart);
  words[2] = 0x31;
  words[4] = 0x32;
  return Concat({RectRecord(), b.bytes(), TextString(text), words});
}

std::unique_ptr<CRodurevTextParts> Load(TextTestApp& t, const Bytes& record, int version) {
  t.App().m_nDocVersion = version;
  auto part = std::make_unique<CRodurevTextParts>();
  LoadingArchive in(record);
  part->Serialize(in.ar());
  EXPECT_EQ(in.ar().GetBytesLeft(), 0) << version;
  t.App().m_nDocVersion = CLbxApp::kVersionCurrent;
  return part;
}

Bytes Store(CRodurevTextParts& part) {
  return StoreBytes([&](CArchive& ar) { part.Serialize(ar); });
}

// The style a 272-byte block becomes: ratios 75 and 75, the dropped bytes
// zero.
Bytes Style272Converted() {
  Block b(280);
  b.Str(0, "DejaVu Sans").U16(32, 240).U16(34, 5).U32(36, 0).U16(40, 75).U16(42, 75);
  Fill(b, 48, 3, 0x00123456);
  b.U16(152, 1).U16(154, static_cast<WORD>(-8)).U16(156, 9);
  Fill(b, 160, 1, 0x00808080);
  b.U16(264, 1).U16(266, 6).U16(268, 13).U32(272, 0x000000FF);
  return b.bytes();
}

void ExpectCommonFields(const CRodurevTextParts& part) {
  EXPECT_EQ(part.GetScale(), 254.0);
  EXPECT_STREQ(part.GetText(), "Track 1\nTrack 2");
  const TEXTSTYLE& s = part.GetTextStyle();
  EXPECT_STREQ(s.face, "DejaVu Sans");
  EXPECT_EQ(s.size, 240);
  EXPECT_EQ(s.styleBits, 5);
  EXPECT_EQ(s.fill.kind, TEXTFILL::kGradation);
  EXPECT_EQ(s.fill.faceColor, 0x00123456u);
  EXPECT_EQ(s.fill.gradAngle, 45);
  EXPECT_EQ(s.fill.centreY, 70);
  EXPECT_EQ(s.fill.stopPos[1], 100);
  EXPECT_EQ(s.fill.stopColor[1], 0x00FF0000u);
  EXPECT_EQ(s.fill.image, nullptr);
  EXPECT_EQ(s.shadowOn, 1);
  EXPECT_EQ(s.shadowX, -8);
  EXPECT_EQ(s.shadowY, 9);
  EXPECT_EQ(s.shadowFill.faceColor, 0x00808080u);
  EXPECT_EQ(s.outlineOn, 1);
  EXPECT_EQ(s.OutlineWidth(), 13);
  EXPECT_EQ(s.outlineColor, 0x000000FFu);
  const TEXTLAYOUT& l = part.Layout();
  EXPECT_EQ(l.mode, TEXTLAYOUT::kEnvelope);
  EXPECT_EQ(l.envelope.preset, 30);
  EXPECT_EQ(l.envelope.strength, 80);
  EXPECT_EQ(l.envelope.curves[15].y, 75);
  EXPECT_EQ(l.arcSide, 1);
  EXPECT_EQ(l.arcCentreY, 2500);
  const TEXTFORMAT& f = part.Format();
  EXPECT_EQ(f.horizontal, 0);
  EXPECT_EQ(f.alignment, TEXTFORMAT::kJustified);
  EXPECT_EQ(f.charSpacing, -20);
  EXPECT_EQ(f.lineSpacing, 50);
  EXPECT_EQ(f.autoSize, 1);
  EXPECT_FALSE(part.IsInitialised());
  EXPECT_TRUE(part.IsMultiLine());
}

TEST(TextRecord, CurrentLayoutRoundTripsByteForByte) {
  TextTestApp t;
  const Bytes record = Concat({Head(), Style280(), Layout304(), Format20(), Dword(1)});
  auto part = Load(t, record, 1280);
  ExpectCommonFields(*part);
  EXPECT_EQ(part->GetTextStyle().proportion, 1);
  EXPECT_EQ(part->GetTextStyle().condensedRatio, 1200);
  EXPECT_EQ(part->GetTextStyle().flattenedRatio, 900);
  EXPECT_TRUE(part->IsDiscCentred());
  EXPECT_EQ(part->Format().reserved[0], 0x0101);
  EXPECT_EQ(Store(*part), record);
}

TEST(TextRecord, OlderLayoutsConvertAndStoreInTheCurrentOne) {
  const Bytes current = Concat({Head(), Style272Converted(), Layout304(), Format20()});
  struct Case {
    int version;
    Bytes record;
    DWORD discCentred;
    Bytes expected;
  };
  Bytes format16Converted = Format20();
  format16Converted[14] = 0;  // the older block's last word is dropped, the reserved words are 0
  format16Converted[15] = 0;
  const Case cases[] = {
      {1024, Concat({Head(), Style272(), Layout304(), Format20(), Dword(1)}), 1, Concat({current, Dword(1)})},
      {768, Concat({Head(), Style272(), Layout304(), Format20(), Dword(1)}), 1, Concat({current, Dword(1)})},
      {767, Concat({Head(), Style272(), Layout304(), Format20()}), 0, Concat({current, Dword(0)})},
      {256, Concat({Head(), Style272(), Layout304(), Format16()}), 0,
       Concat({Head(), Style272Converted(), Layout304(), format16Converted, Dword(0)})},
  };
  for (const Case& c : cases) {
    TextTestApp t;
    auto part = Load(t, c.record, c.version);
    ExpectCommonFields(*part);
    EXPECT_EQ(part->GetTextStyle().proportion, 0) << c.version;
    EXPECT_EQ(part->GetTextStyle().condensedRatio, 75) << c.version;
    EXPECT_EQ(part->GetTextStyle().flattenedRatio, 75) << c.version;
    EXPECT_EQ(part->IsDiscCentred(), c.discCentred != 0) << c.version;
    EXPECT_EQ(Store(*part), c.expected) << c.version;
  }
}

TEST(TextRecord, NewPartFlagIsClearedOnLoadWithTheReservedWords) {
  for (const char* text : {"", "Title"}) {
    TextTestApp t;
    auto part = Load(t, Concat({Head(text, 1), Style280(), Layout304(0), Format20(), Dword(0)}), 1280);
    EXPECT_EQ(part->GetNewPartFlag(), 0);
    // The six bytes after the text: the flag and the two reserved words.
    const std::size_t words = RectRecord().size() + 8 + TextString(text).size();
    const Bytes stored = Store(*part);
    EXPECT_EQ(Bytes(stored.begin() + words, stored.begin() + words + 6), Bytes(6, 0)) << text;
    part->SetNewPartFlag(1);
    EXPECT_EQ(part->IsEmptyText(), text[0] == '\0' ? 1 : 0) << text;
  }
  // Without the flag the reserved words are kept as stored.
  TextTestApp t;
  auto kept = Load(t, Concat({Head("Title", 0), Style280(), Layout304(0), Format20(), Dword(0)}), 1280);
  const std::size_t words = RectRecord().size() + 8 + TextString("Title").size();
  const Bytes stored = Store(*kept);
  EXPECT_EQ(Bytes(stored.begin() + words, stored.begin() + words + 6), (Bytes{0, 0, 0x31, 0, 0x32, 0}));
}

TEST(TextRecord, FaceWithoutTerminatorIsCutAtItsField) {
  TextTestApp t;
  const char* longFace = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";  // longer than the field
  Bytes style = Style280();
  std::memcpy(style.data(), longFace, 32);
  auto part = Load(t, Concat({Head(), style, Layout304(), Format20(), Dword(0)}), 1280);
  EXPECT_EQ(std::string(part->GetTextStyle().face), std::string(longFace, 31));
  // The older block's face is taken the same way.
  auto older = Load(t, Concat({Head(), Style272(longFace), Layout304(), Format20(), Dword(0)}), 1024);
  EXPECT_EQ(std::string(older->GetTextStyle().face), std::string(longFace, 31));
}

// A text of more than a byte of length: the framework string's long form.
Bytes LongHead(std::size_t length) {
  Block b(8);
  b.F64(0, 254.0);
  Bytes text{0xFF, static_cast<BYTE>(length), static_cast<BYTE>(length >> 8)};
  for (std::size_t i = 0; i < length; ++i) text.push_back(i % 40 == 39 ? '\n' : static_cast<BYTE>('a' + i % 26));
  return Concat({RectRecord(), b.bytes(), text, Bytes(6, 0)});
}

TEST(TextRecord, DamagedRecordsLoadAndDrawSafely) {
  TextTestApp t;
  // An envelope preset past the table, and a text longer than the layout
  // holds (1500 bytes in 38 lines).
  const Bytes record = Concat({LongHead(1500), Style280(), Layout304(2, 200), Format20(), Dword(0)});
  auto part = Load(t, record, 1280);
  EXPECT_EQ(part->GetText().GetLength(), 1500);
  EXPECT_EQ(part->Layout().envelope.preset, 200);
  TextPicture picture(1200, 300, 48, {-500, -100});
  part->Draw(picture.Dc(), nullptr);
  EXPECT_EQ(part->WorkArea().byteCount, TEXT_LAYOUT_AREA::kMaxBytes);
  // The unknown preset deforms nothing: its curves are the frame's edges.
  const DPOINT* curves = part->Layout().envelope.curves;
  EXPECT_EQ(part->Layout().envelope.kind, 0);
  EXPECT_EQ(curves[0].y, curves[3].y);
  EXPECT_EQ(curves[4].y, curves[7].y);
  EXPECT_GT(curves[4].y, curves[0].y);
  EXPECT_EQ(Store(*part).size(), record.size());
}

TEST(TextRecord, ImageSlotWithoutImageKindReadsNoPicture) {
  TextTestApp t;
  Bytes style = Style280();
  style[48] = TEXTFILL::kImage;  // picture fill, but its slot is zero: no record follows
  style[160 + 100] = 7;          // a slot under a solid shadow fill: no record either
  auto part = Load(t, Concat({Head(), style, Layout304(), Format20(), Dword(0)}), 1280);
  EXPECT_EQ(part->GetTextStyle().fill.image, nullptr);
  EXPECT_EQ(part->GetTextStyle().shadowFill.image, nullptr);
  const Bytes stored = Store(*part);
  EXPECT_EQ(stored[stored.size() - 4 - 20 - 304 - 280 + 160 + 100], 0);  // written as what it holds
}

TEST(TextRecord, TruncatedRecordRaisesTheArchiveError) {
  TextTestApp t;
  const Bytes record = Concat({Head(), Style280(), Layout304()});
  auto part = std::make_unique<CRodurevTextParts>();
  LoadingArchive in(record);
  EXPECT_EQ(ArchiveCause([&] { part->Serialize(in.ar()); }), CArchiveException::endOfFile);
}

CVwImageItem* SmallPicture() {
  auto* item = new CVwImageItem;
  item->SetDib(NewPackedDib(4, 4, 24));
  item->m_nRefCount = 1;
  return item;
}

TEST(TextRecord, PictureFillsTravelWithTheRecordAndAreSharedOrCopied) {
  TextTestApp t;
  auto part = MakeText("Picture", "DejaVu Sans", 240);
  TEXTSTYLE style = part->GetTextStyle();
  CVwImageItem* mine = SmallPicture();
  style.fill.kind = TEXTFILL::kImage;
  style.fill.image = mine;
  part->SetTextStyle(style);  // the part takes its own copy
  CVwImageItem* held = part->GetTextStyle().fill.image;
  ASSERT_NE(held, nullptr);
  EXPECT_NE(held, mine);
  EXPECT_EQ(held->m_nRefCount, 1);
  delete mine;

  std::unique_ptr<CVwParts> shared(part->Clone(1));
  EXPECT_EQ(held->m_nRefCount, 2);
  std::unique_ptr<CVwParts> own(part->Clone(0));
  EXPECT_NE(static_cast<CRodurevTextParts*>(own.get())->GetTextStyle().fill.image, held);
  part.reset();
  EXPECT_EQ(held->m_nRefCount, 1);  // the clone's picture lives on
  EXPECT_EQ(static_cast<CRodurevTextParts*>(shared.get())->GetTextStyle().fill.image, held);

  const Bytes stored = Store(*static_cast<CRodurevTextParts*>(shared.get()));
  auto loaded = Load(t, stored, 1280);
  ASSERT_NE(loaded->GetTextStyle().fill.image, nullptr);
  EXPECT_EQ(loaded->GetTextStyle().fill.image->GetFullDib()->GetWidth(), 4);
  EXPECT_EQ(Store(*loaded), stored);
}

TEST(TextRecord, AttributesOneAtATime) {
  TextTestApp t;
  auto part = MakeText("A", "DejaVu Sans", 240);

  CStringList faces;
  part->GetAttribute(TextAttributeId::kFace, &faces, 0);
  EXPECT_EQ(faces.GetHead(), "DejaVu Sans");
  // Without a context the face takes the document's replacements.
  FONT_SUBSTITUTE other{"Other", 0, "FreeSans", 0};
  FONT_SUBSTITUTE mine{"DejaVu Sans", 1, "Liberation Serif", 0};
  CPtrList replacements;
  replacements.AddTail(&other);
  replacements.AddTail(&mine);
  EXPECT_EQ(part->SetAttribute(TextAttributeId::kFace, reinterpret_cast<INT_PTR>(&replacements), 0), 1);
  EXPECT_STREQ(part->GetTextStyle().face, "Liberation Serif");

  // Decoration: the mask bits name what changes; a shadow switched on
  // without offsets gets 7 and 7.
  const int on[4] = {1, 0, 1, 1};
  EXPECT_EQ(part->SetAttribute(TextAttributeId::kDecoration, reinterpret_cast<INT_PTR>(on), 1 | 8), 1);
  int got[4] = {};
  part->GetAttribute(TextAttributeId::kDecoration, got, 0);
  EXPECT_NE(got[0], 0);
  EXPECT_EQ(got[2], 0);  // underline was not in the mask
  EXPECT_EQ(got[3], 1);
  EXPECT_EQ(part->GetTextStyle().shadowX, 7);
  EXPECT_EQ(part->GetTextStyle().shadowY, 7);
  TEXTSTYLE s = part->GetTextStyle();
  s.shadowOn = 0;
  s.shadowX = -3;
  s.shadowY = 0;
  part->SetTextStyle(s);
  part->SetAttribute(TextAttributeId::kDecoration, reinterpret_cast<INT_PTR>(on), 8);
  EXPECT_EQ(part->GetTextStyle().shadowX, -3);  // offsets already set stay

  // Colour: a gradation changes its stop at 0 only.
  s = part->GetTextStyle();
  s.fill.kind = TEXTFILL::kGradation;
  s.fill.stopCount = 2;
  s.fill.stopPos[0] = 100;
  s.fill.stopPos[1] = 0;
  s.fill.stopColor[0] = 1;
  s.fill.stopColor[1] = 2;
  part->SetTextStyle(s);
  part->SetAttribute(TextAttributeId::kColor, 0x00ABCDEF, 0);
  EXPECT_EQ(part->GetTextStyle().fill.stopColor[0], 1u);
  EXPECT_EQ(part->GetTextStyle().fill.stopColor[1], 0x00ABCDEFu);
  EXPECT_EQ(part->GetTextStyle().fill.faceColor, 0u);

  EXPECT_EQ(part->SetAttribute(TextAttributeId::kAlignment, TEXTFORMAT::kEnd, 0), 1);
  EXPECT_EQ(part->Format().alignment, TEXTFORMAT::kEnd);
  EXPECT_EQ(part->SetAttribute(99, 0, 0), 0);
}

TEST(TextRecord, VerticalTurnsTheFrame) {
  TextTestApp t;
  auto part = MakeText("AB", "DejaVu Sans", 240, {0, 0, 1000, 300});
  EXPECT_EQ(part->SetAttribute(TextAttributeId::kVertical, 1, 0), 1);
  int vertical = 0;
  part->GetAttribute(TextAttributeId::kVertical, &vertical, 0);
  EXPECT_EQ(vertical, 1);
  const DPOINT* p = part->GetPointArray();
  EXPECT_EQ(p[1].x - p[0].x, 300);
  EXPECT_EQ(p[1].y - p[0].y, 1000);
}

TEST(TextRecord, MultiLineNeedsALineFeedBeforeTheLastByte) {
  TextTestApp t;
  const struct {
    const char* text;
    int multi;
  } cases[] = {{"A\n", 0}, {"A\nB", 1}, {"", 0}, {"\n\n", 1}, {"AB", 0}};
  for (const auto& c : cases) {
    auto part = MakeText(c.text, "DejaVu Sans", 240);
    EXPECT_EQ(part->CheckMultiLine(), c.multi) << c.text;
  }
  auto arc = MakeText("A\nB", "DejaVu Sans", 240);
  arc->Layout().mode = TEXTLAYOUT::kArc;
  EXPECT_EQ(arc->CheckMultiLine(), 0);
}

}  // namespace
