// DrvDriverEvent: the spooler's calls when this driver is installed or
// removed. The driver registers or removes the status-monitor components
// of the maker's installation (through the companion installer library or
// program) and, on removal, its own registry key.

#include <cstdlib>

#include "driver/ui/config/driverinfo/DriverInfo.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "driver/ui/config/registry/RegSettings.h"
#include "driver/ui/config/registry/RegSettingsTables.h"
#include "driver/ui/config/registry/RegistryViews.h"
#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "platform/base/strings/CodePage.h"
#include "platform/print/PrinterInfo.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/registry/Registry.h"

namespace {

// Carries out one driver's installation or removal. The constructor opens the registry layer,
// reads the installer's path from the driver's data file and tries to load it as a library; then
// either Initialize or Delete runs, once. Both split on the generation named in the data file: "4"
// is handled by running the installer with command-line switches, anything else by calling a
// function the library exports. Failed steps are not reported, and DrvDriverEvent answers TRUE for
// each event it accepts.
constexpr DWORD kInstallerWaitMs = 300000;
constexpr WCHAR kDriverKeyRoot[] = u"SOFTWARE\\Ondix\\PRINTER\\";

// Key kinds of the driver data file and component keys of the registry layer.
enum : int {
  kKeyInstaller = 21,
  kKeyInstallerData = 22,
  kKeyApiLibrary = 23,
  kKeyPortLibrary = 24,
  kKeyShareLibrary = 25,
  kKeyAgent = 26,
  kKeyProfile = 27,
  kKeyModelName = 32,
  kKeyGeneration = 34,
  kKeyStatusNoCheck = 36,
  kKeyReceiveTimeout = 37,
  kKeyRegUtility = 58,
};
// Kinds of registry key, for creating and deleting keys; the next list holds the ids of the
// values.
enum : DWORD {
  kQbRoot = 5,
  kQbApi = 6,
  kQbOldPorts = 7,
  kQbLpt = 8,
  kQbShare = 9,
  kQbAgent = 10,
  kQbProfile = 11,
  kQbShareEnv = 13,
  kQbAgentEnv = 14,
  kProviderLpt = 15,
  kSaProfile = 16,
  kProvider = 18,
  kSa = 19,
};
enum : DWORD {
  kPathApi = 135,
  kPathLpt = 136,
  kPathShare = 137,
  kPathAgent = 138,
  kAllowMonitoring = 139,
  kProfileOfModel = 140,
  kStatusNoCheckTime = 142,
  kReceiveTimeout = 143,
  kLptProvider = 144,
  kSaProfileOfModel = 145,
};

using InstallFn = BOOL (*)(const char* dataPath);
using UninstallFn = BOOL (*)(const char* driverName);

// Holds the loaded installer library for the length of one event. Copying is ruled out because two
// owners would free the same module twice.
class DriverEvent {
 public:
  DriverEvent(const DRIVER_INFO_3W& info) : m_dataFile(info.pDataFile), m_driverName(info.pName) {
    m_registry.Init(u"", m_driverName.c_str(), nullptr);
    const WString utility = Path(kKeyRegUtility);
    if (!utility.empty()) m_registry.LoadUtilityModuleFrom(utility.c_str());
    m_installer = Path(kKeyInstaller);
    // A missing path or a failed load leaves m_library null. That is no error here: Entry then
    // finds no function, and RemovePortKey takes its other way.
    if (!m_installer.empty()) m_library = LoadLibraryW(m_installer.c_str());
  }
  ~DriverEvent() { FreeInstallerLibrary(); }
  DriverEvent(const DriverEvent&) = delete;
  DriverEvent& operator=(const DriverEvent&) = delete;

