// Changing and reading the attributes of a whole text box: the style
// table stays compact and free of repeats, a full table stops a change
// with status 101, a change that cannot be kept answers failure, reading
// reports what all characters share, faces are substituted, the layout's
// alignment and direction change, the selection's setter reaches the text
// box, and the in-place editing protocol with an attached window.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/FontSubstitution.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/tests/PartsTestSupport.h"
#include "app/text/tests/TextBoxTestSupport.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/collections/PtrList.h"
#include "platform/framework/collections/StringList.h"
#include "platform/ui/window/Styles.h"
#include "platform/ui/window/WinUser.h"

namespace {

// Every style of the table is used by a character and no two are alike.
void ExpectCompactTable(CVwTextParts& part) {
  WorkOf w(part);
  std::set<int> used(w->styleIndex, w->styleIndex + w->count);
  EXPECT_EQ(static_cast<int>(used.size()), w->styleCount);
  for (int a = 0; a < w->styleCount; ++a)
    for (int b = a + 1; b < w->styleCount; ++b) EXPECT_FALSE(w->styles[a].SameAs(w->styles[b])) << a << "," << b;
}

std::vector<BYTE> Indices(int n, int (*of)(int)) {
  std::vector<BYTE> out;
  for (int i = 0; i < n; ++i) out.push_back(static_cast<BYTE>(of(i)));
  return out;
}

int StyleCount(CVwTextParts& part) {
  WorkOf w(part);
  return w->styleCount;
}

TEST(TextBoxAttributes, AColourForAllMergesStylesThatDifferedOnlyInColour) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  auto part = MakeTextBox("abc", {0, 1, 2},
                          {BoxStyle("DejaVu Sans", 240, 0x0000FF), BoxStyle("DejaVu Sans", 240, 0x00FF00),
                           BoxStyle("DejaVu Sans", 240, 0xFF0000)},
                          dc.Get());
  const COLORREF grey = 0x808080;
  int status = 0;
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrColor, &grey, nullptr, &status), 1);
  EXPECT_EQ(status, CVwTextParts::kStatusOk);
  EXPECT_EQ(StyleCount(*part), 1);
  ExpectCompactTable(*part);
  COLORREF read = 0;
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrColor, &read, 0), 1);
  EXPECT_EQ(read, grey);
  // The same colour again changes nothing.
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrColor, &grey, nullptr, &status), 0);
}

TEST(TextBoxAttributes, AChangeKeepsTheTableCompactAndRelaysTheText) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  // Styles 0 and 2 become one when both are 36 points.
  auto part = MakeTextBox("abcd", {0, 1, 2, 1},
                          {BoxStyle("DejaVu Sans", 240, 0xFF), BoxStyle("DejaVu Sans", 240, 0xFF00),
                           BoxStyle("DejaVu Sans", 300, 0xFF)},
                          dc.Get(), {0, 0, 2000, 10});
  const double before = BoxFrame(*part).bottom;
  const DWORD size = 360;
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrSize, &size, nullptr, nullptr), 1);
  EXPECT_EQ(StyleCount(*part), 2);
  ExpectCompactTable(*part);
  DWORD read = 0;
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrSize, &read, 0), 1);
  EXPECT_EQ(read, 360u);
  // The larger characters were measured and the frame follows them across.
  EXPECT_GT(BoxFrame(*part).bottom, before);
  // A size every character has already answers 0 and leaves the table.
  const Bytes stored = StoreBytes([&](CArchive& ar) { part->Serialize(ar); });
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrSize, &size, nullptr, nullptr), 0);
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { part->Serialize(ar); }), stored);
}

