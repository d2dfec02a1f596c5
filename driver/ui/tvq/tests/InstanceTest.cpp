#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/tvq/instance/TvqInstance.h"
#include "driver/ui/tvq/itemmodel/TvqItemModel.h"
#include "driver/ui/tvq/tests/FailingAllocation.h"
#include "driver/ui/tvq/tests/TvqTestPrinter.h"
#include "platform/base/strings/CodePage.h"
#include "platform/print/WinSpool.h"

namespace {

using namespace tvq;

class InstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer = std::make_unique<TvqTestPrinter>();
    instance = std::make_unique<CTvqInstance>(20000);
  }
  LONG Bind(CTvqInstance* target = nullptr, const WCHAR* name = TvqTestPrinter::kName) {
    TVQ_PRINTERTYPEW type{};
    return (target ? target : instance.get())->ApiPrinterSpecifiesW(&type, name);
  }
  TVQ_DATAINFW Data() {
    TVQ_DATAINFW data{};
    WCHAR message[kTvqMessageChars] = {};
    EXPECT_EQ(instance->ApiGetDataW(message, &data), kOk);
    return data;
  }
  const TvqDataEntry& Entry(const TVQ_DATAINFW& data, LONG item) { return data.entries[TvqEntryOfItem(item)]; }
  // A request that applies the given (item, value) pairs.
  LONG Set(std::initializer_list<std::pair<LONG, LONG>> values, LONG hold = 0, WCHAR* message = nullptr) {
    TVQ_DATAINFW request{};
    for (const auto& [item, value] : values) {
      TvqDataEntry& e = request.entries[TvqEntryOfItem(item)];
      e.value = value;
      e.apply = 1;
      e.hold = hold;
    }
    WCHAR scratch[kTvqMessageChars] = {};
    return instance->ApiSetDataW(message ? message : scratch, &request);
  }
  std::vector<BYTE> DevMode() {
    std::vector<BYTE> copy;
    EXPECT_EQ(instance->CopyCurrentDevMode(&copy), kOk);
    return copy;
  }
  // A client hands settings back, as after the driver's own pages.
  LONG HandBack(const std::vector<BYTE>& devMode) {
    return instance->ApiSetDevModeW(reinterpret_cast<const DEVMODEW*>(devMode.data()));
  }
  // The printer's own stored settings become the given ones.
  void StoreInPrinter(const DEVMODEW* devMode) {
    DWORD needed = 0;
    GetPrinterW(printer->Handle(), 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer->Handle(), 2, info.data(), needed, &needed));
    auto* p = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
    p->pDevMode = const_cast<DEVMODEW*>(devMode);
    p->pSecurityDescriptor = nullptr;
    ASSERT_TRUE(SetPrinterW(printer->Handle(), 2, info.data(), 0));
  }
  CDriverSettings* Settings() { return instance->GetItemModel()->Settings(); }
  LONG ModelValue(LONG item) {
    LONG value = -1;
    EXPECT_EQ(instance->GetItemModel()->GetValue(item, &value), tvqitem::kOk) << item;
    return value;
  }
  // The print modes the advanced settings' quality list offers for the
  // media and colour the settings hold: rows of the model's first group, by
  // their level (1 draft to 3 fine).
  std::vector<std::pair<LONG, LONG>> AdvancedPrintModes() {
    CDriverSettings* settings = Settings();
    LONG rows = 0;
    EXPECT_TRUE(settings->GetCount1(&rows));
    std::vector<std::pair<LONG, LONG>> modes;
    for (LONG row = 0; row < rows; ++row) {
      LONG media = 0, colour = 0, level = 0;
      const UINT at = static_cast<UINT>(row);
      settings->GetRow128Dword8(at, &media);
      settings->GetRow128Word12(at, &colour);
      settings->GetRow128Word2(at, &level);
      if (media == settings->GetMediaId() && colour == settings->GetColourMode()) modes.emplace_back(row, level);
    }
    return modes;
  }
  // A print mode chosen in the advanced settings' quality list, as the
  // list does it: the individual selection (settings mode 1) with the row.
  void ChooseAdvancedPrintMode(LONG row) {
    CDriverSettings* settings = Settings();
    settings->MarkSettingsChanged();
    settings->SetSettingsMode(1);
    settings->SelectModeRow(row);
    settings->ApplyIcmFields();
    settings->RefreshPageGeometry();
  }
  std::unique_ptr<TvqTestPrinter> printer;
  std::unique_ptr<CTvqInstance> instance;
};

// ---- versions and the printer-type record --------------------------------------------------

