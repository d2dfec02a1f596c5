// The PDEV's life: enabled from the DEVMODE and the spooler's information,
// completed with the engine's handle, disabled with everything it holds.

#include <algorithm>
#include <cstring>
#include <memory>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/DisplayList.h"
#include "driver/gfx/Gfx.h"
#include "driver/gfx/GfxGuard.h"
#include "driver/ui/settings/DriverDevMode.h"
#include "platform/print/PrinterInfo.h"
#include "platform/print/WinSpool.h"
#include "platform/print/engine/EngServices.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

constexpr WORD kRefusedPrivateWord = 1172;

// Level-2 information of the printer or its driver, read into a buffer
// 16 bytes larger than asked for.
template <class Info, class Call>
bool ReadInfo(Call call, std::vector<BYTE>* buffer) {
  // The first call passes no buffer and only asks for the size; a size still at zero means
  // failure. The structure's string pointers point into the buffer, so names have to be copied out
  // before the buffer is filled again.
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  if (needed == 0) return false;
  buffer->assign(needed + 16, 0);
  return call(buffer->data(), needed + 16, &needed) != FALSE;
}

// Copies at most chars - 1 characters and then a NUL, so a longer name is cut; a null source gives
// an empty string. chars must be at least 1, because the NUL is written in any case.
void CopyWide(WCHAR* to, const WCHAR* from, std::size_t chars) {
  std::size_t i = 0;
  for (; from && from[i] && i + 1 < chars; ++i) to[i] = from[i];
  to[i] = 0;
}

}  // namespace

DHPDEV DrvEnablePDEV(DEVMODEW* devMode, LPWSTR, ULONG patterns, HSURF* patternHandles, ULONG capsBytes,
                     GDIINFO* gdiInfo, ULONG devInfoBytes, DEVINFO* devInfo, HDEV hdev, LPWSTR, HANDLE printer) {
  return GfxGuard<DHPDEV>(nullptr, [&]() -> DHPDEV {
    if (!devMode || !gdiInfo || !devInfo) return nullptr;
    const auto* bytes = reinterpret_cast<const BYTE*>(devMode);
    const std::size_t total = static_cast<std::size_t>(devMode->dmSize) + devMode->dmDriverExtra;
    constexpr std::size_t kLeadingVersionAt = offsetof(DriverDevMode, LeadingVersion);
    // The word is read only when the DEVMODE's own sizes say it reaches that far; a shorter
    // DEVMODE passes this test unread.
    if (total >= kLeadingVersionAt + 2 && LoadLE16(bytes + kLeadingVersionAt) == kRefusedPrivateWord) return nullptr;
    // The unique_ptr frees the PDEV on each refusal below. On success release() gives it up to the
    // engine as the handle, and DrvDisablePDEV deletes it.
    auto pdev = std::make_unique<GfxPdev>();
    pdev->engine = hdev;
    pdev->engineSurface = hdev;
    pdev->printer = printer;
    std::vector<BYTE> info;
    if (!ReadInfo<DRIVER_INFO_2W>([&](BYTE* b, DWORD n, DWORD* need) {
          return GetPrinterDriverW(printer, nullptr, 2, b, n, need);
        }, &info)) {
      return nullptr;
    }
    CopyWide(pdev->dataFile, reinterpret_cast<DRIVER_INFO_2W*>(info.data())->pDataFile, 260);
    if (!ReadInfo<PRINTER_INFO_2W>([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer, 2, b, n, need); },
                                   &info)) {
      return nullptr;
    }
    CopyWide(pdev->printerName, reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPrinterName, 260);
    GfxFillStreamTable(&pdev->streamModule);
    // A private copy, because GfxBuildJobSettings rescales values inside the DEVMODE it is given
    // and the caller's must stay as it was.
    std::memcpy(pdev->devMode, bytes, std::min(total, kDriverDevModeSize));
    pdev->devModeExtra = devMode->dmDriverExtra;
    // A DEVMODE without a resolution or a page size cannot give a page.
    if (!GfxDevModeHasGeometry(pdev->devMode)) return nullptr;
    LONG margin1 = 0, margin2 = 0;
    if (!GfxBuildJobSettings(pdev->jobSettings, pdev->devMode, printer, &margin1, &margin2)) return nullptr;
    // Local structures let the steps below work on full-sized ones; the caller's are written only
    // after completion succeeds, cut to the byte counts it gave.
    GDIINFO gdi{};
    DEVINFO caps{};
    GfxComputeDevice(pdev.get(), margin1, margin2, &gdi, &caps);
    const CByteFields settings(pdev->jobSettings);
    settings.SetU16(js::kPageWidthPixels, pdev->page.width);
    settings.SetU16(js::kPageHeightPixels, pdev->page.height);
    const SHORT paper = settings.I16(js::kPaperSize);
    // Codes 768 to 777 are carried as 256 and others unchanged: 770 gives 256, 9 stays 9.
    settings.SetU16(js::kPaperCode, paper >= 768 && paper <= 777 ? 256 : static_cast<WORD>(paper));
    if (patternHandles) std::fill(patternHandles, patternHandles + patterns, nullptr);
    pdev->engineWord = kEngineDisplayList | kEngineColour;
    GfxFillDisplayListSlots(&pdev->engineModule);
    // A slot holds a generic function pointer, so the table must be filled first and the entry
    // cast back to its real signature before the call.
    auto complete = reinterpret_cast<DlCompletePdevFn>(pdev->engineModule.slots[kSlotCompletePdev]);
    if (!complete(pdev.get(), pdev->jobSettings, &gdi, &caps)) return nullptr;
    pdev->engineWord |= kEngineSetUp;
    std::memcpy(gdiInfo, &gdi, std::min<std::size_t>(capsBytes, sizeof(gdi)));
    std::memcpy(devInfo, &caps, std::min<std::size_t>(devInfoBytes, sizeof(caps)));
    return reinterpret_cast<DHPDEV>(pdev.release());
  });
}

