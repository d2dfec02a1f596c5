#pragma once
// The interface of the output library (driver module key "OutputModuleI"):
// it receives the rendered bands of each sheet and writes the printer's
// data through the job's output stream. Job control binds it by ordinal;
// every entry answers a 32-bit result, negative for failure.
//
// It is opened with the job records the driver UI's CreateStruct builds
// from the job's settings (type 1 the job's main record, type 2 its paths,
// whose job-block head is the job's output stream) and starts each sheet
// with the media record (type 0); their layouts are the driver's
// (driver/ui/ddi/jobrecords/JobStructRecords.h).

#include <cstddef>
#include <cstdint>

#include "driver/ui/ddi/jobrecords/JobStructRecords.h"
#include "platform/base/types/WinTypes.h"

struct OutputStream;

// The job's output stream as the paths record carries it.
inline OutputStream* OutputStreamOf(const JobStructPaths& paths) {
  return reinterpret_cast<OutputStream*>(static_cast<std::uintptr_t>(paths.jobBlockHead));
}

// Processing bit of the main record: monochrome output is due.
constexpr DWORD kOutProcessingMonochrome = 0x40000;

// The records of a band (the imaging module's 64-row units). The band's
// changed rectangle bounds what was drawn on the unit (in the band's
// pixels: device columns and rows with the margin, right and bottom
// exclusive); every pixel outside it is white, and a unit of the blank kind
// is white all over.
struct OutputBandHeader {
  WORD unit;    // unit index: device row / 64
  WORD kind;    // kOutBandDrawn or kOutBandBlank
  DWORD rows;   // rows of the unit that lie on the device page
  DWORD margin; // blank device pixels around the sheet
};
constexpr WORD kOutBandDrawn = 0x2100;
constexpr WORD kOutBandBlank = 0x2200;
struct OutputRect {
  LONG left, top, right, bottom;
};
struct OutputPixelBlock {
  DWORD rowBytes;
  const BYTE* pixels;  // 32-bit pixels: red, green, blue, 0
};
struct OutputPageEndStatus {
  DWORD version;    // 1
  DWORD cancelled;  // 1 when the sheet was cancelled
};

using OutputOpenFn = LONG (*)(void** context, const JobStructMain* job, const JobStructPaths* paths);
using OutputCloseFn = LONG (*)(void* context);
using OutputPageStartFn = LONG (*)(void* context, const JobStructMedia* media, DWORD bandLines);
using OutputPageEndFn = LONG (*)(void* context);
using OutputPageEndStatusFn = LONG (*)(void* context, const OutputPageEndStatus* status);
using OutputBandFn = LONG (*)(void* context, const OutputRect* changed, const OutputPixelBlock* pixels, DWORD reserved,
                              const OutputRect* band, const OutputBandHeader* header);
using OutputBandExFn = LONG (*)(void* context, const OutputRect* changed, const OutputPixelBlock* pixels,
                                const void* reserved1, const OutputRect* band, const OutputBandHeader* header,
                                const OutputRect* drawnBand, const void* reserved2);

enum OutputOrdinal : WORD {
  kOutOpen = 10,
  kOutPageStart = 11,
  kOutBand = 12,
  kOutPageEnd = 13,
  kOutClose = 14,
  kOutPageEndStatus = 16,
  kOutBandEx = 17,
};

// Marker types of the framed form the output stream captures: the bytes of
// each kind of data follow a marker {0, type}, in chunks {length (bit 15 a
// break point where a replay may pause or stop), bytes}.
constexpr WORD kOutMarkJobEnd = 1;
constexpr WORD kOutMarkDataEnd = 2;
constexpr WORD kOutMarkPageStart = 3;
constexpr WORD kOutMarkPageData = 4;
constexpr WORD kOutMarkJobStart = 9;
constexpr WORD kOutChunkBreak = 0x8000;
constexpr DWORD kOutChunkMax = 0x7FFF;
