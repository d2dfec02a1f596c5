// Property-sheet sessions: the document sheet's reasons with a common UI
// of the test's own, the device sheet and its printer-properties entry,
// the stored property record, and the sheet's resource modules.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/sheets/SheetPages.h"
#include "driver/ui/ddi/sheets/SheetRecords.h"
#include "driver/ui/ddi/tests/DdiTestPrinter.h"
#include "driver/ui/sheetsupport/sheet/UiResources.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/window/PropSheet.h"

namespace fs = std::filesystem;

namespace {

// The test's common UI: records the pages added and refuses the page whose
// number it is told to.
struct CommonUi {
  // Accepted pages, in order. The list serves as the page counter and tells TearDown what to
  // destroy.
  std::vector<HPROPSHEETPAGE> pages;
  // Counted from 0; -1 matches no size and so refuses nothing.
  int refuse = -1;
};
// The callback has no argument that leads to the fixture, so SetUp publishes the fixture's
// CommonUi here.
CommonUi* g_ui = nullptr;

LONG_PTR CommonUiService(HANDLE, UINT function, LPARAM page, LPARAM) {
  if (function != CPSFUNC_ADD_HPROPSHEETPAGE) return 0;
  // The size before the push is the number of the page being offered: with refuse = 1 the first
  // page goes in and the second gets 0.
  if (static_cast<int>(g_ui->pages.size()) == g_ui->refuse) return 0;
  g_ui->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(page));
  // Counted after the push, so the first page gets 1001. The number differs from 0, which signals
  // a refusal, and the session keeps it as the page handle.
  return 1000 + static_cast<LONG_PTR>(g_ui->pages.size());
}

INT_PTR TestPageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Plays the part of the system's common UI for the document and device sheet entry points. A test
// fills a PROPSHEETUI_INFO through Info, calls with the INIT reason and keeps the same structure
// for later reasons, because its UserData carries the session from call to call. The page
// procedures and g_ui are shared beyond one test; SetUp sets both, and TearDown destroys the
// collected pages and clears the procedures.
class PropertySheetTest : public testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_unique<DdiTestPrinter>();
    g_ui = &ui;
    SetSheetPageProcedures({&TestPageProc, &TestPageProc, &TestPageProc, &TestPageProc});
  }
  void TearDown() override {
    for (HPROPSHEETPAGE page : ui.pages) DestroyPropertySheetPage(page);
    SetSheetPageProcedures({});
  }
  // The structure starts zeroed, so UserData is 0 and no session exists until INIT stores one.
  PROPSHEETUI_INFO Info(WORD reason, LPARAM header) {
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof info;
    info.Reason = reason;
    info.pfnComPropSheet = &CommonUiService;
    info.lParamInit = header;
    return info;
  }
  std::unique_ptr<DdiTestPrinter> printer;
  CommonUi ui;
};

TEST_F(PropertySheetTest, ADocumentSheetAddsItsThreePagesAndHandsOutTheResult) {
  Bytes in = printer->DevMode();
  AsDevMode(in)->dmCopies = 4;
  // Zeros make a write visible: the cancelled result must leave them, the accepted one puts the
  // copies in.
  Bytes out(kDriverDevModeSize, 0);
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer->Handle(), nullptr, AsDevMode(in), AsDevMode(out), 0,
                                DM_COPY | DM_PROMPT | DM_NOPERMISSION};
  const WORD pm = 0x5;
  printer->SetValue(107, REG_BINARY, &pm, sizeof pm);
  PROPSHEETUI_INFO info = Info(PROPSHEETUI_REASON_INIT, reinterpret_cast<LPARAM>(&header));
  ASSERT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
  auto* session = reinterpret_cast<SheetSession*>(info.UserData);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(ui.pages.size(), 3u);
  EXPECT_EQ(session->pageHandles[0], 1001);
  EXPECT_EQ(session->pageHandles[2], 1003);
  EXPECT_EQ(session->permission, 0u);
  ASSERT_NE(session->settings, nullptr);
  EXPECT_EQ(session->settings->GetCopies(), 4);
  // PMFlag 0x5 switches option flags 0x40 and 0x800 on and 0x80 off.
  EXPECT_EQ(session->settings->GetPrintFlagsB() & 0x8C0, 0x840);

  PROPSHEETUI_INFO_HEADER infoHeader{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), 1);
  EXPECT_NE(infoHeader.hInst, nullptr);
  EXPECT_EQ(infoHeader.pTitle, nullptr);

  SETRESULT_INFO result{sizeof result, 0, nullptr, CPSUI_CANCEL};
  info.Reason = PROPSHEETUI_REASON_SET_RESULT;
  EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&result)), 1);
  EXPECT_EQ(out, Bytes(kDriverDevModeSize, 0)) << "a cancelled sheet hands nothing out";
  // The session survives the cancelled result, so the same call can be repeated with OK.
  result.Result = CPSUI_OK;
  EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&result)), 1);
  EXPECT_EQ(AsDevMode(out)->dmCopies, 4);

  info.Reason = PROPSHEETUI_REASON_GET_ICON;
  // A reason that fails does not end the session, which DESTROY still accepts.
  EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
  EXPECT_EQ(info.UserData, 0u);
}

