// The tests' stand-in for the driver UI's job-record exports (ordinals 100
// to 103), bound by job control like the real ones: the job-information
// handle keeps the request's stream and option bits, and CreateStruct
// builds the output library's records from them and from the sheet the
// test sets.

#include <algorithm>
#include <new>

#include "driver/jobctl/job/flow/JcPrintableArea.h"
#include "driver/jobctl/job/helpers/JobInfoRequest.h"
#include "driver/jobctl/job/tests/TestDriverUi.h"
#include "driver/ui/ddi/jobrecords/JobStructRecords.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/DevMode.h"
#include "platform/system/modules/ModuleOrdinals.h"

// TestDriverUi is not in this table; the fixtures look it up by name.
KAVELO_MODULE_ORDINALS({100, "CreateStruct"}, {101, "DestroyStruct"}, {102, "CreateQuibInfo"},
                       {103, "DestroyQuibInfo"});

namespace {

// One state serves the whole loaded library: a test writes it through the pointer from
// TestDriverUi, and the exports read it when they are called. It has no lock.
TestDriverUiState g_state;

// The two values CreateStruct needs, copied so that the request may end once the handle is made.
// The stream is only borrowed.
struct Info {
  OutputStream* stream;
  DWORD options;
};

}  // namespace

// C linkage keeps the names unmangled and default visibility keeps them exported, so that they can
// be looked up in the library.
#define KAVELO_TEST_EXPORT extern "C" __attribute__((visibility("default")))

KAVELO_TEST_EXPORT TestDriverUiState* TestDriverUi() { return &g_state; }

// The exports have the driver UI's own types; the request is job control's.
KAVELO_TEST_EXPORT QuibInfo* CreateQuibInfo(const QuibRequest* asked) {
  const auto* request = reinterpret_cast<const JobInfoRequest*>(asked);
  // A refused request changes neither count.
  if (!request || !request->options || !request->printerName) return nullptr;
  // This count falls again in DestroyQuibInfo while infosMade only grows, so a test can tell
  // handles still open from handles ever made.
  g_state.infosHeld += 1;
  g_state.infosMade += 1;
  return reinterpret_cast<QuibInfo*>(new Info{request->options->stream, request->options->options});
}

