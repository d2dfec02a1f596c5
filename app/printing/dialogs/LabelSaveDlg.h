#pragma once
// CLabelSaveDlg: "Save Settings" (dialog 675): stores the diameter pair
// under a name in the first free of the ten profile slots ("Printings":
// "LblInfName%02d", "LblInfInner%02d", "LblInfOuter%02d"; a slot whose two
// diameters read -1 is free). With every slot used it says so and stays.

#include "platform/ui/dialogs/Dialog.h"

inline constexpr int kDiameterSlots = 10;

class CLabelSaveDlg : public CDialog {
 public:
  explicit CLabelSaveDlg(CWnd* parent = nullptr);

  // The diameters as the caller shows them, and the name typed.
  CString m_strInner;
  CString m_strOuter;
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
};
