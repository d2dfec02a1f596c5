// A scripted caller of the printer-settings interface: it installs the
// printer we ship, loads that printer's libpravui.so at run time, binds the
// TVQ_* exports by name and by ordinal, and drives them as an application
// would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "driver/ui/tvq/interface/TvqExports.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace {

// The same name opens the printer in the spooler, is given to printerSpecifies, and is expected
// back in dmDeviceName.
constexpr const char* kPrinter = "Ondix DiscJet D1";

// Entry points of the loaded module, null until Bind fills them. Creating an instance and naming
// its printer have a settings and a preset variant, because the two create calls give handles of
// different kinds: GateAndLifecycle expects kind 1 from create and kind 2 from presetCreate. There
// is one dispose entry for both.
struct Exports {
  tvqapi::CreateInstance create = nullptr, presetCreate = nullptr;
  tvqapi::DisposeInstance dispose = nullptr;
  tvqapi::PrinterSpecifies printerSpecifies = nullptr, presetPrinterSpecifies = nullptr;
  tvqapi::GetData getData = nullptr;
  tvqapi::SetData setData = nullptr;
  tvqapi::GetRange getRange = nullptr;
  tvqapi::GetString getString = nullptr;
  tvqapi::GetDevMode getDevMode = nullptr;
  tvqapi::SetDevMode setDevMode = nullptr;
  tvqapi::GetPrintingInfo getPrintingInfo = nullptr;
  tvqapi::SelectPreset selectPreset = nullptr;
  tvqapi::GetPreset getPresetOfIndex = nullptr;
};

class TvqExportsTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the tests share one installed printer, while each test loads
  // the module and makes its handle anew.
  static void SetUpTestSuite() {
    // Removes the stored print settings so that the install does not build on printers left by an
    // earlier run. The result is ignored because the key may not exist yet.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    // KAVELO_BINARY_DIR must be set in the environment, since a path cannot be built from a null
    // pointer.
    const std::filesystem::path folder = std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
    std::string message;
    ASSERT_EQ(InstallShippedPrinter(folder.string(), ShippedPrinter{}, &message), 0u) << message;
  }

  void SetUp() override {
    // The printer's own configuration module, where the spooler put it.
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(Utf8ToUtf16(kPrinter).c_str()), &printer, nullptr));
    DWORD needed = 0;
    // The first call passes no buffer and is expected to fail; it is made only to learn the byte
    // count in needed, so its result is not checked.
    GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed));
    ClosePrinter(printer);
    // pConfigFile points into the info buffer, which therefore has to stay alive until the library
    // is loaded.
    module = LoadLibraryW(reinterpret_cast<const DRIVER_INFO_2W*>(info.data())->pConfigFile);
    ASSERT_NE(module, nullptr);
    // A name that is not exported fails fatally inside Bind, which leaves only Bind: the remaining
    // binds still run, and GoogleTest then skips the test body but still calls TearDown.
    Bind(&api.presetCreate, "TVQPreset_CreateInstance", 122);
    Bind(&api.presetPrinterSpecifies, "TVQPreset_PrinterSpecifies", 127);
    Bind(&api.selectPreset, "TVQPreset_SelectPreset", 129);
    Bind(&api.getPresetOfIndex, "TVQPreset_GetPresetOfIndex", 123);
    Bind(&api.create, "TVQ_CreateInstance", 133);
    Bind(&api.dispose, "TVQ_DisposeInstance", 134);
    Bind(&api.getData, "TVQ_GetData", 135);
    Bind(&api.getDevMode, "TVQ_GetDevMode", 137);
    Bind(&api.getPrintingInfo, "TVQ_GetPrintingInfo", 139);
    Bind(&api.getRange, "TVQ_GetRange", 141);
    Bind(&api.getString, "TVQ_GetString", 143);
    Bind(&api.printerSpecifies, "TVQ_PrinterSpecifies", 146);
    Bind(&api.setData, "TVQ_SetData", 148);
    Bind(&api.setDevMode, "TVQ_SetDevMode", 150);
  }
  void TearDown() override {
    // The instance goes before the library, because dispose is code inside that library. A test
    // that has already disposed its handle leaves impl null and is not disposed again here.
    if (handle.impl) api.dispose(&handle);
    if (module) FreeLibrary(module);
  }

  // Binds an export by its name and checks its ordinal gives the same entry.
  template <class F>
  void Bind(F* entry, const char* name, WORD ordinal) {
    *entry = reinterpret_cast<F>(GetProcAddress(module, name));
    ASSERT_NE(*entry, nullptr) << name;
    // MAKEINTRESOURCEA puts the number where the name pointer would be, and GetProcAddress then
    // looks the entry up by ordinal.
    EXPECT_EQ(reinterpret_cast<F>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))), *entry) << name;
  }

  // Brings the handle to the state the data calls need: created first, then tied to a printer.
  // GateAndLifecycle shows both steps matter, as getData answers 8 without the second, and an
  // instance created with 0 instead of 20000 has its printer refused with 14.
  void Open() {
    ASSERT_EQ(api.create(&handle, 20000), 0);
    TVQ_PRINTERTYPE type{};
    char name[512] = {};
    std::strcpy(name, kPrinter);
    ASSERT_EQ(api.printerSpecifies(&handle, &type, name), 0);
    EXPECT_EQ(type.modelKind, 1);
    EXPECT_EQ(type.hasSource1024, 1);
  }
  // EXPECT is used because a fatal assertion cannot stand in a function that returns a value;
  // after a failed call the test goes on with whatever the record holds.
  TVQ_DATAINF Data() {
    TVQ_DATAINF data{};
    char message[1024] = {};
    EXPECT_EQ(api.getData(&handle, message, &data), 0);
    return data;
  }
  // Sends a request built on the current record, so entries that are not listed keep the values
  // just read, and the listed ones are marked with apply. The code of setData is returned
  // unchecked, which lets a test expect a refusal as well as a success.
  LONG Set(std::initializer_list<std::pair<int, LONG>> entries) {
    TVQ_DATAINF data = Data();
    for (const auto& [entry, value] : entries) {
      data.entries[entry].value = value;
      data.entries[entry].apply = 1;
    }
    char message[1024] = {};
    return api.setData(&handle, message, &data);
  }
  // Calls the export twice: with a null buffer it reports the size, and with a buffer of that size
  // it fills in the structure.
  std::vector<BYTE> DevMode() {
    LONG size = 0;
    EXPECT_EQ(api.getDevMode(&handle, nullptr, &size), 0);
    std::vector<BYTE> devMode(static_cast<std::size_t>(size));
    EXPECT_EQ(api.getDevMode(&handle, reinterpret_cast<DEVMODEA*>(devMode.data()), &size), 0);
    return devMode;
  }

  HMODULE module = nullptr;
  Exports api;
  TvqHandle handle{};
};

