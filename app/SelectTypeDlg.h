#pragma once
// CSelectTypeDlg: "Select" (dialog 672), the first question of File New:
// two large picture buttons, "CD/DVD Label" and "CD/DVD Jacket". Clicking
// one ends the dialog with its kind; Enter clicks the one with the focus.

#include "app/editor/dialogs/ToolButtonDlg.h"
#include "platform/gdi/api/GdiObject.h"

class CSelectTypeDlg : public CToolButtonDlg {
 public:
  // The width of the button texts the layout was made for.
  static constexpr int kLaidOutTextWidth = 125;

  explicit CSelectTypeDlg(CWnd* parent = nullptr);

  // 0 none, 1 a disc label, 2 a jacket.
  int m_nKind = 0;
  CFont m_fontBold;

  // Widens (or narrows) the dialog and both buttons by the difference of
  // the widest text from the laid-out one and moves Cancel with them.
  void FitTextWidth(int widestText);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnLabel();
  void OnJacket();

  DECLARE_MESSAGE_MAP()
};
