#pragma once
// A folder of a long path wherever the checkout lies: a test that shows a
// path of nearly a whole MAX_PATH is taken (a command line naming two such
// paths, say) cannot rely on the depth of the build's test output, which a
// short checkout keeps short. The folder is made fresh and private like a
// ShortFolder (under /tmp), with folders inside it down to the length asked
// for, and removed with its contents when the object goes.

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "testing/ShortFolder.h"

namespace testing_support {

class DeepFolder {
 public:
  // A path of exactly `length` characters; std::length_error when it is
  // too short to lie under its folder in /tmp.
  explicit DeepFolder(std::size_t length, std::string_view prefix = "kavelo-deep");

  const std::filesystem::path& Path() const { return m_path; }
  const char* c_str() const { return m_path.c_str(); }

 private:
  ShortFolder m_top;
  std::filesystem::path m_path;
};

}  // namespace testing_support