TEST(TextBoxAttributes, AFullStyleTableStopsTheChangeWithStatus101) {
  TextTestApp t;
  std::vector<TEXTBOXSTYLE> styles;
  for (int i = 0; i < 256; ++i) styles.push_back(BoxStyle("DejaVu Sans", 240, static_cast<COLORREF>(i)));
  // 256 characters in 256 styles: the first new style would be the 257th.
  auto full = MakeTextBox(std::string(256, 'a'), Indices(256, [](int i) { return i; }), styles, nullptr);
  const DWORD size = 480;
  int status = 0;
  EXPECT_EQ(full->SetTextBoxAttribute(nullptr, CVwTextParts::kAttrSize, &size, nullptr, &status), 0);
  EXPECT_EQ(status, CVwTextParts::kStatusTableFull);
  {
    WorkOf w(*full);
    EXPECT_EQ(w->styleCount, 256);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(w->styles[w->styleIndex[i]].size, 240) << i;
  }

  // 255 styles with the first used twice: the first character takes the
  // last free entry, the second finds none; characters before keep their
  // new styles, the others their old ones.
  styles.pop_back();
  auto part = MakeTextBox(std::string(256, 'a'), Indices(256, [](int i) { return i % 255; }), styles, nullptr);
  EXPECT_EQ(part->SetTextBoxAttribute(nullptr, CVwTextParts::kAttrSize, &size, nullptr, &status), 0);
  EXPECT_EQ(status, CVwTextParts::kStatusTableFull);
  WorkOf w(*part);
  EXPECT_EQ(w->styleCount, 256);
  EXPECT_EQ(w->styles[w->styleIndex[0]].size, 480);
  EXPECT_EQ(w->styles[w->styleIndex[1]].size, 240);
  EXPECT_EQ(w->styles[w->styleIndex[255]].size, 240);
}

TEST(TextBoxAttributes, AChangeThatCannotBeKeptAnswersFailure) {
  TextTestApp t;
  auto part = MakeTextBox("abc", {0, 1, 2},
                          {BoxStyle("DejaVu Sans", 240, 1), BoxStyle("DejaVu Sans", 240, 2),
                           BoxStyle("DejaVu Sans", 240, 3)},
                          nullptr);
  const Bytes before = StoreBytes([&](CArchive& ar) { part->Serialize(ar); });
  // No block for the new content (one style, 136 bytes less than now).
  SetGlobalAllocLimit(GlobalSize(part->GetContentBlock()) - 2 * 136 - 1);
  const COLORREF red = 0xFF;
  int status = 0;
  const int answer = part->SetTextBoxAttribute(nullptr, CVwTextParts::kAttrColor, &red, nullptr, &status);
  SetGlobalAllocLimit(0);
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(StoreBytes([&](CArchive& ar) { part->Serialize(ar); }), before);
  EXPECT_EQ(part->Work(), nullptr);
}

TEST(TextBoxAttributes, ReadingReportsWhatAllCharactersShare) {
  TextTestApp t;
  TEXTBOXSTYLE bold = BoxStyle("DejaVu Sans", 300, 0xFF);
  bold.flags = TEXTBOXSTYLE::kBold | TEXTBOXSTYLE::kUnderline;
  TEXTBOXSTYLE plain = BoxStyle("DejaVu Sans", 240, 0xFF);
  plain.flags = TEXTBOXSTYLE::kUnderline;
  plain.shadowOn = 1;
  // A third style of another face, unused by the text but in the table.
  auto part = MakeTextBox("ab", {0, 1}, {bold, plain, BoxStyle("FreeSerif", 240)}, nullptr);
  DWORD size = 0;
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrSize, &size, 0), 0);
  EXPECT_EQ(size, 300u);  // the first character's
  LONG flags[4] = {9, 9, 9, 9};
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrStyleFlags, flags, 0), 1);
  EXPECT_EQ(std::vector<LONG>(flags, flags + 4), (std::vector<LONG>{1, 0, 1, 1}));  // bold and shadow disagree
  COLORREF colour = 0;
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrColor, &colour, 0), 1);
  EXPECT_EQ(colour, 0xFFu);
  // Faces of the table in order, a repeat of the one before left out.
  CStringList faces;
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrFace, &faces, 0), 1);
  ASSERT_EQ(faces.GetCount(), 2);
  EXPECT_EQ(faces.GetHead(), "DejaVu Sans");
  EXPECT_EQ(faces.GetTail(), "FreeSerif");
  LONG value = -1;
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrAlignment, &value, 0), 1);
  EXPECT_EQ(value, TEXTBOXLAYOUT::kStart);
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrVertical, &value, 0), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(part->GetAttribute(99, &value, 0), 0);
  // A text box without characters leaves the value alone.
  CVwTextParts empty;
  size = 77;
  EXPECT_EQ(empty.GetAttribute(CVwTextParts::kAttrSize, &size, 0), 1);
  EXPECT_EQ(size, 77u);
}

