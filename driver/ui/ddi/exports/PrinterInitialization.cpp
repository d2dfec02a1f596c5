/*
 * Prepares a printer by checking the model flags and what the registry already holds, then writing
 * printer data and driver values through a settings object built for the call. The files path and
 * PM flag are kept when usable values exist, so ResetDriverRegistryValues has to run before
 * InitializePrinter when they are to be written afresh. An upgrade initialises first, then merges
 * the printer's stored DEVMODE into new settings and hands the result back to the spooler.
 */
#include "driver/ui/ddi/exports/PrinterInitialization.h"

#include <filesystem>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/exports/PrinterInfoAccess.h"
#include "driver/ui/ddi/exports/ScopedSettings.h"
#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

namespace {

constexpr DWORD kTempFilePathId = 103;
constexpr DWORD kFilesPathId = 105;
constexpr DWORD kPmFlagId = 107;
constexpr DWORD kCutterInfoId = 115;
constexpr DWORD kCorrectionProfileId = 126;
constexpr int kKeyUmdModuleNt4 = 30;
constexpr int kKeyCorrectionResource = 29;
constexpr WCHAR kDriverKeyRoot[] = u"SOFTWARE\\Ondix\\PRINTER\\";

// Probes a value by reading it into a scratch buffer and dropping the data. The byte count passed
// in must not exceed the buffer's 520, room for 260 two-byte characters; on failure the reported
// size is 0.
bool ValueReadable(CDriverSettings* settings, DWORD id, DWORD bytes, DWORD* size = nullptr) {
  BYTE buffer[520] = {};
  DWORD read = bytes;
  const bool ok = settings->QueryValue(nullptr, nullptr, id, buffer, &read, 0) == ERROR_SUCCESS;
  if (size) *size = ok ? read : 0;
  return ok;
}

void SetStringPrinterData(CDriverSettings* settings, HANDLE printer, LPCWSTR name, const WString& text) {
  settings->SetPrinterDataChecked(printer, name, REG_SZ, text.c_str(),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
}

void InitDriverRegistryKey(CDriverSettings* settings, LPCWSTR driverName) {
  WCHAR key[MAX_PATH] = {};
  SafeStrCopyW(key, MAX_PATH, kDriverKeyRoot);
  SafeStrCatW(key, MAX_PATH, driverName);
  WCHAR folder[MAX_PATH] = {};
  const bool haveFolder = settings->CreateDriverDataFolder(folder, MAX_PATH) && folder[0];
  CreatePrinterKeyWithAcl(settings, key, 0);
  DWORD size = 0;
  // Two bytes are just the terminator of an empty string, so such a value counts as missing.
  if (haveFolder && (!ValueReadable(settings, kFilesPathId, 520, &size) || size <= 2)) {
    WString path = folder;
    // haveFolder requires a first character, so back() is not called on an empty string.
    if (path.back() != u'/') path.push_back(u'/');
    SetRegistryValueById(settings, nullptr, nullptr, kFilesPathId, REG_SZ, path.c_str(),
                       static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR)), 0);
  }
  if (!ValueReadable(settings, kPmFlagId, 2)) {
    const BYTE one[2] = {1, 0};
    SetRegistryValueById(settings, nullptr, nullptr, kPmFlagId, REG_BINARY, one, sizeof one, 0);
  }
}

void SetCorrectionProfilePath(CDriverSettings* settings) {
  WCHAR path[MAX_PATH] = {};
  if (!settings->GetKeyPath(kKeyCorrectionResource, path, MAX_PATH) || !path[0]) return;
  const WString text = path;
  SetRegistryValueById(settings, nullptr, nullptr, kCorrectionProfileId, REG_SZ, text.c_str(),
                     static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)), 0);
}

}  // namespace

