// The pre-print status program: its command line, its go-ahead, and a
// program that dies while the job waits for it.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "driver/spool/job/JobStatusBlock.h"
#include "driver/preprint/PrePrintProgram.h"
#include "platform/system/kernelobjects/SharedMemoryMapping.h"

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

}  // namespace
