#pragma once
// Clip records: 0x51 with a rectangle (16- or 32-bit, flag 0x80) or without
// one (the clip is the path just sent), and clip off (0x52), which job
// control sends as a clip to the page's rectangle.

#include "driver/jobctl/job/displaylist/JcPageObject.h"

class JcClipObject : public JcPageObject {
 public:
  JcClipObject(JcJobContext* job, const JcRecordRef& ref);
  int Prepare() override;
  int Render() override;
};

class JcClipOffObject : public JcPageObject {
 public:
  JcClipOffObject(JcJobContext* job, const JcRecordRef& ref);
  int Render() override;
};
