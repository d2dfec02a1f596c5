#pragma once
// The progress window of a print job: the document, the pages done, a
// progress bar, the time left, the notice that asks the user to do
// something (turn the sheets over, check the ink...), and Pause/Resume,
// Cancel and Continue buttons. It takes the meter's lines and answers with
// the user's replies, and with "state 8" once it shows that the job ended
// early, through the function it is given. Told the print system's job
// ("job <id>"), its Cancel also cancels that job in the print system,
// through the function it is given for that.

#include <functional>
#include <string>

#include "platform/ui/window/WinUser.h"

class ProgressWindow {
 public:
  using Reply = std::function<void(const std::string& line)>;
  // Cancels job `job` of printer `printer` in the print system.
  using CancelJob = std::function<void(const std::string& printer, DWORD job)>;

  // `closed` is called when the user closes the window after the job is
  // over (JobOver).
  explicit ProgressWindow(Reply reply, std::function<void()> closed = nullptr, CancelJob cancelJob = nullptr)
      : m_reply(std::move(reply)), m_closed(std::move(closed)), m_cancelJob(std::move(cancelJob)) {}
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  // Makes the window, hidden until the program shows it (after telling the
  // window manager whose window it belongs to); false when it cannot be
  // made.
  bool Create();
  HWND Handle() const { return m_hwnd; }
  // One line from the meter.
  void Take(const std::string& line);
  // The meter's lines have ended: the job is over. A job that ended before
  // all of it printed ("state 8", from which on the window says so with a
  // Close button: "cancelled" when the user cancelled it here, else that it
  // stopped) leaves the window up until the user closes it (true). A job
  // that printed whole leaves nothing more to show (false).
  bool JobOver();
  // The text of one of the window's items, for its tests.
  std::string Text(int id) const;

  static constexpr int kDocument = 101;
  static constexpr int kPages = 102;
  static constexpr int kBar = 103;
  static constexpr int kTimeLeft = 104;
  static constexpr int kNotice = 105;
  static constexpr int kPause = 106;
  static constexpr int kContinue = 107;

 private:
  static INT_PTR Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Command(int id);
  void ShowNotice();
  // The job ended early: the window says how, and Close ends it.
  void ShowEnded();

  Reply m_reply;
  std::function<void()> m_closed;
  CancelJob m_cancelJob;
  HWND m_hwnd = nullptr;
  std::string m_printer;
  DWORD m_job = 0;  // the print system's job; 0 when not told
  bool m_paused = false;
  bool m_cancelAsked = false;  // the user pressed Cancel
  bool m_stopped = false;      // the job ended before all of it printed
  bool m_over = false;
  unsigned long m_notices = 0;
};

// The text that asks for a notice (item 203 bits).
std::string ProgressNoticeText(unsigned long notices);
