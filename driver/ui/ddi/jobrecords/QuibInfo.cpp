// The job-record exports of job control (ordinals 100 to 103): the
// job-information handle made from the job's DEVMODE and job block, the
// structures built from it, and their release.

#include <cstdarg>
#include <cstring>
#include <new>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/jobrecords/JobStructBuilder.h"
#include "driver/ui/ddi/jobrecords/LockedMemory.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"

namespace {

constexpr DWORD kStoredReplyId = 102;

// Copies a text into a locked block the record owns. The length leaves out the terminator, which
// comes from the zero-filled block: "AB" takes 6 bytes, 4 are copied and the length is 2. A null
// text or a failed allocation gives null with length 0.
WCHAR* CopyText(const WCHAR* text, DWORD* length) {
  *length = 0;
  if (!text) return nullptr;
  std::size_t n = 0;
  while (text[n]) ++n;
  auto* copy = static_cast<WCHAR*>(AllocLocked((n + 1) * sizeof(WCHAR)));
  if (!copy) return nullptr;
  std::memcpy(copy, text, n * sizeof(WCHAR));
  *length = static_cast<DWORD>(n);
  return copy;
}

// Fetches the stored reply in two queries: the first offers no room and serves only to learn the
// size, the second reads into a block of that size. No reply, no memory or a failed read gives
// null with length 0.
BYTE* CopyStoredReply(CDriverSettings* s, DWORD* length) {
  *length = 0;
  BYTE probe = 0;
  DWORD size = 0;
  s->QueryValue(nullptr, nullptr, kStoredReplyId, &probe, &size, 0);
  if (size == 0) return nullptr;
  // The extra byte stays zero, so the reply is followed by a terminator that its length does not
  // count.
  auto* reply = static_cast<BYTE*>(AllocLocked(size + 1));
  if (!reply) return nullptr;
  DWORD read = size;
  if (s->QueryValue(nullptr, nullptr, kStoredReplyId, reply, &read, 0) != ERROR_SUCCESS) {
    FreeLocked(reply);
    return nullptr;
  }
  *length = read;
  return reply;
}

// Expects a zero-filled record, because without a job block the jobBlockHead field is left as it
// is. A reply or text that cannot be copied does not stop the filling; its field is null with
// length 0. The settings pointer is stored, not copied, and FreeQuibInfo later deletes the object
// through it.
void FillQuibRecord(QuibRecord* record, const QuibRequest& request, DWORD jobFlags, CDriverSettings* s) {
  DWORD flags = kQuibAlways;
  const bool twoSided = s->IsDuplexOn() && !s->IsAutoDuplexKind();
  // The second-side and face-down job flags count only here. With face-down set and second-side
  // clear, a two-sided job gets kQuibDuplexFrontFirst and kQuibDuplexFaceDown; a job that is not
  // two-sided gets neither.
  if (twoSided) {
    flags |= (jobFlags & kJobFlagSecondSide) ? kQuibDuplexBackFirst : kQuibDuplexFrontFirst;
    if (jobFlags & kJobFlagFaceDown) flags |= kQuibDuplexFaceDown;
  }
  if (jobFlags & kJobFlagPhotoPage) flags |= kQuibPhotoPage;
  if (jobFlags & kJobFlagMonochrome) flags |= kQuibMonochrome;
  if (jobFlags & kJobFlagTurned) flags |= kQuibTurned;
  record->flags = flags;
  record->settings = s;
  record->reply = CopyStoredReply(s, &record->replyLength);
  record->firstText = CopyText(request.firstText, &record->firstLength);
  record->secondText = CopyText(request.secondText, &record->secondLength);
  record->value = request.value;
  if (request.jobBlock) std::memcpy(&record->jobBlockHead, request.jobBlock, sizeof record->jobBlockHead);
  record->color = static_cast<DWORD>(s->GetColor());
}

// Leaves record->settings alone, so the settings must be deleted before this call or their last
// pointer is lost.
void FreeRecord(QuibRecord* record) {
  if (!record) return;
  FreeLocked(record->reply);
  FreeLocked(record->firstText);
  FreeLocked(record->secondText);
  FreeLocked(record);
}

// Builds everything the handle owns: printer, DEVMODE copy, settings, builder and record. Each
// step runs only if the one before it worked, so a null record at the end stands for a failure at
// any step, and one cleanup path covers them all.
QuibInfo* MakeQuibInfo(const QuibRequest* request) {
  if (!request || !request->devMode || !request->printerName) return nullptr;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(request->printerName), &printer, nullptr)) return nullptr;
  auto* devMode = static_cast<BYTE*>(AllocLocked(kDriverDevModeSize));
  CDriverSettings* settings = nullptr;
  if (devMode) {
    std::memcpy(devMode, request->devMode, kDriverDevModeSize);
    WCHAR driverName[32] = {};
    std::memcpy(driverName, devMode + offsetof(DriverDevMode, DriverName), sizeof driverName);
    // The name field is copied at its full 32 characters and may fill them, so the last one is
    // forced to zero.
    driverName[31] = 0;
    settings = CreateDriverSettings(devMode, printer, request->printerName, driverName);
  }
  auto* builder = settings ? new (std::nothrow) CJobStructBuilder : nullptr;
  auto* info = builder ? static_cast<QuibInfo*>(AllocLocked(sizeof(QuibInfo))) : nullptr;
  auto* record = info ? static_cast<QuibRecord*>(AllocLocked(sizeof(QuibRecord))) : nullptr;
  if (!record) {
    FreeLocked(info);
    delete builder;
    DeleteDriverSettings(settings);
    FreeLocked(devMode);
    ClosePrinter(printer);
    return nullptr;
  }
  // The job flags are the little-endian word at byte 8 of the job block; without a block every
  // flag reads as clear.
  const DWORD jobFlags = request->jobBlock ? LoadLE32(request->jobBlock + 8) : 0;
  if (jobFlags & kJobFlagResetWorking) settings->SetUiStateWord(0);
  FillQuibRecord(record, *request, jobFlags, settings);
  info->builder = builder;
  info->record = record;
  info->printer = printer;
  return info;
}

