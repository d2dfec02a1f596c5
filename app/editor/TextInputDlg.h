#pragma once
// CTextInputDlg: "Text Settings" (template 697) in its smallest form: the
// text of a new disc-label text, asked for while no text sheet is
// installed. The part keeps its style, layout and format.

#include "platform/base/WideString.h"
#include "platform/ui/Dialog.h"

class CRodurevTextParts;

class CTextInputDlg : public CDialog {
 public:
  explicit CTextInputDlg(CWnd* parent = nullptr);

  // Asks for the part's text; TRUE after OK with a text that is not empty,
  // which the part then holds (line breaks kept).
  static BOOL AskForText(CWnd* parent, CRodurevTextParts* part);

  WString m_text;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
