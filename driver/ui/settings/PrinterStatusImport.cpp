/*
 * Asks the printer's status monitor for a reply and stores the parts that the model's flags select
 * as registry values, each under a numeric id. The import creates a status object, queries it and
 * hands its answers to the setters further down, which share small helpers for byte order and
 * value type. The KeltSetting functions work apart from the import: the synchronisation reads the
 * printer data, falls back to the registry and writes the outcome back to the printer data.
 */
#include "driver/ui/settings/PrinterStatusImport.h"

#include <cstring>
#include <memory>

#include "driver/ui/config/driverinfo/PrinterDriverQuery.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/settings/StatusSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"

namespace {

constexpr DWORD kBothViews = 4;
constexpr DWORD kIdPrnStatus = 112;
constexpr DWORD kIdPlaten = 121;
constexpr DWORD kIdSilent = 127;
constexpr DWORD kIdStacker = 128;
constexpr DWORD kIdPagePos = 129;
constexpr DWORD kIdOverTemp = 130;
constexpr DWORD kIdBinInfo = 131;
constexpr DWORD kIdInkLevel = 134;
constexpr DWORD kIdIwf = 146;
constexpr DWORD kIdHt = 147;
constexpr DWORD kIdRt = 150;
constexpr DWORD kIdKelt = 151;
constexpr DWORD kIdPaperRemain = 162;
// Byte offsets in a DEVMODEW: the device name takes 32 characters of two bytes, two version words
// follow at 64 and 66, and so dmSize lies at 68 and dmDriverExtra at 70.
constexpr std::size_t kDevModeSize = 68;
constexpr std::size_t kDevModeDriverExtra = 70;

BOOL SetDword(CDriverSettings* settings, DWORD id, LONG value) {
  BYTE bytes[4];
  StoreLE32(bytes, static_cast<DWORD>(value));
  return SetRegistryValueById(settings, nullptr, nullptr, id, REG_DWORD, bytes, 4, kBothViews);
}

// The bytes start at zero, so any that a successful read leaves unfilled count as zero; the
// default is used only when the read fails.
LONG GetDword(CDriverSettings* settings, DWORD id, LONG defaultValue) {
  BYTE bytes[4] = {};
  DWORD size = 4;
  if (!GetRegistryValueById(settings, nullptr, nullptr, id, bytes, &size, 0)) return defaultValue;
  return static_cast<LONG>(LoadLE32(bytes));
}

BOOL SetEightBytes(CDriverSettings* settings, DWORD id, const BYTE* bytes8) {
  return bytes8 && SetRegistryValueById(settings, nullptr, nullptr, id, REG_BINARY, bytes8, 8, kBothViews);
}

struct StatusDeleter {
  void operator()(CPrinterStatus* status) const { delete status; }
};

}  // namespace

LONG ApplyPrinterStatusToSettings(CDriverSettings* settings, BYTE* headIdRecord, LONG* summary) {
  if (!settings) return 0;
  const bool inkLevels = settings->TestModelFlags20(0x10000000);
  // Stored before the query, so that an ink level from an earlier reply does not survive when the
  // monitor gives none this time. It stays at -1 if the status object cannot be created or the
  // reply is not accepted.
  if (inkLevels) SetInkLevelInfo(settings, -1);
  std::unique_ptr<CPrinterStatus, StatusDeleter> status(CreatePrinterStatus(settings));
  if (!status) return 0;
  LONG result = 0;
  // Both tests must pass before anything is copied; otherwise headIdRecord and summary keep what
  // the caller put in them.
  if (status->QueryFromMonitor() >= 1 && status->WasReplyAccepted()) {
    if (inkLevels) SetInkLevelInfo(settings, static_cast<LONG>(status->GetInkLowSummary()));
    if (summary) summary[4] = QueryMkiwtSetting(status.get(), settings);
    if (headIdRecord) status->FillHeadIdRecord(headIdRecord);
    if (settings->TestModelFlags28(4)) SetBinInfo(settings, status->GetPpState());
    if (settings->TestModelFlags24(2)) SetStackerInfo(settings, status->GetStackerState());
    if (settings->TestModelFlags24(0x1002100)) SetPagePosInfo(settings, status->GetPagePositionState());
    if (settings->TestModelFlags20(0x1000)) SetOverTempInfo(settings, status->GetOverTemperatureState());
    BYTE block[8];
    // A block is stored only when its first byte is nonzero; otherwise the registry keeps its
    // earlier value. The same buffer serves both queries, which is why each one is stored before
    // the next is made.
    if (settings->TestModelFlags40(2) && status->GetIwfInfo(block) && block[0]) SetIwfInfo(settings, block);
    if (settings->TestModelFlags40(4) && status->GetHtInfo(block) && block[0]) SetHtInfo(settings, block);
    BYTE rt = 0;
    if (settings->TestModelFlags24(0x4000)) {
      // The result of the call is not consulted: if it fills nothing, the 0 set above is stored
      // and replaces the old value, unlike the two blocks before it.
      status->GetRtInfo(&rt);
      SetRtInfo(settings, rt);
    }
    result = 1;
  }
  // Runs for a rejected or absent reply too, so the status object must live until here; the return
  // value still tells the two outcomes apart.
  ApplyStatusToSettings(status.get(), settings);
  return result;
}

