// Document page 900: the main settings, with the simple child 2300 and the
// advanced child 2500 (one shown at a time) and, when this page opens
// first, the sheet's preview panel.

#include <cstring>

#include "driver/ui/pages/advanced/AdvancedChild.h"
#include "driver/ui/pages/advanced/ConfirmAdvancedDialog.h"
#include "driver/ui/pages/shared/DocumentPages.h"
#include "driver/ui/pages/main/MainChild.h"
#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/pages/shared/PreviewPanelDialog.h"
#include "driver/ui/pages/shared/SheetPageCommon.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/help/PageMouseHook.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/window/PropSheet.h"

namespace {

// Single bit in the mode selector, which MainPageApply sets without touching the other bits.
constexpr LONG kModeMarker = 0x8000;
constexpr LONG kMessagePanelToolTips = 4;

// Visibility and enabled state change together here, because OnNotify and the edge dialog ask
// IsWindowEnabled to find out which child is in use. A child that could not be created is null and
// is skipped.
void ShowChild(HWND child, bool show) {
  if (!child) return;
  ShowWindow(child, show ? SW_SHOW : SW_HIDE);
  EnableWindow(child, show ? TRUE : FALSE);
}

// The DEVMODE copy PSN_RESET puts back, taken once per sheet.
void TakeDevModeCopy(SheetContext* context) {
  SheetState* state = context->state;
  // A copy that already exists is kept. Taking it again when the page reopens would replace the
  // starting values with edited ones. The block stays locked, since the sheet state holds just the
  // pointer.
  if (state->devModeCopy) return;
  HGLOBAL block = GlobalAlloc(GHND, kDriverDevModeSize);
  if (!block) return;
  state->devModeCopy = GlobalLock(block);
  std::memcpy(state->devModeCopy, context->settings->GetDevMode(), kDriverDevModeSize);
}

// "MESDLG_FLAG" replaces the DEVMODE's flags; the driver data file can
// switch the photo message off for good.
DWORD LoadMessageFlags(CDriverSettings* settings) {
  DWORD flags = ReadMessageFlagsValue(settings);
  // With the photo bit already set, the data file is not consulted. Otherwise the text OFF adds
  // that bit, any other text leaves the flags as read, and the result is written back to the
  // settings.
  if (!(flags & kMessagePhotoOff)) {
    WCHAR text[64] = {};
    ReadDataFileText(settings, u"Printer Driver Information", u"PhotoMes", u"", text, 64);
    if (WStringEquals(text, u"OFF")) flags |= kMessagePhotoOff;
    settings->WriteMessageDialogFlags(static_cast<LONG>(flags));
  }
  SetMessageFlags(settings, flags);
  return flags;
}

// The message flags are loaded before the children are shown, because they decide which child the
// user meets first and whether the preview panel starts open.
BOOL OnInitDialog(HWND page, SheetContext* context) {
  SheetState* state = context->state;
  CDriverSettings* settings = context->settings;
  state->propertySheet = GetParent(page);
  settings->StoreUserSizeInPaperTable();
  TakeDevModeCopy(context);
  state->popupMenu = nullptr;
  state->popupState[0] = state->popupState[1] = 0;
  state->regionCode = static_cast<SHORT>(settings->GetRegion());

  const DWORD flags = LoadMessageFlags(settings);
  state->messageFlag8Copy = flags & kMessageAdvancedUsed;
  const bool advanced = (flags & kMessageOpenAdvanced) != 0;
  if (advanced) settings->ChangeDialogFlags8(1);

  const LPARAM init = reinterpret_cast<LPARAM>(context);
  state->mainChild = context->resources->CreateDialog(kMainChildTemplate, page, &MainChildProc, init);
  state->advancedChild = context->resources->CreateDialog(kAdvancedChildTemplate, page, &AdvancedChildProc, init);
  // The panel is shared through the sheet state. If it exists already, this page leaves its owner
  // alone; the owner value is set only after creation has succeeded, and later code tests it
  // before moving or destroying the panel.
  if (!state->previewPanel) {
    state->previewPanel = context->resources->CreateDialog(kPreviewPanelTemplate, page, &PreviewPanelProc, init);
    if (state->previewPanel) state->panelOwner = kPanelOwnerMain;
  }
  // Both children sit at the page's origin and overlap, so exactly one may be shown. With advanced
  // true, the advanced child gets SWP_SHOWWINDOW and the main child SWP_HIDEWINDOW; the size
  // arguments of zero are ignored because of SWP_NOSIZE.
  for (HWND child : {state->mainChild, state->advancedChild}) {
    if (!child) continue;
    const bool shown = child == (advanced ? state->advancedChild : state->mainChild);
    SetWindowPos(child, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  if ((state->panelOwner & kPanelOwnerMain) && state->previewPanel) {
    const bool panelShown = (GetMessageFlags(settings) & kMessagePreviewPanel) != 0;
    // Content and position are settled before the panel is shown, so it does not appear in a stale
    // place first.
    if (panelShown) {
      SendPageRequest(state->previewPanel, kRequestPreviewRedraw);
      state->panelSide = 1;
      PositionBesideParent(state->previewPanel, state);
    }
    ShowWindow(state->previewPanel, panelShown ? SW_SHOW : SW_HIDE);
  }
  ShowChild(state->advancedChild, advanced);
  ShowChild(state->mainChild, !advanced);
  if ((state->panelOwner & kPanelOwnerMain) && state->previewPanel) {
    EnableWindow(state->previewPanel, IsWindowVisible(state->previewPanel));
    // Installed even if the panel starts hidden, since it can be toggled on later. OnDestroy
    // removes the hook under the same ownership test.
    InstallPageMouseHook(page);
  }
  return TRUE;
}

// Goes by the real window state instead of a stored flag, so the toggle also works after the panel
// was hidden through kRequestPanelClosed.
void TogglePreviewPanel(HWND page, SheetState* state) {
  HWND panel = state->previewPanel;
  if (!panel) return;
  if (IsWindowVisible(panel)) {
    ShowChild(panel, false);
    return;
  }
  SendPageRequest(panel, kRequestPreviewRedraw);
  state->panelSide = 1;
  PositionBesideParent(panel, state);
  ShowChild(panel, true);
  (void)page;
}

// Handles WM_USER messages, whose lParam carries the request code. Unknown codes are ignored,
// though MainPageProc still reports them as handled.
void OnRequest(HWND page, SheetContext* context, LPARAM code) {
  SheetState* state = context->state;
  switch (code) {
    case kRequestMouseHook:
      // A hidden panel needs no move, and one created by another page is not positioned from here.
      if (state->previewPanel && IsWindowVisible(state->previewPanel) && (state->panelOwner & kPanelOwnerMain))
        PositionBesideParent(state->previewPanel, state);
      break;
    case kRequestMainChanged:
    case kRequestAdvancedChanged:
      MarkPageChanged(page, context);
      break;
    case kRequestColourSync:
      SendPageRequest(state->advancedChild, kRequestColourSync);
      break;
    case kRequestPreviewToggle:
      TogglePreviewPanel(page, state);
      break;
    case kRequestAdvancedMode:
      // The no-confirm flag short-circuits the test, so the dialog is not even opened. Without it,
      // a result of zero or below leaves the simple child in place.
      if ((GetMessageFlags(context->settings) & kMessageNoConfirm) ||
          RunModalDialog(page, &ConfirmAdvancedProc, kConfirmAdvancedTemplate) > 0) {
        MainPageShowAdvanced(page, context);
      }
      break;
    case kRequestSimpleMode:
      // The simple child is enabled before SetFocus, which fails on a disabled window.
      ShowChild(state->mainChild, true);
      ShowChild(state->advancedChild, false);
      SendPageRequest(state->mainChild, kRequestSimpleMode);
      if (state->mainChild) SetFocus(state->mainChild);
      break;
    case kRequestPanelClosed:
      // The panel is hidden first, so the main child finds it already gone when it receives the
      // request.
      ShowChild(state->previewPanel, false);
      SendPageRequest(state->mainChild, kRequestPanelClosed);
      break;
    default:
      break;
  }
}

void OnNotify(HWND page, SheetContext* context, const NMHDR* header) {
  SheetState* state = context->state;
  switch (header->code) {
    case PSN_HELP: {
      // Topic 256 belongs to the simple child and 512 to the advanced one; 0 remains when neither
      // is visible.
      LONG topic = 0;
      if (state->mainChild && IsWindowVisible(state->mainChild)) topic = 256;
      else if (state->advancedChild && IsWindowVisible(state->advancedChild)) topic = 512;
      ShowPageHelp(page, context, topic);
      break;
    }
    case PSN_RESET:
      ResetSheetPage(context);
      break;
    case PSN_APPLY:
      DismissHelp(context);
      MainPageApply(page, context);
      break;
    case PSN_SETACTIVE:
      // Tests the enabled state because IsWindowVisible also depends on the parent, and
      // PSN_SETACTIVE arrives before the page is visible. ShowChild keeps one child enabled, so
      // one request goes out.
      if (state->mainChild && IsWindowEnabled(state->mainChild)) SendPageRequest(state->mainChild, kRequestSimpleMode);
      if (state->advancedChild && IsWindowEnabled(state->advancedChild))
        SendPageRequest(state->advancedChild, kRequestAdvancedMode);
      break;
    default:
      break;
  }
}

void OnDestroy(SheetContext* context) {
  SheetState* state = context->state;
  if (state->popupMenu) DestroyMenu(state->popupMenu);
  state->popupMenu = nullptr;
  // Hooks go before the windows they serve: none outlives the sheet.
  if (state->messagePanel) {
    RemoveDialogToolTips(kMessagePanelToolTips);
    DestroyAndClear(&state->messagePanel);
  }
  // A panel created by another page, and its mouse hook, are left alone.
  const bool ownsPanel = (state->panelOwner & kPanelOwnerMain) != 0;
  if (ownsPanel) RemovePageMouseHook();
  DestroyAndClear(&state->mainChild);
  DestroyAndClear(&state->advancedChild);
  if (ownsPanel) DestroyAndClear(&state->previewPanel);
}

}  // namespace

// Asks for no confirmation; OnRequest does that before calling. The advanced child must be enabled
// before it can take the focus.
void MainPageShowAdvanced(HWND, SheetContext* context) {
  SheetState* state = context->state;
  ShowChild(state->advancedChild, true);
  ShowChild(state->mainChild, false);
  SendPageRequest(state->advancedChild, kRequestAdvancedMode);
  if (state->advancedChild) SetFocus(state->advancedChild);
}

// Geometry and print flags are refreshed first, so that the DEVMODE handed over at the end
// includes them.
void MainPageApply(HWND page, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  settings->RefreshPageGeometry();
  settings->RefreshPrintFlagsB8();
  // Sets bit 15 and keeps the rest: a selector of 0x0003 becomes 0x8003. When modeMarker is zero
  // the selector stays as it is, and the bit is not cleared.
  if (context->state->modeMarker) settings->SetModeSelector((settings->GetModeSelector() & ~kModeMarker) | kModeMarker);
  // Without a session the settings above are still updated, but nothing is handed over.
  if (!context->session) return;
  WritePmFlagFromOptions(settings);
  HandOverDevMode(page, context, 0);
}

INT_PTR MainPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SheetContext* context = AttachPageContext(page, lParam);
    return context && context->state ? OnInitDialog(page, context) : FALSE;
  }
  // Messages can arrive before WM_INITDIALOG has attached the context; they get FALSE and so
  // default handling.
  SheetContext* context = ContextOfWindow(page);
  if (!context || !context->state) return FALSE;
  switch (message) {
    case WM_USER:
      OnRequest(page, context, lParam);
      return TRUE;
    case WM_NOTIFY:
      OnNotify(page, context, reinterpret_cast<const NMHDR*>(lParam));
      return TRUE;
    case WM_ACTIVATE:
      if (context->state->mainChild) SendMessageW(context->state->mainChild, WM_ACTIVATE, wParam, lParam);
      return TRUE;
    case WM_DESTROY:
      OnDestroy(context);
      return TRUE;
    default:
      return FALSE;
  }
}
