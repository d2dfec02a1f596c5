#pragma once
// The request with which job control asks the driver UI (CreateQuibInfo) for
// a job-information handle, from which CreateStruct builds the records of
// the output library. A record between modules: pointer-sized fields in
// this order.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct OutputStream;

struct JobInfoOptions {
  OutputStream* stream;  // the job's output stream
  DWORD options;         // option bits (0x10: adjust the settings copy first)
  BYTE reserved[28];
};
static_assert(sizeof(JobInfoOptions) == 40);

struct JobInfoRequest {
  const BYTE* devMode;       // the job's 1016-byte DEVMODE
  JobInfoOptions* options;
  const BYTE* jobData1048;   // into the JobDataBlock of the current page
  const BYTE* jobData1568;
  INT_PTR writer;            // at creation the stream's write entry, at page start 0
  LPCWSTR printerName;
};
static_assert(offsetof(JobInfoRequest, printerName) == 5 * sizeof(void*));

// CreateStruct types.
constexpr DWORD kStructPage = 0;
constexpr DWORD kStructJob = 1;
constexpr DWORD kStructPrinter = 2;
constexpr DWORD kStructModel = 10;
constexpr DWORD kStructOutputPath = 20;
