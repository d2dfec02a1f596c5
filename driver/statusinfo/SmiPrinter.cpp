/*
 * Answers questions about a printer by opening it by name, reading what is needed and closing it
 * again before returning. The driver name taken from an open printer serves two paths: it is
 * returned directly, or appended to the driver key prefix to reach the registry values of that
 * driver. The functions keep no state between calls, so each call opens the printer anew. The
 * module folder lookup stands apart and needs no printer.
 */
#include "driver/statusinfo/SmiPrinter.h"

#include <vector>

#include "driver/statusinfo/SmiForm.h"
#include "driver/statusinfo/SmiRegKey.h"
#include "platform/base/types/WinError.h"

namespace smi {

namespace {

// The printer's level-2 driver name, read through an open printer.
template <class Ch>
bool DriverOfOpenPrinter(HANDLE printer, std::basic_string<Ch>* driver) {
  using F = SmiForm<Ch>;
  DWORD needed = 0;
  // The first call passes no buffer and serves only to learn the size, so its result is ignored
  // and the size is tested instead.
  F::GetPrinter(printer, 2, nullptr, 0, &needed);
  if (needed == 0) return false;
  std::vector<BYTE> info(needed, 0);
  if (!F::GetPrinter(printer, 2, info.data(), needed, &needed)) return false;
  const auto* two = reinterpret_cast<const PrinterInfo2T<Ch>*>(info.data());
  // The name pointer refers to memory owned by the info vector, so the text must be copied out
  // before this function returns.
  if (!two->pDriverName) return false;
  *driver = two->pDriverName;
  return true;
}

}  // namespace

template <class Ch>
LONG IsMonitorOff(const Ch* printer) {
  using F = SmiForm<Ch>;
  if (!printer || !*printer) return 0;
  HANDLE handle = nullptr;
  if (!F::OpenPrinter(printer, &handle)) return 1;
  // Starting from zeros means that data shorter than four bytes reads as if padded: a single byte
  // 01 still gives 1.
  BYTE data[4] = {};
  DWORD needed = 0;
  const DWORD read = F::GetPrinterData(handle, F::Lit("KeltSetting").c_str(), data, sizeof data, &needed);
  ClosePrinter(handle);
  const DWORD value = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
  // Printer data that cannot be read leaves the monitor counted as on, unlike a printer that
  // cannot be opened.
  return read == ERROR_SUCCESS && value == 1 ? 1 : 0;
}

template <class Ch>
bool GetPrinterDriverName(const Ch* printer, std::basic_string<Ch>* driver) {
  HANDLE handle = nullptr;
  if (!printer || !SmiForm<Ch>::OpenPrinter(printer, &handle)) return false;
  // The result is held back so that the printer is closed on success and failure alike.
  const bool ok = DriverOfOpenPrinter(handle, driver);
  ClosePrinter(handle);
  return ok;
}

template <class Ch>
bool GetModuleFolder(HMODULE module, std::basic_string<Ch>* folder) {
  using F = SmiForm<Ch>;
  std::vector<Ch> path(F::kFolderChars, Ch(0));
  const DWORD length = F::ModuleFileName(module, path.data(), MAX_PATH);
  // A length that reaches MAX_PATH means the name was cut off, so it is refused.
  if (length == 0 || length >= MAX_PATH) return false;
  const std::basic_string<Ch> file(path.data(), length);
  // The cut lies just behind the separator, so one less drops the separator too: for
  // "C:\lib\x.dll" it is 7, and the first 6 characters give "C:\lib".
  const std::size_t cut = F::AfterLastSeparator(file);
  *folder = cut == std::basic_string<Ch>::npos ? std::basic_string<Ch>() : file.substr(0, cut - 1);
  return true;
}

namespace {

// True means only that the printer was opened and its driver name read. The key itself may still
// be closed, because the result of Open is not passed on; reads on a closed key return their
// defaults.
template <class Ch>
bool OpenDriverKey(const Ch* printer, SmiRegKey<Ch>* key) {
  using F = SmiForm<Ch>;
  HANDLE handle = nullptr;
  if (!printer || !F::OpenPrinter(printer, &handle)) return false;
  std::basic_string<Ch> driver;
  const bool ok = DriverOfOpenPrinter(handle, &driver);
  ClosePrinter(handle);
  if (!ok) return false;
  key->Open(HKEY_LOCAL_MACHINE, (F::Lit(kDriverKeyPrefix) + driver).c_str());
  return true;
}

}  // namespace

template <class Ch>
LONG ReadDriverKeyString(const Ch* printer, const char* valueName, std::basic_string<Ch>* value) {
  SmiRegKey<Ch> key;
  if (!OpenDriverKey(printer, &key)) return -1;
  *value = key.ReadString(SmiForm<Ch>::Lit(valueName).c_str(), {}, MAX_PATH);
  return 1;
}

// Two different results can be -1: the return value when the printer or its driver name is
// unavailable, and the number itself when the value is missing.
template <class Ch>
LONG ReadDriverKeyDword(const Ch* printer, const char* valueName, LONG* value) {
  SmiRegKey<Ch> key;
  if (!OpenDriverKey(printer, &key)) return -1;
  *value = key.ReadNumber(SmiForm<Ch>::Lit(valueName).c_str(), -1);
  return 1;
}

// The definitions live in this source file, so each public template has to be listed here for both
// character types; a new one that is left out fails to link.
#define SMI_PRINTER_FORM(Ch)                                                                    \
  template LONG IsMonitorOff<Ch>(const Ch*);                                                    \
  template bool GetPrinterDriverName<Ch>(const Ch*, std::basic_string<Ch>*);                    \
  template bool GetModuleFolder<Ch>(HMODULE, std::basic_string<Ch>*);                           \
  template LONG ReadDriverKeyString<Ch>(const Ch*, const char*, std::basic_string<Ch>*);        \
  template LONG ReadDriverKeyDword<Ch>(const Ch*, const char*, LONG*);
SMI_PRINTER_FORM(char)
SMI_PRINTER_FORM(char16_t)
#undef SMI_PRINTER_FORM

}  // namespace smi
