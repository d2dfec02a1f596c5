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

constexpr char kRaise[] = "raise\n";

// Room for a socket's path, and the longest file name used in the folder.
constexpr size_t kSocketPathRoom = sizeof(sockaddr_un::sun_path) - 1;
constexpr size_t kFileNameLength = 24;

std::string PrivateTmpFolder();

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A runtime folder too deep for a socket's path is passed over.
  if (runtime != nullptr && *runtime == '/' && std::strlen(runtime) + 1 + kFileNameLength <= kSocketPathRoom) {
    return runtime;
  }
  return PrivateTmpFolder();
}

std::string PrivateTmpFolder() {
  const std::string folder = "/tmp/kavelo-" + std::to_string(getuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  // A folder someone else made, or others may write to, is not ours.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    return {};
  }
  return folder;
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

std::string CSingleInstance::SocketPath(const std::string& name) {
  const std::string folder = RuntimeFolder();
  return folder.empty() ? std::string() : folder + "/" + FileNameOf(name);
}

CSingleInstance::Outcome CSingleInstance::Claim(const std::string& name) {
  m_socketPath = SocketPath(name);
  sockaddr_un address{};
  if (m_socketPath.empty() || !FillAddress(m_socketPath, &address)) return Outcome::kFailed;
  const std::string lockPath = m_socketPath + ".lock";
  m_lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (m_lock < 0) return Outcome::kFailed;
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
  // The first may still be starting: its socket appears shortly.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (peer < 0) break;
    if (::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      const ssize_t written = ::send(peer, kRaise, sizeof kRaise - 1, MSG_NOSIGNAL);
      ::close(peer);
      if (written > 0) break;
    } else {
      ::close(peer);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Outcome::kRunning;
}

bool CSingleInstance::TakeRaiseRequest() {
  if (m_listener < 0) return false;
  bool asked = false;
  for (;;) {
    const int peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) break;
    pollfd wait{peer, POLLIN, 0};
    char text[16] = {};
    if (::poll(&wait, 1, 200) > 0 && ::recv(peer, text, sizeof text - 1, 0) > 0 &&
        std::strncmp(text, kRaise, sizeof kRaise - 1) == 0) {
      asked = true;
    }
    ::close(peer);
  }
  return asked;
}
