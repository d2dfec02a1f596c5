/*
 * Finds the configuration module of a printer's driver through the spooler, loads it and forwards
 * the settings calls to its exports. A binding runs through Specify: BindModule drops the old
 * module, resolves the exports and creates an instance, and then the printer is specified on that
 * instance. Later calls share the module and the instance handle. A failed binding leaves words in
 * m_failure where something went wrong, and none where the driver simply has no such interface.
 * The factory near the end decides which link object the wrappers receive.
 */
#include "app/printing/TvqLink.h"

#include <cstring>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"

namespace {

// Answered by the settings calls while no module is held, and by a preset call whose export the
// module lacks.
constexpr LONG kNotBound = 8;
// Answered when no module could be bound. The code is the same for a driver without the interface
// and for a real failure; only m_failure tells them apart.
constexpr LONG kDriverFailure = 10;

}  // namespace

// The driver's module and the exports the link calls.
struct CTvqLink::Module {
  HMODULE handle = nullptr;
  std::string path;
  tvqapi::CreateInstance create = nullptr;
  tvqapi::DisposeInstance dispose = nullptr;
  tvqapi::PrinterSpecifies printerSpecifies = nullptr;
  tvqapi::SetToDriver setToDriver = nullptr;
  tvqapi::GetDevMode getDevMode = nullptr;
  tvqapi::SetDevMode setDevMode = nullptr;
  tvqapi::GetPrintingInfo getPrintingInfo = nullptr;
  tvqapi::PrintDialog printDialog = nullptr;
  tvqapi::SetData setData = nullptr;
  tvqapi::GetData getData = nullptr;
  tvqapi::GetRange getRange = nullptr;
  tvqapi::GetString getString = nullptr;
  tvqapi::SelectPreset selectPreset = nullptr;
  tvqapi::GetPreset getPresetOfIndex = nullptr, getPresetOfId = nullptr;
  tvqapi::SetPreset setPresetOfIndex = nullptr, setPresetOfId = nullptr;

  // The entries above point into this library and must not be called after it is freed, so the
  // link disposes its instance first. A Module dropped by an early return of BindModule frees its
  // library here too.
  ~Module() {
    if (handle) FreeLibrary(handle);
  }
  template <class F>
  bool Bind(F* entry, const char* name) {
    *entry = reinterpret_cast<F>(GetProcAddress(handle, name));
    // A missing export leaves the entry null and answers false; the caller decides whether that
    // matters.
    return *entry != nullptr;
  }
};

namespace {

// The configuration module of the named printer's driver: true with its
// path, empty when the driver names none; false with why when the printer
// settings could not be read. No printer of the name is none the interface
// serves.
bool ConfigModuleOf(const char* printerName, WString* path, std::string* failure) {
  path->clear();
  // Used when the spooler gave no answer. Empty words mean that no trouble with the registry hive
  // was found, so the printer is just unknown: the result is true and the path stays empty. With
  // words the result is false.
  const auto settingsFailed = [failure] {
    *failure = RegistryHiveFailureInWords(HKEY_LOCAL_MACHINE, "the printer settings");
    return failure->empty();
  };
  HANDLE printer = nullptr;
  // OpenPrinterA takes a non-const string, hence the copy. The scan stops at 512 bytes, the size
  // of the caller's buffer, even if it meets no zero.
  std::string name(printerName, strnlen(printerName, 512));
  if (!OpenPrinterA(name.data(), &printer, nullptr)) return settingsFailed();
  DWORD needed = 0;
  // The call without a buffer only reports the size in needed; the second call fills the block.
  // The strings of DRIVER_INFO_2W lie in that same block, so the path is copied out before info
  // goes.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  const bool read = needed && GetPrinterDriverW(printer, nullptr, 2, info.data(), needed, &needed);
  if (read) {
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(info.data());
    if (driver->pConfigFile) *path = driver->pConfigFile;
  }
  ClosePrinter(printer);
  return read || settingsFailed();
}

// Why the driver's interface answered `code`, as the layer that failed
// told it (a file of the driver that could not be opened), else the code.
std::string InterfaceFailure(const std::string& module, const char* step, LONG code) {
  // Reads the thread's last error, so callers set it to ERROR_SUCCESS just before the interface
  // call. Without that, an error left by earlier work could be told as the reason for this
  // failure.
  const std::string told = FailureInWords(GetLastError(), GetLastErrorPlace(), GetLastErrorFileValue());
  return "the printer-settings interface of " + module + " " + step + " (code " + std::to_string(code) + ")" +
         (told.empty() ? std::string() : ": " + told);
}

}  // namespace

