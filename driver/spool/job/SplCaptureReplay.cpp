/*
 * Prints a further copy of a job by sending its chain of capture files to the job's stream, and
 * ends the first copy so that its end-of-job bytes are kept apart. SplCloseFirstCopy stores those
 * bytes in the replay state as the trailer, which a cancelled replay can use to end the job early.
 * SplReplayCapture measures the chain first and then runs it file by file: ReadRecord parses a
 * head and follows pause and cancel, Choose decides whether the chunk is sent, and ReplayFile
 * moves the data and reports progress. One CaptureReplay record carries position, counters and
 * state across all files.
 */
#include "driver/spool/job/SplCaptureReplay.h"

#include <bit>
#include <cstring>
#include <vector>

#include "driver/gfx/stream/CaptureFile.h"
#include "driver/gfx/stream/OutputStream.h"
#include "driver/spool/job/SplMonitor.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "driver/spool/job/SplWorker.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/Time.h"

namespace {

// File sizes stay below 4 GiB so that they can be counted in 32 bits.
constexpr std::uint64_t kFileLimit = 0x100000000ull;
constexpr DWORD kPauseWaitMs = 1000;
// Bounds the walk, so a chain that links back to itself ends in failure and not in an endless
// loop.
constexpr int kMaxChainFiles = 65536;

enum Action { kWait = 0, kSend = 1, kSendTrailer = 2, kSkip = 3 };

// The replay's working record.
struct CaptureReplay {
  // 0 sends, 1 skips one chunk, 2 is paused. After a cancel, 3 looks for a page start, 4 sends
  // that page, 5 skips to the job end, 6 sends the job end and 7 is finished.
  DWORD state = 0;
  SplFile file;
  std::uint64_t offset = 0;  // read position in `file`
  // Bytes left in the current file, while bytesLeft covers the whole chain; reading and skipping
  // lower both together.
  DWORD fileBytesLeft = 0;
  DWORD bytesLeft = 0;
  DWORD filesLeft = 0;
  DWORD recordType = 0;
  DWORD chunkFlag = 0;
  bool atBreak = false;
  // A chunk length has 15 bits, at most 32767, so each chunk fits.
  std::vector<BYTE> buffer = std::vector<BYTE>(32768);
  DWORD length = 0;
  bool sizesOverflow = false;
  DWORD progress[2] = {};
  DWORD totalBytes = 0;
  DWORD bytesAtPageStart = 0;
  DWORD pagesSeen = 0;
  DWORD sheetPages = 0;
  DWORD fileCount = 0;
  bool lastFile = false;
  const BYTE* trailer = nullptr;
  std::size_t trailerLength = 0;
};

// A chain's files are the job's own temp files.
bool ChainPath(const SplJobContext* job, const WString& path) {
  // The next path is read from a file's header, so it is accepted only as a bare temp name
  // directly in the job's own folder.
  const std::size_t slash = path.find_last_of(u'/');
  return slash != WString::npos && path.substr(0, slash) == job->tempFolder &&
         SplIsBareTempName(WStringView(path).substr(slash + 1));
}

bool OpenChainFile(const SplJobContext* job, const WString& path, SplFile* file, std::uint64_t* size) {
  if (!ChainPath(job, path) || !SplFile::OpenExisting(path, false, file)) return false;
  *size = file->Size();
  // The lower bound lets callers subtract the header size without wrapping, and the upper one lets
  // the result fit a DWORD.
  return *size != UINT64_MAX && *size >= sizeof(CaptureFileHeader) && *size < kFileLimit;
}

// Counts the chain's files and data bytes: 0 failure, 1 measured, 2 the
// total overflowed.
int MeasureChain(const SplJobContext* job, const WString& firstPath, CaptureReplay* replay) {
  WString path = firstPath;
  DWORD total = 0;
  bool overflow = false;
  replay->fileCount = 0;
  while (!path.empty()) {
    if (replay->fileCount >= kMaxChainFiles) return 0;
    SplFile file;
    std::uint64_t size = 0;
    CaptureFileHeader header{};
    if (!OpenChainFile(job, path, &file, &size) || !file.ReadAt(0, &header, sizeof(header))) return 0;
    const DWORD data = static_cast<DWORD>(size - sizeof(header));
    // An unsigned sum smaller than one of its parts has wrapped: 0xF0000000 + 0x20000000 gives
    // 0x10000000. The chain can still be replayed, but its progress is then counted in files.
    if (total + data < total) overflow = true;
    total += data;
    ++replay->fileCount;
    path = SplLoadWide(header.nextPath, kPathChars);
  }
  replay->totalBytes = total;
  replay->sizesOverflow = overflow;
  return overflow ? 2 : 1;
}

bool ReadU16(CaptureReplay* replay, WORD* value) {
  BYTE bytes[2];
  // Two bytes must remain in the current file, so a head word cannot be split between two files.
  if (replay->fileBytesLeft < 2 || !replay->file.ReadAt(replay->offset, bytes, 2)) return false;
  replay->offset += 2;
  replay->fileBytesLeft -= 2;
  replay->bytesLeft -= 2;
  *value = LoadLE16(bytes);
  return true;
}

bool TakeTrailerRecord(CaptureReplay* replay) {
  replay->length = 0;
  if (!replay->trailer || replay->trailerLength < 6) return false;
  // The trailer must begin with a zero word, the job-end type and a length word, six bytes in all,
  // followed by the data.
  if (LoadLE16(replay->trailer) != 0 || LoadLE16(replay->trailer + 2) != kCaptureJobEnd) return false;
  const DWORD n = LoadLE16(replay->trailer + 4) & 0x7FFF;
  // At least one byte must follow the record's data: a trailer of 20 bytes allows a length of 13
  // but not 14.
  if (n + 6 >= replay->trailerLength) return false;
  std::memcpy(replay->buffer.data(), replay->trailer + 6, n);
  replay->length = n;
  replay->trailer += 6;
  replay->trailerLength -= 6;
  return true;
}

enum class Head { Read, Paused, Failed };

// Reads the next record head; a pause at a break point holds the replay
// without reading.
Head ReadRecord(SplJobContext* job, CaptureReplay* replay) {
  if (SplHas(job, kSplStop)) return Head::Failed;
  // The run state is looked at only after a sent chunk whose top bit marked a break, so a pause
  // does not cut into data that belongs together.
  if (replay->atBreak) {
    const LONG run = JcReadRunState(job->statusBlock);
    if (run == kRunStatePause) {
      // The flush runs only on entering the pause, not at each later poll, and pushes out what has
      // been written so far.
      if (replay->state != 2) {
        replay->state = 2;
        OstFlush(job->stream);
      }
      return Head::Paused;
    }
    if (run == kRunStateCancel) {
      // A cancel starts the early ending once; states above 3 are already on their way through it.
      if (replay->state < 3) replay->state = 3;
    } else if (replay->state == 2) {
      replay->state = 0;
    }
  } else if (replay->state < 3) {
    replay->state = 0;
  }
  WORD head = 0;
  if (!ReadU16(replay, &head)) return Head::Failed;
  // A zero head word says that a type word follows. The words 0, type, 0x8010 mean a chunk of that
  // type with 16 bytes and the break mark. Of several types in a row the last one counts, and it
  // stays in force for later chunks without a type of their own.
  while (head == 0) {
    WORD type = 0;
    if (!ReadU16(replay, &type)) return Head::Failed;
    replay->recordType = type;
    if (replay->fileBytesLeft == 0 || replay->filesLeft == 0) break;
    if (!ReadU16(replay, &head)) return Head::Failed;
  }
  replay->chunkFlag = head & 0x8000;
  replay->length = head & 0x7FFF;
  // Whatever follows the end mark is ignored; the zero length makes ReplayFile finish the file.
  if (replay->recordType == kCaptureDataEnd) {
    replay->length = 0;
    replay->fileBytesLeft = 0;
    replay->bytesLeft = 0;
  }
  // For such jobs the job start and job end are left out, one chunk at a time through state 1. A
  // replay being cancelled is exempt, as it needs the job end.
  if (SplHas2(job, kSpl2CaptureWithoutEnd) && replay->state < 3 &&
      (replay->recordType == kCaptureJobStart || replay->recordType == kCaptureJobEnd)) {
    replay->state = 1;
  }
  if (replay->recordType == kCapturePageStart) {
    // Remembers how much of the chain was used up before this page, the base for the progress
    // within it.
    replay->bytesAtPageStart = replay->totalBytes - replay->bytesLeft;
    ++replay->pagesSeen;
    job->pagesSent += 1;
    SplUpdatePageProgress(job);
  }
  return Head::Read;
}

Action Choose(CaptureReplay* replay) {
  const DWORD type = replay->recordType;
  switch (replay->state) {
    case 0:
      return kSend;
    case 1:
      replay->state = 0;
      return kSkip;
    case 3:
      // After a cancel one more page is begun, so that the job can be ended from within a page.
      if (type == kCapturePageStart) {
        replay->state = 4;
        return kSend;
      }
      return kSkip;
    case 4:
      if (type == kCapturePageEnd) {
        // When only the page-end chunk is left in the last file, the saved job end is sent in its
        // place. Otherwise the page end is skipped and the search for the job end goes on.
        if (replay->lastFile && replay->fileBytesLeft == replay->length && TakeTrailerRecord(replay)) {
          replay->state = 7;
          return kSendTrailer;
        }
        replay->state = 5;
        return kSkip;
      }
      if (type == kCaptureJobEnd) replay->state = 6;
      return kSend;
    case 5:
      if (type == kCaptureJobEnd) {
        replay->state = 6;
        return kSend;
      }
      return kSkip;
    case 6:
      if (type == kCaptureDataEnd) {
        replay->state = 7;
        replay->length = 0;
      }
      return kSend;
    default:
      // A zero length is what stops ReplayFile; the returned action is not used then.
      replay->length = 0;
      return kSend;
  }
}

void WriteProgress(SplJobContext* job, CaptureReplay* replay) {
  if (replay->sizesOverflow) {
    // With 5 files and 2 left, the current one included, this reports 3 of 5.
    replay->progress[1] = replay->fileCount;
    replay->progress[0] = replay->fileCount - replay->filesLeft;
  } else {
    // Bytes done since the last page start: of 1000 in total, with the page starting at 300 and
    // 450 left, 250 are done.
    replay->progress[0] = replay->totalBytes - replay->bytesAtPageStart - replay->bytesLeft;
    if (replay->sheetPages > replay->pagesSeen) {
      // Estimates a page as an even share among the pages not yet seen: 1000 bytes, 4 pages and 1
      // seen give 333. Once all are seen the last estimate stays, which also avoids dividing by
      // zero.
      replay->progress[1] = replay->totalBytes / (replay->sheetPages - replay->pagesSeen);
    }
  }
  JcWriteBandProgress(job->statusBlock, replay->progress);
}

bool ReplayFile(SplJobContext* job, CaptureReplay* replay) {
  while (replay->fileBytesLeft != 0) {
    const Head head = ReadRecord(job, replay);
    if (head == Head::Failed) return false;
    if (head == Head::Paused) {
      Sleep(kPauseWaitMs);
      // Nothing was read, so the same break point is examined again after each wait.
      continue;
    }
    const Action action = Choose(replay);
    if (replay->length == 0) break;
    if (action == kSend || action == kSendTrailer) {
      if (action == kSend) {
        if (replay->length > replay->fileBytesLeft ||
            !replay->file.ReadAt(replay->offset, replay->buffer.data(), replay->length)) {
          return false;
        }
        replay->offset += replay->length;
      } else {
        // The trailer's record takes the place of the file's last bytes.
        replay->fileBytesLeft = replay->length;
        // With both counters set to the record's length, the subtraction after the write brings
        // them to zero and ends the loop.
        replay->bytesLeft = replay->length;
      }
      if (!OstWrite(job->stream, replay->buffer.data(), replay->length)) return false;
      replay->fileBytesLeft -= replay->length;
      replay->bytesLeft -= replay->length;
      replay->atBreak = replay->chunkFlag != 0;
    } else {
      if (replay->length > replay->fileBytesLeft) return false;
      replay->offset += replay->length;
      replay->fileBytesLeft -= replay->length;
      replay->bytesLeft -= replay->length;
    }
    WriteProgress(job, replay);
  }
  return true;
}

DWORD CountLowBits(DWORD mask, LONG bits) {
  if (bits <= 0) return 0;
  // Counts set bits among the lowest ones: mask 0x16 with 3 bits keeps 0x6 and gives 2. Widths
  // from 32 up use the whole mask, because such a shift is undefined.
  return static_cast<DWORD>(std::popcount(bits >= 32 ? mask : mask & ((1u << bits) - 1)));
}

}  // namespace

