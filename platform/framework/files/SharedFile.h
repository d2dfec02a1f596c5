#pragma once
// A memory file over a movable global memory block, the form in which data
// goes to the clipboard and to other holders of an HGLOBAL. The block grows
// in steps of 4096 bytes and stays locked while the file uses it; Detach
// unlocks it and hands it over. GlobalSize of the handed block may exceed the
// bytes written, since it is a multiple of the grow step.

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/framework/files/MemFile.h"

class CSharedFile : public CMemFile {
  DECLARE_DYNAMIC(CSharedFile)
 public:
  explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
  ~CSharedFile() override;

  // The block, unlocked and no longer owned by the file; the file is empty.
  HGLOBAL Detach();
  // Takes over a block: the file reads it (and with bAllowGrow may grow it)
  // and frees it on Close unless the caller takes it back with Detach. The
  // block's whole size is the file's length.
  void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

 protected:
  BYTE* Alloc(SIZE_T nBytes) override;
  BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
  void Free(BYTE* lpMem) override;

  UINT m_nAllocFlags;
  HGLOBAL m_hGlobalMemory = nullptr;
  BOOL m_bAllowGrow = TRUE;
};