BOOL SetSilentFlag(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdSilent, value); }
BOOL SetPlatenInfo(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdPlaten, value); }
LONG GetPlatenInfo(CDriverSettings* settings) { return GetDword(settings, kIdPlaten, 0); }
BOOL SetStackerInfo(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdStacker, value); }
LONG GetStackerInfo(CDriverSettings* settings) { return GetDword(settings, kIdStacker, 0); }
BOOL SetPagePosInfo(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdPagePos, value); }
LONG GetPagePosInfo(CDriverSettings* settings) { return GetDword(settings, kIdPagePos, -1); }
BOOL SetIwfInfo(CDriverSettings* settings, const BYTE* bytes8) { return SetEightBytes(settings, kIdIwf, bytes8); }
BOOL SetHtInfo(CDriverSettings* settings, const BYTE* bytes8) { return SetEightBytes(settings, kIdHt, bytes8); }
BOOL SetOverTempInfo(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdOverTemp, value); }
LONG GetOverTempInfo(CDriverSettings* settings) { return GetDword(settings, kIdOverTemp, 0); }
BOOL SetPaperRemain(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdPaperRemain, value); }
LONG GetPaperRemain(CDriverSettings* settings) { return GetDword(settings, kIdPaperRemain, 0); }
BOOL SetBinInfo(CDriverSettings* settings, LONG value) {
  SetDword(settings, kIdBinInfo, value);
  return TRUE;
}
LONG GetBinInfo(CDriverSettings* settings) { return GetDword(settings, kIdBinInfo, 0); }
BOOL SetInkLevelInfo(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdInkLevel, value); }
LONG GetInkLevelInfo(CDriverSettings* settings) { return GetDword(settings, kIdInkLevel, 0); }
BOOL SetRtInfo(CDriverSettings* settings, LONG value) { return SetDword(settings, kIdRt, value); }

void ClearPrnStatusTail(CDriverSettings* settings) {
  BYTE record[20] = {};
  DWORD size = sizeof record;
  // The record is read first because its first 16 bytes have to go back unchanged. When the read
  // fails nothing is written, so no blank record is created.
  if (!GetRegistryValueById(settings, nullptr, nullptr, kIdPrnStatus, record, &size, 0)) return;
  std::memset(record + 16, 0, 4);
  SetRegistryValueById(settings, nullptr, nullptr, kIdPrnStatus, REG_BINARY, record, sizeof record, kBothViews);
}

BOOL ReadKeltSetting(HANDLE printer, CDriverSettings* /*settings*/, LONG* value) {
  DWORD type = 0, needed = 0;
  // Called without a buffer just to learn the size; a size of 0 is taken as no stored value.
  GetPrinterDataW(printer, const_cast<LPWSTR>(u"KeltSetting"), &type, nullptr, 0, &needed);
  if (needed == 0) return FALSE;
  BYTE bytes[4] = {};
  // Data longer than four bytes is refused, while shorter data is widened with the zeros already
  // in the buffer.
  if (needed > sizeof bytes ||
      GetPrinterDataW(printer, const_cast<LPWSTR>(u"KeltSetting"), &type, bytes, sizeof bytes, &needed) !=
          ERROR_SUCCESS)
    return FALSE;
  if (value) *value = static_cast<LONG>(LoadLE32(bytes));
  return TRUE;
}

// The caller's handle serves only to find the printer's name. The write goes through a second
// handle opened here, which is closed before returning whether or not the write succeeded.
BOOL WriteKeltSetting(HANDLE printer, CDriverSettings* /*settings*/, LONG value) {
  WString name;
  if (!QueryPrinterName(printer, &name)) return FALSE;
  HANDLE opened = nullptr;
  if (!OpenPrinterWithDefaults(name.c_str(), &opened)) return FALSE;
  BYTE bytes[4];
  StoreLE32(bytes, static_cast<DWORD>(value));
  const DWORD result = SetPrinterDataW(opened, const_cast<LPWSTR>(u"KeltSetting"), REG_DWORD, bytes, 4);
  ClosePrinter(opened);
  return result == ERROR_SUCCESS;
}

void SyncKeltSetting(HANDLE printer, CDriverSettings* settings, DWORD* flags, LONG* value) {
  LONG setting = 0;
  if (!ReadKeltSetting(printer, settings, &setting)) setting = GetDword(settings, kIdKelt, 0);
  const BOOL written = WriteKeltSetting(printer, settings, setting);
  // Only bit 0 changes: flags of 6 stay 6 after a successful write and become 7 after a failed
  // one. The value is handed out in both cases.
  if (flags) *flags = written ? (*flags & ~DWORD{1}) : (*flags | 1);
  if (value) *value = setting;
}

void GlobalFreeIfSet(HGLOBAL block) {
  if (block) GlobalFree(block);
}

BOOL CopyWholeDevMode(const void* source, void* target, DWORD targetCapacity) {
  if (!source || !target) return FALSE;
  const BYTE* from = static_cast<const BYTE*>(source);
  const WORD size = LoadLE16(from + kDevModeSize);
  // A dmSize of 220 with a dmDriverExtra of 1000 copies 1220 bytes and needs at least that
  // capacity. Both fields are read before any check of length, so the source must have at least 72
  // readable bytes even when dmSize is 0.
  const std::size_t bytes = size == 0 ? 8 : std::size_t{size} + LoadLE16(from + kDevModeDriverExtra);
  if (bytes > targetCapacity) return FALSE;
  // memmove allows the source and the target to overlap.
  std::memmove(target, source, bytes);
  return TRUE;
}

BOOL OpenPrinterNoDefaults(LPCWSTR name, HANDLE* printer) { return OpenPrinterW(const_cast<LPWSTR>(name), printer, nullptr); }
