/*
 * Implements file operations over one block of memory. Write and SetLength go through GrowFile,
 * which gets space from the virtual Alloc and Realloc, so a derived class can change where the
 * block lives. The block size, the file length and the position are separate: the length stays
 * within the block, but the position may lie past both until a write fills the gap. m_bAutoDelete
 * decides whether Close, Attach and the destructor free the block.
 */
#include "platform/framework/files/MemFile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/types/WinError.h"
#include "platform/framework/files/FileException.h"
#include "platform/framework/core/SimpleExceptions.h"

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  // Only the block operations of this class are reachable from here; a
  // derived file frees its own block in its destructor first.
  if (m_lpBuffer != nullptr && m_bAutoDelete) CMemFile::Free(m_lpBuffer);
  Reset();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  m_nGrowBytes = nGrowBytes;
  m_nPosition = 0;
  m_nBufferSize = nBufferSize;
  // A growing file starts empty; a fixed one holds what the block holds.
  m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
  m_lpBuffer = lpBuffer;
  // The block stays the caller's, so Close and the destructor must not free it.
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* block = m_lpBuffer;
  Reset();
  return block;
}

void CMemFile::Reset() {
  m_lpBuffer = nullptr;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  m_nPosition = 0;
}

BOOL CMemFile::Open(LPCSTR, UINT, CFileException* pError) {
  // A memory file is never opened by name.
  if (pError != nullptr) {
    pError->m_cause = CFileException::genericException;
    pError->m_lOsError = static_cast<LONG>(ERROR_NOT_SUPPORTED);
  }
  return FALSE;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

// Adds whole grow steps until the request fits: with steps of 1024 and no block yet, a request for
// 1500 bytes allocates 2048.
void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  SIZE_T newSize = m_nBufferSize;
  while (newSize < dwNewLen) {
    // Checked before adding, since a sum that wrapped round would be small again and the loop
    // would go on with a wrong size.
    if (newSize > std::numeric_limits<SIZE_T>::max() - m_nGrowBytes) AfxThrowMemoryException();
    newSize += m_nGrowBytes;
  }
  // The result goes into a local first: when Realloc fails, m_lpBuffer still holds the old block
  // and its contents.
  BYTE* block = m_lpBuffer == nullptr ? Alloc(newSize) : Realloc(m_lpBuffer, newSize);
  if (block == nullptr) AfxThrowMemoryException();
  m_lpBuffer = block;
  m_nBufferSize = newSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  // Also keeps the subtraction below from wrapping when a seek has left the position past the end.
  if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
  const SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  const SIZE_T endAt = m_nPosition + nCount;
  // Must come before any use of m_lpBuffer, as growing may move the block. If it throws, position
  // and length are unchanged.
  GrowFile(endAt);
  // A position past the end (after a seek) leaves a gap of zeros.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = endAt;
  if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

// Moving past the end allocates nothing. With length 10, a seek to 15 and a write of 5 bytes zero
// bytes 10 to 14 and make the length 20.
ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = 0;
  if (nFrom == current) base = static_cast<LONGLONG>(m_nPosition);
  if (nFrom == end) base = static_cast<LONGLONG>(m_nFileSize);
  const LONGLONG at = base + lOff;
  if (at < 0) AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(ERROR_INVALID_PARAMETER));
  m_nPosition = static_cast<SIZE_T>(at);
  return static_cast<ULONGLONG>(at);
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  GrowFile(static_cast<SIZE_T>(dwNewLen));
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, static_cast<SIZE_T>(dwNewLen) - m_nFileSize);
  m_nFileSize = static_cast<SIZE_T>(dwNewLen);
  // Shortening keeps the block's size but pulls the position back to the new end.
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

void CMemFile::Close() {
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  // Forgetting the pointer makes a second Close, or the destructor after it, find nothing to free.
  Reset();
}

void CMemFile::Abort() { Close(); }
