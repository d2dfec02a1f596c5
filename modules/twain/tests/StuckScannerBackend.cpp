// A SANE backend of ours for tests, "stuck": SANE's own library loads it
// (as libsane-stuck.so.1, from the folders of LD_LIBRARY_PATH) when the
// dll.conf of SANE_CONFIG_DIR names it. Its one device, "stuck:scanner",
// starts a page and never sends it; its cancel stops the page but never
// returns, as a device that waits for a thread of its own that never ends.
// The test lets the cancel go by making the file "stuck.release" in the
// folder of SANE_CONFIG_DIR; without it the cancel returns after three
// minutes, so that a program that waits for it, the fault the device is
// there to show, fails its test rather than hangs it. Each call is written
// as a line to "stuck.log" in that folder: init, open, start, cancel,
// cancelled (as the cancel returns), close, exit.

#include <fcntl.h>
#include <sane/sane.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#define BACKEND_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Never destroyed: a cancel may still wait as the process ends.
struct Device {
  std::mutex lock;
  std::condition_variable changed;
  bool cancelled = false;
};

Device& TheDevice() {
  static Device* device = new Device;
  return *device;
}

const SANE_Device kDevice{"scanner", "Kavelo", "Stuck scanner", "flatbed scanner"};

// The first folder of SANE_CONFIG_DIR (a list, as SANE reads it).
std::string Folder() {
  const char* folders = std::getenv("SANE_CONFIG_DIR");
  const std::string list = folders != nullptr ? folders : ".";
  return list.substr(0, list.find(':'));
}

void Log(const char* call) {
  const std::string line = std::string(call) + "\n";
  const int file = open((Folder() + "/stuck.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (file < 0) return;
  // One write of the whole line: the lines of calls on several threads
  // stay whole. A line that cannot be written shows as missing.
  [[maybe_unused]] const ssize_t written = write(file, line.data(), line.size());
  close(file);
}

bool LetGo() { return access((Folder() + "/stuck.release").c_str(), F_OK) == 0; }

}  // namespace

BACKEND_EXPORT SANE_Status sane_stuck_init(SANE_Int* version, SANE_Auth_Callback) {
  if (version != nullptr) *version = SANE_VERSION_CODE(1, 0, 0);
  Log("init");
  return SANE_STATUS_GOOD;
}

BACKEND_EXPORT void sane_stuck_exit() { Log("exit"); }

BACKEND_EXPORT SANE_Status sane_stuck_get_devices(const SANE_Device*** list, SANE_Bool) {
  static const SANE_Device* devices[] = {&kDevice, nullptr};
  *list = devices;
  return SANE_STATUS_GOOD;
}

BACKEND_EXPORT SANE_Status sane_stuck_open(SANE_String_Const name, SANE_Handle* handle) {
  if (name[0] != '\0' && std::string(name) != kDevice.name) return SANE_STATUS_INVAL;
  *handle = &TheDevice();
  Log("open");
  return SANE_STATUS_GOOD;
}

BACKEND_EXPORT void sane_stuck_close(SANE_Handle) { Log("close"); }

// The device has no options.
BACKEND_EXPORT const SANE_Option_Descriptor* sane_stuck_get_option_descriptor(SANE_Handle, SANE_Int) { return nullptr; }

BACKEND_EXPORT SANE_Status sane_stuck_control_option(SANE_Handle, SANE_Int, SANE_Action, void*, SANE_Int*) {
  return SANE_STATUS_UNSUPPORTED;
}

// A gray page of 100 lines of 100 pixels.
BACKEND_EXPORT SANE_Status sane_stuck_get_parameters(SANE_Handle, SANE_Parameters* parameters) {
  *parameters = SANE_Parameters{SANE_FRAME_GRAY, SANE_TRUE, 100, 100, 100, 8};
  return SANE_STATUS_GOOD;
}

BACKEND_EXPORT SANE_Status sane_stuck_start(SANE_Handle) {
  Device& device = TheDevice();
  std::lock_guard lock(device.lock);
  device.cancelled = false;
  Log("start");
  return SANE_STATUS_GOOD;
}

// Nothing comes until the page is cancelled.
BACKEND_EXPORT SANE_Status sane_stuck_read(SANE_Handle, SANE_Byte*, SANE_Int, SANE_Int* length) {
  Device& device = TheDevice();
  std::unique_lock lock(device.lock);
  device.changed.wait(lock, [&] { return device.cancelled; });
  *length = 0;
  return SANE_STATUS_CANCELLED;
}

BACKEND_EXPORT void sane_stuck_cancel(SANE_Handle) {
  Device& device = TheDevice();
  {
    std::lock_guard lock(device.lock);
    device.cancelled = true;
  }
  device.changed.notify_all();
  Log("cancel");
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (!LetGo() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Log("cancelled");
}

BACKEND_EXPORT SANE_Status sane_stuck_set_io_mode(SANE_Handle, SANE_Bool) { return SANE_STATUS_UNSUPPORTED; }

BACKEND_EXPORT SANE_Status sane_stuck_get_select_fd(SANE_Handle, SANE_Int*) { return SANE_STATUS_UNSUPPORTED; }
