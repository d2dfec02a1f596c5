// The instance: construction, the printer binding and the printer-type
// record, the string queries, and the back end of every export.

#include "driver/ui/tvq/instance/TvqInstance.h"

#include <cstring>
#include <new>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/tvq/interface/TvqException.h"
#include "driver/ui/tvq/instance/TvqPresetSelection.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

// Clears bits 25, 28 and 29 of the caller's version and keeps the others.
constexpr DWORD kVersionMask = 0xCDFFFFFF;
constexpr DWORD kDefaultPrinterChars = 260;
constexpr int kOpenAttempts = 3;
// Milliseconds, slept after each failed attempt: a printer that does not open holds the caller for
// at least 600 ms.
constexpr DWORD kOpenPause = 200;

// An ANSI name of at most `capacity` bytes (terminator included) in UTF-16;
// false when it has no terminator there or does not convert.
bool AnsiNameToWide(const char* name, std::size_t capacity, WString* out) {
  // A result equal to capacity means that no terminator was found within the field.
  const std::size_t length = strnlen(name, capacity);
  if (length == capacity) return false;
  if (length == 0) {
    out->clear();
    return true;
  }
  // The first call only counts, and MB_ERR_INVALID_CHARS makes it fail on bytes the code page does
  // not define. The length excludes the terminator, so the count must stay below capacity for the
  // terminated wide name to fit a field of the same number of characters.
  const int chars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, static_cast<int>(length), nullptr, 0);
  if (chars <= 0 || static_cast<std::size_t>(chars) >= capacity) return false;
  out->assign(static_cast<std::size_t>(chars), u'\0');
  return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, name, static_cast<int>(length), out->data(), chars) == chars;
}

}  // namespace

CTvqInstance::CTvqInstance(DWORD version) : m_keptVersion(version & kVersionMask), m_featureMask(version / 100) {
  InitStringQueryBlocks();
}

// The preset selection was built on this instance, so it goes first, while the model and the
// printer handle still exist.
CTvqInstance::~CTvqInstance() {
  m_presets.reset();
  ReleaseBinding();
}

// Each block pairs this instance with a static function, so that a caller holding only the block
// can call back into the object. The blocks store the plain address of the instance and are usable
// only as long as it lives.
void CTvqInstance::InitStringQueryBlocks() {
  m_wideQuery = TvqStringQueryBlock{};
  m_ansiQuery = TvqStringQueryBlock{};
  m_wideQueryResult = TvqStringQueryResult{};
  m_ansiQueryResult = TvqStringQueryResult{};
  m_wideQuery.instance = this;
  m_wideQuery.function = &CTvqInstance::TvqQueryTextW;
  m_ansiQuery.instance = this;
  m_ansiQuery.function = &CTvqInstance::TvqQueryTextA;
}

// Throws instead of answering null, so callers need no check of their own but must run where
// CTvqException is caught.
CTvqItemModel* CTvqInstance::GetItemModel() {
  if (!m_model) throw CTvqException(tvq::kNoItemModel);
  return m_model.get();
}

// The version is tested first: an unbound instance with a refused version answers kBadVersion. The
// callers' "if (const LONG check = ...)" relies on kOk being 0.
LONG CTvqInstance::SettingsCheck() const {
  if (!CheckTvqVersion()) return tvq::kBadVersion;
  return IsBound() ? tvq::kOk : tvq::kNotBound;
}

// The order is the reverse of SettingsCheck, so a missing binding or selection hides a bad
// version. A kOk from here is what allows the preset back ends to use m_presets without a null
// test.
LONG CTvqInstance::PresetCheck() const {
  if (!m_presets || !IsBound()) return tvq::kNotBound;
  return CheckTvqVersion() ? tvq::kOk : tvq::kBadVersion;
}

// ---- binding -----------------------------------------------------------------------------

LONG CTvqInstance::ApiPrinterSpecifiesA(TVQ_PRINTERTYPE* record, const char* name) {
  return Translate([&]() -> LONG {
    if (!CheckTvqVersion()) return tvq::kBadVersion;
    if (!record || !name) return tvq::kInvalidArgument;
    WString wide;
    if (!AnsiNameToWide(name, kTvqPrinterNameChars, &wide)) {
      // A name that cannot be converted drops the current binding, just as a failed bind does; a
      // null argument, refused earlier, leaves the binding alone.
      ReleaseBinding();
      return tvq::kInvalidArgument;
    }
    return PrinterSpecifies(nullptr, record, wide, false);
  });
}

