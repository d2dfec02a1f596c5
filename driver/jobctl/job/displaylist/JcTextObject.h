#pragma once
// Text records (0x21 with 16-bit, 0x22 with 32-bit coordinates): a head
// with the text's rectangle and up to three optional parts that the output
// module reads (the second is the opaque box).

#include "driver/jobctl/job/displaylist/JcPageObject.h"

class JcTextObject : public JcPageObject {
 public:
  JcTextObject(JcJobContext* job, const JcRecordRef& ref);
  int Prepare() override;
  int Render() override;

 private:
  std::uint64_t m_parts[3] = {0, 0, 0};  // offsets of the parts in the record, 0 when absent
};
