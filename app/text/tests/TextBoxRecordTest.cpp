// The stored record of the text box, built here from the record tables
// field by field (not by our writer): loaded, checked and stored again byte
// for byte; content the working buffer cannot hold refused with the
// archive's exception, leaving a container as it was; loading without
// memory; copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwRectParts.h"
#include "app/text/tests/RecordBlock.h"
#include "app/text/tests/TextBoxTestSupport.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/archive/ArchiveException.h"

namespace {

// The fields are packed without padding: the four frame doubles start at offset 4, right after the
// first DWORD, and the total is 4 + 32 + 8 + 8 + 2 = 54 bytes. The 15 and the 1 at the end come
// back as the angle and the mirror flags.
Bytes RectRecord() {
  Block b(4 + 32 + 8 + 8 + 2);
  b.U32(0, 2).F64(4, 100).F64(12, 50).F64(20, 1100).F64(28, 350).U32(36, 0).U32(40, 0x21);
  b.F64(44, 15).U16(52, 1);
  return b.bytes();
}

// Of the values here the tests read back the 3 as kJustified and the -5 as the character spacing;
// the cast stores the negative number as its 16-bit two's complement.
Bytes Layout(DWORD orientation = 1) {
  Block b(16);
  b.U32(0, orientation).U32(4, 3).U32(8, 1).U16(12, static_cast<WORD>(-5)).U16(14, 20);
  return b.bytes();
}

// Three stops are in use, but positions begin at 36 and colours at 68, which leaves eight DWORD
// slots for each. The odd bytes at 2 and 100 belong to no checked field and must still survive a
// load and store.
Bytes Gradation() {
  Block b(104);
  b.U16(0, 1).Raw(2, "\x5A\x5B", 2).U32(4, 3).F64(8, 30).F64(16, 40).F64(24, 60).U32(32, 3);
  b.U32(36, 0).U32(40, 50).U32(44, 100);
  b.U32(68, 0x000000FF).U32(72, 0x0000FF00).U32(76, 0x00FF0000).Raw(100, "resv", 4);
  return b.bytes();
}

// A style with every field set and junk in its reserved bytes and after
// its face's terminator, so that a reader that drops any byte shows.
Bytes Style(const char* face, WORD size, COLORREF colour) {
  // The face takes the first 32 bytes, with "tail" at offset 24, so a name passed here has to be
  // shorter than 24 characters to keep its terminator.
  Block b(136);
  b.Str(0, face).Raw(24, "tail", 4);
  b.U32(32, 0).U16(36, size).Raw(38, "\x7A\x7B", 2).U32(40, 1).U16(44, 80).U16(46, 100).U16(48, size);
  b.U16(50, 4 | 2).U32(52, 1).F64(56, 12.5);
  b.U32(64, 1).U32(68, 3).U32(72, colour).U32(76, 0x00FFFFFF).U32(80, 0xA1);
  b.U16(84, 1).Raw(86, "\x01\x02", 2).U32(88, 0xA2).Raw(92, "\x03\x04\x05\x06", 4);
  b.U16(96, 5).Raw(98, "\x07\x08", 2).U32(100, 0x000000FF);
  b.U16(104, 1).U16(106, static_cast<WORD>(-8)).U16(108, 9).Raw(110, "\x09\x0A", 2);
  b.U32(112, 2).U32(116, 4).U32(120, 0x00808080).U32(124, 0x00C0C0C0).U32(128, 0xA3).Raw(132, "end!", 4);
  return b.bytes();
}

// first and count are in bytes of the text, line feeds included. They are not checked here, which
// lets the damaged records describe impossible lines.
Bytes Line(double start, double cross, double thickness, double length, WORD first, WORD count, WORD kind,
           double spacing) {
  Block b(48);
  b.F64(0, start).F64(8, cross).F64(16, thickness).F64(24, length);
  b.U16(32, first).U16(34, count).U16(36, kind).Raw(38, "\x0B\x0C", 2).F64(40, spacing);
  return b.bytes();
}

Bytes Doubles(const std::vector<double>& values) {
  Block b(8 * values.size());
  for (std::size_t i = 0; i < values.size(); ++i) b.F64(8 * i, values[i]);
  return b.bytes();
}

// The order is characters, styles, lines. These six bytes lead the content and fix the length of
// every table after them.
Bytes Counts(WORD n, WORD s, WORD l) {
  Block b(6);
  b.U16(0, n).U16(2, s).U16(4, l);
  return b.bytes();
}

// "Ab\nC" in two styles on two lines.
Bytes Content() {
  // The tables follow the counts in a fixed order: text, one style index per character, styles,
  // lines, advances, positions. Positions start again at 0 on each line: "A" advances 60 and "b"
  // 60.25, so the line feed stands at 120.25 with no advance of its own, and 120.25 is also the
  // first line's length.
  return Concat({Counts(4, 2, 2), Text("Ab\nC"), Bytes{0, 1, 1, 0}, Style("DejaVu Sans", 240, 0x00112233),
                 Style("FreeSerif", 300, 0x00332211), Line(10.5, 0, 84.7, 120.25, 0, 3, 0, 0),
                 Line(0, 90, 84.7, 40, 3, 1, 5, -10), Doubles({60, 60.25, 0, 40}), Doubles({0, 60, 120.25, 0})});
}

// Everything that comes before the content, so a test can put any content behind a sound start.
Bytes Head() { return Concat({RectRecord(), Dword(0xCAFEBABE), Doubles({254.0}), Layout(), Gradation()}); }

Bytes Store(CVwTextParts& part) {
  return StoreBytes([&](CArchive& ar) { part.Serialize(ar); });
}

// No byte may be left over, since a reader that stops early would misplace whatever follows the
// text box in an archive.
std::unique_ptr<CVwTextParts> Load(const Bytes& record) {
  auto part = std::make_unique<CVwTextParts>();
  LoadingArchive in(record);
  part->Serialize(in.ar());
  EXPECT_EQ(in.ar().GetBytesLeft(), 0);
  return part;
}

// Bytes left are not checked here, because a refused load stops somewhere inside the record.
int LoadCause(const Bytes& record) {
  auto part = std::make_unique<CVwTextParts>();
  LoadingArchive in(record);
  return ArchiveCause([&] { part->Serialize(in.ar()); });
}

TEST(TextBoxRecord, ContentRoundTripsByteForByte) {
  TextTestApp t;
  const Bytes content = Content();
  // Each character costs 18 bytes: one of text, one style index and two doubles. That gives 6 + 72
  // + 272 + 96 = 446 for this content.
  ASSERT_EQ(content.size(), 6u + 18 * 4 + 136 * 2 + 48 * 2);
  const Bytes record = Concat({Head(), content});
  auto part = Load(record);
  EXPECT_EQ(part->GetReservedWord(), 0xCAFEBABEu);
  EXPECT_EQ(part->GetResolution(), 254.0);
  EXPECT_EQ(part->GetLayout().alignment, TEXTBOXLAYOUT::kJustified);
  EXPECT_EQ(part->GetLayout().charSpacing, -5);
  EXPECT_EQ(part->GetGradation().stopPos[2], 100);
  EXPECT_EQ(part->GetGradation().stopColor[2], 0x00FF0000u);
  EXPECT_EQ(part->GetAngle(), 15);
  EXPECT_EQ(part->GetMirrorFlags(), 1);
  // The typing style is the first style of the table, every byte of it.
  TEXTBOXSTYLE first{};
  first.Read(Style("DejaVu Sans", 240, 0x00112233).data());
  EXPECT_TRUE(part->GetTypingStyle().SameAs(first));
  EXPECT_EQ(part->GetTypingStyle().slantAngle, 12.5);
  EXPECT_EQ(part->GetTypingStyle().shadowX, -8);
  {
    WorkOf w(*part);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w->text), w->count), "Ab\nC");
    EXPECT_EQ(w->styleIndex[1], 1);
    EXPECT_STREQ(w->styles[1].face, "FreeSerif");
    EXPECT_EQ(w->lines[1].kind, TEXTBOXLINE::kOwnSpacing);
    EXPECT_EQ(w->lines[1].spacing, -10);
    EXPECT_EQ(w->lines[0].length, 120.25);
    EXPECT_EQ(w->advances[1], 60.25);
    EXPECT_EQ(w->positions[2], 120.25);
  }
  // The part keeps its content in a single global block of exactly the stored size, 446 bytes
  // here, with no slack.
  EXPECT_EQ(GlobalSize(part->GetContentBlock()), content.size());
  EXPECT_EQ(part->ShouldDiscard(), 0);
  EXPECT_EQ(Store(*part), record);
}

