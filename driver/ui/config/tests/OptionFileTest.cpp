// The option file a started program reads is written whole or not at all:
// a write that fails (here past a size limit on the files this process
// writes, as on a full disk) leaves nothing behind that could be taken
// for the whole file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/ui/config/status/ProcessLauncher.h"
#include "testing/FileSizeLimit.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

TEST(OptionFile, IsWrittenWholeOrNotAtAll) {
  const testing_support::ScratchFolder folder("option-file");
  const std::string temp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", folder.Path().c_str(), 1);
  const WString text = u"/P \"Ondix DiscJet D1\"";
  std::string expected;
  for (const WCHAR c : text) expected += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  WString path;
  ASSERT_TRUE(WriteOptionFile(text, &path));
  std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), expected);
  fs::remove(Utf16ToUtf8(path));
  {
    const testing_support::FileSizeLimit limit(16 * 1024);
    WString cut;
    EXPECT_FALSE(WriteOptionFile(WString(20000, u'x'), &cut));
  }
  EXPECT_TRUE(fs::is_empty(folder.Path())) << "a file cut short is left as if whole";
  setenv("TMPDIR", temp.c_str(), 1);
}

}  // namespace
