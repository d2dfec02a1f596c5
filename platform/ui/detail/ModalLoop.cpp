#include "platform/ui/detail/ModalLoop.h"

#include <algorithm>

#include "platform/ui/detail/ThreadState.h"

namespace ui::detail {

namespace {

PreTranslateFilter preTranslate = nullptr;

// Puts the thread's state back however the loop ends (a scripted test may
// end it with an exception).
class ModalScope {
 public:
  ModalScope(HWND window, HWND owner) : window_(window), owner_(owner) {
    ThreadState::Current().modalStack.push_back(window);
    if (owner_ && IsWindowEnabled(owner_)) {
      EnableWindow(owner_, FALSE);
      reenable_ = true;
    }
  }
  ~ModalScope() {
    auto& stack = ThreadState::Current().modalStack;
    stack.erase(std::find(stack.begin(), stack.end(), window_));
    if (reenable_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
  }

 private:
  HWND window_;
  HWND owner_;
  bool reenable_ = false;
};

}  // namespace

void SetPreTranslateFilter(PreTranslateFilter filter) { preTranslate = filter; }

HWND ModalOwner(HWND parent) { return parent ? GetAncestor(parent, GA_ROOT) : nullptr; }

void RunModalLoop(HWND window, HWND owner, const std::function<bool()>& ended) {
  ModalScope scope(window, owner);
  if (IsWindow(window) && !ended()) ShowWindow(window, SW_SHOW);
  while (IsWindow(window) && !ended()) {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (CallMsgFilterW(&msg, MSGF_DIALOGBOX)) continue;
    if (preTranslate && preTranslate(window, &msg)) continue;
    if (IsWindow(window) && IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace ui::detail
