/*
 * Keeps a memory file's bytes in a global memory block by overriding the three block operations.
 * The handle in m_hGlobalMemory is the real owner, and m_lpBuffer is its locked address, so the
 * two must change together.
 */
#include "platform/framework/files/SharedFile.h"

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes) : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {}

CSharedFile::~CSharedFile() {
  // Free the global block here; the base destructor only knows malloc.
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  Reset();
}

BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
  m_hGlobalMemory = GlobalAlloc(m_nAllocFlags, nBytes);
  if (m_hGlobalMemory == nullptr) return nullptr;
  return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

BYTE* CSharedFile::Realloc(BYTE*, SIZE_T nBytes) {
  // A refusal here reaches the writer as the CMemoryException that GrowFile throws for a null
  // answer.
  if (!m_bAllowGrow) return nullptr;
  GlobalUnlock(m_hGlobalMemory);
  HGLOBAL grown = GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags);
  if (grown == nullptr) {
    GlobalLock(m_hGlobalMemory);  // keep the old block usable
    return nullptr;
  }
  // The handle may have changed and the block may have moved, so both handle and address are taken
  // anew.
  m_hGlobalMemory = grown;
  return static_cast<BYTE*>(GlobalLock(m_hGlobalMemory));
}

void CSharedFile::Free(BYTE*) {
  if (m_hGlobalMemory == nullptr) return;
  GlobalUnlock(m_hGlobalMemory);
  GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
  HGLOBAL block = m_hGlobalMemory;
  if (block != nullptr) GlobalUnlock(block);
  // Cleared without GlobalFree, so a later Close cannot free the block handed out.
  m_hGlobalMemory = nullptr;
  Reset();
  m_bAutoDelete = TRUE;
  return block;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  if (m_lpBuffer != nullptr && m_bAutoDelete) Free(m_lpBuffer);
  Reset();
  m_hGlobalMemory = hGlobalMemory;
  m_lpBuffer = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
  m_nBufferSize = m_nFileSize = GlobalSize(hGlobalMemory);
  m_bAllowGrow = bAllowGrow;
  m_bAutoDelete = TRUE;
}
