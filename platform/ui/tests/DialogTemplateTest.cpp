/*
 * Checks the parser of binary dialog templates in its two layouts, and the conversion from dialog
 * units to pixels. The extended layout is written by DialogTemplateBuilder and read back, while
 * the old one is assembled in OldTemplate, whose bytes also serve for the test of cut-off input.
 */
#include <gtest/gtest.h>

#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"

using ui::DialogTemplateBuilder;

TEST(DialogTemplate, TheExtendedFormReadsBackWhatTheBuilderWrote) {
  // Position, size and font size all differ, so two fields read in the wrong order would show up.
  DialogTemplateBuilder b(DS_MODALFRAME | WS_POPUP | WS_CAPTION, 5, 6, 200, 100, u"Title", 9, u"Tahoma");
  b.Item(DialogTemplateBuilder::kButton, u"OK", IDOK, WS_CHILD | BS_DEFPUSHBUTTON, 10, 80, 50, 14)
      .Item(u"msctls_trackbar32", u"", 70000, WS_CHILD, 1, 2, 3, 4, WS_EX_CLIENTEDGE);
  const auto bytes = b.Build();
  std::string error;
  const auto t = ui::ParseDialogTemplate(bytes.data(), bytes.size(), &error);
  ASSERT_TRUE(t) << error;
  EXPECT_TRUE(t->extended);
  EXPECT_EQ(t->title, u"Title");
  EXPECT_EQ(t->typeface, u"Tahoma");
  EXPECT_EQ(t->pointSize, 9);
  EXPECT_EQ(t->x, 5);
  EXPECT_EQ(t->cx, 200);
  ASSERT_EQ(t->items.size(), 2u);
  EXPECT_EQ(ui::ItemClassName(t->items[0].windowClass), u"Button");
  EXPECT_EQ(t->items[0].title.name, u"OK");
  // 70000 is above 65535 and would be cut in a 16-bit field.
  EXPECT_EQ(t->items[1].id, 70000u) << "the extended form keeps 32-bit ids";
  EXPECT_EQ(t->items[1].windowClass.name, u"msctls_trackbar32");
  EXPECT_EQ(t->items[1].exStyle, WS_EX_CLIENTEDGE);
  // The parser has to account for the whole buffer, not just for the fields compared above.
  EXPECT_EQ(t->byteSize, bytes.size());
}

namespace {

// A DLGTEMPLATE in the old form, written field by field: one static with an
// ordinal title and two bytes of creation data.
std::vector<BYTE> OldTemplate() {
  std::vector<BYTE> b;
  // Writes a word low byte first, and d writes a double word low word first, as the format is laid
  // out in memory.
  auto w = [&](WORD v) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>(v >> 8));
  };
  auto d = [&](DWORD v) {
    w(static_cast<WORD>(v & 0xFFFF));
    w(static_cast<WORD>(v >> 16));
  };
  // DS_SETFONT announces that a point size and a typeface follow the title; without it the font
  // words below would be read as part of an item.
  d(WS_POPUP | DS_SETFONT);  // style
  d(0);                      // extended style
  w(1);                      // items
  // x, y, width and height.
  w(1), w(2), w(100), w(50);
  w(0);                          // no menu
  w(0);                          // default class
  w('H'), w('i'), w(0);          // title
  w(8), w('A'), w(0);            // font
  while (b.size() % 4) b.push_back(0);
  // An item starts on a four-byte boundary. The header and its strings take 34 bytes, so the loop
  // above adds two to reach 36.
  d(WS_CHILD | SS_ICON);
  d(0);
  w(3), w(4), w(20), w(20);
  w(42);                         // id
  // 0xFFFF in place of a string says that the next word is an ordinal.
  w(0xFFFF), w(0x0082);          // static
  w(0xFFFF), w(300);             // title: icon resource 300
  w(4), w(0xBEEF);               // creation data, counted with its size word
  return b;
}

}  // namespace

TEST(DialogTemplate, TheOldFormWithOrdinalsAndCreationData) {
  const auto bytes = OldTemplate();
  const auto t = ui::ParseDialogTemplate(bytes.data(), bytes.size());
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->extended);
  EXPECT_EQ(t->title, u"Hi");
  EXPECT_EQ(t->typeface, u"A");
  ASSERT_EQ(t->items.size(), 1u);
  EXPECT_EQ(t->items[0].id, 42u);
  EXPECT_EQ(ui::ItemClassName(t->items[0].windowClass), u"Static");
  EXPECT_EQ(t->items[0].title.ordinal, 300);
  // The size word of 4 counts itself, leaving two bytes of data, and 0xBEEF was stored low byte
  // first.
  EXPECT_EQ(t->items[0].creationData, (std::vector<BYTE>{0xEF, 0xBE}));
}

TEST(DialogTemplate, EveryTruncationIsRefused) {
  const auto bytes = OldTemplate();
  // Goes up to one byte short of the full size. The creation data ends the template, so even that
  // last cut leaves it incomplete.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::string error;
    EXPECT_FALSE(ui::ParseDialogTemplate(bytes.data(), n, &error)) << n;
    EXPECT_FALSE(error.empty());
  }
}

TEST(DialogTemplate, DialogUnitsUseTheFixedBaseUnits) {
  // The base units are 6 pixels for 4 units across and 13 pixels for 8 units down.
  EXPECT_EQ(CRect(ui::DialogUnitsToPixels(RECT{0, 0, 4, 8})), CRect(0, 0, 6, 13));
  // Fractions go to the nearest pixel, halves up: 7 * 6 / 4 = 10.5 gives 11, 7 * 13 / 8 = 11.375
  // gives 11, and 100 * 13 / 8 = 162.5 gives 163.
  EXPECT_EQ(CRect(ui::DialogUnitsToPixels(RECT{7, 7, 200, 100})), CRect(11, 11, 300, 163));
}
