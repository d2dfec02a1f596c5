#pragma once
// CColorDialog: the colour dialog for the framework's classes.

#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/frames/Wnd.h"

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  virtual ~CColorDialog() = default;

  CHOOSECOLORW m_cc{};

  // IDOK or IDCANCEL.
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  // The custom colours kept for the whole process, as the framework does.
  static COLORREF* GetSavedCustomColors();

 private:
  CWnd* m_parent;
};
