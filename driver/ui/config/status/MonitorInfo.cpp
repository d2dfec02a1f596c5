/*
 * Fetches the monitor record from a library loaded just for this call and copies its strings out.
 * The record is one flat buffer whose header holds absolute addresses into that same buffer, so it
 * must stay where it is between the filling call and the last TakeString.
 */
#include "driver/ui/config/status/MonitorInfo.h"

#include <cstring>
#include <vector>

#include "driver/statusinfo/MonitorInfoRecord.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

using GetInfoW = LONG (*)(LPCWSTR, LPCWSTR, WORD, void*, LONG, DWORD*);

// The string a header pointer at `offset` names, when it lies in the record.
bool TakeString(const std::vector<BYTE>& record, std::size_t offset, WString* out) {
  if (offset + monitorinfo::kPointerSize > record.size()) return false;
  const std::uint64_t address = LoadLE32(record.data() + offset) |
                                (static_cast<std::uint64_t>(LoadLE32(record.data() + offset + 4)) << 32);
  const auto base = reinterpret_cast<std::uintptr_t>(record.data());
  // An odd distance from the start would split a UTF-16 character, so it is refused like an
  // address outside the record.
  if (address < base || address >= base + record.size() || (address - base) % 2 != 0) return false;
  out->clear();
  for (std::size_t at = address - base; at + 1 < record.size(); at += 2) {
    const WCHAR c = LoadLE16(record.data() + at);
    if (c == 0) return true;
    out->push_back(c);
  }
  return false;
}

}  // namespace

LONG QueryMonitorInfo(LPCWSTR modulePath, LPCWSTR printerName, LPCWSTR driverName, MonitorInfo* info) {
  if (!modulePath || !*modulePath || !info) return -1;
  HMODULE module = LoadLibraryW(modulePath);
  if (!module) return -1;
  auto getInfo = reinterpret_cast<GetInfoW>(GetProcAddress(module, "RVM_GetInfoW"));
  if (!getInfo) {
    FreeLibrary(module);
    return -1;
  }
  DWORD needed = 0;
  // The result of the sizing call is ignored; only needed counts.
  getInfo(printerName, driverName, 3, nullptr, 0, &needed);
  std::vector<BYTE> record;
  LONG result = -1;
  // A size of 0 or above 64 KiB skips the filling call, and result stays -1.
  if (needed > 0 && needed <= 0x10000) {
    record.assign(needed, 0);
    result = getInfo(printerName, driverName, 3, record.data(), static_cast<LONG>(record.size()), &needed);
  }
  // The library can go already, because the strings are read from our own buffer.
  FreeLibrary(module);
  if (result == 0) return 0;
  if (result != 1 && result != 2) return -1;
  if (record.size() < monitorinfo::kWideHeader[3]) return -1;
  // Filled apart from info, so that a failure halfway leaves the caller's record as it was.
  MonitorInfo read;
  if (!TakeString(record, monitorinfo::kProfileName, &read.profileName)) return -1;
  for (int i = 0; i < 4; ++i)
    if (!TakeString(record, monitorinfo::kProgram[i], &read.programs[i])) return -1;
  read.version = static_cast<LONG>(LoadLE32(record.data() + monitorinfo::kVersionFlag));
  if (!TakeString(record, monitorinfo::kWidePrinterLibrary, &read.statusLibrary)) return -1;
  *info = std::move(read);
  return result;
}
