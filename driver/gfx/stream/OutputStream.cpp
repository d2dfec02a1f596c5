/*
 * Collects small writes in one buffer and passes full blocks to OstWriteOut, which picks the
 * owner's writer or else the capture files and the printer. A stream lives from OstCreate to
 * OstClose; the owner fills in the writer context and the capture fields in between. The health
 * flag is shared by the calls: a failed block clears it, and later writes and flushes then refuse.
 * In framed mode the capture keeps the frames whole, while the printer path strips them and
 * carries its parsing state from block to block.
 */
#include "driver/gfx/stream/OutputStream.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "driver/gfx/stream/CaptureFile.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobs.h"

namespace {

bool Usable(const OutputStream* stream) {
  return stream && (stream->flags & kOstHealthy) && stream->buffer;
}

// Returns 0 so that a failing call can mark the stream and answer in one statement.
DWORD Broken(OutputStream* stream) {
  stream->flags &= ~kOstHealthy;
  return 0;
}

// Keeps why the first failed write-out failed: the last error the layer
// beneath left, and `place` or else the place that layer named.
void RememberFailure(OutputStream* stream, const std::string& place = {}) {
  if (stream->error != ERROR_SUCCESS) return;
  // A layer that failed without setting an error still needs a nonzero code, because zero here
  // means that nothing has failed yet.
  stream->error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_WRITE_FAULT;
  const WString wide = Utf8ToUtf16(place.empty() ? GetLastErrorPlace() : place);
  if (wide.size() >= std::size(stream->errorPlace)) return;
  std::copy(wide.begin(), wide.end(), stream->errorPlace);
  stream->errorPlace[wide.size()] = 0;
}

// The folder of the capture files.
std::string CaptureFolder(const OutputStream* stream) {
  const std::string name = Utf16ToUtf8(stream->captureName);
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The zeroed memory matters: fields that OstCreate does not set, such as the capture handles,
// counters and error, start out empty.
void* AllocZeroed(SIZE_T bytes) { return GlobalLock(GlobalAlloc(GPTR, bytes)); }
void FreeBlock(void* block) {
  if (block) GlobalFree(GlobalHandle(block));
}

// Everything to the printer, under the owner's lock. A call that reports
// success without taking a byte would never finish: it counts as failure.
bool ToPrinter(OutputStream* stream, const BYTE* bytes, DWORD length) {
  if (stream->lock) EnterCriticalSection(stream->lock);
  bool ok = true;
  for (DWORD done = 0; ok && done < length;) {
    DWORD written = 0;
    ok = WritePrinter(stream->printer, const_cast<BYTE*>(bytes + done), length - done, &written) && written > 0;
    done += std::min(written, length - done);
  }
  if (stream->lock) LeaveCriticalSection(stream->lock);
  return ok;
}

// Framed mode: only the data of each frame goes out; a length word, a
// filler or a frame's data may be cut by the block's end and continue in
// the next block.
bool FramesToPrinter(OutputStream* stream, const BYTE* bytes, DWORD length) {
  bool ok = true;
  for (DWORD at = 0; at < length;) {
    if (stream->frameSkip > 0) {
      const DWORD skip = std::min(stream->frameSkip, length - at);
      stream->frameSkip -= skip;
      at += skip;
      continue;
    }
    if (stream->frameRemainder > 0) {
      const DWORD data = std::min(stream->frameRemainder, length - at);
      // The frame is still consumed after a failed write, so the parsing state stays in step with
      // the block.
      ok = ToPrinter(stream, bytes + at, data) && ok;
      stream->frameRemainder -= data;
      at += data;
      continue;
    }
    DWORD word = 0;
    // The 0x100 mark tells a pending low byte of zero from no pending byte. A block ending in 0x34
    // stores 0x134; if the next begins with 0x12, the word is 0x1234.
    if (stream->frameLowByte & 0x100) {
      word = (stream->frameLowByte & 0xFF) | (static_cast<DWORD>(bytes[at]) << 8);
      stream->frameLowByte = 0;
      at += 1;
    } else if (at + 1 == length) {
      stream->frameLowByte = static_cast<WORD>(0x100 | bytes[at]);
      at += 1;
      continue;
    } else {
      word = bytes[at] | (static_cast<DWORD>(bytes[at + 1]) << 8);
      at += 2;
    }
    // The top bit is not part of the length: 0x8005 announces 5 data bytes.
    const DWORD frame = word & 0x7FFF;
    if (frame == 0) {
      stream->frameSkip = 2;  // the rest of a 4-byte filler
    } else {
      stream->frameRemainder = frame;
    }
  }
  return ok;
}

// Closes the current capture file with the name of its continuation in its
// head and opens that continuation.
bool RollCapture(OutputStream* stream) {
  // Until the first rollover the current file is the one the owner opened.
  HANDLE current = stream->currentCapture ? stream->currentCapture : stream->firstCapture;
  stream->captureCount += 1;
  const WString next = OstContinuationName(stream->captureName, stream->captureCount);
  // Room must remain for the terminating zero in the head's name field.
  if (next.size() >= kRawCaptureNameChars) return false;
  BYTE head[kRawCaptureHeaderSize];
  if (!CaptureFileReadAt(current, 0, head, sizeof(head))) return false;
  std::memset(head + kRawCaptureNameOffset, 0, 2 * kRawCaptureNameChars);
  for (std::size_t i = 0; i < next.size(); ++i) {
    // The name is stored as 16-bit units, low byte first, whatever the byte order of the machine.
    head[kRawCaptureNameOffset + 2 * i] = static_cast<BYTE>(next[i]);
    head[kRawCaptureNameOffset + 2 * i + 1] = static_cast<BYTE>(next[i] >> 8);
  }
  if (!CaptureFileWriteAt(current, 0, head, sizeof(head))) return false;
  // Only continuation files opened here are closed here; the first handle stays open for its
  // owner.
  if (current != stream->firstCapture) CaptureFileClose(current);
  // Cleared before the creation, so that a failure there does not leave a closed handle behind.
  stream->currentCapture = nullptr;
  HANDLE created = CaptureFileCreate(Utf16ToUtf8(next));
  if (!created) return false;
  stream->currentCapture = created;
  // The new file inherits the old head with a blank name, which marks it as the last in the chain
  // until it rolls over in turn.
  std::memset(head + kRawCaptureNameOffset, 0, 2 * kRawCaptureNameChars);
  if (!CaptureFileWriteAt(created, 0, head, sizeof(head))) return false;
  stream->captureSize = 0;
  return true;
}

bool ToCapture(OutputStream* stream, const BYTE* bytes, DWORD length) {
  // The sum is taken in 64 bits so that a large block cannot wrap it below the limit.
  if (static_cast<ULONGLONG>(stream->captureSize) + length >= kOstCaptureLimit && !RollCapture(stream)) return false;
  HANDLE current = stream->currentCapture ? stream->currentCapture : stream->firstCapture;
  if (!CaptureFileAppend(current, bytes, length)) return false;
  stream->captureSize += length;
  return true;
}

// Buffered bytes must leave under the old mode before the flag changes, since the two modes read
// them differently. Clearing the frame state makes the next block start at a length word.
DWORD FlushAndFrame(OutputStream* stream, bool framed) {
  if (!Usable(stream)) return 0;
  if (!OstFlush(stream)) return Broken(stream);
  stream->flags = framed ? (stream->flags | kOstFramed) : (stream->flags & ~kOstFramed);
  stream->frameRemainder = 0;
  stream->frameSkip = 0;
  stream->frameLowByte = 0;
  return 1;
}

}  // namespace

WORD OstCreate(const OstCreateParams* params, OutputStream** stream) {
  if (!params || !stream || !params->printer || params->capacity == 0) return kOstFailed;
  *stream = nullptr;
  auto* created = static_cast<OutputStream*>(AllocZeroed(sizeof(OutputStream)));
  if (!created) return kOstNoMemory;
  created->buffer = static_cast<BYTE*>(AllocZeroed(params->capacity));
  if (!created->buffer) {
    FreeBlock(created);
    return kOstNoMemory;
  }
  created->capacity = params->capacity;
  created->flags = kOstHealthy;
  // Creation flags and stream flags have different values, so they are translated one by one.
  if (params->flags & kOstCreatePrinter) created->flags |= kOstPrinterOutput;
  if (params->flags & kOstCreateFramed) created->flags |= kOstFramed;
  created->printer = params->printer;
  created->writer = params->writer;
  created->lock = params->lock;
  created->entries = OstEntryTable{OstCreate,  OstClose,      OstClose,    OstWrite, OstWriteString, OstWriteByte,
                                   OstPrintf,  OstFlush,      OstBeginUnit, OstEndUnit, OstNextUnit};
  created->captureOn = OstCaptureOn;
  created->captureOff = OstCaptureOff;
  *stream = created;
  return kOstOk;
}

// Both blocks are freed whatever the flush gives, so the stream is gone even when the answer is
// kOstFailed. The printer, the lock and the capture handles are not closed here.
WORD OstClose(OutputStream* stream) {
  if (!stream) return kOstFailed;
  const bool flushed = (stream->flags & kOstHealthy) && stream->buffer && OstFlush(stream);
  FreeBlock(stream->buffer);
  FreeBlock(stream);
  return flushed ? kOstOk : kOstFailed;
}

// A writer may take part of the block, and the caller offers the rest again. The capture and
// printer path is all or nothing: after a capture failure the printer still gets the block, but
// the call reports 0 written. With no destination set, the block counts as written and is dropped.
DWORD OstWriteOut(OutputStream* stream, const BYTE* bytes, DWORD length, DWORD* written) {
  *written = 0;
  if (stream->writer && stream->writerContext) {
    DWORD taken = 0;
    // A writer that takes nothing would make the caller loop for ever.
    SetLastError(ERROR_SUCCESS);
    if (!stream->writer(stream->writerContext, bytes, length, &taken) || (taken == 0 && length > 0)) {
      RememberFailure(stream);
      return 0;
    }
    *written = std::min(taken, length);
    return 1;
  }
  bool ok = true;
  if ((stream->flags & kOstFramed) && stream->firstCapture && !ToCapture(stream, bytes, length)) {
    RememberFailure(stream, CaptureFolder(stream));
    ok = false;
  }
  if (stream->flags & kOstPrinterOutput) {
    // Clears an older error that RememberFailure would otherwise record as the cause.
    SetLastError(ERROR_SUCCESS);
    if (!((stream->flags & kOstFramed) ? FramesToPrinter(stream, bytes, length) : ToPrinter(stream, bytes, length))) {
      RememberFailure(stream);
      ok = false;
    }
  }
  if (ok) *written = length;
  return ok ? 1 : 0;
}

DWORD OstFlush(OutputStream* stream) {
  if (!Usable(stream)) return 0;
  while (stream->used > 0) {
    DWORD written = 0;
    if (!OstWriteOut(stream, stream->buffer, stream->used, &written)) return Broken(stream);
    if (written >= stream->used) {
      stream->used = 0;
    } else {
      // What the writer left moves to the front: with 100 bytes held and 60 taken, the last 40 are
      // offered next.
      std::memmove(stream->buffer, stream->buffer + written, stream->used - written);
      stream->used -= written;
    }
  }
  return 1;
}

DWORD OstWrite(OutputStream* stream, const void* bytes, DWORD length) {
  if (!Usable(stream)) return 0;
  if (length == 0) return 1;
  if (!bytes) return 0;
  const auto* at = static_cast<const BYTE*>(bytes);
  // Flushes as soon as the total would reach the capacity: with 4000 of 4096 bytes used, a write
  // of 96 goes out after the flush.
  if (static_cast<ULONGLONG>(length) + stream->used >= stream->capacity && !OstFlush(stream)) return Broken(stream);
  // A block as large as the buffer goes out directly. The flush above has already sent the older
  // bytes, which keeps the order.
  if (length >= stream->capacity) {
    while (length > 0) {
      DWORD written = 0;
      if (!OstWriteOut(stream, at, length, &written)) return Broken(stream);
      at += written;
      length -= written;
    }
    return 1;
  }
  std::memcpy(stream->buffer + stream->used, at, length);
  stream->used += length;
  return 1;
}

DWORD OstWriteString(OutputStream* stream, const char* text) {
  if (!Usable(stream) || !text) return 0;
  return OstWrite(stream, text, static_cast<DWORD>(std::strlen(text)));
}

DWORD OstWriteByte(OutputStream* stream, BYTE value) {
  if (!Usable(stream)) return 0;
  // Unlike OstWrite, this may fill the buffer completely; the flush then waits for the next byte.
  if (stream->used >= stream->capacity && !OstFlush(stream)) return Broken(stream);
  stream->buffer[stream->used++] = value;
  return 1;
}

// Units do not nest: opening a second one before OstEndUnit fails.
WORD OstBeginUnit(OutputStream* stream) {
  if (!stream || !(stream->flags & kOstHealthy) || (stream->flags & kOstUnitOpen)) return kOstFailed;
  stream->flags |= kOstUnitOpen;
  return kOstOk;
}

WORD OstEndUnit(OutputStream* stream) {
  if (!stream || !(stream->flags & kOstHealthy) || !(stream->flags & kOstUnitOpen)) return kOstFailed;
  // The unit counts as closed even if the flush that follows fails.
  stream->flags &= ~kOstUnitOpen;
  return OstFlush(stream) ? kOstOk : kOstFailed;
}

WORD OstNextUnit(OutputStream* stream) {
  // Without an open unit this is just OstBeginUnit, which also refuses a null stream.
  if (stream && (stream->flags & kOstUnitOpen) && OstEndUnit(stream) != kOstOk) return kOstFailed;
  return OstBeginUnit(stream);
}

// This sets the mode but opens no file: blocks are captured only once firstCapture is set.
DWORD OstCaptureOn(OutputStream* stream) { return FlushAndFrame(stream, true); }

DWORD OstCaptureOff(OutputStream* stream) { return FlushAndFrame(stream, false); }

DWORD OstFailure(const OutputStream* stream, std::string* place) {
  place->clear();
  if (!stream || stream->error == ERROR_SUCCESS) return ERROR_SUCCESS;
  *place = Utf16ToUtf8(stream->errorPlace);
  return stream->error;
}

// With count 2, "/a.b/job.raw" gives "/a.b/job2.tmp", and "/a.b/job" gives the same, because the
// folder's dot lies before nameStart.
WString OstContinuationName(WStringView base, DWORD count) {
  const std::size_t folder = base.find_last_of(u'/');
  const std::size_t nameStart = folder == WStringView::npos ? 0 : folder + 1;
  const std::size_t dot = base.find_last_of(u'.');
  const std::size_t cut = dot != WStringView::npos && dot >= nameStart ? dot : base.size();
  return WString(base.substr(0, cut)) + Utf8ToUtf16(std::to_string(count)) + u".tmp";
}