TEST_F(InstanceTest, VersionDecidesWhatBindingOffers) {
  const struct {
    LONG version;
    LONG result;
    DWORD features;
    bool query;
    bool item12;
  } cases[] = {
      {0, kBadVersion, 0, false, false},
      {150, kBadVersion, 0, false, false},
      {20000, kOk, kTvqFeatureQuery, true, false},
      {20200, kOk, kTvqFeatureItem12 | kTvqFeatureQuery, true, true},
      {20400, kOk, kTvqFeatureItem50 | kTvqFeatureQuery, true, false},
      {1500, kOk, 0, false, false},  // bit 0 of the feature mask leaves every flag off
      // Bits 25, 28 and 29 of the version are not part of it.
      {static_cast<LONG>(0x30000000u + 20000), kOk, kTvqFeatureQuery, true, false},
  };
  for (const auto& c : cases) {
    CTvqInstance created(static_cast<DWORD>(c.version));
    TVQ_PRINTERTYPEW type{};
    ASSERT_EQ(created.ApiPrinterSpecifiesW(&type, TvqTestPrinter::kName), c.result) << c.version;
    if (c.result != kOk) continue;
    EXPECT_EQ(type.recordKind, 3);
    EXPECT_EQ(type.modelKind, 1);
    EXPECT_EQ(type.hasSource1024, 1);
    EXPECT_EQ(type.interfaceLevel, 2005);
    EXPECT_EQ(type.fillExtraEntry, 1);
    EXPECT_EQ(type.featureFlags, c.features) << c.version;
    EXPECT_EQ(type.queryBlock != nullptr, c.query) << c.version;
    EXPECT_EQ(created.UsesItem12(), c.item12) << c.version;
  }
}

TEST_F(InstanceTest, AnsiPrinterTypeIsTheExportsSize) {
  BYTE record[sizeof(TVQ_PRINTERTYPE) + 16];
  std::memset(record, 0xEE, sizeof record);
  ASSERT_EQ(instance->ApiPrinterSpecifiesA(reinterpret_cast<TVQ_PRINTERTYPE*>(record), "Test Disc Printer"), kOk);
  for (std::size_t i = sizeof(TVQ_PRINTERTYPE); i < sizeof record; ++i) ASSERT_EQ(record[i], 0xEE) << i;
  const auto* type = reinterpret_cast<TVQ_PRINTERTYPE*>(record);
  EXPECT_EQ(type->featureFlags, kTvqFeatureQuery);
  // The ANSI record's query block delivers the path in the ANSI code page.
  auto* block = static_cast<TvqStringQueryBlock*>(type->queryBlock);
  ASSERT_NE(block, nullptr);
  void* result = nullptr;
  ASSERT_EQ(block->function(&result, block->instance, 1, 1), kOk);
  const auto* answer = static_cast<TvqStringQueryResult*>(result);
  EXPECT_EQ(answer->filled, 1);
  const std::string path = static_cast<const char*>(answer->text);
  EXPECT_EQ(path, (printer->Folder() / "libface.so").string());
}

TEST_F(InstanceTest, WideStringQueryChecksItsArguments) {
  TVQ_PRINTERTYPEW type{};
  ASSERT_EQ(instance->ApiPrinterSpecifiesW(&type, TvqTestPrinter::kName), kOk);
  auto* block = static_cast<TvqStringQueryBlock*>(type.queryBlock);
  void* result = &type;
  EXPECT_EQ(block->function(&result, block->instance, 2, 2), kInvalidArgument);
  EXPECT_EQ(block->function(&result, block->instance, 1, 2), kInvalidArgument);
  EXPECT_EQ(block->function(nullptr, block->instance, 1, 1), kInvalidArgument);
  EXPECT_EQ(result, &type);
  ASSERT_EQ(block->function(&result, block->instance, 1, 1), kOk);
  const auto* answer = static_cast<TvqStringQueryResult*>(result);
  EXPECT_EQ(WString(static_cast<const WCHAR*>(answer->text)), Utf8ToUtf16((printer->Folder() / "libface.so").string()));
}

// ---- binding ---------------------------------------------------------------------------------------

// A binding that is kept keeps the records: a hold flag survives it.
TEST_F(InstanceTest, BindingTheSameNameKeepsTheBinding) {
  auto held = [&] { return Entry(Data(), TVQ_ITEM_COPIES).hold; };
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_COPIES, -1}}, 1), kOk);
  ASSERT_EQ(Bind(), kOk);
  EXPECT_EQ(held(), 1);
  // Another spelling of the name, and the default printer, bind again.
  ASSERT_EQ(Bind(nullptr, u"TEST DISC PRINTER"), kOk);
  EXPECT_EQ(held(), 0);
  EXPECT_EQ(instance->ResolvedName(), u"TEST DISC PRINTER");
  ASSERT_EQ(Set({{TVQ_ITEM_COPIES, -1}}, 1), kOk);
  ASSERT_TRUE(SetDefaultPrinterW(TvqTestPrinter::kName));
  ASSERT_EQ(Bind(nullptr, u""), kOk);
  EXPECT_EQ(held(), 0);
  EXPECT_EQ(instance->ResolvedName(), TvqTestPrinter::kName);
}

