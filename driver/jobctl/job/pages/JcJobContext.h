#pragma once
// The job context of job control: one per print job (and one per
// page-analysis handle), made when the job starts and handed to every
// operation of the page pipeline. Its fields keep the order of the job's
// design; the settings block is the job's own copy of the JobSettingsBlock.

#include <atomic>

#include "driver/jobctl/job/pages/JcRect.h"
#include "driver/jobctl/job/pages/JcSettingsFields.h"
#include "platform/base/types/WinTypes.h"
#include "platform/imaging/ColorManagement.h"

struct OutputStream;
struct JobStatusHandle;
struct JcOutputModule;
struct JcPageContext;
struct JcGlyphTable;
class JcPageChain;
class JcPageObject;
class JcPageDecorations;
class JcCorrector;
struct JcCorrectorRequest;
struct JcJobContext;

// The registry entries of the registry-utility module (ordinals 4, 11, 7),
// with the arguments and results of the system's registry functions.
struct JcRegistryBinding {
  HMODULE module;
  LONG (*openKey)(HKEY root, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
  LONG (*queryValue)(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* bytes);
  LONG (*closeKey)(HKEY key);
};

// Makes the corrector of a page (photo correction); null when none can be
// made. Installed by the job's start when the job corrects photographs.
using JcCorrectorFactory = JcCorrector* (*)(JcJobContext* job, const JcCorrectorRequest& request);

// The display-list working state that the build and the object kinds share.
struct JcDisplayListState {
  DWORD pathDepth;
  DWORD penHalfWidth;
  JcPageObject* currentPathStart;
  DWORD pathState;  // kPathClosingSent, kPathTall
  JcRect groupUnion;
  DWORD tallGroupCount;
  DWORD bandsOfPage;
};
constexpr DWORD kPathClosingSent = 0x1;
constexpr DWORD kPathTall = 0x2;

struct JcProgress {
  DWORD done;
  DWORD total;
};

struct JcJobContext {
  BYTE settings[kJcSettingsBlockSize];
  OutputStream* outputStream;
  DWORD pagesReceived;
  HMODULE correctionResourceModule;
  HMODULE previewImagingModule;
  JcOutputModule* outputModule;
  DWORD jobFlags;      // change through JcSetJobFlags / JcClearJobFlags
  DWORD optionFlags;
  const BYTE* devMode;
  const BYTE* jobIdentity;  // the JobDataBlock of the current page
  LONG renderModeIndex;
  DWORD currentSlot;
  JcPageContext* pageSlots[4];
  JcGlyphTable* resourceTable;
  HANDLE pageContextHeap;
  HANDLE pageHeap;
  HANDLE cacheHeap;
  JcDisplayListState list;
  LONG bandCount;
  DWORD glyphMaxWidth;   // the largest glyph cell the output module keeps
  DWORD glyphMaxHeight;
  DWORD errorWord;
  JobStatusHandle* jobStatus;
  JcProgress renderProgress;
  JcProgress objectProgress;  // objects of the current page walk
  JcProgress recordProgress;  // record bytes of the display-list build
  JcProgress pageProgress;
  LONG printableLeft;
  LONG printableTop;
  LONG printableRight;
  LONG printableBottom;
  LONG widthOverride;
  LONG lengthOverride;
  DWORD tileCount;
  DWORD sizeClass;
  JcPageChain* chainCells[5];
  HTRANSFORM imageTransform;     // profile pair 1 (icmFlags 0x8)
  HTRANSFORM textTransform;      // profile pair 3 (icmFlags 0x20)
  HTRANSFORM graphicsTransform;  // profile pair 2 (icmFlags 0x10)
  JcRegistryBinding registryUtility;
  // What the page pipeline draws around a page (stamps, frames, guide
  // lines) and the maker of photo correctors; none until the job's start
  // installs them.
  JcPageDecorations* decorations;
  JcCorrectorFactory correctorFactory;
  // The sheet lies turned on the paper once more than its orientation
  // says: the preview turns a two-tile poster's sheet as printing does but
  // keeps its orientation.
  bool sheetTurned;
};

// Job flags.
constexpr DWORD kJobFrames = 0x100;
constexpr DWORD kJobWatermark = 0x200;
constexpr DWORD kJobWatermarkBehind = 0x400;
constexpr DWORD kJobNotifyPages = 0x800;
constexpr DWORD kJobCorrection = 0x1000;
constexpr DWORD kJobMonochromeTest = 0x2000;
constexpr DWORD kJobSheetLayout = 0x10000;
constexpr DWORD kJobBanding = 0x20000;
constexpr DWORD kJobLastBand = 0x40000;
constexpr DWORD kJobObjectDrawn = 0x80000;
constexpr DWORD kJobPoster = 0x100000;
constexpr DWORD kJobPosterCutLines = 0x200000;
constexpr DWORD kJobPreview = 0x400000;
constexpr DWORD kJobGuideLines = 0x800000;
constexpr DWORD kJobCancelled = 0x1000000;
constexpr DWORD kJobFaceModule = 0x2000000;
// Option flags. Bits 0x1 to 0x8 copy the start's option argument (0x1:
// the back-side pass of a two-sided job).
constexpr DWORD kOptionArgumentBits = 0xF;
constexpr DWORD kOptionBackSide = 0x1;
constexpr DWORD kOptionCorrection = 0x10;
constexpr DWORD kOptionCorrectEveryPage = 0x20;
constexpr DWORD kOptionRegistrationMarks = 0x40;
constexpr DWORD kOptionMonochrome = 0x800;
constexpr DWORD kOptionLastCopies = 0x1000;
constexpr DWORD kOptionFlagPairTest = 0x2000;
constexpr DWORD kOptionFlagPair = 0x4000;
constexpr DWORD kOptionTurn = 0x8000;
constexpr DWORD kOptionArgument20 = 0x10000;
constexpr DWORD kOptionCorrectionRefused = 0x20000;
// Error word.
constexpr DWORD kErrorMapping = 0x1;
constexpr DWORD kErrorRender = 0x4;
constexpr DWORD kErrorPageFile = 0x8;
constexpr DWORD kErrorScanOnly = 0x100;
constexpr DWORD kErrorAny = 0x80000000;

// Job flags are changed bit by bit with atomic operations: a preview cancel
// sets a bit from another thread.
inline DWORD JcJobFlags(const JcJobContext* job) {
  return std::atomic_ref<DWORD>(const_cast<DWORD&>(job->jobFlags)).load(std::memory_order_acquire);
}
inline bool JcHasJobFlag(const JcJobContext* job, DWORD bits) { return (JcJobFlags(job) & bits) != 0; }
inline void JcSetJobFlags(JcJobContext* job, DWORD bits) {
  std::atomic_ref<DWORD>(job->jobFlags).fetch_or(bits, std::memory_order_acq_rel);
}
inline void JcClearJobFlags(JcJobContext* job, DWORD bits) {
  std::atomic_ref<DWORD>(job->jobFlags).fetch_and(~bits, std::memory_order_acq_rel);
}
// Puts the given bits back as they were in `saved`, leaving the others.
inline void JcRestoreJobFlags(JcJobContext* job, DWORD bits, DWORD saved) {
  JcClearJobFlags(job, bits & ~saved);
  JcSetJobFlags(job, bits & saved);
}

// The job's settings block as fields.
inline CByteFields JcSettings(JcJobContext* job) { return CByteFields(job->settings); }
inline CByteFields JcSettings(const JcJobContext* job) { return CByteFields(const_cast<BYTE*>(job->settings)); }

// The page context of the slot being processed, or null.
inline JcPageContext* JcCurrentPage(const JcJobContext* job) {
  return job->currentSlot < 4 ? job->pageSlots[job->currentSlot] : nullptr;
}
