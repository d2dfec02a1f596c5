/*
 * Adapts a dialog to a page of the Windows property sheet. The constructors fill m_psp, the
 * structure the sheet creates the page from, and its callback hooks the page's window to the
 * object when the sheet is about to create it. From then on the sheet sends PSN_ notifications,
 * which OnNotify turns into calls of the virtual methods and answers in the form the sheet
 * expects. m_psp holds pointers into m_caption and m_template, so both must stay unchanged while
 * the sheet uses it.
 */
#include "platform/ui/dialogs/PropertyPage.h"

#include "platform/framework/types/String.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/detail/Text.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace {

// Returning FALSE for every message leaves the default handling to the dialog manager; the page's
// own handling comes through the hooked window object.
INT_PTR PageDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) {
  // Has to come before Prepare, which copies m_hInstance into m_psp.
  m_hInstance = AfxGetResourceHandle();
  CString caption;
  if (captionId) caption.LoadString(captionId);
  Prepare(captionId ? caption.GetString() : nullptr);
  // Prepare assumes a template in memory. The flag is cleared here because pszTemplate and
  // pResource share one union, and the flag decides which of them the sheet reads.
  m_psp.dwFlags &= ~PSP_DLGINDIRECT;
  m_psp.pszTemplate = MAKEINTRESOURCEW(static_cast<WORD>(templateId));
}

CPropertyPage::CPropertyPage(const std::vector<BYTE>& dialogTemplate, LPCTSTR caption) {
  m_template = dialogTemplate;
  Prepare(caption);
  m_psp.pResource = reinterpret_cast<LPCDLGTEMPLATE>(m_template.data());
}

void CPropertyPage::Prepare(LPCTSTR caption) {
  m_psp.dwSize = sizeof(m_psp);
  m_psp.dwFlags = PSP_DLGINDIRECT | PSP_USECALLBACK;
  m_psp.hInstance = m_hInstance;
  m_psp.pfnDlgProc = PageDialogProc;
  m_psp.lParam = reinterpret_cast<LPARAM>(this);
  m_psp.pfnCallback = Callback;
  if (caption) {
    m_caption = ui::detail::FromAnsi(caption);
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = m_caption.c_str();
  }
}

UINT CPropertyPage::Callback(HWND, UINT message, PROPSHEETPAGEW* page) {
  // The page's window is the next one the thread creates.
  if (message == PSPCB_CREATE) AfxHookWindowCreate(reinterpret_cast<CPropertyPage*>(page->lParam));
  // Nonzero lets the sheet go on creating the page; 0 on PSPCB_CREATE would prevent it.
  return 1;
}

void CPropertyPage::SetModified(BOOL changed) {
  ::SendMessageW(SheetWindow(), changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(SheetWindow(), PSM_QUERYSIBLINGS, wParam, lParam);
}

void CPropertyPage::CancelToClose() { ::SendMessageW(SheetWindow(), PSM_CANCELTOCLOSE, 0, 0); }

BOOL CPropertyPage::OnSetActive() {
  // The first activation follows OnInitDialog, which has already filled the controls; later ones
  // refresh them from the members, which other pages may have changed.
  if (m_bFirstSetActive) {
    m_bFirstSetActive = FALSE;
  } else {
    UpdateData(FALSE);
  }
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// Accepts whatever OnOK does. A page that must be able to refuse the apply overrides this method
// and returns FALSE.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

// A page never ends a dialog of its own: the sheet owns OK and Cancel.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
  // The sheet's answers don't share one meaning of true: 0 accepts an activation, while TRUE to
  // PSN_KILLACTIVE or PSN_QUERYCANCEL refuses. So OnKillActive returning FALSE becomes TRUE here
  // and keeps the page active. A dialog passes such answers through DWLP_MSGRESULT, which is set
  // after the switch.
  switch (nm->code) {
    case PSN_SETACTIVE:
      *result = OnSetActive() ? 0 : -1;
      break;
    case PSN_KILLACTIVE:
      *result = OnKillActive() ? FALSE : TRUE;
      break;
    case PSN_APPLY:
      *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE;
      break;
    case PSN_RESET:
      OnReset();
      *result = 0;
      break;
    case PSN_QUERYCANCEL:
      *result = OnQueryCancel() ? FALSE : TRUE;
      break;
    case PSN_HELP:
      ::SendMessageW(m_hWnd, WM_COMMAND, IDHELP, 0);
      *result = 0;
      break;
    default:
      return CDialog::OnNotify(wParam, lParam, result);
  }
  ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, *result);
  return TRUE;
}
