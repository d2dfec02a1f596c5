#include "testing/DeepFolder.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace testing_support {

DeepFolder::DeepFolder(std::size_t length, std::string_view prefix) : m_top(prefix) {
  std::string path = m_top.Path().string();
  if (length < path.size() + 2)
    throw std::length_error("a folder of " + std::to_string(length) + " characters cannot lie in " + path);
  constexpr std::size_t kLongestName = 64;
  while (path.size() < length) {
    // Each folder takes a separator and its name; a name is never left
    // one character to fill, which a separator alone would take.
    const std::size_t left = length - path.size();
    std::size_t name = std::min(left - 1, kLongestName);
    if (left - 1 - name == 1) --name;
    path += '/' + std::string(name, 'd');
    std::filesystem::create_directory(path);
  }
  m_path = path;
}

}  // namespace testing_support
