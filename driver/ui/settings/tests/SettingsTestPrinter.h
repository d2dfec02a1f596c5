#pragma once
// A printer of the test driver for the settings tests: the driver data file
// with the standard keys and any further sections, one of our models (or
// a model source), the test resource library as the user-interface
// resources, and the user's measurement system. Settings objects are made
// and freed through the factories.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/ui/config/tests/DriverTestPrinter.h"
#include "driver/ui/settings/DriverSettings.h"

struct SettingsDeleter {
  void operator()(CDriverSettings* settings) const { DeleteDriverSettings(settings); }
};
using SettingsPtr = std::unique_ptr<CDriverSettings, SettingsDeleter>;

// The build's folder of the driver files it installs.
inline std::filesystem::path BuiltDriverFolder() {
  return std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
}

// The model capability file our build made from data/model/<name>.cap.txt.
inline std::vector<std::uint8_t> BuiltModel(const std::string& name) {
  std::ifstream in(BuiltDriverFolder() / (name + ".cfg"), std::ios::binary);
  std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_FALSE(bytes.empty()) << name << ".cfg was not built";
  return bytes;
}

// "de_DE" measures in metric units, "en_US" in inches.
inline void UseMeasurementLocale(const char* locale) {
  unsetenv("LC_ALL");
  setenv("LC_MEASUREMENT", locale, 1);
}

class SettingsTestPrinter : public DriverTestPrinter {
 public:
  // The standard data file with further sections.
  static std::string DataFile(const std::string& extraSections = "") { return StandardDataFile(true) + extraSections; }

  SettingsTestPrinter(const std::string& dataFile, const std::vector<std::uint8_t>& model)
      : DriverTestPrinter(dataFile, "", &model) {
    Prepare();
  }
  SettingsTestPrinter(const std::string& dataFile, const std::string& modelSource)
      : DriverTestPrinter(dataFile, modelSource) {
    Prepare();
  }

  // A new settings object on the printer's own buffer; the user settings
  // file of the previous test is gone.
  SettingsPtr Create() {
    SettingsPtr settings(CreateDriverSettings(nullptr, Handle(), PrinterName().c_str(), kDriver));
    if (settings) {
      WCHAR path[MAX_PATH] = {};
      settings->BuildUcfPath(path, MAX_PATH);
      std::filesystem::remove(Utf16ToUtf8(path));
      settings->Reload();
    }
    return settings;
  }

 private:
  void Prepare() {
    for (const char* name : {"res1.bin", "res2.bin"})
      std::filesystem::copy_file(SETTINGS_TEST_STRINGS, Folder() / name,
                                 std::filesystem::copy_options::overwrite_existing);
  }
};
