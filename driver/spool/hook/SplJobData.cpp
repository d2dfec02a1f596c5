/*
 * Turns the raw settings block, the spooler's records and the driver UI's answers into the job's
 * flags, layout numbers and device data. SplCaptureJobIdentity has to run first, since the driver
 * key, printer name and port name it stores steer the watermark lookup, the notices and the mode
 * control. SplApplyJobSettings then runs for each settings record: it completes the watermark,
 * takes the options from the first record only, takes the layout and fills the device data. The
 * settings are read from jobSettings, which the caller must have filled. The record itself
 * supplies only the private length and the DEVMODE.
 */
#include "driver/spool/hook/SplJobData.h"

#include <bit>
#include <cstring>
#include <vector>

#include "driver/gfx/ByteFields.h"
#include "driver/spool/driverdata/SplModuleKeys.h"
#include "driver/spool/job/SplSpooler.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

constexpr WCHAR kDriverKeyRoot[] = u"SOFTWARE\\Ondix\\PRINTER\\";
constexpr WCHAR kClueKey[] = u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE";
// Has to cover the furthest field TakeUiJobData reads back, the word at 568.
constexpr std::size_t kUiJobDataSize = 576;
// The watermark list is this header, with its two entry counts at offsets 6 and 10, followed by
// entries of one fixed size.
constexpr std::size_t kWatermarkFileHeader = 18;
constexpr std::size_t kWatermarkEntrySize = 1496;

using GetPrePrintStatusFn = DWORD (*)(DEVMODEW* devMode, HANDLE printer);
using GetJobDataEx2Fn = BOOL (*)(DEVMODEW* devMode, BYTE* record, LPWSTR printerName);
using GetJobDataExFn = BOOL (*)(DEVMODEW* devMode, BYTE* record);
using GetInkSetFn = BOOL (*)(DEVMODEW* devMode, BYTE* inkSet, LPWSTR printerName);

// The job's DEVMODE bytes as the driver UI's exports take them (they only
// read it).
DEVMODEW* DevModeArgument(const BYTE* devMode) { return reinterpret_cast<DEVMODEW*>(const_cast<BYTE*>(devMode)); }

// The driver UI, loaded for one use.
class DriverUi {
 public:
  // A path that is not found or a library that does not load leaves the module null. Entry then
  // answers null for each name, so callers test only the entry.
  explicit DriverUi(const WString& dataFile) {
    WString path;
    if (SplGetModulePath(kModuleDriverUi, dataFile, &path)) m_module = LoadLibraryW(path.c_str());
  }
  ~DriverUi() {
    if (m_module) FreeLibrary(m_module);
  }
  DriverUi(const DriverUi&) = delete;
  DriverUi& operator=(const DriverUi&) = delete;

  // The returned pointer is valid only while this object lives, because the destructor unloads the
  // library.
  template <class Fn>
  Fn Entry(const char* name) const {
    return m_module ? reinterpret_cast<Fn>(GetProcAddress(m_module, name)) : nullptr;
  }

 private:
  HMODULE m_module = nullptr;
};

// A string of the spooler's records into a path field; false when it is
// too long (a missing one gives an empty field).
bool StoreField(BYTE* field, const WCHAR* text) { return SplStoreWide(field, kPathChars, text ? text : u""); }

// Keeps the lowest count bits: 0x17 with a count of 4 gives 0x7. From 32 up the value passes
// whole, since shifting a 32-bit value by 32 is undefined.
DWORD LowBits(DWORD value, LONG count) {
  if (count <= 0) return 0;
  return count >= 32 ? value : value & ((1u << count) - 1);
}

// The DEVMODE follows the fixed part of the record. Null means that the private length at offset 2
// is zero or that the record ends before that many bytes. The record must hold at least its first
// four bytes.
const BYTE* DevModeOf(const BYTE* record, DWORD length) {
  const WORD privateLength = LoadLE16(record + 2);
  return privateLength > 0 && length >= kSettingsRecordFixed + privateLength ? record + kSettingsRecordFixed : nullptr;
}