TEST(TextBoxRecord, TextBoxWithoutContentStoresThreeZeroCounts) {
  TextTestApp t;
  const Bytes record = Concat({Head(), Counts(0, 0, 0)});
  auto part = Load(record);
  EXPECT_EQ(part->GetContentBlock(), nullptr);
  EXPECT_EQ(part->ShouldDiscard(), 1);
  EXPECT_EQ(Store(*part), record);
  // Styles without a character rest as no content either.
  auto styled = Load(Concat({Head(), Counts(0, 1, 0), Style("FreeSerif", 180, 0x00FF0000)}));
  EXPECT_EQ(styled->GetContentBlock(), nullptr);
  // The style survives without a content block as the typing style, and storing writes it back
  // behind the counts 0, 1, 0. The box above, loaded without a style, stores none.
  EXPECT_STREQ(styled->GetTypingStyle().face, "FreeSerif");
  EXPECT_EQ(Store(*styled), record);
}

// Content bodies the working buffer cannot hold, each past one bound.
struct Damage {
  const char* what;
  Bytes content;
};

// Each body is as long as its own counts demand. A short one would raise endOfFile and hide the
// check that is meant to refuse it.
std::vector<Damage> DamagedContents() {
  const Bytes style = Style("DejaVu Sans", 240, 0);
  std::vector<Damage> cases;
  // 8192 characters leave no room for the end of the last line.
  cases.push_back({"8192 characters", Concat({Counts(8192, 1, 1), Bytes(8192, 'a'), Bytes(8192, 0), style,
                                              Line(0, 0, 0, 0, 0, 8192, 0, 0), Bytes(2 * 8 * 8192, 0)})});
  Bytes styles257;
  // The sizes run from 10 to 266, so no two styles are equal. A one-byte style index reaches only
  // 256 of them.
  for (int i = 0; i < 257; ++i) styles257 = Concat({styles257, Style("DejaVu Sans", static_cast<WORD>(10 + i), 0)});
  cases.push_back({"257 styles", Concat({Counts(1, 257, 1), Text("a"), Bytes{0}, styles257,
                                         Line(0, 0, 0, 0, 0, 1, 0, 0), Bytes(16, 0)})});
  Bytes lines513;
  // Line i holds just the line feed at character i, so the lines cover the text exactly and only
  // their number is out of bounds.
  for (int i = 0; i < 513; ++i) lines513 = Concat({lines513, Line(0, 0, 0, 0, static_cast<WORD>(i), 1, 0, 0)});
  cases.push_back({"513 lines", Concat({Counts(513, 1, 513), Bytes(513, '\n'), Bytes(513, 0), style, lines513,
                                        Bytes(2 * 8 * 513, 0)})});
  // The table has one style, so 0 is the only valid index and the second character's 1 points past
  // it.
  cases.push_back({"style index past the table", Concat({Counts(2, 1, 1), Text("ab"), Bytes{0, 1}, style,
                                                         Line(0, 0, 0, 0, 0, 2, 0, 0), Bytes(32, 0)})});
  // The second line starts at 1 and counts 2, ending at 3 in a text of 2 characters.
  cases.push_back({"line past the text", Concat({Counts(2, 1, 2), Text("ab"), Bytes{0, 0}, style,
                                                 Line(0, 0, 0, 0, 0, 1, 0, 0), Line(0, 0, 0, 0, 1, 2, 0, 0),
                                                 Bytes(32, 0)})});
  return cases;
}

