/*
 * Passes the caller's function to a RecordingDevice whose StartDoc runs it, and wraps that device
 * in the HDC returned.
 */
#include "platform/ui/gtk/tests/JobStartPrinter.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/devices/RecordingDevice.h"

namespace uitest {

namespace {

class JobStartPrinter : public RecordingDevice {
 public:
  explicit JobStartPrinter(std::function<void()> atStart) : m_atStart(std::move(atStart)) {}
  int StartDoc(const std::string& name) override {
    // Runs before the base class's StartDoc, so if it throws, that call is never made; an empty
    // function throws std::bad_function_call here.
    m_atStart();
    return RecordingDevice::StartDoc(name);
  }

 private:
  std::function<void()> m_atStart;
};

}  // namespace

HDC CreateJobStartPrinterDC(std::function<void()> atStart) {
  return CreateDeviceDC(std::make_unique<JobStartPrinter>(std::move(atStart)));
}

}  // namespace uitest
