/*
 * Finds the registry-utility module through a printer, a driver, a data file or a direct path,
 * loads it once for the process and fills two tables of its entries by ordinal. Init either counts
 * one more user of a bound layer or looks up the module and binds the half of the caller's
 * character form first, because that half alone is given a path to load. The other half then binds
 * from the module already held. Release counts the users down, and the last one clears both tables
 * and frees the module. One lock covers the count, the lookup and the binding.
 */
#include "driver/statusinfo/SmiRegistryLayer.h"

#include <filesystem>
#include <vector>

#include "driver/statusinfo/SmiForm.h"
#include "platform/system/files/CompanionFile.h"

namespace {

// The place in this list is the index used by the header's enums: ordinal 10 stands at 4
// (kAnsiQuery) and ordinal 7 at 9 (kAnsiClose). Moving an ordinal changes which entry an index
// reaches.
constexpr WORD kAnsiOrdinals[SmiRegistryLayer::kAnsiEntries] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 7, 20};
constexpr WORD kWideOrdinals[SmiRegistryLayer::kWideEntries] = {2, 4, 6, 9, 11, 13, 15, 17, 19};

// The folder of a driver's main file and its data file (joined to that
// folder when it has none of its own).
template <class Ch>
bool FolderAndDataFile(const Ch* driverPath, const Ch* dataFile, std::basic_string<Ch>* folder,
                       std::basic_string<Ch>* data) {
  using F = SmiForm<Ch>;
  const std::basic_string<Ch> path(driverPath ? driverPath : F::Lit("").c_str());
  const std::size_t cut = F::AfterLastSeparator(path);
  // The cut is the position after the separator, so one less drops the separator too: "/d/x.so"
  // has its cut at 3 and gives "/d".
  if (cut != std::basic_string<Ch>::npos) *folder = path.substr(0, cut - 1);
  *data = dataFile ? dataFile : F::Lit("").c_str();
  if (F::AfterLastSeparator(*data) == std::basic_string<Ch>::npos && !folder->empty()) *data = F::Join(*folder, *data);
  return true;
}

template <class Ch>
std::string FindUtility(int mode, const Ch* name) {
  using F = SmiForm<Ch>;
  using String = std::basic_string<Ch>;
  if (!name || !*name) return {};
  // The caller's path is taken as it is; whether the file exists is tested in BindHalf.
  if (mode == 4) return F::Native(name);
  String folder, dataFile;
  if (mode == 1) {
    HANDLE printer = nullptr;
    if (!F::OpenPrinter(name, &printer)) return {};
    DWORD needed = 0;
    F::GetPrinterDriver(printer, 3, nullptr, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1, 0);
    const bool ok = needed && F::GetPrinterDriver(printer, 3, info.data(), needed, &needed);
    ClosePrinter(printer);
    if (!ok) return {};
    // The record's strings lie inside the info buffer, so they are copied out while it still
    // lives.
    const auto* driver = reinterpret_cast<const DriverInfo3T<Ch>*>(info.data());
    FolderAndDataFile(driver->pDriverPath, driver->pDataFile, &folder, &dataFile);
  } else if (mode == 2) {
    DWORD needed = 0, count = 0;
    F::EnumPrinterDrivers(2, nullptr, 0, &needed, &count);
    std::vector<BYTE> info(needed ? needed : 1, 0);
    if (!needed || !F::EnumPrinterDrivers(2, info.data(), needed, &needed, &count)) return {};
    const auto* drivers = reinterpret_cast<const DriverInfo2T<Ch>*>(info.data());
    const String wanted(name);
    DWORD i = 0;
    while (i < count && !(drivers[i].pName && F::EqualI(String(drivers[i].pName), wanted))) ++i;
    if (i == count) return {};
    FolderAndDataFile(drivers[i].pDriverPath, drivers[i].pDataFile, &folder, &dataFile);
  } else if (mode == 3) {
    dataFile = name;
    const std::size_t cut = F::AfterLastSeparator(dataFile);
    if (cut != String::npos) folder = dataFile.substr(0, cut - 1);
  } else {
    return {};
  }
  Ch value[65] = {};
  F::ProfileString(F::Lit("User Mode Printer Driver Information").c_str(), F::Lit("OdAUDF0164").c_str(), value, 65,
                   dataFile.c_str());
  // The value names the module's file in the driver's folder, never a
  // folder of its own; one that names no file counts as none.
  String file = CompanionFileName(String(value));
  if (file.empty()) file = F::Lit("pravreg.DLL");
  return F::Native(folder.empty() ? file : F::Join(folder, file));
}

}  // namespace

