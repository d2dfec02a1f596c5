/*
 * Holds the rules that set-up applies before any pixel is touched: which resolutions, formats and
 * settings are accepted, how far a source is enlarged, and which feature levels the settings lead
 * to. Resolutions are 16.16 fixed point, with whole dots per inch in the upper half. The settings
 * check also fills in a level for mode 0, so it belongs before the conversion to levels.
 */
#include "driver/jobctl/engine/PceSetupRules.h"

#include "driver/jobctl/engine/PceFeatureLevels.h"

#include <initializer_list>

namespace {

// The enlargement aims to lift the effective resolution to low without passing high. The values
// are whole dots per inch and are shifted up by 16 bits before they are compared.
struct Bounds {
  uint32_t resolution;
  uint32_t low;
  uint32_t high;
};

// Low and high bounds in dots per inch; 120 and 180 dpi are never enlarged.
constexpr Bounds kBounds[] = {{240, 120, 240}, {300, 150, 300}, {360, 180, 360}, {600, 200, 600}, {720, 240, 720}};

bool IsProfileMode(uint32_t mode) { return mode >= 3 && mode <= 5; }

bool OneOf(int32_t v, std::initializer_list<int32_t> values) {
  for (int32_t x : values) {
    if (x == v) return true;
  }
  return false;
}

// Portrait and the monochrome, cool and warm monochrome scenes, which the
// printer settings offer whatever the mode: every mode corrects them as the
// profile modes do, with the tint of their scene class.
bool IsSheetScene(int32_t scene) { return scene >= 6 && scene <= 9; }
int32_t SheetSceneTint(int32_t scene) { return scene == 7 ? 1 : scene == 8 ? 4 : scene == 9 ? 5 : 0; }

} // namespace

int32_t PceCheckResolution(uint32_t resolution) {
  for (uint32_t r : kPceResolutions) {
    if (r == resolution) return 0;
  }
  return PCE_BAD_RESOLUTION;
}

int32_t PceCheckOne(int32_t value) { return value == 1 ? 0 : PCE_BAD_FIXED_ARGUMENT; }

// The source is judged before the destination. Equal codes are required because later steps use
// one pixel size for both sides.
int32_t PceCheckFormats(const PceImageDesc* source, const PceImageDesc* destination) {
  const uint32_t s = PceFormatCode(source->format);
  const uint32_t d = PceFormatCode(destination->format);
  if (!PceIsKnownFormat(s)) return PCE_BAD_SOURCE_FORMAT;
  if (!PceIsKnownFormat(d)) return PCE_BAD_DEST_FORMAT;
  if (s != d) return PCE_FORMATS_DIFFER;
  return 0;
}

// Picks factor 1, 2 or 3 from the resolution the source would have when stretched over the
// destination height. With 100 rows onto 300 at 300 dpi that is about 100 dpi, below the low bound
// of 150, so the factor becomes 2 and the scaled height 199. The effective resolution is then 199
// dpi.
void PceScaleGeometry(uint32_t resolution, const PceImageDesc* source, const PceImageDesc* destination,
                      PceImageDesc* scaled, int32_t* factor, uint32_t* effectiveResolution) {
  const int64_t w = source->width;
  const int64_t h = source->height;
  const int64_t d = destination->height;
  *scaled = *destination;
  // An empty destination cannot be enlarged onto; it keeps the source size.
  const uint32_t f = d > 0 ? static_cast<uint32_t>((h * 65536 / d) * (resolution >> 16)) : 0;
  const Bounds* bounds = nullptr;
  for (const Bounds& b : kBounds) {
    // A resolution without a row in the table leaves bounds null and the factor at 1.
    if (b.resolution << 16 == resolution) bounds = &b;
  }
  int32_t n = 1;
  if (bounds != nullptr && f != 0) {
    const uint64_t low = uint64_t{bounds->low} << 16;
    const uint64_t high = uint64_t{bounds->high} << 16;
    uint64_t s = f;
    // The sum grows by one source resolution per step and stops at factor 3, even if the low bound
    // is still not reached.
    while (s < low && n < 3) {
      s += f;
      ++n;
    }
    // A source already above the high bound drops to 0 here: 300 dpi against a high bound of 240.
    // The test for 2 or more below then treats it as not enlarged.
    if (uint64_t{f} * n > high) --n;
  }
  if (n >= 2) {
    scaled->width = static_cast<int32_t>(n == 2 ? 2 * w - 1 : 3 * w);
    scaled->height = static_cast<int32_t>(n == 2 ? 2 * h - 1 : 3 * h);
    *factor = n;
    *effectiveResolution = static_cast<uint32_t>(resolution / d) * static_cast<uint32_t>(scaled->height);
    return;
  }
  scaled->width = source->width;
  scaled->height = source->height;
  *factor = 1;
  *effectiveResolution = f;
}

void PceChannelOffsets(uint32_t formatCode, int32_t* blue, int32_t* green, int32_t* red, int32_t* bytesPerPixel) {
  switch (formatCode) {
    case 1: *red = 0, *green = 1, *blue = 2, *bytesPerPixel = 3; break;
    case 4: *red = 1, *green = 2, *blue = 3, *bytesPerPixel = 4; break;
    case 8: *red = 2, *green = 1, *blue = 0, *bytesPerPixel = 4; break;
    default: *red = 2, *green = 1, *blue = 0, *bytesPerPixel = 3; break;
  }
}

