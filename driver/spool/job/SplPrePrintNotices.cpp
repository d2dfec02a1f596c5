// The pre-print notices: each one the job asks for is shown on the progress
// meter (item 203), and the job waits until the user has dealt with them.

#include "driver/spool/hook/SplJobData.h"
#include "driver/spool/job/SplProgressMeter.h"
#include "driver/spool/job/SplWorker.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/types/WinError.h"

namespace {

constexpr DWORD kNoticePollMs = 100;

// A notice is identified by its flag and its word together: the same bit can sit in either flag
// word, so code that tests for one notice checks both fields.
struct Notice {
  DWORD flag;
  bool second;  // a bit of jobFlags2
  DWORD value;  // item 203
};

// In the order they are shown.
constexpr Notice kNotices[] = {
    {kSplNotice2, false, 2},          {kSplNotice1, false, 1},          {kSpl2Notice8, true, 8},
    {kSpl2Notice16, true, 16},        {kSpl2Notice128, true, 128},      {kSpl2Notice2048, true, 2048},
    {kSpl2Notice4096, true, 4096},    {kSpl2Notice64, true, 64},        {kSpl2Notice256, true, 256},
    {kSpl2Notice512, true, 512},      {kSpl2ModeNoticeOn, true, 32},    {kSpl2Notice1024, true, 1024},
    {kSpl2Notice8192, true, 8192},    {kSpl2Notice16384, true, 16384}, {kSpl2Notice32768, true, 32768},
    {kSpl2Notice65536, true, 65536},
};

bool Wanted(const SplJobContext* job, const Notice& notice) {
  return notice.second ? SplHas2(job, notice.flag) : SplHas(job, notice.flag);
}

}  // namespace

// The values shown are collected in one mask, and the wait ends once none of them is still set in
// the meter's item. With notices 2 and 1 the mask is 3: a pending 1 keeps the job waiting, a
// pending 4 does not.
void SplShowPrePrintNotices(SplJobContext* job) {
  DWORD shown = 0;
  for (const Notice& notice : kNotices) {
    if (!Wanted(job, notice)) continue;
    if (notice.flag == kSplNotice1 && !notice.second) job->pauseAtStart = false;
    if (notice.flag == kSpl2Notice8 && notice.second) SplMeterSetAndShow(job, kMeterInkSet, job->inkSet);
    SplMeterSetAndShow(job, kMeterNotices, &notice.value);
    shown |= notice.value;
  }
  if (shown == 0) return;
  for (;;) {
    // Notices are read before the reply, so the pass that finds them dealt with still acts on a
    // reply given by then.
    const DWORD pending = SplMeterRead(job, kMeterNotices);
    const DWORD reply = SplMeterRead(job, kMeterReply);
    if (reply == kReplyCancel) {
      // Cancelled before it began: the meter says so at once.
      SplRecordFailure(job, ERROR_CANCELLED, {});
      // The loop is not left here; the checks further down end it.
      SplStopJob(job);
      const DWORD ended = kMeterEnded;
      SplMeterSetAndShow(job, kMeterState, &ended);
    }
    if (reply == kReplyPause && SplHas(job, kSplNotice1)) job->pauseAtStart = true;
    if (reply == kReplyStartOption) SplSet2(job, kSpl2StartOption20);
    if (reply == kReplyRememberMode && !job->driverKey.empty()) {
      // The bit is merged into the stored value: 4 becomes 5, and a value that cannot be read
      // counts as 0.
      const SplRegKey key(job->registry, job->driverKey + u"\\" + job->printerName, kRegReadWrite);
      DWORD mode = 0;
      if (!key.ReadDword(u"ModeControl", &mode)) mode = 0;
      key.WriteDword(u"ModeControl", mode | 1);
    }
    if ((pending & shown) == 0) break;
    SplPollJobStatus(job);
    if (SplHas(job, kSplStop)) break;
    Sleep(kNoticePollMs);
  }
  SplClear(job, kSplNotice2 | kSplNotice1);
  SplClear2(job, kSpl2NoticeBits);
}
