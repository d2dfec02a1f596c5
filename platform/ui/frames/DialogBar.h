#pragma once
// CDialogBar: a control bar made from a dialog template. Its controls send
// their commands and notifications to the frame, which handles them like
// menu commands; while idle the frame's update handlers enable them.

#include "platform/ui/frames/ControlBar.h"

class CDialogBar : public CControlBar {
  DECLARE_DYNAMIC(CDialogBar)

 public:
  CDialogBar();
  ~CDialogBar() override;

  // The bar takes the template's size; `style` holds its alignment (the
  // CBRS_ styles) and window styles.
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  virtual BOOL Create(CWnd* parent, UINT templateId, UINT style, UINT id);

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;

  // The size of the template, the bar's thickness.
  CSize m_sizeDefault;

 protected:
  // WM_INITDIALOG: fills the controls from the members.
  BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // A key for one of the bar's controls goes to the frames' accelerators
  // first, then to the bar's dialog manager: Enter in a field of the bar
  // is the bar's default command (IDOK), which the frame answers. Escape
  // there leaves the bar: the keyboard goes back to the frame's view, as a
  // click on the view gives it, and never reaches the frames' accelerators
  // (the view's Escape); the control's owner, told that it lost the focus,
  // shows the value the document has again.
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  void GiveKeyboardBack();
};
