// The settings summary: its items and captions, the value texts of the
// current settings and of a saved setting, and the date and time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver/ui/settings/DriverDevMode.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/SummaryTexts.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/strings/WideString.h"

namespace {

// Borrows the sheet's resources and settings by pointer, so the sheet must outlive it. Later
// changes to the settings show in the next Value call without building a new Summary.
struct Summary {
  explicit Summary(SheetTestContext& sheet) : context{sheet.Context()->resources, sheet.Settings()} {}
  // The value text, or "-" when the item has no value.
  std::string Value(LONG type, LONG source = kSummaryCurrent) const {
    WCHAR text[260] = {};
    return GetSummaryItemValueText(&context, type, source, text, 260) ? Utf16ToUtf8(text) : "-";
  }
  std::string Caption(LONG type, LONG* show = nullptr) const {
    WCHAR text[260] = {};
    // Starts at -1 so that a test can tell a flag that was never written from a real 0 or 1; types
    // 6 and 18 below rely on this.
    LONG flag = -1;
    const BOOL ok = GetSummaryItemCaption(&context, type, text, 260, &flag);
    if (show) *show = flag;
    return ok ? Utf16ToUtf8(text) : "-";
  }
  SummaryContext context;
};

}  // namespace

TEST(SummaryTexts, ItemsAndCaptions) {
  LONG count = 0;
  std::vector<LONG> types(19);
  // The count pointer is required but the array is optional: a caller can ask for the count with a
  // null array, then call again with room for that many types.
  EXPECT_FALSE(GetSummaryItemTypes(nullptr, types.data()));
  EXPECT_TRUE(GetSummaryItemTypes(&count, nullptr));
  EXPECT_EQ(count, 19);
  ASSERT_TRUE(GetSummaryItemTypes(&count, types.data()));
  // The order matters as well as the content: 21, 22 and 23 come right after 2, and the numbers 6,
  // 10, 18, 19 and 20 are not items.
  EXPECT_EQ(types, (std::vector<LONG>{0, 1, 2, 21, 22, 23, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17}));

  SheetTestContext sheet;
  Summary summary(sheet);
  struct {
    LONG type;
    const char* caption;
    LONG show;
  } captions[] = {{0, "Name", 0},         {2, "Saved", 0},       {21, "Paper source", 1}, {4, "Monochrome", 1},
                  {14, "Gamma", 1},       {17, "Photo scene", 1}, {6, "-", -1},           {18, "-", -1}};
  for (const auto& c : captions) {
    LONG show = -1;
    EXPECT_EQ(summary.Caption(c.type, &show), c.caption) << c.type;
    EXPECT_EQ(show, c.show) << c.type;
  }
  WCHAR text[8];
  EXPECT_FALSE(GetSummaryItemCaption(&summary.context, 0, nullptr, 8, nullptr));
  // Captions and the value of item 23 both come from string resources, so a context without them
  // must fail instead of returning an empty text.
  SummaryContext noStrings{nullptr, sheet.Settings()};
  EXPECT_FALSE(GetSummaryItemCaption(&noStrings, 0, text, 8, nullptr));
  EXPECT_FALSE(GetSummaryItemValueText(&noStrings, 23, kSummaryCurrent, text, 8));

  // A model whose second feature word has 0x800 has no colour-mode item;
  // one with 0x1 calls it grayscale.
  for (const auto& [word, caption, value] :
       {std::tuple{"0x800", "-", "-"}, std::tuple{"0x1", "Grayscale", "Off"}}) {
    // The model name stays empty because a non-empty source takes its place. The flags24 field is
    // added to the end of the source's model line.
    SheetTestContext model("", SheetTestContext::ModelSource("discjet-d1", std::string("flags24=") + word));
    Summary s(model);
    EXPECT_EQ(s.Caption(4), caption) << word;
    EXPECT_EQ(s.Value(4), value) << word;
  }
}

