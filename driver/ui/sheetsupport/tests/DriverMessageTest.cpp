// The central message box: each kind's text and caption, the media and
// quality line some kinds put in front of their text (cut at 259
// characters), and the box it shows.

#include <gtest/gtest.h>

#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/testing/Driver.h"

namespace {

std::string Utf8(const WCHAR* text) { return Utf16ToUtf8(text); }

struct Composed {
  std::string text, caption;
};

Composed Compose(SheetTestContext& sheet, LONG kind) {
  DriverMessageText message;
  ComposeDriverMessage(sheet.Context(), kind, &message);
  return {Utf8(message.text), Utf8(message.caption)};
}

std::string String(SheetTestContext& sheet, UINT id) {
  WCHAR text[600] = {};
  sheet.Context()->resources->LoadString(id, text, 600);
  return Utf8(text);
}

}  // namespace

TEST(DriverMessageKinds, FortyOneKindsAreDefined) {
  int defined = 0;
  for (LONG kind = -5; kind < 60; ++kind)
    if (DriverMessageKinds(kind).textId != -1) ++defined;
  EXPECT_EQ(defined, 41);
  struct Row {
    LONG kind, text, caption;
  } rows[] = {{0, 8021, 8022},   {10, 16406, 8025}, {17, 8209, kCaptionFromSource}, {25, 3544, kCaptionDriverName},
              {29, -1, -1},      {30, -1, -1},      {40, 8209, -1},                {49, 8210, 1574},
              {50, -1, -1},      {-1, -1, -1}};
  for (const Row& r : rows) {
    EXPECT_EQ(DriverMessageKinds(r.kind).textId, r.text) << r.kind;
    EXPECT_EQ(DriverMessageKinds(r.kind).captionId, r.caption) << r.kind;
  }
}

TEST(DriverMessage, TextsCaptionsAndPrefixes) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  ASSERT_TRUE(settings);
  const std::string media = String(sheet, 1100 + static_cast<UINT>(settings->GetMediaCode()));
  ASSERT_EQ(media, "Plain paper");
  const std::string quality = "Normal";
  const std::string line = "<<" + media + "/" + quality + ">>\n";

  // Kind 18: the paper source names the caption, the line the media and
  // quality; the borderless note only with print option 0x2.
  EXPECT_EQ(Compose(sheet, 18).caption, "Paper source");
  EXPECT_EQ(Compose(sheet, 18).text, line + String(sheet, 8210));
  settings->ChangeSizeRowDword428Flags(0x2, 1);
  EXPECT_EQ(Compose(sheet, 18).text, "<<" + media + "/" + quality + "/Borderless>>\n" + String(sheet, 8210));
  EXPECT_EQ(Compose(sheet, 28).text, line + String(sheet, 8210)) << "only kind 18 takes the note";
  settings->ChangeSizeRowDword428Flags(0x2, 0);

  // Kind 25: the caption is the driver name.
  EXPECT_EQ(Compose(sheet, 25).caption, "Test Disc Driver");
  EXPECT_EQ(Compose(sheet, 25).text, String(sheet, 3544));

  // Kind 30 is undefined but prefixed: only the line.
  EXPECT_EQ(Compose(sheet, 30).text, line);
  EXPECT_EQ(Compose(sheet, 30).caption, "");

  // Kind 40: text 8209, no caption string; unprefixed, so not cut.
  EXPECT_EQ(Compose(sheet, 40).text, String(sheet, 8209));
  EXPECT_GT(String(sheet, 8209).size(), 300u);
  EXPECT_EQ(Compose(sheet, 40).caption, "");

  // Kind 20 puts the media line before the same long text: cut at 259.
  const Composed cut = Compose(sheet, 20);
  EXPECT_EQ(cut.text.size(), 259u);
  EXPECT_EQ(cut.text, ("<<" + media + ">>\n" + String(sheet, 8209)).substr(0, 259));
  EXPECT_EQ(cut.caption, "Roll paper");
}

TEST(DriverMessage, ShowsTheBoxAndAnswersItsResult) {
  SheetTestContext sheet;
  ui::testing::Driver driver;
  std::string title;
  driver.OnModal([&](HWND box) {
    WCHAR text[260] = {};
    GetWindowTextW(box, text, 260);
    title = Utf8(text);
  });
  driver.AnswerMessageBox(IDCANCEL);
  EXPECT_EQ(ShowDriverMessage(nullptr, sheet.Context(), MB_OKCANCEL, 0), IDCANCEL);
  EXPECT_EQ(title, "Caption of kind 0");
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Text of kind 0");
}
