/*
 * Holds an archive failure as a cause code and an archive name, turns the pair into a readable
 * message, and raises it for the rest of the framework.
 */
#include "platform/framework/archive/ArchiveException.h"

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

BOOL CArchiveException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  static const char* const kTexts[] = {
      "No error occurred.",
      "An unknown error occurred while accessing %s.",
      "An attempt was made to write to %s while it was open for reading.",
      "An attempt was made to access %s past its end.",
      "An attempt was made to read from %s while it was open for writing.",
      "%s has a bad format.",
      "%s contained an unexpected object.",
      "%s contains an incorrect schema.",
  };
  // The texts stand in the order of the cause values, so a new cause needs its text at the same
  // index. A cause outside none to badSchema, such as 9, gets text 1.
  const int index = (m_cause >= none && m_cause <= badSchema) ? m_cause : genericException;
  CString text;
  text.Format(kTexts[index], m_strFileName.IsEmpty() ? "an unnamed file" : m_strFileName.GetString());
  return CopyMessage(text, lpszError, nMaxError);
}

void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName) {
  // Thrown as a pointer to a heap object, so a handler must catch CArchiveException* or a base
  // pointer.
  throw new CArchiveException(cause, lpszArchiveName);
}
