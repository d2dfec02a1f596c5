#pragma once
// The buffered byte writer through which every byte of a print job leaves
// a driver library. The object is handed between modules of the driver, so
// it carries its own table of entry points; a library also keeps a table of
// the same functions from which it creates streams.
//
// A block leaves the buffer through, in this order of preference: the
// owner's writer (once the owner has set its context), the capture files
// (framed mode with a capture open), and WritePrinter on the printer handle
// (printer output). In framed mode the bytes are frames of a 16-bit length
// and that many data bytes, and only the data reaches the printer.
//
// Results: OstCreate, OstClose and the unit calls answer a 16-bit status
// (kOstOk, kOstFailed, kOstNoMemory; negative as a signed 16-bit value is
// failure); the other calls answer 1 or 0. The first failed write-out
// leaves the stream unhealthy for good: every later call refuses.

#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/CriticalSection.h"

constexpr WORD kOstOk = 1;
constexpr WORD kOstFailed = 0xFFFF;
constexpr WORD kOstNoMemory = 0xFFFB;

// Stream flags.
constexpr DWORD kOstHealthy = 0x00000001;
constexpr DWORD kOstUnitOpen = 0x00000002;
constexpr DWORD kOstPrinterOutput = 0x40000000;
constexpr DWORD kOstFramed = 0x80000000;

// Creation flags.
constexpr DWORD kOstCreateFramed = 0x1;
constexpr DWORD kOstCreatePrinter = 0x2;

// A capture rolls over to a continuation file before it reaches this size.
constexpr DWORD kOstCaptureLimit = 67108864;
// The head of each capture file, with the continuation's name at byte 36.
constexpr DWORD kRawCaptureHeaderSize = 556;
constexpr DWORD kRawCaptureNameOffset = 36;
constexpr DWORD kRawCaptureNameChars = 260;
static_assert(kRawCaptureNameOffset + 2 * kRawCaptureNameChars == kRawCaptureHeaderSize);

struct OutputStream;

// The owner's write function: takes a block, reports how much it consumed.
using OstWriter = BOOL (*)(void* context, const BYTE* bytes, DWORD length, DWORD* written);

using OstCreateFn = WORD (*)(const struct OstCreateParams* params, OutputStream** stream);
using OstCloseFn = WORD (*)(OutputStream* stream);
using OstWriteFn = DWORD (*)(OutputStream* stream, const void* bytes, DWORD length);
using OstWriteStringFn = DWORD (*)(OutputStream* stream, const char* text);
using OstWriteByteFn = DWORD (*)(OutputStream* stream, BYTE value);
using OstPrintfFn = DWORD (*)(OutputStream* stream, const char* format, ...);
using OstFlushFn = DWORD (*)(OutputStream* stream);
using OstUnitFn = WORD (*)(OutputStream* stream);
using OstCaptureFn = DWORD (*)(OutputStream* stream);

struct OstCreateParams {
  DWORD flags;              // kOstCreateFramed, kOstCreatePrinter
  HANDLE printer;           // required
  OstWriter writer;         // may be null
  CRITICAL_SECTION* lock;   // held around WritePrinter; may be null
  DWORD capacity;           // the creating library's buffer size
};

// The object's own entry points, in this order.
struct OstEntryTable {
  OstCreateFn create;
  OstCloseFn close;
  OstCloseFn closeAgain;
  OstWriteFn write;
  OstWriteStringFn writeString;
  OstWriteByteFn writeByte;
  OstPrintfFn printf;
  OstFlushFn flush;
  OstUnitFn beginUnit;
  OstUnitFn endUnit;
  OstUnitFn nextUnit;
};

struct OutputStream {
  HANDLE printer;
  DWORD capacity;
  DWORD used;
  DWORD flags;
  BYTE* buffer;
  OstEntryTable entries;
  OstWriter writer;
  void* writerContext;
  HANDLE firstCapture;
  OstCaptureFn captureOn;
  OstCaptureFn captureOff;
  DWORD frameRemainder;
  CRITICAL_SECTION* lock;
  HANDLE currentCapture;
  DWORD captureSize;
  DWORD captureCount;
  WCHAR captureName[260];
  // Framing state that a block boundary can cut: filler bytes still to
  // skip, and the low byte of a length word whose high byte is in the next
  // block.
  DWORD frameSkip;
  WORD frameLowByte;  // 0x100 | byte when pending
  // Why the stream broke: the error of its first failed write-out and where
  // the bytes were going (empty when the layer beneath did not say, or the
  // place is longer than a path may be), for the owner to report.
  DWORD error;
  WCHAR errorPlace[260];
};

WORD OstCreate(const OstCreateParams* params, OutputStream** stream);
WORD OstClose(OutputStream* stream);
DWORD OstWrite(OutputStream* stream, const void* bytes, DWORD length);
DWORD OstWriteString(OutputStream* stream, const char* text);
DWORD OstWriteByte(OutputStream* stream, BYTE value);
DWORD OstFlush(OutputStream* stream);
// Directives: %% %c %d (i16) %u (u16) %ul (u32) %l (i32) %s %T (thousandths).
DWORD OstPrintf(OutputStream* stream, const char* format, ...);
WORD OstBeginUnit(OutputStream* stream);
WORD OstEndUnit(OutputStream* stream);
WORD OstNextUnit(OutputStream* stream);
DWORD OstCaptureOn(OutputStream* stream);
DWORD OstCaptureOff(OutputStream* stream);
// One block out (the order of preference above); used by the calls above.
DWORD OstWriteOut(OutputStream* stream, const BYTE* bytes, DWORD length, DWORD* written);
// The error that broke the stream (0 while it is healthy, and for a null
// stream), with its place when known.
DWORD OstFailure(const OutputStream* stream, std::string* place);

// The name of capture continuation `count` for the base name: the base cut
// at the last "." of its file name (not of its folders), then the count and
// ".tmp".
WString OstContinuationName(WStringView base, DWORD count);
// A thousandths amount as the %T directive prints it ("1.5", ".25", "-2").
std::string OstThousandths(LONG amount);
