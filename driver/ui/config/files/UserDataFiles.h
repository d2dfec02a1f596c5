#pragma once
// The user's data files of one printer model, over the model data they
// share: the user settings file (saved settings and user paper sizes) and
// the watermark list file. Both halves have an operation named Save; a
// caller of this object names the half it means (CUcfFile::Save,
// CWatermarkFile::Save).

#include "driver/ui/config/files/UcfFile.h"
#include "driver/ui/config/files/WatermarkFile.h"
#include "platform/base/types/WinTypes.h"

class CUserDataFiles : public CUcfFile, public CWatermarkFile {
 public:
  CUserDataFiles();
  ~CUserDataFiles() override;

  using CModelCapData::EnsureLoaded;
  // 0 or 1: the model data; 2: the user settings file; 3: the watermark
  // list. Any other kind answers 0.
  BOOL EnsureLoaded(int kind);
};
