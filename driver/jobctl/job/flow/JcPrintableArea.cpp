/*
 * Asks the driver UI library for the printable area of the job's paper and keeps the answer in the
 * job as device pixels. JcReadUiData finds, loads and calls the library; both functions that store
 * offsets go through it and leave the job as it was when it returns false. JcApplyPrintableOffsets
 * also rewrites the sheet length in the settings, working on whatever value stands there at the
 * time of the call.
 */
#include "driver/jobctl/job/flow/JcPrintableArea.h"

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "platform/print/DevMode.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

// The driver UI's exports as it declares them; the third argument of the
// newer one is not used, and job control hands it the data file's path.
using GetUiData2Fn = BOOL (*)(DEVMODEW* devMode, BYTE* record, void* dataFile, LPWSTR printer);
using GetUiDataFn = BOOL (*)(DEVMODEW* devMode, BYTE* record, void* dataFile);

// The 64-bit product cannot overflow before the division, and the quotient is truncated toward
// zero: 90 at 600 dpi gives 150 pixels.
LONG Scaled360(LONG value, LONG resolution) {
  return static_cast<LONG>(static_cast<std::int64_t>(value) * resolution / 360);
}

}  // namespace

bool JcWantsPrintableOffsets(const JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  const DWORD sheet = s.U32(jcs::kSheetFlags);
  return ((sheet & 0x20000) && (s.U16(jcs::kLayoutFlags) & kLayoutPrintableOffsets) && !(sheet & 0x10000)) ||
         (sheet & kSheetLengthRules) || (s.U8(jcs::kMarginFlags) & 0x1);
}

bool JcReadUiData(const JcJobContext* job, const BYTE* devMode, JcUiDataRecord* record) {
  *record = JcUiDataRecord{};
  const auto* dataFile = reinterpret_cast<LPCWSTR>(job->settings + jcs::kDataFilePath);
  const auto* printer = reinterpret_cast<LPCWSTR>(job->settings + jcs::kPrinterName);
  WCHAR path[260] = {};
  if (!JcGetModulePath(nullptr, kModuleDriverUi, path, dataFile) || path[0] == u'\0') return false;
  HMODULE ui = LoadLibraryW(path);
  if (!ui) return false;
  // The exports only read the DEVMODE, the path and the name.
  auto* dm = reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devMode));
  auto* out = reinterpret_cast<BYTE*>(record);
  auto* file = const_cast<LPWSTR>(dataFile);
  BOOL answered = FALSE;
  // The older export is tried when the newer one is missing, not when the newer one answers 0.
  if (auto get2 = reinterpret_cast<GetUiData2Fn>(GetProcAddress(ui, "DRVUIGetUIData2"))) {
    answered = get2(dm, out, file, const_cast<LPWSTR>(printer));
  } else if (auto get = reinterpret_cast<GetUiDataFn>(GetProcAddress(ui, "DRVUIGetUIData"))) {
    answered = get(dm, out, file);
  }
  // The answer lies in the caller's record, so the library can go before the record is used; the
  // export pointers are dead from here on.
  FreeLibrary(ui);
  return answered != FALSE;
}

void JcApplyPrintableOffsets(JcJobContext* job, SHORT orientation) {
  JcUiDataRecord record;
  if (!JcReadUiData(job, job->devMode, &record)) return;
  const CByteFields s = JcSettings(job);
  const LONG rx = s.U16(jcs::kResolutionX), ry = s.U16(jcs::kResolutionY);
  // Each margin by the resolution of the paper's axis it lies along: the
  // top and the bottom are lengths down the paper.
  job->printableLeft = Scaled360(record.margins[0], rx);
  job->printableTop = Scaled360(record.margins[1], ry);
  job->printableRight = Scaled360(record.margins[2], rx);
  job->printableBottom = Scaled360(record.margins[3], ry);
  // Without overrides, the width and length overrides already in the job keep their values.
  if (record.overrides != 0) {
    job->widthOverride = static_cast<LONG>(static_cast<DWORD>(record.width) * static_cast<DWORD>(rx) / 360);
    job->lengthOverride = static_cast<LONG>(static_cast<DWORD>(record.length) * static_cast<DWORD>(ry) / 360);
  }
  const std::size_t at = orientation == 2 ? jcs::kSheetWidth : jcs::kSheetHeight;
  // The length is either replaced or reduced: an override of 3960 at 600 dpi writes 6600, while a
  // height of 6600 with a bottom offset of 150 becomes 6450.
  if ((s.U32(jcs::kSheetFlags) & 0x400000) && record.overrides != 0) {
    s.SetU32(at, static_cast<DWORD>(job->lengthOverride));
  } else {
    s.SetU32(at, s.U32(at) - static_cast<DWORD>(job->printableBottom));
  }
}

// Leaves the settings, the right and bottom offsets and both overrides untouched.
void JcFetchPrintableTop(JcJobContext* job) {
  JcUiDataRecord record;
  if (!JcReadUiData(job, job->devMode, &record)) return;
  const CByteFields s = JcSettings(job);
  job->printableLeft = Scaled360(record.margins[0], s.U16(jcs::kResolutionX));
  job->printableTop = Scaled360(record.margins[1], s.U16(jcs::kResolutionY));
}
