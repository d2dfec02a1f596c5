#pragma once
// CBackGroundGradationPage: the "Gradation" page (template 655) that fills
// a label's background with a gradation from a start to an end colour in
// one of the eight preset patterns. Activating it makes the background a
// gradation; a preset or a colour chosen goes into the background at once.
// The presets' box is a tab stop whose arrows, Home and End choose as a
// click does.

#include "app/sheets/background/BackGroundPage.h"
#include "app/sheets/palette/ColorButton.h"
#include "app/sheets/palette/GradationPresetGrid.h"
#include "platform/ui/dialogs/ChoiceFrame.h"

class CBackGroundGradationPage : public CBackGroundPage {
 public:
  CBackGroundGradationPage();

  BOOL OnSetActive() override;

  CColorButton m_startButton;
  CColorButton m_endButton;
  DWORD m_dwKind = 0;
  CString m_strAngle;
  CString m_strCentreX;
  CString m_strCentreY;

  // The selected preset (row x 4 + column), -1 for none.
  int GetSelectedPreset() const { return m_grid.Selected(); }
  // Writes the kind, angle and centre into the background, and the colours
  // into its stops at 0 (start) and 100 (end).
  void ApplyToBackground();

 protected:
  BOOL OnInitDialog() override;
  void OnStartColor();
  void OnEndColor();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnPaint();
  void LayoutPresets();
  void FindPreset();
  // The preset of a cell (-1 none) becomes the background's gradation.
  void ChoosePreset(int cell);
  // Two stops, the start colour at 0 and the end colour at 100.
  FIG_GRAD Stops() const;
  void Refresh();

  CGradationPresetGrid m_grid;
  // The presets' box, which has the keyboard for them.
  CChoiceFrame m_gridFrame;

  DECLARE_MESSAGE_MAP()
};
