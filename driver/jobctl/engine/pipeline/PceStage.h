#pragma once
// The contract of the pipeline's stages. A stage is asked for lines from its
// output end and pulls what it needs from its upstream stage through six
// operations that the upstream wrote into cells the stage owns; it never
// calls another stage by name.
//
// The stages that work in the source image (noise, colour, pattern, lighten,
// sharpen) share one record head and one window machinery: a rectangle
// widened by the stage's margins is asked of the upstream, rows above the
// image repeat the first row, lines that end at the image's last column get
// extension columns repeating its last pixel, and the window moves by
// pointer. Their rectangle operations are shared; each kind has its own line
// production.

#include "driver/jobctl/engine/PceImageInfo.h"

#include <cstdint>

struct PceInstance;

struct PceStageOps {
  // Corners inclusive, in the stage's output image.
  int32_t (*beginRect)(void* stage, int32_t left, int32_t top, int32_t right, int32_t bottom);
  // `line` receives the produced line at the rectangle's left pixel; a
  // non-null `working` asks for it in working form too.
  int32_t (*firstLine)(void* stage, uint8_t** line, int32_t** working, int32_t passOn);
  int32_t (*nextLine)(void* stage, uint8_t** line, int32_t** working);
  // Releases the stage and, first, its whole upstream chain; -1 when a free failed.
  int32_t (*release)(void* stage);
  int32_t (*sourceRect)(void* stage, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  // -1, values unchanged, when the rectangle allows no output.
  int32_t (*resultRect)(void* stage, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
};

// Creates a stage for a consumer that holds `ringSize` of its lines at once;
// writes its operations into the consumer's cells only when it succeeds.
using PceStageCreateFn = int32_t (*)(PceInstance* instance, void** stage, PceStageOps* cells, int32_t ringSize);
// The stage's own upstream cells and the field that holds its upstream stage.
using PceStageCellsFn = int32_t (*)(void* stage, PceStageOps** cells, void*** upstream);

constexpr int32_t kPceMaxWindow = 21;

// The head of every stage record that works in the source image.
struct PceStageCommon {
  void* self;
  PceInstance* instance;
  void* upstream;
  int32_t window;
  int32_t ringSize;
  PceImageInfo line;       // the line descriptor; BeginRect sets width, count and row bytes
  int32_t width;           // the source image
  int32_t height;
  int32_t bytesPerPixel;
  uint32_t format;
  int32_t stride;
  int32_t margins[4];      // left, top, right, bottom
  int32_t extension;       // columns added after the image's last column
  int32_t input[4];        // the rectangle asked of the upstream
  int32_t outputOffset;    // bytes from a produced line's start to the output's left pixel
  int32_t linesAbove;      // image lines above the output top inside the input rectangle
  const uint8_t* rows[kPceMaxWindow];
  PceStageOps up;
};

// Fills the head for an instance's source image.
void PceStageSetUp(PceStageCommon* s, PceInstance* instance, int32_t ringSize, int32_t window, int32_t margin,
                   int32_t extension);
int32_t PceStageCells(void* stage, PceStageOps** cells, void*** upstream);
int32_t PceStageBegin(void* stage, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t PceStageSourceRect(void* stage, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
int32_t PceStageResultRect(void* stage, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// The window for a rectangle's first line: line 0 from the upstream's
// FirstLine, copies of it for rows above the image, the rest from NextLine.
void PceStageFillWindow(PceStageCommon* s, int32_t passOn);
// The window one line further down.
void PceStageAdvanceWindow(PceStageCommon* s);
// The upstream chain's release: 0 without an upstream.
int32_t PceStageReleaseUpstream(PceStageCommon* s);
// Writes the six operations into the consumer's cells.
void PceStageWriteCells(PceStageOps* cells, const PceStageOps& ops);