TEST(TextBoxRecord, ContentTheWorkingBufferCannotHoldIsRefused) {
  TextTestApp t;
  for (const Damage& d : DamagedContents()) {
    SCOPED_TRACE(d.what);
    EXPECT_EQ(LoadCause(Concat({Head(), d.content})), CArchiveException::genericException);
  }
  // At the bounds themselves the content loads.
  const Bytes full = Concat({Head(), Counts(8191, 1, 1), Bytes(8191, 'a'), Bytes(8191, 0),
                             Style("DejaVu Sans", 240, 0), Line(0, 0, 0, 0, 0, 8191, 0, 0), Bytes(2 * 8 * 8191, 0)});
  // 8191 characters is one less than the refused 8192, so this pins the limit from the side that
  // loads.
  auto part = Load(full);
  EXPECT_EQ(Store(*part), full);
}

TEST(TextBoxRecord, RefusedContentLeavesTheContainerAsItWas) {
  TextTestApp t;
  CLbxDoc doc;
  const Bytes good = Concat({Head(), Content()});
  // The container's record around a text box comes from a stored
  // container; the text box's own record is the one built above.
  CVwPartsContainer source(&doc);
  // release() hands the part over to the container; the unique_ptr must not delete it as well.
  source.AddPart(Load(good).release());
  const Bytes stored = StoreBytes([&](CArchive& ar) { source.Serialize(ar); });
  // The search succeeds only because the text box stores exactly the bytes it was loaded from.
  // What lies before and after the match is the container's own framing, reused below around each
  // damaged body.
  const auto at = std::search(stored.begin(), stored.end(), good.begin(), good.end());
  ASSERT_NE(at, stored.end());
  const Bytes prefix(stored.begin(), at);
  const Bytes suffix(at + static_cast<std::ptrdiff_t>(good.size()), stored.end());

  for (const Damage& d : DamagedContents()) {
    SCOPED_TRACE(d.what);
    CVwPartsContainer container(&doc);
    // A part already present shows both ways a failed load could do harm: adding the half-read
    // text box or dropping what was there.
    CVwRectParts* kept = new CVwRectParts;
    container.AddPart(kept);
    LoadingArchive in(Concat({prefix, Head(), d.content, suffix}));
    in.ar().m_pDocument = doc.AsDocument();
    EXPECT_EQ(ArchiveCause([&] { container.Serialize(in.ar()); }), CArchiveException::genericException);
    ASSERT_EQ(container.GetParts().GetCount(), 1);
    // Comparing the pointer, not just the count, rules out that the old part was replaced by
    // another.
    EXPECT_EQ(container.GetParts().GetHead(), kept);
  }
  // The sound record loads by its class name and stores as it came.
  CVwPartsContainer loaded(&doc);
  LoadingArchive in(stored);
  in.ar().m_pDocument = doc.AsDocument();
  loaded.Serialize(in.ar());
  ASSERT_EQ(loaded.GetParts().GetCount(), 1);
  EXPECT_NE(dynamic_cast<CVwTextParts*>(loaded.GetParts().GetHead()), nullptr);
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { loaded.Serialize(ar); }), stored);
}