// A source may hold several bits, and one of them is enough: 0x2 or 0x4 alone raises the notice
// listed for 0x6. Bits 0x40 and 0x80 are not in the table because they go to SplRunModeControl.
struct NoticeBit {
  DWORD source;
  DWORD flag;
  bool second;  // a bit of jobFlags2
};

// Pre-print status bits and the notice flags they set.
constexpr NoticeBit kStatusNotices[] = {
    {0x6, kSplNotice2, false},          {0x8, kSplNotice1, false},
    {0x10, kSpl2Notice8, true},         {0x20, kSpl2Notice16, true},
    {0x100, kSpl2Notice64, true},       {0x200, kSpl2Notice128, true},
    {0x400, kSpl2Notice2048, true},     {0x800, kSpl2Notice4096, true},
    {0x1000, kSpl2Notice1024, true},    {0x2000, kSpl2Notice256, true},
    {0x4000, kSpl2Notice512, true},     {0x8000, kSpl2Notice8192, true},
    {0x10000, kSpl2Notice16384, true},  {0x20000, kSpl2Notice32768, true},
    {0x40000, kSpl2Notice65536, true},
};

void SetNotice(SplJobContext* job, const NoticeBit& bit, bool on) {
  if (bit.second) {
    SplSetTo2(job, bit.flag, on);
  } else {
    SplSetTo(job, bit.flag, on);
  }
}

// The options of the job's first record.
void TakeOptions(SplJobContext* job, const BYTE* record, DWORD length) {
  // Each flag is set or cleared outright, so nothing left from before survives. The capture rule
  // at the end reads flags set here, so it must stay last.
  const CByteFields s(job->jobSettings);
  const WORD layout = s.U16(sb::kLayoutFlags);
  const DWORD sheet = s.U32(sb::kSheetFlags);
  SplSetTo(job, kSplCollate, s.U16(sb::kCollate) == 1);
  // The count is read as signed, so zero, one and negative values do not count as several copies.
  SplSetTo(job, kSplCaptureCopies, (layout & kSplLayoutCaptureCopies) && s.I16(sb::kCopies) > 1);
  SplSetTo(job, kSplBooklet, (layout & kSplLayoutNup) && s.U16(sb::kNupKind) == 2);
  SplSetTo(job, kSplTwoSided, layout & kSplLayoutTwoSided);
  SplSetTo(job, kSplNoProgressEstimate, sheet & kSplSheetNoEstimate);
  SplSetTo2(job, kSpl2PrinterTwoSided, sheet & kSplSheetPrinterTwoSided);
  SplSetTo2(job, kSpl2BackListReversed, s.U16(sb::kBackSideOrder) == 300);
  SplSetTo2(job, kSpl2BackListOdd, sheet & kSplSheetBackListOdd);
  if (layout & kSplLayoutTwoSided) {
    job->backSideMode = s.I16(sb::kBackSideMode);
    job->backSideValue = s.I16(sb::kBackSideValue);
  }
  // The settings' own notice bits are a fallback, used only when neither the driver UI nor the
  // registry gives a status.
  if (!SplGetPrePrintStatus(job, DevModeOf(record, length))) {
    const DWORD margin = s.U32(sb::kMarginFlags);
    SplSetTo(job, kSplNotice2, sheet & kSplSheetNotice2);
    SplSetTo(job, kSplNotice1, sheet & kSplSheetNotice1);
    SplSetTo2(job, kSpl2Notice8, sheet & kSplSheetNotice8);
    SplSetTo2(job, kSpl2Notice16, sheet & kSplSheetNotice10);
    SplSetTo2(job, kSpl2Notice128, sheet & kSplSheetNotice4000);
    SplSetTo2(job, kSpl2Notice64, sheet & kSplSheetNotice8000);
    SplSetTo2(job, kSpl2Notice256, sheet & kSplSheetNotice10000);
    SplSetTo2(job, kSpl2Notice512, margin & kSplMarginNotice20000);
    SplSetTo2(job, kSpl2Notice1024, margin & kSplMarginNotice40000);
    SplRunModeControl(job, sheet & kSplSheetModeNoticeOn, sheet & kSplSheetModeNoticeOff);
  }
  const bool collate = SplHas(job, kSplCollate);
  // With three copies, uncollated output sets this bit. Collated output sets it only when the job
  // is neither two-sided nor one job per copy.
  SplSetTo2(job, kSpl2CaptureWithoutEnd,
            SplHas(job, kSplCaptureCopies) &&
                (!collate || (!SplHas(job, kSplTwoSided) && !SplHas(job, kSplJobPerCopy))));
}