KAVELO_TEST_EXPORT BOOL DestroyQuibInfo(QuibInfo* info) {
  g_state.infosHeld -= 1;
  delete reinterpret_cast<Info*>(info);
  // As the driver UI's own, whose settings object's end answers with
  // success in the last error.
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

// The answer is a pointer to a new record, a plain number for kStructModel, or 0 for a refusal.
// Each record handed out raises structsHeld and must come back through DestroyStruct with the same
// type. A null handle is refused even for types that do not use it.
KAVELO_TEST_EXPORT INT_PTR CreateStruct(int type, QuibInfo* handle, ...) {
  auto* info = reinterpret_cast<Info*>(handle);
  if (!info) return 0;
  switch (type) {
    case kStructPage: {
      g_state.structsHeld += 1;
      auto* media = new JobStructMedia{};
      media->mediaKind = 2;
      return reinterpret_cast<INT_PTR>(media);
    }
    case kStructJob: {
      // A test that sets a refusal text gets no job record, and the text is passed on with the
      // last error.
      if (!g_state.refusal.empty()) {
        SetLastErrorAt(ERROR_EXTENDED_ERROR, g_state.refusal);
        return 0;
      }
      g_state.structsHeld += 1;
      auto* job = new JobStructMain{};
      job->mainKind = 1;
      // Colour mode 1 becomes 0 and every other value becomes 2.
      job->colorMode = g_state.page.colorMode == 1 ? 0 : 2;
      job->resolutionX = g_state.page.resolutionX;
      job->resolutionY = g_state.page.resolutionY;
      const TestSheet& sheet = g_state.page;
      // A page size of zero stands for the sheet's own: width 600 with pageWidth 0 gives a
      // printable width of 600. The image sizes below always take the sheet.
      job->printable[0] = static_cast<LONG>(sheet.pageWidth ? sheet.pageWidth : sheet.width);
      job->printable[1] = static_cast<LONG>(sheet.pageHeight ? sheet.pageHeight : sheet.height);
      job->imageA[0] = job->imageB[0] = static_cast<LONG>(sheet.width);
      job->imageA[1] = job->imageB[1] = static_cast<LONG>(sheet.height);
      job->copies = 1;
      job->jobOptions = info->options;
      return reinterpret_cast<INT_PTR>(job);
    }
    case kStructPrinter: {
      g_state.structsHeld += 1;
      auto* paths = new JobStructPaths{};
      // The stream travels as an integer inside the record; destroying the record leaves the
      // stream open.
      paths->jobBlockHead = reinterpret_cast<std::uintptr_t>(info->stream);
      return reinterpret_cast<INT_PTR>(paths);
    }
    case kStructModel:
      // Nothing is allocated here, so the count stays as it is.
      return 0x00010002;
    case kStructOutputPath: {
      // The buffer holds 260 characters, so 259 is the longest path that leaves room for the
      // terminator. The copy writes none itself and relies on GPTR having zeroed the memory.
      if (g_state.outputPath.empty() || g_state.outputPath.size() >= 260) return 0;
      auto* path = static_cast<WCHAR*>(GlobalLock(GlobalAlloc(GPTR, 520)));
      g_state.outputPath.copy(path, g_state.outputPath.size());
      g_state.structsHeld += 1;
      return reinterpret_cast<INT_PTR>(path);
    }
    default:
      return 0;
  }
}

// The type must be the one the record was created with, because it selects how the memory is
// freed.
KAVELO_TEST_EXPORT void DestroyStruct(int type, void* structure, int*) {
  if (!structure) return;
  g_state.structsHeld -= 1;
  switch (type) {
    case kStructPage: delete static_cast<JobStructMedia*>(structure); break;
    case kStructJob: delete static_cast<JobStructMain*>(structure); break;
    case kStructPrinter: delete static_cast<JobStructPaths*>(structure); break;
    // The caller holds the locked pointer, so the memory handle is looked up from it first.
    case kStructOutputPath: GlobalFree(GlobalHandle(structure)); break;
    // Nothing was freed for an unknown type, so the count taken off above is put back: 3 goes to 2
    // and again to 3.
    default: g_state.structsHeld += 1; break;
  }
}

KAVELO_TEST_EXPORT BOOL DRVUIGetUIData2(DEVMODEW*, BYTE* out, void*, LPWSTR) {
  auto* record = reinterpret_cast<JcUiDataRecord*>(out);
  // Without an answer set by the test the record is left untouched and the call fails.
  if (!record || !g_state.answersUiData) return FALSE;
  std::copy(g_state.uiMargins, g_state.uiMargins + 4, record->margins);
  record->overrides = g_state.uiOverrides;
  record->width = g_state.uiWidth;
  record->length = g_state.uiLength;
  return TRUE;
}

KAVELO_TEST_EXPORT BOOL DRVUIGetJobDataEx2(DEVMODEW*, BYTE* record, LPWSTR) {
  // Here the call succeeds even when it has nothing to say; the caller just finds its record
  // unchanged. Only a record whose first word is 1 is filled.
  if (!record || LoadLE32(record) != 1 || !g_state.answersJobData) return TRUE;
  for (int i = 0; i < 4; ++i) {
    // The four margins land at bytes 4, 8, 12 and 16, and the additions at 544 to 556, right after
    // the length at 540.
    StoreLE32(record + 4 + 4 * i, static_cast<DWORD>(g_state.jobMargins[i]));
    StoreLE32(record + 544 + 4 * i, static_cast<DWORD>(g_state.jobAdditions[i]));
  }
  StoreLE32(record + 540, static_cast<DWORD>(g_state.jobLength));
  return TRUE;
}