  void Initialize() {
    if (Generation() != u"4") {
      // Without the library or its export, none of the values below are written. When it is there,
      // the port and profile values are in place before the install function runs.
      if (auto install = Entry<InstallFn>("PrInstallKestrel")) {
        const WString port = Path(kKeyPortLibrary);
        if (CreateKey(kProviderLpt) && !port.empty()) SetString(kLptProvider, nullptr, port);
        const WString profile = Path(kKeyProfile);
        const WString model = BaseName(kKeyModelName);
        if (CreateKey(kSaProfile) && !profile.empty() && !model.empty()) SetString(kSaProfileOfModel, model.c_str(), profile);
        const WString data = Path(kKeyInstallerData);
        // The converted text is a temporary that lives until the call returns, so the installer
        // can use the pointer only during the call.
        if (!data.empty()) install(WideToAnsi(data).c_str());
      }
      FreeInstallerLibrary();
      return;
    }
    FreeInstallerLibrary();
    // Just the key is made for this library, while the share library and the agent below also get
    // their paths stored.
    if (!Path(kKeyApiLibrary).empty()) CreateKey(kQbApi);
    CreateKey(kQbOldPorts);
    if (const WString share = Path(kKeyShareLibrary); !share.empty() && CreateKey(kQbShare))
      SetString(kPathShare, nullptr, share);
    if (const WString agent = Path(kKeyAgent); !agent.empty() && CreateKey(kQbAgent)) {
      SetString(kPathAgent, nullptr, agent);
      DWORD allow = 0, size = sizeof allow;
      // A setting of at least two bytes is kept, so installing again does not undo it. A missing
      // or shorter one is replaced by a DWORD of 0.
      if (!GetMonitorValue64(&m_registry, nullptr, nullptr, kAllowMonitoring, &allow, &size) || size < 2) {
        allow = 0;
        SetMonitorValueBothViews(&m_registry, nullptr, nullptr, kAllowMonitoring, REG_DWORD, &allow, sizeof allow);
      }
    }
    SetNumber(kKeyStatusNoCheck, kQbShareEnv, kStatusNoCheckTime);
    SetNumber(kKeyReceiveTimeout, kQbAgentEnv, kReceiveTimeout);
    // Runs last, after the keys and values are written, and waits for at most 300000 ms, which is
    // five minutes.
    if (const WString data = Path(kKeyInstallerData); !data.empty())
      RunArgumentsAndWait({m_installer, u"/IS:" + data + u" "}, kInstallerWaitMs);
  }

  // Undoes the registration in the reverse sense: the installer's own removal comes first, then
  // the values and keys, and the driver's own key last.
  void Delete() {
    const WString model = BaseName(kKeyModelName);
    if (Generation() != u"4") {
      if (auto uninstall = Entry<UninstallFn>("PrUnInstallKestrel")) uninstall(WideToAnsi(m_driverName).c_str());
      DeleteMonitorValueBothViews(&m_registry, nullptr, model.c_str(), kSaProfileOfModel);
      DeleteMonitorKeyBothViews(&m_registry, nullptr, kSaProfile);
      // The port provider's value and keys are touched only if this key could be deleted; if it
      // stays, so do they.
      if (DeleteMonitorKeyBothViews(&m_registry, nullptr, kSa)) {
        DeleteMonitorValueBothViews(&m_registry, nullptr, nullptr, kLptProvider);
        DeleteMonitorKeyBothViews(&m_registry, nullptr, kProviderLpt);
        DeleteMonitorKeyBothViews(&m_registry, nullptr, kProvider);
      }
    } else {
      RunArgumentsAndWait({m_installer, u"/RU:" + m_driverName, u"/V:" + m_dataFile}, kInstallerWaitMs);
      DeleteMonitorValueBothViews(&m_registry, nullptr, model.c_str(), kProfileOfModel);
      if (DeleteMonitorKeyBothViews(&m_registry, nullptr, kQbProfile))
        DeleteMonitorValueBothViews(&m_registry, nullptr, nullptr, kPathApi);
      DeleteMonitorKeyBothViews(&m_registry, nullptr, kQbApi);
      // For each pair the path value is removed before its key. RemovePortKey may delete a key
      // only when it is empty, so the order matters.
      for (const auto& [path, key] : {std::pair{kPathLpt, kQbLpt}, std::pair{kPathShare, kQbShare}}) {
        DeleteMonitorValueBothViews(&m_registry, nullptr, nullptr, path);
        RemovePortKey(key);
      }
      DeleteMonitorValueBothViews(&m_registry, nullptr, nullptr, kPathAgent);
      DeleteMonitorValueBothViews(&m_registry, nullptr, nullptr, kAllowMonitoring);
      RemovePortKey(kQbAgent);
      DeleteMonitorKeyBothViews(&m_registry, nullptr, kQbOldPorts);
      DeleteMonitorKeyBothViews(&m_registry, nullptr, kQbRoot);
      // Must come after the RemovePortKey calls, which test m_library to choose how to delete. In
      // the other branch the destructor frees the library.
      FreeInstallerLibrary();
    }
    const WString driverKey = WString(kDriverKeyRoot) + m_driverName;
    m_registry.DeleteKeyTree(driverKey.c_str(), regtables::kKindCaller, kViewBoth);
    // The parent keys are removed from the inside out, and the outer one is tried only after the
    // inner one has gone.
    if (m_registry.DeleteKeyById(u"SOFTWARE\\Ondix\\PRINTER", regtables::kKindCaller, kViewBoth) == ERROR_SUCCESS)
      m_registry.DeleteKeyById(u"SOFTWARE\\Ondix", regtables::kKindCaller, kViewBoth);
  }

