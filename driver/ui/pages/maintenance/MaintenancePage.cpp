// Document page 902: the maintenance child 910 in its client area; on
// apply it also stores the temporary folder the child asked for.

#include "driver/ui/pages/shared/DocumentPages.h"
#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageChildDialogs.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/pages/shared/SheetPageCommon.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/PageMouseHook.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/window/PropSheet.h"

namespace {

constexpr DWORD kTempFilePathId = 103;

// The preview panel is shared through the sheet state: a page that finds one already there leaves
// it alone. Otherwise the panel is created here, marked as owned by this page, but only if the
// stored flags ask for it.
BOOL OnInitDialog(HWND page, SheetContext* context) {
  SheetState* state = context->state;
  state->propertySheet = GetParent(page);
  if (DLGPROC child = GetPageChildDialogs().maintenanceChild) {
    state->maintenanceChild = context->resources->CreateDialog(kMaintenanceChildTemplate, page, child,
                                                               reinterpret_cast<LPARAM>(context));
    PlaceChild(state->maintenanceChild);
  }
  if (state->previewPanel) return TRUE;
  const DWORD flags = ReadMessageFlagsValue(context->settings);
  if (!(flags & kMessagePreviewPanel)) return TRUE;
  SetMessageFlags(context->settings, flags);
  CreatePanelForPage(page, context, flags, kPanelOwnerMaintenance);
  return TRUE;
}

void OnNotify(HWND page, SheetContext* context, const NMHDR* header) {
  switch (header->code) {
    case PSN_HELP:
      ShowPageHelp(page, context, 768);
      break;
    case PSN_RESET:
      ResetSheetPage(context);
      break;
    case PSN_APPLY:
      DismissHelp(context);
      MaintenancePageApply(page, context);
      break;
    default:
      break;
  }
}

}  // namespace

// The folder is stored before the session test, so it is written even when there is no session and
// no DEVMODE is handed over.
void MaintenancePageApply(HWND page, SheetContext* context) {
  SheetState* state = context->state;
  CDriverSettings* settings = context->settings;
  // Without a request the stored folder stays untouched.
  if (state->tempFolderRequest == 1) {
    settings->EnsurePrinterRegistryKey(0);
    // The registry wants the size in bytes with the closing null included: "/tmp" has 4
    // characters, so 4 * 2 + 2 = 10.
    const DWORD bytes = static_cast<DWORD>(lstrlenW(state->tempFolderPath)) * 2 + 2;
    settings->SetValue(nullptr, nullptr, kTempFilePathId, REG_SZ, state->tempFolderPath, bytes, 0);
    WritePmFlagFromOptions(settings);
  }
  if (!context->session) return;
  HandOverDevMode(page, context, 2);
  // A property sheet takes the outcome of PSN_APPLY from DWLP_MSGRESULT, which counts because the
  // page procedure returns TRUE for WM_NOTIFY.
  SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
}

INT_PTR MaintenancePageProc(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SheetContext* context = AttachPageContext(page, lParam);
    return context && context->state ? OnInitDialog(page, context) : FALSE;
  }
  // Messages that come before WM_INITDIALOG has attached the context end here with FALSE.
  SheetContext* context = ContextOfWindow(page);
  if (!context || !context->state) return FALSE;
  switch (message) {
    case WM_USER:
      OnPanelRequest(page, context, lParam, kPanelOwnerMaintenance);
      return TRUE;
    case WM_NOTIFY:
      OnNotify(page, context, reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case WM_DESTROY: {
      SheetState* state = context->state;
      // Only the page whose owner bit is set takes down the mouse hook and the panel; a panel of
      // another page must outlive this one. The bit is read before anything is destroyed, and the
      // hook goes before the windows.
      const bool ownsPanel = (state->panelOwner & kPanelOwnerMaintenance) != 0;
      if (ownsPanel) RemovePageMouseHook();
      DestroyAndClear(&state->maintenanceChild);
      if (ownsPanel) DestroyAndClear(&state->previewPanel);
      return TRUE;
    }
    default:
      return FALSE;
  }
}
