// Instance set-up, band feed and line correction: fixing geometry, scaling
// and the corrections that stay active, handing every line of the image to
// the analysis, and correcting instances that need no neighbourhood row by row.

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/PceEngineTables.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PcePipeline.h"
#include "driver/jobctl/engine/PceSetupRules.h"

namespace {

// Codes 4 and 8 take 4 bytes and every other code 3, as PceChannelOffsets lays them out.
int32_t BytesPerPixel(uint32_t format) {
  int32_t blue, green, red, bytes;
  PceChannelOffsets(PceFormatCode(format), &blue, &green, &red, &bytes);
  return bytes;
}

// Pixel-order code of the analysis for a pixel format.
int32_t PixelOrder(uint32_t code) { return code == 1 ? 0 : code == 4 ? 2 : code == 8 ? 3 : 1; }

// The state moves on to built whatever the build answers, so a failed build shows only in the
// returned code.
int32_t BuildPipelineNow(PceInstance* instance) {
  const int32_t r = PceBuildPipeline(instance, &instance->pipeline, &instance->sourceStage);
  instance->analysisState = kPcePipelineBuilt;
  return r;
}

// Works out how many extra pixels the corrections need around a piece: a ends up in margins 3 and
// 4, b in margins 1 and 2. At scale kind 1 with sharpness on and selector 1 outside the profile
// modes, both are 2 + 4 = 6. Enlarging kinds start from 2 for a, and from 2 (kind 3) or 1 for b.
void ComputeMargins(PceInstance* instance, int32_t* a, int32_t* b) {
  const PceEngine* engine = instance->engine;
  const bool profileMode = PceIsProfileMode(static_cast<uint32_t>(instance->mode));
  if (instance->scaleKind == 1) {
    *a = 0;
    if (instance->correctionEnabled) {
      *a = instance->levels.sharpnessLevel != 0 ? 2 : 0;
      if (!profileMode && instance->correctionSelector == 1) *a += 4;
    }
    *b = *a;
  } else {
    *a = 2;
    *b = instance->scaleKind == 3 ? 2 : 1;
  }
  // Noise reduction widens both margins by the same amount, on top of what scaling and sharpness
  // asked for.
  if (!instance->correctionEnabled || instance->levels.noiseLevel == 0) return;
  int32_t grow = 0;
  const int32_t noiseFlag = engine->settings.noiseFlag;
  // In a profile mode, flag 2 adds a fixed 10 and flag 0 adds nothing. Flag 1 follows the decided
  // level, as the other modes do.
  if (profileMode && noiseFlag != 1) {
    grow = noiseFlag == 2 ? 10 : 0;
  } else {
    // This reads the decided level, so the set-up has to settle that before it asks for margins.
    // Level 5 adds 10, level 2 adds 3 and level 0 adds 2.
    const int32_t decided = instance->decided.noiseLevel;
    grow = decided > 2 ? 10 : decided == 2 ? 3 : 2;
  }
  *a += grow;
  *b += grow;
}

// The executor's correction of one row; a row it cannot correct (no grid:
// the decision failed) is passed on as it is rather than lost.
void CorrectLine(const PceImageInfo* line, PceExecutor* executor, const uint8_t* in, uint8_t* out, int32_t bytes) {
  // When both pointers are the same the row is already in place, and the copy must be skipped
  // because memcpy does not allow overlapping buffers.
  if (PceApplyGridLine(line, executor, in, out) != 0 && in != out) PceMemCopy(out, in, static_cast<uint64_t>(bytes));
}

// Colour transform positions (red, green, blue, step) for a band's format.
void TransformPositions(uint32_t code, PceColourTransform* t) {
  int32_t blue, green, red, bytes;
  PceChannelOffsets(code, &blue, &green, &red, &bytes);
  t->redPosition = red;
  t->greenPosition = green;
  t->bluePosition = blue;
  t->step = bytes;
}

// A scene's tint needs no analysis: an instance whose analysis refuses the
// picture or fails keeps its correction for the tint, and the decision then
// leaves every correction of the analysis off.
bool TintWithoutAnalysis(const PceInstance* instance) {
  return instance->levels.tint != 0 && instance->engine->settings.sceneSelector != -1;
}

// The analysis of a picture it refused (one too small to analyse): its
// lines are measured by nothing and it ends as an analysis that failed.
int32_t MeasureNothing(const PceImageInfo*, const PceTuning*, PceAnalysisWork*, const uint8_t*, int32_t) { return 0; }
// The non-zero answer sends PceFeedBand into its branch for a failed analysis, where the tint is
// kept.
int32_t EndRefused(const PceImageInfo*, const PceTuning*, PceAnalysisWork*, PceAnalysisResult*) {
  return PCE_ANALYSIS_NO_IMAGE_INFO;
}

} // namespace

