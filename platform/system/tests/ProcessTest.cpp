/*
 * Runs real programs to check command line splitting and joining, process creation, waiting and
 * termination, and opening documents through ShellExecute. Where a process test looks at what the
 * started program saw, the program writes it to a file in a test folder, and the test compares the
 * text after the program has ended. The ShellExecute fixture puts its own script first in PATH, so
 * whatever would reach the desktop's opener lands in a file. Those tests hold no process handle to
 * wait on, so they poll for the file and must remove it between two openings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <chrono>
#include <string>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/system/processes/CommandLine.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/processes/Process.h"
#include "platform/system/processes/ShellExecute.h"
#include "platform/system/processes/Thread.h"
#include "platform/system/kernelobjects/Wait.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

namespace {

fs::path OutputFolder(const std::string& name) { return testing_support::FreshTestFolder("process/" + name); }

// A file that cannot be opened reads as empty text, so a program that wrote nothing shows up as a
// mismatch in the caller's comparison.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a command line to its end and answers the exit code.
DWORD RunToEnd(std::string commandLine, LPCSTR folder = nullptr) {
  STARTUPINFOA start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &start, &info)) {
    ADD_FAILURE() << "not started: " << commandLine << " error " << GetLastError();
    // The failure is already recorded above; this code differs from the 0, 3 and 7 that callers
    // expect.
    return 0xFFFFFFFF;
  }
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so do not
  // compile in a function that answers one.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}

}  // namespace

// Backslashes are special only before a quote: three and a quote give one backslash and a plain
// quote, while four and a quote give two backslashes and open a quoted part. Inside quotes a
// doubled quote stands for one quote and the quoting goes on, so a"b"" c d is the single argument
// ab" c d. An empty line gives no argument at all, but "" gives an empty one.
TEST(CommandLine, SplitsByTheWindowsRules) {
  struct Case {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"prog \"abc\" d e", {"prog", "abc", "d", "e"}},
      {"prog a\\\\b d\"e f\"g h", {"prog", "a\\\\b", "de fg", "h"}},
      {"prog a\\\\\\\"b c d", {"prog", "a\\\"b", "c", "d"}},
      {"prog a\\\\\\\\\"b c\" d e", {"prog", "a\\\\b c", "d", "e"}},
      {"prog a\"b\"\" c d", {"prog", "ab\" c d"}},
      {"prog \"\" x", {"prog", "", "x"}},
      {"prog\t  a\t b  ", {"prog", "a", "b"}},
      // The program name ends at its closing quote; its backslashes are plain.
      {"\"C:\\Program Files\\x.exe\"a b", {"C:\\Program Files\\x.exe", "a", "b"}},
      {"C:\\dir\\x.exe \"q\"", {"C:\\dir\\x.exe", "q"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(std::string_view(c.line)), c.arguments) << c.line;
  EXPECT_EQ(SplitCommandLine(WStringView(u"p \"a b\" c")), (std::vector<WString>{u"p", u"a b", u"c"}));
}

// The arguments are ones that careless quoting would change: the empty one would vanish, and the
// two backslashes at the end of "ends in slashes" would shrink to one before a closing quote if
// they were not doubled.
TEST(CommandLine, AQuotedArgumentSplitsBackToItself) {
  const std::vector<std::string> arguments{"prog", "plain", "two words", "", "tab\there", "quote\"inside",
                                           "trailing\\", "slash\\\"quote", "ends in slashes\\\\", "$(x);|&"};
  EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments);
}

TEST(CreateProcess, RunsTheProgramWithItsArgumentsAndNoShell) {
  const fs::path folder = OutputFolder("arguments");
  // After splitting, sh receives the printf script, then "sh" as its $0 and the three remaining
  // arguments as "$@", which it prints one to a line without evaluating them.
  const std::string out = (folder / "args.txt").string();
  // The arguments reach the program one by one, untouched by any shell.
  const std::string line = "sh -c \"printf '%s\\n' \\\"$@\\\" > " + out + "\" sh \"two words\" \"$(touch " +
                           (folder / "ran").string() + ")\" \"a;b|c\"";
  EXPECT_EQ(RunToEnd(line), 0u);
  EXPECT_EQ(ReadFile(out), "two words\n$(touch " + (folder / "ran").string() + ")\na;b|c\n");
  // The file would exist only if some shell had evaluated the $(touch ...) argument on its way.
  EXPECT_FALSE(fs::exists(folder / "ran"));
}

TEST(CreateProcess, ExitCodeFolderAndEnvironment) {
  EXPECT_EQ(RunToEnd("sh -c \"exit 7\""), 7u);
  // Windows names: "sh.exe" finds sh.
  EXPECT_EQ(RunToEnd("sh.exe -c \"exit 3\""), 3u);

  const fs::path folder = OutputFolder("folder");
  // The script names where.txt without a folder, so the file turns up here only if the program was
  // started in the given folder.
  EXPECT_EQ(RunToEnd("sh -c \"pwd > where.txt\"", folder.c_str()), 0u);
  EXPECT_EQ(ReadFile(folder / "where.txt"), fs::canonical(folder).string() + "\n");

  std::string line = "sh -c \"printf %s $KAVELO_PROBE > env.txt\"";
  // Each setting ends in a zero and the block in one more: the last zero written here ends PATH,
  // and the literal's own terminator ends the block.
  const char block[] = "KAVELO_PROBE=seen\0PATH=/usr/bin:/bin\0";
  STARTUPINFOA start{};
  PROCESS_INFORMATION info{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, const_cast<char*>(block),
                             folder.c_str(), &start, &info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  EXPECT_EQ(ReadFile(folder / "env.txt"), "seen");
}

TEST(CreateProcess, WaitsAndTerminates) {
  PROCESS_INFORMATION info{};
  // The sleep far outlasts the 50 ms wait below, so that wait has to time out with the process
  // still active.
  ASSERT_TRUE(CreateProcessFromArguments({"sleep", "30"}, "", &info));
  EXPECT_NE(GetProcessId(info.hProcess), 0u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(TerminateProcess(info.hProcess, 9));
  // Waiting on the thread handle checks that it too is signalled at the process's end; the exit
  // code is read only after that.
  EXPECT_EQ(WaitForSingleObject(info.hThread, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 9u);
  EXPECT_FALSE(TerminateProcess(info.hProcess, 1)) << "an ended process cannot be ended again";
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
}

TEST(CreateProcess, RefusesWhatItCannotDo) {
  std::string missing = "no-such-program-of-kavelo --x";
  PROCESS_INFORMATION info{};
  STARTUPINFOA start{};
  EXPECT_FALSE(CreateProcessA(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  // This program can be found, so the two refusals below come from the handle flag and the folder,
  // not from the name.
  std::string line = "true";
  start.dwFlags = STARTF_USESTDHANDLES;
  EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);

  // Cleared so that the flag cannot be the reason for the next refusal.
  start.dwFlags = 0;
  EXPECT_FALSE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, "/no/such/folder", &start, &info));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

// Gives each test a fresh folder with a page to open and a recording opener, and puts PATH back
// afterwards, even when the test itself has changed it.
class ShellExecuteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = OutputFolder("shell");
    // A stand-in for the desktop's opener that records what it was given.
    fs::create_directories(folder_ / "bin");
    const fs::path opener = folder_ / "bin" / "xdg-open";
    // One line is written per argument, so an argument with spaces stays on one line and a split
    // one would show as several.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << (folder_ / "opened.txt").string() << "\"\n";
    fs::permissions(opener, fs::perms::owner_all);
    std::ofstream(folder_ / "help.html") << "<html></html>";
    savedPath_ = std::getenv("PATH");
    // The folder goes in front so that this script is found before a real xdg-open further along
    // the path.
    setenv("PATH", ((folder_ / "bin").string() + ":" + savedPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  std::string Opened() {
    // Polls up to 500 times at 10 ms, about five seconds; if nothing was opened by then, the text
    // is empty and the comparison fails instead of hanging.
    for (int i = 0; i < 500 && !fs::exists(folder_ / "opened.txt"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return ReadFile(folder_ / "opened.txt");
  }

  fs::path folder_;
  std::string savedPath_;
};

TEST_F(ShellExecuteTest, OpensDocumentsFoldersAndAddressesWithTheDesktopOpener) {
  const std::string page = (folder_ / "help.html").string();
  // ShellExecute answers a number dressed as a handle: above 32 is success, anything lower an
  // error code.
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, 1)), 32);
  EXPECT_EQ(Opened(), page + "\n");
  // Without this the next Opened() would find the old file at once, and as the same page is
  // expected again, it would pass even if nothing was opened.
  fs::remove(folder_ / "opened.txt");

  // A relative name is taken in the given folder.
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, nullptr, "help.html", nullptr, folder_.c_str(), 1)), 32);
  EXPECT_EQ(Opened(), page + "\n");
  fs::remove(folder_ / "opened.txt");

  // The space and the semicolon must arrive unchanged within a single argument, neither split nor
  // read by a shell.
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", u"https://example.org/a b;c", nullptr, nullptr, 1)), 32);
  EXPECT_EQ(Opened(), "https://example.org/a b;c\n");
}

TEST_F(ShellExecuteTest, AnswersTheErrorCodes) {
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "/no/such/page.html", nullptr, nullptr, 1)), SE_ERR_FNF);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  const std::string page = (folder_ / "help.html").string();
  // The page exists, so it is the verb that is refused here.
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "print", page.c_str(), nullptr, nullptr, 1)), SE_ERR_NOASSOC);
  // With no opener to be found on PATH, even "open" on an existing page has no program; TearDown
  // restores the path.
  setenv("PATH", "/nonexistent", 1);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", page.c_str(), nullptr, nullptr, 1)), SE_ERR_NOASSOC);
}
