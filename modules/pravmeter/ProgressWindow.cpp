#include "modules/pravmeter/ProgressWindow.h"

#include <string>

#include "modules/pravmeter/MeterProtocol.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"

namespace {

constexpr int kProgressRange = 4096;

std::string Minutes(long long seconds) {
  if (seconds < 90) return "Less than 2 minutes left";
  return "About " + std::to_string((seconds + 30) / 60) + " minutes left";
}

}  // namespace

std::string ProgressNoticeText(unsigned long notices) {
  if (notices & 4) return "Turn the printed sheets over, put them back in the printer and press Continue.";
  if (notices & 8) return "Check the ink before printing, then press Continue.";
  if (notices & 1) return "The job will pause before printing. Press Continue to go on.";
  return "Check the printer before printing, then press Continue.";
}

ProgressWindow::~ProgressWindow() {
  if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
}

bool ProgressWindow::Create() {
  using ui::DialogTemplateBuilder;
  DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 240, 118,
                          u"Printing");
  b.Item(DialogTemplateBuilder::kStatic, u"", kDocument, WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 8, 224, 10);
  b.Item(DialogTemplateBuilder::kStatic, u"Preparing the job", kPages, WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 22, 224, 10);
  b.Item(PROGRESS_CLASSW, u"", kBar, WS_CHILD | WS_VISIBLE, 8, 36, 224, 10);
  b.Item(DialogTemplateBuilder::kStatic, u"", kTimeLeft, WS_CHILD | WS_VISIBLE | SS_LEFT, 8, 50, 224, 10);
  b.Item(DialogTemplateBuilder::kStatic, u"", kNotice, WS_CHILD | SS_LEFT, 8, 64, 224, 24);
  b.Item(DialogTemplateBuilder::kButton, u"Continue", kContinue, WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, 8, 94, 70, 16);
  b.Item(DialogTemplateBuilder::kButton, u"Pause", kPause, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 84, 94, 70,
         16);
  b.Item(DialogTemplateBuilder::kButton, u"Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 162, 94,
         70, 16);
  const std::vector<BYTE> bytes = b.Build();
  m_hwnd = CreateDialogIndirectParamW(nullptr, DialogTemplateBuilder::AsTemplate(bytes), nullptr, &Procedure,
                                      reinterpret_cast<LPARAM>(this));
  if (!m_hwnd) return false;
  SendDlgItemMessageW(m_hwnd, kBar, PBM_SETRANGE32, 0, kProgressRange);
  return true;
}

INT_PTR ProgressWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
    return TRUE;
  }
  auto* window = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return FALSE;
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    window->Command(LOWORD(wParam));
    return TRUE;
  }
  if (message == WM_CLOSE) {
    // Closing the window hides it; the job goes on. Once the job is over
    // it closes the notice.
    if (window && window->m_over) {
      window->Command(IDCANCEL);
    } else {
      ShowWindow(hwnd, SW_HIDE);
    }
    return TRUE;
  }
  return FALSE;
}

void ProgressWindow::Command(int id) {
  switch (id) {
    case kPause:
      m_paused = !m_paused;
      SetDlgItemTextW(m_hwnd, kPause, m_paused ? u"Resume" : u"Pause");
      m_reply(m_paused ? "reply 1" : "reply 2");
      break;
    case IDCANCEL:
      if (m_over) {
        ShowWindow(m_hwnd, SW_HIDE);
        if (m_closed) m_closed();
        break;
      }
      m_cancelAsked = true;
      EnableWindow(GetDlgItem(m_hwnd, IDCANCEL), FALSE);
      EnableWindow(GetDlgItem(m_hwnd, kPause), FALSE);
      SetDlgItemTextA(m_hwnd, kPages, "Cancelling...");
      m_reply("reply 3");
      // The driver hears the reply while it prints the job; once it has
      // handed the job on, only the print system can end it.
      if (m_cancelJob && m_job != 0) m_cancelJob(m_printer, m_job);
      break;
    case kContinue:
      m_notices = 0;
      ShowNotice();
      m_reply("notices 0");
      break;
    default:
      break;
  }
}

void ProgressWindow::ShowNotice() {
  const int show = m_notices ? SW_SHOW : SW_HIDE;
  SetDlgItemTextA(m_hwnd, kNotice, m_notices ? ProgressNoticeText(m_notices).c_str() : "");
  ShowWindow(GetDlgItem(m_hwnd, kNotice), show);
  ShowWindow(GetDlgItem(m_hwnd, kContinue), show);
  if (m_notices) ShowWindow(m_hwnd, SW_SHOW);
}

void ProgressWindow::Take(const std::string& line) {
  const auto parsed = ParseMeterLine(line);
  // Once the job has ended early the window only says so.
  if (!parsed || !m_hwnd || m_stopped) return;
  const auto& n = parsed->numbers;
  if (parsed->word == "printer") {
    m_printer = parsed->text;
    SetWindowTextA(m_hwnd, ("Printing on " + parsed->text).c_str());
  } else if (parsed->word == "job" && n.size() == 1 && n[0] > 0 && n[0] <= 0xFFFFFFFF) {
    m_job = static_cast<DWORD>(n[0]);
  } else if (parsed->word == "document") {
    SetDlgItemTextA(m_hwnd, kDocument, parsed->text.c_str());
  } else if (parsed->word == "pages" && n.size() == 2) {
    SetDlgItemTextA(m_hwnd, kPages,
                    ("Sheet " + std::to_string(std::min(n[0] + 1, n[1])) + " of " + std::to_string(n[1])).c_str());
  } else if (parsed->word == "bands" && n.size() == 2 && n[1] > 0) {
    SendDlgItemMessageW(m_hwnd, kBar, PBM_SETPOS, static_cast<WPARAM>(n[0] * kProgressRange / n[1]), 0);
  } else if (parsed->word == "left" && n.size() == 1) {
    SetDlgItemTextA(m_hwnd, kTimeLeft, Minutes(n[0]).c_str());
  } else if (parsed->word == "state" && n.size() == 1) {
    // The job ended early: by the user's cancel here, or stopped by the
    // printer, the print system or a failure, which the program that
    // printed reports.
    if (n[0] == 8) {
      m_stopped = true;
      SetDlgItemTextA(m_hwnd, kPages, m_cancelAsked ? "Printing was cancelled" : "Printing stopped before the end");
      ShowEnded();
    }
  } else if (parsed->word == "notices" && n.size() == 1 && n[0] != 0) {
    m_notices |= static_cast<unsigned long>(n[0]);
    ShowNotice();
  }
}

bool ProgressWindow::JobOver() {
  m_over = true;
  return m_stopped && m_hwnd;
}

void ProgressWindow::ShowEnded() {
  // The end stays in view at once, and the meter hears that it does: the
  // program that printed tells its user next, in a window that must come
  // above this one. The other items no longer mean anything, and the one
  // button left closes the window.
  m_over = true;
  SetDlgItemTextA(m_hwnd, kTimeLeft, "");
  ShowWindow(GetDlgItem(m_hwnd, kBar), SW_HIDE);
  ShowWindow(GetDlgItem(m_hwnd, kPause), SW_HIDE);
  m_notices = 0;
  ShowNotice();
  SetDlgItemTextW(m_hwnd, IDCANCEL, u"Close");
  EnableWindow(GetDlgItem(m_hwnd, IDCANCEL), TRUE);
  ShowWindow(m_hwnd, SW_SHOW);
  m_reply("state 8");
}

std::string ProgressWindow::Text(int id) const {
  char text[512] = {};
  GetDlgItemTextA(m_hwnd, id, text, sizeof(text));
  return text;
}
