/*
 * Makes and frees the structures handed out for a job. Create checks the handle and any earlier
 * error, rereads the model's kinds and then allocates first and fills afterwards, so a fill starts
 * from a structure whose sub-records are in place. An allocation that fails part way is undone by
 * the same free functions that Destroy uses, and its error code blocks later calls. The BRS status
 * is settled between allocation and filling.
 */
#include "driver/ui/ddi/jobrecords/JobStructBuilder.h"

#include <cstring>
#include <new>

#include "driver/ui/ddi/jobrecords/LockedMemory.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/strings/CodePage.h"

namespace {

template <class T>
T* New() {
  // No constructor runs on the block, so members a build leaves unset have to arrive as zero
  // bytes: the free functions below read them as null pointers.
  return static_cast<T*>(AllocLocked(sizeof(T)));
}

// Also takes a structure whose build stopped half way. What the sub-records own goes first,
// because their pointers cannot be read once the sub-records are freed.
void FreeMain(JobStructMain* main) {
  if (!main) return;
  if (main->inkSet) {
    FreeLocked(main->inkSet->codes);
    FreeLocked(main->inkSet->firstText);
    FreeLocked(main->inkSet->secondText);
  }
  if (main->ht) FreeLocked(main->ht->values);
  if (main->brs) {
    FreeLocked(main->brs->resultPath);
    FreeLocked(main->brs->sourcePath);
  }
  for (const void* part : {static_cast<const void*>(main->block), static_cast<const void*>(main->adjust),
                           static_cast<const void*>(main->inkSet), static_cast<const void*>(main->extra),
                           static_cast<const void*>(main->ht), static_cast<const void*>(main->replyText),
                           static_cast<const void*>(main->modulePath), static_cast<const void*>(main->brs)}) {
    FreeLocked(part);
  }
  FreeLocked(main);
}

void FreeMedia(JobStructMedia* media) {
  if (!media) return;
  FreeLocked(media->headCodes);
  FreeLocked(media->calibrationData);
  FreeLocked(media->iwf);
  FreeLocked(media->highPrecision);
  FreeLocked(media->calibrationFile);
  FreeLocked(media->color);
  FreeLocked(media);
}

void FreePaths(JobStructPaths* paths) {
  if (!paths) return;
  FreeLocked(paths->firstPath);
  FreeLocked(paths->secondPath);
  FreeLocked(paths->list);
  FreeLocked(paths);
}

}  // namespace

JobModelKinds ReadJobModelKinds(CDriverSettings* s) {
  JobModelKinds k;
  s->GetModelWord4(&k.main);
  s->GetModelWord6(&k.media);
  s->GetModelWord8(&k.block);
  s->GetModelWord10(&k.adjust);
  s->GetModelWord68(&k.inkSet);
  s->GetModelWord70(&k.extra);
  s->GetModelWord90(&k.ht);
  s->GetModelWord92(&k.color);
  s->GetModelDword124(&k.brsPath);
  return k;
}

char* AnsiCopy(const WCHAR* text, SIZE_T bytes, SIZE_T limit, DWORD* length) {
  auto* out = static_cast<char*>(AllocLocked(bytes));
  if (!out) return nullptr;
  const std::string ansi = text ? WideToAnsi(WStringView(text)) : std::string();
  SIZE_T n = 0;
  // Walk whole characters, so that a cut never leaves a lone lead byte.
  while (n < ansi.size() && n < limit && n + 1 < bytes) {
    // A double-byte character is one step of two. With limit 3 and two such characters, n reaches
    // 2 and stops, as 2 + 2 is over the limit. A lead byte at the very end of the text counts as a
    // single byte.
    const SIZE_T step = IsDBCSLeadByte(static_cast<BYTE>(ansi[n])) && n + 1 < ansi.size() ? 2 : 1;
    if (n + step > limit || n + step + 1 > bytes) break;
    n += step;
  }
  // The loop keeps n below bytes, which leaves room for a terminator; none is written here.
  std::memcpy(out, ansi.data(), n);
  if (length) *length = static_cast<DWORD>(n);
  return out;
}

bool CJobStructBuilder::Fail(DWORD error) {
  m_error = error;
  return false;
}

JobStructMain* CJobStructBuilder::BuildMain() {
  if (m_kinds.main < 1 || m_kinds.main > 9) {
    Fail(kBuildBadRequest);
    return nullptr;
  }
  auto* main = New<JobStructMain>();
  // Each step runs only while ok holds, so the first failed allocation skips the rest and leads to
  // the one clean-up below.
  bool ok = main != nullptr;
  if (ok && m_kinds.block == 1) ok = (main->block = New<JobBlockRecord>()) != nullptr;
  if (ok && (m_kinds.adjust == 1 || m_kinds.adjust == 2)) ok = (main->adjust = New<JobAdjustRecord>()) != nullptr;
  if (ok && m_kinds.inkSet == 1) {
    ok = (main->inkSet = New<JobInkSetRecord>()) != nullptr &&
         (main->inkSet->codes = static_cast<BYTE*>(AllocLocked(260))) != nullptr;
  }
  if (ok && m_kinds.extra == 1) ok = (main->extra = New<JobExtraRecord>()) != nullptr;
  if (ok && m_kinds.ht == 1) {
    ok = (main->ht = New<JobHtRecord>()) != nullptr && (main->ht->values = static_cast<BYTE*>(AllocLocked(8))) != nullptr;
  }
  if (ok) ok = (main->replyText = static_cast<char*>(AllocLocked(kReplyTextBytes))) != nullptr;
  if (ok) ok = (main->modulePath = static_cast<char*>(AllocLocked(kJobPathBytes))) != nullptr;
  if (!ok) {
    FreeMain(main);
    Fail(kBuildNoMemory);
    return nullptr;
  }
  return main;
}

