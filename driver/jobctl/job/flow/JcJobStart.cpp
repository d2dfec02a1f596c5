// The start of a job: its settings copied and adjusted for the sheet
// layout, its heaps, the registry utility, the memory mode, the printable
// area, its colour transforms and the face-detection module.

#include <cstring>
#include <new>
#include <vector>

#include "driver/jobctl/engine/face/PceFaceBinding.h"
#include "driver/jobctl/job/flow/JcIcmProfiles.h"
#include "driver/jobctl/job/flow/JcJob.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/flow/JcJobTeardown.h"
#include "driver/jobctl/job/helpers/JcModuleKeys.h"
#include "driver/jobctl/job/correction/JcPhotoCorrector.h"
#include "driver/jobctl/job/flow/JcPrintableArea.h"
#include "driver/jobctl/job/decorations/JcSheetDecorations.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "platform/base/runtime/Heap.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr WCHAR kDriverKeyBase[] = u"SOFTWARE\\Ondix\\PRINTER\\";
// A name may fill all 16 characters of its field without a terminator, so a reader's buffer needs
// one more.
constexpr std::size_t kProfileNameChars = 16;

void ToggleOrientation(const CByteFields& s) {
  const SHORT o = s.I16(jcs::kOrientation);
  if (o == 1 || o == 2) s.SetU16(jcs::kOrientation, o == 1 ? 2 : 1);
}

void SwapSheet(const CByteFields& s) {
  const DWORD w = s.U32(jcs::kSheetWidth);
  s.SetU32(jcs::kSheetWidth, s.U32(jcs::kSheetHeight));
  s.SetU32(jcs::kSheetHeight, w);
}

// Ordinals 4, 7 and 11 fill the three calls, and one missing entry fails the start. The module
// handle stays in the job even then, since JcTearDownJob frees it.
bool BindRegistryUtility(JcJobContext* job) {
  WCHAR path[260] = {};
  if (!JcGetModulePath(nullptr, kModuleRegistryUtility, path, reinterpret_cast<LPCWSTR>(job->settings + jcs::kDataFilePath)) ||
      path[0] == u'\0') {
    return false;
  }
  JcRegistryBinding& r = job->registryUtility;
  r.module = LoadLibraryW(path);
  if (!r.module) return false;
  r.openKey = reinterpret_cast<decltype(r.openKey)>(GetProcAddress(r.module, MAKEINTRESOURCEA(4)));
  r.closeKey = reinterpret_cast<decltype(r.closeKey)>(GetProcAddress(r.module, MAKEINTRESOURCEA(7)));
  r.queryValue = reinterpret_cast<decltype(r.queryValue)>(GetProcAddress(r.module, MAKEINTRESOURCEA(11)));
  return r.openKey && r.closeKey && r.queryValue;
}

