// The poster dialog: which clicks on tiles change the tile mask, and the
// guide options as the radios and OK leave them.

#include <gtest/gtest.h>

#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/layout/PosterDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/ui/testing/Driver.h"

TEST(PosterDialog, TogglingNeverExcludesEveryTile) {
  struct Case {
    DWORD mask;
    LONG tile, mode;
    DWORD expected;
  } cases[] = {
      {0x0, 0, -1, 0x1},          // 2 x 2: the first tile goes out
      {0x7, 3, -1, 0x7},          // three out: the last printed tile stays
      {0x7, 1, -1, 0x5},          // and an excluded one comes back
      {0x1, 1, -4, 0x1},          // one over two sheets: not both
      {0x0, 1, -4, 0x2},
      {0x1FE, 0, -2, 0x1FE},      // 3 x 3
      {0xFFFE, 0, -3, 0xFFFE},    // 4 x 4
      {0x7FFF, 15, -3, 0xFFFF & 0x7FFF},
      {0x0, 0, 1, 0x0},           // not a poster
  };
  for (const Case& c : cases)
    EXPECT_EQ(TogglePosterTile(c.mask, c.tile, c.mode), c.expected) << c.mask << " " << c.tile << " " << c.mode;
}

TEST(PosterDialog, GuideRadiosAndOkLeaveTheOptions) {
  SheetTestContext sheet;
  CDriverSettings* settings = sheet.Settings();
  settings->SetLayoutMode(-1);
  HWND owner = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
  ui::testing::Driver driver;
  DWORD whileOpen = 0;
  driver.OnModal([&](HWND dialog) {
    whileOpen = GetPosterOptions(settings);
    driver.Click(GetDlgItem(dialog, 3604));
    driver.Click(GetDlgItem(dialog, 3606));
    driver.Click(GetDlgItem(dialog, 3605));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(RunModalDialog(owner, &PosterDialogProc, 3600), IDOK);
  EXPECT_TRUE(whileOpen & 4) << "flag 4 is set while the dialog is open";
  EXPECT_EQ(GetPosterOptions(settings) & 0xF, 0x1u);

  driver.OnModal([&](HWND dialog) {
    SetPosterTileMask(settings, 0x3);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(RunModalDialog(owner, &PosterDialogProc, 3600), 0);
  EXPECT_EQ(GetPosterTileMask(settings), 0u) << "cancel restores the settings";
  EXPECT_EQ(GetPosterOptions(settings) & 0xF, 0x1u);
  DestroyWindow(owner);
}
