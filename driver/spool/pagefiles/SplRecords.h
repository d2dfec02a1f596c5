#pragma once
// The byte layouts that the spooler-side hook writes for others: the job
// identity handed to job control with every page, the device and page data
// published per page, and the host record given to the progress meter (the
// head of every page file is PageFileHeader, shared with job control). Each
// is a run of little-endian fields read and written with the byte-order
// helpers.

#include <cstddef>

#include "driver/jobctl/job/pages/PageFileHeader.h"
#include "platform/base/types/WinTypes.h"

// Every temp file of the driver starts with these 16 UTF-16 units.
constexpr std::size_t kFileMagicSize = 32;
extern const BYTE kSplFileMagic[kFileMagicSize];

// Characters of a temp-file name field (name and extension with the zero).
constexpr std::size_t kTempNameChars = kPageFileNameChars;
// A path field: 260 UTF-16 characters with the terminator.
constexpr std::size_t kPathChars = 260;
constexpr std::size_t kPathFieldBytes = 2 * kPathChars;

constexpr DWORD kPageHeaderSize = sizeof(PageFileHeader);
// A page file this small (header and one spare record) holds no drawing.
constexpr DWORD kBlankPageLimit = 756;
// Offset in the watermark block of the watermark's path.
constexpr std::size_t kWatermarkPathOffset = 8;

// The job identity passed with every page to job control.
struct JobDataBlock {
  BYTE jobId[4];
  BYTE reserved[4];
  BYTE printerName[520];
  BYTE machineName[520];
  BYTE userText[520];  // read by the model commands; the hook leaves it empty
  BYTE documentName[520];
  BYTE reserved2[520];
  BYTE portName[520];
};
static_assert(sizeof(JobDataBlock) == 3128);
static_assert(offsetof(JobDataBlock, printerName) == 8);
static_assert(offsetof(JobDataBlock, machineName) == 528);
static_assert(offsetof(JobDataBlock, userText) == 1048);
static_assert(offsetof(JobDataBlock, documentName) == 1568);
static_assert(offsetof(JobDataBlock, portName) == 2608);

// The device data published as a "_DD" block once per page.
struct DeviceDataRecord {
  BYTE length[4];          // u32 3168, set at the first job record
  BYTE datatype[4];        // u32 2 for a RAW job, else 1
  BYTE copies[4];          // i32
  BYTE resolutionX[4];     // u32
  BYTE layoutMode[4];      // i32
  BYTE orderBits[4];       // u32: 1 reverse, 2 narrow two-tile poster, 4 device bit
  BYTE documentName[520];
  BYTE portName[520];
  BYTE printerName[520];   // from the printer information
  BYTE jobPrinterName[520];// from the job information
  BYTE modelFile[520];     // file name of module key "ModelNameI"
  BYTE jobControlPath[520];
  BYTE sideBits[4];        // u32: 1 two-sided by the driver, 2 booklet, 4 two-sided by the printer
  BYTE printerOptions[4];
  BYTE greyBit[4];
  BYTE backSideParity[4];
  BYTE uiValue1[4];        // u32 at 560 of the driver UI's job data
  BYTE uiValue2[4];        // u32 at 564 of it
};
static_assert(sizeof(DeviceDataRecord) == 3168);
static_assert(offsetof(DeviceDataRecord, documentName) == 24);
static_assert(offsetof(DeviceDataRecord, portName) == 544);
static_assert(offsetof(DeviceDataRecord, printerName) == 1064);
static_assert(offsetof(DeviceDataRecord, jobPrinterName) == 1584);
static_assert(offsetof(DeviceDataRecord, modelFile) == 2104);
static_assert(offsetof(DeviceDataRecord, jobControlPath) == 2624);
static_assert(offsetof(DeviceDataRecord, sideBits) == 3144);
static_assert(offsetof(DeviceDataRecord, uiValue2) == 3164);

// The page data published as a "_PD" block once per page.
struct PageDataRecord {
  BYTE length[4];  // u32 528
  BYTE flag[4];    // 1 for the first page after a job or settings record
  BYTE path[520];  // the page file's full path
};
static_assert(sizeof(PageDataRecord) == 528);

// The sender identity given to the progress meter.
struct HostRecord {
  BYTE jobId[4];
  BYTE length;
  BYTE kind;  // 1 adapter address, 0 machine name, 2 document name, 3 user text
  BYTE data[32];
};
static_assert(sizeof(HostRecord) == 38);
