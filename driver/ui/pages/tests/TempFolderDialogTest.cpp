// The temporary-folder dialog: the request prepared from the stored folder,
// the folder list on absolute paths (names with a dot and read-only
// folders left out) and browsing that leaves the process's current
// directory alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/pages/maintenance/TempFolderDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/testing/Driver.h"

namespace fs = std::filesystem;

namespace {

// The tests cover how a temporary folder gets from the stored setting into the sheet state and
// from there through the dialog. StoreFolder writes registry value 103, PrepareTempFolderRequest
// turns it into tempFolderRequest and tempFolderPath, and the dialog starts from that path and
// writes the chosen one back on OK. The dialog tests fill the state by hand instead, and put the
// sheet context into the owner's DWLP_USER before running the dialog. Real folders are made under
// the test output folder, one of them without write permission.
void StoreFolder(CDriverSettings* settings, const std::string& folder) {
  const WString text = Utf8ToUtf16(folder);
  // The size is in bytes and counts the terminating zero: a folder of 10 characters is stored as
  // 11 * 2 = 22 bytes.
  SetRegistryValueById(settings, nullptr, nullptr, 103, REG_SZ, text.c_str(),
                       static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)), 4);
}

// Returns the rows in list order, so callers can use an index into the result as a row number.
// LB_GETTEXT is given no buffer size, so a row has to fit into MAX_PATH characters with its
// terminator.
std::vector<std::string> ListItems(HWND list) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    WCHAR text[MAX_PATH] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    items.push_back(Utf16ToUtf8(text));
  }
  return items;
}

}  // namespace

TEST(TempFolderDialog, RequestTakesAWritableStoredFolderOnly) {
  SheetTestContext sheet;
  // By its path with links followed, as the request takes a folder.
  const fs::path root = fs::weakly_canonical(SheetTestContext::OutputFolder("TempFolderRequest"));
  fs::create_directories(root / "ok");
  fs::create_directories(root / "locked");
  fs::permissions(root / "locked", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  struct Case {
    std::string stored;
    bool kept;
  } cases[] = {{(root / "ok").string(), true}, {(root / "locked").string(), false},
               {(root / "missing").string(), false}, {"relative/folder", false}};
  for (const Case& c : cases) {
    // Cleared in each round, so the 1 checked below comes from this call and not from the round
    // before.
    sheet.State()->tempFolderRequest = 0;
    StoreFolder(sheet.Settings(), c.stored);
    PrepareTempFolderRequest(sheet.Context());
    EXPECT_EQ(sheet.State()->tempFolderRequest, 1);
    const std::string request = Utf16ToUtf8(sheet.State()->tempFolderPath);
    // A refused folder does not cancel the request: it is still raised, with the system's
    // temporary folder in place of the stored one.
    if (c.kept) EXPECT_EQ(request, c.stored);
    else EXPECT_EQ(request, fs::weakly_canonical(fs::temp_directory_path()).string()) << c.stored;
  }
  // Gives the owner's write bit back; without it nothing could be created or deleted inside the
  // folder afterwards.
  fs::permissions(root / "locked", fs::perms::owner_write, fs::perm_options::add);
}

TEST(TempFolderDialog, BrowsingUsesAbsolutePathsAndKeepsTheCurrentDirectory) {
  SheetTestContext sheet;
  const fs::path root = SheetTestContext::OutputFolder("TempFolderBrowse");
  // beta gets a subfolder so that there is a level to browse into; .hidden and locked are there to
  // be left out.
  for (const char* name : {"alpha", "beta/inner", ".hidden", "locked"}) fs::create_directories(root / name);
  fs::permissions(root / "locked", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  SafeStrCopyW(sheet.State()->tempFolderPath, MAX_PATH, Utf8ToUtf16(root.string()).c_str());
  sheet.State()->tempFolderRequest = 1;
  const fs::path before = fs::current_path();
  HWND owner = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
  ui::testing::Driver driver;
  driver.OnModal([&](HWND dialog) {
    HWND list = GetDlgItem(dialog, 3406);
    std::vector<std::string> items = ListItems(list);
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], "/");
    // How many rows stand before the subfolders depends on how deep the output folder lies, so the
    // two are taken from the end.
    const std::vector<std::string> children(items.end() - 2, items.end());
    EXPECT_EQ(children, (std::vector<std::string>{"alpha", "beta"})) << "no dot names, no read-only folders";
    EXPECT_EQ(ui::testing::Driver::Text(GetDlgItem(dialog, 3403)), root.string());
    // The last row is beta; opening it leaves its one subfolder, inner, as the new last row.
    driver.DoubleClick(list, static_cast<int>(items.size() - 1));
    items = ListItems(list);
    EXPECT_EQ(items.back(), "inner");
    EXPECT_EQ(fs::current_path(), before) << "browsing never changes the current directory";
    // A single selection already puts the row's full path into 3403, without opening the folder.
    driver.Select(list, static_cast<int>(items.size() - 1));
    EXPECT_EQ(ui::testing::Driver::Text(GetDlgItem(dialog, 3403)), (root / "beta" / "inner").string());
    driver.Select(list, 0);
    EXPECT_EQ(ui::testing::Driver::Text(GetDlgItem(dialog, 3403)), "/");
    // Returns to inner, so that OK has to store a path other than the one the dialog opened with.
    driver.Select(list, static_cast<int>(items.size() - 1));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  EXPECT_EQ(RunModalDialog(owner, &CTempFolderDialog::Proc, CTempFolderDialog::kTemplate), IDOK);
  EXPECT_EQ(Utf16ToUtf8(sheet.State()->tempFolderPath), (root / "beta" / "inner").string());
  EXPECT_EQ(fs::current_path(), before);
  fs::permissions(root / "locked", fs::perms::owner_write, fs::perm_options::add);
  DestroyWindow(owner);
}

TEST(TempFolderDialog, CancelRestoresTheMonitorFlags) {
  SheetTestContext sheet;
  // The flags start opposite to what the click makes of them, so that a missing restore would
  // show.
  sheet.State()->statusMonitorUsable = 1;
  sheet.State()->monitorOff = 0;
  sheet.State()->tempFolderRequest = 1;
  SafeStrCopyW(sheet.State()->tempFolderPath, MAX_PATH, u"/");
  HWND owner = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(owner, DWLP_USER, reinterpret_cast<LONG_PTR>(sheet.Context()));
  ui::testing::Driver driver;
  driver.OnModal([&](HWND dialog) {
    // Enabled by hand, so the click works whatever state the dialog gave the control.
    EnableWindow(GetDlgItem(dialog, 3414), 1);
    driver.Click(GetDlgItem(dialog, 3414));
    // The click changes the shared state at once, before OK, which is why Cancel has something to
    // restore.
    EXPECT_EQ(sheet.State()->monitorOff, 1);
    EXPECT_EQ(sheet.State()->statusMonitorUsable, 0);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  EXPECT_EQ(RunModalDialog(owner, &CTempFolderDialog::Proc, CTempFolderDialog::kTemplate), 0);
  EXPECT_EQ(sheet.State()->monitorOff, 0);
  EXPECT_EQ(sheet.State()->statusMonitorUsable, 1);
  DestroyWindow(owner);
}
