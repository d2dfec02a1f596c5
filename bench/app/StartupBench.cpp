// How long the program takes from start to its main window on screen with
// a new disc label, and how much memory it then holds, on a private X
// server.
//
// Cold: the program is started as a new process (libraries, fonts and
// resources loaded from nothing in that process) and timed until the X
// server maps its main window; its resident memory is read half a second
// later, with the empty label shown. Warm: the application object is made
// again inside this process, whose libraries, fonts and resources are
// loaded already, and timed until its window is mapped.
//
// Each is reported as a ratio to GTK alone doing the same in the same
// iterations: a program that opens one bare window (cold), and a bare
// window made and shown in this process (warm).

#include <benchmark/benchmark.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/LbxWinApp.h"
#include "bench/support/BaselineRatio.h"
#include "platform/ui/frames/Wnd.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/processes/Process.h"
#include "platform/ui/gtk/GtkBackend.h"
#include "platform/ui/gtk/testing/GtkTesting.h"
#include "platform/ui/gtk/testing/XvfbServer.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Stopped when the program ends.
std::unique_ptr<uitest::XvfbServer> g_server;
std::string g_program;
std::string g_bareWindow;

// Fresh per-user folders, so every start is a first start.
void FreshUser(const fs::path& base) {
  fs::remove_all(base);
  for (const char* sub : {"config", "data", "runtime"}) fs::create_directories(base / sub);
  chmod((base / "runtime").c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
}

bool Start() {
  if (g_server) return ui::GtkBackend::Current() != nullptr;
  g_server = std::make_unique<uitest::XvfbServer>();
  std::string why;
  if (!g_server->Start(&why)) return false;
  if (!ui::GtkBackend::Start()) return false;
  g_program = (fs::canonical("/proc/self/exe").parent_path() / "kavelo").string();
  g_bareWindow = (fs::canonical("/proc/self/exe").parent_path() / "bench_bare_window").string();
  return true;
}

// A mapped top-level window of the process, asked of the X server.
bool ProcessWindowMapped(Display* display, unsigned long pid) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == None) return false;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned int i = 0; i < count && !found; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      XWindowAttributes attributes{};
      if (items == 1 && *reinterpret_cast<unsigned long*>(data) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
          attributes.map_state == IsViewable && attributes.width > 300) {
        found = true;
      }
      XFree(data);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

double ResidentMiB(unsigned long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0.0;
}

// Starts a program and waits until the X server maps its main window; the
// process is left running (null when it did not start).
std::unique_ptr<PROCESS_INFORMATION> StartShown(Display* display, const std::vector<std::string>& arguments) {
  auto program = std::make_unique<PROCESS_INFORMATION>();
  if (!CreateProcessFromArguments(arguments, "", program.get())) return nullptr;
  const unsigned long pid = GetProcessId(program->hProcess);
  const auto until = Clock::now() + std::chrono::seconds(30);
  while (!ProcessWindowMapped(display, pid) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return program;
}

void End(PROCESS_INFORMATION& program) {
  TerminateProcess(program.hProcess, 0);
  CloseHandle(program.hProcess);
  CloseHandle(program.hThread);
}

void BM_ColdStartToShownWindow(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no X server");
    return;
  }
  Display* display = XOpenDisplay(std::getenv("DISPLAY"));
  double rss = 0.0;
  BaselineRatio ratio(state);
  for (auto _ : state) {
    FreshUser(fs::temp_directory_path() / "kavelo-startup-bench");
    std::unique_ptr<PROCESS_INFORMATION> bare, program;
    ratio.Baseline([&] { bare = StartShown(display, {g_bareWindow}); });
    if (bare) End(*bare);
    ratio.Subject([&] { program = StartShown(display, {g_program, "-nologo"}); });
    if (!bare || !program) {
      state.SkipWithError("the program did not start");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    rss = ResidentMiB(GetProcessId(program->hProcess));
    End(*program);
  }
  state.counters["resident_MiB"] = rss;
  ratio.Report("x_bare_gtk");
  XCloseDisplay(display);
}
BENCHMARK(BM_ColdStartToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

// A bare window made and shown by GTK in this process, until it is mapped.
void ShowBareWindow() {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  gtk_widget_show_all(window);
  while (!gtk_widget_get_mapped(window)) uitest::SettleFor(std::chrono::milliseconds(1));
  gtk_widget_destroy(window);
  ui::GtkBackend::Settle();
}

void BM_WarmStartToShownWindow(benchmark::State& state) {
  if (!Start()) {
    state.SkipWithError("no X server");
    return;
  }
  BaselineRatio ratio(state);
  for (auto _ : state) {
    FreshUser(fs::temp_directory_path() / "kavelo-startup-bench");
    ratio.Baseline(ShowBareWindow);
    std::optional<CLbxWinApp> app;
    bool started = false;
    ratio.Subject([&] {
      app.emplace();
      const char* argv[] = {g_program.c_str(), "-nologo"};
      app->SetCommandLine(2, argv);
      started = app->InitInstance();
      if (!started) return;
      GtkWidget* window = ui::GtkBackend::Current()->WidgetOf(app->m_pMainWnd->m_hWnd);
      while (window != nullptr && !gtk_widget_get_mapped(window)) uitest::RunFor(*app, std::chrono::milliseconds(1));
    });
    if (!started) {
      state.SkipWithError("start-up failed");
      break;
    }
    app->m_pMainWnd->DestroyWindow();
    app->ExitInstance();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    ui::GtkBackend::Settle();
  }
  ratio.Report("x_bare_gtk");
}
BENCHMARK(BM_WarmStartToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
