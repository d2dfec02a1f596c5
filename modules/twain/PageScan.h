#pragma once
// CPageScan: one page read from a SANE device on a thread of its own, so
// that the window that asked for it goes on painting and answering while
// the device sends it. The thread tells the window, by a message posted to
// it, when the page has come further (no new message while one is still
// waiting to be read) and when the page has ended.
//
// The window never waits for the device, which may never return from its
// work: a cancel is handed to a thread of its own (SANE lets any thread
// cancel a device's work at any time, and a read that waits then ends),
// and a scan the window gives up on ends on its own threads, which hold
// the device until they are done.

#include <memory>
#include <string>

#include "platform/base/types/WinTypes.h"

class CSaneDevice;

class CPageScan {
 public:
  // wParam of the message posted to the window.
  enum Notice : WPARAM { kProgress = 1, kEnded = 2 };

  // Starts reading a page of `device` (opened, not scanning), telling
  // `window` by `message`.
  CPageScan(std::shared_ptr<CSaneDevice> device, HWND window, UINT message);
  // Gives the scan up: one still running is cancelled and tells the
  // window nothing more.
  ~CPageScan();
  CPageScan(const CPageScan&) = delete;
  CPageScan& operator=(const CPageScan&) = delete;

  // Cancels the scan and returns at once; its end is told as ever.
  void Cancel();
  // How far the page has come, read once a kProgress notice came: the
  // share read in per cent (-1 when the device does not tell the page's
  // length) and the lines read; the next change is told again.
  int TakeProgress(int* lines);
  // The page once kEnded came: null with the reason in `error` when there
  // is none (a cancelled scan has none).
  HGLOBAL TakePage(std::string* error);

 private:
  // What the reading thread shares with the window.
  struct Reading;
  // The reading thread.
  static void Read(std::shared_ptr<Reading> reading, std::shared_ptr<CSaneDevice> device);

  std::shared_ptr<CSaneDevice> m_device;
  std::shared_ptr<Reading> m_reading;
};