// The layout numbers of every record.
void TakeLayout(SplJobContext* job, const BYTE* record) {
  // Runs after TakeOptions, whose booklet flag it reads. That flag dates from the first record, so
  // a later record without the N-up bit still gets the booklet layout.
  const CByteFields s(job->jobSettings);
  const WORD layout = s.U16(sb::kLayoutFlags);
  DWORD perSheet = 1;
  if (layout & kSplLayoutNup) {
    switch (s.U16(sb::kNupKind)) {
      case 1:
        perSheet = 2;
        break;
      case 2:
        perSheet = 4;
        job->bookletOrder = s.I16(sb::kBookletOrder);
        break;
      case 3:
        perSheet = 4;
        break;
      default:
        break;
    }
  }
  if (SplHas(job, kSplBooklet)) perSheet = 4;
  LONG mode = static_cast<LONG>(perSheet);
  // A positive mode counts pages on a side, a negative one the tiles a page is spread over. Poster
  // code -3, for example, gives mode -16, and an unknown code falls back to 1.
  if (s.U32(sb::kSheetFlags) & kSplSheetPoster) {
    switch (s.I16(sb::kPosterCode)) {
      case -4:
        mode = -2;
        break;
      case -3:
        mode = -16;
        break;
      case -2:
        mode = -9;
        break;
      case -1:
        mode = -4;
        break;
      default:
        mode = 1;
        break;
    }
  }
  // A booklet overrides the poster as well: four pages on a sheet, two on each side.
  if (SplHas(job, kSplBooklet)) mode = 2;
  const DWORD tileMask = s.U32(sb::kTileMask);
  job->pagesPerSheet = perSheet;
  job->layoutMode = mode;
  // Only mask bits within the poster count. Mode -4 with mask 0x17 keeps 0x7, so three tiles are
  // printed, while printMask below receives the mask unchanged.
  job->tilesPerPage = mode > 0 ? 1u : static_cast<DWORD>(std::popcount(LowBits(tileMask, -mode)));
  job->privateLength = LoadLE16(record + 2);
  StoreLE32(job->pageHeader.printMask, mode > 0 ? 1u : tileMask);
  StoreLE32(job->pageData.flag, 1);
}

// Storing the length first marks this step as done. SplApplyJobSettings calls it only while the
// length is zero, so a driver UI that is absent or fails is not tried again with the next record.
void TakeUiJobData(SplJobContext* job, const BYTE* devMode) {
  StoreLE32(job->deviceData.length, sizeof(DeviceDataRecord));
  const DriverUi ui(job->dataFile);
  BYTE record[kUiJobDataSize] = {};
  StoreLE32(record, 1);
  SplStoreWide(record + 20, kPathChars, job->dataFile);
  WString printer = SplLoadWide(job->jobSettings + sb::kPrinterName, kPathChars);
  // The exports take the DEVMODE and the printer's name as theirs to read.
  DEVMODEW* const dm = DevModeArgument(devMode);
  BOOL filled = FALSE;
  // The older export is used only when the newer one is absent, not when the newer one fails.
  // Without a filled record the UI values stay as they were.
  if (auto ex2 = ui.Entry<GetJobDataEx2Fn>("DRVUIGetJobDataEx2")) {
    filled = ex2(dm, record, printer.data());
  } else if (auto ex = ui.Entry<GetJobDataExFn>("DRVUIGetJobDataEx")) {
    filled = ex(dm, record);
  }
  if (filled) {
    std::memcpy(job->deviceData.uiValue1, record + 560, 4);
    std::memcpy(job->deviceData.uiValue2, record + 564, 4);
    job->meterLayout[2] = LoadLE16(record + 568);
  }
  if (auto inkSet = ui.Entry<GetInkSetFn>("DRVUIGetInkSet")) inkSet(dm, job->inkSet, printer.data());
}

}  // namespace