TEST_F(InstanceTest, FailedBindingLeavesItUnbound) {
  ASSERT_EQ(Bind(), kOk);
  EXPECT_EQ(Bind(nullptr, u"No Such Printer"), kDriverFailure);
  TVQ_DATAINFW data{};
  WCHAR message[kTvqMessageChars] = {};
  EXPECT_EQ(instance->ApiGetDataW(message, &data), kNotBound);
  EXPECT_FALSE(instance->IsBound());
}

TEST_F(InstanceTest, AnsiNamesThatDoNotConvertAreRefused) {
  TVQ_PRINTERTYPE type{};
  std::string unterminated(kTvqPrinterNameChars, 'a');
  EXPECT_EQ(instance->ApiPrinterSpecifiesA(&type, unterminated.c_str()), kInvalidArgument);
  const UINT previous = GetACP();
  ASSERT_TRUE(SetACP(932));
  char broken[kTvqPrinterNameChars] = "Test\x81";
  EXPECT_EQ(instance->ApiPrinterSpecifiesA(&type, broken), kInvalidArgument);
  SetACP(previous);
  EXPECT_EQ(instance->ApiPrinterSpecifiesW(nullptr, TvqTestPrinter::kName), kInvalidArgument);
}

// A query of the settings never changes what the printer has stored.
TEST_F(InstanceTest, ReadingAndChangingLeaveThePrintersStoredSettings) {
  auto stored = [&] {
    DWORD needed = 0;
    GetPrinterW(printer->Handle(), 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    EXPECT_TRUE(GetPrinterW(printer->Handle(), 2, info.data(), needed, &needed));
    const auto* devMode = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    return devMode
               ? std::vector<BYTE>(reinterpret_cast<const BYTE*>(devMode),
                                   reinterpret_cast<const BYTE*>(devMode) + devMode->dmSize + devMode->dmDriverExtra)
               : std::vector<BYTE>();
  };
  // The printer's stored settings leave colour management to the system.
  // Merging them into a binding may turn that into the driver's own, but
  // only where the merge is allowed to write it back: a binding only reads.
  {
    CTvqInstance probe(20000);
    ASSERT_EQ(Bind(&probe), kOk);
    std::vector<BYTE> system;
    ASSERT_EQ(probe.CopyCurrentDevMode(&system), kOk);
    auto* devMode = reinterpret_cast<DEVMODEW*>(system.data());
    // Method 2 without its field mark: the settings made from it keep it.
    devMode->dmICMMethod = 2;
    devMode->dmFields &= ~DM_ICMMETHOD;
    StoreInPrinter(devMode);
  }
  const std::vector<BYTE> before = stored();
  ASSERT_GE(before.size(), sizeof(DEVMODEW));
  ASSERT_EQ(reinterpret_cast<const DEVMODEW*>(before.data())->dmICMMethod, 2u);
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Bind(nullptr, u"TEST DISC PRINTER"), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_SOURCE, 4}}), kOk);
  Data();
  EXPECT_EQ(stored(), before);
  // The interface opens the printer for use only, and the print system
  // refuses a write through such a handle; the item model must not write
  // even through a handle that may administer the printer.
  CTvqItemModel model;
  ASSERT_EQ(model.Open(nullptr, printer->Handle()), tvqitem::kOk);
  EXPECT_EQ(stored(), before);
}

// Every write switches the option of word 468 back on for a roll source
// (one the range offers only "on" for), unless the source's print-area bits
// mark it in its attributes.
TEST_F(InstanceTest, ARollSourceTakesTheOptionOf468UnlessItsAreaBitsMarkIt) {
  for (const auto& [feederFlags, option] : {std::pair{"0x4000", 1}, std::pair{"0x4004", 2}, std::pair{"0x4200", 2}}) {
    instance.reset();
    printer = std::make_unique<TvqTestPrinter>(TvqModelSource{D1SourceWith(
        {kFeature3Bit512,
         {"source number=7 code=0 flags=0x0", std::string("source number=7 code=0 u16@4=0x3 flags=") + feederFlags}})});
    instance = std::make_unique<CTvqInstance>(20000);
    ASSERT_EQ(Bind(), kOk);
    // Choosing the source switched the option on; the user's settings had
    // it off.
    instance->GetItemModel()->Settings()->ChangePrintFlagsC(0x100, 0);
    ASSERT_EQ(Set({{TVQ_ITEM_COPIES, 2}}), kOk) << feederFlags;
    LONG value = -1, extra = 0;
    ASSERT_EQ(instance->GetModelValue(TVQ_ITEM_OPTION_468_100, &value, &extra), kOk);
    EXPECT_EQ(value, option) << "feeder flags " << feederFlags;
  }
}

// ---- the data and range records ---------------------------------------------------------------------