LONG CTvqInstance::ApiPrinterSpecifiesW(TVQ_PRINTERTYPEW* record, const WCHAR* name) {
  return Translate([&]() -> LONG {
    if (!CheckTvqVersion()) return tvq::kBadVersion;
    if (!record || !name) return tvq::kInvalidArgument;
    return PrinterSpecifies(record, nullptr, WString(name), false);
  });
}

LONG CTvqInstance::ApiPresetPrinterSpecifiesA(TVQ_PRINTERTYPE* record, const char* name) {
  return Translate([&]() -> LONG {
    if (!CheckTvqVersion()) return tvq::kBadVersion;
    // The old selection goes before the arguments are looked at, so a call that fails from here on
    // leaves no selection and PresetCheck then answers kNotBound.
    m_presets.reset();
    if (!record || !name) return tvq::kInvalidArgument;
    WString wide;
    if (!AnsiNameToWide(name, kTvqPrinterNameChars, &wide)) {
      ReleaseBinding();
      return tvq::kInvalidArgument;
    }
    return PrinterSpecifies(nullptr, record, wide, true);
  });
}

LONG CTvqInstance::ApiPresetPrinterSpecifiesW(TVQ_PRINTERTYPEW* record, const WCHAR* name) {
  return Translate([&]() -> LONG {
    if (!CheckTvqVersion()) return tvq::kBadVersion;
    m_presets.reset();
    if (!record || !name) return tvq::kInvalidArgument;
    return PrinterSpecifies(record, nullptr, WString(name), true);
  });
}

// Exactly one of wide and ansi is given: a null ansi means that wide is written without a further
// test. The work is done on a local record, so the caller's record stays untouched when binding
// fails.
LONG CTvqInstance::PrinterSpecifies(TVQ_PRINTERTYPEW* wide, TVQ_PRINTERTYPE* ansi, const WString& name, bool preset) {
  TVQ_PRINTERTYPEW record{};
  const LONG code = Translate([&] { return Bind(&record, name); });
  if (code != tvq::kOk) {
    ReleaseBinding();
    return code;
  }
  // Made only after a successful bind. An exception from the allocation is caught by the Translate
  // of the calling export.
  if (preset) m_presets = std::make_unique<CTvqPresetSelection>(this);
  if (ansi)
    PrinterTypeToAnsi(record, &m_ansiQuery, ansi);
  else
    *wide = record;
  return tvq::kOk;
}

// Naming the bound printer again keeps its handle, model and cached records, and answers the
// stored printer-type record without asking the driver for it anew. Otherwise the old binding must
// be released first, because BindToPrinter overwrites m_printer and the old handle would never be
// closed.
LONG CTvqInstance::Bind(TVQ_PRINTERTYPEW* record, const WString& name) {
  if (!(m_binding && IsOtherPrinter(name) == false)) {
    ReleaseBinding();
    m_binding = this;
    const LONG code = BindToPrinter(name);
    if (code != tvq::kOk) {
      ReleaseBinding();
      return code;
    }
  }
  *record = m_printerType;
  return tvq::kOk;
}

// Whether a name asks for another printer than the one bound: an empty name
// (the default printer) always does, as does a name that differs in any
// character; the same name does when the printer behind the kept handle
// now reports another printer id.
bool CTvqInstance::IsOtherPrinter(const WString& name) {
  if (name.empty() || m_requestedName.empty() || name != m_requestedName) return true;
  try {
    // A second model on the kept handle asks for the id, so the model in use is not disturbed. Any
    // failure of the probe counts as another printer and leads to a full rebind.
    CTvqItemModel probe;
    DWORD id = 0;
    if (probe.Open(nullptr, m_printer) != tvqitem::kOk || probe.GetPrinterId(&id) != tvqitem::kOk) return true;
    return id != m_printerId;
  } catch (...) {
    return true;
  }
}

