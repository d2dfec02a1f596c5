// The printer's device property sheet (DrvDevicePropertySheets) and the
// PrinterProperties entry that opens it.

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/DdiModule.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/sheets/PropertySheetCommon.h"
#include "driver/ui/ddi/sheets/SheetPages.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/UiResources.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

namespace {

// Serves the common property sheet UI's callbacks for a sheet of one page. INIT creates the
// session and leaves its pointer in info->UserData, where the later callbacks pick it up until
// DESTROY hands it to DestroySheet. PrinterProperties starts the sequence with a header on its own
// stack, which each callback reads again through lParamInit, so the header must outlive the sheet.
constexpr WORD kDevicePageTemplate = 31108;

// Builds the session's settings, context, page record and resources in that order, then adds the
// page. Returns 1 on success and -1 on failure; who disposes of the session afterwards depends on
// the step that failed.
LONG InitDeviceSheet(PROPSHEETUI_INFO* info, SheetSession* session) {
  CDriverSettings* settings = CreateDriverSettings(session->resultDevMode, session->printer, nullptr, nullptr);
  if (!settings) {
    FreeSheetSession(session);
    return -1;
  }
  session->settings = settings;
  auto* context = static_cast<SheetContext*>(SessionAlloc(session, sizeof(SheetContext)));
  SheetPageRecord* record = context ? NewSheetPageRecord(session, 0, nullptr, reinterpret_cast<LPARAM>(context)) : nullptr;
  if (!record) {
    FreeSheetSession(session);
    return -1;
  }
  context->settings = settings;
  context->session = session;
  CUiResources* resources = LoadSheetResources(settings, session->printer);
  if (!resources) {
    // Unlike the failures above, this one does not free the session but hands it over in UserData,
    // so a later callback can still reach it.
    info->UserData = reinterpret_cast<ULONG_PTR>(session);
    return -1;
  }
  context->resources = session->resources = resources;
  record->page.hInstance = resources->PageTemplateModule();
  // Stored before AddSheetPage, which receives the session but not info and so can find the common
  // UI's callback and handle only there.
  session->commonUiCallback = info->pfnComPropSheet;
  session->commonUiHandle = info->hComPropSheet;
  if (AddSheetPage(session, record, kDevicePageTemplate, 0, GetSheetPageProcedures().device)) {
    info->UserData = reinterpret_cast<ULONG_PTR>(session);
    info->Result = 0;
    return 1;
  }
  // The page could not be added. The resources are freed and their pointer cleared before the
  // session goes, and UserData becomes 0 so that a later callback meets the null check in
  // DeviceSheet instead of a freed session.
  if (session->resources) session->resources->Free();
  session->resources = nullptr;
  FreeSheetSession(session);
  info->UserData = 0;
  return -1;
}

LONG DeviceSheet(PROPSHEETUI_INFO* info, LPARAM lParam) {
  auto* header = info ? reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit) : nullptr;
  if (!header) return -1;
  SheetSession* session = info->Reason == PROPSHEETUI_REASON_INIT
                              ? CreateSheetSession(header->hPrinter, nullptr, kSessionDevice)
                              : reinterpret_cast<SheetSession*>(info->UserData);
  if (!session) {
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return InitDeviceSheet(info, session);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* infoHeader = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      if (!infoHeader) return -1;
      infoHeader->Flags = 0;
      // This title is null when the sheet was opened through PrinterProperties.
      infoHeader->pTitle = header->pszPrinterName;
      infoHeader->hInst = DdiModuleInstance();
      infoHeader->IconID = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      DestroySheet(info, session);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      // Passes the page's result on to whoever opened the sheet; PrinterProperties turns a zero
      // into FALSE.
      if (result) info->Result = static_cast<ULONG_PTR>(result->Result);
      return 1;
    }
    default:
      return -1;
  }
}

}  // namespace

LONG DrvDevicePropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  return GuardExport<LONG>(-1, [&] { return DeviceSheet(info, lParam); });
}

BOOL PrinterProperties(HWND owner, HANDLE printer) {
  return GuardExport<BOOL>(FALSE, [&] {
    DEVICEPROPERTYHEADER header{sizeof(DEVICEPROPERTYHEADER), 0, printer, nullptr};
    // Writing printer data tests whether the caller may change the printer.
    DWORD one = 1;
    if (SetPrinterDataW(printer, const_cast<LPWSTR>(u"ODPermission"), REG_DWORD, reinterpret_cast<BYTE*>(&one),
                        sizeof one) != ERROR_SUCCESS) {
      header.Flags |= DPS_NOPERMISSION;
    }
    // Starts at 1, so a sheet that leaves the slot untouched counts as success; a zero written
    // there, or a negative return, gives FALSE.
    DWORD result = 1;
    // A sheet that could not be shown at all is no success.
    if (CallCommonPropertySheetUI(owner, &DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result) < 0)
      return FALSE;
    return result != 0 ? TRUE : FALSE;
  });
}
