#pragma once
// Replacing a file's whole content so that a reader sees either the old
// content or the new one, never a torn mix, and a failed write leaves the
// old file as it was: the content goes to a temporary file in the same
// folder, is flushed to disk, and is then renamed over the old name.
//
// The temporary file is named "<name>.~<pid>.XXXXXX" after the target and
// the writing process, and its writer holds a write lock of it (the lock of
// an open file description) until it is renamed or removed, so that one
// left by a killed writer can be told apart whatever the pid namespace, the
// user or the view of /proc of the process that looks: it has this naming,
// and another process can take a read lock of it (the kernel let go of its
// writer's with the writer). A name too long for the folder to take it
// with that suffix leads it cut short, so that any name the file system
// takes can be written. Every replacement removes such files from its
// target's folder (of any target there, that it may read) before it begins.

#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/base/types/WinTypes.h"

// Mode of a file that did not exist before (an existing file keeps its own,
// unless the writer asks for ReplacedFileMode::New).
constexpr mode_t kNewFileMode = 0644;
// The mode of a file for its user alone.
constexpr mode_t kPrivateFileMode = 0600;

// The mode a replaced file gets: its own (a document keeps what its user
// gave it), or the mode of a new file whatever the old one had, for a file
// whose mode is the writer's to decide (printed data kept private).
enum class ReplacedFileMode { Kept, New };

// Answers a Windows error code (0 on success). A symbolic link is followed,
// so the file it points at is replaced and the link stays.
DWORD ReplaceFileContents(const std::string& path, std::string_view bytes, mode_t newFileMode = kNewFileMode);

// The same replacement in two steps, for writers that produce the content
// through a file object of their own: Begin makes the temporary file beside
// the target (already carrying the mode the target will have), the caller
// writes it by TemporaryPath, flushes it to disk and closes it, and Commit
// renames it over the target. A replacement that ends without a successful
// Commit removes its temporary file, and only that file.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { Abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Answers a Windows error code (0 on success). A target that exists and is
  // not a regular file is refused (ERROR_ACCESS_DENIED), and so are a name
  // longer than its folder takes (ERROR_FILENAME_EXCED_RANGE) and an empty
  // one (ERROR_FILE_NOT_FOUND), before anything is made.
  DWORD Begin(const std::string& path, mode_t newFileMode = kNewFileMode,
              ReplacedFileMode replacedMode = ReplacedFileMode::Kept);
  const std::string& TemporaryPath() const { return m_temporary; }
  // Renames the temporary file over the target and makes the rename durable;
  // on failure the temporary file is removed. Answers a Windows error code.
  DWORD Commit();
  // Removes the temporary file unless it was committed.
  void Abandon();
  // The errno value behind the last failure of Begin or Commit (EISDIR for
  // a folder in the way), for callers that report the reason in words.
  int LastErrno() const { return m_errno; }
  // What that failure was doing, on which file: "cannot make a temporary
  // file beside PATH", "cannot give the temporary file TEMP its mode",
  // "cannot rename the temporary file TEMP over PATH".
  const std::string& LastStep() const { return m_step; }

 private:
  DWORD Fail(int error, const std::string& step);

  std::string m_target;
  std::string m_temporary;
  int m_held = -1;  // the temporary file, its write lock held
  int m_errno = 0;
  std::string m_step;
};

// Removes the temporary files of replacements of `path` whose writer has
// ended (holds no lock of them). Files of other targets and of writers still running
// are left alone.
void RemoveStaleReplacements(const std::string& path);

// The same as ReplaceFileContents, answering 0 or the errno value of what
// failed, for callers that report the reason in words.
int ReplaceFileContentsErrno(const std::string& path, std::string_view bytes, mode_t newFileMode = kNewFileMode);

// Writes the whole of `bytes` into an open file; answers 0 or the errno
// value of the write that failed.
int WriteAll(int fd, std::string_view bytes);
