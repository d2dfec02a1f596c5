#pragma once
// What the engine knows about one image: geometry of the image and of the band
// being fed, its pixel order, and its shooting information when it has any.

#include <cstdint>

struct PceRational {
  uint32_t numerator;
  uint32_t denominator;
};

struct PceSignedRational {
  int32_t numerator;
  int32_t denominator;
};

// Shooting information as items, each valid when its presence byte is 1.
struct PceShotInfo {
  uint8_t valid;
  uint8_t hasExposureTime;
  PceRational exposureTime;
  uint8_t hasShutterSpeed;
  PceSignedRational shutterSpeed;
  uint8_t hasFNumber;
  PceRational fNumber;
  uint8_t hasAperture;
  PceRational aperture;
  uint8_t hasIsoSpeed;
  uint16_t isoSpeed;
  uint8_t hasBrightness;
  PceSignedRational brightness;
  uint8_t hasExposureBias;
  PceSignedRational exposureBias;
  uint8_t hasFocalLength;
  PceRational focalLength;
  uint8_t hasFocalLength35;
  uint16_t focalLength35;
  uint8_t hasFocalPlaneX;
  PceRational focalPlaneX;
  uint8_t hasFocalPlaneY;
  PceRational focalPlaneY;
  uint8_t hasFocalPlaneUnit;
  uint16_t focalPlaneUnit; // 2 inch, 3 centimetre
  uint8_t hasSubjectArea[4];
  uint16_t subjectArea[4];
  uint8_t hasPixelWidth;
  uint32_t pixelWidth;
  uint8_t hasPixelHeight;
  uint32_t pixelHeight;
  uint8_t hasFlash;
  uint16_t flash;
  uint8_t hasGainControl;
  uint16_t gainControl;
  uint8_t hasCorrectionDisabled;
  uint16_t correctionDisabled;
};

struct PceUserAdjustments;

struct PceImageInfo {
  int32_t presetKind;    // 0, 1 or 2
  int32_t bitsPerSample; // 8 or 16
  int32_t pixelOrder;    // channel order code of the lines handed to the analysis
  int32_t bandX;
  int32_t bandY;
  int32_t lineWidth;
  int32_t lineCount;
  int32_t lineBytes;
  int32_t imageWidth;
  int32_t imageHeight;
  const PceShotInfo* shotInfo;            // null when none
  const PceUserAdjustments* adjustments;  // explicit corrections of the job, null when none
};
