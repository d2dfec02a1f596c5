#pragma once
// What the dialog manager keeps for a dialog window.

#include "platform/base/strings/WideString.h"
#include "platform/ui/detail/Window.h"

namespace ui::detail {

struct DialogState : ControlState {
  bool ended = false;
  INT_PTR result = 0;
  WORD defaultId = 0;  // set by DM_SETDEFID; 0 means "the BS_DEFPUSHBUTTON"
  HWND savedFocus = nullptr;
  WString typeface;  // the template's font
  WORD pointSize = 0;
};

// The dialog state of a window, made on first use (dialogs of custom classes
// get theirs when their procedure first reaches DefDlgProc).
DialogState& DialogStateOf(HWND dialog);
bool IsDialog(HWND hwnd);

}  // namespace ui::detail
