#pragma once
// Failures of an archive: its direction, a short stream or a damaged object
// record. Callers test m_cause.

#include "platform/framework/core/Exception.h"
#include "platform/framework/types/String.h"

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,      // writing to an archive that is loading
    endOfFile = 3,     // the stream ended inside a value
    writeOnly = 4,     // reading from an archive that is storing
    badIndex = 5,      // an object or class reference that names no entry
    badClass = 6,      // an unknown class name, or an object of the wrong class
    badSchema = 7,     // a stored schema the class does not accept
  };

  explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr);
  BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);
