// A scripted user of the driver's property sheet: the shipped printer is
// installed, the print system's DocumentProperties loads its libpravui.so,
// which shows its pages in the common property-sheet host, and a script
// answers the sheet and its dialogs and reads its ink meters as a user
// would.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/ui/pages/controls/InkMeter.h"
#include "driver/ui/sheetsupport/settings/InkInformation.h"
#include "driver/ui/tests/PreviewPanel.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/DriverUi.h"
#include "platform/print/DriverUiModule.h"
#include "platform/print/WinSpool.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/system/processes/Process.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/processes/Thread.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/testing/Driver.h"
#include "testing/ChildPrograms.h"
#include "testing/ScopedEnvironment.h"
#include "tools/printer-setup/PrinterSetup.h"
#include "tools/printer-setup/tests/VariantPrinter.h"

namespace {

constexpr const char* kPrinter = "Ondix DiscJet D1";
constexpr size_t kDevModeSize = 1016;
constexpr size_t kUserWidthOffset = 768;
constexpr size_t kMediaIdOffset = 336;
constexpr size_t kOptionFlagsCOffset = 884;
constexpr size_t kMessageFlagsOffset = 944;

using driver_ui_testing::FindPreviewPanel;
using ui::testing::Driver;

// A sheet that opens asks the status monitor's agent for the printer's
// status and does not wait for it. An agent still at work when the next
// test clears the machine finds no status monitor and stores into that
// test's printer that the printer did not answer, and that test's sheets
// then wait three minutes before they ask. So a test waits for every agent
// its sheets started: the stored flag ("QB_FLAG" 0 until answered) cannot
// tell, since a sheet opened before the first answer starts an agent of its
// own and the flag turns at whichever answers first.
void WaitForStatusRequests() {
  EXPECT_TRUE(testing_support::WaitForChildPrograms("pravhelper", std::chrono::minutes(1)))
      << "a status monitor's agent did not end";
}

int FindItem(HWND combo, const char* text) {
  const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    WCHAR item[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    if (Utf16ToUtf8(item) == text) return i;
  }
  return -1;
}

LONG Read32(const std::vector<BYTE>& bytes, size_t offset) {
  LONG value = 0;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

class PropertySheetSessionTest : public ::testing::Test {
 protected:
  // Every test starts on a fresh machine: no message flags or stored
  // values of an earlier test.
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"Software");
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    // Nor saved settings or user paper sizes.
    std::filesystem::remove_all(std::filesystem::path(std::getenv("KAVELO_ROOT")) / "appdata");
    const std::filesystem::path folder = std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    std::string message;
    ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr));
    DWORD needed = 0;
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed));
    driverKey = WString(u"SOFTWARE\\Ondix\\PRINTER\\") + reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pName;
  }

  void WritePmFlag(WORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, driverKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), 0);
    RegSetValueExW(key, u"PMFlag", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
  }
  // A value of the driver's key, 0 when absent.
  DWORD ReadDriverValue(LPCWSTR valueName, HKEY hive = HKEY_LOCAL_MACHINE) {
    DWORD value = 0, size = sizeof value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, driverKey.c_str(), 0, KEY_READ, &key) != 0) return 0;
    RegQueryValueExW(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
  }
  // Opens the advanced settings from the simple ones, confirming.
  void ScriptAdvancedSwitch() {
    driver.OnModal([this](HWND sheet) { driver.Click(Driver::FindDeep(sheet, 2343)); });
    driver.OnModal([this](HWND confirm) { driver.Click(GetDlgItem(confirm, 4053)); });
  }
  void TearDown() override {
    WaitForStatusRequests();
    ClosePrinter(printer);
  }

  // Shows the sheet; the answer of DocumentProperties and the DEVMODE out.
  LONG ShowSheet(std::vector<BYTE>& out) {
    out.assign(kDevModeSize, 0);
    return DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                               reinterpret_cast<DEVMODEW*>(out.data()), nullptr, DM_PROMPT | DM_COPY);
  }

  WString name = Utf8ToUtf16(kPrinter);
  WString driverKey;
  HANDLE printer = nullptr;
  Driver driver;
};