TEST_F(InstanceTest, DataAfterBinding) {
  ASSERT_EQ(Bind(), kOk);
  const TVQ_DATAINFW data = Data();
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE).value, 7);
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE).attributes, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_MEDIA).value, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_COPIES).value, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_COLOR).value, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_QUALITY).value, -1);       // the quality is a client's choice
  EXPECT_EQ(Entry(data, TVQ_ITEM_OPTION_884_2).value, -1);  // nothing to choose
  EXPECT_EQ(Entry(data, TVQ_ITEM_USER_PAPER).value, 0);
  EXPECT_EQ(Entry(data, TVQ_ITEM_COLOR_MANAGEMENT).value, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_COLOR_MANAGEMENT_EX).value, 0);  // the inactive form is cleared
  for (const TvqDataEntry& e : data.entries) EXPECT_EQ(e.apply, 0);
  EXPECT_EQ(data.entries[kTvqExtraEntry].value, 0);
}

TEST_F(InstanceTest, RangeChangedFlagsShowEachChangeOnce) {
  ASSERT_EQ(Bind(), kOk);
  auto range = std::make_unique<TVQ_RANGEINFW>();
  ASSERT_EQ(instance->ApiGetRangeW(range.get()), kOk);
  for (const TvqListPlace& place : kTvqListPlaces)
    EXPECT_EQ(TvqListHeader(range.get(), place)->changed, place.item == TVQ_ITEM_COLOR_MANAGEMENT_EX ? 0 : 1)
        << place.item;
  ASSERT_EQ(instance->ApiGetRangeW(range.get()), kOk);
  for (const TvqListPlace& place : kTvqListPlaces)
    EXPECT_EQ(TvqListHeader(range.get(), place)->changed, 0) << place.item;
  // Quality values travel as their positions.
  const TvqListPlace& quality = *TvqListPlaceOf(TVQ_ITEM_QUALITY);
  ASSERT_EQ(TvqListHeader(range.get(), quality)->count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TvqListSlots(range.get(), quality)[i].value, i + 1);
  EXPECT_EQ(TvqUserLength(range.get())->qualityMatchFlag, 1);
  EXPECT_EQ(TvqUserLength(range.get())->qualityMatchCount, 3);
  // A change shows again: the tray enables other media.
  ASSERT_EQ(Set({{TVQ_ITEM_SOURCE, 4}}), kOk);
  ASSERT_EQ(instance->ApiGetRangeW(range.get()), kOk);
  EXPECT_EQ(TvqListHeader(range.get(), *TvqListPlaceOf(TVQ_ITEM_MEDIA))->changed, 1);
  // The ANSI record carries exactly count slots per list.
  auto ansi = std::make_unique<TVQ_RANGEINF>();
  std::memset(ansi.get(), 0xEE, sizeof *ansi);
  ASSERT_EQ(instance->ApiGetRangeA(ansi.get()), kOk);
  const TvqListPlace& media = *TvqListPlaceOf(TVQ_ITEM_MEDIA);
  EXPECT_EQ(TvqListHeader(ansi.get(), media)->count, 4);
  EXPECT_EQ(TvqListSlots(ansi.get(), media)[2].value, 283);
  EXPECT_EQ(TvqListSlots(ansi.get(), media)[2].enabled, 1);
  EXPECT_EQ(TvqListSlots(ansi.get(), media)[4].value, 0);
}

TEST_F(InstanceTest, SettingASourceReconcilesTheOtherItems) {
  ASSERT_EQ(Bind(), kOk);
  WCHAR message[kTvqMessageChars] = {};
  ASSERT_EQ(Set({{TVQ_ITEM_SOURCE, 4}}, 1, message), kOk);
  EXPECT_EQ(WString(message), u"Put the disc in the CD/DVD tray and insert the tray when the printer asks for it.");
  const TVQ_DATAINFW data = Data();
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE).value, 4);
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE).hold, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE).status, 0);
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE).attributes, 1 | 4);
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE_VARIANT).value, 2);
  EXPECT_EQ(Entry(data, TVQ_ITEM_SOURCE_VARIANT).status, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_PAPER).value, 9);
  EXPECT_EQ(Entry(data, TVQ_ITEM_PAPER).status, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_MEDIA).value, 283);
  EXPECT_EQ(Entry(data, TVQ_ITEM_MEDIA).status, 1);
  // The standard quality of the new medium: the last position of its window.
  EXPECT_EQ(Entry(data, TVQ_ITEM_QUALITY).value, 2);
  // Setting values that are current changes nothing; -1 only takes the hold.
  ASSERT_EQ(Set({{TVQ_ITEM_COPIES, 1}}), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_PAPER, -1}}, 1), kOk);
  EXPECT_EQ(Entry(Data(), TVQ_ITEM_PAPER).hold, 1);
}

