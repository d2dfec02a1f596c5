#pragma once
// The cursors of the editing view: the system's arrow, cross and move
// cursors, and the program's own cursors for copying, moving, creating,
// rotating and the radius handle (resources 158 to 163).

enum ViewCursor {
  kCursorArrow,
  kCursorCross,
  kCursorSizeAll,
  kCursorCopy,    // 158
  kCursorMove,    // 159
  kCursorCreate,  // 160
  kCursorRotate,  // 162
  kCursorRadius,  // 163
};

// Sets the cursor; a program cursor that cannot be loaded falls back to
// the system cursor nearest in meaning.
void SetViewCursor(ViewCursor cursor);
