// The job module and the document: binding the job module named by the
// driver data file, the surface with its stream, documents and pages,
// handing a job over on reset, and the escapes the driver answers.

#include <cstring>
#include <string>
#include <utility>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/DisplayList.h"
#include "driver/gfx/Gfx.h"
#include "driver/gfx/GfxGuard.h"
#include "driver/gfx/JobModule.h"
#include "driver/gfx/SpoolRecords.h"
#include "driver/ui/settings/DevModeFields.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/print/engine/EngServices.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/system/files/PrivateProfile.h"

namespace {

// Carries a print job from the loading of its job module to the end of its document.
// GfxBindJobModule finds the module's path through the driver data file and lets it fill
// jobModule.slots. DrvEnableSurface then creates a stream whose writer is one of those slots, and
// DrvStartDoc opens the job and makes it the stream's writerContext. Pages and documents then step
// both the display-list engine and the job module, with the stream flushed in between. The PDEV
// owns the stream, job and module until DrvDisableSurface releases them or DrvResetPDEV moves the
// job and module to another PDEV.
constexpr WCHAR kModuleSection[] = u"User Mode Printer Driver Information";

// The numbers have gaps, so a key is found by comparing numbers, not by position: 3 gives
// ImagePageModule, 4 gives nothing.
const std::pair<DWORD, const WCHAR*> kModuleKeys[] = {
    {1, u"ResourceModule64"}, {2, u"UserIFModule"},   {3, u"ImagePageModule"},  {5, u"JournalModule"},
    {6, u"CompressModule"},   {7, u"OutputModule"},   {22, u"UIResourceModule"}, {23, u"TagFileModule"},
    {24, u"Form3Module"},     {25, u"HelpFile"},      {26, u"HelpFileS"},       {32, u"WatFileI"},
    {39, u"DispMsgModule"},   {43, u"UMDModule"},     {51, u"ManualSetData"},   {52, u"StampMarkData"},
    {53, u"MNLFile"},         {54, u"KeltFile"},      {55, u"TagData"},         {63, u"StatusPrintModule"},
    {74, u"ODWSRUN"},         {75, u"ODWSENV"},       {76, u"ODWSTMS"},         {77, u"ODWSRCV"},
    {78, u"KMOutputModule"},  {80, u"FreePaperData"}, {81, u"FRPFile"},         {82, u"UserIFModuleHighEnd"},
    {83, u"UMDModuleNT4"},    {84, u"UIResourceModuleHighend"}, {85, u"StampResourceModule64"},
    {86, u"StampMarkDll"},    {91, u"HelpFileHighEnd"}, {92, u"HelpFileHighEndS"}, {95, u"Kelt3Module"},
    {99, u"ConfigFile"},
};

// An unchecked cast of a slot that the module's OdEnable filled. A slot may be null, so the code
// here that calls one tests it first.
template <class Fn>
Fn Umd(GfxPdev* pdev, UmdEntry entry) {
  return reinterpret_cast<Fn>(pdev->jobModule.slots[entry]);
}

template <class Fn>
Fn Engine(GfxPdev* pdev, std::size_t slot) {
  return reinterpret_cast<Fn>(pdev->engineModule.slots[slot]);
}

// Goes by the surface's dhpdev alone; the surface type is not tested.
GfxPdev* PdevOfDeviceSurface(SURFOBJ* surface) { return GfxPdevOfSurface(surface); }

// A page or document that failed because its stream broke fails with the
// stream's reason (the job module said it when it refused the bytes).
BOOL Failed(GfxPdev* pdev) {
  std::string place;
  // When the stream reports no error, the last error stays as it was. The result is FALSE either
  // way, so callers can return it directly.
  if (const DWORD error = OstFailure(pdev->stream, &place)) SetLastErrorAt(error, place);
  return FALSE;
}

// Does nothing without a job, so it may be called repeatedly. The stream's writerContext is
// cleared too, since it would otherwise still point to the closed job.
void CloseJob(GfxPdev* pdev) {
  if (!pdev->job) return;
  if (auto close = Umd<PFN_DrvSplJob>(pdev, kUmdClose)) close(pdev->job);
  pdev->job = nullptr;
  if (pdev->stream) pdev->stream->writerContext = nullptr;
}

}  // namespace

int GfxGetModuleKeyName(DWORD module, LPCWSTR dataFile, LPWSTR value, DWORD size) {
  const WCHAR* key = nullptr;
  for (const auto& [number, name] : kModuleKeys) {
    if (number == module) key = name;
  }
  if (!key || !value || size == 0) return 0;
  // "Error" is the default that marks a missing key, so a key whose value is that very word also
  // counts as missing. The buffer needs at least 6 characters, or the marker would be cut and not
  // recognised.
  GetPrivateProfileStringW(kModuleSection, key, u"Error", value, size, dataFile);
  return std::u16string_view(value) == u"Error" ? 0 : 1;
}

