#pragma once
// The "Test Print" dialogs, which print a disc label on plain paper: the
// paper source and, where the application's sheet type leaves it open, the
// paper size. CPrintTest1Dlg (dialog 693) serves sheet types 0 (A4) and 1
// (Letter) and shows the text of its paper; CPrintTest2Dlg (694) lets the
// user choose Letter or A4. Both work on the print dialog's wrapper.

#include "app/printing/VwTvq.h"
#include "platform/ui/controlclasses/ComboBox.h"
#include "platform/ui/dialogs/Dialog.h"

class CPrintTestDlg : public CDialog {
 public:
  CPrintTestDlg(UINT templateId, CWnd* parent);

  // Set by the caller before the dialog runs; not owned.
  CVwTvq* m_pTvq = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // The sources, the disc tray too, the current one selected.
  void FillSources();
  // Chooses the selected source; the sizes, media and qualities follow.
  void SelectSource();

  CComboBox m_sources;
};

class CPrintTest1Dlg : public CPrintTestDlg {
 public:
  explicit CPrintTest1Dlg(CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void OnSourceChange();

  DECLARE_MESSAGE_MAP()
};

class CPrintTest2Dlg : public CPrintTestDlg {
 public:
  explicit CPrintTest2Dlg(CWnd* parent = nullptr);

  // 0 Letter, 1 A4, -1 none.
  int m_nPaper = -1;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSourceChange();

  DECLARE_MESSAGE_MAP()
};
