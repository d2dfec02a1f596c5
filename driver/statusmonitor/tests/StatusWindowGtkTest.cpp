// The status monitor on a private X server: the window it shows for a
// printer (state, error, a bar per ink) with Refresh and Close used through
// the pointer, and the program, started as the driver's Maintenance page
// starts it, showing it instead of writing to its output. Screenshots are
// left in the test output.

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/statusmonitor/MonitorProgram.h"
#include "driver/statusmonitor/StatusWindow.h"
#include "driver/statusmonitor/tests/MonitorMachine.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/DisplaySuite.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/system/processes/CommandLine.h"

// Checks the monitor's window on a real display in two ways: inside the test process, through a
// viewer callback passed to RunMonitorProgram, and as a separate process spawned from the command
// line the driver builds. The first way can read the window's controls and click them through
// their GTK widgets, then pumps messages until the window quits. The second cannot look into the
// other process, so it compares the pixels of the whole screen before and after the start. In
// both, the fixture's machine supplies the installed printer.
extern char** environ;

namespace fs = std::filesystem;
using std::chrono::milliseconds;

namespace {

class MonitorOnDisplay : public uitest::DisplaySuite {
 protected:
  void SetUp() override {
    DisplaySuite::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the
    // installation would still be asserted on a run that has no display to use.
    if (IsSkipped()) return;
    ASSERT_TRUE(machine.Installed()) << machine.Message();
  }

  MonitorMachine machine{"pravmon-window"};
};

// Controls are known by dialog id, while the clicks and the GTK queries need the widget behind the
// control.
GtkWidget* WidgetOf(HWND dialog, int id) { return ui::GtkBackend::Current()->WidgetOf(GetDlgItem(dialog, id)); }

// Runs GTK and the thread's queue until WM_QUIT comes or the time is up.
bool RunUntilQuit(milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    ui::GtkBackend::Settle();
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // The quit message belongs to no window, so it ends the loop instead of being dispatched.
      // PM_REMOVE has already taken it off the queue, so a later call does not see it again.
      if (message.message == WM_QUIT) return true;
      DispatchMessageW(&message);
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

TEST_F(MonitorOnDisplay, TheWindowShowsTheStateAndInksAndRefreshesAndClosesOnAClick) {
  // The printer's state file outlives a run of the tests.
  machine.SetState("State", "ready");
  // Both keys are reset because this test itself ends with State=error and Error=tray-not-set in
  // the file.
  machine.SetState("Error", "none");
  machine.SetInk("BK", "62");
  machine.SetInk("YE", "8");
  const std::string shots = uitest::OutputFolder() + "/pravmon-window";
  bool shown = false;
  // The checks run inside RunMonitorProgram, when it calls this viewer. The locals captured by
  // reference outlive both calls, and `shown` tells the outer test whether a window was created.
  const StatusViewer viewer = [&](const std::string& printer, const std::function<StatusReport()>& ask) {
    StatusWindow window(printer, ask);
    if (!window.Create()) return false;
    shown = true;
    const HWND hwnd = window.Handle();
    GtkWidget* top = ui::GtkBackend::Current()->WidgetOf(hwnd);
    uitest::SettleFor(milliseconds(300));
    EXPECT_TRUE(gtk_widget_get_mapped(top));
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(top)), "Status of Ondix DiscJet D1");
    EXPECT_GT(uitest::Screenshot(top, shots + "-ready.png"), 8u);
    EXPECT_EQ(window.Text(StatusWindow::kState), "State: Ready");
    EXPECT_EQ(window.Text(StatusWindow::kError), "");
    EXPECT_EQ(window.Text(StatusWindow::kInkName), "Black");
    EXPECT_EQ(window.Text(StatusWindow::kInkLevel), "62%");
    EXPECT_EQ(SendDlgItemMessageW(hwnd, StatusWindow::kInkBar, PBM_GETPOS, 0, 0), 62);
    // The bar on screen says the same.
    GtkWidget* bar = WidgetOf(hwnd, StatusWindow::kInkBar);
    EXPECT_NEAR(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.62, 0.01);
    // The yellow row's position is not assumed: name and level controls share an offset i, and the
    // search stops at the first id without a control. With no row named Yellow the flag stays
    // false and the check fails.
    bool yellowLow = false;
    for (int i = 0; i < StatusWindow::kMaxInks && GetDlgItem(hwnd, StatusWindow::kInkName + i); ++i) {
      if (window.Text(StatusWindow::kInkName + i) == "Yellow") yellowLow = window.Text(StatusWindow::kInkLevel + i) == "8% (low)";
    }
    EXPECT_TRUE(yellowLow);

    // The printer's tray comes out; Refresh shows it.
    machine.SetState("State", "error");
    // The file changes before the click, so the question Refresh asks already meets the error.
    machine.SetState("Error", "tray-not-set");
    uitest::Click(WidgetOf(hwnd, StatusWindow::kRefresh));
    uitest::SettleFor(milliseconds(200));
    EXPECT_EQ(window.Text(StatusWindow::kState), "State: Error");
    EXPECT_EQ(window.Text(StatusWindow::kError), "Error: Tray not set");
    uitest::Screenshot(top, shots + "-error.png");

    uitest::Click(WidgetOf(hwnd, IDCANCEL));
    EXPECT_TRUE(RunUntilQuit(milliseconds(2000))) << "Close did not end the monitor";
    EXPECT_FALSE(IsWindow(hwnd));
    return true;
  };
  std::ostringstream out;
  std::string error;
  EXPECT_EQ(RunMonitorProgram({"/P", "Ondix DiscJet D1"}, machine.DriverFolder().string(), out, &error, viewer), 0)
      << error;
  EXPECT_TRUE(shown);
  EXPECT_EQ(out.str(), "") << "the report went to the window, not to the output";

