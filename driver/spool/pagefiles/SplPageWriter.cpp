#include "driver/spool/pagefiles/SplPageWriter.h"

#include <algorithm>
#include <cstring>

#include "driver/spool/pagefiles/SplRecordWalk.h"
#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/driverdata/SplStrings.h"

namespace {

bool WriteToPage(SplJobContext* job, const BYTE* bytes, DWORD length, DWORD* taken) {
  if (length == 0) return true;
  if (!job->pageFile.IsOpen() || !job->pageFile.WriteAt(job->pageFileSize, bytes, length)) return false;
  job->pageFileSize += length;
  *taken += length;
  return true;
}

// Closes the current file with the continuation's name in its head and
// goes on in a new file that starts with the header template.
bool ContinueInNewFile(SplJobContext* job) {
  SplFile next;
  WString path;
  if (!SplCreateTempFile(job, &path, &next, false)) return false;
  WString name;
  BYTE field[kTempNameChars * 2] = {};
  if (!SplFileNamePart(path, kTempNameChars, u"", &name) || !SplStoreWide(field, kTempNameChars, name) ||
      !job->pageFile.WriteAt(offsetof(PageFileHeader, nextFile), field, sizeof(field))) {
    SplRemoveFile(path);
    return false;
  }
  job->pageFile = std::move(next);
  if (!job->pageFile.WriteAt(0, &job->pageHeader, kPageHeaderSize)) return false;
  job->pageFileSize = kPageHeaderSize;
  return true;
}

// Where the walk stands between two buffers.
struct WalkState {
  DWORD skipBytes;
  DWORD carryLength;
  DWORD nameCarry;  // bytes of a cut file name seen so far, plus 1; 0 for none
  BYTE carry[kWalkMaxFixed];
};

// Follows the records through one buffer. `boundary` receives the first
// record boundary in it (the buffer's length when there is none). False for
// a rejected record.
bool Walk(WalkState* state, const BYTE* buffer, DWORD length, DWORD* boundary) {
  DWORD c = 0;
  if (state->carryLength != 0) {
    const DWORD add = std::min<DWORD>(kWalkMaxFixed - state->carryLength, length);
    std::memcpy(state->carry + state->carryLength, buffer, add);
    DWORD consumed = 0;
    DWORD remaining = 0;
    DWORD nameSeen = 0;
    const SplWalkResult result = SplParseRecords(state->carry, state->carryLength + add, &consumed, &remaining, &nameSeen);
    if (result == kWalkRejected) return false;
    if (result == kWalkFixedCut) {
      // Still short: the whole (small) buffer joins the kept head.
      state->carryLength += add;
      *boundary = length;
      return true;
    }
    c = consumed - state->carryLength;
    state->carryLength = 0;
    state->skipBytes = remaining;
    state->nameCarry = result == kWalkNameCut ? nameSeen + 1 : 0;
  }
  if (state->nameCarry != 0) {
    DWORD used = 0;
    DWORD padding = 0;
    if (!SplContinueName(state->nameCarry - 1, buffer + c, length - c, &used, &padding)) {
      if (used != length - c) return false;
      state->nameCarry += used;
      *boundary = length;
      return true;
    }
    c += used;
    state->nameCarry = 0;
    state->skipBytes = padding;
  }
  if (state->skipBytes >= length - c) {
    state->skipBytes -= length - c;
    *boundary = length;
    return true;
  }
  c += state->skipBytes;
  state->skipBytes = 0;
  *boundary = c;
  for (DWORD walked = c; walked < length;) {
    DWORD consumed = 0;
    DWORD remaining = 0;
    DWORD nameSeen = 0;
    const SplWalkResult result = SplParseRecords(buffer + walked, length - walked, &consumed, &remaining, &nameSeen);
    if (result == kWalkRejected) return false;
    if (result == kWalkFixedCut) {
      std::memcpy(state->carry, buffer + walked, consumed);
      state->carryLength = consumed;
    } else if (result == kWalkPayloadCut) {
      state->skipBytes = remaining;
    } else if (result == kWalkNameCut) {
      state->nameCarry = nameSeen + 1;
    }
    walked += consumed;
  }
  return true;
}

}  // namespace

bool SplOpenPageFile(SplJobContext* job) {
  job->pageFile.Close();
  if (!SplCreateTempFile(job, &job->pageFileName, &job->pageFile, false)) {
    job->pageFile.Close();
    return false;
  }
  job->pageFileSize = kPageHeaderSize;
  job->skipBytes = 0;
  job->carryLength = 0;
  job->nameCarry = 0;
  return true;
}

bool SplStorePageData(SplJobContext* job, const BYTE* buffer, DWORD length, DWORD* taken) {
  *taken = 0;
  if (!buffer || length == 0) return false;
  WalkState state{job->skipBytes, job->carryLength, job->nameCarry, {}};
  std::memcpy(state.carry, job->carryBuffer, sizeof(state.carry));
  DWORD boundary = 0;
  // A rejected record stores nothing of the buffer.
  if (!Walk(&state, buffer, length, &boundary)) return false;
  // The division is decided once per call, at the first record boundary
  // of the buffer, so that no record spans two files.
  DWORD writeFrom = 0;
  if (boundary < length && static_cast<std::uint64_t>(job->pageFileSize) + length > job->fileDivSize) {
    if (!WriteToPage(job, buffer, boundary, taken) || !ContinueInNewFile(job)) return false;
    writeFrom = boundary;
  }
  if (!WriteToPage(job, buffer + writeFrom, length - writeFrom, taken)) return false;
  job->skipBytes = state.skipBytes;
  job->carryLength = state.carryLength;
  job->nameCarry = state.nameCarry;
  std::memcpy(job->carryBuffer, state.carry, sizeof(state.carry));
  return true;
}
