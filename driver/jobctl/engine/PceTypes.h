#pragma once
// Records that cross the engine's entry points: the correction settings, the
// profile request and the image descriptor, with the engine's result codes.

#include <cstdint>

// Result codes of the engine's entry points (the same numbers are used inside).
enum PceCode : int32_t {
  PCE_OK = 0,
  PCE_BAD_SOURCE_FORMAT = 4,
  PCE_BAD_DEST_FORMAT = 6,
  PCE_NO_MEMORY = 7,
  PCE_NOT_SET_UP = 10,
  PCE_BAD_ARGUMENT = 11,
  PCE_NULL_HANDLE = 12,
  PCE_NULL_POINTER = 13,
  PCE_ALREADY_SET_UP = 14,
  PCE_BAD_RESOLUTION = 15,
  PCE_BAD_FIXED_ARGUMENT = 16,
  PCE_FORMATS_DIFFER = 17,
  PCE_NOTHING_TO_DO = 18,
  PCE_PIPELINE_NOT_BUILT = 19,
  PCE_DECISION_FAILED = 20,
  PCE_MISSING_RESOURCE = 22,
  PCE_NO_LINE_MODE = 23,
  PCE_ANALYSIS_REFUSED = 24,
  PCE_RELEASE_FAILED = -1,
  PCE_LINE_MODE = 0x10000,
};

struct PceSettings {
  uint32_t size;              // 56
  uint32_t mode;              // 0..5
  int32_t sceneSelector;      // -1 or 0..12
  int32_t correctionSelector; // -1 or 0..3
  int32_t level;              // 0, 5 or 10
  int32_t noiseFlag;          // 0, 1 or 2
  int32_t extraCorrection;    // bits 1, 2, 4: green, sky, skin levels (modes 0-2)
  uint32_t further[5];        // job control writes 0, 0, 1, 0, 0; not read
  uint64_t reserved;
};
static_assert(sizeof(PceSettings) == 56);
constexpr uint32_t kPceSettingsSize = 56;

struct PceProfileRequest {
  int32_t kind;        // must be 1
  int32_t condition1;  // negative: no profile is read
  int32_t condition2;  // negative: no profile is read
  const char* path;    // narrow path in the system code page, at most 260 bytes, or null
  int32_t profileType; // 0, 1 or 2; 0 and 2 switch on the gamma transform
  uint32_t extra;      // carried along
};

// Eight 32-bit words describing a source, destination, band or piece.
struct PceImageDesc {
  int32_t width;
  int32_t height;
  int32_t bitsPerPixel; // 24 or 32
  uint32_t format;      // low 16 bits: pixel format code; kPceBottomUp: rows stored bottom-up
  int32_t stride;
  int32_t carried[3];
};
static_assert(sizeof(PceImageDesc) == 32);

constexpr uint32_t kPceBottomUp = 0x80000;
constexpr uint32_t PceFormatCode(uint32_t format) { return format & 0xFFFF; }
constexpr bool PceIsBottomUp(uint32_t format) { return (format & kPceBottomUp) != 0; }
constexpr bool PceIsKnownFormat(uint32_t code) { return code == 1 || code == 2 || code == 4 || code == 8; }

// Supported resolutions in 16.16 fixed point.
constexpr uint32_t kPceResolutions[] = {0x780000, 0xB40000, 0xF00000, 0x12C0000, 0x1680000, 0x2580000, 0x2D00000};