// Checks the arguments, settles geometry and scale kind, drops corrections that have nothing to
// do, and only then derives margins and possibly the pipeline. The order matters, because margins
// and line mode depend on the levels as they stand after the dropping. destination, resolution,
// the margins and scaleKind are also outputs.
int32_t PceSetupInstance(PceInstance* instance, int32_t processingKind, const PceImageDesc* source,
                         PceImageDesc* destination, uint32_t* resolution, int32_t fixedArgument, int32_t* margin1,
                         int32_t* margin2, int32_t* margin3, int32_t* margin4, int32_t* scaleKind,
                         int32_t analysisFlag, int32_t noCorrection) {
  if (instance == nullptr) return PCE_NULL_HANDLE;
  if (processingKind < 0 || processingKind > 2 || (analysisFlag != 0 && analysisFlag != 1) ||
      (noCorrection != 0 && noCorrection != 1)) {
    return PCE_BAD_ARGUMENT;
  }
  if (source == nullptr || destination == nullptr || resolution == nullptr || margin1 == nullptr ||
      margin2 == nullptr || margin3 == nullptr || margin4 == nullptr || scaleKind == nullptr) {
    return PCE_NULL_POINTER;
  }
  PceEngine* engine = instance->engine;
  // setUp is raised only after the margins are known, so a call that returned before that point
  // does not count as a set-up.
  if (instance->setUp) return PCE_ALREADY_SET_UP;
  // Two switches are kept: correctionActive says that bands are to be analysed, while
  // correctionEnabled says that rows are to be corrected. A failed analysis clears only the
  // second.
  instance->correctionActive = instance->correctionEnabled;
  if (int32_t r = PceCheckResolution(*resolution); r != 0) return r;
  if (int32_t r = PceCheckOne(fixedArgument); r != 0) return r;
  if (int32_t r = PceCheckFormats(source, destination); r != 0) return r;

  PceImageDesc scaled{};
  int32_t factor = 1;
  uint32_t effective = 0;
  // The factor is worked out even if enlarging is ruled out just below, and firstFactor keeps it
  // either way.
  PceScaleGeometry(*resolution, source, destination, &scaled, &factor, &effective);
  instance->firstFactor = factor;
  instance->noCorrection = noCorrection;
  const bool profileMode = PceIsProfileMode(engine->settings.mode);
  // Any of these conditions turns the request into correction at the source size. The engine's
  // mode decides here, whereas the level rules further down use the instance's own mode.
  if (noCorrection == 1 || engine->scalingAllowed == 0 ||
      (!profileMode && instance->correctionSelector >= 1 && instance->correctionSelector <= 3)) {
    processingKind = 0;
  }
  if (processingKind == 0) {
    if (!instance->correctionEnabled) return PCE_NOTHING_TO_DO;
    // The caller's requested size is overwritten with the source size, and the resolution is left
    // as it came in.
    destination->width = source->width;
    destination->height = source->height;
    instance->source = *source;
    instance->destination = *destination;
    instance->scaled = *destination;
    instance->scaleKind = 1;
    instance->scalingActive = 0;
  } else {
    if (factor == 1 && !instance->correctionEnabled) return PCE_NOTHING_TO_DO;
    instance->scaleKind = factor;
    instance->source = *source;
    instance->scaled = scaled;
    *resolution = effective;
    // Kind 1 hands the enlarged size back as the new destination: a 100 x 100 source at factor 2
    // becomes 199 x 199. Kind 2 keeps the requested destination size, so scaling stays active even
    // at factor 1.
    if (processingKind == 1) {
      *destination = scaled;
      instance->destination = scaled;
      instance->scalingActive = factor != 1 ? 1 : 0;
    } else {
      instance->destination = *destination;
      instance->scalingActive = 1;
    }
  }

  const bool instanceProfileMode = PceIsProfileMode(static_cast<uint32_t>(instance->mode));
  if (noCorrection == 1) {
    // Selector 0 becomes -1, which means no selected correction, while selectors 1 to 3 survive
    // and keep the correction switched on.
    if (instance->correctionSelector == 0) instance->correctionSelector = -1;
    instance->levels.sharpnessLevel = 0;
    instance->levels.noiseLevel = 0;
    if (instance->levels.automaticLevel == 0 && instance->correctionSelector == -1) {
      instance->correctionActive = instance->correctionEnabled = 0;
    }
    instance->colourTransform = 0;
  } else if (!instanceProfileMode && instance->correctionSelector >= 1 && instance->correctionSelector <= 3) {
    instance->levels.noiseLevel = 0;
  }
  // Correction lives on only while the automatic levels, a selector or noise reduction still asks
  // for it. Otherwise both switches go off, and PceFeedBand then ignores its bands.
  if (instance->levels.automaticLevel == 0 && instance->correctionSelector == -1 && instance->levels.noiseLevel == 0) {
    instance->correctionActive = instance->correctionEnabled = 0;
  }
  if (instance->scaleKind == 1 && !instance->correctionActive && noCorrection == 1) return PCE_NOTHING_TO_DO;
  // Rows can be corrected one at a time only if nothing looks at neighbouring rows: no
  // enlargement, no selected correction and no noise reduction.
  instance->lineMode = (instance->scaleKind == 1 && instance->correctionSelector == -1 &&
                        instance->levels.noiseLevel == 0) ? 1 : 0;

  instance->sourceBytesPerPixel = BytesPerPixel(instance->source.format);
  instance->destinationBytesPerPixel = BytesPerPixel(instance->destination.format);
  instance->scaledBytesPerPixel = BytesPerPixel(instance->scaled.format);
  instance->source.stride = instance->source.width * 3;
  // The instance works on its own copies, so the flags and geometry changed below do not reach the
  // engine's records. The pointers inside the image info still lead to the same data.
  PceCopyTuning(&instance->tuning, &engine->tuning);
  PceCopyImageInfo(&instance->imageInfo, &engine->imageInfo);
  PceImageInfo& info = instance->imageInfo;
  // This geometry describes the whole image as a single band. PceFeedBand puts each real band's
  // geometry into a temporary copy.
  info.bandX = info.bandY = 0;
  info.lineWidth = info.imageWidth = source->width;
  info.lineCount = info.imageHeight = source->height;
  info.lineBytes = source->width * 3;
  info.pixelOrder = PixelOrder(PceFormatCode(source->format));

  if (PceBuildLumaTables(engine, nullptr) != 0) return PCE_NO_MEMORY;
  // This replaces the flags copied from the engine instead of adding to them.
  if (analysisFlag == 0) instance->tuning.flags = 2;
  // The two steps are held as pointers so that PceFeedBand can swap them for a picture the
  // analysis refuses.
  instance->analyseLine = PceAnalyseLine;
  instance->finishAnalysis = PceAnalyseImage;
  // The decided level must be in place before ComputeMargins runs, since the margins may grow by
  // it.
  if (engine->settings.noiseFlag == 2) {
    instance->decided.noiseLevel = 5;
  } else {
    PceDecideNoiseLevel(instance);
  }

  int32_t a = 0;
  int32_t b = 0;
  ComputeMargins(instance, &a, &b);
  *margin1 = *margin2 = b;
  *margin3 = *margin4 = a;
  instance->margins[0] = instance->margins[1] = b;
  instance->margins[2] = instance->margins[3] = a;

  int32_t built = 0;
  // If the analysis has already ended, the pipeline is built here. Otherwise PceFeedBand builds it
  // after the last band, once it sees setUp.
  if (instance->analysisState == kPceAnalysed) built = BuildPipelineNow(instance);
  instance->setUp = 1;
  int32_t blue, green, red, bytes;
  PceChannelOffsets(PceFormatCode(source->format), &blue, &green, &red, &bytes);
  instance->blueOffset = blue;
  instance->greenOffset = green;
  instance->redOffset = red;
  *scaleKind = instance->scaleKind;
  // Without active correction PceFeedBand returns early and would never build the pipeline, so it
  // has to happen now.
  if (!instance->correctionActive && built == 0) built = BuildPipelineNow(instance);
  // This code is an answer and not a failure: it tells the caller that PceCorrectLines will accept
  // the instance.
  if (instance->lineMode && built == 0) return PCE_LINE_MODE;
  return built;
}

