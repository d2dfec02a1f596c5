#include "testing/TestOutput.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace testing_support {

std::filesystem::path TestOutputFolder() {
  const char* folder = std::getenv("KAVELO_TEST_OUTPUT");
  std::filesystem::path path;
  if (folder != nullptr && folder[0] != '\0') {
    path = folder;
  } else {
    // Run by hand rather than by ctest: the same folder ctest would give,
    // found from the executable's place in the build tree (<build>/bin).
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    path = self.parent_path().parent_path() / "test-output" / self.filename();
  }
  std::filesystem::create_directories(path);
  return path;
}

std::string TestOutputPath(std::string_view name) { return (TestOutputFolder() / name).string(); }

namespace {

// The program's temporary files go to $TMPDIR (GetTempPath), which
// kavelo_test points into the test output folder; it is made before any
// test runs, since a $TMPDIR that does not exist would send them to /tmp.
[[maybe_unused]] const bool kTemporaryFolderMade = [] {
  const char* output = std::getenv("KAVELO_TEST_OUTPUT");
  const char* temporary = std::getenv("TMPDIR");
  if (output == nullptr || temporary == nullptr) return false;
  std::error_code ignored;
  return std::filesystem::create_directories(temporary, ignored);
}();

}  // namespace

ScratchFolder::ScratchFolder(std::string_view prefix) {
  std::string pattern = (TestOutputFolder() / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a scratch folder in " + pattern);
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace testing_support
