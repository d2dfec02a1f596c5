#pragma once
// The configuration module of a printer's driver (the driver's
// "Configuration File"), loaded for the print system's calls into the
// driver's user interface: document properties, device capabilities, the
// driver's default DEVMODE, and the document and printer events. A driver
// without such a module, or a module without the entry asked for, is not
// asked, as the spooler leaves a driver that does not answer.

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/DriverUi.h"

class CDriverUiModule {
 public:
  CDriverUiModule() = default;
  // The module of an open printer's driver, or of a driver of the store.
  static CDriverUiModule ForPrinter(HANDLE printer);
  static CDriverUiModule ForDriver(WStringView driverName);
  ~CDriverUiModule();
  CDriverUiModule(CDriverUiModule&& other) noexcept;
  CDriverUiModule& operator=(CDriverUiModule&& other) noexcept;
  CDriverUiModule(const CDriverUiModule&) = delete;
  CDriverUiModule& operator=(const CDriverUiModule&) = delete;

  // An entry point by its export name; null without module or entry.
  template <class Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(Lookup(name));
  }

  // The driver's document event; DOCUMENTEVENT_UNSUPPORTED without the entry.
  int DocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize, void* out) const;
  // The driver's printer event; nothing without the entry.
  void PrinterEvent(const WString& printerName, int event, LPARAM param) const;
  // The driver's default DEVMODE for a printer (CDM_DRIVER_DEFAULT); empty
  // when the driver gives none.
  std::vector<BYTE> DefaultDevMode(const WString& printerName) const;

 private:
  explicit CDriverUiModule(const WString& path);
  void* Lookup(const char* name) const;

  HMODULE m_module = nullptr;
};
