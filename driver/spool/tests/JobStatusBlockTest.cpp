// The job's shared status block: its names, the posts under its mutexes,
// the per-page data blocks, the pre-print program's mutex found abandoned,
// and who may open it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "driver/spool/job/JobStatusBlock.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"
#include "platform/system/kernelobjects/Wait.h"

namespace {

// Named kernel objects are shared by the whole system. The process id keeps parallel test runs
// apart, and the serial number keeps the tests of one run apart.
WString UniqueName(const char* stem) {
  static int serial = 0;
  return Utf8ToUtf16(std::string("OndixPPEXESMNAME") + stem + std::to_string(getpid()) + "_" + std::to_string(++serial));
}

// A block made the way DrvSplStartDoc makes it.
struct Block {
  explicit Block(const WString& name) { SplOpenJobStatusBlock(&handle, name.c_str(), 0, 1); }
  ~Block() { SplCloseJobStatusBlock(&handle); }
  JobStatusHandle handle{};
};

// Looks at the memory through a view of its own, as another process would, and not through the
// handle's functions. The value is copied before the view is unmapped; 0xDEAD stands for a mapping
// that could not be viewed.
DWORD ReadWord(HANDLE mapping, std::size_t offset) {
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  const DWORD value = view ? LoadLE32(static_cast<BYTE*>(view) + offset) : 0xDEAD;
  if (view) UnmapViewOfFile(view);
  return value;
}

// Holds a mutex on a thread of its own until released.
class Holder {
 public:
  // A mutex belongs to a thread and can be taken again by its owner, so a test that held it itself
  // would not find it busy. The constructor returns only when the other thread has the mutex,
  // which leaves no race with the test's next line.
  explicit Holder(HANDLE mutex) : m_thread([this, mutex] {
    WaitForSingleObject(mutex, INFINITE);
    m_held = true;
    while (!m_release) std::this_thread::yield();
    ReleaseMutex(mutex);
  }) {
    while (!m_held) std::this_thread::yield();
  }
  ~Holder() {
    // The release must come before the join, as the thread spins until it sees the flag.
    m_release = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_held{false};
  std::atomic<bool> m_release{false};
  // Declared last, so that both flags are initialised before the thread starts to use them.
  std::thread m_thread;
};

TEST(JobStatusBlock, PostsKeepTheirPreviousValueAndMarkTheAnswerWordUnread) {
  const WString name = UniqueName("posts");
  Block block(name);
  ASSERT_TRUE(SplHasStatusMapping(&block.handle));
  // A new block reads 0, and a post turns the answer into -1 until the other side writes one. This
  // lets the reader tell an old answer from one to its latest request.
  EXPECT_EQ(SplReadReply(&block.handle), 0);
  EXPECT_EQ(SplPostRequestState(&block.handle, kRequestPrinting), 0u);
  EXPECT_EQ(SplReadReply(&block.handle), -1);
  EXPECT_EQ(SplPostRequestState(&block.handle, kRequestOver), kRequestPrinting);
  EXPECT_EQ(SplPostMonitorState(&block.handle, kRunStatePause), 0);
  EXPECT_EQ(SplPostMonitorState(&block.handle, kRunStateCancel), kRunStatePause);
  // The same "unread" mark in the monitor's answer word: -1 read as an unsigned word.
  EXPECT_EQ(ReadWord(block.handle.mapping, offsetof(JobStatusBlock, monitorReply)), 0xFFFFFFFFu);
  EXPECT_EQ(JcReadRunState(&block.handle), kRunStateCancel);
  EXPECT_EQ(SplWriteDocumentEnded(&block.handle, 1), 0u);
  EXPECT_EQ(SplReadDocumentEnded(&block.handle), 1u);
  const DWORD counters[2] = {3, 8};
  JcWritePageCounters(&block.handle, counters);
  DWORD read[2] = {};
  JcReadPageCounters(&block.handle, read);
  EXPECT_EQ(read[0], 3u);
  EXPECT_EQ(read[1], 8u);
}

TEST(JobStatusBlock, ABusyMutexReadsAsNothingNewAndAPostWaitsOnlySoLong) {
  const WString name = UniqueName("busy");
  Block block(name);
  SplPostMonitorState(&block.handle, kRunStatePause);
  {
    // The scope ends the hold, so the read after it finds the paused state again. The -1 stood for
    // a busy mutex and changed nothing in the block.
    const Holder holder(block.handle.monitorMutex);
    EXPECT_EQ(JcReadRunState(&block.handle), -1);
  }
  EXPECT_EQ(JcReadRunState(&block.handle), kRunStatePause);
  // Declared after the block and therefore destroyed first: the mutex is released before the block
  // closes its handles.
  const Holder holder(block.handle.requestMutex);
  EXPECT_EQ(SplReadReply(&block.handle), 0);
  // A holder that never lets go fails the post instead of holding the job.
  EXPECT_EQ(SplPostRequestState(&block.handle, kRequestOver), 0u);
}

// Opening an existing name must not reset the memory, or a second process joining the job would
// wipe the state already posted.
TEST(JobStatusBlock, ABlockThatAlreadyExistsKeepsWhatItSays) {
  const WString name = UniqueName("again");
  Block first(name);
  SplPostRequestState(&first.handle, kRequestPrinting);
  Block second(name);
  EXPECT_EQ(ReadWord(second.handle.mapping, offsetof(JobStatusBlock, requestState)), kRequestPrinting);
  // Data blocks the earlier handle published count on; the new handle holds
  // and closes only its own.
  BYTE record[8] = {8};
  // A record begins with its own length as a little-endian word, here 8.
  EXPECT_EQ(SplAddDeviceDataBlock(&first.handle, record), 1u);
  EXPECT_EQ(SplAddDeviceDataBlock(&second.handle, record), 2u);
  // The shared count has reached 2, but this handle made only one of the blocks. Keeping the two
  // numbers apart prevents it from closing a block that belongs to the other handle.
  EXPECT_EQ(second.handle.deviceDataHeld, 1u);
}

// The two kinds are numbered separately, each from 1, so a page has the same number in both. The
// value at offset 8 is 101 for the first page and 102 for the second, which shows that each name
// leads to its own record.
TEST(JobStatusBlock, EachPagePublishesTheNextNumberedDataBlocks) {
  const WString name = UniqueName("data");
  Block block(name);
  for (DWORD page = 1; page <= 2; ++page) {
    BYTE record[12] = {};
    StoreLE32(record, sizeof(record));
    StoreLE32(record + 8, 100 + page);
    EXPECT_EQ(SplAddDeviceDataBlock(&block.handle, record), page);
    EXPECT_EQ(SplAddPageDataBlock(&block.handle, record), page);
  }
  for (const WCHAR* kind : {u"_DD", u"_PD"}) {
    for (DWORD page = 1; page <= 2; ++page) {
      const WString blockName = u"Global\\" + name + kind + Utf8ToUtf16(std::to_string(page));
      // Opened while the block still exists, because a named mapping lasts only as long as
      // something holds it.
      HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, blockName.c_str());
      ASSERT_NE(mapping, nullptr);
      EXPECT_EQ(ReadWord(mapping, 8), 100 + page);
      CloseHandle(mapping);
    }
  }
  EXPECT_EQ(ReadWord(block.handle.mapping, offsetof(JobStatusBlock, deviceDataCount)), 2u);
}

// The mutex has three states for the job: missing (0, no program to wait for), held by a living
// program (0), and abandoned by a dead one (1). Only the last counts as a release here.
TEST(JobStatusBlock, APrePrintProgramKilledWhileHoldingItsMutexReleasesTheJobMemory) {
  const WString name = UniqueName("killed");
  Block block(name);
  EXPECT_EQ(SplIsJobMemoryReleased(&block.handle), 0) << "no pre-print program";
  const WString mutexName = u"Global\\" + name + u"_PRAM";
  int ready[2];
  // The pipe tells the parent when the child owns the mutex. Without it the second check could run
  // too early and see a missing mutex, which also answers 0.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    // TRUE makes the child the owner at once. It then sleeps without ever releasing the mutex, so
    // only its death can give it up.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, mutexName.c_str());
    const char byte = mutex ? 1 : 0;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  EXPECT_EQ(SplIsJobMemoryReleased(&block.handle), 0) << "the program holds its mutex";
  kill(child, SIGKILL);
  // Waiting for the child makes sure it is really gone before the mutex is checked, as a signal
  // alone does not say when the process has ended.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(SplIsJobMemoryReleased(&block.handle), 1);
  close(ready[0]);
  close(ready[1]);
}

TEST(JobStatusBlock, AnotherUsersProcessCannotOpenTheBlockOrItsMutexes) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a second user id, which only root can take";
  const WString name = UniqueName("owner");
  Block block(name);
  const pid_t child = fork();
  if (child == 0) {
    // The group is changed first, since a process that has given up root can no longer change it.
    // Exit code 2 means the user could not be switched, 1 that something could be opened, and 0
    // that both were refused.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const bool mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, block.handle.name) != nullptr;
    const bool mutex = OpenMutexW(SYNCHRONIZE, FALSE, (WString(block.handle.name) + u"_PMSM").c_str()) != nullptr;
    _exit(mapping || mutex ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Its owner opens it by the same name.
  HANDLE mine = OpenFileMappingW(FILE_MAP_READ, FALSE, block.handle.name);
  EXPECT_NE(mine, nullptr);
  if (mine) CloseHandle(mine);
}

}  // namespace
