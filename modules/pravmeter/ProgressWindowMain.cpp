// kavelo-progress [--owner-life LIFE]: the progress meter's window. It
// reads the meter's lines on its standard input and writes the user's
// replies on its standard output, and that it shows a job that ended early
// once it does; it ends when its input ends (the job is over), or, when the
// job ended before all of it printed, once the window that says so has
// been closed or has stood for a while. Its Cancel cancels the job in the
// print system as well, when the meter said which job it is. The window
// runs in
// a process of its own: the one the meter started ends at once, so that the
// program that prints never waits for a window that stays to say how its
// job ended. With --owner-life it belongs to the top-level window of the
// process of that life (ProcessLife::Text: the program that prints), and
// stays above it.

#include <fcntl.h>
#include <gdk/gdk.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modules/pravmeter/MeterProtocol.h"
#include "modules/pravmeter/OwnerWindow.h"
#include "modules/pravmeter/ProgressWindow.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/WinSpool.h"
#include "platform/ui/gtk/GtkBackend.h"

namespace {

constexpr UINT_PTR kInputTimer = 1;
constexpr UINT kInputPollMs = 100;
// How long the notice of a cancelled job stays when nobody closes it.
constexpr UINT_PTR kNoticeTimer = 2;
constexpr UINT kNoticeMs = 15000;

ProgressWindow* g_window = nullptr;
MeterLineReader g_reader;

// What the window answers it has shown: the X server has taken the window
// as it is before the meter hears, so that a window the program that
// prints shows next comes after this one, above it.
void Answer(const std::string& line) {
  gdk_display_sync(gdk_display_get_default());
  const std::string text = line + "\n";
  if (write(1, text.data(), text.size()) < 0) {
    // The meter is gone; nothing is listening any more.
  }
}

// Takes what the meter sent; its end ends the program, unless the window
// stays to tell that the job was cancelled (closing it, or a while without
// anyone doing so, then ends it).
void ReadInput(HWND hwnd, UINT, UINT_PTR, DWORD) {
  for (;;) {
    pollfd fd{0, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) break;
    char buffer[512];
    const ssize_t got = read(0, buffer, sizeof(buffer));
    if (got <= 0) {
      while (const auto line = g_reader.Next()) g_window->Take(*line);
      KillTimer(hwnd, kInputTimer);
      if (!g_window->JobOver()) {
        PostQuitMessage(0);
      } else {
        SetTimer(hwnd, kNoticeTimer, kNoticeMs, [](HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); });
      }
      return;
    }
    g_reader.Add(buffer, static_cast<std::size_t>(got));
  }
  while (const auto line = g_reader.Next()) g_window->Take(*line);
}

// The Cancel of a job the driver may have handed on already: the print
// system ends it wherever it is (waiting for its port, or on its way
// there). A job that is gone already has nothing left to cancel.
void CancelInPrintSystem(const std::string& printer, DWORD job) {
  WString name = Utf8ToUtf16(printer);
  HANDLE handle = nullptr;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return;
  SetJobW(handle, job, 0, nullptr, JOB_CONTROL_CANCEL);
  ClosePrinter(handle);
}

// The process named by --owner-life; false when none is.
bool OwnerProcess(int argc, char** argv, ProcessLife* owner) {
  return argc == 3 && std::strcmp(argv[1], "--owner-life") == 0 && ProcessLife::FromText(argv[2], owner);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else runs: the window's process carries on alone
  // (without a fork it carries on as the meter's child, which still works).
  if (fork() > 0) _exit(0);
  if (!ui::GtkBackend::Start()) {
    std::fprintf(stderr, "kavelo-progress: cannot open the display\n");
    return 1;
  }
  ProgressWindow window(&Answer, [] { PostQuitMessage(0); }, &CancelInPrintSystem);
  if (!window.Create()) {
    std::fprintf(stderr, "kavelo-progress: cannot make the window\n");
    return 1;
  }
  // Before the window manager first sees the window.
  if (ProcessLife owner; OwnerProcess(argc, argv, &owner)) MarkTransientForOwner(window.Handle(), owner);
  ShowWindow(window.Handle(), SW_SHOW);
  g_window = &window;
  SetTimer(window.Handle(), kInputTimer, kInputPollMs, &ReadInput);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(window.Handle(), &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return 0;
}