// The steps build on each other: the name gives the handle, the handle the model, and the model
// the id, the type record, the ranges and the current data. The first failing step ends the
// sequence and leaves a partial state, which Bind releases.
LONG CTvqInstance::BindToPrinter(const WString& name) {
  return Translate([&]() -> LONG {
    m_printerType = TVQ_PRINTERTYPEW{};
    m_range = TVQ_RANGEINFW{};
    m_data = TVQ_DATAINFW{};
    // Items 1 to 17 start at -1, except TVQ_ITEM_USER_PAPER, which the loop passes over.
    for (LONG item = 1; item <= 17; ++item)
      if (item != TVQ_ITEM_USER_PAPER) Entry(item)->value = -1;
    m_dialogRefresh = m_resetRefresh = 0;
    // The feature mask is the version without its last two decimal digits: 1400 gives 14, which
    // has bits 2, 4 and 8 set and bit 1 clear.
    m_featureMask = m_keptVersion / 100;
    // The name as asked for is kept apart from the resolved one. For the default printer it stays
    // empty, so that IsOtherPrinter forces a new bind each time and a changed default printer is
    // picked up.
    m_requestedName = name;
    if (!name.empty()) {
      m_resolvedName = name;
    } else {
      WCHAR buffer[kDefaultPrinterChars] = {};
      DWORD size = kDefaultPrinterChars;
      const LONG code = GetDefaultPrinterName(buffer, &size);
      if (code != tvq::kOk) return code;
      m_resolvedName = buffer;
    }
    LONG code = OpenPrinterRetry(m_resolvedName, &m_printer);
    if (code != tvq::kOk) return code;
    code = CreateItemModel();
    if (code != tvq::kOk) return code;
    if (!m_model) return tvq::kNotBound;
    // IsOtherPrinter compares this id with a fresh one to notice a different printer behind the
    // same name.
    code = MapModelCode(m_model->GetPrinterId(&m_printerId));
    if (code != tvq::kOk) return code;
    code = FillPrinterType();
    if (code != tvq::kOk) return code;
    code = RebuildRanges();
    return code == tvq::kOk ? Refresh() : code;
  });
}

// On entry *size is the room in characters; after a successful profile read it becomes the length
// needed, terminator included, whether or not the name was copied.
LONG CTvqInstance::GetDefaultPrinterName(WCHAR* buffer, DWORD* size) {
  WCHAR device[kDefaultPrinterChars] = {};
  if (GetProfileStringW(u"windows", u"device", u",,,", device, kDefaultPrinterChars) == 0) return tvq::kDriverFailure;
  // The profile entry has the form "name,driver,port"; cutting at the first comma leaves the name,
  // so "Office,winspool,Ne00:" becomes "Office".
  for (WCHAR& c : device)
    if (c == u',') {
      c = 0;
      break;
    }
  const std::size_t length = SafeStrLenW(device, kDefaultPrinterChars);
  const DWORD needed = static_cast<DWORD>(length + 1);
  // Strictly less, to leave room for the terminator: 259 characters fit a buffer of 260, and 260
  // would not.
  if (length < *size) {
    SafeStrCopyW(buffer, *size, device);
    *size = needed;
    return tvq::kOk;
  }
  *size = needed;
  return tvq::kBufferTooSmall;
}

LONG CTvqInstance::OpenPrinterRetry(const WString& name, HANDLE* printer) {
  // OpenPrinterW takes a non-const string, hence the copy. When every attempt fails the handle is
  // set to null, so that ReleaseBinding has nothing to close.
  WString copy = name;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenPrinterW(copy.data(), printer, nullptr)) return tvq::kOk;
    Sleep(kOpenPause);
  }
  *printer = nullptr;
  return tvq::kDriverFailure;
}

// The model works on the handle that this instance opened, so m_printer must be open before this
// call and stay open until the model is gone.
LONG CTvqInstance::CreateItemModel() {
  m_model.reset();
  m_model = std::make_unique<CTvqItemModel>();
  return MapModelCode(m_model->Open(nullptr, m_printer));
}

void CTvqInstance::ReleaseBinding() {
  // A binding that failed is released: its caller hears why it failed.
  const CKeptLastError kept;
  // Text pointers handed out by the string queries end here. The model is destroyed before the
  // handle it was opened on is closed, and clearing the members afterwards makes a second release
  // harmless, which happens when both Bind and PrinterSpecifies clean up after a failure.
  FreeQueryTexts();
  m_model.reset();
  if (m_printer) ClosePrinter(m_printer);
  m_printer = nullptr;
  m_binding = nullptr;
}

