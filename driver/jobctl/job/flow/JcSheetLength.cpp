#include "driver/jobctl/job/flow/JcSheetLength.h"

#include "driver/jobctl/job/pages/JcJobContext.h"

JcSheetLength::JcSheetLength(JcJobContext* job) : m_job(job) {
  const CByteFields s = JcSettings(job);
  m_at = s.U16(jcs::kOrientation) == 2 ? jcs::kSheetWidth : jcs::kSheetHeight;
  m_saved = s.U32(m_at);
  const DWORD flags = s.U32(jcs::kSheetFlags);
  DWORD length = m_saved;
  if ((flags & 0x20000) && (s.U16(jcs::kLayoutFlags) & kLayoutPrintableOffsets) && !(flags & 0x10000)) {
    length -= static_cast<DWORD>(job->printableTop);
  }
  // Without an override from the driver UI the sheet keeps its length: a
  // sheet of length 0 cannot be printed.
  if ((flags & kSheetLengthRules) && job->lengthOverride > 0) length = static_cast<DWORD>(job->lengthOverride);
  s.SetU32(m_at, length);
}

JcSheetLength::~JcSheetLength() { JcSettings(m_job).SetU32(m_at, m_saved); }