// Measures a band row by row and, when last is 1, closes the analysis and builds the pipeline. A
// null band or null pixels with last 1 ends the analysis without measuring more rows. For a band
// that is not the last, the answer is that of its final row.
int32_t PceFeedBand(PceInstance* instance, int32_t left, int32_t top, const PceImageDesc* band, const uint8_t* pixels,
                    int32_t last) {
  if (instance == nullptr) return PCE_NULL_HANDLE;
  // A band before a successful set-up, or with correction off, is ignored.
  if (!instance->correctionActive) return 0;
  if (last != 0 && last != 1) return PCE_BAD_ARGUMENT;
  // Once the last band has been taken, the work record is gone and further bands are refused.
  if (instance->analysisState == kPceAnalysed || instance->analysisState == kPcePipelineBuilt) {
    return PCE_ALREADY_SET_UP;
  }
  PceEngine* engine = instance->engine;
  // Preparation runs once, at the first band, and is given the geometry of the whole image instead
  // of the band's.
  if (instance->analysisState == kPceNotPrepared) {
    const int32_t r = PceAnalysisPrepare(&instance->imageInfo, &instance->tuning, &instance->work);
    if (r == PCE_ANALYSIS_NO_IMAGE_INFO && TintWithoutAnalysis(instance)) {
      instance->analyseLine = MeasureNothing;
      instance->finishAnalysis = EndRefused;
    } else if (r != 0) {
      return r == PCE_ANALYSIS_NO_IMAGE_INFO ? PCE_ANALYSIS_REFUSED : PCE_NO_MEMORY;
    }
    instance->analysisState = kPceAnalysing;
    // The flags are rearranged once, before the first row is measured, so every row of the image
    // is analysed under the same flags.
    if (instance->tuning.flags & kPceTuneFaceOnLuma) {
      instance->tuning.flags &= ~(kPceTuneForceFaceThreshold | kPceTuneFaceThresholdFromTuning);
      instance->tuning.flags |= kPceTuneSecondFacePass | kPceTuneFaceOnLuma;
    }
  }
  int32_t remembered = 0;
  if (band != nullptr && pixels != nullptr) {
    // Only the copy takes the band's position and size, because finishAnalysis still needs the
    // image's own geometry.
    PceImageInfo copy = instance->imageInfo;
    copy.bandX = left;
    copy.bandY = top;
    copy.lineWidth = band->width;
    copy.lineCount = band->height;
    copy.lineBytes = band->stride;
    const uint32_t code = PceFormatCode(band->format);
    copy.pixelOrder = PixelOrder(code);
    const bool bottomUp = PceIsBottomUp(band->format);
    // Bottom-up bands are read from their last stored row backwards: with 4 rows of 300 bytes,
    // reading starts at byte 900 and steps by -300. The 64-bit arithmetic keeps large bands from
    // overflowing.
    const int64_t step = bottomUp ? -int64_t{band->stride} : band->stride;
    const uint8_t* row = bottomUp ? pixels + int64_t{band->height - 1} * band->stride : pixels;
    const int32_t rowBytes = BytesPerPixel(band->format) * band->width;
    bool convert = instance->colourTransform == 1;
    if (convert) {
      // Format 8 pixels use the same channel bytes as everywhere else.
      TransformPositions(code, &engine->transform);
      // The row buffer is kept between bands and replaced only when a wider row arrives. Its width
      // is set to 0 first, so a failed allocation is tried again at the next band.
      if (instance->convertedWidth < rowBytes) {
        PceMemRelease(instance->convertedRow);
        instance->convertedWidth = 0;
        instance->convertedRow = static_cast<uint8_t*>(PceMemTake(static_cast<uint64_t>(rowBytes), 0));
        if (instance->convertedRow != nullptr) instance->convertedWidth = rowBytes;
      }
      // Without a buffer the rows are analysed unconverted and the band is not refused.
      convert = instance->convertedRow != nullptr;
    }
    const PceColourTransform transform = engine->transform;
    const PceRowInfo rowInfo{band->width, 0};
    for (int32_t y = 0; y < band->height; ++y, row += step) {
      const uint8_t* line = row;
      if (convert) {
        // The transform runs in place on a copy, which leaves the caller's pixels untouched and
        // still gives a complete row if the transform is disabled.
        PceMemCopy(instance->convertedRow, row, static_cast<uint64_t>(rowBytes));
        PceApplyColourTransform(&transform, &rowInfo, instance->convertedRow, instance->convertedRow,
                                kPceTransformPlain, y);
        line = instance->convertedRow;
      }
      remembered = instance->analyseLine(&copy, &instance->tuning, &instance->work, line, y);
    }
  }
  if (last == 0) return remembered;

  // When the analysis fails, correction is switched off unless a tint needs it. The remembered row
  // answer is cleared as well, so the failure does not end the job.
  if (instance->finishAnalysis(&instance->imageInfo, &instance->tuning, &instance->work, &instance->result) != 0) {
    if (!TintWithoutAnalysis(instance)) instance->correctionEnabled = 0;
    remembered = 0;
  }
  PceMemRelease(instance->convertedRow);
  instance->convertedWidth = 0;
  if (PceAnalysisFree(&instance->work) != 0) return PCE_RELEASE_FAILED;
  instance->analysisState = kPceAnalysed;
  // After a failed decision an enlarging instance carries on without correction, while one that
  // does not enlarge has nothing left to deliver and reports it.
  if (remembered == PCE_DECISION_FAILED) {
    instance->correctionEnabled = 0;
    if (!instance->scalingActive) return PCE_DECISION_FAILED;
  }
  // If set-up has not happened yet, the pipeline waits, and PceSetupInstance builds it when it
  // finds the analysed state.
  if (instance->setUp) return BuildPipelineNow(instance);
  return remembered;
}

