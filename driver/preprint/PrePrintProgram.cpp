/*
 * Takes a job's command line apart, then waits by polling for the status block it names. Once the
 * block can be opened, the run creates the mutex named after it, answers the job's request and
 * watches the request state until printing starts, the job ends or the wait runs out. Mutex and
 * block are given back on the way out, whether or not the answer went through.
 */
#include "driver/preprint/PrePrintProgram.h"

#include <cstdio>

#include "driver/spool/job/JobStatusBlock.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"

namespace {

constexpr DWORD kPollMs = 100;
constexpr char kBlockPrefix[] = "OndixPPEXESMNAME";

}  // namespace

// The last two fields are cut off from the right and the data file from the left, so only the
// printer name may contain commas: "/data.ini,Printer, with a comma,2,1" after the name gives
// "/data.ini" and "Printer, with a comma". The two cut fields are not checked, and `arguments`
// stays untouched on false.
bool ParsePrePrintArguments(const std::string& line, PrePrintArguments* arguments) {
  const std::size_t first = line.find(',');
  const std::size_t last = line.rfind(',');
  const std::size_t beforeLast = last == std::string::npos || last == 0 ? std::string::npos : line.rfind(',', last - 1);
  if (first == std::string::npos || beforeLast == std::string::npos || beforeLast <= first) return false;
  const std::string name = line.substr(0, first);
  if (name.size() <= sizeof(kBlockPrefix) - 1 || name.compare(0, sizeof(kBlockPrefix) - 1, kBlockPrefix) != 0) return false;
  for (std::size_t i = sizeof(kBlockPrefix) - 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  const std::string middle = line.substr(first + 1, beforeLast - first - 1);
  const std::size_t split = middle.find(',');
  if (split == std::string::npos) return false;
  arguments->blockName = Utf8ToUtf16(name);
  arguments->dataFile = Utf8ToUtf16(middle.substr(0, split));
  arguments->printerName = Utf8ToUtf16(middle.substr(split + 1));
  return true;
}

int RunPrePrint(const PrePrintArguments& arguments, unsigned waitForBlockMs, unsigned waitForJobMs) {
  JobStatusHandle status{};
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    SplOpenJobStatusBlock(&status, arguments.blockName.c_str(), 0, 0);
    if (SplHasStatusMapping(&status)) break;
    SplCloseJobStatusBlock(&status);
    // Tested after an attempt, so the block is tried once even with a wait of 0.
    if (GetTickCount64() - start >= waitForBlockMs) {
      std::fprintf(stderr, "kavelo-preprint: the job's status block %s does not exist\n",
                   Utf16ToUtf8(arguments.blockName).c_str());
      return 1;
    }
    Sleep(kPollMs);
  }
  const WString mutexName = WString(status.name) + u"_PRAM";
  // Owned from creation and before the answer, so a job that sees the go-ahead finds the mutex
  // already held.
  HANDLE own = CreateMutexW(nullptr, TRUE, mutexName.c_str());
  int result = 0;
  if (!own) {
    // No room for it in the shared-object folder, most often.
    std::fprintf(stderr, "kavelo-preprint: cannot make the mutex of the job's status block: %s\n",
                 FailureInWords(GetLastError(), GetLastErrorPlace(), {}).c_str());
    result = 1;
  } else if (!SplAnswerRequest(&status, kReplyGoAhead)) {
    std::fprintf(stderr, "kavelo-preprint: cannot answer the job\n");
    result = 1;
  } else {
    // Until printing has begun or the job is over.
    const ULONGLONG answered = GetTickCount64();
    for (;;) {
      const DWORD state = SplReadRequestState(&status);
      if (state == kRequestPrinting || state == kRequestOver) break;
      // Running out of time here still returns 0.
      if (GetTickCount64() - answered >= waitForJobMs) break;
      Sleep(kPollMs);
    }
  }
  if (own) {
    ReleaseMutex(own);
    CloseHandle(own);
  }
  SplCloseJobStatusBlock(&status);
  return result;
}
