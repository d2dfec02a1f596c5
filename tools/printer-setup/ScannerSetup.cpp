/*
 * Finds the source manager module and its resource bundle, then copies whichever of the two is out
 * of date into the Windows folder. The module, the bundle and the target folder are looked up
 * before the first copy, so a refusal there leaves the folder untouched. A copy that fails ends
 * the run at once; a file copied before it stays in place.
 */
#include "tools/printer-setup/ScannerSetup.h"

#include <filesystem>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/files/InstalledFile.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/system/modules/ModuleSearch.h"
#include "platform/system/resources/ResourceBundle.h"

namespace fs = std::filesystem;

namespace {

constexpr char kManagerName[] = "TWAIN_32.DLL";

DWORD Refuse(std::string* message, const std::string& text, DWORD code) {
  // The message is optional: a caller that passes null still gets the code.
  if (message) *message = text;
  return code;
}

}  // namespace

DWORD InstallScannerSource(std::string* message) {
  const std::string module = ResolveModulePath(kManagerName, false);
  if (module.empty()) {
    return Refuse(message, "cannot find the scanner source manager (" + std::string(kManagerName) + ") beside " +
                               ExecutablePath(), ERROR_FILE_NOT_FOUND);
  }
  const std::string bundle = CResourceBundle::BundlePathForModule(module);
  // With an error code passed in, the check returns false instead of throwing, so a bundle that
  // cannot be examined is refused like a missing one.
  std::error_code ignored;
  if (!fs::is_regular_file(bundle, ignored)) {
    return Refuse(message, "cannot read " + bundle + ": the scanner source manager's resources are missing",
                  ERROR_FILE_NOT_FOUND);
  }
  char windows[MAX_PATH] = {};
  if (GetWindowsDirectoryA(windows, MAX_PATH) == 0) {
    return Refuse(message, "cannot find the machine's Windows folder", ERROR_PATH_NOT_FOUND);
  }
  std::vector<std::string> copied;
  for (const std::string& file : {module, bundle}) {
    // Keeps only the file name: /a/b.so with the Windows folder /w becomes /w/b.so.
    const std::string installed = (fs::path(windows) / fs::path(file).filename()).string();
    if (InstalledCopyIsCurrent(file, installed)) continue;
    std::string reason;
    if (const DWORD error = InstallFileCopy(file, installed, &reason); error != ERROR_SUCCESS) {
      return Refuse(message, "cannot write " + installed + ": " + reason, error);
    }
    copied.push_back(fs::path(file).filename().string());
  }
  if (message) {
    if (copied.empty()) {
      *message = "the scanner source manager is installed already in " + std::string(windows);
    } else {
      std::string files;
      for (const std::string& name : copied) files += (files.empty() ? "" : ", ") + name;
      *message = "installed the scanner source manager (" + files + ") from " + fs::path(module).parent_path().string() +
                 " into " + windows;
    }
  }
  return ERROR_SUCCESS;
}
