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
// CTvqPresetLink adds the preset operations; the application makes every
// link as one.

#include <memory>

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

 protected:
  struct Module;
  // Binds the exports of the printer's driver and creates the instance.
  LONG BindModule(const char* printerName, bool preset);
  const Module* Bound() const { return m_module.get(); }
  TvqHandle* Handle() { return &m_handle; }

 private:
  void Release();

  LONG m_version;
  std::unique_ptr<Module> m_module;
  TvqHandle m_handle{};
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
