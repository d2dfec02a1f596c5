#pragma once
// What the tests' stand-ins for job control, the driver UI and the progress
// meter keep of the calls they receive, and how a test steers them. Each
// stand-in is a real small module of ours, bound by the hook like the one
// it stands in for; a test reaches its log through the module's exported
// "TestLog".

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

// Job control: every call in order, e.g. "start 0x10", "page DSP1A.tmp 1
// turn=0", "page blank 1 turn=0", "end", "abort".
struct TestJobControlLog {
  std::mutex lock;
  std::vector<std::string> events;
  int refusePage = -1;  // the page (counted from 0) that JCSendPage refuses
  bool refuseStart = false;  // JCStartDoc opens no job and writes nothing
  // Non-empty: what a refusal tells as the thread's last error, as job
  // control tells a model file its driver could not read.
  std::string refusal;
  int pagesSent = 0;
  std::vector<long long> pageBytes;  // the size of each named page file when it was sent
  std::size_t pageFill = 0;  // bytes each page writes after its line, for jobs of a printer's size

  void Clear() {
    std::lock_guard guard(lock);
    events.clear();
    refusePage = -1;
    refuseStart = false;
    refusal.clear();
    pagesSent = 0;
    pageBytes.clear();
    pageFill = 0;
  }
  std::vector<std::string> Events() {
    std::lock_guard guard(lock);
    return events;
  }
};

// The driver UI's job-data exports.
struct TestDriverUiLog {
  std::mutex lock;
  std::vector<std::string> events;
  DWORD prePrintStatus = 0;
  DWORD jobData560 = 0;
  DWORD jobData564 = 0;
  WORD jobData568 = 0;

  void Clear() {
    std::lock_guard guard(lock);
    events.clear();
    prePrintStatus = 0;
    jobData560 = jobData564 = 0;
    jobData568 = 0;
  }
};

// The progress meter: the items set (last value of each, as bytes) and
// the replies it gives.
struct TestMeterLog {
  std::mutex lock;
  std::vector<std::string> events;
  std::map<DWORD, std::vector<BYTE>> items;
  bool refuseOpen = false;
  // Reply 201 once the pages item reports this many pages done (0: never).
  DWORD cancelAtPagesDone = 0;
  DWORD reply = 0;
  // Reads of item 203 that still find the notices pending.
  int noticeReadsBeforeDone = 0;
  DWORD notices = 0;
  // Called (outside the lock) as the reply item 201 is read, before it is.
  std::function<void()> beforeReplyRead;

  void Clear() {
    std::lock_guard guard(lock);
    events.clear();
    items.clear();
    refuseOpen = false;
    cancelAtPagesDone = 0;
    reply = 0;
    noticeReadsBeforeDone = 0;
    notices = 0;
    beforeReplyRead = nullptr;
  }
  std::vector<std::string> Events() {
    std::lock_guard guard(lock);
    return events;
  }
};

template <class Log>
using TestLogFn = Log* (*)();
