/*
 * Opens, updates and closes the shared memory through which several processes follow one job, and
 * publishes data records beside it as further named mappings. Each access maps the block just for
 * its own duration and touches its words as atomics. State posts and the request reply go under a
 * mutex with a bounded wait, while plain word reads and exchanges take none. SplOpenJobStatusBlock
 * must fill the handle before any other call, and SplCloseJobStatusBlock releases what it holds
 * and leaves its pointers null.
 */
#include "driver/spool/job/JobStatusBlock.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideFormat.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"
#include "platform/system/kernelobjects/Wait.h"

// The block's words are read and written in place by several processes.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr std::size_t kNameChars = 512;

// A view of the whole block for one access.
class BlockView {
 public:
  // A null mapping and a failed map both give an empty view, so callers test the view before they
  // use Word.
  BlockView(HANDLE mapping, bool write)
      : m_base(mapping ? static_cast<BYTE*>(MapViewOfFile(mapping, write ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0,
                                                           sizeof(JobStatusBlock)))
                       : nullptr) {}
  ~BlockView() {
    if (m_base) UnmapViewOfFile(m_base);
  }
  BlockView(const BlockView&) = delete;
  BlockView& operator=(const BlockView&) = delete;

  explicit operator bool() const { return m_base != nullptr; }
  // The offset must be a multiple of four, as the atomic access needs an aligned word, and the
  // view must not be empty.
  std::atomic_ref<std::uint32_t> Word(std::size_t offset) const {
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(m_base + offset));
  }

 private:
  BYTE* m_base;
};

// Takes one of the block's mutexes; an abandoned one is taken over like a
// free one.
bool Take(HANDLE mutex, DWORD milliseconds) {
  // A mutex that could not be created counts as one that could not be taken, so the operation
  // fails instead of running unprotected.
  if (!mutex) return false;
  const DWORD wait = WaitForSingleObject(mutex, milliseconds);
  return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

WCHAR* CopyName(WStringView name) {
  // The copy belongs to the handle and is freed with delete[] when the block is closed.
  auto* copy = new WCHAR[name.size() + 1];
  std::memcpy(copy, name.data(), name.size() * sizeof(WCHAR));
  copy[name.size()] = 0;
  return copy;
}

// The name of a derived object ("<N><suffix>") in the object's buffer;
// false when it does not fit.
bool DerivedName(JobStatusHandle* status, WStringView suffix) {
  // All derived names share one buffer, so a name has to be used before the next one is built. 511
  // characters still fit with the closing zero; 512 do not.
  const WString name = WString(status->name) + WString(suffix);
  if (name.size() >= kNameChars) return false;
  std::memcpy(status->nameBuffer, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
  return true;
}

DWORD ExchangeWord(const JobStatusHandle* status, std::size_t offset, DWORD value) {
  if (!status->mapping) return 0;
  const BlockView view(status->mapping, true);
  // A result of 0 can mean a previous value of 0 or a failed access; the caller cannot tell them
  // apart.
  return view ? view.Word(offset).exchange(value) : 0;
}

DWORD ReadWord(const JobStatusHandle* status, std::size_t offset) {
  if (!status->mapping) return 0;
  const BlockView view(status->mapping, false);
  return view ? view.Word(offset).load() : 0;
}

// Posts a state under a mutex, setting the answer word to -1 with it.
bool PostUnder(JobStatusHandle* status, HANDLE mutex, std::size_t stateOffset, std::size_t answerOffset, DWORD state,
               DWORD* previous) {
  if (!status->mapping || !Take(mutex, kStatusMutexWaitMs)) return false;
  bool posted = false;
  {
    // The inner scope unmaps the view before the mutex is released.
    const BlockView view(status->mapping, true);
    if (view) {
      *previous = view.Word(stateOffset).load();
      // The answer is reset before the state is stored. A reader that looks without the mutex and
      // sees the new state therefore does not take the answer to the earlier state for a new one.
      view.Word(answerOffset).store(0xFFFFFFFFu);
      view.Word(stateOffset).store(state);
      posted = true;
    }
  }
  ReleaseMutex(mutex);
  return posted;
}

DWORD AddDataBlock(JobStatusHandle* status, const BYTE* record, const WCHAR* suffix, std::size_t countOffset,
                   HANDLE** handles, DWORD* held) {
  if (!record || !status->mapping) return 0;
  const DWORD size = LoadLE32(record);
  // The leading u32 counts itself, so a smaller value cannot describe a record.
  if (size < 4) return 0;
  const BlockView view(status->mapping, true);
  if (!view) return 0;
  // The block's number comes from the shared count: with 2 blocks published, the next device block
  // gets the suffix "_DD3".
  const DWORD count = view.Word(countOffset).load();
  if (!DerivedName(status, WString(suffix) + Utf8ToUtf16(std::to_string(count + 1)))) return 0;
  HANDLE block = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, status->nameBuffer);
  if (!block) return 0;
  void* data = MapViewOfFile(block, FILE_MAP_WRITE, 0, 0, size);
  // From here each failure has to close the new mapping, since nothing else refers to it yet.
  if (!data) {
    CloseHandle(block);
    return 0;
  }
  std::memcpy(data, record, size);
  UnmapViewOfFile(data);
  // A named mapping lives only while someone holds it open, so its handle is kept in an array that
  // grows by one entry per block.
  auto* grown = new HANDLE[*held + 1]();
  std::copy(*handles, *handles + *held, grown);
  grown[*held] = block;
  delete[] *handles;
  *handles = grown;
  *held += 1;
  // The count is raised last, after the data is copied and the handle kept, so a reader that sees
  // the new number finds a finished block.
  view.Word(countOffset).store(count + 1);
  return count + 1;
}

void CloseDataBlocks(const BlockView& view, std::size_t countOffset, HANDLE** handles, DWORD* held) {
  for (DWORD i = 0; i < *held; ++i) {
    if ((*handles)[i]) CloseHandle((*handles)[i]);
  }
  delete[] *handles;
  *handles = nullptr;
  *held = 0;
  // The handles are closed even when the block could not be mapped; only the shared count then
  // stays as it was.
  if (view) view.Word(countOffset).store(0);
}

}  // namespace

