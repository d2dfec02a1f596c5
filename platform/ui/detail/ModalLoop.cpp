#include "platform/ui/detail/ModalLoop.h"

#include <algorithm>

#include "platform/ui/detail/Notify.h"
#include "platform/ui/detail/ThreadState.h"

namespace ui::detail {

namespace {

PreTranslateFilter preTranslate = nullptr;

// Puts the thread's state back however the loop ends (a scripted test may
// end it with an exception).
class ModalScope {
 public:
  ModalScope(HWND window, HWND owner) : window_(window), owner_(owner) {
    ThreadState& thread = ThreadState::Current();
    thread.modalStack.push_back(window);
    if (owner_ && IsWindowEnabled(owner_)) {
      EnableWindow(owner_, FALSE);
      reenable_ = true;
      thread.disabledOwners.emplace_back(window_, owner_);
    }
    // The window system hears of it, so that the keyboard stays with the
    // modal window.
    Changed(window_, WindowChange::Modal);
  }
  ~ModalScope() {
    ThreadState& thread = ThreadState::Current();
    auto& stack = thread.modalStack;
    stack.erase(std::find(stack.begin(), stack.end(), window_));
    std::erase_if(thread.disabledOwners, [this](const auto& entry) { return entry.first == window_; });
    if (IsWindow(window_)) Changed(window_, WindowChange::Modal);
    if (reenable_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
  }

 private:
  HWND window_;
  HWND owner_;
  bool reenable_ = false;
};

}  // namespace

void SetPreTranslateFilter(PreTranslateFilter filter) { preTranslate = filter; }

bool ModalLoopRunning() { return !ThreadState::Current().modalStack.empty(); }

HWND OwnerDisabledBy(HWND window) {
  for (const auto& [modal, owner] : ThreadState::Current().disabledOwners) {
    if (modal == window) return owner;
  }
  return nullptr;
}

HWND ModalOwner(HWND parent) { return parent ? GetAncestor(parent, GA_ROOT) : nullptr; }

bool PreTranslateModalMessage(HWND window, MSG* msg) {
  if (CallMsgFilterW(msg, MSGF_DIALOGBOX)) return true;
  if (preTranslate && preTranslate(window, msg)) return true;
  return IsWindow(window) && IsDialogMessageW(window, msg);
}

void RunModalLoop(HWND window, HWND owner, const std::function<bool()>& ended) {
  ModalScope scope(window, owner);
  if (IsWindow(window) && !ended()) ShowWindow(window, SW_SHOW);
  while (IsWindow(window) && !ended()) {
    // Peek and wait rather than GetMessage: whatever ended the dialog while
    // the loop waited (a timer procedure, a test script) is seen at once.
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (PreTranslateModalMessage(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace ui::detail