TEST_F(PropertySheetSessionTest, TheUserSwitchesToTheAdvancedSettingsAndTheNextSheetOpensThere) {
  std::vector<BYTE> out;
  bool advancedShown = false, panelShown = false;
  HWND panel = nullptr;
  driver.OnModal([&](HWND sheet) {
    driver.Click(Driver::FindDeep(sheet, 2342));  // show the preview panel
    panel = FindPreviewPanel();
  });
  driver.OnModal([&](HWND sheet) {
    ASSERT_NE(panel, nullptr);
    panelShown = IsWindowVisible(panel);
    driver.Click(GetDlgItem(panel, 3958));  // open it every time
    driver.Click(Driver::FindDeep(sheet, 2343));  // advanced, asks first
  });
  driver.OnModal([&](HWND confirm) { driver.Click(GetDlgItem(confirm, 4053)); });
  driver.OnModal([&](HWND sheet) {
    advancedShown = IsWindowVisible(Driver::FindDeep(sheet, 2604)) && !IsWindowVisible(Driver::FindDeep(sheet, 2321));
    driver.Click(Driver::FindDeep(sheet, 2619));  // always open here
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_TRUE(panelShown);
  EXPECT_TRUE(advancedShown);
  const DWORD flags = ReadDriverValue(u"MESDLG_FLAG", HKEY_CURRENT_USER);
  EXPECT_EQ(flags & 0x24, 0x24u) << std::hex << flags;

  // "MESDLG_FLAG" 0x24: the next sheet opens on the advanced settings with
  // the panel shown beside it.
  driver.OnModal([&](HWND sheet) {
    advancedShown = IsWindowVisible(Driver::FindDeep(sheet, 2604)) && !IsWindowVisible(Driver::FindDeep(sheet, 2321));
    panel = FindPreviewPanel();
    panelShown = panel && IsWindowVisible(panel);
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  ASSERT_EQ(ShowSheet(out), IDCANCEL);
  EXPECT_TRUE(advancedShown);
  EXPECT_TRUE(panelShown);
}

TEST_F(PropertySheetSessionTest, ApplyHandsOutTheDevModeAndMirrorsTheOptionFlagsInPmFlag) {
  // Option flags 0x40 and 0x800 on, 0x80 off when the sheet opens; the
  // stored value meanwhile holds other bits, which apply keeps.
  WritePmFlag(0x0005);
  std::vector<BYTE> out;
  std::vector<BYTE> before;
  driver.OnModal([&](HWND sheet) {
    WritePmFlag(0xFFF8);
    HWND media = Driver::FindDeep(sheet, 2321);
    const int current = static_cast<int>(SendMessageW(media, CB_GETCURSEL, 0, 0));
    driver.Select(media, current == 0 ? 1 : 0);
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_EQ(ReadDriverValue(u"PMFlag"), 0xFFFDu);
  const auto* devMode = reinterpret_cast<const DEVMODEW*>(out.data());
  EXPECT_EQ(devMode->dmSize + devMode->dmDriverExtra, kDevModeSize);
  EXPECT_EQ(devMode->dmDeviceName[0], u'O');

  // The default settings differ in the media that was chosen.
  DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()), nullptr, nullptr, 0);
  before.assign(kDevModeSize, 0);
  DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(before.data()),
                      nullptr, DM_COPY);
  EXPECT_NE(Read32(before, kMediaIdOffset), Read32(out, kMediaIdOffset));
}

TEST_F(PropertySheetSessionTest, TheColourAdjustmentFieldsTakeWhatAUserTypes) {
  std::vector<BYTE> out;
  std::string shown30, shownMinus, shown123;
  LRESULT sliderMinus = -1;
  ScriptAdvancedSwitch();
  driver.OnModal([&](HWND sheet) {
    driver.Click(Driver::FindDeep(sheet, 2502));
    driver.SetText(Driver::FindDeep(sheet, 2522), "30");
    shown30 = Driver::Text(Driver::FindDeep(sheet, 2522));
    driver.SetText(Driver::FindDeep(sheet, 2523), "-");
    shownMinus = Driver::Text(Driver::FindDeep(sheet, 2523));
    sliderMinus = SendMessageW(Driver::FindDeep(sheet, 2517), TBM_GETPOS, 0, 0);
    driver.Focus(Driver::FindDeep(sheet, 2524));  // leaving the field: -100 becomes 0
    driver.SetText(Driver::FindDeep(sheet, 2524), "5");
    driver.SetText(Driver::FindDeep(sheet, 2524), "123");
    shown123 = Driver::Text(Driver::FindDeep(sheet, 2524));
    driver.SetText(Driver::FindDeep(sheet, 2526), "10");
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_EQ(shown30, "25");
  EXPECT_EQ(shownMinus, "");
  EXPECT_EQ(sliderMinus, 25);
  EXPECT_EQ(shown123, "5");
  const auto word = [&](size_t offset) { return static_cast<SHORT>(out[offset] | out[offset + 1] << 8); };
  EXPECT_EQ(word(372), 25);
  EXPECT_EQ(word(374), 0);
  EXPECT_EQ(word(376), 5);
  EXPECT_EQ(word(380), -10) << "adjustments 3 to 5 are stored negated";
}

TEST_F(PropertySheetSessionTest, AUserDefinedSizeIsTypedConvertedAndHandedOut) {
  std::vector<BYTE> out;
  std::string converted;
  BOOL okEnabled = FALSE;
  driver.OnModal([&](HWND sheet) {
    if (HWND back = Driver::FindDeep(sheet, 2620); back && IsWindowVisible(back)) driver.Click(back);
    HWND paper = Driver::FindDeep(sheet, 2322);
    const int user = FindItem(paper, "User-defined size");
    ASSERT_GE(user, 0);
    driver.Select(paper, user);
  });
  driver.OnModal([&](HWND dialog) {
    driver.Click(GetDlgItem(dialog, 3459));
    driver.SetText(GetDlgItem(dialog, 3456), "2100");
    driver.Click(GetDlgItem(dialog, 3460));
    converted = Driver::Text(GetDlgItem(dialog, 3456));
    okEnabled = IsWindowEnabled(GetDlgItem(dialog, IDOK));
    driver.Click(GetDlgItem(dialog, IDOK));
  });
  driver.OnModal([&](HWND sheet) { driver.Click(GetDlgItem(sheet, IDOK)); });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_EQ(converted, "827");
  EXPECT_TRUE(okEnabled);
  EXPECT_EQ(Read32(out, kUserWidthOffset), 827);
  EXPECT_EQ(reinterpret_cast<const DEVMODEW*>(out.data())->dmPaperSize, 256);
}

}  // namespace

namespace {

TEST_F(PropertySheetSessionTest, SavedSettingsAreKeptUpToTheModelsLimitAndLoadBack) {
  std::vector<BYTE> out;
  constexpr int kLimit = 5;  // the model's saved settings
  ScriptAdvancedSwitch();
  for (int i = 0; i <= kLimit; ++i) {
    driver.OnModal([this](HWND sheet) { driver.Click(Driver::FindDeep(sheet, 2618)); });
    driver.OnModal([this, i](HWND dialog) {
      driver.SetText(GetDlgItem(dialog, 3502), "Set " + std::to_string(i));
      driver.Click(GetDlgItem(dialog, 3503));
    });
  }
  driver.AnswerMessageBox(IDOK);  // the list is full
  LRESULT listed = -1;
  driver.OnModal([&](HWND dialog) {
    listed = SendDlgItemMessageW(dialog, 3501, LB_GETCOUNT, 0, 0);
    driver.Click(GetDlgItem(dialog, IDCANCEL));
  });
  driver.OnModal([this](HWND sheet) { driver.Click(GetDlgItem(sheet, IDOK)); });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_EQ(listed, kLimit);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_NE(driver.MessageBoxTexts()[0].find("full"), std::string::npos) << driver.MessageBoxTexts()[0];

  // A kept setting loads back: its DEVMODE says which saved setting it is.
  // Before, with no saved setting current, the list holds the kept ones and
  // the current settings once.
  ScriptAdvancedSwitch();
  LRESULT entries = -1, currentEntries = 0;
  driver.OnModal([&](HWND sheet) {
    HWND combo = Driver::FindDeep(sheet, 2617);
    entries = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < entries; ++k) {
      WCHAR item[256] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(item));
      if (Utf16ToUtf8(item) == "(Current settings)") ++currentEntries;
    }
    // Opening the list takes the current settings' entry out of it, so
    // the user picks from the list as it shows then.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    const int item = FindItem(combo, "Set 1");
    ASSERT_GE(item, 0);
    driver.Select(combo, item);
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_EQ(entries, kLimit + 1);
  EXPECT_EQ(currentEntries, 1);
  EXPECT_EQ(out[452] | out[453] << 8, 2);
  EXPECT_EQ(Read32(out, 956), 769) << "Set 0 took the first number, 768; Set 1 the next";
}

}  // namespace

namespace {

TEST_F(PropertySheetSessionTest, ThePhotoModeShowsTheMessagePanelAndEscapeClosesIt) {
  std::vector<BYTE> out;
  bool shown = false, closed = false, stopped = false;
  driver.OnModal([&](HWND sheet) {
    driver.Click(Driver::FindDeep(sheet, 2305));
    HWND panel = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM result) -> BOOL {
      if (!GetDlgItem(window, 3651)) return TRUE;
      *reinterpret_cast<HWND*>(result) = window;
      return FALSE;
    }, reinterpret_cast<LPARAM>(&panel));
    shown = panel && IsWindowVisible(panel);
    driver.Click(GetDlgItem(panel, 3651));  // not again
    driver.Key(VK_ESCAPE);
    driver.Pump();
    closed = !IsWindow(panel);
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(closed);
  stopped = (ReadDriverValue(u"MESDLG_FLAG", HKEY_CURRENT_USER) & 0x1) != 0;
  EXPECT_TRUE(stopped);
}

TEST_F(PropertySheetSessionTest, ASheetWithoutPermissionShowsItsControlsDisabled) {
  std::vector<BYTE> out(kDevModeSize, 0);
  bool mediaEnabled = true, previewEnabled = true;
  driver.OnModal([&](HWND sheet) {
    driver.Pump();
    mediaEnabled = IsWindowEnabled(Driver::FindDeep(sheet, 2321));
    previewEnabled = IsWindowEnabled(Driver::FindDeep(sheet, 2342));
    driver.Click(GetDlgItem(sheet, IDCANCEL));
  });
  DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()), reinterpret_cast<DEVMODEW*>(out.data()),
                      nullptr, DM_PROMPT | DM_COPY | DM_NOPERMISSION);
  EXPECT_FALSE(mediaEnabled);
  EXPECT_FALSE(previewEnabled);
}

}  // namespace

namespace {

TEST_F(PropertySheetSessionTest, TheCentredPrintableAreaIsExplainedBeforeItIsSet) {
  std::vector<BYTE> out;
  ScriptAdvancedSwitch();
  driver.OnModal([&](HWND sheet) {
    driver.Click(Driver::FindDeep(sheet, 2612));
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  ASSERT_EQ(ShowSheet(out), IDOK);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_NE(driver.MessageBoxTexts()[0].find("centred"), std::string::npos) << driver.MessageBoxTexts()[0];
  EXPECT_NE(Read32(out, kOptionFlagsCOffset) & 0x2, 0);
}

}  // namespace

namespace {

TEST_F(PropertySheetSessionTest, ThePrintersOwnSheetShowsTheDriverVersion) {
  const CDriverUiModule module = CDriverUiModule::ForPrinter(printer);
  auto properties = module.Entry<BOOL (*)(HWND, HANDLE)>("PrinterProperties");
  ASSERT_NE(properties, nullptr);
  std::string version;
  driver.OnModal([&](HWND sheet) {
    version = Driver::Text(Driver::FindDeep(sheet, 31105));
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  EXPECT_TRUE(properties(nullptr, printer));
  EXPECT_EQ(version, "Driver version 1.00");
}

}  // namespace

namespace {

TEST_F(PropertySheetSessionTest, TheConfirmationCanBeCancelledOrToldNeverToAskAgain) {
  std::vector<BYTE> out;
  bool stillSimple = false, switchedWithoutAsking = false;
  // Cancelled: the simple settings stay, and the switch is forgotten.
  driver.OnModal([&](HWND sheet) { driver.Click(Driver::FindDeep(sheet, 2343)); });
  driver.OnModal([&](HWND confirm) { driver.Click(GetDlgItem(confirm, 4054)); });
  driver.OnModal([&](HWND sheet) {
    stillSimple = IsWindowVisible(Driver::FindDeep(sheet, 2321)) && !IsWindowVisible(Driver::FindDeep(sheet, 2604));
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_TRUE(stillSimple);
  EXPECT_EQ(Read32(out, kMessageFlagsOffset) & 0x8, 0);

  // Told not to ask again: the next switch goes straight through.
  driver.OnModal([&](HWND sheet) { driver.Click(Driver::FindDeep(sheet, 2343)); });
  driver.OnModal([&](HWND confirm) {
    driver.Click(GetDlgItem(confirm, 4052));
    driver.Click(GetDlgItem(confirm, 4053));
  });
  driver.OnModal([&](HWND sheet) {
    driver.Click(Driver::FindDeep(sheet, 2620));  // back to the simple settings
    driver.Click(Driver::FindDeep(sheet, 2343));  // and across again, unasked
    switchedWithoutAsking = IsWindowVisible(Driver::FindDeep(sheet, 2604)) != FALSE;
    driver.Click(GetDlgItem(sheet, IDOK));
  });
  ASSERT_EQ(ShowSheet(out), IDOK);
  EXPECT_TRUE(switchedWithoutAsking);
  EXPECT_NE(ReadDriverValue(u"MESDLG_FLAG", HKEY_CURRENT_USER) & 0x2, 0u);
}

// ---- the ink meters ----------------------------------------------------------

// The Main page's ink meters as a person reads them: the printer of each
// shipped model is installed, its simulator is given ink levels, and each
// meter is read once the page has the printer's status. The printer's inks
// then change, the status monitor's program reports them, and the sheet
// opened again shows the new levels.

// The meters of the page: a two-cartridge model's black and colour
// cartridge, then one for each ink of a model with a cartridge per ink.
constexpr int kMeters[] = {2475, 2476, kFirstInkMeter, kFirstInkMeter + 1, kFirstInkMeter + 2, kFirstInkMeter + 3,
                           kFirstInkMeter + 4, kFirstInkMeter + 5, kFirstInkMeter + 6, kFirstInkMeter + 7};

// A meter still in the mode its set-up left it (a one-ink, a cartridge or
// a per-ink meter) has not been sent any level yet.
bool AwaitsLevels(const InkMeterState* meter) { return meter->mode == 0 || meter->mode == 5 || meter->mode == 13; }

struct Ink {
  const char* key;
  int level;
};

const InkMeterState* MeterState(HWND meter) {
  return meter ? reinterpret_cast<const InkMeterState*>(GetWindowLongPtrW(meter, 0)) : nullptr;
}

std::string PortOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  return Utf16ToUtf8(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName);
}

// What the simulator of the printer's port answers: a ready printer with
// these inks.
void SetPrinterInks(HANDLE printer, const std::vector<Ink>& inks) {
  std::ofstream state(PortOf(printer) + ".state");
  state << "[Printer]\nState=ready\nReply=binary\n[Ink]\n";
  for (const Ink& ink : inks) state << ink.key << "=" << ink.level << "\n";
}

// What a person reads on the Main page: for each meter shown, its kind
// (the ink's colour, or a cartridge's ink count) and the level it stands
// at, in the order of the meters.
struct MeterReading {
  std::vector<LONG> kinds;
  std::vector<LONG> levels;
  // Empty when every meter shown was sent the printer's levels, else why
  // some were not.
  std::string unsent;
};

std::vector<BYTE> DriverInfoOf(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed)) info.clear();
  return info;
}

// What the status monitor stored of the printer's last status request
// ("QB_FLAG": 0 asked, 2 answered, 3 the printer did not answer), -1 when
// nothing is stored.
LONG StoredStatusFlag(HANDLE printer) {
  const std::vector<BYTE> info = DriverInfoOf(printer);
  if (info.empty()) return -1;
  const WString driverName = reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pName;
  const WString key = u"SOFTWARE\\Ondix\\PRINTER\\" + driverName + u"\\" + Utf8ToUtf16(kPrinter);
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != 0) return -1;
  LONG flag = -1;
  DWORD size = sizeof flag;
  RegQueryValueExW(opened, u"QB_FLAG", nullptr, nullptr, reinterpret_cast<BYTE*>(&flag), &size);
  RegCloseKey(opened);
  return flag;
}

class InkLevelsSession : public ::testing::Test {
 protected:
  // Opens Properties and reads the meters once every shown meter has been
  // sent the printer's levels. The page asks the status monitor's agent,
  // which can take a while on a busy machine, and looks for its answer
  // every few milliseconds: meters still without levels well after the
  // last agent ended, or after a minute, will not get them, and the reading
  // says why.
  MeterReading ReadMainPage() {
    MeterReading reading;
    driver.OnModal([&](HWND sheet) {
      std::vector<HWND> shown;
      for (int id : kMeters)
        if (HWND meter = Driver::FindDeep(sheet, id); meter && IsWindowVisible(meter)) shown.push_back(meter);
      const auto waiting = [&] {
        for (HWND meter : shown)
          if (AwaitsLevels(MeterState(meter))) return true;
        return false;
      };
      using Clock = std::chrono::steady_clock;
      const Clock::time_point opened = Clock::now();
      std::optional<Clock::time_point> agentsEnded;
      while (waiting()) {
        const Clock::time_point now = Clock::now();
        if (!agentsEnded && testing_support::WaitForChildPrograms("pravhelper", std::chrono::milliseconds(0)))
          agentsEnded = now;
        if (agentsEnded && now - *agentsEnded > std::chrono::seconds(10)) {
          reading.unsent = "no status monitor's agent runs any more, and the status flag stored is " +
                           std::to_string(StoredStatusFlag(printer)) +
                           " (2: a reply, 3: the printer did not answer, 0: nobody answered)";
          break;
        }
        if (now - opened > std::chrono::minutes(1)) {
          reading.unsent = "a status monitor's agent still runs after a minute";
          break;
        }
        driver.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      for (HWND meter : shown) {
        reading.kinds.push_back(MeterState(meter)->kind);
        reading.levels.push_back(InkMeterDisplayedLevel(MeterState(meter)));
      }
      driver.Click(GetDlgItem(sheet, IDCANCEL));
    });
    std::vector<BYTE> devMode(kDevModeSize, 0);
    const WString name = Utf8ToUtf16(kPrinter);
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, const_cast<LPWSTR>(name.c_str()),
                                  reinterpret_cast<DEVMODEW*>(devMode.data()), nullptr, DM_PROMPT | DM_COPY),
              IDCANCEL);
    return reading;
  }

  // The status monitor's program run as a person runs it to see the
  // printer's state, without a display: it reports on its output.
  DWORD RunStatusMonitor() {
    const std::vector<BYTE> info = DriverInfoOf(printer);
    if (info.empty()) return 0xFFFFFFFF;
    const std::filesystem::path folder =
        std::filesystem::path(Utf16ToUtf8(reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pDataFile))
            .parent_path();
    testing_support::ScopedEnvironment noDisplay("DISPLAY", nullptr);
    testing_support::ScopedEnvironment noWayland("WAYLAND_DISPLAY", nullptr);
    PROCESS_INFORMATION process{};
    if (!CreateProcessFromArguments({(folder / "pravmon").string(), "/P", kPrinter}, "", &process)) return 0xFFFFFFFF;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the status monitor's program did not end in a minute";
      TerminateProcess(process.hProcess, 0xFFFFFFFF);
      WaitForSingleObject(process.hProcess, 60000);
    }
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
  }

  void TearDown() override {
    WaitForStatusRequests();
    if (printer) ClosePrinter(printer);
  }

  HANDLE printer = nullptr;
  Driver driver;
};

// Both shipped models have a cartridge for each of their six inks, which
// the printer reports one by one: the page shows a meter for each ink, in
// the ink's colour and at its own level, and shows what the printer said
// last, not what it said the first time.
TEST_F(InkLevelsSession, EachInkShowsItsLevelFromThePrintersLatestStatus) {
  const std::vector<LONG> kinds = {1, 2, 3, 4, 5, 6};  // black, cyan, magenta, yellow, light cyan, light magenta
  for (const char* model : {"discjet-d1", "discjet-d2"}) {
    SCOPED_TRACE(model);
    std::string error;
    printer = InstallVariantPrinter(std::string("ink-levels-") + model, ShippedModelSource(model), &error);
    ASSERT_NE(printer, nullptr) << error;

    SetPrinterInks(printer, {{"BK", 75}, {"CY", 60}, {"MA", 55}, {"YE", 70}, {"LC", 40}, {"LM", 45}});
    MeterReading first = ReadMainPage();
    ASSERT_EQ(first.unsent, "") << "the meters were sent no levels";
    EXPECT_EQ(first.kinds, kinds);
    EXPECT_EQ(first.levels, (std::vector<LONG>{75, 60, 55, 70, 40, 45}));

    SetPrinterInks(printer, {{"BK", 30}, {"CY", 100}, {"MA", 55}, {"YE", 70}, {"LC", 5}, {"LM", 45}});
    EXPECT_EQ(RunStatusMonitor(), 0u) << "the monitor reports the printer";
    MeterReading again = ReadMainPage();
    ASSERT_EQ(again.unsent, "") << "the meters were sent no levels";
    EXPECT_EQ(again.kinds, kinds);
    EXPECT_EQ(again.levels, (std::vector<LONG>{30, 100, 55, 70, 5, 45}));

    WaitForStatusRequests();
    ClosePrinter(printer);
    printer = nullptr;
  }
}

}  // namespace