int SplIsTerminalServer() {
  // Sessions share one namespace here, and every supported system counts
  // as one that has them.
  return 1;
}

void SplOpenJobStatusBlock(JobStatusHandle* status, LPCWSTR baseName, int noGlobal, int create) {
  // The fields are overwritten without freeing anything, so the handle must be new or already
  // closed. An empty base name ends here with a handle that has neither name nor mapping.
  status->name = nullptr;
  status->mapping = nullptr;
  status->deviceDataHandles = nullptr;
  status->pageDataHandles = nullptr;
  status->deviceDataHeld = 0;
  status->pageDataHeld = 0;
  status->requestMutex = nullptr;
  status->monitorMutex = nullptr;
  status->prePrintMutex = nullptr;
  if (!baseName || !*baseName) return;
  const WString base(baseName);
  // A base name "Job7" becomes "Global\Job7" unless noGlobal is exactly 1; other nonzero values do
  // not suppress the prefix.
  status->name = CopyName(noGlobal != 1 && SplIsTerminalServer() ? u"Global\\" + base : base);
  // Neither mutex is owned at creation, and a process that comes second gets the existing one
  // under the same name.
  if (DerivedName(status, u"_PRSM")) status->requestMutex = CreateMutexW(nullptr, FALSE, status->nameBuffer);
  if (DerivedName(status, u"_PMSM")) status->monitorMutex = CreateMutexW(nullptr, FALSE, status->nameBuffer);
  if (create) {
    status->mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(JobStatusBlock), status->name);
    // A block that a restarted job's pre-print program still holds keeps
    // what it says.
    if (status->mapping && GetLastError() != ERROR_ALREADY_EXISTS) {
      const BlockView view(status->mapping, true);
      if (view) {
        // Clears the first word and those from offset 8 to 56, leaving the word at offset 4 alone.
        view.Word(0).store(0);
        for (std::size_t offset = 8; offset <= 56; offset += 4) view.Word(offset).store(0);
      }
    }
  } else {
    // Full access is asked for because the opening side also writes, for example its answer to a
    // request.
    status->mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, status->name);
  }
}

int SplHasStatusMapping(const JobStatusHandle* status) { return status && status->mapping ? 1 : 0; }

void SplCloseJobStatusBlock(JobStatusHandle* status) {
  if (status->mapping) {
    {
      // The counts go back to 0 while the mapping is still open, so other holders of the block no
      // longer expect the data blocks closed here.
      const BlockView view(status->mapping, true);
      CloseDataBlocks(view, offsetof(JobStatusBlock, deviceDataCount), &status->deviceDataHandles,
                      &status->deviceDataHeld);
      CloseDataBlocks(view, offsetof(JobStatusBlock, pageDataCount), &status->pageDataHandles, &status->pageDataHeld);
    }
    CloseHandle(status->mapping);
    status->mapping = nullptr;
  }
  // After the branch above these are null already; the deletes matter for a handle without a
  // mapping.
  delete[] status->deviceDataHandles;
  delete[] status->pageDataHandles;
  status->deviceDataHandles = nullptr;
  status->pageDataHandles = nullptr;
  status->deviceDataHeld = 0;
  status->pageDataHeld = 0;
  for (HANDLE* mutex : {&status->requestMutex, &status->monitorMutex, &status->prePrintMutex}) {
    if (*mutex) CloseHandle(*mutex);
    *mutex = nullptr;
  }
  delete[] status->name;
  status->name = nullptr;
}

