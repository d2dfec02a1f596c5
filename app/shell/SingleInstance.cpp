#include "app/shell/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// A later start's request: this line, then each file's path ended by a zero.
constexpr char kRaise[] = "raise\n";
// The most a request may carry; a later start's command line fits easily.
constexpr std::size_t kRequestLimit = 256 * 1024;

// Room for a socket's path, and the longest file name used in the folder.
constexpr size_t kSocketPathRoom = sizeof(sockaddr_un::sun_path) - 1;
constexpr size_t kFileNameLength = 24;
// Numbered names tried after "kavelo-<uid>" when that one is not ours.
constexpr int kFallbackNames = 8;

bool FitsSocketPath(const std::string& folder) { return folder.size() + 1 + kFileNameLength <= kSocketPathRoom; }

// A real folder (not a link) of this user that nobody else may enter.
bool IsPrivateFolder(const std::string& folder) {
  struct stat info {};
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

std::string PrivateTmpFolder(std::string* problem) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string base = tmp != nullptr && *tmp == '/' && FitsSocketPath(std::string(tmp) + "/kavelo-" +
                                                                           std::to_string(getuid()) + "-0")
                               ? tmp
                               : "/tmp";
  const std::string first = base + "/kavelo-" + std::to_string(getuid());
  for (int n = 0; n <= kFallbackNames; ++n) {
    const std::string folder = n == 0 ? first : first + "-" + std::to_string(n);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      if (problem) *problem = "cannot make the folder " + folder + ": " + std::strerror(errno);
      return {};
    }
    if (IsPrivateFolder(folder)) return folder;
  }
  if (problem) {
    *problem = first + " and the " + std::to_string(kFallbackNames) +
               " names after it are taken by folders that are not private to this user (another user's, a link, "
               "or open to others); remove them or set XDG_RUNTIME_DIR";
  }
  return {};
}

std::string RuntimeFolder(std::string* problem) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A runtime folder too deep for a socket's path is passed over.
  if (runtime != nullptr && *runtime == '/' && FitsSocketPath(runtime)) return runtime;
  return PrivateTmpFolder(problem);
}

bool SendAll(int peer, const std::string& bytes) {
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t put = ::send(peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    sent += static_cast<std::size_t>(put);
  }
  return true;
}

// The whole request of one later start (it closes its end when done), up
// to the limit; empty when it sends nothing in time.
std::string ReadRequest(int peer) {
  std::string request;
  char chunk[4096];
  for (;;) {
    pollfd wait{peer, POLLIN, 0};
    if (::poll(&wait, 1, 200) <= 0) break;
    const ssize_t got = ::recv(peer, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    request.append(chunk, static_cast<std::size_t>(got));
    if (request.size() > kRequestLimit) return {};
  }
  return request;
}

// A short file name from the instance name (a hash of it).
std::string FileNameOf(const std::string& name) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char file[kFileNameLength + 1] = {};
  std::snprintf(file, sizeof file, "kavelo-%016llx", static_cast<unsigned long long>(hash));
  return file;
}

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size());
  return true;
}

}  // namespace

CSingleInstance::~CSingleInstance() {
  if (m_listener >= 0) {
    ::close(m_listener);
    ::unlink(m_socketPath.c_str());
  }
  if (m_lock >= 0) ::close(m_lock);
}

std::string CSingleInstance::SocketPath(const std::string& name, std::string* problem) {
  const std::string folder = RuntimeFolder(problem);
  return folder.empty() ? std::string() : folder + "/" + FileNameOf(name);
}

CSingleInstance::Outcome CSingleInstance::Claim(const std::string& name, const std::vector<std::string>& files) {
  m_socketPath = SocketPath(name, &m_problem);
  sockaddr_un address{};
  if (m_socketPath.empty() || !FillAddress(m_socketPath, &address)) return Outcome::kFailed;
  const std::string lockPath = m_socketPath + ".lock";
  m_lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_lock < 0) {
    m_problem = "cannot make " + lockPath + ": " + std::strerror(errno);
    return Outcome::kFailed;
  }
  if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(m_socketPath.c_str());
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0) return Outcome::kFailed;
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0) {
      ::close(m_listener);
      m_listener = -1;
    }
    return Outcome::kFirst;
  }
  ::close(m_lock);
  m_lock = -1;
  std::string request = kRaise;
  for (const std::string& file : files) request += file + '\0';
  // The first may still be starting: its socket appears shortly.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer < 0) break;
    if (::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      const bool sent = SendAll(peer, request);
      ::close(peer);
      if (sent) break;
    } else {
      ::close(peer);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Outcome::kRunning;
}

bool CSingleInstance::TakeRaiseRequest(std::vector<std::string>* files) {
  if (m_listener < 0) return false;
  bool asked = false;
  for (;;) {
    const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) break;
    const std::string request = ReadRequest(peer);
    ::close(peer);
    if (request.compare(0, sizeof kRaise - 1, kRaise) != 0) continue;
    asked = true;
    // Each path is ended by a zero; a path cut short is dropped.
    for (std::size_t at = sizeof kRaise - 1; files != nullptr && at < request.size();) {
      const std::size_t end = request.find('\0', at);
      if (end == std::string::npos) break;
      if (end > at) files->push_back(request.substr(at, end - at));
      at = end + 1;
    }
  }
  return asked;
}
