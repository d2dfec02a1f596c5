// The settings object itself: construction from a printer, validity, the
// factories and the forwarders of the user settings file.

#include "driver/ui/settings/DriverSettings.h"

#include <cstring>
#include <new>
#include <vector>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverDevMode.h"
#include "driver/ui/settings/PrinterInfo2.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"

namespace {

constexpr DWORD kMessageDialogFlagsId = 120;

// The printer and driver names from the spooler's level 2 information.
bool SpoolerNames(const std::vector<BYTE>& printerInfo2, WCHAR* printerName, WCHAR* driverName) {
  // Only a buffer too short for the record fails; a missing name inside it does not.
  if (printerInfo2.size() < sizeof(PRINTER_INFO_2W)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo2.data());
  SafeStrCopyW(printerName, MAX_PATH, info->pPrinterName ? info->pPrinterName : u"");
  SafeStrCopyW(driverName, MAX_PATH, info->pDriverName ? info->pDriverName : u"");
  return true;
}

}  // namespace

// Validity is set as the last step, so each early return leaves an object that
// CreateDriverSettings deletes. A given name takes precedence over the spooler's, separately for
// printer and driver.
CDriverSettings::CDriverSettings(void* devMode, HANDLE printer, LPCWSTR printerName, LPCWSTR driverName)
    : CDevModeFields(devMode) {
  if (!printer) return;
  if (!devMode) {
    if (!AllocateDevMode()) return;
    // Set at once, so the destructor frees the buffer if a later step returns early.
    m_ownsDevMode = TRUE;
  }
  m_printer = printer;
  // The spooler's information is read once here for both the names and the
  // stored settings: they then come from the same moment of the printer.
  const bool needsNames = !printerName || !driverName;
  // With both names given and a borrowed DEVMODE, the spooler is not asked at all.
  const std::vector<BYTE> printerInfo2 = needsNames || m_ownsDevMode ? ReadPrinterInfo2(printer) : std::vector<BYTE>();
  WCHAR spoolerPrinter[MAX_PATH] = {};
  WCHAR spoolerDriver[MAX_PATH] = {};
  if (needsNames && !SpoolerNames(printerInfo2, spoolerPrinter, spoolerDriver)) return;
  SafeStrCopyNW(m_printerName, MAX_PATH, printerName ? printerName : spoolerPrinter, MAX_PATH - 1);
  // Must come before FillOwnDevMode, which reads this name back to check the printer's stored
  // DEVMODE.
  CDevModeFields::SetDriverName(driverName ? driverName : spoolerDriver);
  Init(m_printerName, CDevModeFields::GetDriverName(), printer);
  if (m_ownsDevMode && !FillOwnDevMode(printerInfo2)) {
    // Ownership is cleared along with the buffer, so the destructor does not free it a second
    // time.
    FreeDevMode();
    m_ownsDevMode = FALSE;
    return;
  }
  LONG flags = 0;
  DWORD size = sizeof flags;
  // Runs after the DEVMODE is filled, because copying the stored one replaces all 1016 bytes,
  // dialog flags included. When the value cannot be read, the flags already in the DEVMODE stay.
  if (RegSettings().QueryValue(nullptr, nullptr, kMessageDialogFlagsId, &flags, &size, 0) == ERROR_SUCCESS)
    SetDialogFlags(flags);
  m_valid = TRUE;
}

bool CDriverSettings::FillOwnDevMode(const std::vector<BYTE>& printerInfo2) {
  WCHAR driverName[32] = {};
  SafeStrCopyW(driverName, 32, CDevModeFields::GetDriverName());
  // A rejected stored DEVMODE leaves the buffer untouched, so SetDefaults still finds the driver
  // name written by the constructor.
  if (TakePrinterDriverDevMode(printerInfo2, driverName, reinterpret_cast<BYTE*>(GetDevMode()))) return true;
  return SetDefaults() != FALSE;
}

CDriverSettings::~CDriverSettings() {
  // A borrowed DEVMODE stays with the caller that supplied it.
  if (m_ownsDevMode) FreeDevMode();
}

BOOL CDriverSettings::IsValid() { return m_valid; }

BOOL CDriverSettings::SaveUserSettingsFile() { return CUcfFile::Save(TRUE); }

CDriverSettings* CreateDriverSettings(void* devMode, HANDLE printer, LPCWSTR printerName, LPCWSTR driverName) {
  auto* settings = new (std::nothrow) CDriverSettings(devMode, printer, printerName, driverName);
  // Deleting an invalid object also releases a DEVMODE it allocated before its constructor gave
  // up.
  if (settings && !settings->IsValid()) {
    delete settings;
    settings = nullptr;
  }
  return settings;
}

BOOL DeleteDriverSettings(CDriverSettings* settings) {
  delete settings;
  return TRUE;
}

void NormalizeBrsInfo(CDriverSettings* settings) {
  if (!settings || !settings->TestModelFlags24(0x200000)) return;
  LONG value = 0;
  // A failed read counts as 0, so 0 is then written back.
  if (!settings->GetBrsInfo(&value)) value = 0;
  // A value of 5 becomes 1 and 6 becomes 0, while -1 is left as stored.
  if (value >= 0) settings->SetBrsInfo(value & 1);
}
