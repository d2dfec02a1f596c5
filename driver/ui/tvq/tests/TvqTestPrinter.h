#pragma once
// A printer of our driver for the printer-settings tests: the driver data
// file names one of the models we build, the driver's user-interface
// resources and the base preset file (a fixture or the one we ship), all in
// the test driver's folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver/ui/config/tests/DriverTestPrinter.h"
#include "testing/TestOutput.h"

// The driver files our build installs (data/driver of the build tree).
inline std::filesystem::path BuiltDriverFile(const char* name) {
  return std::filesystem::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver" / name;
}

inline std::filesystem::path TvqFixture(const char* name) {
  return std::filesystem::path(std::getenv("KAVELO_TEST_DATA")) / name;
}

// A scratch folder of its own in the run's test output.
inline std::filesystem::path TvqScratchFolder(const char* name) {
  return testing_support::FreshTestFolder(std::string("tvq/") + name);
}

class TvqTestPrinter : public DriverTestPrinter {
 public:
  static constexpr const char16_t* kName = u"Test Disc Printer";

  // presetFile: the base preset file to install, empty for none named.
  explicit TvqTestPrinter(const std::string& model = "discjet-d1", const std::string& presetFile = "shipped")
      : DriverTestPrinter(DataFile(presetFile), "", &Model(model)) {
    std::filesystem::copy_file(BuiltDriverFile("pravuires.bin"), Folder() / "pravuires.bin");
    if (presetFile == "shipped")
      std::filesystem::copy_file(BuiltDriverFile("discjet-presets.def"), Folder() / "presets.def");
    else if (!presetFile.empty() && presetFile != "missing")
      std::filesystem::copy_file(TvqFixture(presetFile.c_str()), Folder() / "presets.def");
  }

  // Our driver's configuration module stands in for the test driver's.
  void UseConfigModule(const std::filesystem::path& module) {
    std::filesystem::copy_file(module, Folder() / "libpravgfx.so", std::filesystem::copy_options::overwrite_existing);
  }

 private:
  static const std::vector<std::uint8_t>& Model(const std::string& name) {
    static std::vector<std::uint8_t> bytes;
    std::ifstream in(BuiltDriverFile((name + ".cfg").c_str()), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_FALSE(bytes.empty()) << name << ".cfg was not built";
    return bytes;
  }
  static std::string DataFile(const std::string& presetFile) {
    std::string text =
        "[User Mode Printer Driver Information]\n"
        "CfgFileI=model.cfg\n"
        "UcfFileI=user.ucf\n"
        "UIRESModuleI64=pravuires.bin\n"
        "ModelNameI=Test Disc Printer\n"
        "KVFVSG0164=libface.so\n"
        "OdAUDF0164=libpravreg.so\n";
    if (!presetFile.empty()) text += "[ExportAPI]\nTvqPreset=presets.def\n";
    return text;
  }
};