// Returns 1 with the path written, or 0 with the path untouched. The caller's buffer must hold 260
// characters, as its size is not passed.
int GfxGetModulePath(HANDLE printer, DWORD module, LPWSTR path) {
  DWORD needed = 0;
  // The first call has no buffer and serves only to learn the size; the second fetches the data.
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return 0;
  std::vector<BYTE> buffer(needed + 16, 0);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed + 16, &needed)) return 0;
  // This points into the buffer, which therefore has to outlive the last use of dataFile below.
  const WCHAR* dataFile = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDataFile;
  if (!dataFile) return 0;
  WCHAR value[261] = {};
  if (!GfxGetModuleKeyName(module, std::u16string(dataFile).substr(0, 260).c_str(), value, 261)) return 0;
  std::u16string result = CompanionFilePath(dataFile, value);
  if (result.empty()) return 0;
  // 259 characters and the closing zero make up the 260 the caller provides.
  result = result.substr(0, 259);
  std::memcpy(path, result.c_str(), (result.size() + 1) * sizeof(WCHAR));
  return 1;
}

int GfxBindJobModule(GfxPdev* pdev) {
  // A module that is already bound is kept, including one taken over through DrvResetPDEV.
  if (pdev->jobModule.module) return 1;
  WCHAR path[260] = {};
  if (!GfxGetModulePath(pdev->printer, kModuleJob, path)) return 0;
  HMODULE module = LoadLibraryW(path);
  if (!module) return 0;
  auto enable = reinterpret_cast<PFN_OdEnable>(GetProcAddress(module, "OdEnable"));
  if (!enable || !enable(pdev->jobModule.slots)) {
    // The last error is held across FreeLibrary, so that DrvEnableSurface can still report why the
    // module refused.
    const CKeptLastError kept;
    FreeLibrary(module);
    // OdEnable may have filled some slots before failing, and those would point into the unloaded
    // library.
    std::fill(std::begin(pdev->jobModule.slots), std::end(pdev->jobModule.slots), nullptr);
    return 0;
  }
  // Set only after OdEnable has succeeded, so a non-null module means that the slots are filled.
  pdev->jobModule.module = module;
  return 1;
}

