/*
 * Creates the dialog in its constructor and keeps it alive from inside the caller's loop. A step
 * moves the bar and then drains the thread's message queue, and that pumping is where a press of
 * Cancel reaches OnCancel and sets the flag the loop reads.
 */
#include "app/printing/ProgressDlg.h"

#include "app/printing/res/PrintingIds.h"
#include "platform/ui/dialogs/DataExchange.h"

CProgressDlg::CProgressDlg(LPCSTR caption, LPCSTR text, int lower, int upper, CWnd* parent)
    : m_strCaption(caption ? caption : ""), m_strText(text ? text : ""), m_nLower(lower), m_nUpper(upper) {
  Create(IDD_PROGRESS, parent);
}

CProgressDlg::~CProgressDlg() {
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CProgressDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROGRESS_BAR, m_progress);
}

BOOL CProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_progress.SetRange32(m_nLower, m_nUpper);
  m_progress.SetPos(m_nLower);
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  if (!m_strText.IsEmpty()) SetDlgItemText(IDC_PROGRESS_TEXT, m_strText);
  UpdateData(FALSE);
  CenterWindow(m_pParentWnd);
  ShowWindow(SW_SHOW);
  PumpMessages();
  return TRUE;
}

void CProgressDlg::StepBy(int delta) {
  if (m_progress.m_hWnd) m_progress.OffsetPos(delta);
  PumpMessages();
}

void CProgressDlg::PumpMessages() {
  MSG msg{};
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) || msg.message == WM_QUIT) {
      // The quit message stays for the loop that owns it.
      if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // IsDialogMessageW handles keys such as Tab and Esc and dispatches what it takes, so only
    // messages it declines are dispatched here. The window is tested again for each message
    // because the one before may have destroyed it.
    if (!m_hWnd || !::IsWindow(m_hWnd) || !::IsDialogMessageW(m_hWnd, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

void CProgressDlg::OnCancel() {
  m_bCancel = TRUE;
  CDialog::OnCancel();
}
