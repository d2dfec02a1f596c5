/*
 * Carries a document page from opening to closing: the context is attached first, the preview
 * panel is created on demand, requests are handled while the page is open, and the DEVMODE is then
 * restored on reset or handed over on apply. The pages work on one SheetState, so a panel made by
 * one page is found by the next and is not made twice. Most helpers use the context without a null
 * check, so callers must have a valid one.
 */
#include "driver/ui/pages/shared/SheetPageCommon.h"

#include <cstring>

#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/pages/shared/PreviewPanelDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/HtmlHelpHost.h"
#include "driver/ui/sheetsupport/help/PageMouseHook.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/window/PropSheet.h"

SheetContext* AttachPageContext(HWND page, LPARAM initParam) {
  const auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(initParam);
  auto* context = record ? reinterpret_cast<SheetContext*>(record->lParam) : nullptr;
  SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  return context;
}

void DismissHelp(SheetContext* context) {
  if (context->helpHost) context->helpHost->DismissHelperWindow();
}

void ResetSheetPage(SheetContext* context) {
  DismissHelp(context);
  // The copy is put back before the shared data is released.
  RestoreDevMode(context, context->state->devModeCopy);
  ReleasePageSharedData(context);
}

void HandOverDevMode(HWND, SheetContext* context, int pageIndex) {
  SheetSession* session = context->session;
  // Without a session the shared data is not released here either.
  if (!session) return;
  CDriverSettings* settings = context->settings;
  const DEVMODEW* current = settings->GetPublicDevMode();
  // The public part, then the private part behind it.
  const std::size_t bytes = static_cast<std::size_t>(current->dmSize) + current->dmDriverExtra;
  // The copy is capped at the size of the result buffer, so a longer DEVMODE loses the end of its
  // private part instead of overrunning the session.
  std::memcpy(session->resultDevMode, current, bytes < sizeof session->resultDevMode ? bytes : sizeof session->resultDevMode);
  ReleasePageSharedData(context);
  // The result is copied before this call, so it is complete when the common UI hears of it.
  // pageIndex must be a valid index into pageHandles.
  if (session->commonUiCallback)
    session->commonUiCallback(session->commonUiHandle, CPSFUNC_SET_RESULT, session->pageHandles[pageIndex], CPSUI_OK);
}

void PlaceChild(HWND child) {
  if (child) SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CreatePanelForPage(HWND page, SheetContext* context, DWORD messageFlags, unsigned owner) {
  SheetState* state = context->state;
  if (state->previewPanel || !(messageFlags & kMessagePreviewPanel)) return;
  state->previewPanel = context->resources->CreateDialog(kPreviewPanelTemplate, page, &PreviewPanelProc,
                                                         reinterpret_cast<LPARAM>(context));
  if (!state->previewPanel) return;
  // The owner is recorded only after creation succeeds; after a failure previewPanel stays null
  // and a later page can try again.
  state->panelOwner = static_cast<WORD>(owner);
  SendPageRequest(state->previewPanel, kRequestPreviewRedraw);
  // The side is set before positioning, which receives the same state.
  state->panelSide = 1;
  PositionBesideParent(state->previewPanel, state);
  ShowWindow(state->previewPanel, SW_SHOW);
  EnableWindow(state->previewPanel, TRUE);
  InstallPageMouseHook(page);
}

void OnPanelRequest(HWND page, SheetContext* context, LPARAM code, unsigned owner) {
  SheetState* state = context->state;
  if (code == kRequestMouseHook) {
    // Only the page whose bit is set moves the panel, so a mouse message reaching another page
    // leaves it alone.
    if (state->previewPanel && IsWindowVisible(state->previewPanel) && (state->panelOwner & owner))
      PositionBesideParent(state->previewPanel, state);
  } else if (code == kRequestPanelClosed && state->previewPanel) {
    // The panel is hidden, not destroyed: its handle stays in the state, and CreatePanelForPage
    // will not make a second one.
    ShowWindow(state->previewPanel, SW_HIDE);
    EnableWindow(state->previewPanel, FALSE);
  } else if ((owner == kPanelOwnerLayout && code == kRequestLayoutChanged) ||
             (owner == kPanelOwnerMaintenance && code == kRequestMaintenanceChanged)) {
    MarkPageChanged(page, context);
  }
}

void DestroyAndClear(HWND* window) {
  if (*window) DestroyWindow(*window);
  *window = nullptr;
}

void ReadDataFileText(CDriverSettings* settings, LPCWSTR section, LPCWSTR key, LPCWSTR fallback, LPWSTR out,
                      int capacity) {
  WCHAR file[MAX_PATH] = {};
  settings->GetDataFilePath(file, MAX_PATH);
  settings->ReadDataFileString(section, key, out, static_cast<DWORD>(capacity), fallback, file);
}

// Null compares equal to an empty string.
bool WStringEquals(LPCWSTR a, LPCWSTR b) { return WStringView(a ? a : u"") == WStringView(b ? b : u""); }

void WritePmFlagFromOptions(CDriverSettings* settings) {
  constexpr DWORD kPmFlagId = 107;
  struct Mirror {
    WORD bit;
    DWORD option;
  };
  constexpr Mirror kMirrors[] = {{0x2, 0x80}, {0x1, 0x40}, {0x4, 0x800}};
  WORD pmFlag = 0;
  DWORD size = sizeof pmFlag;
  // A failed query starts from 0, whatever it left in the variable.
  if (settings->QueryValue(nullptr, nullptr, kPmFlagId, &pmFlag, &size, 0) != 0) pmFlag = 0;
  // With 0x9 stored and only option 0x80 on, bit 0x2 is set and bits 0x1 and 0x4 are cleared,
  // giving 0xA; bit 0x8 survives.
  for (const Mirror& m : kMirrors)
    pmFlag = settings->TestPrintFlagsB(m.option) ? static_cast<WORD>(pmFlag | m.bit) : static_cast<WORD>(pmFlag & ~m.bit);
  settings->SetValue(nullptr, nullptr, kPmFlagId, REG_BINARY, &pmFlag, sizeof pmFlag, 0);
}

void DisableWithoutPermission(HWND child, const SheetContext* context) {
  // A missing session counts as permission, so the controls stay as they are.
  if (!context->session || context->session->permission != 0) return;
  // Walks the direct children only. Skipping those already disabled avoids needless calls when
  // this runs again on each paint.
  for (HWND control = GetWindow(child, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT))
    if (IsWindowEnabled(control)) EnableWindow(control, FALSE);
}
