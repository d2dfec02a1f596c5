// Document page 901: the page-layout child 3250 in its client area.

#include "driver/ui/pages/shared/DocumentPages.h"
#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageChildDialogs.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/pages/shared/SheetPageCommon.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/PageMouseHook.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/ui/window/PropSheet.h"

namespace {

constexpr int kScaleField = 3261;
constexpr int kCopiesField = 3266;
constexpr LONG kInfoPanelToolTips = 16;
// These two are the fit and percentage bits of the scale flags, the same pair IsScalingOn tests.
constexpr DWORD kScaleToPaper = 0x2;
constexpr DWORD kScalePercent = 0x8;

// Sets up the shared sheet state and creates the child dialog, then the preview panel if the flags
// ask for one.
BOOL OnInitDialog(HWND page, SheetContext* context) {
  SheetState* state = context->state;
  state->propertySheet = GetParent(page);
  state->layoutChild = nullptr;
  // The child pointer was cleared just before, so without a child procedure it stays null. Apply
  // and the message forwarding test for that.
  if (DLGPROC child = GetPageChildDialogs().layoutChild) {
    state->layoutChild = context->resources->CreateDialog(kLayoutChildTemplate, page, child,
                                                          reinterpret_cast<LPARAM>(context));
    PlaceChild(state->layoutChild);
  }
  // The panel is shared through the sheet state, so one that already exists is kept and no second
  // one is made.
  if (state->previewPanel) return TRUE;
  const DWORD flags = ReadMessageFlagsValue(context->settings);
  if (!(flags & kMessagePreviewPanel)) return TRUE;
  context->settings->WriteMessageDialogFlags(static_cast<LONG>(flags));
  // The owner bit named here is the one OnDestroy tests before it takes the panel down.
  CreatePanelForPage(page, context, flags, kPanelOwnerLayout);
  return TRUE;
}

void OnNotify(HWND page, SheetContext* context, const NMHDR* header) {
  switch (header->code) {
    case PSN_HELP:
      ShowPageHelp(page, context, 1024);
      break;
    case PSN_RESET:
      ResetSheetPage(context);
      break;
    case PSN_APPLY:
      // Help is dismissed before the settings are read and handed over.
      DismissHelp(context);
      LayoutPageApply(page, context);
      break;
    case PSN_SETACTIVE:
      SendPageRequest(context->state->layoutChild, kRequestLayoutActive);
      break;
    case PSN_KILLACTIVE:
      SendPageRequest(context->state->layoutChild, kRequestInfoPanelClose);
      break;
    default:
      break;
  }
}

void OnDestroy(SheetContext* context) {
  SheetState* state = context->state;
  // Hooks go before the windows they serve.
  if (state->infoPanel) {
    RemoveDialogToolTips(kInfoPanelToolTips);
    DestroyAndClear(&state->infoPanel);
  }
  // The panel and its mouse hook go only if this page's owner bit is set; otherwise both are left
  // in place. The hook is removed before the child and the panel are destroyed.
  const bool ownsPanel = (state->panelOwner & kPanelOwnerLayout) != 0;
  if (ownsPanel) RemovePageMouseHook();
  DestroyAndClear(&state->layoutChild);
  if (ownsPanel) DestroyAndClear(&state->previewPanel);
}

}  // namespace

// Collects what is still only in the child's fields. The scale comes before the geometry that
// depends on it, and the DEVMODE is handed over last so that it holds every change.
void LayoutPageApply(HWND page, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  HWND child = context->state->layoutChild;
  // With scaling off the percentage field is left unread, because it may be blank then.
  if (child && (settings->GetOptionFlagsD() & (kScaleToPaper | kScalePercent))) {
    if (auto check = GetPageChildDialogs().checkLayoutScaleField) check(child, context);
    // The field is written again from the settings, so it shows the percentage that is about to be
    // applied.
    SetDlgItemInt(child, kScaleField, static_cast<UINT>(settings->GetScalePercent()), TRUE);
  }
  settings->RefreshPageGeometry();
  if (child) {
    BOOL read = FALSE;
    LONG copies = static_cast<LONG>(GetDlgItemInt(child, kCopiesField, &read, TRUE));
    // Unreadable text or a number below kFewestCopies gives kFewestCopies. The correction shows no
    // message, unlike the one in OnCopiesEdit.
    if (!read || copies < kFewestCopies) copies = kFewestCopies;
    if (copies > kMostCopies) copies = kMostCopies;
    settings->SetCopies(copies);
  }
  settings->RefreshPrintFlagsB8();
  HandOverDevMode(page, context, 1);
}

// The context is attached on WM_INITDIALOG. A message that finds no context or no sheet state
// returns FALSE and gets the default handling.
INT_PTR LayoutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SheetContext* context = AttachPageContext(page, lParam);
    return context && context->state ? OnInitDialog(page, context) : FALSE;
  }
  SheetContext* context = ContextOfWindow(page);
  if (!context || !context->state) return FALSE;
  switch (message) {
    // The child sends this from its edit fields when a number changes; lParam says what is wanted
    // of the panel.
    case WM_USER:
      OnPanelRequest(page, context, lParam, kPanelOwnerLayout);
      return TRUE;
    case WM_NOTIFY:
      OnNotify(page, context, reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case WM_DESTROY:
      OnDestroy(context);
      return TRUE;
    case WM_ACTIVATEAPP:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_PARENTNOTIFY:
      // These messages reach the page, so they are passed on unchanged for the child to act on as
      // well.
      if (context->state->layoutChild) SendMessageW(context->state->layoutChild, message, wParam, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}
