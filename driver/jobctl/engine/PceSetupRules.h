#pragma once
// The set-up's rules: supported resolutions and formats, the integer
// enlargement factor from the resolution, and channel positions per format.

#include "driver/jobctl/engine/PceTypes.h"

#include <cstdint>

struct PceFeatureLevels;

int32_t PceCheckResolution(uint32_t resolution);
int32_t PceCheckOne(int32_t value);
int32_t PceCheckFormats(const PceImageDesc* source, const PceImageDesc* destination);

// Scale kind 1 (none), 2 (to 2W-1 by 2H-1) or 3 (to 3W by 3H) for printing a
// source onto the destination's height at a resolution given in 16.16.
void PceScaleGeometry(uint32_t resolution, const PceImageDesc* source, const PceImageDesc* destination,
                      PceImageDesc* scaled, int32_t* factor, uint32_t* effectiveResolution);

void PceChannelOffsets(uint32_t formatCode, int32_t* blue, int32_t* green, int32_t* red, int32_t* bytesPerPixel);

// Settings check of engine and instance creation: 0 or 11. Mode 0 also sets
// the level to 5.
int32_t PceCheckSettings(PceSettings* settings);
void PceSettingsToLevels(const PceSettings* settings, PceFeatureLevels* levels);
