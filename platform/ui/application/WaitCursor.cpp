/*
 * Counts nested waits per thread, so that the outermost pair alone saves and restores the cursor,
 * with the arrow as fallback; an unmatched end does nothing.
 */
#include "platform/ui/application/WaitCursor.h"

#include "platform/ui/window/WinUser.h"

namespace {

thread_local int waitDepth = 0;
thread_local HCURSOR before = nullptr;

}  // namespace

void AfxBeginWaitCursor() {
  if (waitDepth++ == 0) before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

void AfxEndWaitCursor() {
  if (waitDepth == 0) return;
  if (--waitDepth == 0) SetCursor(before ? before : LoadCursorW(nullptr, IDC_ARROW));
}

void AfxRestoreWaitCursor() {
  if (waitDepth > 0) SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}