// Frees in dependency order: the settings before the DEVMODE they were created on, and info last
// because the rest is reached through it. The answer is TRUE when the settings were deleted or,
// failing that, when the info block itself was freed.
BOOL FreeQuibInfo(QuibInfo* info) {
  if (!info) return FALSE;
  BOOL deleted = FALSE;
  if (QuibRecord* record = info->record) {
    if (CDriverSettings* settings = record->settings) {
      // The handle has no pointer of its own to the DEVMODE copy, so its address must be taken
      // before the settings are deleted.
      BYTE* devMode = reinterpret_cast<BYTE*>(settings->GetDevMode());
      deleted = DeleteDriverSettings(settings);
      FreeLocked(devMode);
    }
    FreeRecord(record);
  }
  delete info->builder;
  if (info->printer) ClosePrinter(info->printer);
  const BOOL freed = FreeLocked(info);
  return deleted ? TRUE : freed;
}

INT_PTR BuildStruct(int type, QuibInfo* info) {
  if (!info || !info->builder || !info->record || !info->record->settings) return 0;
  CDriverSettings* s = info->record->settings;
  switch (type) {
    case kJobStructMedia:
    case kJobStructMain:
    case kJobStructPaths:
      return reinterpret_cast<INT_PTR>(info->builder->Create(type, info));
    case kJobStructModelValues: {
      const JobModelKinds kinds = ReadJobModelKinds(s);
      // Packs two 16-bit values into one number instead of an address: main 0x12 and media 0x34
      // give 0x00120034. Shifting as a DWORD keeps a main value of 0x8000 or more from turning
      // negative in a 64-bit result.
      return static_cast<INT_PTR>((static_cast<DWORD>(kinds.main & 0xFFFF) << 16) | (kinds.media & 0xFFFF));
    }
    case kJobStructOutputPath: {
      auto* path = static_cast<WCHAR*>(AllocLocked(kJobPathBytes));
      if (!path) return 0;
      // A path that cannot be found still yields a block, holding an empty text, which the caller
      // has to release through DestroyStruct; 0 means only that memory ran out.
      if (!GetJobOutputModulePath(s, path)) path[0] = 0;
      return reinterpret_cast<INT_PTR>(path);
    }
    default:
      return 0;
  }
}

}  // namespace

QuibInfo* CreateQuibInfo(const QuibRequest* request) {
  return GuardExport<QuibInfo*>(nullptr, [&] { return MakeQuibInfo(request); });
}

BOOL DestroyQuibInfo(QuibInfo* info) {
  return GuardExport<BOOL>(FALSE, [&] { return FreeQuibInfo(info); });
}

INT_PTR CreateStruct(int type, QuibInfo* info, ...) {
  return GuardExport<INT_PTR>(0, [&] { return BuildStruct(type, info); });
}

void DestroyStruct(int type, void* structure, int* result) {
  GuardExport<int>(0, [&] {
    // A kJobStructModelValues result is a packed number, so it must not reach either release
    // below. The three built types go back to the builder class, and the output path is a plain
    // locked block.
    const bool built = type == kJobStructMedia || type == kJobStructMain || type == kJobStructPaths;
    // Job control hands its job-information handle where the result goes:
    // only a call that frees nothing reports through it.
    if (!structure || (!built && type != kJobStructOutputPath)) {
      if (result) *result = 1;
      return 0;
    }
    if (built) {
      CJobStructBuilder::Destroy(type, structure);
    } else {
      FreeLocked(structure);
    }
    return 0;
  });
}
