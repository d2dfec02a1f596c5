#pragma once
// One open file of a job: the page being written, a page list, a job
// file. Files are made owner-only and opened without following a symbolic
// link; every read and write names its offset, so the spooler thread and
// the worker can use one list file at the same time.

#include <cstdint>
#include <string>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/WinTypes.h"

class SplFile {
 public:
  SplFile() = default;
  ~SplFile() { Close(); }
  SplFile(const SplFile&) = delete;
  SplFile& operator=(const SplFile&) = delete;
  SplFile(SplFile&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  SplFile& operator=(SplFile&& other) noexcept;

  // A new empty temp file "<prefix><hex>.tmp" in the folder, made
  // exclusively and owner-only; `path` receives its full path. False with
  // the last error set.
  static bool CreateTemp(const WString& folder, const WCHAR* prefix, SplFile* file, WString* path);
  // Creates or empties the file, owner-only: a file that was there is made
  // its user's alone first (it is left as it was when it cannot be).
  static bool CreateAlways(const WString& path, SplFile* file);
  // An existing file, for reading or for reading and writing.
  static bool OpenExisting(const WString& path, bool write, SplFile* file);

  bool IsOpen() const { return m_fd >= 0; }
  int Descriptor() const { return m_fd; }
  void Close();

  // Exactly `bytes` at `offset`; false on any shortfall.
  bool ReadAt(std::uint64_t offset, void* data, std::size_t bytes) const;
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t bytes) const;
  bool Append(const void* data, std::size_t bytes) const;
  // The size, or UINT64_MAX when it cannot be read.
  std::uint64_t Size() const;

 private:
  explicit SplFile(int fd) : m_fd(fd) {}
  static bool OpenWith(const WString& path, int flags, SplFile* file);

  int m_fd = -1;
};

std::string SplNativePath(const WString& path);
// Removes a file; false with the last error set.
bool SplRemoveFile(const WString& path);
