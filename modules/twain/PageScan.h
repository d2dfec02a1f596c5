#pragma once
// CPageScan: one page read from a SANE device on a thread of its own, so
// that the window that asked for it goes on painting and answering while
// the device sends it. The thread tells the window, by a message posted to
// it, when the page has come further (no new message while one is still
// waiting to be read) and when the page has ended; Cancel stops the scan
// at once, a read that waits for the device included (SANE lets any thread
// cancel a device's work at any time, and a read that waits then ends).

#include <sane/sane.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/types/WinTypes.h"

class CPageScan {
 public:
  // wParam of the message posted to the window.
  enum Notice : WPARAM { kProgress = 1, kEnded = 2 };

  // Starts reading a page of `device` (opened, not scanning), telling
  // `window` by `message`.
  CPageScan(SANE_Handle device, HWND window, UINT message);
  // Cancels a scan still running and waits for its thread.
  ~CPageScan();
  CPageScan(const CPageScan&) = delete;
  CPageScan& operator=(const CPageScan&) = delete;

  void Cancel();
  bool Cancelled() const { return m_cancelled; }
  // How far the page has come, read once a kProgress notice came: the
  // share read in per cent (-1 when the device does not tell the page's
  // length) and the lines read; the next change is told again.
  int TakeProgress(int* lines);
  // The page once kEnded came (the thread is waited for): null with the
  // reason in `error` when there is none (a cancelled scan has none).
  HGLOBAL TakePage(std::string* error);

 private:
  void Run();
  // Ends the device's work; the reading thread and a cancel never do it at
  // once.
  void CancelDevice();

  SANE_Handle m_device;
  HWND m_window;
  UINT m_message;
  std::atomic<bool> m_cancelled{false};
  std::atomic<bool> m_progressTold{false};
  std::atomic<int> m_percent{0};
  std::atomic<int> m_lines{0};
  std::mutex m_deviceLock;
  HGLOBAL m_page = nullptr;
  std::string m_error;
  std::thread m_thread;
};
