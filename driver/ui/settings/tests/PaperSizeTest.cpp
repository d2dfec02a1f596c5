// Paper sizes: the default paper by the user's measurement system, a
// caller's custom size within the source's limits, and the saved settings
// that change when a user paper size is deleted.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// The D1's feeder takes custom sizes of 89-215.9 mm by 127-1117.6 mm.
SettingsPtr MakeD1(std::unique_ptr<SettingsTestPrinter>& printer, const char* locale) {
  UseMeasurementLocale(locale);
  printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d1"));
  return printer->Create();
}

TEST(PaperSize, TheDefaultPaperFollowsTheMeasurementSystem) {
  struct Case {
    const char* locale;
    LONG paper, unit, width, length, publicWidth;
  };
  for (const Case& c : {Case{"en_US.UTF-8", 1, 2, 850, 1100, 2159}, Case{"de_DE.UTF-8", 9, 1, 2100, 2970, 2100}}) {
    SCOPED_TRACE(c.locale);
    std::unique_ptr<SettingsTestPrinter> printer;
    SettingsPtr settings = MakeD1(printer, c.locale);
    ASSERT_TRUE(settings);
    settings->CDevModeFields::SetPaperSize(43);
    settings->CDevModeFields::SetUserPaperUnit(c.unit == 1 ? 2 : 1);
    settings->SetDefaultPaperByLocale();
    EXPECT_EQ(settings->GetPaperSize(), c.paper);
    EXPECT_EQ(settings->GetOutputPaperSize(), c.paper);
    EXPECT_EQ(settings->GetUserPaperUnit(), c.unit);
    EXPECT_EQ(settings->GetUserPaperWidth(), c.width);
    EXPECT_EQ(settings->GetUserPaperLength(), c.length);
    EXPECT_EQ(settings->GetPaperWidth(), c.publicWidth);
  }
}

TEST(PaperSize, TheOutputPaperByLocaleIsTheFirstInchOrTheLastMetricPaper) {
  for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"}) {
    UseMeasurementLocale(locale);
    SettingsTestPrinter printer(SettingsTestPrinter::DataFile(), BuiltModel("discjet-d2"));
    SettingsPtr settings = printer.Create();
    ASSERT_TRUE(settings);
    settings->ReselectOutputPaperByLocale();
    // The feeder: A4, Letter, A5, 10 x 15 cm, the postcard and the user
    // size (marked for both systems).
    EXPECT_EQ(settings->GetOutputPaperSize(), locale[0] == 'e' ? 1 : 256) << locale;
  }
}

TEST(PaperSize, ACustomSizeOutsideTheSourcesLimitsFallsBackToTheDefaultPaper) {
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings = MakeD1(printer, "de_DE.UTF-8");
  ASSERT_TRUE(settings);
  settings->SetUserPaperSize(5000, 5000);  // wider than 215.9 mm
  settings->CheckCustomSizeWithinSourceLimits();
  EXPECT_EQ(settings->GetPaperSize(), 9);  // A4 is no custom size: left alone
  EXPECT_EQ(settings->GetUserPaperWidth(), 5000);
  settings->SetPaperSize(256);
  ASSERT_EQ(settings->GetPaperSize(), 256);
  settings->SetUserPaperSize(1500, 2000);
  settings->CheckCustomSizeWithinSourceLimits();
  EXPECT_EQ(settings->GetPaperSize(), 256);
  settings->SetUserPaperSize(5000, 2000);
  settings->CheckCustomSizeWithinSourceLimits();
  EXPECT_EQ(settings->GetPaperSize(), 9);
  EXPECT_EQ(settings->GetUserPaperWidth(), 2100);
}

