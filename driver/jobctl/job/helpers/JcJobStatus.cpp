/*
 * Reads and writes a job's shared status block through a view that is mapped for a single call.
 * Each free function at the end builds a JcJobStatusView, uses it once and unmaps it on return.
 * Without a mapped block, reads give zero counters or a run state of -1, and writes are dropped.
 */
#include "driver/jobctl/job/helpers/JcJobStatus.h"

#include "driver/jobctl/job/helpers/JobStatusHandle.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"
#include "platform/system/kernelobjects/Wait.h"

JcJobStatusView::JcJobStatusView(const JobStatusHandle* status) : m_status(status), m_bytes(nullptr) {
  if (!status || !status->mapping) return;
  // A block this process may only read still answers reads.
  m_bytes = static_cast<BYTE*>(MapViewOfFile(status->mapping, FILE_MAP_WRITE, 0, 0, jsb::kSize));
  // Set before the read-only attempt, so it stays false for that view; WritePair relies on it,
  // since a store into a read-only view would fault.
  m_writable = m_bytes != nullptr;
  if (!m_bytes) m_bytes = static_cast<BYTE*>(MapViewOfFile(status->mapping, FILE_MAP_READ, 0, 0, jsb::kSize));
}

JcJobStatusView::~JcJobStatusView() {
  if (m_bytes) UnmapViewOfFile(m_bytes);
}

void JcJobStatusView::WritePair(std::size_t at, const DWORD pair[2]) const {
  if (!m_writable) return;
  StoreLE32(m_bytes + at, pair[0]);
  StoreLE32(m_bytes + at + 4, pair[1]);
}

void JcJobStatusView::ReadPageCounters(DWORD counters[2]) const {
  counters[0] = counters[1] = 0;
  if (!m_bytes) return;
  counters[0] = LoadLE32(m_bytes + jsb::kPagesSent);
  counters[1] = LoadLE32(m_bytes + jsb::kPagesExpected);
}

// The second counter lands four bytes after kPagesSent, so kPagesExpected must be that offset for
// ReadPageCounters to read the pair back.
void JcJobStatusView::WritePageCounters(const DWORD counters[2]) const { WritePair(jsb::kPagesSent, counters); }

void JcJobStatusView::WriteBandProgress(const DWORD progress[2]) const { WritePair(jsb::kBandsDone, progress); }

LONG JcJobStatusView::ReadRunState() const {
  if (!m_bytes) return -1;
  // The zero timeout means no waiting: a mutex held elsewhere gives -1, just like a missing block.
  // An abandoned mutex is owned after the wait too, so it is read under and released the same way.
  const DWORD wait = WaitForSingleObject(m_status->monitorMutex, 0);
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) return -1;
  const auto state = static_cast<LONG>(LoadLE32(m_bytes + jsb::kRunState));
  ReleaseMutex(m_status->monitorMutex);
  return state;
}

void JcReadPageCounters(const JobStatusHandle* status, DWORD counters[2]) {
  JcJobStatusView(status).ReadPageCounters(counters);
}

void JcWritePageCounters(const JobStatusHandle* status, const DWORD counters[2]) {
  JcJobStatusView(status).WritePageCounters(counters);
}

void JcWriteBandProgress(const JobStatusHandle* status, const DWORD progress[2]) {
  JcJobStatusView(status).WriteBandProgress(progress);
}

LONG JcReadRunState(const JobStatusHandle* status) {
  if (!status || !status->mapping) return -1;
  return JcJobStatusView(status).ReadRunState();
}
