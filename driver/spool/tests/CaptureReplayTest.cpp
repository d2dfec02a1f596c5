// Replaying a captured sheet into the printer data: all of it, a chain of
// files, and what a pause or a cancel at a break point does to it.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "driver/gfx/stream/OutputStream.h"
#include "driver/spool/job/SplCaptureReplay.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "driver/spool/job/SplWorker.h"
#include "driver/spool/tests/HookJob.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// A marker is a zero word followed by the type, low byte first. The zero word stands where a chunk
// has its length, so a marker can be told from a chunk as long as no chunk is empty.
void Marker(Bytes* out, WORD type) {
  const Bytes marker = {0, 0, static_cast<BYTE>(type), static_cast<BYTE>(type >> 8)};
  out->insert(out->end(), marker.begin(), marker.end());
}

// The chunk's head is one word, low byte first: the low 15 bits hold the length and the top bit
// marks a break point. "P0\n" with a break point gives the head 0x8003, stored as 03 80. The text
// must stay below 0x8000 bytes, or its length would run into that bit.
void Chunk(Bytes* out, const std::string& text, bool breakPoint = false) {
  const WORD head = static_cast<WORD>(text.size() | (breakPoint ? 0x8000 : 0));
  out->push_back(static_cast<BYTE>(head));
  out->push_back(static_cast<BYTE>(head >> 8));
  out->insert(out->end(), text.begin(), text.end());
}

// One sheet of two pages as the output path captures it.
Bytes CapturedSheet() {
  Bytes data;
  Marker(&data, kCaptureJobStart);
  Chunk(&data, "S\n");
  for (const char* page : {"P0\n", "P1\n"}) {
    Marker(&data, kCapturePageStart);
    // Only the page text is a break point. The ".\n" behind the page end is an ordinary chunk, so
    // the output shows which of the two a cancel drops.
    Chunk(&data, page, true);
    Marker(&data, kCapturePageEnd);
    Chunk(&data, ".\n");
  }
  Marker(&data, kCaptureJobEnd);
  Chunk(&data, "E\n");
  Marker(&data, kCaptureDataEnd);
  return data;
}

// The header is zeroed first, so fields not set here read as zero. An empty `next` marks the last
// file of the chain.
void WriteCaptureFile(const WString& path, const WString& next, const Bytes& data) {
  CaptureFileHeader header{};
  std::memcpy(header.magic, kSplFileMagic, kFileMagicSize);
  StoreLE32(header.printMask, 1);
  SplStoreWide(header.nextPath, kPathChars, next);
  std::ofstream out(Utf16ToUtf8(path), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&header), sizeof(header));
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Replays the chain starting at `files[0]` and answers the port's data.
std::string Replay(const std::vector<Bytes>& files, LONG runState, int* result,
                   const std::function<void(SplJobContext*)>& during = nullptr) {
  SpoolTestMachine machine;
  HookJob job(machine);
  EXPECT_TRUE(job.Start());
  EXPECT_TRUE(job.JobRecord(TestSettings{}));
  SplJobContext* context = job.Job();
  // All paths are made before any file is written, because each header names the file after it.
  // The names run DSP7h.tmp, DSP7h1.tmp, DSP7h2.tmp, all in the job's own folder.
  std::vector<WString> paths;
  for (std::size_t i = 0; i < files.size(); ++i) {
    paths.push_back(context->tempFolder + u"/DSP7h" + (i ? Utf8ToUtf16(std::to_string(i)) : WString()) + u".tmp");
  }
  for (std::size_t i = 0; i < files.size(); ++i) WriteCaptureFile(paths[i], i + 1 < files.size() ? paths[i + 1] : u"", files[i]);
  OstCreateParams params{kOstCreatePrinter, context->printerHandle, nullptr, &context->jobLock, 4096};
  EXPECT_EQ(OstCreate(&params, &context->stream), kOstOk);
  // Posted before the replay starts, so that the first break point already meets this state.
  SplPostMonitorState(context->statusBlock, runState);
  // The replay blocks this thread, so a change of state in mid-replay has to come from a second
  // one. It is joined before the stream and the job are closed, since it works on the same
  // context.
  std::thread helper;
  if (during) helper = std::thread(during, context);
  SplReplayState state;
  *result = SplReplayCapture(context, paths[0], &state);
  if (helper.joinable()) helper.join();
  OstClose(context->stream);
  context->stream = nullptr;
  job.End();
  job.Close();
  return machine.PortData();
}

TEST(CaptureReplay, AChainIsSentWholeAcrossItsFiles) {
  const Bytes sheet = CapturedSheet();
  int result = 0;
  EXPECT_EQ(Replay({sheet}, kRunStateRun, &result), "S\nP0\n.\nP1\n.\nE\n");
  EXPECT_EQ(result, 1);
  // Cut between two records into a second file of the chain.
  const std::size_t cut = 4 + 4 + 4 + 5;
  // The cut is at byte 17: the job start marker (4), "S\n" with its head (4), the page start
  // marker (4) and "P0\n" with its head (5). The second file therefore opens with the first page's
  // end marker, in the middle of a page.
  EXPECT_EQ(Replay({Bytes(sheet.begin(), sheet.begin() + cut), Bytes(sheet.begin() + cut, sheet.end())}, kRunStateRun,
                   &result),
            "S\nP0\n.\nP1\n.\nE\n");
  EXPECT_EQ(result, 1);
}

// Compared with a full replay, both ".\n" chunks behind the page ends are gone, while "P1\n" and
// the job's end still go out. The result 3 sets a cancelled replay apart from a finished one (1)
// and a refused one (0).
TEST(CaptureReplay, ACancelAtABreakPointSendsOnlyTheNextPagesStartAndTheJobsEnd) {
  int result = 0;
  EXPECT_EQ(Replay({CapturedSheet()}, kRunStateCancel, &result), "S\nP0\nP1\nE\n");
  EXPECT_EQ(result, 3);
}

TEST(CaptureReplay, APauseAtABreakPointHoldsTheReplayAndLosesNothing) {
  int result = 0;
  // The helper lets the replay stand in the pause for 1.2 seconds before it posts the run state.
  // Without that post the replay would have nothing to end its wait.
  const std::string port = Replay({CapturedSheet()}, kRunStatePause, &result, [](SplJobContext* job) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    SplPostMonitorState(job->statusBlock, kRunStateRun);
  });
  EXPECT_EQ(port, "S\nP0\n.\nP1\n.\nE\n");
  EXPECT_EQ(result, 1);
}

TEST(CaptureReplay, AChainNamingAFileOutsideTheJobsFolderIsRefused) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  const WString first = job.Job()->tempFolder + u"/DSP9h.tmp";
  // The first file is well formed and lies in the job's folder; only its next path leads outside.
  // The result 0 thus comes from the check of the chain, not from the file the caller named.
  WriteCaptureFile(first, u"/etc/passwd", CapturedSheet());
  OstCreateParams params{kOstCreatePrinter, job.Job()->printerHandle, nullptr, &job.Job()->jobLock, 4096};
  ASSERT_EQ(OstCreate(&params, &job.Job()->stream), kOstOk);
  SplReplayState state;
  EXPECT_EQ(SplReplayCapture(job.Job(), first, &state), 0);
  OstClose(job.Job()->stream);
  job.Job()->stream = nullptr;
}

}  // namespace
