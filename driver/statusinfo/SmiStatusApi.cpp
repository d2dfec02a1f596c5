/*
 * Decides whether a class 3 request may go on, from the version and library name kept in the
 * printer's driver key. CheckStatusApi reads both and, for the versions that call for it, runs
 * Load, Ask and Unload on an object of its own. Load keeps all three entries or none, so Ask gives
 * -1 after a failed Load and the check refuses.
 */
#include "driver/statusinfo/SmiStatusApi.h"

#include "driver/statusinfo/SmiForm.h"
#include "driver/statusinfo/SmiPrinter.h"
#include "driver/statusinfo/SmiProfile.h"

namespace smi {

namespace {

LONG VersionFromName(const std::string& library) {
  static const char* const kNames[] = {"QBAPI1.DLL", "QBAPI2.DLL", "QBAPI3.DLL", "QBAPI4.DLL"};
  for (int i = 0; i < 4; ++i)
    if (SmiForm<char>::EqualI(library, kNames[i])) return i + 1;
  return 1;  // any other name is an older library
}

HMODULE LoadStatusApiLibrary(const char* printer) {
  LONG version = 0;
  std::string library;
  if (GetStatusApiVersion(printer, &version, &library) == 0) return nullptr;
  // These two versions load the library from the "InstallPath" folder; for the others the bare
  // name is left to the loader's own search.
  if (version == 4 || version == 5) {
    std::string folder;
    ReadDriverKeyString(printer, "InstallPath", &folder);
    return LoadLibraryA(SmiForm<char>::Native(SmiForm<char>::Join(folder, library)).c_str());
  }
  return LoadLibraryA(library.c_str());
}

}  // namespace

LONG GetStatusApiVersion(const char* printer, LONG* version, std::string* library) {
  *version = 0;
  if (ReadDriverKeyString(printer, "QBAPI32", library) == -1) return 0;
  if (library->empty()) *library = "QBAPI.DLL";
  LONG stored = -1;
  ReadDriverKeyDword(printer, "QBAPI_VERSION", &stored);
  const LONG v = (stored == -1 || stored == 0) ? VersionFromName(*library) : stored;
  *version = (v >= 1 && v <= 4) ? v : 5;
  return *version;
}

template <class Ch>
LONG CheckStatusApi(const Ch* printer, const std::basic_string<Ch>& folder, const std::basic_string<Ch>& profileName) {
  const std::string ansiPrinter = SmiForm<Ch>::ToAnsi(printer ? printer : SmiForm<Ch>::Lit("").c_str());
  LONG version = 0;
  std::string library;
  GetStatusApiVersion(ansiPrinter.c_str(), &version, &library);
  const bool ask = version == 3 || ((version == 4 || version == 5) && IsSmartModel(folder, profileName));
  if (!ask) return 1;
  SmiStatusApi api;
  api.Load(ansiPrinter.c_str());
  const LONG answer = api.Ask(ansiPrinter.c_str());
  api.Unload();
  return answer == 0 ? 1 : 0;
}

template LONG CheckStatusApi<char>(const char*, const std::string&, const std::string&);
template LONG CheckStatusApi<char16_t>(const char16_t*, const std::u16string&, const std::u16string&);

}  // namespace smi

LONG SmiStatusApi::Load(const char* printer) {
  if (!m_module) m_module = smi::LoadStatusApiLibrary(printer);
  if (!m_module) return 0;
  m_initialize = reinterpret_cast<InitializeFn>(GetProcAddress(m_module, "QbInitialize"));
  m_release = reinterpret_cast<ReleaseFn>(GetProcAddress(m_module, "QbRelease"));
  m_getLocal = reinterpret_cast<GetLocalFn>(GetProcAddress(m_module, "QbGetLocal"));
  // Clearing the entries keeps Unload from calling "QbRelease" after an initialisation that
  // failed. The module itself stays held until Unload frees it.
  if (!m_initialize || !m_release || !m_getLocal || m_initialize() != 0) {
    m_initialize = nullptr;
    m_release = nullptr;
    m_getLocal = nullptr;
    return 0;
  }
  return 1;
}

LONG SmiStatusApi::Ask(const char* printer) { return m_getLocal ? m_getLocal(printer) : -1; }

// May run twice, as it does when the destructor follows an explicit call: the cleared pointers
// make the second run do nothing.
void SmiStatusApi::Unload() {
  if (m_release) m_release();
  if (m_module) FreeLibrary(m_module);
  m_module = nullptr;
  m_initialize = nullptr;
  m_release = nullptr;
  m_getLocal = nullptr;
}
