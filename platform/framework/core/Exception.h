#pragma once
// The framework's exceptions.
//
// As in the code written against this framework, exceptions are thrown by
// pointer to a heap object and caught by pointer:
//
//   try { ar >> value; }
//   catch (CArchiveException* e) { ... e->Delete(); }
//
// The catcher owns the exception and ends it with Delete(), which frees it
// unless it is one of the few static instances (the memory exception, which
// must be throwable when nothing can be allocated). Catching by the base
// class (CException*) catches all of them. Nothing in the framework throws
// C++ standard exceptions on purpose; a std::bad_alloc from the standard
// library is turned into CMemoryException where the framework allocates
// for a caller.

#include "platform/framework/core/Object.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

  // Frees the exception unless it is a static instance.
  void Delete();
  // Copies a text describing the failure into the buffer (always ended by a
  // NUL); FALSE when the exception has no text.
  virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

 protected:
  BOOL m_bAutoDelete;
  // Helper for GetErrorMessage overrides.
  static BOOL CopyMessage(const char* text, LPSTR lpszError, UINT nMaxError);
};
