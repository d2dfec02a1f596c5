/*
 * Keeps the one installed cursor handler and passes codes to it.
 */
#include "app/drawlib/view/WaitCursor.h"

namespace {
WaitCursorHandler g_handler = nullptr;
}

void SetWaitCursorHandler(WaitCursorHandler handler) { g_handler = handler; }

void DoWaitCursor(int code) {
  if (g_handler) g_handler(code);
}