int SplReplayCapture(SplJobContext* job, const WString& firstPath, SplReplayState* state) {
  if (!job->stream || !(job->stream->flags & kOstHealthy)) return 0;
  CaptureReplay replay;
  replay.trailer = state->trailer.empty() ? nullptr : state->trailer.data();
  replay.trailerLength = state->trailer.size();
  // Only 0 is a failure; a total that overflowed is accepted.
  if (MeasureChain(job, firstPath, &replay) == 0) return 0;
  std::uint64_t size = 0;
  if (!OpenChainFile(job, firstPath, &replay.file, &size)) return 0;
  CaptureFileHeader header{};
  if (!replay.file.ReadAt(0, &header, sizeof(header))) return 0;
  const LONG mode = job->layoutMode.load();
  // A positive mode means one page per sheet side count; a negative one counts the print mask's
  // low bits, so mode -4 with mask 0x0B gives 3.
  replay.sheetPages = mode > 0 ? 1 : CountLowBits(LoadLE32(header.printMask), -mode);
  state->sheetPageCount = replay.sheetPages;
  if (!OstFlush(job->stream)) return 0;
  replay.bytesLeft = replay.totalBytes;
  replay.filesLeft = replay.fileCount;
  for (;;) {
    if (!replay.file.ReadAt(0, &header, sizeof(header))) return 0;
    const WString next = SplLoadWide(header.nextPath, kPathChars);
    replay.offset = sizeof(header);
    replay.fileBytesLeft = static_cast<DWORD>(size - sizeof(header));
    replay.lastFile = next.empty();
    if (!ReplayFile(job, &replay)) return 0;
    replay.file.Close();
    // The count drops before the next file is opened, so it includes the file being replayed and
    // is 0 after the last.
    --replay.filesLeft;
    if (next.empty()) break;
    if (!OpenChainFile(job, next, &replay.file, &size)) return 0;
  }
  // 1 means that no cancel was under way at the end, 2 that the chain ended before the cancelled
  // page did, and 3 that the early ending got past that point.
  if (replay.state <= 2) return 1;
  return replay.state <= 4 ? 2 : 3;
}

