/*
 * Supplies the steps a property sheet goes through: page procedures are registered once and read
 * back, page records are made in the session's heap, and each page is handed to the common UI
 * through the session's callback. SetSheetPageProcedures has to run before the sheets ask for
 * their procedures, or AddSheetPage answers 0. DestroySheet ends the session, after which its page
 * records are gone too.
 */
#include "driver/ui/ddi/sheets/PropertySheetCommon.h"

#include <mutex>

#include "driver/ui/ddi/sheets/SheetPages.h"
#include "driver/ui/pages/controls/CustomControls.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/UiResources.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

using CommonPropertySheetUIFn = LONG (*)(HWND owner, PFNPROPSHEETUI sheet, LPARAM lParam, DWORD* result);

// Guards g_pages, which is copied whole in both directions so that a reader cannot see a mix of
// old and new procedures.
std::mutex g_pagesLock;
SheetPageProcedures g_pages;

}  // namespace

void SetSheetPageProcedures(const SheetPageProcedures& procedures) {
  std::lock_guard guard(g_pagesLock);
  g_pages = procedures;
}

SheetPageProcedures GetSheetPageProcedures() {
  std::lock_guard guard(g_pagesLock);
  return g_pages;
}

LONG CallCommonPropertySheetUI(HWND owner, PFNPROPSHEETUI sheet, LPARAM lParam, DWORD* result) {
  HMODULE module = LoadLibraryW(u"compstui.dll");
  if (!module) return -1;
  LONG answer = -1;
  if (auto entry = reinterpret_cast<CommonPropertySheetUIFn>(GetProcAddress(module, "CommonPropertySheetUIW")))
    answer = entry(owner, sheet, lParam, result);
  FreeLibrary(module);
  return answer;
}

SheetPageRecord* NewSheetPageRecord(SheetSession* session, DWORD flags, HINSTANCE instance, LPARAM context) {
  auto* record = static_cast<SheetPageRecord*>(SessionAlloc(session, sizeof(SheetPageRecord)));
  if (!record) return nullptr;
  // The size covers the whole record, so the fields after the page are counted as part of it; they
  // stay null from the zero-filled block.
  record->page.dwSize = sizeof(SheetPageRecord);
  record->page.dwFlags = flags;
  record->page.hInstance = instance;
  record->page.lParam = context;
  return record;
}

LONG_PTR AddSheetPage(SheetSession* session, SheetPageRecord* record, WORD templateId, WORD iconId,
                      DLGPROC procedure) {
  if (!procedure || !session->commonUiCallback) return 0;
  record->page.pszTemplate = MAKEINTRESOURCEW(templateId);
  record->page.pszIcon = MAKEINTRESOURCEW(iconId);
  record->page.pfnDlgProc = procedure;
  HPROPSHEETPAGE page = CreatePropertySheetPageW(&record->page);
  if (!page) return 0;
  const LONG_PTR handle =
      session->commonUiCallback(session->commonUiHandle, CPSFUNC_ADD_HPROPSHEETPAGE, reinterpret_cast<LPARAM>(page), 0);
  // A refused page still belongs to this code and is destroyed here; an accepted one is left to
  // the UI.
  if (!handle) DestroyPropertySheetPage(page);
  return handle;
}

CUiResources* LoadSheetResources(CDriverSettings* settings, HANDLE printer) {
  return CUiResources::Load(settings->GetPrinterName(), settings->GetDriverName(), printer);
}

void DestroySheet(PROPSHEETUI_INFO* info, SheetSession* session) {
  if (session->resources) {
    // The window classes are unregistered while their module is still held, and the resources go
    // before the session that points to them.
    if (HMODULE classes = session->resources->ControlClassModule()) UnregisterCustomControls(classes);
    session->resources->Free();
    session->resources = nullptr;
  }
  FreeSheetSession(session);
  info->UserData = 0;
}