TEST(TextBoxAttributes, StyleFlagsChangeOnlyWhatTheirMasksName) {
  TextTestApp t;
  auto part = MakeTextBox("ab", {}, {BoxStyle("DejaVu Sans", 240)}, nullptr);
  const DRECT frame = BoxFrame(*part);
  const LONG values[4] = {1, 1, 0, 1};
  const LONG none[4] = {};
  int status = 0;
  EXPECT_EQ(part->SetTextBoxAttribute(nullptr, CVwTextParts::kAttrStyleFlags, values, none, &status), 0);
  EXPECT_EQ(status, CVwTextParts::kStatusOk);
  const LONG boldAndShadow[4] = {1, 0, 1, 1};
  EXPECT_EQ(part->SetTextBoxAttribute(nullptr, CVwTextParts::kAttrStyleFlags, values, boldAndShadow, &status), 1);
  LONG read[4] = {};
  part->GetAttribute(CVwTextParts::kAttrStyleFlags, read, 0);
  EXPECT_EQ(std::vector<LONG>(read, read + 4), (std::vector<LONG>{1, 0, 0, 1}));
  // Bold widens the characters, but the layout waits for the next change.
  EXPECT_EQ(BoxFrame(*part).right, frame.right);
  EXPECT_EQ(BoxFrame(*part).bottom, frame.bottom);
}

TEST(TextBoxAttributes, DocumentFaceSubstitutionRenamesStylesWithoutRelayout) {
  TextTestApp t;
  auto part = MakeTextBox("ab", {0, 1}, {BoxStyle("Gone Face", 240), BoxStyle("DejaVu Sans", 240)}, nullptr);
  FONT_SUBSTITUTE other{"Other", 0, "FreeSans", 0};
  FONT_SUBSTITUTE gone{"Gone Face", 1, "FreeSerif", 0};
  FONT_SUBSTITUTE again{"Gone Face", 2, "DejaVu Serif", 0};
  CPtrList list;
  list.AddTail(&other);
  list.AddTail(&gone);
  list.AddTail(&again);
  EXPECT_EQ(part->SetAttribute(CVwTextParts::kAttrFace, reinterpret_cast<INT_PTR>(&list), 0), 1);
  EXPECT_EQ(part->SetAttribute(CVwTextParts::kAttrSize, 0, 0), 0);
  CStringList faces;
  part->GetAttribute(CVwTextParts::kAttrFace, &faces, 0);
  EXPECT_EQ(faces.GetHead(), "FreeSerif");
  EXPECT_EQ(faces.GetTail(), "DejaVu Sans");
}

TEST(TextBoxAttributes, AlignmentAndDirectionLayTheTextOutAgain) {
  TextTestApp t;
  CScreenMeasuringDC dc;
  auto part = MakeTextBox("Ab Cd", {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get(), {0, 0, 1000, 100});
  LONG value = 2;
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrAlignment, &value, nullptr, nullptr), 1);
  {
    WorkOf w(*part);
    EXPECT_NEAR(w->lines[0].start, 1000 - w->lines[0].length, 1e-9);
  }
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrAlignment, &value, nullptr, nullptr), 0);
  value = 4;
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrAlignment, &value, nullptr, nullptr), 0);

  // Vertical: the frame turns about its left-top corner and the text runs
  // down it.
  const DRECT before = BoxFrame(*part);
  value = 1;
  EXPECT_EQ(part->SetTextBoxAttribute(dc.Get(), CVwTextParts::kAttrVertical, &value, nullptr, nullptr), 1);
  const DRECT after = BoxFrame(*part);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom - after.top, before.right - before.left);
  EXPECT_EQ(after.right, before.left + (before.bottom - before.top));
  EXPECT_EQ(part->GetAttribute(CVwTextParts::kAttrVertical, &value, 0), 1);
  EXPECT_EQ(value, 1);
  WorkOf w(*part);
  EXPECT_EQ(w->lineCount, 1);
  EXPECT_NEAR(w->lines[0].start, (after.bottom - after.top) - w->lines[0].length, 1e-9);
}