LONG SplReadReply(JobStatusHandle* status) {
  // The wait is zero, so a poller is not held up: a busy mutex reads like a reply that has not
  // come yet.
  if (!status->mapping || !Take(status->requestMutex, 0)) return 0;
  LONG reply = 0;
  {
    const BlockView view(status->mapping, false);
    if (view) reply = static_cast<LONG>(view.Word(offsetof(JobStatusBlock, reply)).load());
  }
  ReleaseMutex(status->requestMutex);
  return reply;
}

DWORD SplPostRequestState(JobStatusHandle* status, DWORD state) {
  DWORD previous = 0;
  return PostUnder(status, status->requestMutex, offsetof(JobStatusBlock, requestState), offsetof(JobStatusBlock, reply),
                   state, &previous)
             ? previous
             : 0;
}

// Failure is -1 here and not 0, because 0 is a real run state.
LONG SplPostMonitorState(JobStatusHandle* status, LONG state) {
  DWORD previous = 0;
  return PostUnder(status, status->monitorMutex, offsetof(JobStatusBlock, runState),
                   offsetof(JobStatusBlock, monitorReply), static_cast<DWORD>(state), &previous)
             ? static_cast<LONG>(previous)
             : -1;
}

DWORD SplReadDocumentEnded(const JobStatusHandle* status) {
  return ReadWord(status, offsetof(JobStatusBlock, documentEnded));
}

DWORD SplWriteDocumentEnded(const JobStatusHandle* status, DWORD value) {
  return ExchangeWord(status, offsetof(JobStatusBlock, documentEnded), value);
}

DWORD SplWriteWorkerStarted(const JobStatusHandle* status, DWORD value) {
  return ExchangeWord(status, offsetof(JobStatusBlock, workerStarted), value);
}

void SplReadBandProgress(const JobStatusHandle* status, DWORD progress[2]) {
  progress[0] = progress[1] = 0;
  if (!status->mapping) return;
  const BlockView view(status->mapping, false);
  if (!view) return;
  progress[0] = view.Word(offsetof(JobStatusBlock, bandsDone)).load();
  progress[1] = view.Word(offsetof(JobStatusBlock, bandsTotal)).load();
}

DWORD SplAddDeviceDataBlock(JobStatusHandle* status, const BYTE* record) {
  return AddDataBlock(status, record, u"_DD", offsetof(JobStatusBlock, deviceDataCount), &status->deviceDataHandles,
                      &status->deviceDataHeld);
}

DWORD SplAddPageDataBlock(JobStatusHandle* status, const BYTE* record) {
  return AddDataBlock(status, record, u"_PD", offsetof(JobStatusBlock, pageDataCount), &status->pageDataHandles,
                      &status->pageDataHeld);
}

bool SplAnswerRequest(JobStatusHandle* status, LONG reply) {
  // Unlike SplReadReply this waits for the mutex, since an answer that is not written would be
  // lost to the hook.
  if (!status->mapping || !Take(status->requestMutex, kStatusMutexWaitMs)) return false;
  bool answered = false;
  {
    const BlockView view(status->mapping, true);
    if (view) {
      view.Word(offsetof(JobStatusBlock, reply)).store(static_cast<DWORD>(reply));
      answered = true;
    }
  }
  ReleaseMutex(status->requestMutex);
  return answered;
}

DWORD SplReadRequestState(const JobStatusHandle* status) {
  return ReadWord(status, offsetof(JobStatusBlock, requestState));
}

int SplIsJobMemoryReleased(JobStatusHandle* status) {
  if (!status->name) return 0;
  if (!status->prePrintMutex) {
    if (!DerivedName(status, u"_PRAM")) return 0;
    // The mutex is opened on first use and kept for later calls. Until it exists the result is 0
    // and the next call tries again.
    status->prePrintMutex = OpenMutexW(SYNCHRONIZE, FALSE, status->nameBuffer);
    if (!status->prePrintMutex) return 0;
  }
  const DWORD wait = WaitForSingleObject(status->prePrintMutex, 0);
  if (wait == WAIT_ABANDONED) {
    // Taking an abandoned mutex makes this thread its owner, so it must be released. The next call
    // then finds it merely free, so one abandonment is reported once.
    ReleaseMutex(status->prePrintMutex);
    return 1;
  }
  // A free mutex was taken by the wait and is handed back at once; a timeout means that it is
  // still held, and nothing is owned.
  if (wait == WAIT_OBJECT_0) ReleaseMutex(status->prePrintMutex);
  return 0;
}