TEST_F(PropertySheetTest, ASheetWhosePageCannotBeShownKeepsItsSessionForDestroy) {
  DOCUMENTPROPERTYHEADER header{sizeof header, 0, printer->Handle(), nullptr, nullptr, nullptr, 0, DM_PROMPT};
  struct Case {
    const char* what;
    bool procedures;
    int refuse;
    std::size_t added;
  };
  // With no procedures the first page already fails, so none is added. With refuse = 1 page 0 goes
  // in and page 1 fails, which leaves one.
  const Case cases[] = {{"no page procedures", false, -1, 0}, {"the second page refused", true, 1, 1}};
  for (const Case& c : cases) {
    SetSheetPageProcedures(c.procedures ? SheetPageProcedures{&TestPageProc, &TestPageProc, &TestPageProc, nullptr}
                                        : SheetPageProcedures{});
    ui.refuse = c.refuse;
    // The pages of the previous case are destroyed and forgotten, so that the count starts at 0
    // and TearDown does not destroy them a second time.
    for (HPROPSHEETPAGE page : ui.pages) DestroyPropertySheetPage(page);
    ui.pages.clear();
    PROPSHEETUI_INFO info = Info(PROPSHEETUI_REASON_INIT, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1) << c.what;
    EXPECT_EQ(ui.pages.size(), c.added) << c.what;
    // INIT reports -1 and still leaves a session in UserData, so the DESTROY call is needed to
    // release it.
    ASSERT_NE(info.UserData, 0u) << c.what;
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1) << c.what;
  }
  // Other reasons without a session fail.
  PROPSHEETUI_INFO info = Info(PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);
}

