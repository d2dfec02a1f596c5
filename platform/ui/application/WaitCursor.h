#pragma once
// The wait cursor: shown from the first BeginWaitCursor to the matching
// last EndWaitCursor (calls nest); CWaitCursor shows it for its life.

void AfxBeginWaitCursor();
void AfxEndWaitCursor();
// Shows the wait cursor again after something (a message box) changed it.
void AfxRestoreWaitCursor();

class CWaitCursor {
 public:
  CWaitCursor() { AfxBeginWaitCursor(); }
  ~CWaitCursor() { AfxEndWaitCursor(); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore() { AfxRestoreWaitCursor(); }
};
