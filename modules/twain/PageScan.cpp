#include "modules/twain/PageScan.h"

#include "modules/twain/SaneScan.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/window/WinUser.h"

CPageScan::CPageScan(SANE_Handle device, HWND window, UINT message)
    : m_device(device), m_window(window), m_message(message), m_thread([this] { Run(); }) {}

CPageScan::~CPageScan() {
  if (m_thread.joinable()) {
    Cancel();
    m_thread.join();
  }
  if (m_page != nullptr) GlobalFree(m_page);
}

void CPageScan::Run() {
  ScanWatch watch;
  watch.progress = [this](int percent, int lines) {
    m_percent = percent;
    m_lines = lines;
    if (!m_progressTold.exchange(true)) PostMessageW(m_window, m_message, kProgress, 0);
  };
  watch.stop = [this] { return m_cancelled.load(); };
  m_page = ScanPage(m_device, &m_error, watch);
  CancelDevice();
  PostMessageW(m_window, m_message, kEnded, 0);
}

void CPageScan::CancelDevice() {
  std::lock_guard lock(m_deviceLock);
  sane_cancel(m_device);
}

void CPageScan::Cancel() {
  if (m_cancelled.exchange(true)) return;
  CancelDevice();
}

int CPageScan::TakeProgress(int* lines) {
  m_progressTold = false;
  *lines = m_lines;
  return m_percent;
}

HGLOBAL CPageScan::TakePage(std::string* error) {
  if (m_thread.joinable()) m_thread.join();
  *error = m_error;
  HGLOBAL page = m_cancelled ? nullptr : m_page;
  if (page == nullptr && m_page != nullptr) GlobalFree(m_page);
  m_page = nullptr;
  return page;
}
