#include "modules/pravmeter/ProgressMeter.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "modules/pravmeter/MeterProtocol.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleOrdinals.h"
#include "platform/system/processes/ProcessLife.h"

extern char** environ;

KAVELO_MODULE_ORDINALS({51, "MeterOpen"}, {2, "MeterClose"}, {100, "MeterOpenJob"}, {101, "MeterCloseJob"},
                       {200, "MeterSetItem"}, {201, "MeterShowItem"}, {202, "MeterReadItem"});

namespace {

constexpr DWORD kItemDocument = 23;
constexpr DWORD kItemState = 101;
constexpr DWORD kItemPages = 102;
constexpr DWORD kItemBands = 103;
constexpr DWORD kItemSecondsLeft = 104;
constexpr DWORD kItemReply = 201;
constexpr DWORD kItemNotices = 203;
constexpr std::uint32_t kStateEnded = 8;
// How long closing the meter waits for the window to show that the job
// ended early: a window that never does (its program stuck) must not hold
// the program that prints for ever.
constexpr int kEndShownLimitMs = 30000;

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// The window program beside this module.
std::string WindowProgram() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&MeterOpen), &info) || !info.dli_fname) return std::string();
  const auto path = std::filesystem::path(info.dli_fname).parent_path() / kProgressWindowProgram;
  return access(path.c_str(), X_OK) == 0 ? path.string() : std::string();
}

class Meter {
 public:
  // `jobId`: the print system's job (none: null), which the window's Cancel
  // cancels there.
  Meter(LPCWSTR printer, const DWORD* jobId) {
    if (!HasDisplay()) return;
    const std::string program = WindowProgram();
    if (program.empty()) return;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    // The window belongs to this process's window, the program that prints,
    // which it knows by this process's life (a process id may name another
    // program's windows on the display, of another pid namespace).
    const ProcessLife life = ProcessLife::Own();
    const std::string owner = life.Text();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--owner-life"),
                    const_cast<char*>(owner.c_str()), nullptr};
    if (life.key.empty()) argv[1] = nullptr;
    if (posix_spawn(&m_window, program.c_str(), &actions, nullptr, argv, environ) != 0) m_window = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (m_window < 0) {
      close(ends[0]);
      return;
    }
    m_channel = ends[0];
    Send("printer " + Utf16ToUtf8(printer ? printer : u""));
    if (jobId) Send("job " + std::to_string(*jobId));
  }

  // The end of the input ends the window's job. The program started here
  // handed its window to a process of its own as it began, so collecting
  // it never waits for a window that stays to say how the job ended. That
  // window is on the screen first, though: the program that prints tells
  // its user next, in a message that must come above it with the keyboard,
  // and a window coming later (its program slow to start, or shown again
  // after the user hid it) would be put over the message.
  ~Meter() {
    if (m_endSent) AwaitEndShown();
    if (m_channel >= 0) close(m_channel);
    if (m_window > 0) waitpid(m_window, nullptr, 0);
  }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;

  DWORD OpenJob() {
    std::lock_guard guard(m_lock);
    return m_nextJob++;
  }

  void Set(DWORD item, const void* value) {
    if (!value) return;
    std::lock_guard guard(m_lock);
    const auto* bytes = static_cast<const BYTE*>(value);
    switch (item) {
      case kItemDocument:
        Send("document " + Utf16ToUtf8(static_cast<const WCHAR*>(value)));
        break;
      case kItemState:
        Send("state " + std::to_string(LoadLE32(bytes)));
        if (LoadLE32(bytes) == kStateEnded) m_endSent = true;
        break;
      case kItemPages:
        Send("pages " + std::to_string(LoadLE32(bytes)) + " " + std::to_string(LoadLE32(bytes + 4)));
        break;
      case kItemBands:
        Send("bands " + std::to_string(static_cast<LONG>(LoadLE32(bytes))) + " " +
             std::to_string(static_cast<LONG>(LoadLE32(bytes + 4))));
        break;
      case kItemSecondsLeft:
        Send("left " + std::to_string(static_cast<std::int64_t>(LoadLE32(bytes) | (std::uint64_t{LoadLE32(bytes + 4)} << 32))));
        break;
      case kItemNotices: {
        const DWORD notices = LoadLE32(bytes);
        // Without a window nobody can deal with a notice: it counts as seen.
        if (m_channel >= 0) m_notices |= notices;
        Send("notices " + std::to_string(notices));
        break;
      }
      default:
        break;
    }
  }

  DWORD Read(DWORD item) {
    std::lock_guard guard(m_lock);
    Poll();
    if (item == kItemReply) return m_reply;
    if (item == kItemNotices) return m_notices;
    return 0;
  }

 private:
  void Send(const std::string& line) {
    if (m_channel < 0) return;
    const std::string text = line + "\n";
    if (send(m_channel, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) Lost();
  }

  // Takes what the window said since the last look.
  void Poll() {
    while (m_channel >= 0) {
      pollfd fd{m_channel, POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) break;
      char buffer[256];
      const ssize_t got = recv(m_channel, buffer, sizeof(buffer), MSG_DONTWAIT);
      if (got <= 0) {
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) break;
        Lost();
        break;
      }
      m_reader.Add(buffer, static_cast<std::size_t>(got));
    }
    while (const auto line = m_reader.Next()) {
      const auto parsed = ParseMeterLine(*line);
      if (!parsed || parsed->numbers.empty()) continue;
      if (parsed->word == "reply") m_reply = static_cast<DWORD>(parsed->numbers[0]);
      if (parsed->word == "notices") m_notices = static_cast<DWORD>(parsed->numbers[0]);
      if (parsed->word == "state" && parsed->numbers[0] == kStateEnded) m_endShown = true;
    }
  }

  // Waits until the window shows that the job ended early, is gone, or has
  // let the limit pass.
  void AwaitEndShown() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEndShownLimitMs);
    while (!m_endShown && m_channel >= 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
      if (left <= 0) return;
      pollfd fd{m_channel, POLLIN, 0};
      if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) return;
      Poll();
    }
  }

  // The window went away: the job goes on without it.
  void Lost() {
    close(m_channel);
    m_channel = -1;
    m_notices = 0;
  }

  std::mutex m_lock;
  pid_t m_window = -1;
  int m_channel = -1;
  MeterLineReader m_reader;
  DWORD m_reply = 0;
  DWORD m_notices = 0;
  DWORD m_nextJob = 1;
  bool m_endSent = false;   // the window was told that the job ended early
  bool m_endShown = false;  // and said that it shows so
};

