#pragma once
// The caller-owned handle of the printer-settings interface.

#include <cstddef>

#include "platform/base/types/WinTypes.h"

class CTvqInstance;

constexpr LONG kTvqNoInstance = 0;
constexpr LONG kTvqSettingsInstance = 1;
constexpr LONG kTvqPresetInstance = 2;

struct TvqHandle {
  LONG kind;  // 0 none, 1 settings instance, 2 preset instance
  BYTE reserved[4];
  CTvqInstance* impl;  // null when there is none
};
static_assert(sizeof(TvqHandle) == 16);
static_assert(offsetof(TvqHandle, impl) == 8);
