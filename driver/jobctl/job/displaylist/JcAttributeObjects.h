#pragma once
// The state records, sent in every band: pen (0x61), brush (0x62), text
// colour (0x63) and mix (0x64). Their colours go through the job's graphics
// or text transform; a pattern brush of a job of 300 dots per inch or more
// carries its pattern enlarged to the job's resolution in a private copy.

#include <vector>

#include "driver/jobctl/job/displaylist/JcPageObject.h"

class JcPenObject : public JcPageObject {
 public:
  JcPenObject(JcJobContext* job, const JcRecordRef& ref);
  int Prepare() override;
  int Render() override;
};

class JcBrushObject : public JcPageObject {
 public:
  JcBrushObject(JcJobContext* job, const JcRecordRef& ref);
  ~JcBrushObject() override;
  int Render() override;

 private:
  void EnlargePattern(const BYTE* record, DWORD factorX, DWORD factorY);
  BYTE* m_copy = nullptr;
};

class JcColourObject : public JcPageObject {
 public:
  JcColourObject(JcJobContext* job, const JcRecordRef& ref);
  int Render() override;
};

class JcMixObject : public JcPageObject {
 public:
  JcMixObject(JcJobContext* job, const JcRecordRef& ref);
  int Render() override;
};

// The enlarged copy of a pattern bitmap (each pixel repeated `factorX`
// times across and `factorY` times down), or an empty vector when the
// bitmap's kind is not enlarged or the result would not fit the record
// formats.
std::vector<BYTE> JcEnlargePattern(const BYTE* bitmap, DWORD factorX, DWORD factorY);