// Entries of the ANSI data record by the items they carry.
constexpr int kSource = 0, kCopies = 4, kMedia = 7, kQuality = 8;

TEST_F(TvqExportsTest, ReadsAndChangesTheInstalledPrinter) {
  Open();
  TVQ_DATAINF data = Data();
  EXPECT_EQ(data.entries[kSource].value, 7);
  EXPECT_EQ(data.entries[kMedia].value, 1);
  auto range = std::make_unique<TVQ_RANGEINF>();
  ASSERT_EQ(api.getRange(&handle, range.get()), 0);
  // List places are looked up by item number, which is not the index in the data record: the media
  // list is item 9 here, while the media entry is 7.
  const TvqListPlace& media = *TvqListPlaceOf(9);
  EXPECT_EQ(TvqListHeader(range.get(), media)->changed, 1);
  EXPECT_EQ(TvqListHeader(range.get(), media)->count, 4);
  // Reading the ranges clears their changed marks. With no setting changed since the first read,
  // the second one must show 0 for every list.
  ASSERT_EQ(api.getRange(&handle, range.get()), 0);
  for (const TvqListPlace& place : kTvqListPlaces) EXPECT_EQ(TvqListHeader(range.get(), place)->changed, 0);

  // Photo paper, then the finest quality it offers (position 1).
  ASSERT_EQ(Set({{kMedia, 2}}), 0);
  // Sent as a second request, so the record it starts from is read after the medium has changed.
  // The value is a position in the quality list, not a resolution.
  ASSERT_EQ(Set({{kQuality, 1}}), 0);
  data = Data();
  EXPECT_EQ(data.entries[kMedia].value, 2);
  EXPECT_EQ(data.entries[kQuality].value, 1);
  char text[256] = {};
  // getString numbers its lists in yet another way: media is 3 and quality is 4, followed by the
  // value to be named.
  ASSERT_EQ(api.getString(&handle, text, 3, 2), 0);
  EXPECT_STREQ(text, "Photo paper");
  ASSERT_EQ(api.getString(&handle, text, 4, 1), 0);
  EXPECT_STREQ(text, "Fine");

  const std::vector<BYTE> devMode = DevMode();
  ASSERT_EQ(devMode.size(), 952u);
  const auto* dm = reinterpret_cast<const DEVMODEA*>(devMode.data());
  EXPECT_STREQ(dm->dmDeviceName, kPrinter);
  EXPECT_EQ(dm->dmMediaType, 2u);
  // The data record holds position 1 for the quality, while the DEVMODE holds the resolution
  // itself; a positive dmPrintQuality means dots per inch.
  EXPECT_EQ(dm->dmPrintQuality, 1440);
  TVQ_PRINTINGINF info{};
  ASSERT_EQ(api.getPrintingInfo(&handle, &info), 0);
  EXPECT_EQ(info.tail.media, 2);
  EXPECT_STREQ(info.printerId, "0x04030201");
}

