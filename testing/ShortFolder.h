#pragma once
// A folder for what needs a short path wherever the checkout lies: a Unix
// socket's path holds at most 107 bytes, which a folder under the build's
// test output passes once the checkout is some 30 characters deep. The
// folder is made fresh and private (0700) under the system's temporary
// folder (/tmp, never $TMPDIR, which tests point into the test output),
// with a name of its own, and removed with its contents when the object
// goes.

#include <filesystem>
#include <string_view>

namespace testing_support {

class ShortFolder {
 public:
  explicit ShortFolder(std::string_view prefix = "kavelo-test");
  ~ShortFolder();
  ShortFolder(const ShortFolder&) = delete;
  ShortFolder& operator=(const ShortFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  const char* c_str() const { return m_path.c_str(); }

 private:
  std::filesystem::path m_path;
};

}  // namespace testing_support
