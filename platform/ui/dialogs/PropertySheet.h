#pragma once
// CPropertySheet: a sheet of CPropertyPage objects, modal (DoModal answers
// IDOK or IDCANCEL) or modeless.

#include <vector>

#include "platform/ui/dialogs/PropertyPage.h"
#include "platform/ui/frames/Wnd.h"

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)

 public:
  explicit CPropertySheet(LPCTSTR caption = nullptr, CWnd* parent = nullptr, UINT selectPage = 0);

  PROPSHEETHEADERW m_psh{};

  void AddPage(CPropertyPage* page);
  void RemovePage(CPropertyPage* page);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const { return m_pages[static_cast<size_t>(index)]; }
  int GetPageIndex(CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  void SetTitle(LPCTSTR title);
  void PressButton(int button);
  HWND GetTabControl() const;
  void EndDialog(int result);

  virtual INT_PTR DoModal();
  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  virtual BOOL Create(CWnd* parent = nullptr, DWORD style = static_cast<DWORD>(-1), DWORD exStyle = 0);
  // WM_INITDIALOG of the sheet: the base runs the sheet's own
  // initialisation (tabs, the first page).
  virtual BOOL OnInitDialog();

 protected:
  BOOL HandleInitDialog(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void Build(std::vector<PROPSHEETPAGEW>& pages);

  std::vector<CPropertyPage*> m_pages;
  WString m_caption;
  CWnd* m_pParentWnd = nullptr;
  UINT m_startPage = 0;
};
