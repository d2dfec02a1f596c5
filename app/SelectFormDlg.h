#pragma once
// CSelectFormDlg: "Select Layout" (dialog 671), the second question of File
// New for a jacket: the jacket layouts of the sheet definitions, the paper
// properties of the chosen one and a preview in which a click picks the
// label to start with.

#include <vector>

#include "app/document/sheetdefinitions/FormData.h"
#include "app/document/sheetdefinitions/SheetDefinitionFile.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/controlclasses/ListBox.h"

class CSelectFormDlg : public CDialog {
 public:
  CSelectFormDlg(const FormList& forms, CWnd* parent = nullptr);

  int m_nListIndex = -1;
  // In: the form to preselect; out: the chosen one.
  const FORMDATA* m_pForm = nullptr;
  int m_nLabel = -1;
  // The jacket forms, in list order.
  std::vector<const FORMDATA*> m_forms;

  // The preview's client rectangle shrunk by 2 pixels, and 10 more inside.
  CRect GetPreviewRect(BOOL inner) const;
  // The label of the chosen form under a client point, or -1.
  int LabelAt(CPoint point);
  // Shows the properties of the entry selected in the list.
  void OnSelChange();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPaint();
  void OnLButtonDown(UINT flags, CPoint point);
  void ShowOnly(int shown, std::initializer_list<int> group);

  // The list of layouts, subclassed when the dialog starts.
  CListBox m_list;

  DECLARE_MESSAGE_MAP()
};
