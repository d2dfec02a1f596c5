/*
 * Runs the preview panel: paints and redraw requests draw the settings on its surface control, and
 * a change of position puts the panel back beside its parent. The close button does not hide the
 * panel itself but sends a request to the page that owns it. The auto-open box writes its message
 * flag at once, and the same flag sets the box when the panel opens.
 */
#include "driver/ui/pages/shared/PreviewPanelDialog.h"

#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/preview/PreviewPanel.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"

namespace {

constexpr int kSurface = 3931;
constexpr int kCloseButton = 3932;
constexpr int kAutoOpenBox = 3958;

// The page that owns the panel is the parent of its child dialog.
HWND OwnerPage(const SheetState* state) {
  // Maintenance is tested before layout, and the main child is the fallback whenever neither bit
  // is set, even with panelOwner 0.
  HWND child = (state->panelOwner & kPanelOwnerMaintenance) ? state->maintenanceChild
               : (state->panelOwner & kPanelOwnerLayout)    ? state->layoutChild
                                                            : state->mainChild;
  // A child not yet created gives null, which SendPageRequest turns into no request at all.
  return child ? GetParent(child) : nullptr;
}

}  // namespace

void PaintPreviewPanel(HWND panel) {
  const SheetContext* context = ContextOfWindow(panel);
  PAINTSTRUCT paint{};
  // The paint is begun and ended even without a context, since an update region left unvalidated
  // would bring WM_PAINT back again and again.
  BeginPaint(panel, &paint);
  if (context) {
    PaintSettingsPreview(panel, context, kSurface);
    if (context->session && context->session->permission == 0) {
      EnableWindow(GetDlgItem(panel, kCloseButton), FALSE);
      EnableWindow(GetDlgItem(panel, kAutoOpenBox), FALSE);
    }
  }
  EndPaint(panel, &paint);
}

void OnPreviewPanelCommand(HWND panel, WPARAM wParam, LPARAM) {
  SheetContext* context = ContextOfWindow(panel);
  if (!context || !context->state) return;
  switch (LOWORD(wParam)) {
    case kCloseButton: {
      SheetState* state = context->state;
      SendPageRequest(OwnerPage(state), kRequestPanelClosed);
      // A visible main child is told directly as well, whichever page owns the panel.
      if (state->mainChild && IsWindowVisible(state->mainChild)) SendPageRequest(state->mainChild, kRequestPanelClosed);
      break;
    }
    case kAutoOpenBox:
      SetMessageFlagBit(context->settings, kMessagePreviewPanel, IsDlgButtonChecked(panel, kAutoOpenBox) == BST_CHECKED);
      break;
    default:
      break;
  }
}

INT_PTR PreviewPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Later messages do not carry the context, so it is kept as window data.
      SetWindowLongPtrW(panel, DWLP_USER, lParam);
      const auto* context = reinterpret_cast<const SheetContext*>(lParam);
      if (context && (GetMessageFlags(context->settings) & kMessagePreviewPanel))
        CheckDlgButton(panel, kAutoOpenBox, BST_CHECKED);
      return TRUE;
    }
    case WM_PAINT:
      PaintPreviewPanel(panel);
      return TRUE;
    case WM_ACTIVATE:
      UpdateWindow(panel);
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      if (SheetContext* context = ContextOfWindow(panel)) PositionBesideParent(panel, context->state);
      return TRUE;
    case WM_MOVING:
      // The panel stays docked: a drag is answered with where it is.
      if (lParam) GetWindowRect(panel, reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case WM_USER:
      if (lParam == kRequestPreviewRedraw) {
        // Draws at once, outside WM_PAINT, so the sender need not invalidate the panel.
        if (const SheetContext* context = ContextOfWindow(panel)) PaintSettingsPreview(panel, context, kSurface);
      }
      return TRUE;
    case WM_COMMAND:
      OnPreviewPanelCommand(panel, wParam, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}