// What the driver's own pages chose and the record leaves open once they
// hand it back (a photo enhancement and its scene, which the colour
// management's entry cannot show, and the quality, which it never shows
// then) is the driver's: a change of another entry that leaves the values
// on offer for them as they were keeps them, where it put in the first
// value on offer (the standard colour method, the draft quality). A tray
// changes the qualities on offer, and picks the new medium's standard.
TEST_F(InstanceTest, ChangesKeepWhatTheRecordLeavesOpen) {
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_PAPER, 9}}), kOk);  // A4, so that Letter is a change
  const std::vector<BYTE> start = DevMode();
  // As the advanced settings choose them, which make the settings the
  // user's own: the quality then reads as none of the interface's.
  const auto sepia = [this] {
    Settings()->MarkSettingsChanged();
    Settings()->SetOption(7, 2);  // photo enhancement
    Settings()->SetOption(9, 3);  // its Sepia scene
  };
  const auto advancedFine = [this] {
    for (const auto& [row, level] : AdvancedPrintModes())
      if (level == 3) ChooseAdvancedPrintMode(row);
  };
  const auto simpleFine = [this] { Settings()->SelectPresetLevel(3); };
  constexpr LONG kFine = 1, kStandard = 2, kPhotoEnhancement = 4;
  const struct {
    const char* name;
    std::function<void()> choose;
    std::pair<LONG, LONG> change;
    LONG quality, colourManagement;  // -1: as chosen
  } cases[] = {
      {"Sepia, then landscape", sepia, {TVQ_ITEM_ORIENTATION, 2}, -1, kPhotoEnhancement},
      {"Sepia, then Letter", sepia, {TVQ_ITEM_PAPER, 1}, -1, kPhotoEnhancement},
      {"Sepia, then copies", sepia, {TVQ_ITEM_COPIES, 3}, -1, kPhotoEnhancement},
      {"advanced Fine, then landscape", advancedFine, {TVQ_ITEM_ORIENTATION, 2}, kFine, -1},
      {"advanced Fine, then Letter", advancedFine, {TVQ_ITEM_PAPER, 1}, kFine, -1},
      {"simple Fine, then landscape", simpleFine, {TVQ_ITEM_ORIENTATION, 2}, kFine, -1},
      {"simple Fine, then the tray", simpleFine, {TVQ_ITEM_SOURCE, 4}, kStandard, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(HandBack(start), kOk);
    c.choose();
    ASSERT_EQ(HandBack(DevMode()), kOk);
    const LONG quality = ModelValue(TVQ_ITEM_QUALITY), colourManagement = ModelValue(TVQ_ITEM_COLOR_MANAGEMENT);
    const LONG scene = Settings()->GetSizeRowDword352();
    EXPECT_EQ(Entry(Data(), TVQ_ITEM_QUALITY).value, -1);
    ASSERT_EQ(Set({c.change}), kOk);
    EXPECT_EQ(ModelValue(c.change.first), c.change.second);
    EXPECT_EQ(ModelValue(TVQ_ITEM_QUALITY), c.quality == -1 ? quality : c.quality);
    EXPECT_EQ(ModelValue(TVQ_ITEM_COLOR_MANAGEMENT), c.colourManagement == -1 ? colourManagement : c.colourManagement);
    EXPECT_EQ(Settings()->GetSizeRowDword352(), scene);
  }
}

// A refused request changes nothing: the data, range and DEVMODE blocks are
// byte for byte what they were.
TEST_F(InstanceTest, RefusedRequestsRollEverythingBack) {
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_COPIES, 2}}), kOk);
  const struct {
    const char* name;
    std::initializer_list<std::pair<LONG, LONG>> request;
    LONG code;
  } cases[] = {
      {"nothing applied", {}, kInvalidArgument},
      {"too many copies", {{TVQ_ITEM_COPIES, 10000}}, kInvalidArgument},
      {"orientation 3", {{TVQ_ITEM_ORIENTATION, 3}}, kInvalidArgument},
      {"quality position 0", {{TVQ_ITEM_QUALITY, 0}}, kInvalidArgument},
      {"quality position past the list", {{TVQ_ITEM_QUALITY, 4}}, kInvalidArgument},
      {"disc media in the feeder", {{TVQ_ITEM_MEDIA, 283}}, kInvalidArgument},
      {"copies written, then disc media refused", {{TVQ_ITEM_COPIES, 5}, {TVQ_ITEM_MEDIA, 283}}, kInvalidArgument},
      {"landscape written, then a paper the feeder lacks",
       {{TVQ_ITEM_ORIENTATION, 2}, {TVQ_ITEM_PAPER, 11}},
       kInvalidArgument},
  };
  for (const auto& c : cases) {
    const auto data = std::make_unique<TVQ_DATAINFW>(*instance->DataBlock());
    const auto range = std::make_unique<TVQ_RANGEINFW>(*instance->RangeBlock());
    const std::vector<BYTE> devMode = DevMode();
    EXPECT_EQ(Set(c.request), c.code) << c.name;
    EXPECT_EQ(std::memcmp(data.get(), instance->DataBlock(), sizeof *data), 0) << c.name;
    EXPECT_EQ(std::memcmp(range.get(), instance->RangeBlock(), sizeof *range), 0) << c.name;
    EXPECT_EQ(DevMode(), devMode) << c.name;
  }
  EXPECT_EQ(Entry(Data(), TVQ_ITEM_COPIES).value, 2);
}

