#pragma once
// The interface of the output library (driver module key "OutputModuleI"):
// it receives the rendered bands of each sheet and writes the printer's
// data through the job's output stream. Job control binds it by ordinal;
// every entry answers a 32-bit result, negative for failure.
//
// The job records it is opened with are built by the driver UI's
// CreateStruct (types 0, 1 and 2) from the job's settings; their layouts are
// fixed here, by the library that reads them.

#include <cstddef>
#include <cstdint>

#include "platform/base/WinTypes.h"

struct OutputStream;

// CreateStruct type 1: the job.
struct OutputJobRecord {
  DWORD size;           // sizeof(OutputJobRecord)
  DWORD options;        // the option bits of the job-information request
  OutputStream* stream; // where the printer data goes
  WORD resolutionX;     // dots per inch
  WORD resolutionY;
  WORD colorMode;       // 1 monochrome, 2 colour
  WORD copies;
};
static_assert(offsetof(OutputJobRecord, stream) == 8);

// CreateStruct type 2: the printer.
struct OutputPrinterRecord {
  DWORD size;               // sizeof(OutputPrinterRecord)
  WORD modelHigh;           // the two model values of CreateStruct type 10
  WORD modelLow;
  WCHAR printerName[260];
};

// CreateStruct type 0: one sheet, made at each page start.
struct OutputPageRecord {
  DWORD size;         // sizeof(OutputPageRecord)
  DWORD width;        // the sheet as printed, device pixels
  DWORD height;
  WORD resolutionX;
  WORD resolutionY;
  WORD colorMode;     // 1 monochrome, 2 colour
  WORD options;       // the page-start option bits
};

// The records of a band (the imaging module's 64-row units).
struct OutputBandHeader {
  WORD unit;    // unit index: device row / 64
  WORD kind;    // kImgBandDrawn or kImgBandBlank
  DWORD rows;   // rows of the unit that lie on the device page
  DWORD margin; // blank device pixels around the sheet
};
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

using OutputOpenFn = LONG (*)(void** context, const OutputJobRecord* job, const OutputPrinterRecord* printer);
using OutputCloseFn = LONG (*)(void* context);
using OutputPageStartFn = LONG (*)(void* context, const OutputPageRecord* page, DWORD bandLines);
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
