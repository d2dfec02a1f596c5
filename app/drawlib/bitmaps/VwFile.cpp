/*
 * Wraps file work so that failures come back as results with the cause kept in m_nError, and adds
 * one buffer for byte-wise work. In read mode m_nCount is the number of bytes loaded and
 * m_nPosition the next one to hand out; in write mode m_nCount is the number still pending.
 * BeginBuffer fixes the mode until EndBuffer.
 */
#include "app/drawlib/bitmaps/VwFile.h"

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/files/FileException.h"
#include "platform/system/files/TempFiles.h"

IMPLEMENT_DYNAMIC(CVwFile, CFile)

CVwFile::~CVwFile() { FreeBuffer(); }

void CVwFile::FreeBuffer() {
  if (!m_hBuffer) return;
  GlobalUnlock(m_hBuffer);
  GlobalFree(m_hBuffer);
  m_hBuffer = nullptr;
  m_pBuffer = nullptr;
}

BOOL CVwFile::OnFileException(const CFileException* e) {
  m_nError = e->m_cause;
  return m_nError == CFileException::none ? TRUE : FALSE;
}

BOOL CVwFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // A local exception object receives the details, so the cause is kept even when the caller
  // passes no pError.
  CFileException error(CFileException::none, -1, nullptr);
  if (CFile::Open(lpszFileName, nOpenFlags, &error)) return TRUE;
  if (pError != nullptr) {
    pError->m_cause = error.m_cause;
    pError->m_lOsError = error.m_lOsError;
    pError->m_strFileName = error.m_strFileName;
  }
  return OnFileException(&error);
}

UINT CVwFile::SafeRead(void* lpBuf, UINT nCount) {
  try {
    return Read(lpBuf, nCount);
  } catch (CFileException* e) {
    OnFileException(e);
    e->Delete();
    return 0;
  }
}

BOOL CVwFile::SafeWrite(const void* lpBuf, UINT nCount) {
  try {
    Write(lpBuf, nCount);
    return TRUE;
  } catch (CFileException* e) {
    const BOOL result = OnFileException(e);
    e->Delete();
    return result;
  }
}

BOOL CVwFile::BeginBuffer(int nMode) {
  // A second bracket is refused while one is active, which protects its pending bytes.
  if (m_hBuffer) return FALSE;
  HGLOBAL block = GlobalAlloc(GHND, kBufferSize);
  if (!block) return FALSE;
  auto* p = static_cast<BYTE*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    return FALSE;
  }
  m_hBuffer = block;
  m_pBuffer = p;
  m_nMode = nMode;
  m_nCount = 0;
  m_nPosition = 0;
  return TRUE;
}

int CVwFile::ReadByte() {
  if (!m_hBuffer || m_nMode != 0) {
    m_nError = 1;
    return -1;
  }
  // Refills only when the loaded bytes are used up; an empty read, at the end or on failure, gives
  // -1.
  if (m_nPosition >= m_nCount) {
    m_nCount = SafeRead(m_pBuffer, kBufferSize);
    m_nPosition = 0;
    if (m_nCount == 0) return -1;
  }
  return m_pBuffer[m_nPosition++];
}

BOOL CVwFile::WriteByte(BYTE byte) {
  if (!m_hBuffer || m_nMode == 0) {
    m_nError = 1;
    return FALSE;
  }
  // The full buffer is sent only when one more byte arrives, so the last bytes wait for
  // FlushBuffer. If the write fails, the count stays and the new byte is not taken.
  if (m_nCount >= kBufferSize) {
    if (!SafeWrite(m_pBuffer, m_nCount)) return FALSE;
    m_nCount = 0;
  }
  m_pBuffer[m_nCount++] = byte;
  return TRUE;
}

BOOL CVwFile::FlushBuffer() {
  if (!m_hBuffer) {
    m_nError = 1;
    return FALSE;
  }
  if (m_nMode != 0) {
    if (m_nCount > 0 && !SafeWrite(m_pBuffer, m_nCount)) return FALSE;
  } else if (m_nPosition < m_nCount) {
    try {
      // The file stands behind the whole loaded block, so it goes back by the unread part: 100
      // loaded and 30 handed out means 70 back.
      Seek(-static_cast<LONGLONG>(m_nCount - m_nPosition), current);
    } catch (CFileException* e) {
      const BOOL result = OnFileException(e);
      e->Delete();
      if (!result) return FALSE;
    }
  }
  m_nCount = 0;
  m_nPosition = 0;
  return TRUE;
}

BOOL CVwFile::EndBuffer() {
  const BOOL result = FlushBuffer();
  // The buffer is freed even if the flush failed; bytes still pending are then lost.
  FreeBuffer();
  return result;
}

BOOL MakeTempFileName(CString& name) {
  char folder[MAX_PATH + 1];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  // A result above MAX_PATH is the size needed, not a path length.
  if (length == 0 || length > MAX_PATH) return FALSE;
  char path[MAX_PATH + 1];
  // The 0 makes the system choose a unique number and create the file.
  if (GetTempFileNameA(folder, "~Vw", 0, path) == 0) return FALSE;
  name = path;
  return TRUE;
}
