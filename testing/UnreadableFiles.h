#pragma once
// Files that are there but cannot be read, as a reader meets them where a
// disc or a user leaves them so: a folder in the file's place, and a file
// whose first read fails with EIO.

#include <filesystem>

namespace testing_support {

// A file whose first read fails with EIO, as a failing disc fails it,
// whichever process reads it: a link to the memory of that process, of
// which nothing is mapped at its start. It is 0 bytes long to stat, so a
// reader that refuses an empty file before it reads never reads it.
void MakeFileWhoseReadFails(const std::filesystem::path& path);

// The cases of a file that cannot be read, with the system's words for
// why: "Is a directory" and "Input/output error".
struct UnreadableFile {
  const char* kind;
  void (*make)(const std::filesystem::path& path);
  const char* reason;
};
extern const UnreadableFile kUnreadableFiles[2];

}  // namespace testing_support
