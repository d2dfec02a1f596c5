#include "driver/jobctl/job/helpers/JcJobStatus.h"

#include "driver/jobctl/job/helpers/JobStatusHandle.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"
#include "platform/system/kernelobjects/Wait.h"

namespace {

// A view of the whole block for one access.
class StatusView {
 public:
  StatusView(const JobStatusHandle* status, DWORD access)
      : m_bytes(status && status->mapping
                    ? static_cast<BYTE*>(MapViewOfFile(status->mapping, access, 0, 0, jsb::kSize))
                    : nullptr) {}
  ~StatusView() {
    if (m_bytes) UnmapViewOfFile(m_bytes);
  }
  StatusView(const StatusView&) = delete;
  StatusView& operator=(const StatusView&) = delete;
  BYTE* Bytes() const { return m_bytes; }

 private:
  BYTE* m_bytes;
};

void WritePair(const JobStatusHandle* status, std::size_t at, const DWORD pair[2]) {
  StatusView view(status, FILE_MAP_WRITE);
  if (!view.Bytes()) return;
  StoreLE32(view.Bytes() + at, pair[0]);
  StoreLE32(view.Bytes() + at + 4, pair[1]);
}

}  // namespace

void JcReadPageCounters(const JobStatusHandle* status, DWORD counters[2]) {
  counters[0] = counters[1] = 0;
  StatusView view(status, FILE_MAP_READ);
  if (!view.Bytes()) return;
  counters[0] = LoadLE32(view.Bytes() + jsb::kPagesSent);
  counters[1] = LoadLE32(view.Bytes() + jsb::kPagesExpected);
}

void JcWritePageCounters(const JobStatusHandle* status, const DWORD counters[2]) {
  WritePair(status, jsb::kPagesSent, counters);
}

void JcWriteBandProgress(const JobStatusHandle* status, const DWORD progress[2]) {
  WritePair(status, jsb::kBandsDone, progress);
}

LONG JcReadRunState(const JobStatusHandle* status) {
  if (!status || !status->mapping) return -1;
  const DWORD wait = WaitForSingleObject(status->monitorMutex, 0);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return -1;
  LONG state = -1;
  {
    StatusView view(status, FILE_MAP_READ);
    if (view.Bytes()) state = static_cast<LONG>(LoadLE32(view.Bytes() + jsb::kRunState));
  }
  ReleaseMutex(status->monitorMutex);
  return state;
}
