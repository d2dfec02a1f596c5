/*
 * Starts an external utility with its options in a file, and queries a library for module data.
 * RunUtilityKind is the gate for the utility: it fills the cached path and model name, then picks
 * the plain start or the one that waits. QueryModuleData works apart from that, loading the
 * library on first use and keeping the handle, entry point and last known size in the object.
 * Nothing here locks that state.
 */
#include "driver/ui/settings/UtilityLauncher.h"

#include <filesystem>
#include <fstream>

#include "driver/ui/config/status/ProcessLauncher.h"
#include "driver/ui/config/strings/QuotedValue.h"
#include "driver/ui/config/strings/SafeString.h"

namespace {

constexpr std::size_t kOptionChars = 780;
constexpr DWORD kRegistryUtilityWaitMs = 30000;

WString Option(const char16_t* name, const WString& value) { return WString(name) + u" " + QuotedValue(value); }

}  // namespace

CUtilityLauncher::CUtilityLauncher(CDriverSettings* settings) : m_settings(settings) {}

CUtilityLauncher::~CUtilityLauncher() {
  // m_entry points into this library, so it must not be called once the object is gone.
  if (m_module) FreeLibrary(m_module);
}

bool CUtilityLauncher::FillNames() {
  if (!m_settings) return false;
  // A name is looked up only while its buffer is empty. A failed lookup empties the buffer again,
  // so the next call retries instead of using partial text.
  if (!*m_utilityPath && !m_settings->GetUtilExePath(m_utilityPath, MAX_PATH)) *m_utilityPath = 0;
  if (!*m_modelName && !m_settings->GetModelName(m_modelName, 32)) *m_modelName = 0;
  return *m_utilityPath && *m_modelName;
}

BOOL CUtilityLauncher::IsToolPresent() {
  if (!FillNames()) return FALSE;
  std::ifstream in(Utf16ToUtf8(m_utilityPath), std::ios::binary);
  // On some platforms a directory can be opened as a stream, so a good stream alone does not prove
  // a file.
  return in.good() && !std::filesystem::is_directory(Utf16ToUtf8(m_utilityPath));
}

LONG CUtilityLauncher::RunUtilityKind(LONG number, LPCWSTR fileName) {
  // Must come first: RunUtility and RunRegistryUtility use m_settings without testing it and rely
  // on FillNames having refused a null one.
  if (!FillNames()) return 1;
  switch (number) {
    case 1: case 2: case 3: case 7: case 9: case 10: case 11: case 15:
      return RunUtility(number);
    case 14:
      return RunRegistryUtility(number, fileName);
    default:
      return 1;
  }
}

LONG CUtilityLauncher::RunUtility14(LPCWSTR fileName, LONG value) {
  if (!fileName) return 1;
  m_value = value;
  return RunUtilityKind(14, fileName);
}

LONG CUtilityLauncher::RunUtility(LONG number) {
  const WString text = Option(u"/U", Utf8ToUtf16(std::to_string(number))) + u" " +
                       Option(u"/P", m_settings->GetPrinterName()) + u" " + Option(u"/M", m_modelName) + u" " +
                       Option(u"/D", m_settings->CDevModeFields::GetDriverName());
  WString file;
  // The length is tested before the file is written, so text of 781 characters or more leaves no
  // option file behind.
  if (text.size() > kOptionChars || !WriteOptionFile(text, &file)) return 1;
  return LaunchArguments({m_utilityPath, u"/FU", file}) ? 0 : 1;
}

LONG CUtilityLauncher::RunRegistryUtility(LONG number, LPCWSTR fileName) {
  if (!fileName) return 1;
  const WString key = WString(u"SOFTWARE\\Ondix\\PRINTER\\") + m_settings->CDevModeFields::GetDriverName();
  const WString text = Option(u"/U", Utf8ToUtf16(std::to_string(number))) + u" " +
                       Option(u"/P", m_settings->GetPrinterName()) + u" " + Option(u"/RN", key) + u" " +
                       Option(u"/FN", fileName);
  WString file;
  if (text.size() > kOptionChars || !WriteOptionFile(text, &file)) return 1;
  // The result of the wait is handed back unchanged, unlike RunUtility, which turns a launch
  // result into 0 or 1.
  return RunArgumentsAndWait({m_utilityPath, u"/FU", file}, kRegistryUtilityWaitMs);
}

LONG CUtilityLauncher::QueryModuleData(const void* input, void* buffer, LONG* size) {
  if (!m_settings || !size) return 1;
  // Each stage is kept once it succeeds, so a call after a failure resumes at the stage that
  // failed; a loaded library without the entry is not loaded again.
  if (!m_entry) {
    if (!*m_modulePath && !m_settings->GetBrsModulePath(m_modulePath, MAX_PATH)) return 1;
    if (!m_module) m_module = LoadLibraryW(m_modulePath);
    if (!m_module) return 1;
    m_entry = reinterpret_cast<ModuleDataEntry>(GetProcAddress(m_module, MAKEINTRESOURCEA(500)));
    if (!m_entry) return 1;
  }
  if (m_cachedSize == 0) {
    // A request with no buffer and size 0 asks for the size needed. It is made only while no size
    // is cached.
    ModuleDataRequest request{input, nullptr, 0};
    if (m_entry(&request, 0) != 0) return 1;
    m_cachedSize = request.size;
  }
  // Must precede the comparison below, or a negative size would pass for a buffer that is merely
  // too small and be answered with 2.
  if (*size < 0) return 1;
  // With 100 bytes cached and *size 40, the caller gets 100 and the answer 2, and can call again
  // with a larger buffer. The buffer pointer is not looked at until the size suffices, so null is
  // fine for asking.
  if (*size < m_cachedSize) {
    *size = m_cachedSize;
    return 2;
  }
  if (!buffer) return 1;
  ModuleDataRequest request{input, buffer, *size};
  if (m_entry(&request, 0) != 0) return 1;
  m_cachedSize = request.size;
  return 0;
}

LONG CUtilityLauncher::QueryModuleDataIfBuffer(const void* input, void* buffer, LONG* size) {
  // QueryModuleData itself passes a null input on to the library; this variant refuses it.
  return input ? QueryModuleData(input, buffer, size) : 1;
}
