#pragma once
// A binary file on disk, opened by path. Failures raise CFileException
// (Open answers FALSE instead and fills the exception given to it).
//
// Share modes are kept with advisory locks between the files this framework
// opens: shareExclusive takes an exclusive lock, shareDenyWrite and
// shareDenyRead take a shared one, so an exclusive open fails while any
// other locking open is live and the other way round; shareDenyNone and
// shareCompat take none. Programs that do not use these locks are not held off.

#include <optional>

#include "platform/framework/core/Object.h"
#include "platform/framework/files/FileStamp.h"
#include "platform/framework/types/String.h"

class CFileException;

class CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  // Opens or throws CFileException.
  CFile(LPCSTR lpszFileName, UINT nOpenFlags);
  ~CFile() override;

  virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
  // Answers the bytes read, fewer than asked at the end of the file.
  virtual UINT Read(void* lpBuf, UINT nCount);
  virtual void Write(const void* lpBuf, UINT nCount);
  virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG dwNewLen);
  virtual ULONGLONG GetPosition() const;
  virtual void Flush();
  virtual void Close();
  // Closes without raising anything, for use in error paths.
  virtual void Abort();

  // The full path the file was opened with ("" for memory files), its last
  // component, and that component without its extension.
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;
  virtual CString GetFileTitle() const;
  virtual void SetFilePath(LPCSTR lpszNewName) { m_strFileName = lpszNewName; }
  BOOL IsOpen() const { return m_fd >= 0; }
  // The state on disk of the file opened, none for a file not open (or one
  // that is not on disk).
  std::optional<FileStamp> GetStamp() const { return FileStamp::OfOpenFile(m_fd); }

  static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
  static void Remove(LPCSTR lpszFileName);

 protected:
  [[noreturn]] void ThrowErrno(int nErrno) const;

  int m_fd = -1;
  CString m_strFileName;
};