CTvqLink::CTvqLink(LONG version) : m_version(version) {}

CTvqLink::~CTvqLink() { Release(); }

void CTvqLink::Release() {
  // Disposing calls into the module, so it comes before the reset that unloads it. The test of
  // impl skips the call when no instance exists, and a second Release finds nothing left to do.
  if (m_module && m_handle.impl) m_module->dispose(&m_handle);
  m_handle = TvqHandle{};
  m_module.reset();
}

LONG CTvqLink::BindModule(const char* printerName, bool preset) {
  Release();
  m_failure.clear();
  WString path;
  if (!ConfigModuleOf(printerName, &path, &m_failure) || path.empty()) return kDriverFailure;
  // The exports are bound into a local Module that moves into the link only after the instance was
  // created. Each early return before that unloads the library and leaves the link unbound.
  auto module = std::make_unique<Module>();
  module->path = Utf16ToUtf8(path);
  module->handle = LoadLibraryW(path.c_str());
  // A configuration file that is no module, or a module without the
  // interface, is another driver's: its printer is one the interface does
  // not serve. A module that could not be loaded (a file that could not be
  // opened, what it needs missing), or that has the interface in part,
  // fails the binding.
  if (!module->handle && GetLastError() == ERROR_BAD_EXE_FORMAT) return kDriverFailure;
  if (!module->handle) {
    m_failure = FailureInWords(GetLastError(), GetLastErrorPlace(), GetLastErrorFileValue());
    return kDriverFailure;
  }
  // This export decides whether the module has the interface at all, so its absence leaves
  // m_failure empty. The preset form has its own creator and its own PrinterSpecifies; the other
  // required entries are common to both forms.
  if (!module->Bind(&module->create, preset ? "TVQPreset_CreateInstance" : "TVQ_CreateInstance")) {
    return kDriverFailure;
  }
  // After the first missing entry the remaining calls do nothing, so m_failure names that first
  // entry and one test after the list is enough.
  const auto bind = [&](auto* entry, const char* name) {
    if (!m_failure.empty() || module->Bind(entry, name)) return;
    m_failure = "the module " + module->path + " lacks the entry " + name + " of the printer-settings interface";
  };
  bind(&module->dispose, "TVQ_DisposeInstance");
  bind(&module->printerSpecifies, preset ? "TVQPreset_PrinterSpecifies" : "TVQ_PrinterSpecifies");
  bind(&module->setToDriver, "TVQ_SetToDriver");
  bind(&module->getDevMode, "TVQ_GetDevMode");
  bind(&module->setDevMode, "TVQ_SetDevMode");
  bind(&module->getPrintingInfo, "TVQ_GetPrintingInfo");
  bind(&module->printDialog, "TVQ_PrintDialog");
  bind(&module->setData, "TVQ_SetData");
  bind(&module->getData, "TVQ_GetData");
  bind(&module->getRange, "TVQ_GetRange");
  bind(&module->getString, "TVQ_GetString");
  if (!m_failure.empty()) return kDriverFailure;
  // The preset entries are optional: the results of Bind are dropped, and a call through an entry
  // that stayed null answers kNotBound.
  if (preset) {
    module->Bind(&module->selectPreset, "TVQPreset_SelectPreset");
    module->Bind(&module->getPresetOfIndex, "TVQPreset_GetPresetOfIndex");
    module->Bind(&module->getPresetOfId, "TVQPreset_GetPresetOfPresetID");
    module->Bind(&module->setPresetOfIndex, "TVQPreset_SetPresetOfIndex");
    module->Bind(&module->setPresetOfId, "TVQPreset_SetPresetOfPresetID");
  }
  SetLastError(ERROR_SUCCESS);
  const LONG code = module->create(&m_handle, m_version);
  if (code != 0) {
    m_failure = InterfaceFailure(module->path, "did not start", code);
    return code;
  }
  m_module = std::move(module);
  return 0;
}

LONG CTvqLink::Specify(TVQ_PRINTERTYPE* type, const char* name, bool preset) {
  const LONG bound = BindModule(name, preset);
  if (bound != 0) return bound;
  SetLastError(ERROR_SUCCESS);
  const LONG code = m_module->printerSpecifies(&m_handle, type, name);
  // Unlike a failure in BindModule, this one leaves the module bound, until the next binding or
  // the destructor releases it.
  if (code != 0) m_failure = InterfaceFailure(m_module->path, "could not bind the printer", code);
  return code;
}

