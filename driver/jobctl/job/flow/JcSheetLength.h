#pragma once
// The sheet's length as the output module sees it while it starts a page
// or a band: less the printable top (sheetFlags 0x20000 with layoutFlags
// 0x400 and without 0x10000) or replaced by the length override
// (sheetFlags 0x400000 or 0x2000000). The length is put back when the
// adjustment ends, on every path.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

struct JcJobContext;

class JcSheetLength {
 public:
  explicit JcSheetLength(JcJobContext* job);
  ~JcSheetLength();
  JcSheetLength(const JcSheetLength&) = delete;
  JcSheetLength& operator=(const JcSheetLength&) = delete;

 private:
  JcJobContext* m_job;
  std::size_t m_at = 0;
  DWORD m_saved = 0;
};
