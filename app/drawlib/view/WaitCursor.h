#pragma once
// The application's wait cursor, shown while pictures are read and
// processed. The drawing library cannot reach the window layer, so the
// program installs the operation that shows (code 1) and restores (code 0)
// the cursor; until it does, the calls do nothing.

using WaitCursorHandler = void (*)(int code);

void SetWaitCursorHandler(WaitCursorHandler handler);
void DoWaitCursor(int code);

// Shows the wait cursor for the life of the object.
class CWaitCursorScope {
 public:
  CWaitCursorScope() { DoWaitCursor(1); }
  ~CWaitCursorScope() { DoWaitCursor(0); }
  CWaitCursorScope(const CWaitCursorScope&) = delete;
  CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;
};