LONG CTvqLink::TVQ_PrinterSpecifies(TVQ_PRINTERTYPE* type, const char* name) { return Specify(type, name, false); }

LONG CTvqLink::TVQ_SetToDriver() { return m_module ? m_module->setToDriver(&m_handle) : kNotBound; }

LONG CTvqLink::TVQ_GetDevMode(DEVMODEA* devMode, LONG* size) {
  return m_module ? m_module->getDevMode(&m_handle, devMode, size) : kNotBound;
}

LONG CTvqLink::TVQ_SetDevMode(const DEVMODEA* devMode) {
  return m_module ? m_module->setDevMode(&m_handle, devMode) : kNotBound;
}

LONG CTvqLink::TVQ_GetPrintingInfo(TVQ_PRINTINGINF* info) {
  return m_module ? m_module->getPrintingInfo(&m_handle, info) : kNotBound;
}

LONG CTvqLink::TVQ_PrintDialog(int* outcome) {
  return m_module ? m_module->printDialog(&m_handle, outcome) : kNotBound;
}

LONG CTvqLink::TVQ_SetData(char* message, const TVQ_DATAINF* data) {
  return m_module ? m_module->setData(&m_handle, message, data) : kNotBound;
}

LONG CTvqLink::TVQ_GetData(char* message, TVQ_DATAINF* data) {
  return m_module ? m_module->getData(&m_handle, message, data) : kNotBound;
}

LONG CTvqLink::TVQ_GetRange(TVQ_RANGEINF* range) { return m_module ? m_module->getRange(&m_handle, range) : kNotBound; }

LONG CTvqLink::TVQ_GetString(char* text, LONG kind, LONG value) {
  return m_module ? m_module->getString(&m_handle, text, kind, value) : kNotBound;
}

// ---- the links the wrappers use ---------------------------------------------------------

namespace {

TvqLinkFactory g_linkFactory = nullptr;

}  // namespace

TvqLinkFactory SetTvqLinkFactory(TvqLinkFactory factory) {
  const TvqLinkFactory previous = g_linkFactory;
  g_linkFactory = factory;
  return previous;
}

std::unique_ptr<CTvqPresetLink> MakeTvqLink() {
  return g_linkFactory ? g_linkFactory() : std::make_unique<CTvqPresetLink>(kTvqLinkVersion);
}

// ---- the preset link -------------------------------------------------------------------

CTvqPresetLink::CTvqPresetLink(LONG version) : CTvqLink(version) {}

CTvqPresetLink::~CTvqPresetLink() = default;

// Differs from the base only in the last argument, which makes Specify use the preset creator and
// the preset PrinterSpecifies.
LONG CTvqPresetLink::TVQ_PrinterSpecifies(TVQ_PRINTERTYPE* type, const char* name) { return Specify(type, name, true); }

// Needs both a bound module and the optional export in it, and answers kNotBound if either is
// missing. The other preset calls follow the same pattern.
LONG CTvqPresetLink::TVQ_SelectPreset(LONG* count, const ODUTIL_FILESPECA* file, const TVQ_PRESETINF* filter) {
  return Bound() && Bound()->selectPreset ? Bound()->selectPreset(Handle(), count, file, filter) : kNotBound;
}

LONG CTvqPresetLink::TVQ_GetPresetOfIndex(TVQ_PRESETDATA* data, LONG index) {
  return Bound() && Bound()->getPresetOfIndex ? Bound()->getPresetOfIndex(Handle(), data, index) : kNotBound;
}

LONG CTvqPresetLink::TVQ_GetPresetOfPresetID(TVQ_PRESETDATA* data, LONG id) {
  return Bound() && Bound()->getPresetOfId ? Bound()->getPresetOfId(Handle(), data, id) : kNotBound;
}

LONG CTvqPresetLink::TVQ_SetPresetOfIndex(LONG index, LONG item7) {
  return Bound() && Bound()->setPresetOfIndex ? Bound()->setPresetOfIndex(Handle(), index, item7) : kNotBound;
}

LONG CTvqPresetLink::TVQ_SetPresetOfPresetID(LONG id, LONG item7) {
  return Bound() && Bound()->setPresetOfId ? Bound()->setPresetOfId(Handle(), id, item7) : kNotBound;
}