Meter* MeterOf(void* meter) { return static_cast<Meter*>(meter); }

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* MeterOpen(LPCWSTR printer, LPCWSTR, DWORD mode, const DWORD* jobId) {
  if (mode != 1 && mode != 2) return nullptr;
  try {
    return new Meter(printer, mode == 2 ? jobId : nullptr);
  } catch (...) {
    return nullptr;
  }
}

__attribute__((visibility("default"))) void MeterClose(void* meter) { delete MeterOf(meter); }

__attribute__((visibility("default"))) DWORD MeterOpenJob(void* meter, DWORD kind, const void*) {
  return meter && (kind == 1 || kind == 2) ? MeterOf(meter)->OpenJob() : 0;
}

__attribute__((visibility("default"))) void MeterCloseJob(void*, DWORD) {}

__attribute__((visibility("default"))) void MeterSetItem(void* meter, DWORD job, DWORD item, const void* value, DWORD) {
  if (meter && job) MeterOf(meter)->Set(item, value);
}

__attribute__((visibility("default"))) DWORD MeterShowItem(void* meter, DWORD job, DWORD, DWORD) {
  return meter && job ? 1 : 0;
}

__attribute__((visibility("default"))) DWORD MeterReadItem(void* meter, DWORD job, DWORD item, DWORD* value, DWORD size,
                                                          DWORD* got) {
  if (!meter || !job || !value || size < sizeof(DWORD)) return 0;
  *value = MeterOf(meter)->Read(item);
  if (got) *got = sizeof(DWORD);
  return 1;
}

}  // extern "C"