// The strings in both records point into their local buffers, so they are copied before the
// buffers go. A string too long for its field ends the capture there, and the members set further
// down keep their earlier values.
void SplCaptureJobIdentity(SplJobContext* job) {
  StoreLE32(job->pageHeader.sheetNumber, 1);
  StoreLE32(job->pageData.length, sizeof(PageDataRecord));
  StoreLE32(job->jobDataBlock.jobId, job->jobId);
  std::vector<BYTE> buffer;
  bool sizeQueryFailed = false;
  if (SplGetJobInfo(job, 1, &buffer, &sizeQueryFailed)) {
    const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    job->jobSubmitted = info->Submitted;
    SplSetTo(job, kSplRawDatatype, info->pDatatype && WStringView(info->pDatatype) == u"RAW");
    job->documentName = info->pDocument ? info->pDocument : u"";
    if (!StoreField(job->jobDataBlock.documentName, info->pDocument) ||
        !StoreField(job->deviceData.jobPrinterName, info->pPrinterName) ||
        !StoreField(job->jobDataBlock.printerName, info->pPrinterName) ||
        !StoreField(job->jobDataBlock.machineName, info->pMachineName)) {
      return;
    }
    job->machineName = info->pMachineName ? info->pMachineName : u"";
  } else if (sizeQueryFailed) {
    // Marks only a failed size query. Job information that fails at a later step leaves the flag
    // alone.
    SplSet(job, kSplNoJobInfo);
  }
  DWORD needed = 0;
  // This call passes no buffer and only asks for the size. If it stays zero, the printer's names
  // and the driver key are left empty.
  GetPrinterW(job->printerHandle, 2, nullptr, 0, &needed);
  if (needed > 0) {
    std::vector<BYTE> printer(needed, 0);
    if (GetPrinterW(job->printerHandle, 2, printer.data(), needed, &needed)) {
      const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printer.data());
      job->portName = info->pPortName ? info->pPortName : u"";
      job->printerName = info->pPrinterName ? info->pPrinterName : u"";
      if (!StoreField(job->deviceData.portName, info->pPortName) ||
          !StoreField(job->jobDataBlock.portName, info->pPortName) ||
          !StoreField(job->deviceData.printerName, info->pPrinterName)) {
        return;
      }
      const WString key = WString(kDriverKeyRoot) + (info->pDriverName ? info->pDriverName : u"");
      // An overlong key is dropped rather than cut, since a shortened one could name another
      // driver. With an empty key, SplResolveWatermark and SplRunModeControl do no registry work.
      if (key.size() < kPathChars) job->driverKey = key;
    }
  }
  StoreLE32(job->deviceData.datatype, SplHas(job, kSplRawDatatype) ? 2 : 1);
}