TEST(TextBoxAttributes, TheSelectionsSetterReachesTheTextBox) {
  TextTestApp t;
  CLbxDoc doc;
  CVwPartsContainer container(&doc);
  CScreenMeasuringDC dc;
  auto* part = MakeTextBox("Ab", {}, {BoxStyle("DejaVu Sans", 240)}, dc.Get()).release();
  container.AddPart(part);
  container.Select(part, 0);
  EXPECT_EQ(container.SetSelectionAttribute(0, CVwTextParts::kAttrFace, reinterpret_cast<INT_PTR>("FreeSerif"), 0,
                                            nullptr, dc.Get()),
            1);
  EXPECT_EQ(container.SetSelectionAttribute(0, CVwTextParts::kAttrSize, 360, 0, nullptr, dc.Get()), 1);
  EXPECT_EQ(container.SetSelectionAttribute(0, CVwTextParts::kAttrColor, 0x00ABCDEF, 0, nullptr, dc.Get()), 1);
  const int flags[4] = {1, 1, 1, 1};
  EXPECT_EQ(container.SetSelectionAttribute(0, CVwTextParts::kAttrStyleFlags, reinterpret_cast<INT_PTR>(flags), 2 | 4,
                                            nullptr, dc.Get()),
            1);
  EXPECT_EQ(container.SetSelectionAttribute(0, CVwTextParts::kAttrAlignment, 1, 0, nullptr, dc.Get()), 1);
  WorkOf w(*part);
  ASSERT_EQ(w->styleCount, 1);
  const TEXTBOXSTYLE& s = w->styles[0];
  EXPECT_STREQ(s.face, "FreeSerif");
  EXPECT_EQ(s.size, 360);
  EXPECT_EQ(s.fillColor, 0x00ABCDEFu);
  EXPECT_EQ(s.flags, TEXTBOXSTYLE::kItalic | TEXTBOXSTYLE::kUnderline);
  EXPECT_EQ(s.shadowOn, 0);
  EXPECT_EQ(part->GetLayout().alignment, TEXTBOXLAYOUT::kCentre);
}

TEST(TextBoxAttributes, InPlaceEditingActsOnAnAttachedWindow) {
  TextTestApp t;
  CLbxDoc doc;
  CVwPartsContainer container(&doc);
  TestView view;
  DetailSink sink(0, &view);
  CVwTextParts part;
  SetBoxFrame(part, {0, 0, 254, 127});
  part.SetAngle(30);
  EXPECT_EQ(part.HasInPlaceEditor(), 1);
  EXPECT_EQ(part.BeginInPlaceEdit(&container, &sink), 1);
  EXPECT_EQ(container.GetInPlacePart(), nullptr);  // nothing starts without a window

  // The editor's place: the frame upright, in the view's pixels (254 units
  // are 10 pixels at 10 %).
  const RECT r = part.GetEditorRect(&sink);
  DPOINT origin{0, 0};
  sink.PointLPtoDP(&origin);
  EXPECT_NEAR(r.left, origin.x, 1);
  EXPECT_NEAR(r.top, origin.y, 1);
  EXPECT_NEAR(r.right - r.left, 10, 1);
  EXPECT_NEAR(r.bottom - r.top, 5, 1);

  const HWND editor = CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(editor, nullptr);
  part.AttachEditor(editor);
  container.SetInPlacePart(&part);
  part.FocusInPlaceEditor(&container);
  EXPECT_EQ(GetFocus(), editor);
  part.UpdateInPlaceEditorRect(&container, &sink);
  RECT placed{};
  GetWindowRect(editor, &placed);
  EXPECT_EQ(placed.left, r.left);
  EXPECT_EQ(placed.bottom, r.bottom);
  part.EndInPlaceEdit(&container);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(part.GetEditor(), nullptr);
  EXPECT_EQ(container.GetInPlacePart(), nullptr);
}

}  // namespace
