#pragma once
// The driver entry points that libpravui.so exports: the print system's
// printer-interface functions (property sheets, capabilities, DEVMODE
// conversion, job attributes, document, printer and driver events), the
// job-data functions the spooler-side hook and job control ask by name, and
// the job-record builders job control binds by ordinal. No exception leaves
// any of them: each answers its documented value.

#include "driver/ui/ddi/jobrecords/JobDataRecords.h"
#include "driver/ui/ddi/jobrecords/JobStructRecords.h"
#include "platform/base/types/WinTypes.h"
#include "platform/print/DriverUi.h"

#define KAVELO_DDI_EXPORT extern "C" __attribute__((visibility("default")))

// Property sheets and document properties.
KAVELO_DDI_EXPORT LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
KAVELO_DDI_EXPORT LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam);
KAVELO_DDI_EXPORT BOOL PrinterProperties(HWND owner, HANDLE printer);
KAVELO_DDI_EXPORT LONG DrvDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                             DEVMODEW* in, DWORD mode);
KAVELO_DDI_EXPORT LONG DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                                     DEVMODEW* in);

// Capabilities, conversion, job attributes and initialisation.
KAVELO_DDI_EXPORT DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR deviceName, WORD capability, void* output,
                                              DEVMODEW* devMode);
KAVELO_DDI_EXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, LONG* size, DWORD mode);
KAVELO_DDI_EXPORT BOOL DrvQueryJobAttributes(HANDLE printer, DEVMODEW* devMode, DWORD level, LPBYTE info);
KAVELO_DDI_EXPORT BOOL DevQueryPrintEx(DEVQUERYPRINT_INFO* info);
KAVELO_DDI_EXPORT BOOL DllInitialize(HANDLE module, ULONG reason, void* reserved);
KAVELO_DDI_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE info);

// Events.
KAVELO_DDI_EXPORT int DrvDocumentEvent(HANDLE printer, HDC dc, int event, ULONG inSize, void* in, ULONG outSize,
                                       void* out);
KAVELO_DDI_EXPORT BOOL DrvPrinterEvent(LPWSTR printerName, int event, DWORD flags, LPARAM param);
KAVELO_DDI_EXPORT BOOL DrvDriverEvent(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM param);

// Job data for the spooler-side hook and job control.
KAVELO_DDI_EXPORT DWORD DRVUIGetPrePrintStatus(DEVMODEW* devMode, HANDLE printer);
KAVELO_DDI_EXPORT BOOL DRVUIGetUIData2(DEVMODEW* devMode, BYTE* out, void* unused, LPWSTR printerName);
KAVELO_DDI_EXPORT BOOL DRVUIGetJobDataEx2(DEVMODEW* devMode, BYTE* record, LPWSTR printerName);
KAVELO_DDI_EXPORT BOOL DRVUIGetInkSet(DEVMODEW* devMode, BYTE* out, LPWSTR printerName);

// Job records for job control.
KAVELO_DDI_EXPORT INT_PTR CreateStruct(int type, QuibInfo* info, ...);
KAVELO_DDI_EXPORT void DestroyStruct(int type, void* structure, int* result);
KAVELO_DDI_EXPORT QuibInfo* CreateQuibInfo(const QuibRequest* request);
KAVELO_DDI_EXPORT BOOL DestroyQuibInfo(QuibInfo* info);

// The ordinals of these exports; a module that exports them lists the pairs
// in its ModuleOrdinals table.
// clang-format off
#define KAVELO_DDI_ORDINALS                                                                       \
  {100, "CreateStruct"}, {101, "DestroyStruct"}, {102, "CreateQuibInfo"}, {103, "DestroyQuibInfo"}, \
  {104, "DRVUIGetInkSet"}, {105, "DRVUIGetJobDataEx2"}, {106, "DRVUIGetPrePrintStatus"},          \
  {107, "DRVUIGetUIData2"}, {108, "DllInitialize"}, {109, "DrvAdvancedDocumentProperties"},        \
  {110, "DrvDocumentProperties"}, {111, "DevQueryPrintEx"}, {112, "DrvConvertDevMode"},           \
  {113, "DrvDeviceCapabilities"}, {114, "DrvDevicePropertySheets"}, {115, "DrvDocumentEvent"},    \
  {116, "DrvDocumentPropertySheets"}, {117, "DrvDriverEvent"}, {118, "DrvPrinterEvent"},          \
  {120, "DrvQueryJobAttributes"}, {121, "DrvUpgradePrinter"}, {153, "PrinterProperties"}
// clang-format on
