/*
 * Lets a caught exception free itself when it may, and copies message texts within the caller's
 * buffer.
 */
#include "platform/framework/core/Exception.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  if (lpszError != nullptr && nMaxError > 0) lpszError[0] = '\0';
  return FALSE;
}

BOOL CException::CopyMessage(const char* text, LPSTR lpszError, UINT nMaxError) {
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  // strncpy leaves a cut text unterminated: with nMaxError 4, "abcdef" needs the next line to end
  // "abc".
  std::strncpy(lpszError, text, nMaxError - 1);
  lpszError[nMaxError - 1] = '\0';
  return TRUE;
}