SmiRegistryLayer& SmiRegistryLayer::Instance() {
  static SmiRegistryLayer layer;
  return layer;
}

SmiRegistryLayer::~SmiRegistryLayer() { ReleaseHalves(); }

std::string SmiRegistryLayer::FindRegistryUtility(int mode, const char* name) { return FindUtility(mode, name); }
std::string SmiRegistryLayer::FindRegistryUtility(int mode, const char16_t* name) { return FindUtility(mode, name); }

// Fills one table, loading the module first when none is held and the path exists; the half that
// loaded it is marked as owner. With an empty path it can only use a module already held. False
// means there is no module; a table that misses an ordinal is emptied as a whole and still gives
// true.
template <int N>
bool SmiRegistryLayer::BindHalf(Half<N>& half, const WORD (&ordinals)[N], const std::string& modulePath) {
  if (!m_module && !modulePath.empty() && std::filesystem::exists(modulePath)) {
    half.path = modulePath;
    m_module = LoadLibraryA(half.path.c_str());
    half.owner = m_module != nullptr;
    if (!m_module) half.path.clear();
  }
  if (!m_module) {
    std::fill(half.entries, half.entries + N, nullptr);
    return false;
  }
  bool complete = true;
  for (int i = 0; i < N; ++i) {
    half.entries[i] = GetProcAddress(m_module, MAKEINTRESOURCEA(ordinals[i]));
    complete = complete && half.entries[i];
  }
  if (!complete) std::fill(half.entries, half.entries + N, nullptr);
  return true;
}

template <class Ch>
LONG SmiRegistryLayer::InitForm(int mode, const Ch* name) {
  if (mode < 1 || mode > 4 || !name || !*name) return -1;
  std::lock_guard lock(m_lock);
  if (m_users > 0) {
    ++m_users;
    return 1;
  }
  const std::string path = FindRegistryUtility(mode, name);
  const bool wide = sizeof(Ch) == 2;
  const bool first = wide ? BindHalf(m_wide, kWideOrdinals, path) : BindHalf(m_ansi, kAnsiOrdinals, path);
  // Nothing needs undoing here: the module is still null and the user count is still 0, so the
  // next Init tries afresh.
  if (!first) return -1;
  if (wide)
    BindHalf(m_ansi, kAnsiOrdinals, std::string());
  else
    BindHalf(m_wide, kWideOrdinals, std::string());
  m_users = 1;
  // Set last, so that a thread that sees true in IsBound also sees both tables filled.
  m_bound.store(true, std::memory_order_release);
  return 1;
}

LONG SmiRegistryLayer::Init(int mode, const char* name) { return InitForm(mode, name); }
LONG SmiRegistryLayer::Init(int mode, const char16_t* name) { return InitForm(mode, name); }

void SmiRegistryLayer::Release() {
  std::lock_guard lock(m_lock);
  // After two Inits the first Release leaves 1 and returns, and the second reaches 0 and unbinds.
  // A Release without users does nothing.
  if (m_users == 0 || --m_users > 0) return;
  ReleaseHalves();
}

void SmiRegistryLayer::ReleaseHalves() {
  m_bound.store(false, std::memory_order_release);
  std::fill(m_ansi.entries, m_ansi.entries + kAnsiEntries, nullptr);
  std::fill(m_wide.entries, m_wide.entries + kWideEntries, nullptr);
  if ((m_ansi.owner || m_wide.owner) && m_module) FreeLibrary(m_module);
  m_module = nullptr;
  m_ansi.owner = m_wide.owner = false;
  m_ansi.path.clear();
  m_wide.path.clear();
}
