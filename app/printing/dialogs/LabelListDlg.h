#pragma once
// CLabelListDlg: "Settings List" (dialog 676): the saved diameter pairs of
// the ten profile slots, one row per used slot; Apply hands the selected
// pair back (IDOK), Delete frees its slot.

#include <array>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/controlclasses/ListCtrl.h"

class CLabelListDlg : public CDialog {
 public:
  struct Slot {
    CString name;  // at most 255 characters
    int inner = -1;
    int outer = -1;
    bool Used() const { return inner != -1 || outer != -1; }
  };

  explicit CLabelListDlg(CWnd* parent = nullptr);

  void UpdateButtons();

  CListCtrl m_list;
  std::array<Slot, 10> m_slots;
  // The pair applied.
  int m_nInner = 0;
  int m_nOuter = 0;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDelete();
  void OnItemChanged(NMHDR* header, LRESULT* result);
  void OnShowWindow(BOOL show, UINT status);

  int SelectedRow() const;

  DECLARE_MESSAGE_MAP()
};
