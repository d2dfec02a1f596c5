/*
 * Ties one SANE handle to a shared object that opens, cancels and closes it, reporting to
 * CSaneLibrary after each cancel and close.
 */
#include "modules/twain/SaneDevice.h"

#include <utility>

#include "modules/twain/SaneLibrary.h"

std::shared_ptr<CSaneDevice> CSaneDevice::Open(std::shared_ptr<CSaneLibrary> sane, const std::string& name) {
  SANE_Handle handle = nullptr;
  if (sane_open(name.c_str(), &handle) != SANE_STATUS_GOOD) return nullptr;
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<CSaneDevice>(new CSaneDevice(std::move(sane), handle));
}

CSaneDevice::CSaneDevice(std::shared_ptr<CSaneLibrary> sane, SANE_Handle handle)
    : m_sane(std::move(sane)), m_handle(handle) {}

CSaneDevice::~CSaneDevice() {
  sane_close(m_handle);
  CSaneLibrary::DeviceMoved();
}

void CSaneDevice::Cancel() {
  {
    std::lock_guard lock(m_cancelLock);
    sane_cancel(m_handle);
  }
  // Told outside the lock, so that it never delays another cancel.
  CSaneLibrary::DeviceMoved();
}