JobStructMedia* CJobStructBuilder::BuildMedia() {
  if (m_kinds.media < 1 || m_kinds.media > 3) {
    Fail(kBuildBadRequest);
    return nullptr;
  }
  auto* media = New<JobStructMedia>();
  if (!media) Fail(kBuildNoMemory);
  return media;
}

JobStructPaths* CJobStructBuilder::BuildPaths(CDriverSettings* s) {
  auto* paths = New<JobStructPaths>();
  if (!paths) {
    Fail(kBuildNoMemory);
    return nullptr;
  }
  WCHAR first[MAX_PATH] = {}, second[MAX_PATH] = {}, numbered[MAX_PATH] = {};
  s->GetMwModulePath(first, MAX_PATH);
  s->GetHalftoneModulePath(second, MAX_PATH);
  s->GetOutputResourcePathForInks(numbered, MAX_PATH);
  LONG count = 0;
  if (!s->GetOutputResourceNumber(&count) || count < 0) count = 0;
  paths->firstPath = AnsiCopy(first, kJobPathBytes, kJobPathBytes - 1);
  paths->secondPath = AnsiCopy(second, kJobPathBytes, kJobPathBytes - 1);
  // One block holds count pointers followed by count strings of kJobPathBytes each, so FreePaths
  // releases them with a single call. With count 3, string 2 starts 2 * kJobPathBytes after the
  // end of the pointers.
  const SIZE_T listBytes = static_cast<SIZE_T>(count) * (sizeof(char*) + kJobPathBytes);
  paths->list = count > 0 ? static_cast<char**>(AllocLocked(listBytes)) : nullptr;
  if (!paths->firstPath || !paths->secondPath || (count > 0 && !paths->list)) {
    FreePaths(paths);
    Fail(kBuildNoMemory);
    return nullptr;
  }
  paths->count = static_cast<DWORD>(count);
  // String i names the numbered file i: the second character of the file
  // name raised by i.
  const std::string base = WideToAnsi(WStringView(numbered));
  const std::size_t slash = base.find_last_of("/\\");
  // Without a separator the name starts at 0. For C:\d\a0.bin the last slash is at 4, so
  // secondChar is 6, the digit; strings 0 to 2 then end in a0.bin, a1.bin and a2.bin.
  const std::size_t secondChar = (slash == std::string::npos ? 0 : slash + 1) + 1;
  char* strings = reinterpret_cast<char*>(paths->list + count);
  for (LONG i = 0; i < count; ++i) {
    char* entry = strings + static_cast<SIZE_T>(i) * kJobPathBytes;
    std::string name = base.substr(0, kJobPathBytes - 1);
    if (secondChar < name.size()) name[secondChar] = static_cast<char>(name[secondChar] + i);
    std::memcpy(entry, name.data(), name.size());
    paths->list[i] = entry;
  }
  return paths;
}

void* CJobStructBuilder::Create(int type, QuibInfo* info) {
  if (!info || !info->record || !info->record->settings || m_error != kBuildNoError) return nullptr;
  QuibRecord& record = *info->record;
  CDriverSettings* s = record.settings;
  m_kinds = ReadJobModelKinds(s);
  switch (type) {
    case kJobStructMain: {
      JobStructMain* main = BuildMain();
      if (!main) return nullptr;
      // Reached only after the allocation succeeded, so a failed build leaves BRSInfo as it was.
      CheckBrsState(s);
      FillMain(main, record, s);
      return main;
    }
    case kJobStructMedia: {
      JobStructMedia* media = BuildMedia();
      if (!media) return nullptr;
      CheckBrsState(s);
      FillMedia(media, record, s);
      return media;
    }
    case kJobStructPaths: {
      JobStructPaths* paths = BuildPaths(s);
      if (!paths) return nullptr;
      paths->value = record.value;
      // FreePaths does not free this one: it stays with the record.
      paths->jobBlockHead = record.jobBlockHead;
      return paths;
    }
    default:
      return nullptr;
  }
}

// The type must be the one given to Create, since the cast is not checked. Null is accepted, and
// an unknown type frees nothing.
void CJobStructBuilder::Destroy(int type, void* structure) {
  switch (type) {
    case kJobStructMain: FreeMain(static_cast<JobStructMain*>(structure)); break;
    case kJobStructMedia: FreeMedia(static_cast<JobStructMedia*>(structure)); break;
    case kJobStructPaths: FreePaths(static_cast<JobStructPaths*>(structure)); break;
    default: break;
  }
}

void CJobStructBuilder::CheckBrsState(CDriverSettings* s) {
  if (!s->TestModelFlags24(0x200000)) return;
  LONG status = 0;
  if (!s->GetBrsInfo(&status)) status = 0;
  // A negative status is passed on unchanged. Otherwise a status with bit 0x1 or 0x8 gets one more
  // bit from the first test that fails: 0x9 with the source refused becomes 0x19, and 0x1 with
  // both tests passed becomes 0x41. Bits are only added, so building again with the same settings
  // gives the same value.
  if (status >= 0 && (status & (0x1 | 0x8))) {
    const bool sourceAllows = s->TestRow64Flags8(static_cast<UINT>(s->GetSourceIndex()), 0x2000) != FALSE;
    const bool rowAllows = s->TestRow240Flags20(static_cast<UINT>(s->GetModeIndex()), 0x40) != FALSE;
    if (!sourceAllows) {
      status |= 0x10;
    } else if (!rowAllows) {
      status |= 0x20;
    } else {
      // This driver offers no BRS conversion module: the conversion's first
      // step fails.
      status |= 0x40;
    }
  }
  m_brsStatus = status;
  s->SetBrsInfo(status);
}
