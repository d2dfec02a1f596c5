// The tests' job control: bound by ordinals 1 to 4 like the real one, it
// logs each call and writes a line of text per job start, page and job end
// into the job's stream, so that the printer data shows what was printed
// and in which order. While the stream captures, the same text goes out as
// the marker and chunk records that a capture and its replay expect.

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/spool/tests/TestModules.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/modules/ModuleOrdinals.h"

KAVELO_MODULE_ORDINALS({1, "JCStartDoc"}, {2, "JCEndDoc"}, {3, "JCAbortDoc"}, {4, "JCSendPage"});

namespace {

TestJobControlLog g_log;

// Job control's own context first: the hook sets its turn option.
struct Job {
  JcJobContext context;
  OutputStream* stream;
};

void Log(const std::string& event) {
  std::lock_guard guard(g_log.lock);
  g_log.events.push_back(event);
}

void Marker(OutputStream* stream, WORD type) {
  const BYTE marker[4] = {0, 0, static_cast<BYTE>(type), static_cast<BYTE>(type >> 8)};
  OstWrite(stream, marker, sizeof(marker));
}

void Text(OutputStream* stream, const std::string& text, bool breakPoint) {
  if (stream->flags & kOstFramed) {
    const WORD head = static_cast<WORD>(text.size() | (breakPoint ? 0x8000 : 0));
    const BYTE bytes[2] = {static_cast<BYTE>(head), static_cast<BYTE>(head >> 8)};
    OstWrite(stream, bytes, sizeof(bytes));
  }
  OstWrite(stream, text.data(), static_cast<DWORD>(text.size()));
}

void Record(OutputStream* stream, WORD type, const std::string& text, bool breakPoint = false) {
  if (stream->flags & kOstFramed) Marker(stream, type);
  Text(stream, text, breakPoint);
}

std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%X", value);
  return text;
}

// A refusal, told as the thread's last error when the test gives words
// for it (with the log's lock held).
template <class Answer>
Answer Refused(Answer answer) {
  if (!g_log.refusal.empty()) SetLastErrorAt(ERROR_EXTENDED_ERROR, g_log.refusal);
  return answer;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* JCStartDoc(const BYTE*, const BYTE*, OutputStream* stream,
                                                       JobStatusHandle*, DWORD options) {
  Log("start " + Hex(options));
  {
    std::lock_guard guard(g_log.lock);
    if (g_log.refuseStart) return Refused<void*>(nullptr);
  }
  auto* job = new Job{};
  job->context.optionFlags = options & 0xF;
  job->stream = stream;
  Record(stream, 9, "S" + Hex(options) + "\n");
  return job;
}

__attribute__((visibility("default"))) LONG JCSendPage(void* handle, LPCWSTR pageFile, LONG, DWORD mask,
                                                      const BYTE*) {
  auto* job = static_cast<Job*>(handle);
  std::string name = "blank";
  long long bytes = -1;
  if (pageFile) {
    const WString path(pageFile);
    name = Utf16ToUtf8(path.substr(path.find_last_of(u'/') + 1));
    struct stat info {};
    if (stat(Utf16ToUtf8(path).c_str(), &info) == 0) bytes = info.st_size;
  }
  const int turn = (job->context.optionFlags & kOptionTurn) ? 1 : 0;
  int index = 0;
  std::size_t fill = 0;
  {
    std::lock_guard guard(g_log.lock);
    index = g_log.pagesSent++;
    g_log.events.push_back("page " + name + " " + std::to_string(mask) + " turn=" + std::to_string(turn));
    if (pageFile) g_log.pageBytes.push_back(bytes);
    if (index == g_log.refusePage) return Refused<LONG>(0);
    fill = g_log.pageFill;
  }
  Record(job->stream, 3, "P" + std::to_string(index) + " " + name + "\n", true);
  // A chunk of a capture holds at most 32767 bytes.
  for (std::size_t left = fill; left > 0;) {
    const std::size_t piece = std::min<std::size_t>(left, 32000);
    Text(job->stream, std::string(piece, '.'), false);
    left -= piece;
  }
  Record(job->stream, 4, ".\n");
  return 1;
}

__attribute__((visibility("default"))) LONG JCEndDoc(void* handle) {
  Log("end");
  auto* job = static_cast<Job*>(handle);
  if (!job) return 1;
  Record(job->stream, 1, "E\n");
  if (job->stream->flags & kOstFramed) Marker(job->stream, 2);
  delete job;
  return 1;
}

__attribute__((visibility("default"))) LONG JCAbortDoc(void* handle) {
  Log("abort");
  delete static_cast<Job*>(handle);
  return 1;
}

__attribute__((visibility("default"))) TestJobControlLog* TestLog() { return &g_log; }

}  // extern "C"