LONG CTvqInstance::FillPrinterType() {
  LONG value = 0;
  // The model call is an argument, so it runs and fills the shared value before the body copies
  // value to the field. A failing code throws, which skips the remaining queries and comes out as
  // the result of Translate.
  auto query = [&](LONG code, LONG* field) {
    const LONG mapped = MapModelCode(code);
    if (mapped != tvq::kOk) throw CTvqException(mapped);
    *field = value;
  };
  return Translate([&]() -> LONG {
    m_printerType.recordKind = 3;
    query(m_model->GetModelKind(&value), &m_printerType.modelKind);
    query(m_model->GetModelFlag1Kind(&value), &m_printerType.flag1Kind);
    query(m_model->HasSourceFlag1024(&value), &m_printerType.hasSource1024);
    query(m_model->GetInterfaceLevel(&value), &m_printerType.interfaceLevel);
    m_printerType.fillExtraEntry = 1;
    m_printerType.reserved236 = 0;
    query(m_model->GetField348Kind(&value), &m_printerType.field348Kind);
    m_printerType.featureFlags = 0;
    // Bit 1 of the mask switches the optional features off, whatever the other bits say:
    // featureFlags stays 0 and no query block is handed out. A mask of 14 goes on and tries all
    // three features.
    if (m_featureMask & 1) return tvq::kOk;
    // A failure to read item 50 is held back so that the query block is still filled in; it is
    // then returned, and BindToPrinter treats it as a failed bind.
    LONG remembered = tvq::kOk;
    if (m_featureMask & 2) m_printerType.featureFlags = kTvqFeatureItem12;
    if (m_featureMask & 4) {
      LONG item50 = 0;
      remembered = GetItem50Value(&item50);
      if (remembered == tvq::kOk) m_printerType.featureFlags |= kTvqFeatureItem50;
    }
    if (m_featureMask & 8) {
      m_printerType.featureFlags |= kTvqFeatureQuery;
      // The record points into this instance, so the block must not be used after the instance is
      // destroyed.
      m_printerType.queryBlock = &m_wideQuery;
    }
    return remembered;
  });
}

// ---- string queries ---------------------------------------------------------------------------

void CTvqInstance::FreeQueryTexts() {
  m_wideQueryText.clear();
  m_wideQueryText.shrink_to_fit();
  m_ansiQueryText.clear();
  m_ansiQueryText.shrink_to_fit();
  // Reset along with the texts, so that a caller still holding the address of a result finds it
  // empty instead of pointing at freed text.
  m_wideQueryResult = TvqStringQueryResult{};
  m_ansiQueryResult = TvqStringQueryResult{};
}

// The previous text and result are cleared before the model is asked, so a failed query leaves an
// empty result behind. Any failure of the model call is answered as kNoText, without its own code.
LONG CTvqInstance::QueryTextW() {
  if (!m_model) return tvq::kNotBound;
  return Translate([&]() -> LONG {
    m_wideQueryText.clear();
    m_wideQueryResult = TvqStringQueryResult{};
    WString path;
    if (m_model->GetKvfVsgModulePathW(&path) != tvqitem::kOk) return tvq::kNoText;
    m_wideQueryText = path;
    // Points into m_wideQueryText, so it holds until the next wide query or the release of the
    // binding.
    m_wideQueryResult.text = m_wideQueryText.data();
    m_wideQueryResult.filled = 1;
    return tvq::kOk;
  });
}

// The ANSI form has a text and a result of its own, so that asking for one form leaves pointers
// from the other valid.
LONG CTvqInstance::QueryTextA() {
  if (!m_model) return tvq::kNotBound;
  return Translate([&]() -> LONG {
    m_ansiQueryText.clear();
    m_ansiQueryResult = TvqStringQueryResult{};
    std::string path;
    if (m_model->GetKvfVsgModulePathA(&path) != tvqitem::kOk) return tvq::kNoText;
    m_ansiQueryText = path;
    m_ansiQueryResult.text = m_ansiQueryText.data();
    m_ansiQueryResult.filled = 1;
    return tvq::kOk;
  });
}

// The static entry reached through the query block; instance is the pointer stored there. Both
// kind and count must be 1. On success *result is set to a structure inside the instance, which
// the caller must not free and which the next wide query overwrites; on failure *result is left
// alone.
LONG CTvqInstance::TvqQueryTextW(void** result, void* instance, LONG kind, LONG count) {
  if (!result || !instance || kind != 1 || count != kind) return tvq::kInvalidArgument;
  auto* self = static_cast<CTvqInstance*>(instance);
  const LONG code = self->QueryTextW();
  if (code == tvq::kOk) *result = &self->m_wideQueryResult;
  return code;
}