// Steps 6 to 12: the settings turned for the sheet layout, and the flags.
void AdjustLayout(JcJobContext* job, DWORD options) {
  // Writes through this view change the job's own copy of the settings, while the two locals below
  // keep the values from before. The orientation can turn up to three times here, so later steps
  // depend on the earlier ones.
  const CByteFields s = JcSettings(job);
  const WORD layout = s.U16(jcs::kLayoutFlags);
  const WORD nupKind = s.U16(jcs::kNupKind);
  if (layout & kLayoutNup) {
    if (layout & kLayoutFrames) JcSetJobFlags(job, kJobFrames);
    // A 4000 x 6000 sheet with orientation 1 becomes 6000 x 4000 with orientation 2. Kind 3 keeps
    // its sheet as it is.
    if (nupKind != 3) {
      SwapSheet(s);
      ToggleOrientation(s);
      if (s.I16(jcs::kNupDirection) == 2) s.SetU16(jcs::kPageOrder, 4);
    } else if (s.I16(jcs::kNupDirection) == 2) {
      s.SetU16(jcs::kPageOrder, 0);
    }
  }
  if (s.I16(jcs::kPosterKind) == -4) {
    SwapSheet(s);
    ToggleOrientation(s);
  }
  if (layout & kLayoutSwapOrientation) ToggleOrientation(s);
  job->optionFlags |= options & kOptionArgumentBits;
  if (s.I16(jcs::kLayoutKind) == 3 && (layout & kLayoutBinding) && (options & kOptionBackSide)) {
    // Read after the turns above, so this is the final orientation. When gutter axis and
    // orientation disagree, the flip bit is inverted, not set: for a kind other than 2, gutter
    // axis 1 inverts it in portrait and leaves it in landscape.
    const bool landscape = s.I16(jcs::kOrientation) == 2;
    const bool along = nupKind == 2 ? s.I16(jcs::kGutterAxisTwoUp) == 3 : s.I16(jcs::kGutterAxis) == 1;
    if (along != landscape) s.SetU16(jcs::kLayoutFlags, s.U16(jcs::kLayoutFlags) ^ kLayoutFlip);
  }
  if (options & 0x10) job->optionFlags |= kOptionLastCopies;
  const DWORD sheet = s.U32(jcs::kSheetFlags), poster = s.U32(jcs::kPosterFlags);
  if (sheet & kSheetPoster) JcSetJobFlags(job, kJobPoster);
  if (poster & kPosterGuides) JcSetJobFlags(job, kJobPosterCutLines);
  if (poster & kPosterWideMargins) job->optionFlags |= kOptionRegistrationMarks;
  job->tileCount = JcTileCountOfPosterKind(s.I16(jcs::kPosterKind));
  if (sheet & 0x8) JcSetJobFlags(job, kJobGuideLines);
  if (s.I16(jcs::kNupDirection) == 1) JcSetJobFlags(job, kJobNotifyPages);
  if (layout & 0x100) {
    JcSetJobFlags(job, kJobWatermark);
    if (s.U8(jcs::kLayoutFlags2) & 0x1) JcSetJobFlags(job, kJobWatermarkBehind);
  }
  if (s.I16(jcs::kLayoutKind) == 3) JcSetJobFlags(job, kJobSheetLayout);
}

// Step 18: the three transforms, pair 1 (0x8), pair 3 (0x20) and pair 2 (0x10).
void MakeTransforms(JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  const BYTE flags = s.U8(jcs::kIcmFlags);
  // Each name field is 32 bytes, so pair 2 starts 64 bytes in and its intent 8 bytes in. The copy
  // fills 16 characters of a zeroed 17, which leaves a terminator.
  auto make = [&](int pair) -> HTRANSFORM {
    WCHAR source[kProfileNameChars + 1] = {}, target[kProfileNameChars + 1] = {};
    std::memcpy(source, job->settings + jcs::kIcmSourceProfiles + 32 * pair, 2 * kProfileNameChars);
    std::memcpy(target, job->settings + jcs::kIcmTargetProfiles + 32 * pair, 2 * kProfileNameChars);
    return JcCreateIcmTransform(source, target, s.I32(jcs::kIcmIntents + 4 * pair));
  };
  // A transform that can't be made stays null and doesn't fail the start.
  if (flags & kIcmImage) job->imageTransform = make(0);
  if (flags & kIcmGraphics) job->graphicsTransform = make(1);
  if (flags & kIcmText) job->textTransform = make(2);
}

void ShowMemoryError() { MessageBoxW(nullptr, u"Memory error!", u"Ondix", MB_OK); }

}  // namespace

