#pragma once
// CSetEffectDlg: Blur Settings (template 677). The view sets the document
// and the label's container; the dialog shows a preview of the label's
// background with the blur it is set to and leaves target, position and
// strength for the caller to take after OK.

#include <memory>

#include "app/drawlib/bitmaps/Dib.h"
#include "platform/ui/dialogs/Dialog.h"

class CLbxDoc;
class CVwPartsContainer;
class CScrollBar;

class CSetEffectDlg : public CDialog {
 public:
  explicit CSetEffectDlg(CWnd* parent = nullptr);
  ~CSetEffectDlg() override;

  int m_nTarget = 0;
  int m_nPosition = 0;
  int m_nStrength = 0;
  CLbxDoc* m_pDoc = nullptr;
  CVwPartsContainer* m_pContainer = nullptr;
  std::unique_ptr<CDIB> m_pPreview;
  // Target, position, spare value and strength of the next preview.
  DWORD m_rendered[4] = {0, 0, 0, 0};
  BOOL m_bChanged = TRUE;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnTarget();
  void OnPosition();
  void OnStrengthChange();
  // The strength the field holds, and whether it is a number of 0 to 99.
  bool TypedStrength(int* value);
  // The strength message, and the focus back to the field.
  void RefuseStrength();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  void OnPaint();
  void OnPrintPreview();
  void EnableControls();
  void RefreshPreview();

  DECLARE_MESSAGE_MAP()
};
