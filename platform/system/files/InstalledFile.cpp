/*
 * Judges an installed copy by its modification time and replaces it through a temporary file. The
 * order is Begin, copy, permissions, Commit, and a failure at any step gives ERROR_ACCESS_DENIED,
 * so only `reason` tells the causes apart.
 */
#include "platform/system/files/InstalledFile.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/base/types/WinError.h"
#include "platform/system/files/AtomicFile.h"

namespace fs = std::filesystem;

bool InstalledCopyIsCurrent(const std::string& source, const std::string& installed) {
  std::error_code error;
  // Equal times count as current. A time that cannot be read comes back as the smallest one, so
  // with the source missing an installed file still counts as current.
  return fs::is_regular_file(installed, error) &&
         fs::last_write_time(installed, error) >= fs::last_write_time(source, error);
}

DWORD InstallFileCopy(const std::string& source, const std::string& installed, std::string* reason) {
  const auto fail = [&](const std::string& why) {
    if (reason) *reason = why;
    return static_cast<DWORD>(ERROR_ACCESS_DENIED);
  };
  FileReplacement replacement;
  if (replacement.Begin(installed, kNewFileMode, ReplacedFileMode::New) != ERROR_SUCCESS) {
    return fail(std::strerror(replacement.LastErrno()));
  }
  const fs::path temporary(replacement.TemporaryPath());
  std::error_code error;
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
  // The mode is set outright, not taken from the source: 0600 becomes 0644 and 0700 becomes 0755.
  // This happens before Commit, so the file has its final mode when it takes its name.
  fs::perms perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  if (!error && (fs::status(source, error).permissions() & fs::perms::owner_exec) != fs::perms::none) {
    perms |= fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  }
  if (!error) fs::permissions(temporary, perms, error);
  if (error) return fail(error.message());
  if (replacement.Commit() != ERROR_SUCCESS) return fail(std::strerror(replacement.LastErrno()));
  return ERROR_SUCCESS;
}
