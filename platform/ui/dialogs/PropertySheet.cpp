/*
 * Gathers CPropertyPage objects and shows them through the Windows PropertySheetW call, modal or
 * modeless. AddPage collects pointers, Build copies each page's m_psp into an array and completes
 * m_psh, and DoModal or Create passes that header on while a hook ties the new window to this
 * object. Before the window exists, the page selection and title are only stored for Build;
 * afterwards the same methods send messages to the sheet.
 */
#include "platform/ui/dialogs/PropertySheet.h"

#include <algorithm>

#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/detail/Text.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

CPropertySheet::CPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : m_pParentWnd(parent), m_startPage(selectPage) {
  m_psh.dwSize = sizeof(m_psh);
  if (caption) m_caption = ui::detail::FromAnsi(caption);
}

// Only the pointer is kept and the sheet never deletes it, so the page must outlive its use here.
// Build reads the list when the sheet opens; pages added later don't appear in a window already
// open.
void CPropertySheet::AddPage(CPropertyPage* page) { m_pages.push_back(page); }

void CPropertySheet::RemovePage(CPropertyPage* page) { std::erase(m_pages, page); }

int CPropertySheet::GetPageIndex(CPropertyPage* page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

int CPropertySheet::GetActiveIndex() const {
  // Without a window this is the requested start page, which was never checked against the page
  // list; GetActivePage therefore tests the range. With two pages and start page 5 it returns
  // null.
  if (!m_hWnd) return static_cast<int>(m_startPage);
  const HWND current = reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i]->m_hWnd == current) return static_cast<int>(i);
  }
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  const int index = GetActiveIndex();
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (!m_hWnd) {
    m_startPage = static_cast<UINT>(index);
    return TRUE;
  }
  return static_cast<BOOL>(::SendMessageW(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::SetTitle(LPCTSTR title) {
  m_caption = ui::detail::FromAnsi(title);
  if (m_hWnd) ::SendMessageW(m_hWnd, PSM_SETTITLEW, 0, reinterpret_cast<LPARAM>(m_caption.c_str()));
}

// Posted, not sent: the call returns before the sheet has acted on the button.
void CPropertySheet::PressButton(int button) { ::PostMessageW(m_hWnd, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); }

HWND CPropertySheet::GetTabControl() const {
  return reinterpret_cast<HWND>(::SendMessageW(m_hWnd, PSM_GETTABCONTROL, 0, 0));
}

void CPropertySheet::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

// The header ends up pointing into the caller's vector and into m_caption, so the vector must
// live, and not grow, until PropertySheetW has returned.
void CPropertySheet::Build(std::vector<PROPSHEETPAGEW>& pages) {
  for (CPropertyPage* page : m_pages) {
    page->m_psp.hInstance = page->m_psp.hInstance ? page->m_psp.hInstance : AfxGetResourceHandle();
    pages.push_back(page->m_psp);
  }
  // Flags are added to what m_psh already holds, so flags set by the program beforehand survive.
  // For the same reason DoModal clears PSH_MODELESS explicitly, in case Create ran earlier.
  m_psh.dwFlags |= PSH_PROPSHEETPAGE;
  m_psh.hInstance = AfxGetResourceHandle();
  m_psh.pszCaption = m_caption.c_str();
  m_psh.nPages = static_cast<UINT>(pages.size());
  m_psh.nStartPage = m_startPage;
  m_psh.ppsp = pages.data();
}

INT_PTR CPropertySheet::DoModal() {
  std::vector<PROPSHEETPAGEW> pages;
  Build(pages);
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : GetActiveWindow();
  m_psh.hwndParent = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  m_psh.dwFlags &= ~PSH_MODELESS;
  PreTranslateInModalLoops();
  // The sheet's window is the first the thread creates; the pages hook
  // their own as they are created.
  AfxHookWindowCreate(this);
  bool okPressed = false;
  INT_PTR result = 0;
  try {
    result = PropertySheetW(&m_psh);
    okPressed = result > 0;
  } catch (...) {
    AfxUnhookWindowCreate();
    // Page objects outlive the failed run, so their window handles are cleared before the
    // exception goes on to the caller.
    for (CPropertyPage* page : m_pages) page->m_hWnd = nullptr;
    throw;
  }
  AfxUnhookWindowCreate();
  // Any positive result counts as OK, including those that ask for a restart: 1 or 3 gives IDOK, 0
  // gives IDCANCEL, and a negative one gives -1.
  return result < 0 ? -1 : (okPressed ? IDOK : IDCANCEL);
}

// The two style arguments are ignored. Unlike DoModal, the parent is the one passed here, used as
// it is, not m_pParentWnd or its top-level window.
BOOL CPropertySheet::Create(CWnd* parent, DWORD, DWORD) {
  std::vector<PROPSHEETPAGEW> pages;
  Build(pages);
  m_psh.hwndParent = parent ? parent->m_hWnd : nullptr;
  m_psh.dwFlags |= PSH_MODELESS;
  AfxHookWindowCreate(this);
  const auto hwnd = reinterpret_cast<HWND>(PropertySheetW(&m_psh));
  AfxUnhookWindowCreate();
  return hwnd != nullptr;
}

BOOL CPropertySheet::OnInitDialog() { return static_cast<BOOL>(Default()); }

BOOL CPropertySheet::HandleInitDialog(WPARAM, LPARAM, LRESULT* result) {
  *result = OnInitDialog();
  return TRUE;
}