// An allocation that fails part of the way through a request is a failure
// like any other: the request is refused (4, or the item layer's own code
// where it catches the failure) and nothing it wrote stays.
TEST_F(InstanceTest, AnAllocationFailureRollsTheRequestBack) {
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_COPIES, 2}}), kOk);
  const auto data = std::make_unique<TVQ_DATAINFW>(*instance->DataBlock());
  const auto range = std::make_unique<TVQ_RANGEINFW>(*instance->RangeBlock());
  const std::vector<BYTE> devMode = DevMode();
  LONG result = kNoMemory;
  int failures = 0;
  // The allocations of the request are sampled at the squares, which reach
  // every part of it in a few dozen requests.
  for (long k = 0; k < 1000; ++k) {
    const long after = k * k;
    failing_allocation::FailAllocation(after);
    result = Set({{TVQ_ITEM_COPIES, 5}, {TVQ_ITEM_ORIENTATION, 2}});
    if (!failing_allocation::Disarm()) break;
    ++failures;
    ASSERT_NE(result, kOk) << after;
    ASSERT_EQ(std::memcmp(data.get(), instance->DataBlock(), sizeof *data), 0) << after;
    ASSERT_EQ(std::memcmp(range.get(), instance->RangeBlock(), sizeof *range), 0) << after;
    ASSERT_EQ(DevMode(), devMode) << after;
  }
  EXPECT_GT(failures, 1);
  EXPECT_EQ(result, kOk) << "with every allocation granted the request is taken";
  EXPECT_EQ(Entry(Data(), TVQ_ITEM_COPIES).value, 5);
  EXPECT_EQ(Entry(Data(), TVQ_ITEM_ORIENTATION).value, 2);
}

TEST_F(InstanceTest, ItemTexts) {
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_QUALITY, 2}}), kOk);
  const struct {
    LONG kind, value, code;
    const char16_t* text;
  } cases[] = {
      {1, 4, kOk, u"CD/DVD tray"},   {1, 99, kOk, u"Unknown"},      {2, -1, kOk, u"Letter"},
      {3, -1, kOk, u"Plain paper"},  {4, 2, kOk, u"Standard"},      {4, -1, kOk, u"Standard"},
      {4, 1, kOk, u"Fine"},          {4, 4, kInvalidArgument, u""}, {5, 1, kInvalidArgument, u""},
      {0, 1, kInvalidArgument, u""},
  };
  for (const auto& c : cases) {
    WCHAR text[kTvqTextChars] = {};
    EXPECT_EQ(instance->ApiGetStringW(text, c.kind, c.value), c.code) << c.kind << "/" << c.value;
    EXPECT_EQ(WString(text), c.text) << c.kind << "/" << c.value;
  }
  char ansi[kTvqTextChars] = {};
  ASSERT_EQ(instance->ApiGetStringA(ansi, 3, 283), kOk);
  EXPECT_STREQ(ansi, "Printable disc");
}

// ---- DEVMODE exchange ------------------------------------------------------------------------------

TEST_F(InstanceTest, DevModeSizeIsReadAndNeverOverrun) {
  ASSERT_EQ(Bind(), kOk);
  for (bool wide : {true, false}) {
    const LONG needed = wide ? 1016 : 952;
    auto call = [&](BYTE* buffer, LONG* size) {
      return wide ? instance->ApiGetDevModeW(reinterpret_cast<DEVMODEW*>(buffer), size)
                  : instance->ApiGetDevModeA(reinterpret_cast<DEVMODEA*>(buffer), size);
    };
    LONG size = 0;
    EXPECT_EQ(call(nullptr, &size), kOk);
    EXPECT_EQ(size, needed);
    std::vector<BYTE> buffer(needed + 8, 0xEE);
    size = needed - 1;
    EXPECT_EQ(call(buffer.data(), &size), kBufferTooSmall);
    EXPECT_EQ(size, needed);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0xEE; }));
    EXPECT_EQ(call(buffer.data(), &size), kOk);
    EXPECT_EQ(size, needed);
    EXPECT_TRUE(std::all_of(buffer.end() - 8, buffer.end(), [](BYTE b) { return b == 0xEE; }));
    EXPECT_EQ(call(buffer.data(), nullptr), kInvalidArgument);
  }
}

