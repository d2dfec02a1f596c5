#include "modules/twain/PageScan.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "modules/twain/SaneDevice.h"
#include "modules/twain/SaneScan.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/window/WinUser.h"

struct CPageScan::Reading {
  Reading(HWND window, UINT message) : window(window), message(message) {}
  // A page that nobody took.
  ~Reading() {
    if (page != nullptr) GlobalFree(page);
  }

  // Posts a notice to the window, unless the window has forgotten the
  // scan: once Forget returns, nothing more is posted.
  void Tell(Notice notice) {
    std::lock_guard lock(telling);
    if (!forgotten) PostMessageW(window, message, notice, 0);
  }
  void Forget() {
    std::lock_guard lock(telling);
    forgotten = true;
  }

  const HWND window;
  const UINT message;
  std::mutex telling;
  bool forgotten = false;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> progressTold{false};
  std::atomic<int> percent{0};
  std::atomic<int> lines{0};
  // Set by the reading thread before it tells the end.
  HGLOBAL page = nullptr;
  std::string error;
  std::atomic<bool> ended{false};
};

CPageScan::CPageScan(std::shared_ptr<CSaneDevice> device, HWND window, UINT message)
    : m_device(std::move(device)), m_reading(std::make_shared<Reading>(window, message)) {
  std::thread(Read, m_reading, m_device).detach();
}

CPageScan::~CPageScan() {
  m_reading->Forget();
  if (!m_reading->ended) Cancel();
}

void CPageScan::Read(std::shared_ptr<Reading> reading, std::shared_ptr<CSaneDevice> device) {
  ScanWatch watch;
  watch.progress = [&](int percent, int lines) {
    reading->percent = percent;
    reading->lines = lines;
    if (!reading->progressTold.exchange(true)) reading->Tell(kProgress);
  };
  watch.stop = [&] { return reading->cancelled.load(); };
  reading->page = ScanPage(device->Handle(), &reading->error, watch);
  device->Cancel();
  // Let go before the end is told: the window, closing the source once it
  // has the page, is then the last holder and closes the device itself.
  device.reset();
  reading->ended = true;
  reading->Tell(kEnded);
}

void CPageScan::Cancel() {
  if (m_reading->cancelled.exchange(true)) return;
  // Not on the window's thread, nor on the reading thread, which may be
  // waiting in a read that only the cancel ends.
  try {
    std::thread([device = m_device] { device->Cancel(); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the reading thread stops at its next look.
  }
}

int CPageScan::TakeProgress(int* lines) {
  m_reading->progressTold = false;
  *lines = m_reading->lines;
  return m_reading->percent;
}

HGLOBAL CPageScan::TakePage(std::string* error) {
  *error = m_reading->error;
  HGLOBAL page = std::exchange(m_reading->page, nullptr);
  if (page != nullptr && m_reading->cancelled) {
    GlobalFree(page);
    return nullptr;
  }
  return page;
}