// Answers 0 when the job control path or model name does not fit its field or the data file cannot
// be read, and 1 otherwise. Flags and layout are already changed when it fails.
int SplApplyJobSettings(SplJobContext* job, const BYTE* record, DWORD length, bool first) {
  SplResolveWatermark(job);
  if (first) TakeOptions(job, record, length);
  TakeLayout(job, record);
  const CByteFields s(job->jobSettings);
  const WString dataFile = SplLoadWide(job->jobSettings + sb::kDataFile, kPathChars);
  WString path;
  // Clears the last error so that an old one is not taken for this lookup's. An empty path without
  // an error place is no failure: the job goes on without a job control path.
  SetLastError(ERROR_SUCCESS);
  job->jobControlPath = SplGetModulePath(kModuleJobControl, dataFile, &path) ? path : WString();
  // A data file that cannot be read fails the settings with why.
  if (job->jobControlPath.empty() && !GetLastErrorPlace().empty()) return 0;
  WString model;
  // A data file that names no model is accepted. Only a name too long for the field fails.
  if (SplGetModuleKeyName(kModuleModelName, dataFile, &model) &&
      !SplStoreWide(job->deviceData.modelFile, kPathChars, SplFileNameOf(model))) {
    return 0;
  }
  if (!SplStoreWide(job->deviceData.jobControlPath, kPathChars, job->jobControlPath)) return 0;
  StoreLE32(job->deviceData.copies, static_cast<DWORD>(static_cast<LONG>(s.I16(sb::kCopies))));
  StoreLE32(job->deviceData.resolutionX, s.U16(sb::kResolutionX));
  StoreLE32(job->deviceData.greyBit,
            s.U16(sb::kColorMode) == 1 || (s.U32(sb::kMarginFlags) & kSplMarginGreyPreview) ? 1u : 0u);
  DWORD totalPages = 0;
  DWORD pagesPrinted = 0;
  // Only the low word of the printed count is added. When the counts cannot be had, the total is
  // 0.
  job->spoolerPages = SplGetJobCounts(job, nullptr, &totalPages, &pagesPrinted) ? totalPages + LOWORD(pagesPrinted) : 0;
  const LONG mode = job->layoutMode.load();
  // Bits add up: a reversed two-tile poster on a sheet wider than it is high gives 1 + 2 = 3.
  DWORD order = SplHas(job, kSplReverseOrder) ? 1u : 0u;
  if (mode == -2 && s.U32(sb::kSheetHeight) < s.U32(sb::kSheetWidth)) order |= 2;
  if (s.U32(sb::kMarginFlags) & kSplMarginDeviceBit) order |= 4;
  StoreLE32(job->deviceData.layoutMode, static_cast<DWORD>(mode));
  StoreLE32(job->deviceData.orderBits, order);
  const bool printerTwoSided = SplHas2(job, kSpl2PrinterTwoSided);
  // Bits 1 and 4 exclude each other, as two-sided printing by the printer replaces the job's own.
  // A booklet on such a printer gives 2 + 4 = 6.
  DWORD sides = 0;
  if (SplHas(job, kSplTwoSided) && !printerTwoSided) sides |= 1;
  if (SplHas(job, kSplBooklet)) sides |= 2;
  if (printerTwoSided) sides |= 4;
  StoreLE32(job->deviceData.sideBits, sides);
  job->backSideParity = (s.U16(sb::kLayoutFlags) & kSplLayoutBackParity) ? 1 : 0;
  StoreLE32(job->deviceData.backSideParity, job->backSideParity);
  if (LoadLE32(job->deviceData.length) == 0) TakeUiJobData(job, DevModeOf(record, length));
  job->meterLayout[0] = s.U16(sb::kMeterWord1);
  job->meterLayout[1] = s.U16(sb::kMeterWord2);
  return 1;
}