LONG CTvqInstance::TvqQueryTextA(void** result, void* instance, LONG kind, LONG count) {
  if (!result || !instance || kind != 1 || count != kind) return tvq::kInvalidArgument;
  auto* self = static_cast<CTvqInstance*>(instance);
  const LONG code = self->QueryTextA();
  if (code == tvq::kOk) *result = &self->m_ansiQueryResult;
  return code;
}

// ---- back ends of the settings exports -------------------------------------------------------------

LONG CTvqInstance::ApiGetDevModeA(DEVMODEA* devMode, LONG* size) {
  // Works in two calls: with a null devMode only the needed size is stored, and with a buffer
  // *size must hold its capacity on entry. If 1200 bytes are needed and *size is 1000, it becomes
  // 1200 and the answer is kBufferTooSmall. When the size query itself fails, *size is not
  // changed.
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!size) return tvq::kInvalidArgument;
    LONG needed = 0;
    LONG code = MapModelCode(m_model->GetDevModeA(nullptr, &needed));
    if (code != tvq::kOk || !devMode) {
      if (code == tvq::kOk) *size = needed;
      return code;
    }
    if (*size < needed) {
      *size = needed;
      return tvq::kBufferTooSmall;
    }
    code = MapModelCode(m_model->GetDevModeA(devMode, &needed));
    *size = needed;
    return code;
  });
}

LONG CTvqInstance::ApiGetDevModeW(DEVMODEW* devMode, LONG* size) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!size) return tvq::kInvalidArgument;
    LONG needed = 0;
    LONG code = MapModelCode(m_model->GetDevModeW(nullptr, &needed));
    if (code != tvq::kOk || !devMode) {
      if (code == tvq::kOk) *size = needed;
      return code;
    }
    // Tested before the second model call, so the model is not handed a buffer below the size it
    // just reported.
    if (*size < needed) {
      *size = needed;
      return tvq::kBufferTooSmall;
    }
    code = MapModelCode(m_model->GetDevModeW(devMode, &needed));
    *size = needed;
    return code;
  });
}

LONG CTvqInstance::ApiSetDevModeA(const DEVMODEA* devMode) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    return SetDevModeA(devMode, true, true);
  });
}

LONG CTvqInstance::ApiSetDevModeW(const DEVMODEW* devMode) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    return SetDevModeW(devMode, true, true);
  });
}

LONG CTvqInstance::ApiSetToDriver() {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    return SetToDriver(true);
  });
}

LONG CTvqInstance::ApiPrintDialog(int* outcome) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!outcome) return tvq::kInvalidArgument;
    return PrintDialog(outcome);
  });
}

LONG CTvqInstance::ApiGetPrintingInfoA(TVQ_PRINTINGINF* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!record) return tvq::kInvalidArgument;
    return GetPrintingInfoA(record);
  });
}

LONG CTvqInstance::ApiGetPrintingInfoW(TVQ_PRINTINGINFW* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!record) return tvq::kInvalidArgument;
    return GetPrintingInfoW(record);
  });
}

LONG CTvqInstance::ApiGetDataA(char* message, TVQ_DATAINF* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!message || !record) return tvq::kInvalidArgument;
    TVQ_DATAINFW wide{};
    const LONG code = GetData(&wide);
    if (code != tvq::kOk) return code;
    // The record is filled before the message is fetched, and the message's code is the answer; on
    // a failure there the record has already been written.
    DataInfToAnsi(wide, record);
    return GetMessageA(message);
  });
}

LONG CTvqInstance::ApiGetDataW(WCHAR* message, TVQ_DATAINFW* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!message || !record) return tvq::kInvalidArgument;
    const LONG code = GetData(record);
    return code != tvq::kOk ? code : GetMessageW(message);
  });
}

LONG CTvqInstance::ApiSetDataA(char* message, const TVQ_DATAINF* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!message || !record) return tvq::kInvalidArgument;
    TVQ_DATAINFW wide{};
    DataInfToWide(*record, &wide);
    const LONG code = SetData(wide);
    // The message is fetched only once the data are set, and its own code is dropped: the settings
    // have been taken, so the call still answers success.
    if (code == tvq::kOk) GetMessageA(message);
    return code;
  });
}

LONG CTvqInstance::ApiSetDataW(WCHAR* message, const TVQ_DATAINFW* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!message || !record) return tvq::kInvalidArgument;
    const LONG code = SetData(*record);
    if (code == tvq::kOk) GetMessageW(message);
    return code;
  });
}

