#pragma once
// The application's link to the printer-settings interface of the printer
// driver: a thin class over the TVQ_* exports of the driver's libpravui.so.
// The module is the configuration module of the printer's own driver,
// loaded at run time when the link is bound to a printer, so the link
// always talks to the driver that serves that printer. Every operation
// answers the interface's result code, 0 on success; before a printer is
// bound (and for a printer whose driver offers no such interface) the
// settings operations answer 8.
//
// A printer that the interface does not serve (its driver names no
// configuration module, or a file that is no module, or one without the
// interface, or the interface takes its model for none of its own) is told
// apart from one whose settings could not be opened: for the second,
// Failure says why.
//
// CTvqPresetLink adds the preset operations; the application makes every
// link as one.

#include <memory>
#include <string>

#include "driver/ui/tvq/interface/TvqExports.h"
#include "platform/base/types/WinTypes.h"

// The interface version the application is written for.
constexpr LONG kTvqLinkVersion = 20000;

class CTvqLink {
 public:
  explicit CTvqLink(LONG version);
  virtual ~CTvqLink();
  CTvqLink(const CTvqLink&) = delete;
  CTvqLink& operator=(const CTvqLink&) = delete;

  // name: the printer name in a zero-filled buffer of 512 bytes.
  virtual LONG TVQ_PrinterSpecifies(TVQ_PRINTERTYPE* type, const char* name);
  virtual LONG TVQ_SetToDriver();
  virtual LONG TVQ_GetDevMode(DEVMODEA* devMode, LONG* size);
  virtual LONG TVQ_SetDevMode(const DEVMODEA* devMode);
  virtual LONG TVQ_GetPrintingInfo(TVQ_PRINTINGINF* info);
  virtual LONG TVQ_PrintDialog(int* outcome);
  virtual LONG TVQ_SetData(char* message, const TVQ_DATAINF* data);
  virtual LONG TVQ_GetData(char* message, TVQ_DATAINF* data);
  virtual LONG TVQ_GetRange(TVQ_RANGEINF* range);
  virtual LONG TVQ_GetString(char* text, LONG kind, LONG value);

  // Why the last binding to a printer failed where the printer's driver
  // serves the interface and its settings could not be opened: what
  // failed, on which module or file, and the system's reason ("cannot load
  // the module PATH: PATH cannot be opened: Too many open files"); empty
  // after a binding that succeeded, and for a printer the interface does
  // not serve.
  const std::string& Failure() const { return m_failure; }

 protected:
  struct Module;
  // Binds the exports of the printer's driver and creates the instance.
  LONG BindModule(const char* printerName, bool preset);
  const Module* Bound() const { return m_module.get(); }
  TvqHandle* Handle() { return &m_handle; }
  // Binds and asks the driver for the printer's type with the bound
  // module's PrinterSpecifies export of the form asked for, keeping why it
  // failed (Failure).
  LONG Specify(TVQ_PRINTERTYPE* type, const char* name, bool preset);

 private:
  void Release();

  LONG m_version;
  std::unique_ptr<Module> m_module;
  TvqHandle m_handle{};
  std::string m_failure;
};

class CTvqPresetLink;
// Makes the links of the application's wrappers. Tests install one of
// their own (to see what the driver is asked, in order); null installs the
// plain one again. Answers the previous factory.
using TvqLinkFactory = std::unique_ptr<CTvqPresetLink> (*)();
TvqLinkFactory SetTvqLinkFactory(TvqLinkFactory factory);
// A new link by the installed factory.
std::unique_ptr<CTvqPresetLink> MakeTvqLink();

class CTvqPresetLink : public CTvqLink {
 public:
  explicit CTvqPresetLink(LONG version);
  ~CTvqPresetLink() override;

  LONG TVQ_PrinterSpecifies(TVQ_PRINTERTYPE* type, const char* name) override;
  virtual LONG TVQ_SelectPreset(LONG* count, const ODUTIL_FILESPECA* file, const TVQ_PRESETINF* filter);
  virtual LONG TVQ_GetPresetOfIndex(TVQ_PRESETDATA* data, LONG index);
  virtual LONG TVQ_GetPresetOfPresetID(TVQ_PRESETDATA* data, LONG id);
  virtual LONG TVQ_SetPresetOfIndex(LONG index, LONG item7);
  virtual LONG TVQ_SetPresetOfPresetID(LONG id, LONG item7);
};
