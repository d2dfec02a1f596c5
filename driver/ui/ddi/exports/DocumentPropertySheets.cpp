// The document property sheet (DrvDocumentPropertySheets), with and without
// UI, and the set-up of the records its pages share.

#include <cstring>
#include <new>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/DdiModule.h"
#include "driver/ui/ddi/exports/DevModeConversion.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/sheets/PropertySheetCommon.h"
#include "driver/ui/ddi/sheets/SheetPages.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/ProgramLaunch.h"
#include "driver/ui/sheetsupport/help/HtmlHelpHost.h"
#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"
#include "driver/ui/sheetsupport/sheet/UiResources.h"

namespace {

// Works in two ways through one entry point. Without a PROPSHEETUI_INFO, lParam is the header
// itself and the DEVMODE is merged and copied out at once. With one, it acts as the common UI's
// callback: INIT creates a session, builds the context that the pages share and adds the pages,
// UserData carries the session from callback to callback, and SET_RESULT copies the session's
// DEVMODE to the caller after OK.
constexpr DWORD kPmFlagId = 107;
constexpr DWORD kOptionPmBit2 = 0x80;  // PMFlag 0x2
constexpr DWORD kOptionPmBit1 = 0x40;  // PMFlag 0x1
constexpr DWORD kOptionPmBit4 = 0x800; // PMFlag 0x4
constexpr DWORD kAllInkDisplay = 7;
constexpr UINT kHelpMenuTextId = 9499;

// The procedure is held as a pointer to a member of SheetPageProcedures, not as an address, so the
// table can be constant while the procedures themselves are fetched at run time.
struct DocumentPage {
  WORD templateId;
  WORD iconId;
  DLGPROC SheetPageProcedures::*procedure;
};
constexpr DocumentPage kDocumentPages[kDocumentPageCount] = {
    {900, 7200, &SheetPageProcedures::main},
    {901, 7201, &SheetPageProcedures::layout},
    {902, 7202, &SheetPageProcedures::maintenance},
};

// DM_UPDATE or DM_COPY must be in the mode for the caller's output to be written; otherwise it is
// left as it was.
bool CopiesOut(DWORD mode) { return (mode & (DM_UPDATE | DM_COPY)) != 0; }

// The settings, resource modules and shared state of a new document sheet.
BOOL BuildSheetContext(SheetContext* context, const DOCUMENTPROPERTYHEADER* header, SheetSession* session) {
  CDriverSettings* settings = CreateDriverSettings(session->resultDevMode, session->printer, nullptr, nullptr);
  if (!settings) return FALSE;
  // Each object is recorded in the session as soon as it exists. When a later step returns FALSE,
  // what was made so far can therefore still be reached through the session, and nothing is undone
  // here.
  context->settings = session->settings = settings;
  CUiResources* resources = LoadSheetResources(settings, session->printer);
  if (!resources) return FALSE;
  context->resources = session->resources = resources;
  // Help is optional: if the allocation fails the sheet still opens, and InitDocumentSheet then
  // leaves PSP_HASHELP off the pages.
  auto* helpHost = new (std::nothrow) CHtmlHelpHost();
  context->helpHost = session->helpHost = helpHost;
  if (helpHost) {
    WCHAR menuText[MAX_PATH] = {};
    resources->LoadString(kHelpMenuTextId, menuText, MAX_PATH);
    helpHost->SetMenuText(menuText);
  }
  session->permission = (header->fMode & DM_NOPERMISSION) ? 0 : 1;

  auto* state = static_cast<SheetState*>(SessionAlloc(session, sizeof(SheetState)));
  if (!state) return FALSE;
  context->state = state;

  // All three bits are cleared first, so that none survives from before when PMFlag is missing or
  // has the bit off. A PMFlag of 0x5 then sets 0x40 and 0x800 and leaves 0x80 clear.
  settings->ChangePrintFlagsB(kOptionPmBit2 | kOptionPmBit1 | kOptionPmBit4, 0);
  WORD pmFlag = 0;
  DWORD size = sizeof pmFlag;
  if (settings->QueryValue(nullptr, nullptr, kPmFlagId, &pmFlag, &size, 0) == 0) {
    if (pmFlag & 0x2) settings->ChangePrintFlagsB(kOptionPmBit2, 1);
    if (pmFlag & 0x1) settings->ChangePrintFlagsB(kOptionPmBit1, 1);
    if (pmFlag & 0x4) settings->ChangePrintFlagsB(kOptionPmBit4, 1);
  }
  settings->SetUiStateWord(0);
  LONG messageFlags = 0;
  // A failed read may have left something in the variable, so it is put back to 0 before the
  // comparison.
  if (!settings->ReadMessageDialogFlags(&messageFlags)) messageFlags = 0;
  if (settings->GetDialogFlags() != messageFlags) settings->SetDialogFlags(messageFlags);

  DWORD keltFlags = 0;
  LONG kelt = 0;
  SyncKeltSetting(session->printer, settings, &keltFlags, &kelt);
  // Bit 0 of kelt rules the status monitor out without further checks. Otherwise a command line is
  // built as a trial, for kind 5 and without a job, and then dropped; only the answers 3 and 4
  // mark the monitor as usable.
  if (kelt & 1) {
    state->statusMonitorUsable = 0;
  } else {
    WCHAR commandLine[MAX_PATH] = {};
    const LONG kind = BuildMonitorCommandLine(commandLine, MAX_PATH, session->printer, 5, nullptr, settings);
    state->statusMonitorUsable = kind == 3 || kind == 4 ? 1 : 0;
  }
  if (settings->TestOptionFlagsD(0x40)) settings->ChangeOptionFlagsDExact(0x4F, 0);
  state->inkDisplayFlags = kAllInkDisplay;
  context->themeHelper = session->themeHelper = CreateThemeHelper(nullptr);
  return TRUE;
}

// No UI: the caller's DEVMODE merged into the printer's settings and copied
// out when the mode asks.
LONG DocumentPropertiesWithoutUi(DOCUMENTPROPERTYHEADER* header) {
  // Set before the mode is looked at, so a caller that only asks for the size finds it in cbOut as
  // well as in the return value.
  header->cbOut = kDriverDevModeSize;
  if (header->fMode == 0 || !header->pdmOut) return kDriverDevModeSize;
  SheetSession* session = CreateSheetSession(header->hPrinter, header->pdmIn, kSessionDocument);
  if (!session) return -1;
  if (CopiesOut(header->fMode)) {
    CopyResultDevMode(reinterpret_cast<const DEVMODEW*>(session->resultDevMode), header->pdmIn, header->pdmOut);
  }
  FreeSheetSession(session);
  // Also the answer when the mode asked for no copy; only a session that could not be created
  // gives -1.
  return 1;
}

// Returns 1 when every page was added and -1 otherwise. The session is not freed on failure: it is
// left in UserData, where a DESTROY callback can find it.
LONG InitDocumentSheet(PROPSHEETUI_INFO* info, const DOCUMENTPROPERTYHEADER* header, SheetSession* session) {
  auto* context = static_cast<SheetContext*>(SessionAlloc(session, sizeof(SheetContext)));
  session->printer = header->hPrinter;
  if (!context || !BuildSheetContext(context, header, session)) {
    info->UserData = reinterpret_cast<ULONG_PTR>(session);
    return -1;
  }
  context->session = session;
  const DWORD pageFlags =
      session->helpHost && session->helpHost->IsHtmlHelpPresent() ? PSP_USEICONID | PSP_HASHELP : PSP_USEICONID;
  SheetPageRecord* record = NewSheetPageRecord(session, pageFlags, session->resources->PageTemplateModule(),
                                               reinterpret_cast<LPARAM>(context));
  // The callback, its handle and UserData are all set before the pages are added, because
  // AddSheetPage works from the session and a failure among the pages must leave the session
  // reachable.
  session->commonUiCallback = info->pfnComPropSheet;
  session->commonUiHandle = info->hComPropSheet;
  info->Result = 0;
  info->UserData = reinterpret_cast<ULONG_PTR>(session);
  if (!record) return -1;
  const SheetPageProcedures procedures = GetSheetPageProcedures();
  // One record serves all pages in turn, with the template, icon and procedure changing at each
  // call. If a page fails, the handles of those already added stay in pageHandles.
  for (int i = 0; i < kDocumentPageCount; ++i) {
    const DocumentPage& page = kDocumentPages[i];
    const LONG_PTR handle = AddSheetPage(session, record, page.templateId, page.iconId, procedures.*page.procedure);
    if (!handle) return -1;
    session->pageHandles[i] = handle;
  }
  return 1;
}

LONG DocumentSheet(PROPSHEETUI_INFO* info, LPARAM lParam) {
  // As a callback, lParam means something different for each reason, so the header is then taken
  // from lParamInit.
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info ? info->lParamInit : lParam);
  if (!header) return -1;
  if (!info) return DocumentPropertiesWithoutUi(header);
  SheetSession* session = info->Reason == PROPSHEETUI_REASON_INIT
                              ? CreateSheetSession(header->hPrinter, header->pdmIn, kSessionDocument)
                              : reinterpret_cast<SheetSession*>(info->UserData);
  // Reached when INIT could not create a session, or when a later callback finds none in UserData.
  if (!session) {
    info->UserData = 0;
    return -1;
  }
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT:
      return InitDocumentSheet(info, header, session);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: {
      auto* infoHeader = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
      if (!infoHeader) return -1;
      infoHeader->Flags = 0;
      infoHeader->pTitle = nullptr;
      infoHeader->hInst = DdiModuleInstance();
      infoHeader->IconID = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_DESTROY:
      DestroySheet(info, session);
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: {
      const auto* result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
      // Leaving the sheet in any way other than OK keeps the caller's DEVMODE as it was, as does a
      // mode without a copy flag.
      if (result && result->Result == CPSUI_OK && CopiesOut(header->fMode) && header->pdmOut)
        std::memcpy(header->pdmOut, session->resultDevMode, kDriverDevModeSize);
      return 1;
    }
    default:
      return -1;
  }
}

}  // namespace

LONG DrvDocumentPropertySheets(PROPSHEETUI_INFO* info, LPARAM lParam) {
  return GuardExport<LONG>(-1, [&] { return DocumentSheet(info, lParam); });
}
