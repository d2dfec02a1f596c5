/*
 * Tells a page about mouse activity by means of a message hook whose state sits in a table keyed
 * by thread id, since the hook procedure is given no pointer of its own. Installing claims or
 * reuses the calling thread's slot, the procedure finds that slot again for every message, and
 * removal gives it back. Install and remove therefore have to be called on the page's own thread.
 */
#include "driver/ui/sheetsupport/help/PageMouseHook.h"

#include <atomic>

#include "driver/ui/sheetsupport/sheet/DriverModule.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "platform/system/processes/Thread.h"
#include "platform/ui/window/WinUser.h"

namespace {

struct PageMouseHookSlot {
  std::atomic<DWORD> threadId;
  HWND page;
  HHOOK hook;
};

PageMouseHookSlot g_slots[kToolTipSlotCount];

PageMouseHookSlot* FindSlot() {
  const DWORD self = GetCurrentThreadId();
  for (PageMouseHookSlot& slot : g_slots)
    if (slot.threadId.load() == self) return &slot;
  return nullptr;
}

PageMouseHookSlot* FindOrTakeSlot() {
  if (PageMouseHookSlot* slot = FindSlot()) return slot;
  const DWORD self = GetCurrentThreadId();
  for (PageMouseHookSlot& slot : g_slots) {
    DWORD expected = 0;
    // Id 0 marks a free slot; the atomic exchange lets one of several competing threads win it.
    if (slot.threadId.compare_exchange_strong(expected, self)) {
      slot.page = nullptr;
      slot.hook = nullptr;
      return &slot;
    }
  }
  return nullptr;
}

LRESULT PageMouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  PageMouseHookSlot* slot = FindSlot();
  if (!slot) return 0;
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && msg && (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONUP))
    PostMessageW(slot->page, WM_USER, 0, 512);
  return CallNextHookEx(slot->hook, code, wParam, lParam);
}

}  // namespace

void InstallPageMouseHook(HWND page) {
  PageMouseHookSlot* slot = FindOrTakeSlot();
  if (!slot) return;
  if (slot->hook) UnhookWindowsHookEx(slot->hook);
  slot->page = page;
  slot->hook = SetWindowsHookExW(WH_GETMESSAGE, &PageMouseHookProc, DriverModuleHandle(), GetCurrentThreadId());
}

void RemovePageMouseHook() {
  PageMouseHookSlot* slot = FindSlot();
  if (!slot || !slot->hook) return;
  UnhookWindowsHookEx(slot->hook);
  slot->hook = nullptr;
  slot->page = nullptr;
  // Cleared last, so that no other thread claims the slot while its fields are still being reset.
  slot->threadId.store(0);
}
