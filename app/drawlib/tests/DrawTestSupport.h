#pragma once
// Device contexts for the drawing tests of the library: a recording context
// whose calls the tests read, and an image context whose pixels they probe.

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/devicecontext/DcCall.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/devices/RecordingDevice.h"
#include "platform/gdi/tests/ImageDc.h"

// A recording context in MM_TEXT: one logical unit is one pixel.
class RecordingDc {
 public:
  RecordingDc() : hdc(CreateRecordingDC()) {}
  ~RecordingDc() { DeleteDC(hdc); }
  RecordingDc(const RecordingDc&) = delete;
  RecordingDc& operator=(const RecordingDc&) = delete;

  const std::vector<DcCall>& Calls() const { return RecordingDeviceOf(hdc)->Calls(); }
  void Clear() { RecordingDeviceOf(hdc)->ClearCalls(); }
  // The calls of one name, in order.
  std::vector<DcCall> Named(const std::string& name) const {
    std::vector<DcCall> out;
    for (const DcCall& call : Calls())
      if (call.name == name) out.push_back(call);
    return out;
  }

  HDC hdc;
};

// Colours compared channel by channel within a tolerance.
inline bool NearColor(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