TEST(SummaryTexts, ValuesOfTheCurrentSettingsAndOfASavedSetting) {
  SheetTestContext sheet;
  CDriverSettings* s = sheet.Settings();
  Summary summary(sheet);
  // The current settings have no name, comment or time stamp.
  for (LONG type : {0, 1, 2}) EXPECT_EQ(summary.Value(type), "-") << type;
  EXPECT_EQ(summary.Value(21), "Sheet feeder");
  EXPECT_EQ(summary.Value(22), "A4");
  EXPECT_EQ(summary.Value(3), "Plain paper");
  EXPECT_EQ(summary.Value(6), "-");

  // The value is in hundredths. A trailing zero is dropped, but one decimal always stays: 205
  // gives 2.05, 180 gives 1.8, 200 gives 2.0 and 7 gives 0.07. With method 1 the item has no
  // value, whatever the number.
  struct {
    LONG method, value;
    const char* text;
  } adjustments[] = {{0, 150, "1.5"}, {0, 180, "1.8"}, {0, 205, "2.05"}, {0, 200, "2.0"}, {0, 123, "1.23"},
                     {0, 7, "0.07"},  {0, 10, "0.1"},  {0, 0, "0.0"},    {1, 150, "-"}};
  for (const auto& a : adjustments) {
    s->CDevModeFields::SetColourAdjustment(a.method);
    s->SetSizeRowWord350(a.value);
    EXPECT_EQ(summary.Value(14), a.text) << a.method << " " << a.value;
  }
  // The scene has a text only under method 2; the others give "-" even with scene 3 set. Scenes 4
  // and 5 share one text. Method 7 has a text of its own, while method 3 has none.
  struct {
    LONG method, scene;
    const char* method_text;
    const char* scene_text;
  } methods[] = {{0, 3, "Colour controls", "-"},      {1, 3, "Colour management", "-"},
                 {2, 3, "Photo enhancement", "Sepia"}, {2, 4, "Photo enhancement", "Standard correction"},
                 {2, 5, "Photo enhancement", "Standard correction"}, {2, 7, "Photo enhancement", "Monochrome"},
                 {2, 11, "Photo enhancement", "Soft skin"},           {4, 3, "Photo", "-"},
                 {7, 3, "Not available", "-"},                        {3, 3, "-", "-"}};
  for (const auto& m : methods) {
    s->CDevModeFields::SetColourAdjustment(m.method);
    s->SetSizeRowDword352(m.scene);
    EXPECT_EQ(summary.Value(13), m.method_text) << m.method;
    EXPECT_EQ(summary.Value(17), m.scene_text) << m.method << " scene " << m.scene;
  }

  // A saved setting: its own orientation, colour mode and adjustment.
  std::vector<BYTE> saved(kDriverDevModeSize);
  // The copy is taken first and then edited through its own field view, so these changes reach the
  // saved block and not the current settings.
  s->CopyDevMode(saved.data());
  {
    CDevModeFields fields(saved.data());
    fields.SetOrientation(2);
    fields.SetColourMode(0);
    fields.SetColourAdjustment(0);
    fields.SetSizeRowWord350(205);
  }
  // The current settings get the opposite orientation and colour mode, so reading from the wrong
  // side would fail the table below. Item 4 is the monochrome switch: colour mode 1 reads Off and
  // 0 reads On.
  s->CDevModeFields::SetOrientation(1);
  s->CDevModeFields::SetColourMode(1);
  ASSERT_TRUE(s->SetUsedSavedCount(1));
  ASSERT_TRUE(s->SetSavedDevMode(0, saved.data(), kDriverDevModeSize));
  ASSERT_TRUE(s->SetSavedName(0, u"Holiday"));
  struct {
    LONG type;
    const char* current;
    const char* savedText;
  } sides[] = {{0, "-", "Holiday"}, {23, "Portrait", "Landscape"}, {4, "Off", "On"}, {14, "-", "2.05"},
               {22, "A4", "A4"}};
  // Method 1 takes the adjustment value away from the current settings only; the saved block keeps
  // method 0 with 205 and still shows 2.05.
  s->CDevModeFields::SetColourAdjustment(1);
  for (const auto& side : sides) {
    EXPECT_EQ(summary.Value(side.type), side.current) << side.type;
    // The source argument is the index of the saved setting, here the first; leaving it out reads
    // the current settings.
    EXPECT_EQ(summary.Value(side.type, 0), side.savedText) << side.type;
  }
  EXPECT_EQ(summary.Value(23, 5), "-") << "no such saved setting";
}

TEST(SummaryTexts, DateAndTime) {
  // The expected text has English day and month names, so the locale is fixed before formatting.
  setenv("LC_ALL", "C", 1);
  SYSTEMTIME t{};
  t.wYear = 2026;
  t.wMonth = 12;
  // Days of the week count from Sunday as 0, so 1 is Monday, which agrees with the date set here.
  t.wDayOfWeek = 1;
  t.wDay = 14;
  t.wHour = 9;
  t.wMinute = 5;
  t.wSecond = 7;
  WCHAR text[64];
  ASSERT_TRUE(FormatDateTime(&t, text, 64));
  EXPECT_EQ(Utf16ToUtf8(text), "Monday, 14 December 2026 09:05:07");
  // The whole text is 33 characters plus the terminator, and the date part alone is 24, so a
  // buffer of 20 must be refused.
  EXPECT_FALSE(FormatDateTime(&t, text, 20)) << "too small for both";
  unsetenv("LC_ALL");
}
