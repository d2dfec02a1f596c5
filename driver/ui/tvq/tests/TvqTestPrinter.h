#pragma once
// A printer of our driver for the printer-settings tests: the driver data
// file names one of the models we build, the driver's user-interface
// resources and the base preset file (a fixture or the one we ship), all in
// the test driver's folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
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

// The D1's model source with the text changes given, for a model of a
// test's own.
inline std::string D1SourceWith(std::initializer_list<std::pair<std::string, std::string>> changes) {
  std::ifstream in(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/model/discjet-d1.cap.txt");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  for (const auto& [from, to] : changes) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

// The change to the D1's source that sets bit 512 of the model's feature
// word 3, under which the source rows' print-area bits and the source that
// forces the option of word 884 off take effect.
inline const std::pair<std::string, std::string> kFeature3Bit512{"model version=1808 ",
                                                                 "model version=1808 flags28=0x200 "};

// A model given by its source text rather than by the name of one we build.
struct TvqModelSource {
  std::string text;
};

class TvqTestPrinter : public DriverTestPrinter {
 public:
  static constexpr const char16_t* kName = u"Test Disc Printer";

  // presetFile: the base preset file to install, empty for none named.
  explicit TvqTestPrinter(const std::string& model = "discjet-d1", const std::string& presetFile = "shipped")
      : DriverTestPrinter(DataFile(presetFile), "", &Model(model)) {
    AddDriverFiles(presetFile);
  }
  explicit TvqTestPrinter(const TvqModelSource& model, const std::string& presetFile = "shipped")
      : DriverTestPrinter(DataFile(presetFile), model.text) {
    AddDriverFiles(presetFile);
  }

  // Our driver's configuration module stands in for the test driver's.
  void UseConfigModule(const std::filesystem::path& module) {
    std::filesystem::copy_file(module, Folder() / "libpravgfx.so", std::filesystem::copy_options::overwrite_existing);
  }

 private:
  void AddDriverFiles(const std::string& presetFile) {
    std::filesystem::copy_file(BuiltDriverFile("pravuires.bin"), Folder() / "pravuires.bin");
    if (presetFile == "shipped")
      std::filesystem::copy_file(BuiltDriverFile("discjet-presets.def"), Folder() / "presets.def");
    else if (!presetFile.empty() && presetFile != "missing")
      std::filesystem::copy_file(TvqFixture(presetFile.c_str()), Folder() / "presets.def");
  }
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
