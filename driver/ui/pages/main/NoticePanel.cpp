/*
 * Runs a light-yellow message panel and lets Escape close it whichever window of its thread has
 * the focus. OnInit stores the sheet context in the window, builds the font and brush kept in the
 * shared SheetState and takes a table entry for the thread's keyboard hook. The hook turns Escape
 * into a WM_USER message, whose handler tells the main child, frees the entry and deletes the
 * drawing objects. WM_DESTROY does the same clean-up without the request, but just while the entry
 * is still held.
 */
#include "driver/ui/pages/main/NoticePanel.h"

#include <atomic>
#include <cstdlib>

#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/LogFont.h"
#include "platform/system/processes/Thread.h"
#include "platform/ui/resources/IconResources.h"

namespace {

constexpr int kHeadline = 3654;
constexpr int kStopBox = 3651;
constexpr UINT kHeadlineSizeText = 8049;
constexpr UINT kHeadlineFaceText = 8048;
constexpr UINT kHeadlineForPhoto = 3652;
constexpr UINT kHeadlineOther = 3653;
constexpr LONG kToolTipKind = 4;
constexpr LPARAM kEscapeKey = 27;
constexpr COLORREF kLightYellow = 0xC0FFFF;
// The system's information icon (IDI_INFORMATION).
constexpr WORD kInformationIcon = 32516;
// The old colour message that some controls still send.
constexpr UINT kWmCtlColor = 0x0019;

// One entry per thread that shows a panel; free while its thread id is 0.
struct NoticePanelHookSlot {
  // Claimed with an atomic exchange. The two fields below are touched by the owning thread alone,
  // so they need no lock.
  std::atomic<DWORD> threadId{0};
  HWND panel = nullptr;
  HHOOK hook = nullptr;
};
NoticePanelHookSlot g_slots[16];

NoticePanelHookSlot* SlotOfThread() {
  const DWORD thread = GetCurrentThreadId();
  for (NoticePanelHookSlot& slot : g_slots)
    if (slot.threadId.load() == thread) return &slot;
  return nullptr;
}

// The calling thread's entry, taken when it has none; null when all are in
// use.
NoticePanelHookSlot* TakeSlot() {
  if (NoticePanelHookSlot* own = SlotOfThread()) return own;
  const DWORD thread = GetCurrentThreadId();
  for (NoticePanelHookSlot& slot : g_slots) {
    // Reset for each entry: a failed exchange writes the present owner's id into it, and the next
    // comparison would then look for that thread instead of 0.
    DWORD free = 0;
    if (slot.threadId.compare_exchange_strong(free, thread)) return &slot;
  }
  return nullptr;
}

void ReleaseSlot(NoticePanelHookSlot* slot) {
  if (slot->hook) UnhookWindowsHookEx(slot->hook);
  slot->hook = nullptr;
  slot->panel = nullptr;
  // The id goes last. Once it is 0 another thread may take the entry, and clearing the fields
  // after that would wipe the new owner's values.
  slot->threadId.store(0);
}

// Clearing the handles makes a second call do nothing and lets the next OnInit create new objects.
void DeletePanelObjects(SheetState* state) {
  if (state->messagePanelBrush) DeleteObject(state->messagePanelBrush);
  if (state->messagePanelFont) DeleteObject(state->messagePanelFont);
  state->messagePanelBrush = nullptr;
  state->messagePanelFont = nullptr;
}

void OnInit(HWND panel, SheetContext* context) {
  SetWindowLongPtrW(panel, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  SheetState* state = context->state;
  HWND headline = GetDlgItem(panel, kHeadline);
  if (!state->messagePanelFont) {
    WCHAR size[MAX_PATH] = {}, face[MAX_PATH] = {};
    context->resources->LoadString(kHeadlineSizeText, size, MAX_PATH);
    context->resources->LoadString(kHeadlineFaceText, face, MAX_PATH);
    int points = 0;
    // Reads the leading digits and stops at the first other character; empty text gives 0.
    for (const WCHAR* c = size; *c >= u'0' && *c <= u'9'; ++c) points = points * 10 + (*c - u'0');
    HDC dc = GetDC(headline);
    // A size text of "9" at 96 dots per inch gives 10 * 96 / 72 = 13.3, rounded to 13, so the
    // height is -13. The minus sign asks for character height, not cell height.
    const int height = -MulDiv(points + 1, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(headline, dc);
    state->messagePanelFont = CreateFontW(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
    SendMessageW(headline, WM_SETFONT, reinterpret_cast<WPARAM>(state->messagePanelFont), TRUE);
  }
  const LONG code = GetModelCapabilityCode(context->settings);
  WCHAR text[MAX_PATH] = {};
  context->resources->LoadString(code == 1 || code == 3 ? kHeadlineForPhoto : kHeadlineOther, text, MAX_PATH);
  SetWindowTextW(headline, text);
  CreateDialogToolTips(panel, kToolTipKind);
  // With no entry free the panel still opens, but has no hook.
  if (NoticePanelHookSlot* slot = TakeSlot()) {
    slot->panel = panel;
    slot->hook = SetWindowsHookExW(WH_KEYBOARD, &NoticePanelKeyboardHook, nullptr, GetCurrentThreadId());
  }
  if (!state->messagePanelBrush) state->messagePanelBrush = CreateSolidBrush(kLightYellow);
}

}  // namespace

HWND NoticePanelOfThread() {
  const NoticePanelHookSlot* slot = SlotOfThread();
  return slot ? slot->panel : nullptr;
}

LRESULT NoticePanelKeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  NoticePanelHookSlot* slot = SlotOfThread();
  if (!slot) return 0;
  // Read before the message is sent, because the panel's WM_USER handler releases the entry and
  // clears its hook handle. A negative code must be passed on untouched.
  const HHOOK hook = slot->hook;
  if (code >= 0 && wParam == static_cast<WPARAM>(kEscapeKey)) SendMessageW(slot->panel, WM_USER, 0, kEscapeKey);
  return CallNextHookEx(hook, code, wParam, lParam);
}

INT_PTR NoticePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<SheetContext*>(lParam);
    if (context && context->state) OnInit(panel, context);
    return TRUE;
  }
  SheetContext* context = ContextOfWindow(panel);
  if (!context || !context->state) return FALSE;
  SheetState* state = context->state;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(panel, &paint);
      DrawIcon(dc, 5, 5, LoadIconW(nullptr, MAKEINTRESOURCEW(kInformationIcon)));
      EndPaint(panel, &paint);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      SetBkColor(reinterpret_cast<HDC>(wParam), kLightYellow);
      // The brush matches the text background, so the headline and the box do not stand out from
      // the panel.
      return reinterpret_cast<INT_PTR>(state->messagePanelBrush);
    case WM_CTLCOLORDLG:
    case kWmCtlColor:
      return reinterpret_cast<INT_PTR>(state->messagePanelBrush);
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipKind);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kStopBox)
        SetMessageFlagBit(context->settings, kMessagePhotoOff, IsDlgButtonChecked(panel, kStopBox) == BST_CHECKED);
      return TRUE;
    case WM_USER: {
      NoticePanelHookSlot* slot = SlotOfThread();
      // A message that comes after the entry was released stops here, so the main child is told
      // once per closing.
      if (!slot || lParam != kEscapeKey) return TRUE;
      SendPageRequest(state->mainChild, kRequestMessagePanelClosed);
      ReleaseSlot(slot);
      DeletePanelObjects(state);
      return TRUE;
    }
    case WM_DESTROY:
      // After Escape the entry is already gone and nothing is left to do; this branch serves a
      // panel destroyed in another way.
      if (NoticePanelHookSlot* slot = SlotOfThread()) {
        ReleaseSlot(slot);
        DeletePanelObjects(state);
      }
      return TRUE;
    default:
      return FALSE;
  }
}
