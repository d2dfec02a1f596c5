// The tests' progress meter: bound by its seven ordinals like the real
// one, it records what it is told and gives the replies the test scripted
// (a cancel once enough pages are done, notices dealt with after a number
// of looks).

#include <cstring>
#include <string>

#include "driver/spool/tests/TestModules.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/modules/ModuleOrdinals.h"

// Keeps one global log that the exports fill and that a test reads and scripts through TestLog.
// MeterSetItem stores each value and may change the pending notices or the reply, which
// MeterReadItem hands out later as items 203 and 201. The exports that use the log's contents take
// its lock, since calls may come from a thread other than the test's.
KAVELO_MODULE_ORDINALS({51, "MeterOpen"}, {2, "MeterClose"}, {100, "MeterOpenJob"}, {101, "MeterCloseJob"},
                       {200, "MeterSetItem"}, {201, "MeterShowItem"}, {202, "MeterReadItem"});

namespace {

TestMeterLog g_log;
int g_meter = 0;

// Gives the number of bytes MeterSetItem copies, so the caller's value must be at least that long.
// Item 23 is a UTF-16 string counted with its terminator: "AB" takes 2 * (2 + 1) = 6 bytes.
std::size_t ItemSize(DWORD item, const void* value) {
  switch (item) {
    case 2:
      return 16;
    case 21:
      return 6;
    case 22:
      return 64;
    case 23:
      return 2 * (WStrLen(static_cast<const WCHAR*>(value)) + 1);
    case 102:
    case 103:
    case 104:
      return 8;
    default:
      return 4;
  }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* MeterOpen(LPCWSTR, LPCWSTR, DWORD mode, const DWORD*) {
  std::lock_guard guard(g_log.lock);
  g_log.events.push_back("open " + std::to_string(mode));
  return g_log.refuseOpen ? nullptr : &g_meter;
}

__attribute__((visibility("default"))) void MeterClose(void*) {
  std::lock_guard guard(g_log.lock);
  g_log.events.push_back("close");
}

__attribute__((visibility("default"))) DWORD MeterOpenJob(void*, DWORD kind, const void*) {
  std::lock_guard guard(g_log.lock);
  g_log.events.push_back("job " + std::to_string(kind));
  return 7;
}

__attribute__((visibility("default"))) void MeterCloseJob(void*, DWORD) {
  std::lock_guard guard(g_log.lock);
  g_log.events.push_back("closejob");
}

__attribute__((visibility("default"))) void MeterSetItem(void*, DWORD, DWORD item, const void* value, DWORD) {
  std::lock_guard guard(g_log.lock);
  const auto* bytes = static_cast<const BYTE*>(value);
  g_log.items[item].assign(bytes, bytes + ItemSize(item, value));
  g_log.events.push_back("set " + std::to_string(item));
  // Notices add up as bits until a read clears them: 1 and then 4 leave 5 pending.
  if (item == 203) g_log.notices |= LoadLE32(bytes);
  // With cancelAtPagesDone at 5, a count of 4 changes nothing and 5 sets the reply to 3, which
  // then stays for later reads.
  if (item == 102 && g_log.cancelAtPagesDone != 0 && LoadLE32(bytes) >= g_log.cancelAtPagesDone) g_log.reply = 3;
}

__attribute__((visibility("default"))) DWORD MeterShowItem(void*, DWORD, DWORD, DWORD) { return 1; }

__attribute__((visibility("default"))) DWORD MeterReadItem(void*, DWORD, DWORD item, DWORD* value, DWORD, DWORD* got) {
  if (item == 201) {
    // The hook is copied under the lock but called without it, because the mutex is not recursive
    // and a hook that calls Events() or Clear() would deadlock. A reply the hook sets is seen by
    // this same read.
    std::function<void()> hook;
    {
      std::lock_guard guard(g_log.lock);
      hook = g_log.beforeReplyRead;
    }
    if (hook) hook();
  }
  std::lock_guard guard(g_log.lock);
  if (item == 201) {
    *value = g_log.reply;
  } else if (item == 203) {
    // With a count of 2, two reads still return the pending notices and the third clears them and
    // returns 0.
    if (g_log.noticeReadsBeforeDone > 0) {
      --g_log.noticeReadsBeforeDone;
    } else {
      g_log.notices = 0;
    }
    *value = g_log.notices;
  } else {
    *value = 0;
  }
  if (got) *got = 4;
  return 1;
}

__attribute__((visibility("default"))) TestMeterLog* TestLog() { return &g_log; }

}  // extern "C"
