#pragma once
// The preview image correction: the sample photograph of the
// photo-enhancement group corrected as the chosen scene would correct it.
// One picture wholly in memory is corrected row by row into a caller's
// buffer of the same size and pixel layout, with the photo-correction
// engine's tone curves and tables (driver/jobctl/engine). Open, run and
// close are called in that order for each picture.

#include <cstdint>

// The request: fourteen 32-bit words (56 bytes). Only the first twelve are
// read; of these kind, scene, mode and option change what kind 3 does.
struct CorrectionParams {
  int32_t size;      // 56
  int32_t kind;      // 3, the only kind served here
  int32_t scene;     // 0-9, -1 none
  int32_t mode;      // -1 none, 0 (as none), 1-3 (produce nothing)
  int32_t strength;  // 0, 5 or 10 (carried, no effect)
  int32_t option;    // 0 off, 1 on, 2 on with its secondary option
  int32_t extra;     // carried, no effect
  int32_t reserved[7];
};
static_assert(sizeof(CorrectionParams) == 56);

// Pixel layouts of an image: byte order of one pixel.
constexpr uint16_t kPreviewLayoutRgb = 1;   // R G B
constexpr uint16_t kPreviewLayoutBgr = 2;   // B G R (bitmap order)
constexpr uint16_t kPreviewLayoutXrgb = 4;  // x R G B
constexpr uint16_t kPreviewLayoutBgrx = 8;  // B G R x

struct PreviewImageDesc {
  int32_t width;
  int32_t height;
  int32_t bitCount;  // not read: the layout gives the pixel format
  uint16_t layout;
  uint16_t bitsPerChannel;  // 8
  int32_t stride;           // bytes from one row to the next
  int32_t reserved[3];
};
static_assert(sizeof(PreviewImageDesc) == 32);

// Results.
constexpr int kPreviewOk = 0;
constexpr int kPreviewBadSourceLayout = 4;
constexpr int kPreviewBadOutput = 6;
constexpr int kPreviewNoMemory = 7;
constexpr int kPreviewNoContext = 12;
constexpr int kPreviewNullArgument = 13;
constexpr int kPreviewLayoutMismatch = 17;

struct PreviewCorrectionContext;

// 0 and *out set; 13 for a null argument; 4 for a layout other than 1, 2,
// 4 or 8, or a description whose sides are negative or whose stride does
// not hold a row; 7 when memory runs out (nothing stays allocated).
int OpenPreviewCorrection(const PreviewImageDesc* source, const void* sourcePixels, PreviewCorrectionContext** out);
// Corrects the source into the output pixels; `palette` (256 entries blue,
// green, red, reserved) receives the scene's palette when output is made
// and may be null. 12 null context, 13 null argument, 6 an output layout
// other than 1, 2, 4, 8 or an output that does not fit the picture (other
// width or height, or a stride too small for what is written), 17 an
// output layout other than the source's.
int RunPreviewCorrection(PreviewCorrectionContext* context, const CorrectionParams* params,
                         const PreviewImageDesc* output, void* outputPixels, void* palette);
int ClosePreviewCorrection(PreviewCorrectionContext* context);

// The palette of a scene: the 8 x 8 x 4 base colours, turned grey and tinted
// for the monochrome scenes. The reserved bytes are left as they are.
void WritePreviewPalette(int32_t scene, uint8_t palette[1024]);
