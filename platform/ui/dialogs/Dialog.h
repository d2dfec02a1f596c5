#pragma once
// CDialog: a dialog window from a template, modal (DoModal, on the thread's
// message queue) or modeless, with OK and Cancel wired to OnOK and OnCancel.

#include <vector>

#include "platform/ui/frames/Wnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  explicit CDialog(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
  // A dialog from the template resource `templateId` of the resource
  // module; its help id is the template's number.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);

  // Prepares a modal run from a template in memory (the bytes are copied).
  BOOL InitModalIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
  BOOL InitModalIndirect(const std::vector<BYTE>& dialogTemplate, CWnd* parent = nullptr);
  virtual INT_PTR DoModal();
  // Modeless creation.
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL CreateIndirect(LPCDLGTEMPLATE dialogTemplate, CWnd* parent = nullptr);
  BOOL CreateIndirect(const std::vector<BYTE>& dialogTemplate, CWnd* parent = nullptr);

  void EndDialog(int result);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();

  UINT GetHelpId() const { return m_nIDHelp; }

 protected:
  BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Creates the dialog window from the template, attached to this object.
  HWND CreateFromTemplate(const void* bytes, HWND parent, DLGPROC proc = nullptr, LPARAM init = 0);

  void OnHelp();

  CWnd* m_pParentWnd = nullptr;
  std::vector<BYTE> m_template;
  UINT m_nIDHelp = 0;
  HINSTANCE m_hInstance = nullptr;

  DECLARE_MESSAGE_MAP()
};