TEST_F(PropertySheetTest, TheDeviceSheetAndPrinterProperties) {
  WCHAR name[] = u"Test Disc Printer";
  DEVICEPROPERTYHEADER header{sizeof header, 0, printer->Handle(), name};
  PROPSHEETUI_INFO info = Info(PROPSHEETUI_REASON_INIT, reinterpret_cast<LPARAM>(&header));
  ASSERT_EQ(DrvDevicePropertySheets(&info, 0), 1);
  EXPECT_EQ(ui.pages.size(), 1u);
  PROPSHEETUI_INFO_HEADER infoHeader{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(DrvDevicePropertySheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), 1);
  // This compares pointers: the title is the caller's own string, so name has to live as long as
  // the sheet.
  EXPECT_EQ(infoHeader.pTitle, name);
  SETRESULT_INFO result{sizeof result, 0, nullptr, 5};
  info.Reason = PROPSHEETUI_REASON_SET_RESULT;
  EXPECT_EQ(DrvDevicePropertySheets(&info, reinterpret_cast<LPARAM>(&result)), 1);
  EXPECT_EQ(info.Result, 5u);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(DrvDevicePropertySheets(&info, 0), 1);

  // Without a page procedure the page cannot be added: the session goes.
  SetSheetPageProcedures({});
  info = Info(PROPSHEETUI_REASON_INIT, reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(DrvDevicePropertySheets(&info, 0), -1);
  // Unlike the document sheet, a failed device sheet drops its session at once, so the DESTROY
  // that follows finds none and fails with ERROR_INVALID_DATA.
  EXPECT_EQ(info.UserData, 0u);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  SetLastError(0);
  EXPECT_EQ(DrvDevicePropertySheets(&info, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);

  // No common property-sheet UI here: the sheet was never shown.
  EXPECT_FALSE(PrinterProperties(nullptr, printer->Handle()));
  // The permission is stored although the call returned FALSE. It is a number, not text, and shows
  // as the first code unit of the returned string.
  EXPECT_EQ(printer->PrinterData(u"ODPermission")[0], 1);
}

TEST_F(PropertySheetTest, AStoredPropertyRecordIsTakenOnlyInItsVersion) {
  struct Case {
    std::vector<BYTE> stored;
    WORD version;
    DWORD sources;
  };
  // Bytes 0 and 1 are the version: 0x10, 0x05 is 0x0510 = 1296 and 0x11, 0x05 is 1297. Bytes 4 to
  // 7 hold the source count, 7. The empty case has to come first, because a record written by a
  // later case stays with the printer.
  const Case cases[] = {
      {{}, 1296, 2},                              // none: a fresh record with the model's two sources
      {{0x10, 0x05, 0, 0, 7, 0, 0, 0}, 1296, 7},  // a short one of the right version, the rest 0
      {{0x11, 0x05, 0, 0, 7, 0, 0, 0}, 1296, 2},  // another version: fresh
  };
  for (const Case& c : cases) {
    if (!c.stored.empty()) {
      ASSERT_EQ(SetPrinterDataW(printer->Handle(), const_cast<LPWSTR>(u"ODProperty"), REG_BINARY,
                                const_cast<BYTE*>(c.stored.data()), static_cast<DWORD>(c.stored.size())),
                ERROR_SUCCESS);
    }
    SheetSession* session = CreateSheetSession(printer->Handle(), nullptr, kSessionDocument);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->property.version, c.version);
    EXPECT_EQ(session->property.sourceCount, c.sources);
    FreeSheetSession(session);
  }
}

// Loads the sheet's resource modules from files laid out in a driver folder. Install creates the
// printer afresh with the wanted keys and copies the test modules in; a test then calls
// CUiResources::Load and gives the object back with Free before the next Install replaces the
// printer.
class UiResourcesTest : public testing::Test {
 protected:
  void Install(const std::string& languageKey, bool common) {
    printer = std::make_unique<DdiTestPrinter>();
    const WString dataFile = printer->Path("driver.ini");
    WritePrivateProfileStringW(kDriverInfoSection, u"LangIDI", Utf8ToUtf16(languageKey).c_str(), dataFile.c_str());
    // common.bin is copied in either case, so this key alone decides whether the common module is
    // used.
    if (common) WritePrivateProfileStringW(kDriverInfoSection, u"UIRESModuleCommon64", u"common.bin", dataFile.c_str());
    const fs::path from(DDI_TEST_RESOURCES);
    for (const auto& [source, target] : {std::pair{"ddi_test_LanguageA.res", "res1.bin"},
                                         std::pair{"ddi_test_LanguageB.res", "res2.bin"},
                                         std::pair{"ddi_test_Common.res", "common.bin"}}) {
      fs::copy_file(from / source, printer->Folder() / target, fs::copy_options::overwrite_existing);
    }
  }
  std::u16string HelpText(CUiResources* resources) {
    // Zeroed, so a string that is not found gives an empty result.
    WCHAR text[64] = {};
    resources->LoadString(9499, text, 64);
    return text;
  }
  std::unique_ptr<DdiTestPrinter> printer;
};

TEST_F(UiResourcesTest, TheLanguageModuleFollowsTheUsersLanguage) {
  setenv("LC_ALL", "en_US.UTF-8", 1);
  struct Case {
    const char* languageKey;
    const char16_t* help;
  };
  // The user's language is id 1033, or 0x409. Key 9 is its primary language alone (0x409 & 0x3FF)
  // and matches as well; 1041 is 0x411 with the primary language 0x11 and does not, and an empty
  // key gives no match either.
  const Case cases[] = {{"1033.lng", u"Help for A"},  // same language and region
                        {"9.lng", u"Help for A"},     // English without a sublanguage
                        {"1041.lng", u"Help for B"},  // another language: the second key first
                        {"", u"Help for B"}};
  for (const Case& c : cases) {
    Install(c.languageKey, true);
    CUiResources* resources = CUiResources::Load(printer->PrinterName().c_str(), DdiTestPrinter::kDriver, nullptr);
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(HelpText(resources), c.help) << c.languageKey;
    EXPECT_EQ(resources->PageTemplateModule(), resources->LanguageModule()->module);
    resources->Free();
  }
  unsetenv("LC_ALL");
}

TEST_F(UiResourcesTest, BitmapsComeFromTheCommonModuleOrElseTheLanguageModule) {
  Install("1041.lng", true);
  CUiResources* resources = CUiResources::Load(printer->PrinterName().c_str(), DdiTestPrinter::kDriver, printer->Handle());
  ASSERT_NE(resources, nullptr);
  EXPECT_NE(resources->LoadBitmap(7300), nullptr);
  HRSRC raw = resources->FindResource(7400, RT_RCDATA);
  ASSERT_NE(raw, nullptr);
  EXPECT_NE(resources->LoadResource(raw), nullptr);
  EXPECT_EQ(resources->BitmapModule(), resources->CommonModule()->module);
  resources->Free();

  // Without the common key the language module's file serves both roles.
  Install("1041.lng", false);
  resources = CUiResources::Load(printer->PrinterName().c_str(), DdiTestPrinter::kDriver, printer->Handle());
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(std::u16string(resources->CommonModule()->path), std::u16string(resources->LanguageModule()->path));
  // The bitmap is in the common file, which lies in the folder but is named by no key now, while
  // the help text still loads.
  EXPECT_EQ(resources->LoadBitmap(7300), nullptr);
  EXPECT_EQ(HelpText(resources), u"Help for B");
  resources->Free();

  // No names: nothing is found, and a dialog does not open.
  resources = CUiResources::Load(nullptr, nullptr, nullptr);
  // Load returns an object even without names; it has to be freed like the others, and its lookups
  // report failure through their results.
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(HelpText(resources), u"");
  EXPECT_EQ(resources->DialogBox(3450, nullptr, nullptr, 0), -1);
  EXPECT_EQ(resources->CreateDialog(2300, nullptr, nullptr, 0), nullptr);
  resources->Free();
}

}  // namespace