// Fills in the name and flags in jobSettings when the settings select a watermark by index only. A
// name already present is kept, so a mark resolved to a file is not looked up again.
void SplResolveWatermark(SplJobContext* job) {
  BYTE* settings = job->jobSettings;
  if (!(LoadLE16(settings + sb::kLayoutFlags) & kSplLayoutWatermark)) return;
  if (!SplLoadWide(settings + sb::kWatermarkName, kPathChars).empty() || job->driverKey.empty()) return;
  const SplRegKey key(job->registry, job->driverKey, kRegRead);
  WString folder;
  WString listName;
  if (!key.ReadString(u"OdFilesPath", &folder) || !SplGetModuleKeyName(kModuleWatermarkList, job->dataFile, &listName)) {
    return;
  }
  if (!folder.empty() && folder.back() != u'/') folder.push_back(u'/');
  SplFile list;
  if (!SplFile::OpenExisting(folder + SplFileNameOf(listName), false, &list)) return;
  BYTE header[kWatermarkFileHeader] = {};
  const std::uint64_t size = list.Size();
  // UINT64_MAX is the answer of a failed size query, so it must not reach the bounds check below.
  if (size == UINT64_MAX || !list.ReadAt(0, header, sizeof(header))) return;
  // Built-in marks first, then the user's.
  const std::uint64_t count = static_cast<std::uint64_t>(LoadLE32(header + 6)) + LoadLE32(header + 10);
  const WORD index = LoadLE16(settings + sb::kWatermarkIndex);
  // The index runs through both groups as one list. The counts were widened before adding, so
  // their sum cannot wrap and let a bad index through.
  if (index >= count) return;
  StoreLE16(settings + sb::kWatermarkFlags, LoadLE16(settings + sb::kWatermarkFlags) | 0x2);
  // Index 2 starts at 18 + 2 * 1496 = 3010, and the file must reach 4506 for the entry to be read
  // whole.
  const std::uint64_t at = kWatermarkFileHeader + static_cast<std::uint64_t>(index) * kWatermarkEntrySize;
  BYTE entry[kWatermarkEntrySize] = {};
  if (at + kWatermarkEntrySize > size || !list.ReadAt(at, entry, sizeof(entry))) return;
  // For this kind the name field holds four raw bytes of the entry instead of a path, and flag 0x8
  // tells the two apart.
  if (LoadLE32(entry + 6) == 2) {
    std::memset(settings + sb::kWatermarkName, 0, kPathFieldBytes);
    std::memcpy(settings + sb::kWatermarkName, entry + 2, 4);
    StoreLE16(settings + sb::kWatermarkFlags, LoadLE16(settings + sb::kWatermarkFlags) | 0x8);
  } else if (LoadLE32(entry + 2) != 0) {
    // A built-in text mark's bitmap is the driver's own drawing beside the
    // list: the list only names the file, never the folder to read it from.
    const WString name = CompanionFileName(SplLoadWide(entry + 442, kPathChars));
    SplStoreWide(settings + sb::kWatermarkName, kPathChars, name.empty() ? WString() : folder + name);
  } else {
    SplStoreWide(settings + sb::kWatermarkName, kPathChars, SplLoadWide(entry + 442, kPathChars));
  }
}

int SplGetPrePrintStatus(SplJobContext* job, const BYTE* devMode) {
  bool have = false;
  DWORD status = 0;
  {
    // The inner scope unloads the driver UI before the registry is read.
    const DriverUi ui(job->dataFile);
    if (auto get = ui.Entry<GetPrePrintStatusFn>("DRVUIGetPrePrintStatus")) {
      status = get(DevModeArgument(devMode), job->printerHandle);
      have = true;
    }
  }
  const SplRegKey clue(job->registry, kClueKey, kRegReadWrite);
  DWORD flags = 0;
  // A registry value replaces the driver UI's status entirely and also counts as a status when the
  // UI gave none.
  if (clue.ReadDword(u"OdPPCFLAGS", &flags)) {
    status = flags;
    have = true;
  }
  // Printing to a file suppresses the notices of either source. It does not itself count as a
  // status, so without a source the answer is still 0.
  if (job->portName == u"FILE:") status = 0;
  if (!have) return 0;
  // Status 0x110 sets kSpl2Notice8 and kSpl2Notice64 and clears the other notices in the table.
  for (const NoticeBit& bit : kStatusNotices) SetNotice(job, bit, (status & bit.source) != 0);
  SplRunModeControl(job, status & 0x40, status & 0x80);
  return 1;
}

// Both flags are cleared first, so a call that returns early leaves them off. The mode is kept per
// printer, below the driver's key.
void SplRunModeControl(SplJobContext* job, bool noticeOn, bool noticeOff) {
  SplClear2(job, kSpl2ModeNoticeOn | kSpl2StartOption20);
  if (job->driverKey.empty()) return;
  const SplRegKey key(job->registry, job->driverKey + u"\\" + job->printerName, kRegReadWrite);
  DWORD mode = 0;
  if (!key.ReadDword(u"ModeControl", &mode)) mode = 0;
  // Bit 0x2 outranks both requests. Otherwise bit 0x1 silences the notice: with mode 1, noticeOn
  // changes nothing, while noticeOff alone writes 0, so a later noticeOn takes effect again.
  if (mode & 0x2) {
    SplSet2(job, kSpl2StartOption20);
  } else if (noticeOn) {
    if (!(mode & 0x1)) SplSet2(job, kSpl2ModeNoticeOn);
  } else if (noticeOff && (mode & 0x1)) {
    key.WriteDword(u"ModeControl", mode & ~1u);
  }
}
