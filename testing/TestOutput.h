#pragma once
// Where a test writes: its own folder under the build's test output
// ($KAVELO_TEST_OUTPUT, set per test executable by kavelo_test), never the
// build root or a folder shared with other checkouts such as /tmp.

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// The test executable's output folder, made on first use.
std::filesystem::path TestOutputFolder();

// A file name inside that folder, as a string for the APIs that take one.
std::string TestOutputPath(std::string_view name);

// A fresh, empty folder under the test output folder, removed with its
// contents when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view prefix = "scratch");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::string File(std::string_view name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

}  // namespace testing_support
