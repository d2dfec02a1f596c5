/*
 * Gives the controls of a dialog their tool tips, with state kept per thread and, within a thread,
 * per dialog kind. Creation stores the dialog and its tool-tip window in the entry, registers the
 * child controls as tools and then installs a message hook that relays their mouse messages. The
 * tool-tip window asks for the text when it needs it, and HandleToolTipGetDispInfo answers from
 * the ink information or the string table. Creation, relaying and removal find the slot by the
 * current thread id, so they must run on the dialog's thread.
 */
#include "driver/ui/sheetsupport/help/ToolTips.h"

#include <array>
#include <atomic>
#include <utility>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/sheetsupport/sheet/DriverModule.h"
#include "driver/ui/sheetsupport/settings/InkInformation.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/system/processes/Thread.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/window/WinUser.h"

namespace {

// The tool-tip window is owned by the dialog and is destroyed with it by the system; the hook has
// no such owner and must be removed explicitly.
struct ToolTipEntry {
  HWND dialog;
  HWND toolTip;
  HHOOK hook;
};

struct ToolTipSlot {
  std::atomic<DWORD> threadId;
  ToolTipEntry entries[kToolTipKindCount];
};

ToolTipSlot g_slots[kToolTipSlotCount];

ToolTipSlot* FindSlot() {
  const DWORD self = GetCurrentThreadId();
  for (ToolTipSlot& slot : g_slots)
    if (slot.threadId.load() == self) return &slot;
  return nullptr;
}

// A thread that loses the race for a free slot scans on.
ToolTipSlot* FindOrTakeSlot() {
  if (ToolTipSlot* slot = FindSlot()) return slot;
  const DWORD self = GetCurrentThreadId();
  for (ToolTipSlot& slot : g_slots) {
    DWORD expected = 0;
    if (slot.threadId.compare_exchange_strong(expected, self)) {
      // A slot given back still holds the dialog and window handles of its former thread, because
      // removal clears just the hooks.
      for (ToolTipEntry& entry : slot.entries) entry = {};
      return &slot;
    }
  }
  return nullptr;
}

void Unhook(ToolTipEntry& entry) {
  if (entry.hook) UnhookWindowsHookEx(entry.hook);
  entry.hook = nullptr;
}

// Kinds 9 and 10 have no dialog, though the entry array and the hook table still have places for
// them.
bool IsUsableKind(LONG kind) { return kind >= 0 && kind < kToolTipKindCount && kind != 9 && kind != 10; }

// Mouse messages from move to middle-button up, without the double clicks.
bool IsRelayedMessage(UINT message) {
  return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP && message != WM_LBUTTONDBLCLK &&
         message != WM_RBUTTONDBLCLK;
}

// A hook procedure receives no user data, so there is one instance per kind and the template
// argument tells it which entry to use.
template <LONG Kind>
LRESULT ToolTipMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  ToolTipSlot* slot = FindSlot();
  if (!slot) return 0;
  ToolTipEntry& entry = slot->entries[Kind];
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  // IsChild is false for the dialog itself, so messages over its bare background are not relayed.
  if (code >= 0 && msg && IsChild(entry.dialog, msg->hwnd) && IsRelayedMessage(msg->message)) {
    MSG copy{};
    copy.hwnd = msg->hwnd;
    copy.message = msg->message;
    copy.wParam = msg->wParam;
    copy.lParam = msg->lParam;
    SendMessageW(entry.toolTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
  }
  return CallNextHookEx(entry.hook, code, wParam, lParam);
}

template <LONG... Kinds>
constexpr auto MakeHookTable(std::integer_sequence<LONG, Kinds...>) {
  return std::array<HOOKPROC, sizeof...(Kinds)>{&ToolTipMessageHook<Kinds>...};
}
// Position i holds the procedure for kind i, so a kind can index the table directly.
constexpr auto kHooks = MakeHookTable(std::make_integer_sequence<LONG, kToolTipKindCount>());

BOOL AddToolTipToolsProc(HWND child, LPARAM kind) {
  ToolTipSlot* slot = FindSlot();
  if (!slot) return FALSE;
  WCHAR className[64] = {};
  GetClassNameW(child, className, 64);
  // Labels get no tip; TRUE keeps the enumeration going, whereas FALSE would end it.
  if (lstrcmpW(className, u"Static") == 0) return TRUE;
  const ToolTipEntry& entry = slot->entries[kind];
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  // With this flag uId is the control's window handle, which is what lets HandleToolTipGetDispInfo
  // turn idFrom into a control id.
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = entry.dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(child);
  // The text is not fixed now but requested from the dialog by notification, so it can follow the
  // current settings.
  tool.lpszText = LPSTR_TEXTCALLBACKA;
  SendMessageW(entry.toolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  // The first tip waits a fifth of the double-click time: 100 ms when that is 500 ms.
  SendMessageW(entry.toolTip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(static_cast<WORD>(GetDoubleClickTime() / 5), 0));
  return TRUE;
}

BOOL CreateToolTipWindow(HWND dialog, LONG kind, ToolTipSlot* slot) {
  if (!IsUsableKind(kind)) return 0;
  ToolTipEntry& entry = slot->entries[kind];
  // A dialog of the same kind made again takes over the entry; the hook the
  // entry held goes first, so that no hook is left without its owner.
  Unhook(entry);
  entry.dialog = dialog;
  entry.toolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, dialog, nullptr, DriverModuleHandle(), nullptr);
  // The entry must already hold the dialog and the tool-tip window, because the callback reads
  // both from it.
  const BOOL enumerated = EnumChildWindows(dialog, &AddToolTipToolsProc, kind);
  entry.hook = SetWindowsHookExW(WH_GETMESSAGE, kHooks[static_cast<size_t>(kind)], DriverModuleHandle(),
                                 GetCurrentThreadId());
  if (entry.toolTip) SetWindowPos(entry.toolTip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return enumerated && entry.toolTip && entry.hook ? 1 : 0;
}

}  // namespace

BOOL CreateDialogToolTips(HWND dialog, LONG kind) {
  ToolTipSlot* slot = FindOrTakeSlot();
  if (!slot) return 0;
  return CreateToolTipWindow(dialog, kind, slot);
}

void HandleToolTipGetDispInfo(NMHDR* notification, SheetContext* context, LONG kind) {
  if (!notification || notification->code != TTN_GETDISPINFOW) return;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(notification);
  const int id = GetDlgCtrlID(reinterpret_cast<HWND>(notification->idFrom));
  // These eight controls show ink texts made at run time; the offset gives an index from 0 to 7,
  // so control 2482 asks for ink 3.
  if (id >= 2479 && id <= 2486) {
    info->hinst = nullptr;
    info->szText[0] = 0;
    if (kind == kToolTipMainChild) {
      WCHAR text[128] = {};
      GetInkToolTipText(context, id - 2479, text, 128);
      // The notification's buffer holds 80 characters with the terminator.
      SafeStrCopyNW(info->szText, 80, text, 79);
    }
    info->lpszText = info->szText;
    return;
  }
  // When lpszText carries a string id, the tool tip loads the string from this module.
  info->hinst = context && context->resources ? context->resources->ToolTipTextModule() : nullptr;
  const UINT textId = GetToolTipTextId(context, kind, id);
  info->lpszText = textId ? MAKEINTRESOURCEW(textId) : const_cast<LPWSTR>(u"");
}

void RemoveDialogToolTips(LONG kind) {
  ToolTipSlot* slot = FindSlot();
  if (!slot || kind < 0 || kind >= kToolTipKindCount) return;
  Unhook(slot->entries[kind]);
}

void RemoveThreadToolTipHooks() {
  ToolTipSlot* slot = FindSlot();
  if (!slot) return;
  for (ToolTipEntry& entry : slot->entries) Unhook(entry);
  // The slot is released after its hooks are gone; from here another thread may claim it and reset
  // the entries.
  slot->threadId.store(0);
}

bool HasDialogToolTipHook(LONG kind) {
  ToolTipSlot* slot = FindSlot();
  return slot && kind >= 0 && kind < kToolTipKindCount && slot->entries[kind].hook != nullptr;
}
