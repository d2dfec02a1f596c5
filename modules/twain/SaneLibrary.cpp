#include "modules/twain/SaneLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <sane/sane.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Whether SANE is started, and the steps its devices have made. Never
// destroyed: the last holder may end SANE on a thread of its own while the
// process ends.
struct Started {
  std::mutex lock;
  std::condition_variable changed;
  bool started = false;
  unsigned long steps = 0;
};

Started& State() {
  static Started* state = new Started;
  return *state;
}

// SANE loads a module for each kind of device (its backends) and unloads
// them in sane_exit. A backend that reads on a thread of its own, as the
// test device does, cancels that thread once the last line has been read,
// which can catch the thread between its last write and freeing its buffer.
// Unloaded, the backend would leave that memory to a module that no longer
// exists, where the leak checker cannot tell SANE's leak from one of ours.
// So a backend, once loaded, stays loaded for the life of the process, as
// the source manager and SANE's own library do.
void KeepBackendsLoaded() {
  std::vector<std::string> backends;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* found) {
        const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const std::string_view file = path.substr(path.rfind('/') + 1);
        if (file.starts_with("libsane-")) static_cast<std::vector<std::string>*>(found)->emplace_back(path);
        return 0;
      },
      &backends);
  // Outside the walk, which holds the loader's lock. The reference taken
  // here is never given back.
  for (const std::string& backend : backends) dlopen(backend.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

std::shared_ptr<CSaneLibrary> CSaneLibrary::Start(std::chrono::milliseconds wait) {
  Started& s = State();
  std::unique_lock lock(s.lock);
  // The threads of a scan given up on end the earlier SANE in steps (the
  // device's cancel, its close, sane_exit), each of which a busy machine
  // may hold back: the wait starts again with each step they make.
  while (s.started) {
    const unsigned long seen = s.steps;
    if (!s.changed.wait_for(lock, wait, [&] { return !s.started || s.steps != seen; })) return nullptr;
  }
  SANE_Int version = 0;
  if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return nullptr;
  s.started = true;
  return std::shared_ptr<CSaneLibrary>(new CSaneLibrary);
}

void CSaneLibrary::DeviceMoved() {
  Started& s = State();
  {
    std::lock_guard lock(s.lock);
    ++s.steps;
  }
  s.changed.notify_all();
}

CSaneLibrary::~CSaneLibrary() {
  KeepBackendsLoaded();
  sane_exit();
  Started& s = State();
  {
    std::lock_guard lock(s.lock);
    s.started = false;
  }
  s.changed.notify_all();
}
