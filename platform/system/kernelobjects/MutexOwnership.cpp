#include "platform/system/kernelobjects/MutexOwnership.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <utility>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/FutexWaitable.h"
#include "platform/system/kernelobjects/KernelObject.h"

namespace {

// Counts the forks this process came through: an ownership made before
// the last one is its parent's.
std::atomic<unsigned> g_generation{0};

// The ownerships of this process, one per mutex, by the file of its record.
struct Ownerships {
  std::mutex lock;
  std::map<std::pair<dev_t, ino_t>, std::weak_ptr<CMutexOwnership>> byFile;
};

void LockBeforeFork();
void UnlockAfterFork();
void ForgetInChild();

Ownerships& TheOwnerships() {
  // Never destroyed: threads that end after the process began to exit
  // still give back what they own.
  static Ownerships* const ownerships = [] {
    pthread_atfork(LockBeforeFork, UnlockAfterFork, ForgetInChild);
    return new Ownerships;
  }();
  return *ownerships;
}

void LockBeforeFork() { TheOwnerships().lock.lock(); }
void UnlockAfterFork() { TheOwnerships().lock.unlock(); }
void ForgetInChild() {
  g_generation.fetch_add(1, std::memory_order_relaxed);
  TheOwnerships().byFile.clear();
  TheOwnerships().lock.unlock();
}

// The numbers of threads: none given twice in the life of the process, so
// that a thread that starts after another ended is never taken for it.
std::atomic<std::uint64_t> g_lastThread{0};

// What the calling thread owns, given up as abandoned when it ends.
class ThreadOwnerships {
 public:
  ~ThreadOwnerships() {
    for (const auto& weak : m_owned) {
      if (auto ownership = weak.lock()) ownership->Abandon(m_number);
    }
  }
  std::uint64_t Number() const { return m_number; }
  void Add(const std::shared_ptr<CMutexOwnership>& ownership) {
    std::erase_if(m_owned, [](const auto& weak) { return weak.expired(); });
    m_owned.push_back(ownership);
  }
  void Remove(const CMutexOwnership* ownership) {
    std::erase_if(m_owned, [&](const auto& weak) {
      const auto held = weak.lock();
      return !held || held.get() == ownership;
    });
  }

 private:
  const std::uint64_t m_number = g_lastThread.fetch_add(1, std::memory_order_relaxed) + 1;
  std::vector<std::weak_ptr<CMutexOwnership>> m_owned;
};

thread_local ThreadOwnerships t_owned;

std::atomic_ref<std::uint32_t> Word(std::uint32_t& word) { return std::atomic_ref<std::uint32_t>(word); }

}  // namespace

std::shared_ptr<CMutexOwnership> CMutexOwnership::Of(std::shared_ptr<CSharedMemorySegment> segment) {
  struct stat file {};
  if (fstat(segment->Descriptor(), &file) != 0) {
    SetLastError(WinErrorFromErrno(errno));
    return nullptr;
  }
  Ownerships& ownerships = TheOwnerships();
  const std::lock_guard guard(ownerships.lock);
  std::erase_if(ownerships.byFile, [](const auto& entry) { return entry.second.expired(); });
  auto& entry = ownerships.byFile[{file.st_dev, file.st_ino}];
  if (auto existing = entry.lock()) return existing;  // `segment` goes: the first handle's holds the record
  std::shared_ptr<CMutexOwnership> made(
      new CMutexOwnership(std::move(segment), g_generation.load(std::memory_order_relaxed)));
  entry = made;
  return made;
}

CMutexOwnership::CMutexOwnership(std::shared_ptr<CSharedMemorySegment> segment, unsigned generation)
    : m_segment(std::move(segment)), m_generation(generation) {}

// Closing the record's last handle here lets go of the lock between
// processes with it; the record's word, still set, tells the next taker.
CMutexOwnership::~CMutexOwnership() = default;

bool CMutexOwnership::MadeByThisProcess() const {
  if (m_generation == g_generation.load(std::memory_order_relaxed)) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

DWORD CMutexOwnership::TryTake() {
  if (!MadeByThisProcess()) return WAIT_FAILED;
  const std::uint64_t me = t_owned.Number();
  const std::lock_guard guard(m_lock);
  if (m_owner == me) {
    if (m_count == UINT32_MAX) {
      SetLastError(ERROR_NOT_ENOUGH_QUOTA);
      return WAIT_FAILED;
    }
    ++m_count;
    return WAIT_OBJECT_0;
  }
  if (m_owner != 0) return WAIT_TIMEOUT;
  if (!m_segment->TryTakeOwnerLock()) {
    if (errno == 0) return WAIT_TIMEOUT;
    SetLastError(WinErrorFromErrno(errno));
    return WAIT_FAILED;
  }
  const bool abandoned = Word(RecordOf()->owned).exchange(1, std::memory_order_acq_rel) != 0;
  m_owner = me;
  m_count = 1;
  t_owned.Add(shared_from_this());
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

bool CMutexOwnership::Release() {
  if (!MadeByThisProcess()) return false;
  {
    const std::lock_guard guard(m_lock);
    if (m_owner == 0 || m_owner != t_owned.Number()) {
      SetLastError(ERROR_NOT_OWNER);
      return false;
    }
    if (--m_count > 0) return true;
    LetGo(0);
  }
  t_owned.Remove(this);
  return true;
}

void CMutexOwnership::Abandon(std::uint64_t thread) {
  if (!MadeByThisProcess()) return;
  const std::lock_guard guard(m_lock);
  if (m_owner == thread) LetGo(1);
}

void CMutexOwnership::LetGo(std::uint32_t owned) {
  m_owner = 0;
  m_count = 0;
  Word(RecordOf()->owned).store(owned, std::memory_order_release);
  m_segment->DropOwnerLock();
  CFutexWaitable::WakeAllOn(SequenceWord());
}
