#pragma once
// The builder of the job records of one job-information handle: it reads
// the model's record kinds at every build, allocates a structure with the
// sub-records its kinds ask for, fills it from the job's settings and keeps
// the first error for the rest of the handle's life (1 a kind out of range,
// 2 out of memory), after which every build answers null.

#include "driver/ui/ddi/jobrecords/JobStructRecords.h"
#include "platform/base/types/WinTypes.h"

class CDriverSettings;

// The record kinds of the model (0: the record is not built).
struct JobModelKinds {
  LONG main = 0;     // 1 to 9
  LONG media = 0;    // 1 to 3
  LONG block = 0;
  LONG adjust = 0;
  LONG inkSet = 0;
  LONG extra = 0;
  LONG ht = 0;
  LONG color = 0;
  LONG brsPath = 0;
};
JobModelKinds ReadJobModelKinds(CDriverSettings* settings);

constexpr DWORD kBuildNoError = 0;
constexpr DWORD kBuildBadRequest = 1;
constexpr DWORD kBuildNoMemory = 2;

class CJobStructBuilder {
 public:
  // A structure of type 0, 1 or 2 built and filled for the handle, or null.
  void* Create(int type, QuibInfo* info);
  // Frees a structure of type 0, 1 or 2 with all its sub-records.
  static void Destroy(int type, void* structure);
  DWORD Error() const { return m_error; }

 private:
  JobStructMain* BuildMain();
  JobStructMedia* BuildMedia();
  JobStructPaths* BuildPaths(CDriverSettings* settings);
  void FillMain(JobStructMain* main, const QuibRecord& record, CDriverSettings* settings);
  void FillMedia(JobStructMedia* media, const QuibRecord& record, CDriverSettings* settings);
  // The BRS status of the job, recorded in "BRSInfo" (models with feature
  // word 2 bit 0x200000).
  void CheckBrsState(CDriverSettings* settings);
  bool Fail(DWORD error);

  DWORD m_error = kBuildNoError;
  JobModelKinds m_kinds;
  LONG m_brsStatus = 0;
};

// The output module of the job (260 characters): the settings' output
// module, or its alternative when the class-group source entry has flag
// 0x20.
BOOL GetJobOutputModulePath(CDriverSettings* settings, WCHAR* path);

// The ANSI form of a wide text in a new locked block of `bytes`, cut to at
// most `limit` bytes without ending on the lead byte of a double-byte
// character; its length in *length when asked. Null when no block can be had.
char* AnsiCopy(const WCHAR* text, SIZE_T bytes, SIZE_T limit, DWORD* length = nullptr);
