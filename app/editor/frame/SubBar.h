#pragma once
// CSubBar: the sub bar below the main bar (template 683): the font name and
// size boxes, the text colour and the text style, alignment, order and
// centring buttons, and at the right edge the Show/Hide button with the
// "Sub Tool" caption. The tools left of that group show only while sub tools
// are shown and only where they fit completely; the right group follows the
// bar's right edge.

#include "app/editor/frame/ToolButtonBar.h"

class CSubBar : public CToolButtonBar {
  DECLARE_DYNCREATE(CSubBar)

 public:
  CSubBar();
  // Writes Config/IsShowSubBar.
  ~CSubBar() override;

  void InitButtons() override;
  void Activate() override;
  BOOL IsButtonLatched(UINT id) const override;
  void SetButtonLatched(UINT id, BOOL on) override;

  // Show/Hide: flips the flag, swaps the two buttons and lays the bar out
  // again without moving the right group.
  void ToggleSubTools();
  BOOL SubToolsShown() const { return m_bSubToolsShown; }
  // The colour of the text colour button (0 when it is none).
  COLORREF GetTextColor() const;
  void SetTextColor(COLORREF color);

 protected:
  // Shows the tools that fit; with `resized`, the right group moves to keep
  // its distance from the right edge.
  void LayOut(bool resized);
  void OnSize(UINT type, int cx, int cy);

  BOOL m_bSubToolsShown = TRUE;
  int m_rightOffsets[4] = {};
  int m_nRightGroupWidth = 0;
  int m_nRightGroupHeight = 0;

  DECLARE_MESSAGE_MAP()
};