// A poster bands without a lookup. Otherwise the printer's driver name completes a registry key,
// and a failure on the way falls back to 1. The poster flag and the registry utility have to be
// set up before the call.
int JcReadPmFlag(JcJobContext* job) {
  if (JcHasJobFlag(job, kJobPoster)) return 1;
  HANDLE printer = nullptr;
  std::memcpy(&printer, job->settings + jcs::kPrinterHandle, sizeof(printer));
  DWORD needed = 0;
  // This call asks for the size alone. The strings of the structure lie in the same buffer, so the
  // size exceeds the structure's own.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return 1;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return 1;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (!info->pDriverName) return 1;
  const WString key = WString(kDriverKeyBase) + info->pDriverName;
  if (key.size() >= 260) return 1;
  const JcRegistryBinding& r = job->registryUtility;
  HKEY opened = nullptr;
  if (!r.openKey || r.openKey(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return 1;
  int answer = 1;
  DWORD type = REG_BINARY, bytes = 0;
  // Size first, then the data; the length tests keep the read of the first byte inside the buffer.
  // Its 0x4 bit decides: 0x06 gives 0, 0x03 leaves 1.
  if (r.queryValue(opened, u"PMFlag", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && bytes > 0) {
    std::vector<BYTE> value(bytes);
    if (r.queryValue(opened, u"PMFlag", nullptr, &type, value.data(), &bytes) == ERROR_SUCCESS && bytes > 0 &&
        (value[0] & 0x4)) {
      answer = 0;
    }
  }
  r.closeKey(opened);
  return answer;
}

JcJobContext* JcStartDoc(const BYTE* settings, const BYTE* devMode, OutputStream* stream, JobStatusHandle* status,
                         DWORD options, HMODULE engineResources) {
  // Until the job holds the resource module, a failing start frees it here. Afterwards
  // JcTearDownJob does, and using both would free it twice.
  const auto giveBack = [&] {
    if (engineResources) FreeLibrary(engineResources);
    return static_cast<JcJobContext*>(nullptr);
  };
  if (!settings) return giveBack();
  const WORD privateLength = LoadLE16(settings + jcs::kPrivateLength);
  if (privateLength > kJcMaxPrivateLength) return giveBack();
  auto* job = new (std::nothrow) JcJobContext{};
  if (!job) {
    ShowMemoryError();
    return giveBack();
  }
  job->correctionResourceModule = engineResources;
  job->jobStatus = status;
  // The length was limited above, so at most 1172 private bytes follow the fixed part.
  std::memcpy(job->settings, settings, kJcSettingsPrivateStart + privateLength);
  // Heaps without serialization have no lock of their own: two threads must not use one at the
  // same time.
  job->pageContextHeap = HeapCreate(HEAP_NO_SERIALIZE, 656, 0);
  job->cacheHeap = HeapCreate(HEAP_NO_SERIALIZE, 4088, 0);
  // Just the pointer is kept, so the caller's block has to outlive its use by the job.
  job->devMode = devMode;
  if (!job->pageContextHeap || !job->cacheHeap || !BindRegistryUtility(job)) {
    JcTearDownJob(job, false);
    return nullptr;
  }
  job->outputStream = stream;
  // Has to come before JcReadPmFlag, which tests the poster flag set in it.
  AdjustLayout(job, options);
  // Without a device mode the job uses whole-page memory and the registry isn't asked.
  if (devMode && JcReadPmFlag(job) == 1) {
    JcSetJobFlags(job, kJobBanding);
  } else {
    job->pageHeap = HeapCreate(HEAP_NO_SERIALIZE, 0x100000, 0);
    if (!job->pageHeap) {
      JcTearDownJob(job, false);
      return nullptr;
    }
  }
  const CByteFields s = JcSettings(job);
  const DWORD sheet = s.U32(jcs::kSheetFlags);
  if (s.I16(jcs::kCorrectionMode) == 2 || (sheet & kSheetCorrection)) {
    job->optionFlags |= kOptionCorrection;
    JcSetJobFlags(job, kJobCorrection);
    if (sheet & kSheetCorrection) job->optionFlags |= kOptionCorrectEveryPage;
  }
  if (s.U8(jcs::kRenderFlags) & 0x8) JcSetJobFlags(job, kJobMonochromeTest);
  if (sheet & 0x200000) job->optionFlags |= kOptionFlagPairTest;
  if (options & 0x20) job->optionFlags |= kOptionArgument20;
  job->renderModeIndex = -1;
  if (JcWantsPrintableOffsets(job)) JcApplyPrintableOffsets(job, s.I16(jcs::kOrientation));
  MakeTransforms(job);
  if (JcHasJobFlag(job, kJobCorrection)) {
    if (PceFaceLoadModule(reinterpret_cast<LPCWSTR>(job->settings + jcs::kDataFilePath)) != 1) {
      JcTearDownJob(job, false);
      return nullptr;
    }
    // Set after a successful load, because teardown unloads the face module when it finds this
    // flag.
    JcSetJobFlags(job, kJobFaceModule);
  }
  job->decorations = &JcSheetDecorations();
  job->correctorFactory = &JcCreatePhotoCorrector;
  return job;
}
