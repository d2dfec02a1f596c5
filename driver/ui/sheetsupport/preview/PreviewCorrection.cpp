/*
 * Corrects a picture in memory for a chosen scene, a row at a time. Opening checks the description
 * and allocates a context with two working lines; running derives the levels and tuning from the
 * request, then either copies the rows or unpacks each to RGB, corrects it and packs it again;
 * closing frees the context. The context refers to the caller's source pixels without copying
 * them, so that buffer must stay valid until the last run is over.
 */
#include "driver/ui/sheetsupport/preview/PreviewCorrection.h"

#include <climits>
#include <cstring>

#include "driver/jobctl/engine/PceMemory.h"
#include "driver/ui/sheetsupport/preview/PreviewCorrectionState.h"

namespace {

// The layout values look like bit flags but are compared whole, so a combination such as 3 is
// refused.
bool KnownLayout(uint16_t layout) {
  return layout == kPreviewLayoutRgb || layout == kPreviewLayoutBgr || layout == kPreviewLayoutXrgb ||
         layout == kPreviewLayoutBgrx;
}

// Offsets of red, green and blue in a pixel and the pixel step.
void ChannelMap(uint16_t layout, int32_t* red, int32_t* green, int32_t* blue, int32_t* step) {
  // The default branch serves the B G R layout; other values do not get here because opening has
  // refused them.
  switch (layout) {
    case kPreviewLayoutRgb: *red = 0, *green = 1, *blue = 2, *step = 3; break;
    case kPreviewLayoutXrgb: *red = 1, *green = 2, *blue = 3, *step = 4; break;
    case kPreviewLayoutBgrx: *red = 2, *green = 1, *blue = 0, *step = 4; break;
    default: *red = 2, *green = 1, *blue = 0, *step = 3; break;
  }
}

// Must agree with the step that ChannelMap reports, since opening checks the stride with this one
// before the context exists.
int32_t PixelStep(uint16_t layout) { return layout == kPreviewLayoutXrgb || layout == kPreviewLayoutBgrx ? 4 : 3; }

// A row of `width` pixels fits in the stride (both in 64-bit).
bool RowFits(const PreviewImageDesc& d, int64_t rowBytes) { return d.stride >= 0 && int64_t{d.stride} >= rowBytes; }

// The context goes last because it holds the pointers to everything released before it.
void FreeContext(PreviewCorrectionContext* context) {
  ReleaseLineKernelState(&context->kernel);
  PceMemRelease(context->inputLine);
  PceMemRelease(context->outputLine);
  PceMemRelease(context);
}

void CopyRows(const PreviewCorrectionContext& c) {
  const uint8_t* from = c.sourcePixels;
  uint8_t* to = c.outputPixels;
  for (int32_t row = 0; row < c.source.height; ++row) {
    // Copies the whole stride, padding included, which is why the run demands an output stride no
    // smaller than the source's when the scene is -1.
    std::memcpy(to, from, static_cast<size_t>(c.source.stride));
    from += c.source.stride;
    to += c.output.stride;
  }
}

void CorrectRows(PreviewCorrectionContext* c) {
  SetUpPreviewCorrection(c, c->request[5]);
  const uint8_t* from = c->sourcePixels;
  uint8_t* to = c->outputPixels;
  for (int32_t row = 0; row < c->source.height; ++row) {
    const uint8_t* pixel = from;
    uint8_t* in = c->inputLine;
    // The engine's line is packed R G B whatever the layout. A B G R x pixel of 10, 20, 30, x has
    // its red at offset 2 and becomes 30, 20, 10.
    for (int32_t x = 0; x < c->source.width; ++x, pixel += c->step, in += 3) {
      in[0] = pixel[c->redOffset];
      in[1] = pixel[c->greenOffset];
      in[2] = pixel[c->blueOffset];
    }
    CorrectLine(&c->line, &c->tuning, &c->kernel, c->inputLine, c->outputLine);
    uint8_t* out = to;
    const uint8_t* corrected = c->outputLine;
    // Writes three channels per pixel; the x byte of a four-byte layout and the row padding keep
    // what the caller's buffer held.
    for (int32_t x = 0; x < c->output.width; ++x, out += c->step, corrected += 3) {
      out[c->redOffset] = corrected[0];
      out[c->greenOffset] = corrected[1];
      out[c->blueOffset] = corrected[2];
    }
    from += c->source.stride;
    to += c->output.stride;
  }
  ReleaseLineKernelState(&c->kernel);
}

}  // namespace

void WritePreviewPalette(int32_t scene, uint8_t palette[1024]) {
  for (int32_t j = 0; j < 256; ++j) {
    // The index splits into 8 reds, 8 greens and 4 blues. Entry 100 gives red 4 x 32 = 128, green
    // 4 x 32 = 128 and blue 1 x 64 = 64.
    int32_t red = (j % 8) * 32, green = ((j / 8) % 8) * 32, blue = (j / 64) * 64;
    // The weights add up to 128, so the division gives a weighted mean: entry 100 yields 121. The
    // brightest entry, 224, 224, 192, yields 220, so adding 32 in the tinted scenes stays within a
    // byte.
    const int32_t y = (76 * green + 38 * red + 14 * blue) / 128;
    switch (scene) {
      case 3:
        red = y >= 224 ? 255 : y + 32;
        green = y;
        // Dark greys stop at 0 instead of going negative, which the cast to a byte would wrap to a
        // bright blue.
        blue = y <= 15 ? 0 : y - 16;
        break;
      case 7: red = green = blue = y; break;
      case 8:
        red = green = y;
        blue = y + 32;
        break;
      case 9:
        red = y + 32;
        green = blue = y;
        break;
      default: break;
    }
    palette[4 * j] = static_cast<uint8_t>(blue);
    palette[4 * j + 1] = static_cast<uint8_t>(green);
    palette[4 * j + 2] = static_cast<uint8_t>(red);
  }
}