void DrvCompletePDEV(DHPDEV handle, HDEV hdev) {
  if (GfxPdev* pdev = GfxPdevOf(handle)) pdev->engineSurface = hdev;
}

void DrvDisablePDEV(DHPDEV handle) {
  GfxPdev* pdev = GfxPdevOf(handle);
  if (!pdev) return;
  if (pdev->palette) EngDeletePalette(pdev->palette);
  // The release slot needs a live PDEV and loaded modules, so it runs before the libraries are
  // freed and the object deleted; in the other order the pointer could lead into unloaded code.
  reinterpret_cast<DlPdevFn>(pdev->engineModule.slots[kSlotReleasePdev])(pdev);
  for (GfxModuleRecord* record : {&pdev->streamModule, &pdev->engineModule, &pdev->jobModule}) {
    if (record->module) FreeLibrary(record->module);
    record->module = nullptr;
  }
  pdev->signature = 0;
  delete pdev;
}

// The index is the slot number that callers rely on, so entries must not be renumbered; slots 1
// and 2 both close the stream.
void GfxFillStreamTable(GfxModuleRecord* record) {
  static const std::pair<std::size_t, PFN> kStreamFunctions[] = {
      {0, reinterpret_cast<PFN>(&OstCreate)},      {1, reinterpret_cast<PFN>(&OstClose)},
      {2, reinterpret_cast<PFN>(&OstClose)},       {3, reinterpret_cast<PFN>(&OstWrite)},
      {4, reinterpret_cast<PFN>(&OstWriteString)}, {5, reinterpret_cast<PFN>(&OstWriteByte)},
      {6, reinterpret_cast<PFN>(&OstFlush)},       {7, reinterpret_cast<PFN>(&OstPrintf)},
      {8, reinterpret_cast<PFN>(&OstBeginUnit)},   {9, reinterpret_cast<PFN>(&OstEndUnit)},
  };
  for (const auto& [index, function] : kStreamFunctions) record->slots[index] = function;
}