TEST_F(InstanceTest, SetDevModeChecksAndRefreshes) {
  ASSERT_EQ(Bind(), kOk);
  std::vector<BYTE> devMode = DevMode();
  auto* dm = reinterpret_cast<DEVMODEW*>(devMode.data());
  EXPECT_EQ(instance->ApiSetDevModeW(nullptr), kDriverFailure);
  dm->dmDriverExtra = 100;
  EXPECT_EQ(instance->ApiSetDevModeW(dm), kDriverFailure);
  dm->dmDriverExtra = 796;
  dm->dmDeviceName[0] = u'X';
  EXPECT_EQ(instance->ApiSetDevModeW(dm), kDriverFailure);
  EXPECT_EQ(Entry(Data(), TVQ_ITEM_COPIES).value, 1);
  dm->dmDeviceName[0] = u'T';
  dm->dmCopies = 3;
  ASSERT_EQ(instance->ApiSetDevModeW(dm), kOk);
  EXPECT_EQ(Entry(Data(), TVQ_ITEM_COPIES).value, 3);
  LONG size = 952;
  std::vector<BYTE> ansi(952);
  ASSERT_EQ(instance->ApiGetDevModeA(reinterpret_cast<DEVMODEA*>(ansi.data()), &size), kOk);
  reinterpret_cast<DEVMODEA*>(ansi.data())->dmCopies = 8;
  ASSERT_EQ(instance->ApiSetDevModeA(reinterpret_cast<DEVMODEA*>(ansi.data())), kOk);
  EXPECT_EQ(Entry(Data(), TVQ_ITEM_COPIES).value, 8);
  EXPECT_EQ(instance->ApiSetToDriver(), kOk);
}

// A print mode chosen in the driver's advanced settings takes the colour
// management's default from the model's presets of the individual
// selection. Handed back, its DEVMODE is taken with the quality chosen and
// answers success, and so does a binding to it as the printer's own
// settings, which reads that quality back: on every print mode the quality
// list offers for plain paper in the feeder and for a disc in the tray, on
// both models we ship. (Quality values run the other way from the levels:
// 1 is the finest.)
TEST_F(InstanceTest, AdvancedPrintModesAreTakenBack) {
  const struct {
    const char* model;
    LONG source;
  } cases[] = {{"discjet-d1", 7}, {"discjet-d1", 4}, {"discjet-d2", 7}, {"discjet-d2", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " source " + std::to_string(c.source));
    instance.reset();
    printer.reset();
    printer = std::make_unique<TvqTestPrinter>(c.model);
    instance = std::make_unique<CTvqInstance>(20000);
    ASSERT_EQ(Bind(), kOk);
    ASSERT_EQ(Set({{TVQ_ITEM_SOURCE, c.source}}), kOk);
    const std::vector<BYTE> start = DevMode();
    const auto modes = AdvancedPrintModes();
    EXPECT_GE(modes.size(), 2u);
    for (const auto& [row, level] : modes) {
      SCOPED_TRACE("print mode " + std::to_string(row));
      ASSERT_EQ(HandBack(start), kOk);
      ChooseAdvancedPrintMode(row);
      const std::vector<BYTE> chosen = DevMode();
      EXPECT_EQ(HandBack(chosen), kOk);
      EXPECT_EQ(Settings()->GetSettingsMode(), 1);
      EXPECT_EQ(ModelValue(TVQ_ITEM_QUALITY), 4 - level);
      StoreInPrinter(reinterpret_cast<const DEVMODEW*>(chosen.data()));
      CTvqInstance stored(20000);
      ASSERT_EQ(Bind(&stored), kOk);
      LONG quality = -1;
      EXPECT_EQ(stored.GetItemModel()->GetValue(TVQ_ITEM_QUALITY, &quality), tvqitem::kOk);
      EXPECT_EQ(quality, 4 - level);
    }
  }
}

// A saved DEVMODE that cannot be given back leaves the instance bound
// afresh, its blocks rebuilt from the printer's settings.
TEST_F(InstanceTest, FailedRestoreBindsAgain) {
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_COPIES, 4}}, 1), kOk);
  std::vector<BYTE> foreign = DevMode();
  reinterpret_cast<DEVMODEW*>(foreign.data())->dmDriverExtra = 12;
  EXPECT_EQ(instance->RestoreDevMode(foreign), kDriverFailure);
  ASSERT_TRUE(instance->IsBound());
  const TVQ_DATAINFW data = Data();
  EXPECT_EQ(Entry(data, TVQ_ITEM_COPIES).value, 1);
  EXPECT_EQ(Entry(data, TVQ_ITEM_COPIES).hold, 0);
}

// ---- printing information ---------------------------------------------------------------------------