  // Started for a print job, the monitor only reports: printing leaves no
  // windows behind.
  shown = false;
  // The state file still holds the error set during the first run, which is why the report is
  // expected to say "state: error".
  EXPECT_EQ(RunMonitorProgram({"/P", "Ondix DiscJet D1", "/J", "7", "/OdM", "0"}, machine.DriverFolder().string(), out,
                              &error, viewer),
            0)
      << error;
  EXPECT_FALSE(shown);
  EXPECT_NE(out.str().find("state: error"), std::string::npos) << out.str();
}

// What the screen shows, as RGB bytes.
std::vector<guchar> ScreenPixels(int* width, int* height) {
  GdkWindow* root = gdk_get_default_root_window();
  *width = gdk_window_get_width(root);
  *height = gdk_window_get_height(root);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, *width, *height);
  std::vector<guchar> pixels;
  // A failed capture gives an empty vector, though width and height are already set.
  if (!shot) return pixels;
  // Rows may be padded, so they are stepped by stride: 5 pixels of 3 channels take 15 bytes but
  // may lie 16 apart. A fourth channel is skipped, leaving exactly 3 bytes per pixel.
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const int channels = gdk_pixbuf_get_n_channels(shot);
  const guchar* data = gdk_pixbuf_get_pixels(shot);
  for (int y = 0; y < *height; ++y)
    for (int x = 0; x < *width; ++x)
      for (int c = 0; c < 3; ++c) pixels.push_back(data[y * stride + x * channels + c]);
  g_object_unref(shot);
  return pixels;
}

// The command line the driver's Maintenance page runs for its status
// monitor button: the monitor with an option file naming the printer.
std::vector<std::string> MaintenanceMonitorCommand(HANDLE printer) {
  CDriverSettings* settings = CreateDriverSettings(nullptr, printer, MonitorMachine::kPrinter, MonitorMachine::kPrinter);
  WCHAR line[kMonitorCommandLineChars] = {};
  const SHORT result = settings ? settings->LaunchStatusMonitor(line, kMonitorCommandLineChars, 2, nullptr) : 0;
  DeleteDriverSettings(settings);
  std::vector<std::string> arguments;
  // Any other result returns an empty list, which the caller's check for three arguments (program,
  // /FU, option file) turns into a failure.
  if (result != 3 && result != 4) return arguments;
  for (const WString& part : SplitCommandLine(WStringView(line))) arguments.push_back(Utf16ToUtf8(part));
  return arguments;
}

TEST_F(MonitorOnDisplay, TheMonitorStartedAsMaintenanceStartsItShowsItsWindowAndKeepsItUp) {
  int width = 0, height = 0;
  const std::vector<guchar> before = ScreenPixels(&width, &height);
  const std::vector<std::string> command = MaintenanceMonitorCommand(machine.Handle());
  ASSERT_EQ(command.size(), 3u);
  EXPECT_EQ(fs::path(command[0]).filename(), "pravmon");
  const std::string output = (machine.Temp() / "pravmon.out").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 1 of the child goes to a file, so that a report written to its output can be found
  // afterwards.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> arguments;
  // The pointers refer to the strings in `command`, which must stay unchanged until the spawn; the
  // list ends with a null pointer.
  for (const std::string& a : command) arguments.push_back(const_cast<char*>(a.c_str()));
  arguments.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, command[0].c_str(), &actions, nullptr, arguments.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // The window comes up on the screen and stays there.
  int changed = 0;
  std::vector<guchar> after;
  // Waits about ten seconds at most, 100 rounds of 100 ms plus the captures. The count restarts
  // each round, so it measures the difference from the first capture and does not add up small
  // changes.
  for (int i = 0; i < 100 && changed < 2000; ++i) {
    std::this_thread::sleep_for(milliseconds(100));
    after = ScreenPixels(&width, &height);
    changed = 0;
    // One step is one pixel, counted once even if all three colours differ. The bounds on both
    // vectors make an empty capture count as no change.
    for (size_t p = 0; p + 2 < after.size() && p + 2 < before.size(); p += 3)
      if (after[p] != before[p] || after[p + 1] != before[p + 1] || after[p + 2] != before[p + 2]) ++changed;
  }
  int status = 0;
  // With WNOHANG, 0 means the child is still running; its pid would mean it has already ended.
  EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the monitor ended instead of showing its window";
  EXPECT_GT(changed, 2000) << "nothing appeared on the screen";
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), 0, 0, width, height);
  if (shot) {
    gdk_pixbuf_save(shot, (uitest::OutputFolder() + "/pravmon-program-screen.png").c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
  }
  // The monitor stays up until it is closed, so it is ended by a signal and waited for before its
  // output is read.
  kill(pid, SIGTERM);
  waitpid(pid, &status, 0);
  std::ifstream written(output);
  const std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("state:"), std::string::npos) << "the report went to the output: " << text;
}

}  // namespace
