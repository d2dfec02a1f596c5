#pragma once
// A file in memory. Its block grows in steps of the grow size as it is
// written; a file over a caller's block (grow size 0) cannot grow. Memory
// files have no path (GetFilePath() is empty unless one is set), which is
// how archive code tells a clipboard or undo archive from a document on disk.

#include "platform/framework/files/File.h"

class CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  explicit CMemFile(UINT nGrowBytes = 1024);
  CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  ~CMemFile() override;

  // Takes over a caller's block (kept by the caller, never freed here).
  void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
  // Gives the block back to the caller and leaves the file empty.
  BYTE* Detach();

  BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  ULONGLONG GetLength() const override { return m_nFileSize; }
  void SetLength(ULONGLONG dwNewLen) override;
  ULONGLONG GetPosition() const override { return m_nPosition; }
  void Flush() override {}
  void Close() override;
  void Abort() override;

 protected:
  // The block operations; a derived file keeps its block elsewhere (in
  // global memory for CSharedFile). Alloc and Realloc answer nullptr when
  // out of memory.
  virtual BYTE* Alloc(SIZE_T nBytes);
  virtual BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes);
  virtual void Free(BYTE* lpMem);
  // Makes the block hold at least dwNewLen bytes, rounding up to the grow
  // size; throws CMemoryException when it cannot.
  void GrowFile(SIZE_T dwNewLen);
  // Forgets the block without freeing it.
  void Reset();

  UINT m_nGrowBytes;
  SIZE_T m_nPosition = 0;
  SIZE_T m_nBufferSize = 0;
  SIZE_T m_nFileSize = 0;
  BYTE* m_lpBuffer = nullptr;
  BOOL m_bAutoDelete = TRUE;
};
