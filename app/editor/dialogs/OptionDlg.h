#pragma once
// COptionDlg: Options (template 689): the paper of jacket and test prints,
// the thumbnail flag and the picture size limit. Changes are stored in
// "Config" and take effect at the next start.

#include "platform/ui/dialogs/Dialog.h"

class COptionDlg : public CDialog {
 public:
  static constexpr int kMinSize = 100;
  static constexpr int kMaxSize = 3000;
  static constexpr int kStandardSize = 2300;

  explicit COptionDlg(CWnd* parent = nullptr);

  int m_nSheetType = -1;
  BOOL m_bSaveThumbnail = FALSE;
  int m_nLimitKind = -1;
  CString m_strSize;
  int m_nCustomSize = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnLimitKind();
  void EnableSize();

  DECLARE_MESSAGE_MAP()
};