// Corrects whole rows from source to destination for an instance in line mode. Row count and width
// come from the destination, so the source must hold at least as many rows and pixels.
int32_t PceCorrectLines(PceInstance* instance, const PceImageDesc* source, const uint8_t* sourcePixels,
                        const PceImageDesc* destination, uint8_t* destinationPixels) {
  if (instance == nullptr) return PCE_NULL_HANDLE;
  if (source == nullptr || sourcePixels == nullptr || destination == nullptr || destinationPixels == nullptr) {
    return PCE_NULL_POINTER;
  }
  if (!instance->setUp) return PCE_NOT_SET_UP;
  // The comparison relies on the analysis states being numbered in the order they are reached.
  if (instance->correctionActive && instance->analysisState < kPcePipelineBuilt) return PCE_PIPELINE_NOT_BUILT;
  if (!instance->lineMode) return PCE_NO_LINE_MODE;

  PceImageInfo order = instance->imageInfo;
  order.imageWidth = order.lineWidth = destination->width;
  order.imageHeight = order.lineCount = destination->height;
  order.lineBytes = destination->width * instance->destinationBytesPerPixel;
  PceExecutor* executor = &instance->executor;
  // The executor needs the channel order of these rows before the first one is corrected. It is
  // set back to order 0 after the loop.
  PceSetChannelOrder(&order, executor);
  // The positions are written into a local copy, so the engine's transform stays as it is.
  PceColourTransform transform = instance->engine->transform;
  TransformPositions(PceFormatCode(instance->source.format), &transform);

  const int32_t rows = destination->height;
  const int32_t width = destination->width;
  // One byte count serves both sides, because set-up refuses formats whose codes differ.
  const int32_t bytes = instance->destinationBytesPerPixel;
  const bool sourceUp = PceIsBottomUp(instance->source.format);
  const bool destinationUp = PceIsBottomUp(instance->destination.format);
  // Each side picks its own direction, so a bottom-up source can be written to a top-down
  // destination and comes out the right way round.
  const uint8_t* in = sourceUp ? sourcePixels + int64_t{rows - 1} * source->stride : sourcePixels;
  uint8_t* out = destinationUp ? destinationPixels + int64_t{rows - 1} * destination->stride : destinationPixels;
  const int64_t inStep = sourceUp ? -int64_t{source->stride} : source->stride;
  const int64_t outStep = destinationUp ? -int64_t{destination->stride} : destination->stride;
  const PceRowInfo rowInfo{width, 0};
  for (int32_t y = 0; y < rows; ++y, in += inStep, out += outStep) {
    if (instance->colourTransform) {
      // A disabled transform leaves its destination alone.
      if (transform.disabled) PceMemCopy(out, in, static_cast<uint64_t>(width) * bytes);
      if (instance->correctionEnabled) {
        // The colour transform comes first and writes to the output row, which is then corrected
        // in place.
        PceApplyColourTransform(&transform, &rowInfo, in, out, kPceTransformPlain, y);
        CorrectLine(&order, executor, out, out, width * bytes);
      } else {
        // With no correction to follow, the transform runs in the mode that keeps black and white
        // instead of the plain one.
        PceApplyColourTransform(&transform, &rowInfo, in, out, kPceTransformKeepBlackWhite, y);
      }
    } else if (instance->correctionEnabled) {
      CorrectLine(&order, executor, in, out, width * bytes);
    } else {
      PceMemCopy(out, in, static_cast<uint64_t>(width) * bytes);
    }
  }
  order.pixelOrder = 0;
  PceSetChannelOrder(&order, executor);
  return 0;
}