// Sends one acceptable and one unacceptable entry together and checks that data, ranges and
// DEVMODE all stay as they were.
TEST_F(TvqExportsTest, AFailedEntryRollsBackTheWholeRequest) {
  Open();
  auto range = std::make_unique<TVQ_RANGEINF>();
  ASSERT_EQ(api.getRange(&handle, range.get()), 0);
  const TVQ_DATAINF data = Data();
  // The first read used up the changed marks, so this snapshot has none. The read after the
  // refused request can then match it only if the request left no mark behind.
  ASSERT_EQ(api.getRange(&handle, range.get()), 0);
  const std::vector<BYTE> devMode = DevMode();
  // Three copies would do, a disc medium in the sheet feeder would not.
  EXPECT_EQ(Set({{kCopies, 3}, {kMedia, 283}}), 5);
  const TVQ_DATAINF after = Data();
  EXPECT_EQ(std::memcmp(&after, &data, sizeof data), 0);
  auto rangeAfter = std::make_unique<TVQ_RANGEINF>();
  ASSERT_EQ(api.getRange(&handle, rangeAfter.get()), 0);
  // Comparing raw bytes covers the changed marks and counts along with the list values, so a
  // rollback that restored only the values would fail here.
  EXPECT_EQ(std::memcmp(rangeAfter.get(), range.get(), sizeof *range), 0);
  EXPECT_EQ(DevMode(), devMode);
  // The DEVMODE handed back is taken again.
  std::vector<BYTE> changed = devMode;
  // Only the copy count differs from what the driver handed out, and the new value has to show up
  // in the data record.
  reinterpret_cast<DEVMODEA*>(changed.data())->dmCopies = 4;
  ASSERT_EQ(api.setDevMode(&handle, reinterpret_cast<DEVMODEA*>(changed.data())), 0);
  EXPECT_EQ(Data().entries[kCopies].value, 4);
}

// Walks a handle through its states and pins the code for calls made too early, on the wrong kind
// of handle or after disposal.
TEST_F(TvqExportsTest, GateAndLifecycle) {
  TVQ_DATAINF data{};
  char message[1024] = {};
  // A null handle and one that was never created are both refused with 5, yet disposing either of
  // them succeeds.
  EXPECT_EQ(api.getData(nullptr, message, &data), 5);
  EXPECT_EQ(api.getData(&handle, message, &data), 5);
  EXPECT_EQ(api.dispose(nullptr), 0);
  EXPECT_EQ(api.dispose(&handle), 0);
  ASSERT_EQ(api.create(&handle, 0), 0);
  EXPECT_EQ(handle.kind, 1);
  TVQ_PRINTERTYPE type{};
  char name[512] = {};
  std::strcpy(name, kPrinter);
  EXPECT_EQ(api.printerSpecifies(&handle, &type, name), 14);
  EXPECT_EQ(api.dispose(&handle), 0);
  // Disposing twice is allowed because the first call resets impl and kind, leaving the handle as
  // if it had never been created.
  EXPECT_EQ(api.dispose(&handle), 0);
  EXPECT_EQ(handle.impl, nullptr);
  EXPECT_EQ(handle.kind, 0);
  ASSERT_EQ(api.create(&handle, 20000), 0);
  // The instance exists but has no printer yet, which gives 8 rather than the 5 of an empty
  // handle.
  EXPECT_EQ(api.getData(&handle, message, &data), 8);
  // Preset exports refuse a settings handle; a preset handle takes both.
  LONG count = 0;
  ODUTIL_FILESPECA file{};
  TVQ_PRESETINF filter{};
  EXPECT_EQ(api.selectPreset(&handle, &count, &file, &filter), 11);
  // The same variable is used for the preset instance next, so the settings instance is released
  // first.
  api.dispose(&handle);
  ASSERT_EQ(api.presetCreate(&handle, 20000), 0);
  EXPECT_EQ(handle.kind, 2);
  EXPECT_EQ(api.presetPrinterSpecifies(&handle, &type, name), 0);
  // With these five fields at -1 and the rest of the filter zero, the selection is expected to
  // hold five presets, numbered from 0.
  filter.Source = filter.SourceOption = filter.PaperID = filter.PresetType = filter.ColorSetting = -1;
  ASSERT_EQ(api.selectPreset(&handle, &count, &file, &filter), 0);
  EXPECT_EQ(count, 5);
  TVQ_PRESETDATA preset{};
  ASSERT_EQ(api.getPresetOfIndex(&handle, &preset, 0), 0);
  EXPECT_STREQ(preset.name, "Disc label - best quality");
  EXPECT_EQ(api.getData(&handle, message, &data), 0);
}

}  // namespace
