/*
 * Shows a printer's status in a dialog whose template is built in memory. Create asks the printer
 * before the dialog exists, because the first answer decides how many ink rows it gets. From then
 * on the timer and the Refresh button lead through Procedure to Refresh, which asks again and has
 * Show fill the same items. Destroying the dialog clears m_hwnd and posts the quit message that
 * ends the caller's message loop.
 */
#include "driver/statusmonitor/StatusWindow.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/resources/DialogTemplateBuilder.h"

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
// Heights and positions are in dialog units, which the dialog scales by its font, not in pixels.
constexpr short kRowHeight = 13;
constexpr short kInksTop = 40;

}  // namespace

std::string StatusWords(const std::string& name) {
  std::string words = name;
  std::replace(words.begin(), words.end(), '-', ' ');
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  if (!words.empty()) words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
  return words;
}

// DestroyWindow sends WM_DESTROY to Procedure, which still writes to this object, so it has to
// happen here while the members exist.
StatusWindow::~StatusWindow() {
  if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
}

bool StatusWindow::Create() {
  using B = ui::DialogTemplateBuilder;
  const StatusReport first = m_ask();
  // The row count stays fixed for the window's life. If the first reply is unreadable there are no
  // rows, and later answers show only state and error.
  m_inks = std::min<int>(static_cast<int>(first.inks.size()), kMaxInks);
  // Six inks give a bottom of 40 + 13 * 6 = 118, buttons at 126 and a dialog 148 high.
  const short inksBottom = static_cast<short>(kInksTop + kRowHeight * m_inks);
  const WString title = Utf8ToUtf16("Status of " + m_printer);
  B b(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER | WS_VISIBLE, 0, 0, 244,
      static_cast<short>(inksBottom + 30), title.c_str());
  constexpr DWORD shown = WS_CHILD | WS_VISIBLE;
  b.Item(B::kStatic, u"", kState, shown | SS_LEFT, 8, 8, 228, 10);
  b.Item(B::kStatic, u"", kError, shown | SS_LEFT, 8, 20, 228, 10);
  for (int i = 0; i < m_inks; ++i) {
    const short y = static_cast<short>(kInksTop + kRowHeight * i);
    b.Item(B::kStatic, u"", kInkName + i, shown | SS_LEFT, 8, y, 72, 10);
    b.Item(PROGRESS_CLASSW, u"", kInkBar + i, shown, 82, y, 100, 9);
    b.Item(B::kStatic, u"", kInkLevel + i, shown | SS_LEFT, 188, y, 52, 10);
  }
  const short buttons = static_cast<short>(inksBottom + 8);
  b.Item(B::kButton, u"Refresh", kRefresh, shown | WS_TABSTOP | BS_PUSHBUTTON, 108, buttons, 62, 15);
  b.Item(B::kButton, u"Close", IDCANCEL, shown | WS_TABSTOP | BS_DEFPUSHBUTTON, 174, buttons, 62, 15);
  const std::vector<BYTE> bytes = b.Build();
  m_hwnd = CreateDialogIndirectParamW(nullptr, B::AsTemplate(bytes), nullptr, &Procedure, reinterpret_cast<LPARAM>(this));
  if (!m_hwnd) return false;
  for (int i = 0; i < m_inks; ++i) SendDlgItemMessageW(m_hwnd, kInkBar + i, PBM_SETRANGE32, 0, 100);
  Show(first);
  SetTimer(m_hwnd, kRefreshTimer, kRefreshMs, nullptr);
  return true;
}

INT_PTR StatusWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the `this` that Create passed. Messages that arrive before this one find no
    // pointer and are left unhandled.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, lParam);
    return TRUE;
  }
  auto* window = reinterpret_cast<StatusWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!window) return FALSE;
  switch (message) {
    case WM_TIMER:
      // The question is asked on the window's own thread, so the window handles no input until the
      // answer is there.
      if (wParam == kRefreshTimer) window->Refresh();
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == kRefresh) window->Refresh();
      if (LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return TRUE;
    case WM_DESTROY:
      KillTimer(hwnd, kRefreshTimer);
      // With the handle cleared, Refresh and the destructor leave the destroyed window alone.
      window->m_hwnd = nullptr;
      PostQuitMessage(0);
      return TRUE;
    default:
      return FALSE;
  }
}

void StatusWindow::Refresh() {
  if (m_hwnd) Show(m_ask());
}

void StatusWindow::Show(const StatusReport& report) {
  if (!report.readable) {
    SetDlgItemTextA(m_hwnd, kState, "The printer does not answer.");
    SetDlgItemTextA(m_hwnd, kError, "");
  } else {
    SetDlgItemTextA(m_hwnd, kState, ("State: " + StatusWords(report.state)).c_str());
    SetDlgItemTextA(m_hwnd, kError, report.error.empty() ? "" : ("Error: " + StatusWords(report.error)).c_str());
  }
  // A row without an ink in this report is blanked, so no old level stays after an unreadable
  // reply. A low ink at 8 percent reads "8% (low)"; one without a level shows its reason and an
  // empty bar.
  for (int i = 0; i < m_inks; ++i) {
    const bool known = i < static_cast<int>(report.inks.size());
    const InkReport ink = known ? report.inks[static_cast<size_t>(i)] : InkReport{};
    std::string level = !known ? "" : ink.level < 0 ? ink.absent : std::to_string(ink.level) + "%";
    if (ink.low) level += " (low)";
    SetDlgItemTextA(m_hwnd, kInkName + i, known ? InkName(ink.key).c_str() : "");
    SendDlgItemMessageW(m_hwnd, kInkBar + i, PBM_SETPOS, static_cast<WPARAM>(std::max(ink.level, 0)), 0);
    SetDlgItemTextA(m_hwnd, kInkLevel + i, level.c_str());
  }
}

std::string StatusWindow::Text(int id) const {
  // Text longer than 255 bytes is cut to fit.
  char text[256] = {};
  GetDlgItemTextA(m_hwnd, id, text, sizeof(text));
  return text;
}
