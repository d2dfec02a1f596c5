/*
 * Runs the information panel and lets Escape close it wherever the keyboard focus is within its
 * thread. A keyboard hook receives no pointer of its own, so a table keyed by thread id leads it
 * to the panel, to which it sends WM_USER with 27. The panel then sends 3680 to the layout child,
 * gives up its slot and hook, and deletes its brush. WM_DESTROY repeats the cleanup for a panel
 * closed in another way, and both steps do nothing the second time.
 */
#include "driver/ui/pages/layout/InfoPanel.h"

#include <atomic>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/processes/Thread.h"

namespace {

// Thread id 0 marks a free slot. Just the id is atomic, because threads compete for it; panel and
// hook are written by the thread that holds the slot.
struct InfoPanelHookSlot {
  std::atomic<DWORD> thread{0};
  HWND panel = nullptr;
  HHOOK hook = nullptr;
};

InfoPanelHookSlot g_slots[kInfoPanelSlotCount];

InfoPanelHookSlot* FindSlot() {
  const DWORD self = GetCurrentThreadId();
  for (auto& slot : g_slots)
    if (slot.thread.load() == self) return &slot;
  return nullptr;
}

// Claims a free slot; two sheets on two threads may meet here, so the
// thread id is written with compare-and-exchange and a loser scans on.
InfoPanelHookSlot* ClaimSlot() {
  if (InfoPanelHookSlot* own = FindSlot()) return own;
  const DWORD self = GetCurrentThreadId();
  for (auto& slot : g_slots) {
    // Set anew for each slot, because a failed exchange overwrites it with the id it found.
    DWORD expected = 0;
    if (slot.thread.compare_exchange_strong(expected, self)) return &slot;
  }
  return nullptr;
}

void ReleaseSlot(InfoPanelHookSlot* slot) {
  if (!slot || !slot->hook) return;
  UnhookWindowsHookEx(slot->hook);
  slot->hook = nullptr;
  slot->panel = nullptr;
  // The id is cleared last: from here another thread may claim the slot, and its panel and hook
  // must not be wiped afterwards.
  slot->thread.store(0);
}

LRESULT InfoPanelKeyboardHook(int code, WPARAM key, LPARAM data) {
  InfoPanelHookSlot* slot = FindSlot();
  if (!slot) return 0;
  // Copied before the message goes out, because the panel's handler releases the slot and clears
  // the field before SendMessageW returns. Escape still travels on to the next hook.
  const HHOOK hook = slot->hook;
  if (code >= 0 && key == VK_ESCAPE && slot->panel) SendMessageW(slot->panel, WM_USER, 0, 27);
  return CallNextHookEx(hook, code, key, data);
}

// The platform has no stock icons: the information sign is drawn, a white
// "i" on a blue disc of 32 pixels.
void DrawInformationIcon(HDC dc, int x, int y) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 84, 166));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 60, 130));
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Ellipse(dc, x, y, x + 32, y + 32);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  // The results of these two selections are dropped, since the original brush and pen are already
  // held. All three created objects must be out of the device context before they are deleted.
  SelectObject(dc, white);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, x + 13, y + 6, x + 19, y + 12);
  Rectangle(dc, x + 13, y + 14, x + 19, y + 27);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(white);
  DeleteObject(brush);
  DeleteObject(pen);
}

SheetContext* ContextOf(HWND panel) { return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(panel, DWLP_USER)); }

void DeleteBrush(SheetContext* context) {
  if (context && context->state && context->state->infoPanelBrush) {
    DeleteObject(context->state->infoPanelBrush);
    context->state->infoPanelBrush = nullptr;
  }
}

}  // namespace

bool HasInfoPanelHook() {
  const InfoPanelHookSlot* slot = FindSlot();
  return slot && slot->hook;
}

INT_PTR InfoPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  SheetContext* context = ContextOf(panel);
  switch (message) {
    case WM_INITDIALOG: {
      // The window holds no context yet when it is read above, so it comes from lParam.
      context = reinterpret_cast<SheetContext*>(lParam);
      SetWindowLongPtrW(panel, DWLP_USER, lParam);
      CreateDialogToolTips(panel, kToolTipInfoPanel);
      if (InfoPanelHookSlot* slot = ClaimSlot()) {
        slot->panel = panel;
        slot->hook = SetWindowsHookExW(WH_KEYBOARD, &InfoPanelKeyboardHook, nullptr, GetCurrentThreadId());
        // A slot without a hook is skipped by ReleaseSlot, so the claim has to be taken back here
        // or the slot would stay occupied.
        if (!slot->hook) slot->thread.store(0);
      }
      if (context && context->state && !context->state->infoPanelBrush)
        context->state->infoPanelBrush = CreateSolidBrush(kInfoPanelColour);
      if (context && context->settings) CheckDlgButton(panel, 3682, (GetMessageFlags(context->settings) & 0x40) != 0);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(panel, &paint);
      DrawInformationIcon(dc, 5, 5);
      EndPaint(panel, &paint);
      return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case 0x0019:
      if (message == WM_CTLCOLORSTATIC) {
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        SetBkColor(reinterpret_cast<HDC>(wParam), kInfoPanelColour);
      }
      // The same brush answers repeated colour messages and stays the property of the sheet state;
      // DeleteBrush ends it with the panel.
      return context && context->state ? reinterpret_cast<INT_PTR>(context->state->infoPanelBrush) : 0;
    case WM_NOTIFY:
      if (context) HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipInfoPanel);
      return 1;
    case WM_COMMAND:
      if (context && LOWORD(wParam) == 3682) {
        const bool off = IsDlgButtonChecked(panel, 3682) == BST_CHECKED;
        CDriverSettings* settings = context->settings;
        // Both stores are read, changed in one bit and written back, so the other flags survive:
        // 0x05 becomes 0x45 when checked and 0x05 again when cleared.
        const DWORD flags = off ? GetMessageFlags(settings) | 0x40 : GetMessageFlags(settings) & ~0x40u;
        SetMessageFlags(settings, flags);
        LONG stored = 0;
        settings->ReadMessageDialogFlags(&stored);
        settings->WriteMessageDialogFlags(off ? stored | 0x40 : stored & ~0x40);
      }
      return 1;
    case WM_USER:
      if (lParam == 27) {
        // If the layout child destroys the panel during this send, WM_DESTROY has already emptied
        // the slot, and the ReleaseSlot below returns at the missing hook.
        if (InfoPanelHookSlot* slot = FindSlot()) {
          if (context && context->state && context->state->layoutChild)
            SendMessageW(context->state->layoutChild, WM_USER, 0, 3680);
          ReleaseSlot(slot);
        }
        DeleteBrush(context);
      }
      return 1;
    case WM_DESTROY:
      ReleaseSlot(FindSlot());
      DeleteBrush(context);
      return 1;
    default:
      return 0;
  }
}
