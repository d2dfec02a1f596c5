/*
 * Checks the application's print position offsets, its question about small inner diameters and
 * its colour patterns. For offsets, the fixture installs real driver and printer entries and
 * replaces the test for served printers. The printer's driver name and that answer select a model
 * row, which gives the profile keys, the permitted range and whether general offsets may stand in;
 * GetPrintPositionOffset and SetPrintPositionOffset then work on section Printings by that row.
 * The last two tests need no printers and set up a CLbxApp directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/document/application/LbxApp.h"
#include "app/document/application/PrinterModels.h"
#include "app/document/tests/DocumentTestSupport.h"
#include "app/printing/TvqSupport.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"
#include "platform/framework/collections/StringList.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

namespace {

namespace fs = std::filesystem;

// A machine with three printers of three drivers: a disc printer model of
// the table with fallback offsets, one without, and a driver no row names.
// The printer-settings interface serves the printers the test names.
class PrinterOffsets : public ::testing::Test {
 protected:
  // The order matters: the old print settings go first, so that the list test finds exactly three
  // printers, and the driver files, drivers and port come before the printers that name them.
  void SetUp() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    const fs::path files = fs::path(std::getenv("XDG_DATA_HOME")) / "offset-driver";
    fs::create_directories(files);
    for (const char* name : {"gfx.so", "ui.so", "data.ini"}) std::ofstream(files / name) << name;
    const WString driverPath = Utf8ToUtf16((files / "gfx.so").string());
    const WString config = Utf8ToUtf16((files / "ui.so").string());
    const WString data = Utf8ToUtf16((files / "data.ini").string());
    for (const char16_t* driver : {u"DiscJet M10 Series", u"DiscStation S1 Series", u"Brand X Writer"}) {
      DRIVER_INFO_3W info{};
      // Version 3 is the user-mode driver model; the level 3 passed below tells the call that the
      // buffer is a DRIVER_INFO_3W.
      info.cVersion = 3;
      info.pName = const_cast<LPWSTR>(driver);
      info.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
      info.pDataFile = const_cast<LPWSTR>(data.c_str());
      info.pConfigFile = const_cast<LPWSTR>(config.c_str());
      ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), 0)) << GetLastError();
    }
    PORT_INFO_1W port{const_cast<LPWSTR>(u"/tmp/kavelo-offsets.prn")};
    AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor));
    Install(u"Jet", u"DiscJet M10 Series");
    Install(u"Station", u"DiscStation S1 Series");
    Install(u"Other", u"Brand X Writer");
    s_served = "";
    // Matches by substring, so one string can serve several printers: "Jet Station Other" serves
    // all three. A printer whose name is part of a served one would match too.
    m_previous = SetTvqPrinterTest([](LPCSTR name) -> BOOL { return s_served.find(name) != std::string::npos; });
  }

  // Puts back the test that stood before SetUp, also after a test that has set it to null itself.
  void TearDown() override { SetTvqPrinterTest(m_previous); }

  // Returns void because ASSERT_NE needs that; a failure ends this helper, not its caller.
  static void Install(const char16_t* name, const char16_t* driver) {
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(name);
    info.pPortName = const_cast<LPWSTR>(u"/tmp/kavelo-offsets.prn");
    info.pDriverName = const_cast<LPWSTR>(driver);
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(printer, nullptr) << GetLastError();
    ClosePrinter(printer);
  }

  // Stores the profile values of section Printings given as name=value.
  void Store(std::initializer_list<std::pair<const char*, int>> values) {
    for (const auto& [name, value] : values) m_app.WriteProfileInt("Printings", name, value);
  }

  // Static, so that the lambda given to SetTvqPrinterTest can read it without a capture.
  static inline std::string s_served;
  TvqPrinterTest m_previous = nullptr;
  CLbxApp m_app;
};

TEST_F(PrinterOffsets, ModelRowsComeFromTheDriverNameOfServedPrinters) {
  struct Case {
    const char* driver;
    BOOL served;
    int flags;
    int range;
    const char* keyH;
  };
  // Case in the driver name does not matter. A served driver that no row names gets keys made from
  // its own name, while an unserved printer or an empty name shares the keys ending in Other, even
  // if the driver is a known model.
  const Case cases[] = {
      {"DiscJet D1 Printer", TRUE, 0x01, 50, "OffsetH_DJD1"},
      {"DISCJET D3", TRUE, 0x00, 50, "OffsetH_DJD3"},
      {"PhotoDisc P5", TRUE, 0x11, 20, "OffsetH_PDP5"},
      {"DiscStation S6", TRUE, 0x31, 20, "OffsetH_DSS6"},
      // Two model names: the first row in the table wins.
      {"DiscStation S1 / DiscJet D2", TRUE, 0x01, 50, "OffsetH_DJD2"},
      {"Brand X Writer", TRUE, 0x60, 20, "OffsetH_Brand X Writer"},
      {"DiscJet D1 Printer", FALSE, 0xFF, 20, "OffsetH_Other"},
      {"", TRUE, 0xFF, 20, "OffsetH_Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.served ? " served" : ""));
    const PrinterModelRow row = PrinterModelRowOf(c.driver, c.served);
    EXPECT_EQ(row.flags, c.flags);
    EXPECT_EQ(row.minimum, -c.range);
    EXPECT_EQ(row.maximum, c.range);
    EXPECT_EQ(row.keyH, c.keyH);
    // The 8 is the length of "OffsetH_": OffsetH_DJD1 leaves DJD1, so the vertical key must be
    // OffsetV_DJD1.
    EXPECT_EQ(row.keyV, "OffsetV_" + row.keyH.substr(8));
  }
}

TEST_F(PrinterOffsets, OffsetsFallBackClampAndRefuseByTheirRow) {
  s_served = "Jet Station Other";
  // The general offsets stay in place for all cases, so the zeros expected for Station and Other
  // show that those rows do not use them.
  Store({{"HorOffset", 7}, {"VerOffset", -8}});
  struct Case {
    const char* name;
    const char* printer;
    std::initializer_list<std::pair<const char*, int>> stored;
    int h, v, low, high;
  };
  // A printer's own offsets count only as a pair: with just OffsetH_DJM10 = 3 stored, the result
  // is 7 and -8, not 3 and -8. Values out of range are clamped on reading, so 70 and -60 become 50
  // and -50.
  const Case cases[] = {
      {"own offsets missing: the general ones", "Jet", {}, 7, -8, -50, 50},
      {"one own offset missing: both general", "Jet", {{"OffsetH_DJM10", 3}}, 7, -8, -50, 50},
      {"own offsets, clamped", "Jet", {{"OffsetH_DJM10", 70}, {"OffsetV_DJM10", -60}}, 50, -50, -50, 50},
      {"no fallback for this model", "Station", {}, 0, 0, -50, 50},
      {"no fallback for an unknown model", "Other", {}, 0, 0, -20, 20},
      {"an unknown model's own keys", "Other", {{"OffsetH_Brand X Writer", 30}, {"OffsetV_Brand X Writer", -2}}, 20, -2,
       -20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writing a null string deletes the entry, so no case sees the keys stored by the one before.
    for (const char* key : {"OffsetH_DJM10", "OffsetV_DJM10", "OffsetH_Brand X Writer", "OffsetV_Brand X Writer"}) {
      m_app.WriteProfileString("Printings", key, nullptr);
    }
    Store(c.stored);
    // 99 lies outside every range, so an offset left unwritten fails the comparison.
    int offsets[2] = {99, 99};
    int low = 0;
    int high = 0;
    ASSERT_TRUE(m_app.GetPrintPositionOffset(c.printer, offsets, &low, &high));
    EXPECT_EQ(offsets[0], c.h);
    EXPECT_EQ(offsets[1], c.v);
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
  }
  int offsets[2] = {};
  EXPECT_FALSE(m_app.GetPrintPositionOffset(nullptr, offsets, nullptr, nullptr));

  // Writing: both within the row's range, or nothing.
  EXPECT_FALSE(m_app.SetPrintPositionOffset("Jet", 51, 0));
  EXPECT_FALSE(m_app.SetPrintPositionOffset("Jet", 0, -51));
  // The last case cleared this key and stored only Brand X values, so getting the default 255 back
  // proves that the refused calls wrote nothing.
  EXPECT_EQ(static_cast<int>(m_app.GetProfileInt("Printings", "OffsetH_DJM10", 255)), 255);
  // Both ends of the range are permitted, and either sign may go with either direction.
  EXPECT_TRUE(m_app.SetPrintPositionOffset("Jet", -50, 50));
  ASSERT_TRUE(m_app.GetPrintPositionOffset("Jet", offsets, nullptr, nullptr));
  EXPECT_EQ(offsets[0], -50);
  EXPECT_EQ(offsets[1], 50);
}

TEST_F(PrinterOffsets, UnservedPrintersAreOtherPrintersAndLeaveTheList) {
  s_served = "Jet";
  Store({{"OffsetH_Other", 25}, {"OffsetV_Other", 4}});
  int offsets[2] = {};
  int high = 0;
  ASSERT_TRUE(m_app.GetPrintPositionOffset("Station", offsets, nullptr, &high));
  // Station's driver is a known model with a range of 50, but unserved it falls under the Other
  // row: 25 is clamped to 20, and 4 stays.
  EXPECT_EQ(offsets[0], 20);
  EXPECT_EQ(offsets[1], 4);
  EXPECT_EQ(high, 20);

  CStringList all;
  CStringList served;
  // TRUE lists every installed printer, FALSE only those that are served.
  ASSERT_TRUE(m_app.GetPrinterList(&all, TRUE));
  ASSERT_TRUE(m_app.GetPrinterList(&served, FALSE));
  EXPECT_EQ(all.GetCount(), 3);
  ASSERT_EQ(served.GetCount(), 1);
  EXPECT_EQ(served.GetHead(), CString("Jet"));
  EXPECT_FALSE(m_app.GetPrinterList(nullptr, TRUE));

  // A printer whose driver offers no settings interface is not served: none
  // is chosen at start-up.
  SetTvqPrinterTest(nullptr);
  EXPECT_FALSE(m_app.SelectStartupPrinter());
  EXPECT_TRUE(m_app.m_strPrinterName.IsEmpty());
}

TEST(InnerDiameter, OnlySmallHolesOfDiscLabelsAskToDry) {
  struct Case {
    const char* name;
    int kind, bore, testPrint;
    BOOL skip;
    bool asks;
  };
  // The question needs a disc label, a bore of at most 40, no test print mode and no skip flag;
  // each later row breaks just one of these.
  const Case cases[] = {
      {"40 mm asks", CLbxApp::kLabelDisc, 40, 0, FALSE, true},
      {"41 mm does not", CLbxApp::kLabelDisc, 41, 0, FALSE, false},
      {"a jacket does not", CLbxApp::kLabelJacket, 15, 0, FALSE, false},
      {"a test print does not", CLbxApp::kLabelDisc, 15, 1, FALSE, false},
      {"after the Test Print button", CLbxApp::kLabelDisc, 15, 0, TRUE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    // With a host that cancels, FALSE means the question was asked and TRUE that it was not.
    host.answer = IDCANCEL;
    CLbxApp app;
    app.m_nLabelKind = c.kind;
    app.m_nBore = c.bore;
    app.m_nTestPrintMode = c.testPrint;
    app.m_bSkipInnerCheck = c.skip;
    EXPECT_EQ(app.ConfirmInnerDiameter(), c.asks ? FALSE : TRUE);
    ASSERT_EQ(host.messages.size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(host.messages[0].rfind("The inner diameter is set to less than 40 mm.", 0), 0u);
    }
    // The button counts for one print only.
    EXPECT_FALSE(app.m_bSkipInnerCheck);
    if (c.skip) {
      // The first call used up the skip flag, so the same bore of 15 now asks and is cancelled.
      EXPECT_FALSE(app.ConfirmInnerDiameter());
    }
  }
  ScriptedHost host;
  host.answer = IDOK;
  CLbxApp app;
  app.m_nBore = 15;
  EXPECT_TRUE(app.ConfirmInnerDiameter());
}

TEST(ColorPattern, SixBackgroundsAndOneOfEveryOtherColour) {
  CLbxApp app;
  // Indexed by pattern number. COLORREF holds blue in the high byte, so the guide colour 0xFF0000
  // below is pure blue.
  const COLORREF backs[] = {0xE2CFC5, 0xF2C3AC, 0xFFFFFF, 0xEBEBEB, 0xC0C0C0, 0x808080};
  for (int i = 0; i < 6; ++i) {
    app.SetColorPattern(i);
    EXPECT_EQ(app.m_crViewBack, backs[i]) << i;
    EXPECT_EQ(app.m_crGrid, 0xD0D0D0u);
    EXPECT_EQ(app.m_crGuide, 0xFF0000u);
    EXPECT_EQ(app.m_crRuler, 0xD8D8D8u);
  }
  app.WriteProfileInt("Config", "ColorPattern", 4);
  // -1 takes the number from the profile: 4 gives 0xC0C0C0. A stored number past the last pattern,
  // such as 9, or a missing entry gives pattern 1, 0xF2C3AC.
  app.SetColorPattern(-1);
  EXPECT_EQ(app.m_crViewBack, 0xC0C0C0u);
  app.WriteProfileInt("Config", "ColorPattern", 9);
  app.SetColorPattern(-1);
  EXPECT_EQ(app.m_crViewBack, 0xF2C3ACu);
  app.WriteProfileString("Config", "ColorPattern", nullptr);
  app.SetColorPattern(-1);
  EXPECT_EQ(app.m_crViewBack, 0xF2C3ACu);
}

}  // namespace