bool SplCloseFirstCopy(SplJobContext* job, SplReplayState* state) {
  OutputStream* stream = job->stream;
  if (state->capturePath.empty()) return false;
  // The end of the job belongs in the newest file of the chain, which is the first one only while
  // no continuation exists.
  const WString latest = stream->captureCount == 0 ? state->capturePath
                                                   : OstContinuationName(state->capturePath, stream->captureCount);
  if (!ChainPath(job, latest)) return false;
  HANDLE file = CaptureFileOpen(SplNativePath(latest));
  ULONGLONG before = 0;
  if (!file || !CaptureFileSize(file, &before)) {
    if (file) CaptureFileClose(file);
    return false;
  }
  // The flush comes before the new handle is set, so bytes buffered earlier do not pass through
  // it.
  OstFlush(stream);
  stream->firstCapture = file;
  stream->currentCapture = file;
  stream->captureSize = static_cast<DWORD>(before);
  std::memcpy(stream->captureName, latest.c_str(), (latest.size() + 1) * sizeof(WCHAR));
  // Without a job end in the capture endDoc is not called here, so the trailer stays empty and the
  // job control handle stays open.
  if (!SplHas2(job, kSpl2CaptureWithoutEnd)) {
    OstCaptureOn(stream);
    job->jobControl.endDoc(job->jcJob);
    job->jcJob = nullptr;
    OstCaptureOff(stream);
  }
  ULONGLONG after = before;
  const bool ok = CaptureFileSize(file, &after) && after >= before;
  // The trailer is what the file has grown by: from 5000 to 5120 bytes, it is the 120 bytes read
  // at offset 5000.
  state->trailer.assign(static_cast<std::size_t>(ok ? after - before : 0), 0);
  const bool read = ok && (state->trailer.empty() ||
                           CaptureFileReadAt(file, static_cast<DWORD>(before), state->trailer.data(),
                                             static_cast<DWORD>(state->trailer.size())));
  // Ending the job may have moved the stream on to another capture file, which then needs a close
  // of its own; the comparison prevents closing one handle twice.
  if (stream->currentCapture && stream->currentCapture != file) CaptureFileClose(stream->currentCapture);
  CaptureFileClose(file);
  stream->firstCapture = nullptr;
  stream->currentCapture = nullptr;
  return read;
}