// The order is fixed: the stream's writer is a job module slot, so the module is bound first, and
// the surface is created last, when the PDEV already has its stream. There is no job yet;
// DrvStartDoc connects it.
HSURF DrvEnableSurface(DHPDEV handle) {
  return GfxGuard<HSURF>(nullptr, [&]() -> HSURF {
    GfxPdev* pdev = GfxPdevOf(handle);
    if (!pdev) return nullptr;
    // Cleared so that an error left by some earlier call is not taken for the binding's reason
    // below.
    SetLastError(ERROR_SUCCESS);
    if (!GfxBindJobModule(pdev)) {
      // The binding's own reason where it told one: a job module that
      // cannot be loaded, a driver data file that cannot be read.
      if (GetLastError() == ERROR_SUCCESS) EngSetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    const CByteFields settings(pdev->jobSettings);
    OstCreateParams params{};
    params.flags = kOstCreatePrinter;
    // Framing is asked for only when the settings leave copies to the driver and more than one
    // copy is wanted.
    if ((settings.U16(js::kFlags) & kJsDriverCopies) && CDevModeFields(pdev->devMode).GetCopies() > 1) {
      params.flags |= kOstCreateFramed;
    }
    params.printer = pdev->printer;
    params.writer = Umd<OstWriter>(pdev, kUmdWritePrinter);
    params.capacity = kGfxStreamCapacity;
    if (OstCreate(&params, &pdev->stream) != kOstOk) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return Engine<DlCreateSurfaceFn>(pdev, kSlotCreateSurface)(pdev);
  });
}

// Releases in reverse order of use. The stream closes while its job is still open, and the library
// goes last because CloseJob calls into it. After DrvResetPDEV has moved the job and module away,
// those two steps find null and do nothing.
void DrvDisableSurface(DHPDEV handle) {
  GfxGuard<int>(0, [&] {
    GfxPdev* pdev = GfxPdevOf(handle);
    if (!pdev) return 0;
    Engine<DlPdevFn>(pdev, kSlotDeleteSurface)(pdev);
    if (pdev->stream) OstClose(pdev->stream);
    // Must be null before CloseJob, which would otherwise write into the closed stream.
    pdev->stream = nullptr;
    CloseJob(pdev);
    if (pdev->jobModule.module) FreeLibrary(pdev->jobModule.module);
    pdev->jobModule.module = nullptr;
    return 1;
  });
}

// Two flags choose the path. With no header written, a new document begins. With header and reset
// both set, the document continues on a new PDEV. With a header but no reset, the call is refused.
BOOL DrvStartDoc(SURFOBJ* surface, LPWSTR documentName, DWORD jobId) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = PdevOfDeviceSurface(surface);
    if (!pdev) return FALSE;
    pdev->page.documentValue = 2000;
    if (documentName) {
      std::size_t i = 0;
      // At most 63 characters are kept, and the zero takes the 64th place: a name of 100
      // characters loses its last 37. A null name leaves the earlier one standing.
      for (; documentName[i] && i < 63; ++i) pdev->documentName[i] = documentName[i];
      pdev->documentName[i] = 0;
    }
    const bool header = pdev->flags & kPdevHeaderWritten;
    const bool reset = pdev->flags & kPdevReset;
    // A document already under way is refused before any job is opened.
    if (header && !reset) {
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // A job handed over by DrvResetPDEV goes on under the new PDEV. In the other cases a fresh job
    // is started.
    if (!(reset && pdev->job)) {
      // A job left from an ended document is closed, never just dropped.
      CloseJob(pdev);
      auto start = Umd<PFN_DrvSplStartDoc>(pdev, kUmdStartDoc);
      pdev->job = start ? start(pdev->printer, jobId, pdev->dataFile) : nullptr;
      if (!pdev->job) return FALSE;
    }
    if (!pdev->stream) return FALSE;
    // Needed for a handed-over job as well, because the new PDEV has a stream of its own that does
    // not know the job yet. It has to be set before the job record is written.
    pdev->stream->writerContext = pdev->job;
    if (!header) {
      if (!GfxWriteJobRecord(pdev, 1)) return FALSE;
      // The flags change only once the record is written, so a failed write does not mark the
      // header as done.
      pdev->flags = (pdev->flags | kPdevHeaderWritten) & ~kPdevReset;
    } else {
      if (!GfxWriteJobRecord(pdev, 0)) return FALSE;
      pdev->flags &= ~kPdevReset;
    }
    return Engine<DlPdevFn>(pdev, kSlotStartDoc)(pdev);
  });
}

// The job module is told first; if there is no job or it refuses the page, the display-list engine
// never starts it.
BOOL DrvStartPage(SURFOBJ* surface) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = PdevOfDeviceSurface(surface);
    if (!pdev) return FALSE;
    auto start = Umd<PFN_DrvSplJob>(pdev, kUmdStartPage);
    if (!pdev->job || !start || !start(pdev->job)) return FALSE;
    return Engine<DlPdevFn>(pdev, kSlotStartPage)(pdev);
  });
}

// The display-list engine ends the page, the flush pushes its bytes out, and only then does the
// job module hear of the end. All three steps are tried even if an earlier one fails, so that the
// job module's page is closed too.
BOOL DrvSendPage(SURFOBJ* surface) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = PdevOfDeviceSurface(surface);
    if (!pdev) return FALSE;
    const BOOL ended = Engine<DlPdevFn>(pdev, kSlotEndPage)(pdev);
    const DWORD flushed = pdev->stream ? OstFlush(pdev->stream) : 0;
    auto endPage = Umd<PFN_DrvSplJob>(pdev, kUmdEndPage);
    const BOOL taken = pdev->job && endPage ? endPage(pdev->job) : FALSE;
    if (ended && flushed && taken) return TRUE;
    // If the job module refused, its own last error stands. If it accepted, the fault lay before
    // it, and the stream's reason is reported.
    return taken ? Failed(pdev) : FALSE;
  });
}

// Ends the document but leaves the job open: the next DrvStartDoc or DrvDisableSurface closes it.
// Without a job the result is FALSE.
BOOL DrvEndDoc(SURFOBJ* surface, FLONG) {
  return GfxGuard<BOOL>(FALSE, [&] {
    GfxPdev* pdev = PdevOfDeviceSurface(surface);
    if (!pdev) return FALSE;
    Engine<DlPdevFn>(pdev, kSlotEndDoc)(pdev);
    // The document's tail must have left: a failed last flush is reported.
    const DWORD flushed = pdev->stream ? OstFlush(pdev->stream) : 0;
    // The job module knows whether the job reached the printer; its
    // failure (nothing written) is the document's.
    BOOL delivered = FALSE;
    if (pdev->job) {
      if (auto end = Umd<PFN_DrvSplJob>(pdev, kUmdEndDoc)) delivered = end(pdev->job);
    }
    // Cleared before the results are examined, so that even a failed document does not block the
    // next DrvStartDoc.
    pdev->flags &= ~kPdevHeaderWritten;
    if (!delivered) return FALSE;
    return flushed ? TRUE : Failed(pdev);
  });
}

