#pragma once
// A named file with the few opening modes the driver needs, plus INI reads
// and writes on the same name. The object owns its open file: closing,
// renaming, reopening and destruction close it first.
//
// Access, sharing and creation take the values of the Win32 file calls
// (FileAccess.h). Sharing is kept between open files of this class in any
// process: a file opened without sharing excludes every other open, and an
// open without sharing fails (ERROR_SHARING_VIOLATION) while the file is
// open elsewhere. Files are created writable by their owner only.

#include <string>

#include "platform/base/types/FileAccess.h"
#include "platform/base/types/WinTypes.h"

class CDrvFile {
 public:
  CDrvFile();
  explicit CDrvFile(LPCWSTR name);
  virtual ~CDrvFile();
  CDrvFile(const CDrvFile&) = delete;
  CDrvFile& operator=(const CDrvFile&) = delete;

  void SetFileName(LPCWSTR name);
  LPCWSTR GetFileName() const { return m_name; }

  BOOL Create(DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD attributes,
              HANDLE templateFile);
  BOOL Reopen(DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD attributes,
              HANDLE templateFile);
  BOOL CreateNew();
  // Mode 0 reads sharing read and write; bit 0x1 adds write access, 0x2 all
  // file rights, 0x10 or 0x20 takes the file without sharing.
  BOOL Open(DWORD mode);
  BOOL CreateTempFile(LPCWSTR folder, LPCWSTR prefix, LPWSTR name);
  BOOL CanOpen();
  static BOOL Exists(LPCWSTR path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  // The system's error (errno) of the last open, read or write that failed,
  // for saying why; 0 when none failed, or the last failed for no error of
  // the system's (a file another open holds without sharing).
  int LastErrno() const { return m_errno; }
  // The last failure to open or read the file in words: "cannot read the
  // WHAT PATH: REASON", without the reason when the system gave none.
  std::string ReadFailure(const char* what) const;

  // What Read and Write answer for a call that fails.
  static constexpr DWORD kFailed = 0xFFFFFFFF;
  // Bytes transferred, 0 without a handle, kFailed when the call fails.
  DWORD Read(void* buffer, DWORD count, void* overlapped);
  DWORD Write(const void* buffer, DWORD count, void* overlapped);
  DWORD Seek(DWORD method, LONG distance, LONG* distanceHigh);
  DWORD GetSize();
  BOOL Delete();

  DWORD ReadIniString(LPCWSTR section, LPCWSTR key, LPWSTR text, DWORD capacity);
  BOOL WriteIniString(LPCWSTR section, LPCWSTR key, LPCWSTR text);

 private:
  BOOL OpenFile(DWORD access, DWORD share, DWORD disposition);

  WCHAR m_name[MAX_PATH] = {};
  int m_fd = -1;
  DWORD m_named = 0;
  int m_errno = 0;
};

// Text converted between the ANSI code page and UTF-16 in a zero-filled
// global block that the caller frees with GlobalFree; null for a null text
// or when memory runs out or the conversion fails.
HGLOBAL AnsiToWideAlloc(LPCSTR text);
HGLOBAL WideToAnsiAlloc(LPCWSTR text);
