/*
 * Writes a fontconfig file once per process and points FONTCONFIG_FILE at it from a global
 * googletest environment, whose SetUp runs before the first test.
 */
#include "platform/gdi/text/tests/PinnedFonts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include "testing/TestOutput.h"

const std::string& PinnedFontConfig() {
  static const std::string path = [] {
    const std::filesystem::path root = testing_support::TestOutputFolder() / "pinned-fonts";
    std::filesystem::create_directories(root / "cache");
    const auto file = root / "fonts.conf";
    std::ofstream out(file);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
        << "  <dir>/usr/share/fonts/truetype/liberation2</dir>\n"
        << "  <dir>/usr/share/fonts/truetype/freefont</dir>\n"
        << "  <dir>/usr/share/fonts/opentype/ipafont-gothic</dir>\n"
        << "  <dir>/usr/share/fonts/truetype/noto</dir>\n"
        << "  <cachedir>" << (root / "cache").string() << "</cachedir>\n"
        << "</fontconfig>\n";
    // The stream closes as the lambda returns, so the file is complete before a caller gets its
    // path.
    return file.string();
  }();
  return path;
}

namespace {

class PinnedFontsEnvironment : public ::testing::Environment {
 public:
  // The final 1 replaces a value inherited from the shell.
  void SetUp() override { setenv("FONTCONFIG_FILE", PinnedFontConfig().c_str(), 1); }
};

// Registered during static initialisation, ahead of RUN_ALL_TESTS; googletest owns and deletes the
// object.
const auto* const kPinnedFonts = ::testing::AddGlobalTestEnvironment(new PinnedFontsEnvironment);

}  // namespace