TEST(TextBoxRecord, ShortContentRaisesEndOfFile) {
  TextTestApp t;
  Bytes record = Concat({Head(), Content()});
  // The cut falls inside the last position, so all earlier tables are complete and only the final
  // read runs short.
  record.resize(record.size() - 3);
  EXPECT_EQ(LoadCause(record), CArchiveException::endOfFile);
  // Counts that promise more than the file holds are refused before
  // anything is allocated for them.
  EXPECT_EQ(LoadCause(Concat({Head(), Counts(8000, 200, 500), Bytes(64, 0)})), CArchiveException::endOfFile);
}

TEST(TextBoxRecord, WithoutMemoryTheTextBoxLoadsEmpty) {
  TextTestApp t;
  const Bytes content = Content();
  // One byte less than the 446 the content block needs, so allocating it fails. Load still expects
  // the archive to be read to its end, which means the content has to be skipped, not left behind.
  SetGlobalAllocLimit(content.size() - 1);
  auto part = Load(Concat({Head(), content}));
  // The limit is global and would reach the tests that follow, so it is lifted as soon as the load
  // is done.
  SetGlobalAllocLimit(0);
  EXPECT_EQ(part->GetContentBlock(), nullptr);
  EXPECT_EQ(part->ShouldDiscard(), 1);
}

TEST(TextBoxRecord, CopyOwnsItsOwnContent) {
  TextTestApp t;
  auto part = Load(Concat({Head(), Content()}));
  std::unique_ptr<CVwParts> copy(part->Clone(0));
  auto* box = dynamic_cast<CVwTextParts*>(copy.get());
  ASSERT_NE(box, nullptr);
  // With a shared block, the colour change below would show in the original too.
  EXPECT_NE(box->GetContentBlock(), part->GetContentBlock());
  EXPECT_EQ(Store(*box), Store(*part));
  const COLORREF red = 0x000000FF;
  EXPECT_EQ(box->SetTextBoxAttribute(nullptr, CVwTextParts::kAttrColor, &red, nullptr, nullptr), 1);
  COLORREF colour = 0;
  // The result 1 means that all characters agree on the colour; the original, still in two
  // colours, answers 0 but fills in its first style's colour.
  EXPECT_EQ(box->GetAttribute(CVwTextParts::kAttrColor, &colour, 0), 1);
  EXPECT_EQ(colour, red);
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrColor, &colour, 0), 0);  // two colours as loaded
  EXPECT_EQ(colour, 0x00112233u);
}

}  // namespace
