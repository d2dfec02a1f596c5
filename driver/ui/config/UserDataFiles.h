#pragma once
// The user's data files of one printer model, over the model data they
// share: the user settings file (saved settings and user paper sizes). The
// watermark list file joins it here as the second half.

#include "driver/ui/config/UcfFile.h"
#include "platform/base/WinTypes.h"

class CUserDataFiles : public CUcfFile {
 public:
  CUserDataFiles();
  ~CUserDataFiles() override;

  using CModelCapData::EnsureLoaded;
  // 0 or 1: the model data; 2: the user settings file. Any other kind,
  // the watermark list (3) included until it is part of this object,
  // answers 0.
  BOOL EnsureLoaded(int kind);
};