TEST_F(InstanceTest, PrintingInformationRecords) {
  ASSERT_EQ(Bind(), kOk);
  ASSERT_EQ(Set({{TVQ_ITEM_SOURCE, 4}, {TVQ_ITEM_QUALITY, 1}}), kOk);
  TvqPaperGeometry geometry;
  ASSERT_EQ(instance->GetItemModel()->GetPaperGeometry(&geometry), tvqitem::kOk);
  SIZE logical{};
  instance->GetItemModel()->Settings()->GetBaseResolution(&logical);
  ASSERT_GT(logical.cx, 0);

  // The record as the interface lays it out, from the geometry and items.
  TVQ_PRINTINGINF expected{};
  expected.head.orientation = 1;
  std::memcpy(expected.head.physical, geometry.physical, 8);
  std::memcpy(expected.head.printable, geometry.printable, 8);
  std::memcpy(expected.head.logical, geometry.logical, 8);
  std::memcpy(expected.head.paperPixels, geometry.paperPixels, 8);
  std::memcpy(expected.head.device, geometry.device, 8);
  expected.head.originX = static_cast<WORD>(geometry.origin[1]);
  expected.head.originY = static_cast<WORD>(geometry.origin[0]);
  std::strcpy(expected.modelName, "Test Disc Driver");
  std::strcpy(expected.printerId, "0x04030201");
  expected.tail.media = 283;
  // The disc area of the tray, 1998 x 1970 / 360 inch, at the logical resolution.
  expected.tail.specialArea[0] = (1970 * logical.cy + 180) / 360;
  expected.tail.specialArea[1] = (1998 * logical.cx + 180) / 360;

  TVQ_PRINTINGINF info;
  std::memset(&info, 0xEE, sizeof info);
  ASSERT_EQ(instance->ApiGetPrintingInfoA(&info), kOk);
  EXPECT_EQ(std::memcmp(&info, &expected, sizeof info), 0);
  EXPECT_EQ(std::memcmp(info.tail.specialArea, geometry.specialArea, 8), 0);

  TVQ_PRINTINGINFW wide;
  std::memset(&wide, 0xEE, sizeof wide);
  ASSERT_EQ(instance->ApiGetPrintingInfoW(&wide), kOk);
  TVQ_PRINTINGINFW expectedWide{};
  expectedWide.head = expected.head;
  std::memcpy(expectedWide.modelName, u"Test Disc Driver", sizeof u"Test Disc Driver");
  std::memcpy(expectedWide.printerId, u"0x04030201", sizeof u"0x04030201");
  expectedWide.tail = expected.tail;
  EXPECT_EQ(std::memcmp(&wide, &expectedWide, sizeof wide), 0);
}

// ---- the print dialog ----------------------------------------------------------------------------------

class PrintDialogTest : public InstanceTest {
 protected:
  void SetUp() override {
    InstanceTest::SetUp();
    printer->UseConfigModule(TVQ_DIALOG_MODULE);
    ASSERT_EQ(Bind(), kOk);
  }
  LONG Run(const char* answer, int* outcome) {
    setenv("KAVELO_TVQ_DIALOG", answer, 1);
    const LONG code = instance->ApiPrintDialog(outcome);
    unsetenv("KAVELO_TVQ_DIALOG");
    return code;
  }
};

TEST_F(PrintDialogTest, CancelOrFailureChangesNothing) {
  const std::vector<BYTE> devMode = DevMode();
  const auto data = std::make_unique<TVQ_DATAINFW>(*instance->DataBlock());
  int outcome = 0;
  EXPECT_EQ(Run("cancel", &outcome), kOk);
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(Run("fail", &outcome), kDriverFailure);
  EXPECT_EQ(outcome, 2);
  EXPECT_EQ(DevMode(), devMode);
  EXPECT_EQ(std::memcmp(data.get(), instance->DataBlock(), sizeof *data), 0);
}

TEST_F(PrintDialogTest, OkTakesTheDialogsChoicesButKeepsHeldEntries) {
  ASSERT_EQ(Set({{TVQ_ITEM_ORIENTATION, 2}}, 1), kOk);
  int outcome = 0;
  ASSERT_EQ(Run("copies", &outcome), kOk);
  EXPECT_EQ(outcome, 1);
  TVQ_DATAINFW data = Data();
  EXPECT_EQ(Entry(data, TVQ_ITEM_COPIES).value, 7);
  EXPECT_EQ(Entry(data, TVQ_ITEM_ORIENTATION).value, 2);
  EXPECT_EQ(Entry(data, TVQ_ITEM_ORIENTATION).status, 0);
  // A held medium that the dialog made impossible (photo paper prints in
  // colour only) reads status 2.
  ASSERT_EQ(Set({{TVQ_ITEM_MEDIA, 2}}, 1), kOk);
  ASSERT_EQ(Run("mono", &outcome), kOk);
  data = Data();
  EXPECT_EQ(Entry(data, TVQ_ITEM_COLOR).value, 2);
  EXPECT_EQ(Entry(data, TVQ_ITEM_MEDIA).value, 2);
  EXPECT_EQ(Entry(data, TVQ_ITEM_MEDIA).status, 2);
}

}  // namespace
