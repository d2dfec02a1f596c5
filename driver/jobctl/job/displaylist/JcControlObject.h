#pragma once
// Records that steer the stream and are never drawn: the job header and
// settings change (0x11, 0x12) and the page controls (0x13 to 0x16). Only
// their length matters.

#include "driver/jobctl/job/displaylist/JcPageObject.h"

class JcJobRecordObject : public JcPageObject {
 public:
  JcJobRecordObject(JcJobContext* job, const JcRecordRef& ref);
  int Render() override { return 1; }
};

class JcPageControlObject : public JcPageObject {
 public:
  JcPageControlObject(JcJobContext* job, const JcRecordRef& ref);
  int Render() override { return 1; }
};
