// Every test executable's start: this run's own folder is made before main,
// and removed after the last test when every test passed.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "testing/TestOutput.h"

namespace {

class RunFolderRemoval : public ::testing::EmptyTestEventListener {
 public:
  explicit RunFolderRemoval(std::filesystem::path folder) : m_folder(std::move(folder)) {}

 private:
  void OnTestProgramEnd(const ::testing::UnitTest& tests) override {
    if (!tests.Passed() || std::getenv("KAVELO_KEEP_TEST_OUTPUT") != nullptr) {
      std::printf("The test output of this run stays in %s\n", m_folder.c_str());
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  std::filesystem::path m_folder;
};

[[maybe_unused]] const bool kRunPrepared = [] {
  std::filesystem::path made = testing_support::PrepareTestRun();
  if (made.empty()) return false;
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunFolderRemoval(std::move(made)));
  return true;
}();

}  // namespace