TEST(PaperSize, ACallersCustomSizeIsClampedToTheSource) {
  struct Case {
    const char* name;
    DWORD fields;
    SHORT length, width;
    LONG storedLength, storedWidth;
    bool marked;
  };
  const Case cases[] = {
      {"an ordinary size", 0x2 | 0x4 | 0x8, 2000, 1500, 2000, 1500, true},
      {"too wide, even unmarked", 0x2 | 0x4, 2000, 3000, 2000, 2159, true},
      {"too short", 0x2 | 0x4 | 0x8, 100, 1500, 1270, 1500, true},
      {"no size", 0x2 | 0x4 | 0x8, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<SettingsTestPrinter> printer;
    SettingsPtr settings = MakeD1(printer, "de_DE.UTF-8");
    ASSERT_TRUE(settings);
    std::vector<BYTE> caller(220, 0);
    StoreLE16(&caller[64], 0x401);
    StoreLE16(&caller[68], 220);
    StoreLE32(&caller[72], c.fields);
    StoreLE16(&caller[78], 256);
    StoreLE16(&caller[80], static_cast<WORD>(c.length));
    StoreLE16(&caller[82], static_cast<WORD>(c.width));
    ASSERT_TRUE(settings->LoadFromDevMode(caller.data(), printer->Handle()));
    EXPECT_EQ(settings->GetPaperSize(), 256);
    EXPECT_EQ(settings->GetPaperLength(), c.storedLength);
    EXPECT_EQ(settings->GetPaperWidth(), c.storedWidth);
    EXPECT_EQ((settings->GetFields() & 0xC) == 0xC, c.marked);
    if (c.marked) {
      EXPECT_EQ(settings->GetUserPaperWidth(), c.storedWidth);
      EXPECT_EQ(settings->GetUserPaperLength(), c.storedLength);
    }
  }
}

TEST(PaperSize, DeletingAUserPaperRewritesTheSavedSettingsThatUseIt) {
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings = MakeD1(printer, "de_DE.UTF-8");
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->AddUserPaper(u"Card", 1000, 1500, 1, 0), 1);
  LONG code = 0;
  ASSERT_TRUE(settings->GetPaperId(0, &code));
  // A saved setting printing on the card, and one printing on a custom
  // size with the card as its output paper.
  auto save = [&](const char16_t* name, LONG paper, LONG output) {
    std::vector<BYTE> record(2064, 0);
    settings->CopyDevMode(record.data());
    StoreLE16(&record[78], static_cast<WORD>(paper));
    StoreLE16(&record[778], static_cast<WORD>(output));
    LONG id = 0;
    ASSERT_EQ(settings->StoreSaved(name, nullptr, record.data(), &id, 0), 1);
  };
  save(u"On the card", code, code);
  save(u"Custom", 256, code);
  EXPECT_TRUE(settings->DeletePaperById(code));
  LONG papers = -1;
  settings->GetUsedPaperCount(&papers);
  EXPECT_EQ(papers, 0);
  std::vector<BYTE> devMode(kDriverDevModeSize);
  auto savedNamed = [&](const char16_t* name) {
    const LONG index = settings->FindSavedByName(name);
    EXPECT_GE(index, 0);
    settings->CopySavedDevMode(index, devMode.data(), kDriverDevModeSize);
    return devMode;
  };
  const std::vector<BYTE> card = savedNamed(u"On the card");
  EXPECT_EQ(LoadLE16(&card[78]), 256);
  EXPECT_EQ(LoadLE16(&card[778]), 256);
  EXPECT_EQ(LoadLE32(&card[768]), 1000u);
  EXPECT_EQ(LoadLE32(&card[772]), 1500u);
  EXPECT_EQ(LoadLE16(&card[776]), 1);
  // Already on a custom size: the output paper becomes the source's
  // default paper through the paper change, which without output paper in
  // use makes it the paper itself.
  const std::vector<BYTE> custom = savedNamed(u"Custom");
  EXPECT_EQ(LoadLE16(&custom[78]), 256);
  EXPECT_EQ(LoadLE16(&custom[778]), 256);
  EXPECT_FALSE(settings->DeletePaperById(code));
}

TEST(PaperSize, DeletingAUserPaperCorrectsTheCurrentSettings) {
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings = MakeD1(printer, "de_DE.UTF-8");
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->AddUserPaper(u"Card", 1000, 1500, 1, 0), 1);
  ASSERT_EQ(settings->AddUserPaper(u"Sleeve", 1200, 1250, 1, 0), 1);
  LONG card = 0, sleeve = 0;
  ASSERT_TRUE(settings->GetPaperId(0, &card));
  ASSERT_TRUE(settings->GetPaperId(1, &sleeve));
  const LONG row256 = settings->FindPaperIndex(256);
  const LONG cardPosition = settings->FindPaperIndex(card);
  ASSERT_GT(cardPosition, row256);

  // The chosen paper is deleted: the settings print on its size as the
  // user-defined size, not on whatever paper is next given its id.
  settings->SetPaperSize(card);
  ASSERT_EQ(settings->GetPaperIndex(), cardPosition);
  EXPECT_TRUE(settings->DeleteUserPaper(card));
  EXPECT_EQ(settings->GetPaperSize(), 256);
  EXPECT_EQ(settings->GetPaperIndex(), row256);
  EXPECT_EQ(settings->GetUserPaperWidth(), 1000);
  EXPECT_EQ(settings->GetUserPaperLength(), 1500);
  EXPECT_EQ(settings->GetUserPaperUnit(), 1);
  ASSERT_EQ(settings->AddUserPaper(u"Label", 1100, 1600, 1, 0), 1);
  EXPECT_EQ(settings->GetPaperSize(), 256) << "a new user paper is not printed on unasked";

  // A paper after the deleted one stays chosen, at its new position.
  LONG label = 0;
  ASSERT_TRUE(settings->GetPaperId(1, &label));
  settings->SetPaperSize(label);
  ASSERT_EQ(settings->GetPaperIndex(), cardPosition + 1);
  EXPECT_TRUE(settings->DeleteUserPaper(sleeve));
  EXPECT_EQ(settings->GetPaperSize(), label);
  EXPECT_EQ(settings->GetPaperIndex(), cardPosition);
  EXPECT_EQ(settings->GetPaperCodeAt(settings->GetPaperIndex()), label);

  // The chosen paper is the output paper of a custom size: the source's
  // default paper takes its place, as in a saved setting.
  settings->SetPaperSize(256);
  settings->CDevModeFields::SetOutputPaperSize(label);
  EXPECT_TRUE(settings->DeleteUserPaper(label));
  EXPECT_NE(settings->GetOutputPaperSize(), label);
  EXPECT_EQ(settings->GetPaperCodeAt(settings->GetPaperIndex()), settings->GetPaperSize());
}

}  // namespace