LONG CTvqInstance::ApiGetRangeA(TVQ_RANGEINF* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!record) return tvq::kInvalidArgument;
    // Zero-filled and owned by the pointer, so it is freed also when GetRange or the conversion
    // throws. The caller's record is written only on success.
    auto wide = std::make_unique<TVQ_RANGEINFW>();
    const LONG code = GetRange(wide.get());
    if (code == tvq::kOk) RangeInfToAnsi(*wide, record);
    return code;
  });
}

LONG CTvqInstance::ApiGetRangeW(TVQ_RANGEINFW* record) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!record) return tvq::kInvalidArgument;
    return GetRange(record);
  });
}

LONG CTvqInstance::ApiGetStringA(char* text, LONG kind, LONG value) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!text) return tvq::kInvalidArgument;
    std::string result;
    const LONG code = GetItemTextA(kind, value, &result);
    // No size is passed in, so text must have room for kTvqTextChars characters; it stays
    // untouched when the lookup fails.
    if (code == tvq::kOk) SafeStrCopyA(text, kTvqTextChars, result.c_str());
    return code;
  });
}

LONG CTvqInstance::ApiGetStringW(WCHAR* text, LONG kind, LONG value) {
  return Translate([&]() -> LONG {
    if (const LONG check = SettingsCheck()) return check;
    if (!text) return tvq::kInvalidArgument;
    WString result;
    const LONG code = GetItemTextW(kind, value, &result);
    if (code == tvq::kOk) SafeStrCopyW(text, kTvqTextChars, result.c_str());
    return code;
  });
}

// ---- back ends of the preset exports -------------------------------------------------------------

LONG CTvqInstance::ApiSelectPresetA(LONG* count, const ODUTIL_FILESPECA* file, const TVQ_PRESETINF* filter) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    if (!count || !file || !filter) return tvq::kInvalidArgument;
    WString path;
    // A path without a terminator inside its field, or with bytes that do not convert, is refused
    // before the selection is asked.
    if (!AnsiNameToWide(file->path, kOdUtilPathChars, &path)) return tvq::kInvalidArgument;
    return m_presets->Select(count, path.c_str(), *filter, CTvqPresetSelection::kFilterMode);
  });
}

LONG CTvqInstance::ApiSelectPresetW(LONG* count, const ODUTIL_FILESPECW* file, const TVQ_PRESETINF* filter) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    if (!count || !file || !filter) return tvq::kInvalidArgument;
    WCHAR path[kOdUtilPathChars] = {};
    // The whole field is copied and its last character forced to zero, so an unterminated path is
    // cut to kOdUtilPathChars - 1 characters here, where the ANSI form refuses it.
    std::memcpy(path, file->path, sizeof path);
    path[kOdUtilPathChars - 1] = 0;
    return m_presets->Select(count, path, *filter, CTvqPresetSelection::kFilterMode);
  });
}

LONG CTvqInstance::ApiGetPresetOfIndexA(TVQ_PRESETDATA* record, LONG index) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    // The state check comes first, so a null record on an unbound instance answers kNotBound, not
    // kInvalidArgument.
    return record ? m_presets->GetPresetOfIndexA(record, index) : tvq::kInvalidArgument;
  });
}

LONG CTvqInstance::ApiGetPresetOfIndexW(TVQ_PRESETDATAW* record, LONG index) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    return record ? m_presets->GetPresetOfIndexW(record, index) : tvq::kInvalidArgument;
  });
}

LONG CTvqInstance::ApiGetPresetOfIdA(TVQ_PRESETDATA* record, LONG id) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    return record ? m_presets->GetPresetOfIdA(record, id) : tvq::kInvalidArgument;
  });
}

LONG CTvqInstance::ApiGetPresetOfIdW(TVQ_PRESETDATAW* record, LONG id) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    return record ? m_presets->GetPresetOfIdW(record, id) : tvq::kInvalidArgument;
  });
}

LONG CTvqInstance::ApiSetPresetOfIndex(LONG index, LONG item7) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    // There is no pointer to test; index and item7 go to the selection as given, and its code is
    // the answer.
    return m_presets->SetPresetOfIndex(index, item7);
  });
}

LONG CTvqInstance::ApiSetPresetOfId(LONG id, LONG item7) {
  return Translate([&]() -> LONG {
    if (const LONG check = PresetCheck()) return check;
    return m_presets->SetPresetOfId(id, item7);
  });
}
