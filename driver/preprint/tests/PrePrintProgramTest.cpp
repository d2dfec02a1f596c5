// The pre-print status program: its command line, its go-ahead, a program
// that dies while the job waits for it, and one that cannot make its mutex.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "driver/spool/job/JobStatusBlock.h"
#include "driver/preprint/PrePrintProgram.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"
#include "testing/SmallSharedObjectFolder.h"

extern char** environ;

namespace {

struct ParseCase {
  const char* line;
  bool valid;
  const char16_t* printer;
};

TEST(PrePrintProgram, TheCommandLineNamesTheJobsBlockTheDataFileAndThePrinter) {
  const ParseCase cases[] = {
      {"OndixPPEXESMNAME42,/opt/driver/discjet-d1.ini,Ondix DiscJet D1,2,0", true, u"Ondix DiscJet D1"},
      {"OndixPPEXESMNAME7,/data.ini,Printer, with a comma,2,1", true, u"Printer, with a comma"},
      {"OndixPPEXESMNAME,/data.ini,Printer,2,0", false, nullptr},
      {"OndixPPEXESMNAME4x,/data.ini,Printer,2,0", false, nullptr},
      {"Global\\Other42,/data.ini,Printer,2,0", false, nullptr},
      {"OndixPPEXESMNAME42", false, nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    PrePrintArguments arguments;
    ASSERT_EQ(ParsePrePrintArguments(c.line, &arguments), c.valid);
    if (c.valid) {
      EXPECT_EQ(arguments.printerName, c.printer);
    }
  }
}

// A job's block and the program started for it.
class PrePrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    m_base = "OndixPPEXESMNAME" + std::to_string(900000 + getpid() % 99999);
    SplOpenJobStatusBlock(&m_status, Utf8ToUtf16(m_base).c_str(), 0, 1);
    ASSERT_TRUE(SplHasStatusMapping(&m_status));
    const std::string line = m_base + ",/data.ini,Printer,2,0";
    char* argv[] = {const_cast<char*>(PREPRINT_PROGRAM), const_cast<char*>(line.c_str()), nullptr};
    ASSERT_EQ(posix_spawn(&m_child, PREPRINT_PROGRAM, nullptr, nullptr, argv, environ), 0);
  }
  void TearDown() override {
    if (m_child > 0) {
      kill(m_child, SIGKILL);
      waitpid(m_child, nullptr, 0);
    }
    SplCloseJobStatusBlock(&m_status);
  }

  bool AnsweredGoAhead() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (SplReadReply(&m_status) != kReplyGoAhead) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  int Ended() {
    int status = 0;
    const pid_t child = m_child;
    m_child = -1;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string m_base;
  JobStatusHandle m_status{};
  pid_t m_child = -1;
};

TEST_F(PrePrintRun, GivesTheGoAheadAndEndsOncePrintingHasBegun) {
  ASSERT_TRUE(AnsweredGoAhead());
  EXPECT_EQ(SplIsJobMemoryReleased(&m_status), 0) << "it holds its mutex while it runs";
  SplPostRequestState(&m_status, kRequestPrinting);
  EXPECT_EQ(Ended(), 0);
  EXPECT_EQ(SplIsJobMemoryReleased(&m_status), 0) << "a program that ended released its mutex";
}

TEST_F(PrePrintRun, AProgramKilledWhileHoldingItsMutexReleasesTheJobMemory) {
  ASSERT_TRUE(AnsweredGoAhead());
  EXPECT_EQ(SplIsJobMemoryReleased(&m_status), 0);
  kill(m_child, SIGKILL);
  Ended();
  EXPECT_EQ(SplIsJobMemoryReleased(&m_status), 1);
}

// A program that cannot make its mutex, /dev/shm having no room left for
// it once the job's block is there, says so with the folder and why, gives
// the job no answer and ends with 1, leaving nothing in the folder; it
// ended with SIGBUS, and the name of its mutex half made.
TEST(PrePrintProgram, AProgramThatCannotMakeItsMutexSaysWhyAndGivesNoAnswer) {
  const std::string base = "OndixPPEXESMNAME" + std::to_string(800000 + getpid() % 99999);
  const std::string errors = (std::filesystem::path(std::getenv("TMPDIR")) / "preprint-errors").string();
  // The block takes three pages: its mapping and its two mutexes.
  const std::string told = testing_support::InSmallSharedObjectFolder(3, 16, [&] {
    JobStatusHandle status{};
    SplOpenJobStatusBlock(&status, Utf8ToUtf16(base).c_str(), 0, 1);
    if (!SplHasStatusMapping(&status)) return std::string("no block\n");
    const std::string line = base + ",/data.ini,Printer,2,0";
    char* argv[] = {const_cast<char*>(PREPRINT_PROGRAM), const_cast<char*>(line.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    int ended = 0;
    const bool ran = posix_spawn(&child, PREPRINT_PROGRAM, &actions, nullptr, argv, environ) == 0 &&
                     waitpid(child, &ended, 0) == child && WIFEXITED(ended);
    posix_spawn_file_actions_destroy(&actions);
    const std::string answer = "status " + (ran ? std::to_string(WEXITSTATUS(ended)) : std::string("none")) +
                               ", reply " + std::to_string(SplReadReply(&status)) + "\n";
    SplCloseJobStatusBlock(&status);
    return answer;
  });
  if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
  EXPECT_EQ(told, "status 1, reply 0\nleft:");
  std::ifstream said(errors);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), {}),
            "kavelo-preprint: cannot make the mutex of the job's status block: cannot write into /dev/shm: No space "
            "left on device\n");
}

}  // namespace
