#pragma once
// A settings object made for one call and deleted when the call returns.

#include <memory>

#include "driver/ui/settings/DriverSettings.h"

struct ScopedSettingsDeleter {
  void operator()(CDriverSettings* settings) const { DeleteDriverSettings(settings); }
};
using ScopedSettings = std::unique_ptr<CDriverSettings, ScopedSettingsDeleter>;