// Each mode accepts its own set of scenes, selectors and noise flags. The extra correction is
// checked only for low-numbered scenes in modes 0 to 2, and the level only when a correction is
// selected.
int32_t PceCheckSettings(PceSettings* s) {
  const int32_t scene = s->sceneSelector;
  const int32_t correction = s->correctionSelector;
  const bool extraValid = s->extraCorrection >= 0 && s->extraCorrection <= 7;
  switch (s->mode) {
    case 0:
      if ((!OneOf(scene, {0, 1, 3, -1}) && !IsSheetScene(scene)) || ((scene == 0 || scene == 1) && !extraValid)) {
        return PCE_BAD_ARGUMENT;
      }
      if (!OneOf(correction, {0, -1}) || !OneOf(s->noiseFlag, {0, 1})) return PCE_BAD_ARGUMENT;
      // Mode 0 has no choice of level, so whatever the caller passed is replaced by 5.
      s->level = 5;
      return 0;
    case 1:
    case 2:
      if ((!OneOf(scene, {0, 1, 2, 3, 4, -1}) && !IsSheetScene(scene)) || (scene >= 0 && scene <= 2 && !extraValid)) {
        return PCE_BAD_ARGUMENT;
      }
      if (!OneOf(correction, {0, 1, 2, 3, -1})) return PCE_BAD_ARGUMENT;
      if (correction >= 0 && !OneOf(s->level, {0, 5, 10})) return PCE_BAD_ARGUMENT;
      return OneOf(s->noiseFlag, {0, 1}) ? 0 : PCE_BAD_ARGUMENT;
    case 3:
    case 4:
    case 5: {
      // Scenes 10 to 12 are open to modes 4 and 5 but not to mode 3.
      const bool sceneValid = s->mode == 3 ? OneOf(scene, {3, 6, 7, 8, 9, -1})
                                           : OneOf(scene, {3, 6, 7, 8, 9, 10, 11, 12, -1});
      if (!sceneValid || !OneOf(correction, {0, -1})) return PCE_BAD_ARGUMENT;
      if (correction == 0 && !OneOf(s->level, {0, 5, 10})) return PCE_BAD_ARGUMENT;
      return OneOf(s->noiseFlag, {0, 1, 2}) ? 0 : PCE_BAD_ARGUMENT;
    }
    default: return PCE_BAD_ARGUMENT;
  }
}

// Starts from the table row of the scene kind and then overwrites single levels. The kind must be
// stored before PceDefaultLevels, which reads it, and the overrides must follow, or the row would
// replace them.
void PceSettingsToLevels(const PceSettings* s, PceFeatureLevels* levels) {
  const int32_t scene = s->sceneSelector;
  const bool profileMode = IsProfileMode(s->mode);
  int32_t kind = 0;
  if (s->mode == 3) {
    kind = 1;
  } else if (profileMode) {
    kind = OneOf(scene, {3, 6, 7, 8, 9}) ? 1 : scene == 10 ? 2 : scene == 11 ? 3 : scene == 12 ? 5 : 0;
  } else {
    kind = scene == 0 ? 2 : (OneOf(scene, {1, 3, 4}) || IsSheetScene(scene)) ? 1 : scene == 2 ? 3 : scene == 5 ? 12 : 0;
  }
  levels->sceneKind = kind;
  PceDefaultLevels(levels);

  levels->noiseLevel = profileMode ? ((s->noiseFlag == 1 || s->noiseFlag == 2) ? 2 : 0) : (s->noiseFlag == 1 ? 2 : 0);

  if (IsSheetScene(scene)) {
    levels->tint = SheetSceneTint(scene);
  } else if (profileMode) {
    switch (scene) {
      case 3: levels->tint = 3; break;
      case 10:
      case 11:
      case 12: levels->tint = 0; break;
      // A scene not listed, such as -1, leaves the tint the caller had in the record.
      default: break;
    }
  } else {
    switch (scene) {
      case 3: levels->tint = 2; break;
      case 4: levels->tint = 1; break;
      case 0:
      case 1:
      case 2:
      case 5: levels->tint = 0; break;
      default: break;
    }
  }
  // A tinted picture gets no noise reduction: scene 7 with noise flag 1 first receives level 2 and
  // loses it here, so this must come after both assignments.
  if (levels->tint != 0) levels->noiseLevel = 0;
  if (scene == -1) levels->automaticLevel = 0;

  levels->sharpnessLevel = 0;
  if (s->correctionSelector == 0) {
    // Levels 0, 5 and 10 become sharpness 2, 3 and 4. Any selector other than 0 leaves sharpness
    // off, whatever the table row said.
    levels->sharpnessLevel = s->level == 0 ? 2 : s->level == 5 ? 3 : s->level == 10 ? 4 : 0;
  }

  if (!profileMode) {
    // Each bit switches one colour on at level 2: the value 5 sets green and skin and leaves sky
    // at 0. Profile modes skip this and keep the colours of their table row.
    const int32_t bits = (s->extraCorrection >= 0 && s->extraCorrection <= 7) ? s->extraCorrection : 0;
    levels->greenLevel = (bits & 1) ? 2 : 0;
    levels->skyLevel = (bits & 2) ? 2 : 0;
    levels->skinLevel = (bits & 4) ? 2 : 0;
    levels->redLevel = 0;
    if (scene == 5) levels->greenLevel = levels->skyLevel = 2;
  }
}
