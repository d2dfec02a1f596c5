#pragma once
// The tool tips of a window's controls: the mouse messages the window's
// PreTranslateMessage sees over it reach a tip control of its own, whose
// tools are the controls the window's OnToolHitTest finds. The tip asks the
// window for their texts (TTN_GETDISPINFO) when it shows, after the pointer
// has rested on one for the usual delay, by the pointer.

#include "platform/ui/controlclasses/ToolTipCtrl.h"

class CToolTipRelay {
 public:
  CToolTipRelay() = default;
  CToolTipRelay(const CToolTipRelay&) = delete;
  CToolTipRelay& operator=(const CToolTipRelay&) = delete;

  // Passes a message of the window or one of its children on to the tip
  // when it is one of the mouse's (the tip is made the first time).
  void Relay(CWnd* window, MSG* msg);
  // The window goes: its tip goes with it.
  void Destroy();

 private:
  CToolTipCtrl m_tip;
};
