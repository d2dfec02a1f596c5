#pragma once
// Failures of a file operation, with the operating system's error (a Windows
// error code where one fits, else the errno value) and the file's name.

#include <string>

#include "platform/framework/core/Exception.h"
#include "platform/framework/types/String.h"

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
  };

  explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  // The cause that fits a Windows error code or an errno value.
  static int OsErrorToException(LONG lOsError);
  static int ErrnoToException(int nErrno);
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);
  [[noreturn]] static void ThrowErrno(int nErrno, LPCSTR lpszFileName = nullptr);
  // Throws a copy of this failure (one that an Open filled in).
  [[noreturn]] void ThrowCopy() const;

  // The system's words for the failure ("Is a directory", "Input/output
  // error"), which the Windows code loses for some errors (a folder is
  // "access denied" there); empty when there are none.
  std::string SystemReason() const;

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
  // The errno value of a failure that came from a system call, 0 for one
  // that did not.
  int m_nErrno = 0;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
