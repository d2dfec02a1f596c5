/*
 * Finds the configuration module of a driver by printer handle or driver name, loads it, and calls
 * the entry points it exports. Both factories end in the path constructor, and the object then
 * owns one library reference until it is destroyed or moved from. Each driver call looks its entry
 * up afresh through Lookup, so an object without a module takes the same path as a missing export.
 */
#include "platform/print/DriverUiModule.h"

#include <utility>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"

CDriverUiModule::CDriverUiModule(const WString& path) {
  // A failed load leaves the handle null, just as an empty path does, so callers see no error.
  if (!path.empty()) m_module = LoadLibraryW(path.c_str());
}

CDriverUiModule CDriverUiModule::ForPrinter(HANDLE printer) {
  DWORD needed = 0;
  // With no buffer this call can only report the size; needed staying 0 means there is nothing to
  // fetch.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return {};
  // The strings of the record lie inside buffer, so the path is copied and loaded before buffer
  // goes.
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  return info->pConfigFile ? CDriverUiModule(WString(info->pConfigFile)) : CDriverUiModule();
}

CDriverUiModule CDriverUiModule::ForDriver(WStringView driverName) {
  DriverRecord driver;
  if (CPrinterStore::GetDriver(driverName, &driver) != ERROR_SUCCESS) return {};
  return CDriverUiModule(driver.configFile);
}

CDriverUiModule::~CDriverUiModule() {
  if (m_module) FreeLibrary(m_module);
}

CDriverUiModule::CDriverUiModule(CDriverUiModule&& other) noexcept : m_module(std::exchange(other.m_module, nullptr)) {}

CDriverUiModule& CDriverUiModule::operator=(CDriverUiModule&& other) noexcept {
  // Without this test a self-move would free the module and then keep its stale handle.
  if (this != &other) {
    if (m_module) FreeLibrary(m_module);
    m_module = std::exchange(other.m_module, nullptr);
  }
  return *this;
}

void* CDriverUiModule::Lookup(const char* name) const {
  return m_module ? reinterpret_cast<void*>(GetProcAddress(m_module, name)) : nullptr;
}

int CDriverUiModule::DocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize,
                                   void* out) const {
  auto entry = Entry<PFN_DrvDocumentEvent>("DrvDocumentEvent");
  return entry ? entry(printer, dc, event, inSize, in, outSize, out) : DOCUMENTEVENT_UNSUPPORTED;
}

void CDriverUiModule::PrinterEvent(const WString& printerName, int event, LPARAM param) const {
  if (auto entry = Entry<PFN_DrvPrinterEvent>("DrvPrinterEvent"))
    entry(const_cast<LPWSTR>(printerName.c_str()), event, PRINTER_EVENT_FLAG_NO_UI, param);
}

std::vector<BYTE> CDriverUiModule::DefaultDevMode(const WString& printerName) const {
  auto convert = Entry<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  if (!convert) return {};
  LONG size = 0;
  convert(const_cast<LPWSTR>(printerName.c_str()), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT);
  // The first call's result is ignored: size decides, and one still 0 or negative stops here
  // before it becomes a huge allocation.
  if (size < static_cast<LONG>(sizeof(DEVMODEW))) return {};
  std::vector<BYTE> devMode(static_cast<std::size_t>(size), 0);
  if (!convert(const_cast<LPWSTR>(printerName.c_str()), nullptr, reinterpret_cast<DEVMODEW*>(devMode.data()), &size,
               CDM_DRIVER_DEFAULT)) {
    return {};
  }
  return DevModeBytes(reinterpret_cast<const DEVMODEW*>(devMode.data()));
}
