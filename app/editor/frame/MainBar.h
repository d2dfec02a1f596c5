#pragma once
// CMainBar: the main bar along the top of the main window (template 682):
// New, Open, Print, Save and the disc diameters with their captions, then
// Undo, Redo, Clear, Fit in Window, Enlarge, Reduce, Display Grid and
// Select Editing Face. Fit in Window and Display Grid latch.

#include "app/editor/frame/ToolButtonBar.h"

class CMainBar : public CToolButtonBar {
  DECLARE_DYNCREATE(CMainBar)

 public:
  void InitButtons() override;
  BOOL IsButtonLatched(UINT id) const override;
  void SetButtonLatched(UINT id, BOOL on) override;
};
