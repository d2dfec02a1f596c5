#pragma once
// The modal loop that dialog boxes, message boxes, property sheets and
// CDialog::DoModal run on the thread's queue: the owner is disabled, every
// message passes the WH_MSGFILTER hooks and the dialog manager, and the loop
// ends when the dialog is ended (or WM_QUIT arrives, which is put back).

#include <functional>

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

// A filter that sees every message of a modal loop before the dialog
// manager (the framework's PreTranslateMessage chain); true takes it.
using PreTranslateFilter = bool (*)(HWND modalWindow, MSG* msg);
void SetPreTranslateFilter(PreTranslateFilter filter);

// Runs until ended() answers true. The window is shown first.
void RunModalLoop(HWND window, HWND owner, const std::function<bool()>& ended);

// What a modal loop does with a message before dispatching it: the
// WH_MSGFILTER hooks, the framework's filter, then the dialog manager of
// the modal window; true when one of them took it.
bool PreTranslateModalMessage(HWND window, MSG* msg);

// Whether a modal loop runs on this thread: a dialog, message box or
// property sheet waits for its answer, and the code that showed it waits
// with it.
bool ModalLoopRunning();

// The owner that the modal loop of `window` disabled, and that gets the
// input back when the window ends; null when no loop runs for it, or its
// owner was disabled already: by the loop of the dialog it was opened
// from, which keeps the owner until it ends itself.
HWND OwnerDisabledBy(HWND window);

// The top-level window that a modal window should disable: the root of the
// given parent.
HWND ModalOwner(HWND parent);

}  // namespace ui::detail
