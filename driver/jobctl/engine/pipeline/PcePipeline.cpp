// Building the chain of stages and pulling destination rectangles through it.

#include "driver/jobctl/engine/pipeline/PcePipeline.h"

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/PceEngineTables.h"
#include "driver/jobctl/engine/execution/PceExecutor.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/PceSetupRules.h"
#include "driver/jobctl/engine/pipeline/PceSourceStage.h"
#include "driver/jobctl/engine/pipeline/PceStages.h"

namespace {

// Each destination row from the first stage's lines, top-down in memory or,
// for a bottom-up destination, from its last row backwards.
template <typename CopyRow>
int32_t Output(PcePipeline* p, const PceImageDesc* destination, uint8_t* pixels, int32_t left, int32_t top,
               CopyRow copy) {
  // The size comes from the descriptor passed in, not from the sizes stored in the pipeline, and
  // an empty rectangle succeeds without touching a stage.
  const int32_t w = destination->width;
  const int32_t h = destination->height;
  if (w <= 0 || h <= 0) return 0;
  // Right and bottom are inclusive, so left 10 and width 100 give columns 10 to 109. This has to
  // come before the first line, because the stages set up their state for the rectangle here.
  p->ops.beginRect(p->first, left, top, left + w - 1, top + h - 1);
  const bool bottomUp = PceIsBottomUp(p->instance->destination.format);
  const int64_t stride = destination->stride;
  // With 4 rows and a stride of 300, a bottom-up destination starts at pixels + 900 and steps back
  // to pixels.
  uint8_t* row = bottomUp ? pixels + (h - 1) * stride : pixels;
  for (int32_t y = 0; y < h; ++y, row += bottomUp ? -stride : stride) {
    uint8_t* line = nullptr;
    if (y == 0) {
      p->ops.firstLine(p->first, &line, nullptr, 0);
    } else {
      p->ops.nextLine(p->first, &line, nullptr);
    }
    // The line belongs to the stage, which may reuse its buffer for the next one, so it is copied
    // out before another line is pulled.
    copy(line, row, w);
  }
  return 0;
}

// Scale kind 1: packed red, green, blue lines into the destination's layout.
int32_t ReorderingCopy(PcePipeline* p, const PceImageDesc* destination, uint8_t* pixels, int32_t left, int32_t top) {
  int32_t blue = 0, green = 0, red = 0, bytes = 0;
  PceChannelOffsets(PceFormatCode(destination->format), &blue, &green, &red, &bytes);
  const int32_t step = p->instance->sourceBytesPerPixel;
  return Output(p, destination, pixels, left, top, [&](const uint8_t* line, uint8_t* out, int32_t w) {
    for (int32_t x = 0; x < w; ++x, line += 3, out += step) {
      out[red] = line[0];
      out[green] = line[1];
      out[blue] = line[2];
    }
  });
}

// The enlargement stages already write the destination's layout.
int32_t PlainCopy(PcePipeline* p, const PceImageDesc* destination, uint8_t* pixels, int32_t left, int32_t top) {
  const int32_t bytes = p->inputBytesPerPixel;
  return Output(p, destination, pixels, left, top, [bytes](const uint8_t* line, uint8_t* out, int32_t w) {
    PceMemCopy(out, line, static_cast<uint64_t>(w) * bytes);
  });
}

// Modes 3 to 5 keep sharpening, colour and noise stages but get neither the lightening nor the
// pattern stage.
bool IsProfileMode(int32_t mode) { return mode >= 3 && mode <= 5; }

// Chains stages from the output end: each creation fills the cells of the
// stage made before it and hands over its own.
class ChainBuilder {
 public:
  // The cursors start at the pipeline's own first and ops, so the first stage added becomes the
  // output end.
  ChainBuilder(PceInstance* instance, PcePipeline* pipeline)
      : instance_(instance), stage_(&pipeline->first), cells_(&pipeline->ops) {}

  // The stage is created with the line count its consumer asked for, held in need_. Only
  // afterwards do the cursors move to the new stage's upstream cells and need_ become nextNeed,
  // the count this stage wants from the one feeding it.
  int32_t Add(PceStageCreateFn create, PceStageCellsFn cellsOf, int32_t nextNeed) {
    if (int32_t r = create(instance_, stage_, cells_, need_); r != 0) return r;
    made_ = *stage_;
    cellsOf(made_, &cells_, &stage_);
    need_ = nextNeed;
    return 0;
  }
  // The source has nothing upstream, so the cursors stay where they are and no stage can be added
  // after it.
  int32_t AddSource(int32_t workingRows, PceSourceStage** source) {
    if (int32_t r = PceCreateSourceStage(instance_, stage_, cells_, need_, workingRows); r != 0) return r;
    *source = static_cast<PceSourceStage*>(*stage_);
    return 0;
  }
  void* last() const { return made_; }
  void setNeed(int32_t need) { need_ = need; }