BOOL InitializePrinter(HANDLE printer) {
  ScopedSettings settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
  if (!settings) return FALSE;
  const LockedPtr<BYTE> driver = GetPrinterDriverInfoAlloc(printer, 2);
  if (!driver) return FALSE;
  CDriverSettings* s = settings.get();

  WCHAR module[MAX_PATH] = {};
  if (s->GetKeyPath(kKeyUmdModuleNt4, module, MAX_PATH) && module[0]) {
    // Keeps only the last part of the path, so /a/b/um.dll is stored as um.dll.
    const WString fileName = Utf8ToUtf16(std::filesystem::path(Utf16ToUtf8(module)).filename().string());
    SetStringPrinterData(s, printer, u"SPLUserModePrinterDriver", fileName);
  }
  InitDriverRegistryKey(s, AsDriverInfo2(driver)->pName ? AsDriverInfo2(driver)->pName : u"");
  SetCorrectionProfilePath(s);
  if (s->TestModelFlags20(0x20)) {
    const DWORD one = 1;
    s->SetPrinterDataChecked(printer, u"CBT Enable", REG_DWORD, &one, sizeof one);
  }
  if (s->TestModelFlags20(0x3000000)) SetSilentFlag(s, s->TestModelFlags20(0x2000000) ? 1 : 0);
  if (s->TestModelFlags24(0x18) || s->TestModelFlags24(0x60)) {
    LONG platen = 0;
    // The two parts add up independently: 0x10 alone gives 1, 0x40 alone 2 and both 3. Zero is
    // written when a group test passes without its inner bit; with neither group nothing is
    // written.
    if (s->TestModelFlags24(0x18) && s->TestModelFlags24(0x10)) platen += 1;
    if (s->TestModelFlags24(0x60) && s->TestModelFlags24(0x40)) platen += 2;
    SetPlatenInfo(s, platen);
  }
  if (s->TestModelFlags28(0x30)) {
    DWORD size = 0;
    // A readable value of at least 2 bytes is left alone, so an earlier cutter setting survives;
    // ResetDriverRegistryValues does not delete it either.
    if (!ValueReadable(s, kCutterInfoId, 4, &size) || size < 2) {
      const DWORD cutter = s->TestModelFlags28(0x20) ? 1 : 0;
      SetRegistryValueById(s, nullptr, nullptr, kCutterInfoId, REG_DWORD, &cutter, sizeof cutter, 0);
    }
  }
  s->EnsureLoaded(2);
  s->EnsureLoaded(3);
  return TRUE;
}

BOOL ResetDriverRegistryValues(HANDLE, CDriverSettings* settings) {
  for (DWORD id : {kTempFilePathId, kFilesPathId, kPmFlagId}) {
    if (ValueReadable(settings, id, 520)) DeleteRegistryValueById(settings, nullptr, nullptr, id, 0);
  }
  return TRUE;
}

BOOL UpgradePrinterDevMode(HANDLE printer) {
  LockedPtr<BYTE> info = GetPrinterInfoAlloc(printer, 2);
  if (!info) return FALSE;
  auto* printerInfo = reinterpret_cast<PRINTER_INFO_2W*>(info.get());
  if (!printerInfo->pDevMode) return FALSE;
  ScopedSettings settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
  if (!settings || !settings->LoadFromDevMode(printerInfo->pDevMode, printer)) return FALSE;
  // The replacement pointer comes from settings, so that object must outlive the SetPrinterW call.
  // The other fields go back as the spooler returned them.
  printerInfo->pDevMode = settings->GetPublicDevMode();
  SetPrinterW(printer, 2, info.get(), 0);
  return TRUE;
}

BOOL DrvUpgradePrinter(DWORD level, LPBYTE info) {
  return GuardExport<BOOL>(FALSE, [&]() -> BOOL {
    const auto* upgrade = reinterpret_cast<const DRIVER_UPGRADE_INFO_1*>(info);
    ScopedPrinter printer;
    // The order of the tests matters: the name is read only once level 1 and a non-null pointer
    // are established. A printer that cannot be opened also reports ERROR_INVALID_PARAMETER.
    if (level != 1 || !upgrade || !printer.Open(upgrade->pPrinterName, PRINTER_ALL_ACCESS)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    const BOOL initialised = InitializePrinter(printer.Get());
    const BOOL upgraded = initialised ? UpgradePrinterDevMode(printer.Get()) : FALSE;
    return initialised && upgraded ? TRUE : FALSE;
  });
}
