// How long the program takes from start to its main window painted with a
// new disc label, and how much memory it then holds, on a private X server,
// as a ratio to GTK alone doing the same in the same iterations: a program
// that opens one bare window, timed from its start to its window's first
// paint.
//
// A window is painted when the X server first sees drawing into it (the
// damage extension reports it), which a program cannot announce early.
//
// Cold: every start is the user's first (fresh per-user folders: the
// settings, the registry hive and the program's folders are made). Warm:
// the program was started for the user before, so what the first start
// makes is there. Both start the program as a new process, as the user
// does; the libraries are in the page cache either way.

#include <benchmark/benchmark.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BaselineRatio.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/system/processes/Process.h"
#include "platform/ui/gtk/testing/XvfbServer.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Stopped when the program ends.
std::unique_ptr<uitest::XvfbServer> g_server;
std::string g_program;
std::string g_bareWindow;

// In the run's own temporary folder, which goes when it ends.
fs::path UserFolder() { return testing_support::TestOutputFolder() / "user"; }

// Per-user folders, emptied when `fresh`.
void UseUser(bool fresh) {
  const fs::path base = UserFolder();
  if (fresh) fs::remove_all(base);
  for (const char* sub : {"config", "data", "runtime"}) fs::create_directories(base / sub);
  chmod((base / "runtime").c_str(), 0700);
  setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
}

bool Start() {
  if (g_server) return true;
  g_server = std::make_unique<uitest::XvfbServer>();
  std::string why;
  if (!g_server->Start(&why)) return false;
  const fs::path folder = fs::canonical("/proc/self/exe").parent_path();
  g_program = (folder / "kavelo").string();
  g_bareWindow = (folder / "bench_bare_window").string();
  return true;
}

double ResidentMiB(unsigned long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0.0;
}

// Windows created on the server are watched for drawing from the moment
// they exist: a top-level window of the process, larger than a splash or a
// tooltip, is painted at its first damage.
class PaintWatch {
 public:
  PaintWatch() : m_display(XOpenDisplay(std::getenv("DISPLAY"))) {
    if (m_display == nullptr) return;
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });  // windows that go, input-only windows
    int error = 0;
    if (!XDamageQueryExtension(m_display, &m_damageEvent, &error)) return;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
    m_ready = true;
  }
  ~PaintWatch() {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }
  PaintWatch(const PaintWatch&) = delete;
  PaintWatch& operator=(const PaintWatch&) = delete;

  bool Ready() const { return m_ready; }

  // Starts a program and waits for its window's first paint; the process
  // is left running (null when it did not start or paint).
  std::unique_ptr<PROCESS_INFORMATION> StartPainted(const std::vector<std::string>& arguments) {
    auto program = std::make_unique<PROCESS_INFORMATION>();
    if (!CreateProcessFromArguments(arguments, "", program.get())) return nullptr;
    const unsigned long pid = GetProcessId(program->hProcess);
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < until) {
      while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == CreateNotify) {
          XDamageCreate(m_display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == m_damageEvent + XDamageNotify) {
          const auto* damage = reinterpret_cast<const XDamageNotifyEvent*>(&event);
          XDamageSubtract(m_display, damage->damage, None, None);
          if (OwnMainWindow(damage->drawable, pid)) return program;
        }
      }
      const int fd = ConnectionNumber(m_display);
      fd_set read;
      FD_ZERO(&read);
      FD_SET(fd, &read);
      timeval wait{0, 20000};
      select(fd + 1, &read, nullptr, nullptr, &wait);
    }
    End(*program);
    return nullptr;
  }

  static void End(PROCESS_INFORMATION& program) {
    TerminateProcess(program.hProcess, 0);
    WaitForSingleObject(program.hProcess, 5000);
    CloseHandle(program.hProcess);
    CloseHandle(program.hThread);
  }

 private:
  bool OwnMainWindow(Window window, unsigned long pid) {
    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool own = false;
    if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
      XWindowAttributes attributes{};
      own = items == 1 && *reinterpret_cast<unsigned long*>(data) == pid &&
            XGetWindowAttributes(m_display, window, &attributes) && attributes.width > 300;
      XFree(data);
    }
    return own;
  }

  Display* m_display;
  int m_damageEvent = 0;
  bool m_ready = false;
};

// Cold: a fresh user for every start. Warm: the program has been started
// for the user before.
void StartToPaintedWindow(benchmark::State& state, bool cold) {
  if (!Start()) {
    state.SkipWithError("no X server");
    return;
  }
  PaintWatch watch;
  if (!watch.Ready()) {
    state.SkipWithError("the X server cannot report drawing");
    return;
  }
  if (!cold) {
    UseUser(true);
    if (auto first = watch.StartPainted({g_program, "-nologo"})) PaintWatch::End(*first);
  }
  double rss = 0.0;
  BaselineRatio ratio(state);
  for (auto _ : state) {
    UseUser(cold);
    std::unique_ptr<PROCESS_INFORMATION> bare, program;
    ratio.Baseline([&] { bare = watch.StartPainted({g_bareWindow}); });
    if (bare) PaintWatch::End(*bare);
    ratio.Subject([&] { program = watch.StartPainted({g_program, "-nologo"}); });
    if (!bare || !program) {
      state.SkipWithError("a program did not start or paint its window");
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    rss = ResidentMiB(GetProcessId(program->hProcess));
    PaintWatch::End(*program);
  }
  state.counters["resident_MiB"] = rss;
  ratio.Report("x_bare_gtk");
}

void BM_ColdStartToPaintedWindow(benchmark::State& state) { StartToPaintedWindow(state, true); }
void BM_WarmStartToPaintedWindow(benchmark::State& state) { StartToPaintedWindow(state, false); }
BENCHMARK(BM_ColdStartToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_WarmStartToPaintedWindow)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
