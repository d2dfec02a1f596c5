// The paper, source, media and quality controls: restriction codes and
// their messages, the paper list filtered by the source's class bits and
// selected by its exact name, the media list, and the source controls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/settings/PaperSourceControls.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/strings/WideString.h"
#include "platform/ui/testing/Driver.h"

namespace {

// Settings whose combination check and source kinds the test decides.
class RestrictedSettings : public CDriverSettings {
 public:
  using CDriverSettings::CDriverSettings;
  DWORD ValidateSettingsRecord(SettingsCheckRecord* record) override {
    lastFlags = record->flags;
    lastSource = record->source;
    return refused;
  }
  DWORD GetSourceFeatureMask(LONG) override { return kind; }
  BOOL TestRow64Flags8(UINT index, DWORD mask) override { return index == 5 && (mask & 0x40000) ? TRUE : FALSE; }
  DWORD refused = 0, kind = 0, lastFlags = 0;
  LONG lastSource = -1;
};

// A page with the source, paper, media and quality controls of one page id.
struct Page {
  Page(int pageId) {
    dialog = CreateWindowExW(0, u"#32770", u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    const PaperSourceControlIds* ids = GetPaperSourceControlIds(pageId);
    for (int id : {ids->paper, ids->media, ids->quality, ids->source})
      if (id) Make(u"ComboBox", id, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST);
    for (int id : {ids->radioA, ids->radioB}) Make(u"Button", id, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON);
    for (int id : {ids->variant, ids->extraSource, ids->sourceClass, ids->box2612})
      if (id) Make(u"Button", id, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX);
  }
  ~Page() { DestroyWindow(dialog); }
  void Make(LPCWSTR cls, int id, DWORD style) {
    CreateWindowExW(0, cls, u"", style, 0, 0, 100, 20, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                    nullptr, nullptr);
  }
  std::vector<std::pair<std::string, LONG>> Items(int combo) const {
    std::vector<std::pair<std::string, LONG>> items;
    const LRESULT n = SendDlgItemMessageW(dialog, combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      WCHAR text[260] = {};
      SendDlgItemMessageW(dialog, combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.emplace_back(Utf16ToUtf8(text),
                         static_cast<LONG>(SendDlgItemMessageW(dialog, combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
    return items;
  }
  std::string Selected(int combo) const {
    const LRESULT at = SendDlgItemMessageW(dialog, combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return "";
    WCHAR text[260] = {};
    SendDlgItemMessageW(dialog, combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return Utf16ToUtf8(text);
  }
  bool Visible(int id) const { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }
  HWND dialog;
};

using Items = std::vector<std::pair<std::string, LONG>>;

}  // namespace

TEST(PaperSourceControls, RestrictionCodesAndTheirMessages) {
  SheetTestContext sheet;
  RestrictedSettings settings(nullptr, sheet.Printer().Handle(), sheet.Printer().PrinterName().c_str(),
                              DriverTestPrinter::kDriver);
  ASSERT_TRUE(settings.IsValid());
  SheetContext context = *sheet.Context();
  context.settings = &settings;
  struct {
    DWORD refused, kind;
    LONG code;
  } codes[] = {
      {0x10, 1, 10},      {0x10, 2, 3},       {0x10, 4, 1},        {0x10, 8, 9},     {0x10, 16, 5},
      {0x10, 32, 5},      {0x10, 64, 7},      {0x10, 128, 7},      {0x10, 256, 3},   {0x10, 512, 1},
      {0x10, 1024, 9},    {0x10, 2048, 7},    {0x10, 4096, 16},    {0x10, 0x10000, 13}, {0x10, 0x20000, 14},
      {0x10, 0x8000, 50}, {0x10, 3, 50},      {0x30, 2, 3},        {0x20, 1, 11},    {0x20, 2, 4},
      {0x20, 4, 2},       {0x20, 8, 2},       {0x20, 16, 6},       {0x20, 32, 6},    {0x20, 64, 8},
      {0x20, 128, 8},     {0x20, 256, 4},     {0x20, 512, 2},      {0x20, 1024, 2},  {0x20, 2048, 8},
      {0x20, 4096, 17},   {0x20, 0x10000, 15}, {0x20, 0x20000, 15}, {0x20, 0x4000, 51}, {0x0F, 2, 0},
      {0, 4, 0},
  };
  for (const auto& c : codes) {
    settings.refused = c.refused;
    settings.kind = c.kind;
    EXPECT_EQ(GetRestrictionCode(&context, 3), c.code) << std::hex << c.refused << " " << c.kind;
    EXPECT_EQ(settings.lastFlags, 0x40u);
    EXPECT_EQ(settings.lastSource, 3);
  }

  struct {
    LONG code, entry, kind;
  } kinds[] = {{1, 5, 20},  {1, 0, 39},  {2, 0, 28},  {3, 0, 17},  {4, 0, 18},  {7, 0, 31},  {8, 0, 32},
               {9, 0, 38},  {13, 0, 44}, {14, 0, 45}, {15, 0, 46}, {16, 0, 48}, {17, 0, 49}, {0, 0, 0},
               {5, 0, 0},   {6, 0, 0},   {10, 0, 0},  {11, 0, 0},  {12, 0, 0},  {50, 0, 0},  {51, 0, 0}};
  for (const auto& k : kinds) {
    EXPECT_EQ(RestrictionMessageKind(&context, k.code, k.entry), k.kind) << k.code << "/" << k.entry;
  }
  // Code 5 shows nothing; code 3 shows kind 17: string 8209 of the test
  // bundle after the current media's line, cut to 259 characters, under
  // the source's caption.
  ui::testing::Driver driver;
  std::string caption;
  driver.OnModal([&](HWND box) {
    WCHAR text[260] = {};
    GetWindowTextW(box, text, 260);
    caption = Utf16ToUtf8(text);
  });
  driver.AnswerMessageBox(IDOK);
  ShowRestrictionMessage(nullptr, &context, 5, 0);
  EXPECT_TRUE(driver.MessageBoxTexts().empty());
  ShowRestrictionMessage(nullptr, &context, 3, 0);
  std::string text8209 = "Media and paper";
  for (int i = 0; i < 29; ++i) text8209 += " and paper";
  text8209 += " end";
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], ("<<Plain paper>>\n" + text8209).substr(0, 259));
  EXPECT_EQ(caption, "Paper source");
}

// The simple page filters papers by bit 2s of the current source s, or,
// with message flag 0x8, by the bit the source's flag 0x2000 chooses (as
// the advanced page does); the selection is the exact name.
TEST(PaperSourceControls, PaperListFollowsTheSourceClass) {
  const std::string source = SheetTestContext::ModelSource(
      "discjet-d1", "",
      "paper size=70 text=-1 measure=1 class=0 width=1417 height=2098 sources=0x1 frame=0 frame2=0 job_frame=0\n"
      "paper size=71 text=-1 measure=1 class=0 width=1417 height=2098 sources=0x3 frame=0 frame2=0 job_frame=0");
  SheetTestContext sheet("", source);
  CDriverSettings* s = sheet.Settings();
  ASSERT_EQ(s->GetDefaultSource(), 7);
  struct {
    int page;
    DWORD messageFlags;
    LONG sourceEntry;
    Items papers;
  } cases[] = {
      {kSimplePage, 0, 0,
       {{"A4", 0}, {"Letter", 1}, {"Postcard", 2}, {"User-defined size", 3}, {"Card", 4}, {"CARD", 5}}},
      {kSimplePage, 8, 0, {{"A4", 0}, {"Letter", 1}, {"Postcard", 2}, {"User-defined size", 3}, {"CARD", 5}}},
      {kAdvancedPage, 0, 0, {{"A4", 0}, {"Letter", 1}, {"Postcard", 2}, {"User-defined size", 3}, {"CARD", 5}}},
      {kSimplePage, 0, 1, {{"A4", 0}}},
      {kAdvancedPage, 0, 1, {{"A4", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " flags " + std::to_string(c.messageFlags) + " source " +
                 std::to_string(c.sourceEntry));
    SetMessageFlags(s, c.messageFlags);
    s->SetDefaultSource(GetSourceEntrySource(s, c.sourceEntry), 1);
    s->SetSourceIndex(c.sourceEntry, 1);
    Page page(c.page);
    const int combo = GetPaperSourceControlIds(c.page)->paper;
    FillPaperSizeCombo(page.dialog, sheet.Context(), c.page);
    EXPECT_EQ(page.Items(combo), c.papers);
    EXPECT_EQ(page.Selected(combo), "A4");
  }
  // Names that differ only in case: the exact one is selected.
  SetMessageFlags(s, 0);
  s->SetDefaultSource(7, 1);
  s->SetSourceIndex(0, 1);
  for (const auto& [paper, name] : {std::pair{70, "Card"}, {71, "CARD"}}) {
    s->SetPaperSize(paper);
    Page page(kSimplePage);
    FillPaperSizeCombo(page.dialog, sheet.Context(), kSimplePage);
    EXPECT_EQ(page.Selected(2322), name);
  }
  // A user paper that the custom-settings file no longer holds falls back
  // to the user-defined size.
  s->CDevModeFields::SetPaperIndex(9);
  Page page(kSimplePage);
  FillPaperSizeCombo(page.dialog, sheet.Context(), kSimplePage);
  EXPECT_EQ(s->GetPaperSize(), 256);
  EXPECT_EQ(s->GetPaperIndex(), 3);
  EXPECT_EQ(page.Selected(2322), "User-defined size");
}

TEST(PaperSourceControls, MediaListAndSourceControls) {
  SheetTestContext sheet;
  CDriverSettings* s = sheet.Settings();
  {
    Page page(kAdvancedPage);
    FillMediaTypeCombo(page.dialog, sheet.Context(), kAdvancedPage);
    EXPECT_EQ(page.Items(2604), (Items{{"Plain paper", 0}, {"Photo paper", 1}}));
    EXPECT_EQ(page.Selected(2604), "Plain paper");
    FillPaperSourceControls(page.dialog, sheet.Context(), kAdvancedPage);
    EXPECT_TRUE(page.Visible(2625)) << "a source of code 4 makes the source a combo";
    EXPECT_FALSE(page.Visible(2601));
    EXPECT_EQ(page.Selected(2625), "Sheet feeder");
    EXPECT_EQ(FindSelectedSourceEntry(page.dialog, sheet.Context(), kAdvancedPage), 0);
    // Choosing the current source again changes nothing.
    EXPECT_EQ(OnPaperSourceChanged(page.dialog, sheet.Context(), 2625, kAdvancedPage), 100);
    EXPECT_EQ(sheet.State()->sourceUnchanged, 1);
    EXPECT_EQ(s->GetDefaultSource(), 7);
  }
  // Another page id touches nothing.
  Page page(kSimplePage);
  FillMediaTypeCombo(page.dialog, sheet.Context(), 2400);
  EXPECT_TRUE(page.Items(2321).empty());
  EXPECT_EQ(OnPaperSourceChanged(page.dialog, sheet.Context(), 2326, 2400), 0);

  // A model with a single source hides every source control.
  std::string source = SheetTestContext::ModelSource("discjet-d1");
  const size_t tray = source.find("source number=4");
  ASSERT_NE(tray, std::string::npos);
  source.erase(tray, source.find('\n', tray) - tray);
  SheetTestContext single("", source);
  ASSERT_EQ(GetSourceEntryCount(single.Settings()), 1);
  Page one(kSimplePage);
  FillPaperSourceControls(one.dialog, single.Context(), kSimplePage);
  for (int id : {2323, 2326, 2327, 2324, 2325}) EXPECT_FALSE(one.Visible(id)) << id;
}

// A variant source that the model lets no one choose without flag 0x4000
// is refused with message 18, and the source box goes back to the entry
// the settings still name, not to the refused entry's family.
TEST(PaperSourceControls, ARefusedVariantPutsTheSourceBoxBackOnTheSettingsSource) {
  std::string source = SheetTestContext::ModelSource(
      "discjet-d1", "",
      "source number=2 code=2 flags=0x0 max_width=2159 max_length=11176 min_width=890 min_length=1270 "
      "print_width=3060 flags2=0x80\n"
      "source number=3 code=2 flags=0x40000 max_width=2159 max_length=11176 min_width=890 min_length=1270 "
      "print_width=3060 flags2=0x80");
  // Everything the sheet feeder takes, the rear feed and its variant take too.
  for (const std::string from : {"sources=0x3 ", "sources=0xF "}) {
    for (size_t at = source.find(from); at != std::string::npos; at = source.find(from, at + 1))
      source.replace(at, from.size(), "sources=0xF" + from.substr(from.size() - 2));
  }
  SheetTestContext sheet("", source);
  CDriverSettings* s = sheet.Settings();
  ASSERT_EQ(GetSourceEntryCount(s), 4);
  ASSERT_EQ(s->GetDefaultSource(), 7);
  ASSERT_EQ(GetRestrictionCode(sheet.Context(), 3), 0);

  Page page(kAdvancedPage);
  FillPaperSourceControls(page.dialog, sheet.Context(), kAdvancedPage);
  ASSERT_EQ(page.Items(2625), (Items{{"Sheet feeder", 0}, {"Manual feed", 2}}));
  SendDlgItemMessageW(page.dialog, 2625, CB_SETCURSEL, 1, 0);
  CheckDlgButton(page.dialog, 2603, BST_CHECKED);
  ASSERT_EQ(FindSelectedSourceEntry(page.dialog, sheet.Context(), kAdvancedPage), 3);

  ui::testing::Driver driver;
  driver.AnswerMessageBox(IDOK);
  OnPaperSourceChanged(page.dialog, sheet.Context(), 2625, kAdvancedPage);
  DriverMessageText expected;
  ComposeDriverMessage(sheet.Context(), 18, &expected);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], Utf16ToUtf8(expected.text));
  EXPECT_EQ(s->GetDefaultSource(), 7);
  EXPECT_EQ(GetClassGroupIndex(s), 0);
  EXPECT_EQ(page.Selected(2625), "Sheet feeder");
  EXPECT_EQ(IsDlgButtonChecked(page.dialog, 2603), static_cast<UINT>(BST_UNCHECKED));
}

// On the shipped D1 the disc tray is the variant of the sheet feeder that
// the Main page's check box 2323 chooses. The tray takes no plain paper and
// no nearby print mode helps, so ticking the box moves to the media the
// tray starts with instead of silently unticking it.
TEST(PaperSourceControls, TickingTheVariantBoxReachesTheDiscTrayOnItsMedia) {
  SheetTestContext sheet;
  CDriverSettings* s = sheet.Settings();
  ASSERT_EQ(s->GetDefaultSource(), 7);
  ASSERT_EQ(s->GetMediaId(), 1);
  Page page(kSimplePage);
  FillPaperSourceControls(page.dialog, sheet.Context(), kSimplePage);
  FillMediaTypeCombo(page.dialog, sheet.Context(), kSimplePage);
  ASSERT_TRUE(page.Visible(2323));
  CheckDlgButton(page.dialog, 2323, BST_CHECKED);
  ASSERT_EQ(FindSelectedSourceEntry(page.dialog, sheet.Context(), kSimplePage), 1);

  ui::testing::Driver driver;
  driver.AnswerMessageBox(IDOK);
  EXPECT_EQ(OnPaperSourceChanged(page.dialog, sheet.Context(), 2323, kSimplePage), 0);
  EXPECT_EQ(s->GetDefaultSource(), 4);
  EXPECT_EQ(GetClassGroupIndex(s), 1);
  EXPECT_EQ(s->GetMediaId(), 283) << "the media the tray starts with";
  EXPECT_EQ(s->GetModeSelectorWord(), 0) << "the tray prints the requested mode code";
  EXPECT_EQ(GetRestrictionCode(sheet.Context(), 1), 0);
  EXPECT_EQ(IsDlgButtonChecked(page.dialog, 2323), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(page.Items(2321), (Items{{"Printable disc", 2}, {"Glossy printable disc", 3}}));
  // The tray's own notice (kind 19) tells the user what the box did.
  DriverMessageText notice;
  ComposeDriverMessage(sheet.Context(), 19, &notice);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], Utf16ToUtf8(notice.text));

  // Unticking it goes back to the sheet feeder, on the paper it starts with.
  CheckDlgButton(page.dialog, 2323, BST_UNCHECKED);
  EXPECT_EQ(OnPaperSourceChanged(page.dialog, sheet.Context(), 2323, kSimplePage), 0);
  EXPECT_EQ(s->GetDefaultSource(), 7);
  EXPECT_EQ(GetClassGroupIndex(s), 0);
  EXPECT_EQ(s->GetMediaId(), 1);
}