int OpenPreviewCorrection(const PreviewImageDesc* source, const void* sourcePixels, PreviewCorrectionContext** out) {
  if (source == nullptr || sourcePixels == nullptr || out == nullptr) return kPreviewNullArgument;
  if (!KnownLayout(source->layout)) return kPreviewBadSourceLayout;
  // The working lines are width x 3 + 15 bytes and their stride a 32-bit
  // word; a picture of negative sides or whose rows do not fit its stride
  // cannot be read.
  if (source->width < 0 || source->height < 0 || source->width > (INT32_MAX - 15) / 4 ||
      !RowFits(*source, int64_t{source->width} * PixelStep(source->layout)))
    return kPreviewBadSourceLayout;
  auto* context = static_cast<PreviewCorrectionContext*>(PceMemTake(sizeof(PreviewCorrectionContext), 1));
  if (context == nullptr) return kPreviewNoMemory;
  context->block = context;
  context->source = *source;
  context->sourcePixels = static_cast<const uint8_t*>(sourcePixels);
  const uint64_t lineBytes = uint64_t(source->width) * 3 + 15;
  context->inputLine = static_cast<uint8_t*>(PceMemTake(lineBytes, 1));
  context->outputLine = static_cast<uint8_t*>(PceMemTake(lineBytes, 1));
  if (context->inputLine == nullptr || context->outputLine == nullptr) {
    // Either line may have failed, so the context and the other line are given back, and *out
    // stays untouched.
    FreeContext(context);
    return kPreviewNoMemory;
  }
  ChannelMap(source->layout, &context->redOffset, &context->greenOffset, &context->blueOffset, &context->step);
  CorrectionLine& line = context->line;
  // Cannot overflow: the check above caps the width at 536870908 pixels, and three times that is
  // 1610612724.
  line.stride = source->width * 3;
  line.sourceKind = 1;
  line.bitsPerChannel = 8;
  line.layoutClass = 0;
  line.width = line.processedWidth = source->width;
  line.height = line.processedHeight = source->height;
  LoadCorrectionDefaults(&context->defaults);
  *out = context;
  return kPreviewOk;
}

int RunPreviewCorrection(PreviewCorrectionContext* context, const CorrectionParams* params,
                         const PreviewImageDesc* output, void* outputPixels, void* palette) {
  if (context == nullptr) return kPreviewNoContext;
  if (params == nullptr || output == nullptr || outputPixels == nullptr) return kPreviewNullArgument;
  if (!KnownLayout(output->layout)) return kPreviewBadOutput;
  if (output->layout != context->source.layout) return kPreviewLayoutMismatch;
  context->output = *output;
  context->outputPixels = static_cast<uint8_t*>(outputPixels);
  // The words are used by index from here on, in the order of CorrectionParams: 2 is the scene, 3
  // the mode and 5 the option.
  std::memcpy(context->request, params, sizeof context->request);
  // Mode 0 means the same as none, so it is folded into -1 and one test below covers both.
  if (context->request[3] == 0) context->request[3] = -1;
  DeriveCorrectionLevels(context->request, &context->levels);
  // Starts from a blank tuning so that nothing from an earlier run on the same context carries
  // over.
  context->tuning = CorrectionTuning{};
  context->line.sourceKind = 1;
  context->line.bitsPerChannel = 8;
  LoadCorrectionTuning(&context->line, &context->levels, &context->tuning);

  const int32_t mode = context->request[3], scene = context->request[2];
  // Other modes report success without touching the output pixels or the palette, and before the
  // output's size is checked.
  if (mode != -1) return kPreviewOk;
  // What is written must fit the output: the same picture, and rows long
  // enough for the copied source rows or the packed pixels.
  const PreviewImageDesc& source = context->source;
  if (output->width != source.width || output->height != source.height) return kPreviewBadOutput;
  // A plain copy needs the full source stride, a correction just the pixels. With 101 three-byte
  // pixels and a source stride of 304, the output stride must be at least 304 for the copy but 303
  // for the correction.
  const int64_t written = scene == -1 ? int64_t{source.stride} : int64_t{source.width} * context->step;
  if (!RowFits(*output, written)) return kPreviewBadOutput;
  if (scene == -1) {
    CopyRows(*context);
  } else {
    CorrectRows(context);
  }
  // Reached only once the rows are written, so a refused output leaves the palette alone. Scene -1
  // gets the untinted base colours.
  if (palette != nullptr) WritePreviewPalette(scene, static_cast<uint8_t*>(palette));
  return kPreviewOk;
}

int ClosePreviewCorrection(PreviewCorrectionContext* context) {
  // A null context is accepted, so a caller can close after a failed open if it set its pointer to
  // null beforehand.
  if (context != nullptr) FreeContext(context);
  return 0;
}
