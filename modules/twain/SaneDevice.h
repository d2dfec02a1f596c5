#pragma once
// CSaneDevice: an open SANE device. The source that opened it holds it,
// and so does each scan on it while its threads run; the last to let go
// closes the device, on whichever thread that is, and then lets go of
// SANE. A device stuck in its work thus stays open only as long as a
// thread of a scan still waits on it, and no window waits with it.

#include <sane/sane.h>

#include <memory>
#include <mutex>
#include <string>

class CSaneLibrary;

class CSaneDevice {
 public:
  // The device of that name opened, or null.
  static std::shared_ptr<CSaneDevice> Open(std::shared_ptr<CSaneLibrary> sane, const std::string& name);
  // Closes the device.
  ~CSaneDevice();
  CSaneDevice(const CSaneDevice&) = delete;
  CSaneDevice& operator=(const CSaneDevice&) = delete;

  SANE_Handle Handle() const { return m_handle; }
  // Ends the device's work (sane_cancel), as SANE asks after every scan
  // and lets any thread do at any time. Two cancels never run at once: a
  // device's cancel may wait for a thread of its own, which two at once
  // would both wait for.
  void Cancel();

 private:
  CSaneDevice(std::shared_ptr<CSaneLibrary> sane, SANE_Handle handle);

  // Let go of after the device is closed.
  std::shared_ptr<CSaneLibrary> m_sane;
  SANE_Handle m_handle;
  std::mutex m_cancelLock;
};
