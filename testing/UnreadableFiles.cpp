/*
 * Makes paths whose reading fails and pairs each maker with the system's error text, so that one
 * loop can cover both cases.
 */
#include "testing/UnreadableFiles.h"

namespace testing_support {

void MakeFileWhoseReadFails(const std::filesystem::path& path) { std::filesystem::create_symlink("/proc/self/mem", path); }

const UnreadableFile kUnreadableFiles[2] = {
    {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, "Is a directory"},
    {"a file whose read fails", MakeFileWhoseReadFails, "Input/output error"},
};

}  // namespace testing_support