 private:
  PceInstance* instance_;
  void** stage_;
  PceStageOps* cells_;
  void* made_ = nullptr;
  // The output copy looks at one line at a time, so the first stage is asked for one.
  int32_t need_ = 1;
};

// Stages are added against the flow of data. For scale kind 1 with sharpness, selector 1,
// automatic level and noise all on, the rows run source, noise, colour, lighten, sharpen, copy.
int32_t Chain(PceInstance* instance, PcePipeline* p, PceSourceStage** source) {
  ChainBuilder chain(instance, p);
  const bool correcting = instance->correctionEnabled != 0;
  // Scale kind 1 starts with working rows on. An enlargement gets them from the source only when a
  // colour or noise stage is added below.
  bool workingRows = instance->scaleKind == 1;
  if (instance->scaleKind == 1) {
    p->output = ReorderingCopy;
    p->inputWidth = instance->source.width;
    p->inputHeight = instance->source.height;
    p->inputBytesPerPixel = instance->sourceBytesPerPixel;
    p->inputFormat = instance->source.format;
    if (correcting) {
      // Added first, sharpening sits next to the output and works on lines that the other
      // corrections have already changed.
      if (instance->levels.sharpnessLevel != 0) {
        if (int32_t r = chain.Add(PceSharpenStageCreate, PceSharpenStageCells, 5); r != 0) return r;
      }
      if (!IsProfileMode(instance->mode)) {
        if (instance->correctionSelector == 1) {
          if (int32_t r = chain.Add(PceLightenStageCreate, PceLightenStageCells, 9); r != 0) return r;
        } else if (instance->correctionSelector == 2 || instance->correctionSelector == 3) {
          if (int32_t r = chain.Add(PcePatternStageCreate, PcePatternStageCells, 1); r != 0) return r;
        }
      }
    }
  } else {
    p->output = PlainCopy;
    p->inputWidth = instance->scaled.width;
    p->inputHeight = instance->scaled.height;
    p->inputBytesPerPixel = instance->scaledBytesPerPixel;
    p->inputFormat = instance->scaled.format;
    // Every scale kind other than 1 and 2 takes the second enlargement stage, with a window of 5
    // lines instead of 4.
    const int32_t r = instance->scaleKind == 2 ? chain.Add(PceEnlarge2StageCreate, PceEnlarge2StageCells, 4)
                                               : chain.Add(PceEnlarge3StageCreate, PceEnlarge3StageCells, 5);
    if (r != 0) return r;
  }
  if (correcting) {
    if (instance->levels.automaticLevel != 0) {
      if (int32_t r = chain.Add(PceColourStageCreate, PceColourStageCells, 1); r != 0) return r;
      workingRows = true;
    }
    if (instance->levels.noiseLevel != 0) {
      if (int32_t r = chain.Add(PceNoiseStageCreate, PceNoiseStageCells, 0); r != 0) return r;
      // The noise stage's window is known only once the stage exists, so the 0 given above is
      // replaced before the source sizes its ring from it.
      chain.setNeed(PceNoiseStageWindow(chain.last()));
      workingRows = true;
    }
  }
  return chain.AddSource(workingRows ? 1 : 0, source);
}

} // namespace

// The decision comes before the chain because stages look at the instance's executor while they
// are created; the sharpening stage, for one, checks its sharpening block to choose how it works.
int32_t PceBuildPipeline(PceInstance* instance, PcePipeline** out, PceSourceStage** source) {
  *out = nullptr;
  *source = nullptr;
  auto* p = static_cast<PcePipeline*>(PceMemTake(sizeof(PcePipeline), 1));
  if (p == nullptr) return PCE_NO_MEMORY;
  p->self = p;
  p->instance = instance;
  PceEngine* engine = instance->engine;
  const PceFeatureLevels& levels = instance->levels;
  // With correction off and both levels zero the decision is skipped, and the executor and decided
  // values stay as they were.
  if (instance->correctionEnabled || levels.sharpnessLevel != 0 || levels.noiseLevel != 0) {
    const int32_t r = PceDecideForPipeline(engine->requestGiven ? &engine->request : nullptr, &instance->imageInfo,
                                           &instance->levels, &instance->result, &instance->tuning,
                                           &instance->decided, &instance->executor, &engine->profile,
                                           engine->settings.noiseFlag);
    if (r != 0) {
      PceMemRelease(p);
      // A result of 1 is how the decision reports that memory ran out; other failures are folded
      // into one code.
      return r == 1 ? PCE_NO_MEMORY : PCE_DECISION_FAILED;
    }
  }
  if (int32_t r = Chain(instance, p, source); r != 0) {
    // Releasing the first stage also releases what hangs upstream of it. The pointer is null when
    // the very first creation failed.
    if (p->first != nullptr) p->ops.release(p->first);
    PceMemRelease(p);
    *source = nullptr;
    return r;
  }
  p->destinationWidth = instance->destination.width;
  p->destinationHeight = instance->destination.height;
  p->destinationBytesPerPixel = instance->destinationBytesPerPixel;
  p->destinationFormat = instance->destination.format;
  *out = p;
  return 0;
}

int32_t PceReleasePipeline(PcePipeline* p) {
  if (p == nullptr) return 0;
  const int32_t released = p->first != nullptr ? p->ops.release(p->first) : 0;
  // The executor goes after the stages that use it, and before the record, through which the
  // instance is reached.
  const int32_t ended = PceDestroyExecutor(&p->instance->executor);
  if (PceMemRelease(p) != 0 || released != 0) return -1;
  return ended;
}

// Calls the copy that Chain chose for the scale kind. Pieces covering the rectangle have to be
// registered with the source stage beforehand, or their columns come out white.
int32_t PceRunPipeline(PcePipeline* p, const PceImageDesc* destination, uint8_t* pixels, int32_t left, int32_t top) {
  if (p == nullptr) return PCE_PIPELINE_NOT_BUILT;
  return p->output(p, destination, pixels, left, top);
}
