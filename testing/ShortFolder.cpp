/*
 * Makes a folder with a unique name directly in /tmp and removes it with its contents.
 */
#include "testing/ShortFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace testing_support {

ShortFolder::ShortFolder(std::string_view prefix) {
  std::string pattern = "/tmp/" + std::string(prefix) + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a short folder " + pattern);
  // mkdtemp has written the chosen name over the X's.
  m_path = pattern;
}

ShortFolder::~ShortFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace testing_support