// Moves the job and the job module, but not the stream, from the old PDEV to the new. The new one
// must not hold a job or module of its own, as both are overwritten without being closed.
BOOL DrvResetPDEV(DHPDEV oldHandle, DHPDEV newHandle) {
  GfxPdev* from = GfxPdevOf(oldHandle);
  GfxPdev* to = GfxPdevOf(newHandle);
  if (!from || !to) return FALSE;
  // The new PDEV takes over the old one's header state in place of its own. If the old header was
  // written, the next DrvStartDoc sees header and reset together and writes a continuing record.
  to->flags = (to->flags & ~kPdevHeaderWritten) | (from->flags & kPdevHeaderWritten) | kPdevReset;
  to->job = from->job;
  from->job = nullptr;
  to->jobModule = from->jobModule;
  // With both pointers null, disabling the old surface neither closes the job nor unloads the
  // library that the new PDEV now uses.
  from->jobModule.module = nullptr;
  return TRUE;
}

ULONG DrvEscape(SURFOBJ* surface, ULONG escape, ULONG inputBytes, void* input, ULONG outputBytes, void* output) {
  return GfxGuard<ULONG>(0, [&]() -> ULONG {
    switch (escape) {
      case QUERYESCSUPPORT: {
        if (!input || inputBytes < 4) return 0;
        const DWORD asked = LoadLE32(input);
        return asked == QUERYESCSUPPORT || asked == GETPHYSPAGESIZE || asked == GETPRINTINGOFFSET ||
                       asked == PASSTHROUGH || asked == GETTECHNOLOGY
                   ? 1
                   : 0;
      }
      case GETPHYSPAGESIZE:
      case GETPRINTINGOFFSET: {
        GfxPdev* pdev = PdevOfDeviceSurface(surface);
        if (!pdev) return 0;
        const bool size = escape == GETPHYSPAGESIZE;
        const DWORD x = size ? pdev->page.width : pdev->page.offsetX;
        const DWORD y = size ? pdev->page.height : pdev->page.offsetY;
        // scaleX10 is ten times the percentage, so dividing by 10 gives the percentage back. A
        // width of 4961 at 50 percent becomes 2480500, then 24805, then 2480; fractions are
        // dropped.
        const DWORD scaled[2] = {x * 10 * (pdev->page.scaleX10 / 10) / 100 / 10,
                                 y * 10 * (pdev->page.scaleY10 / 10) / 100 / 10};
        // Both values are written or neither: a buffer below 8 bytes stays untouched, yet the
        // answer is still 1.
        if (output && outputBytes >= sizeof(scaled)) {
          StoreLE32(output, scaled[0]);
          StoreLE32(static_cast<BYTE*>(output) + 4, scaled[1]);
        }
        return 1;
      }
      case PASSTHROUGH: {
        GfxPdev* pdev = PdevOfDeviceSurface(surface);
        // The input starts with a 16-bit count, followed by the data. Requiring 2 bytes here also
        // keeps the unsigned inputBytes - 2 below from wrapping around.
        if (!pdev || !input || inputBytes < 2 || !pdev->stream) return 0;
        const WORD count = LoadLE16(input);
        // Only what the input holds is read.
        if (count > inputBytes - 2) return 0;
        // The first flush sends what is already waiting, so that the passed-through data keeps its
        // place after it. The head goes out next, on its own.
        if (!OstFlush(pdev->stream) || !GfxWritePassThroughHead(pdev, count) || !OstFlush(pdev->stream)) return 0;
        if (count == 0) return 0;
        if (!OstWrite(pdev->stream, static_cast<BYTE*>(input) + 2, count) || !OstFlush(pdev->stream)) return 0;
        return count;
      }
      case GETTECHNOLOGY: {
        static const char kTechnology[] = "QXP/Page";
        // The text takes 9 bytes with its zero. A shorter buffer gets only what fits and no
        // terminator: 4 bytes receive "QXP/".
        if (output) std::memcpy(output, kTechnology, std::min<std::size_t>(sizeof(kTechnology), std::min<ULONG>(outputBytes, 10)));
        return 1;
      }
      default:
        return 0;
    }
  });
}