 private:
  // An entry that cannot be read comes back as an empty string, which is why the callers test for
  // empty before they use a path.
  WString Path(int kind) const {
    WCHAR path[MAX_PATH] = {};
    return ReadInfoKeyPath(kind, path, MAX_PATH, m_dataFile.c_str(), TRUE) ? WString(path) : WString();
  }
  WString BaseName(int kind) const {
    WCHAR name[MAX_PATH] = {};
    return ReadInfoKeyBaseName(kind, name, m_dataFile.c_str()) ? WString(name) : WString();
  }
  // If the entry cannot be read the result is empty, which is not "4", so the event takes the
  // library branch.
  WString Generation() const { return BaseName(kKeyGeneration); }

  // Null when the library is not loaded and also when it lacks the export, so one test by the
  // caller covers both. The function type is taken on trust from the template argument and must
  // match the export.
  template <class Fn>
  Fn Entry(const char* name) const {
    return m_library ? reinterpret_cast<Fn>(GetProcAddress(m_library, name)) : nullptr;
  }
  // Clearing the pointer makes a second call do nothing, which matters because the destructor
  // calls this again after Initialize or Delete already has.
  void FreeInstallerLibrary() {
    if (m_library) FreeLibrary(m_library);
    m_library = nullptr;
  }

  bool CreateKey(DWORD kind) {
    DWORD disposition = 0;
    return CreateMonitorKeyBothViews(&m_registry, nullptr, kind, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                     &disposition) != FALSE;
  }
  void SetString(DWORD id, LPCWSTR valueName, const WString& text) {
    SetMonitorValueBothViews(&m_registry, nullptr, valueName, id, REG_SZ, text.c_str(),
                             static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)));
  }
  // Copies a number from the data file, where it is kept as decimal text, into a DWORD value: "30"
  // becomes 30, and text without leading digits becomes 0. If the entry cannot be read, not even
  // the key is created.
  void SetNumber(int keyKind, DWORD componentKey, DWORD id) {
    WCHAR text[MAX_PATH] = {};
    if (!ReadInfoKey(keyKind, text, MAX_PATH, m_dataFile.c_str()) || !CreateKey(componentKey)) return;
    const DWORD number = static_cast<DWORD>(std::strtol(Utf16ToUtf8(text).c_str(), nullptr, 10));
    SetMonitorValueBothViews(&m_registry, nullptr, nullptr, id, REG_DWORD, &number, sizeof number);
  }
  // A port key goes when empty while the installer library is loaded, and
  // with its contents otherwise.
  void RemovePortKey(DWORD kind) {
    if (m_library) {
      DeleteMonitorKeyBothViews(&m_registry, nullptr, kind);
    } else {
      DeletePortKeyBothViews(&m_registry, nullptr, kind);
    }
  }

  WString m_dataFile;
  WString m_driverName;
  CRegSettings m_registry;
  WString m_installer;
  HMODULE m_library = nullptr;
};

}  // namespace

// Only the install and delete events with level 3 are accepted, since level 3 is what makes the
// buffer a DRIVER_INFO_3W. Missing names skip the work but still give TRUE.
BOOL DrvDriverEvent(DWORD event, DWORD level, LPBYTE driverInfo, LPARAM) {
  if ((event != DRIVER_EVENT_INITIALIZE && event != DRIVER_EVENT_DELETE) || level != 3) return FALSE;
  GuardExport<int>(0, [&] {
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(driverInfo);
    if (!info || !info->pDataFile || !info->pName) return 0;
    DriverEvent handler(*info);
    if (event == DRIVER_EVENT_INITIALIZE) handler.Initialize(); else handler.Delete();
    return 0;
  });
  return TRUE;
}
