#pragma once
// CPropertyPage: one page of a CPropertySheet. The sheet asks it through
// OnSetActive, OnKillActive (data exchange by default), OnApply (OnOK by
// default), OnReset (OnCancel by default) and OnQueryCancel.

#include <vector>

#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/window/PropSheet.h"

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)

 public:
  // A page from a template of the resource module.
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  // A page from a template in memory (the bytes are copied).
  explicit CPropertyPage(const std::vector<BYTE>& dialogTemplate, LPCTSTR caption = nullptr);

  PROPSHEETPAGEW m_psp{};

  void SetModified(BOOL changed = TRUE);
  LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);
  void CancelToClose();

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  void OnOK() override;
  void OnCancel() override;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The sheet of the page.
  HWND SheetWindow() const { return ::GetParent(m_hWnd); }

  BOOL m_bFirstSetActive = TRUE;
  WString m_caption;

 private:
  void Prepare(LPCTSTR caption);
  static UINT Callback(HWND hwnd, UINT message, PROPSHEETPAGEW* page);
};
