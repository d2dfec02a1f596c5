// The option file a started program reads is written whole or not at all:
// a write that fails (here past a size limit on the files this process
// writes, as on a full disk) leaves nothing behind that could be taken
// for the whole file; and it is named as its maker's, so that what a
// killed maker left goes.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/ui/config/status/ProcessLauncher.h"
#include "testing/FileSizeLimit.h"
#include "testing/ProcView.h"
#include "testing/ScopedEnvironment.h"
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

// A process that makes an option file, tells its path through a pipe and
// waits to be killed.
struct OptionFileMaker {
  testing_support::TestProcess process;
  fs::path file;
};
OptionFileMaker StartOptionFileMaker() {
  int ends[2];
  if (pipe(ends) != 0) return {};
  OptionFileMaker maker;
  maker.process = testing_support::StartProcess(
      [&] {
        close(ends[0]);
        WString path;
        if (!WriteOptionFile(u"/P \"Ondix DiscJet D1\"\r\n/J \"324\"\r\n/ODM \"1\"", &path)) return 1;
        const std::string told = Utf16ToUtf8(path);
        if (write(ends[1], told.data(), told.size()) != static_cast<ssize_t>(told.size())) return 2;
        close(ends[1]);
        pause();
        return 0;
      },
      false);
  close(ends[1]);
  char told[4096] = {};
  const ssize_t got = read(ends[0], told, sizeof told - 1);
  close(ends[0]);
  if (got > 0) maker.file = std::string(told, static_cast<std::size_t>(got));
  return maker;
}

void Kill(const OptionFileMaker& maker) {
  kill(maker.process.pid, SIGKILL);
  testing_support::WaitForProcess(maker.process);
}

// The option file of a print killed before its status monitor read it
// goes with the user's next option file, its maker known to have ended by
// its life, however its pid is given again; a running process's stays, as
// does another user's under the name of an ended one's (the folder may be
// shared). (The file was named by a number alone, which tells nothing of
// its maker, and stayed for good: 54 bytes of "/P", "/J" and "/ODM" in
// the user's temporary folder after a print killed.)
TEST(OptionFile, AKilledProcesssFileGoesWithTheNextAndARunningProcesssStays) {
  const testing_support::ScratchFolder folder("option-files");
  const testing_support::ScopedEnvironment temp("TMPDIR", folder.Path().c_str());
  const OptionFileMaker killed = StartOptionFileMaker();
  const OptionFileMaker running = StartOptionFileMaker();
  ASSERT_FALSE(killed.file.empty()) << "the process made no option file";
  ASSERT_FALSE(running.file.empty()) << "the process made no option file";
  EXPECT_EQ(killed.file.parent_path(), folder.Path());
  EXPECT_EQ(killed.file.filename().string().rfind("odi", 0), 0u) << killed.file;
  Kill(killed);
  ASSERT_TRUE(fs::exists(killed.file));
  WString next;
  ASSERT_TRUE(WriteOptionFile(u"/P \"Ondix DiscJet D1\"", &next));
  EXPECT_FALSE(fs::exists(killed.file)) << "the killed process's option file stayed";
  EXPECT_TRUE(fs::exists(running.file)) << "a running process's option file went";
  EXPECT_TRUE(fs::exists(Utf16ToUtf8(next))) << "the new option file went";
  Kill(running);
  if (geteuid() == 0) {
    std::ofstream(killed.file) << "another user's";
    ASSERT_EQ(chown(killed.file.c_str(), 65534, 65534), 0);
  }
  WString last;
  ASSERT_TRUE(WriteOptionFile(u"/P \"Ondix DiscJet D1\"", &last));
  EXPECT_FALSE(fs::exists(running.file)) << "the option file stayed once its process was killed";
  EXPECT_EQ(fs::exists(killed.file), geteuid() == 0) << "another user's file went";
  EXPECT_TRUE(fs::exists(Utf16ToUtf8(next))) << "a running process's option file went";
}

}  // namespace
