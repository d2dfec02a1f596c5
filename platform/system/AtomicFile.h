#pragma once
// Replacing a file's whole content so that a reader sees either the old
// content or the new one, never a torn mix, and a failed write leaves the
// old file as it was: the content goes to a temporary file in the same
// folder, is flushed to disk, and is then renamed over the old name.

#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/base/WinTypes.h"

// Mode of a file that did not exist before (an existing file keeps its own).
constexpr mode_t kNewFileMode = 0644;

// Answers a Windows error code (0 on success). A symbolic link is followed,
// so the file it points at is replaced and the link stays.
DWORD ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t newFileMode = kNewFileMode);
// The same, answering 0 or the errno value of what failed (EISDIR for a
// folder in the way), for callers that report the reason in words.
int ReplaceFileContentsErrno(const std::string& path, std::string_view bytes, mode_t newFileMode = kNewFileMode);
