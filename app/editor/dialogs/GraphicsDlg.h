#pragma once
// CGraphicsDlg: the graphics palette (template 685), a popup of the line,
// rectangle and circle tools shown beside the edit bar's Graphics button.
// Its buttons' commands go to its owner, the main window.

#include "app/editor/dialogs/ToolButtonDlg.h"
#include "platform/ui/frames/ToolTipRelay.h"

class CGraphicsDlg : public CToolButtonDlg {
 public:
  explicit CGraphicsDlg(CWnd* parent = nullptr);

  // Widens the palette and its buttons by `extra` pixels.
  void Widen(int extra);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange*) override {}
  // Button commands reach the owner (the main window), which selects the
  // tool.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Its buttons show tool tips: the text after the line feed of their
  // commands' strings.
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  CToolTipRelay m_toolTips;
};
