/*
 * Works out how many bytes the control records take, so that the list builder can step over them.
 */
#include "driver/jobctl/job/displaylist/JcControlObject.h"

#include "platform/base/types/ByteOrder.h"

JcJobRecordObject::JcJobRecordObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjControl;
  if (!Need(1230)) return;
  const BYTE* record = Record();
  // Variable parts of 10 and 0 bytes give 1238, padded to 1240.
  m_length = static_cast<DWORD>(JcPad4(1228 + LoadLE16(record + 1228) + LoadLE16(record + 2)));
  Need(m_length);
}

JcPageControlObject::JcPageControlObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjControl;
  m_length = 4;
  Need(4);
}
