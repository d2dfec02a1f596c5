// Engine and instance creation and destruction, the correction query and the
// gates of the piece, rectangle and line entry points.

#include "driver/jobctl/engine/PceEngine.h"

#include "driver/jobctl/engine/PceEngineTables.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/pipeline/PcePipeline.h"
#include "driver/jobctl/engine/PceSetupRules.h"
#include "driver/jobctl/engine/pipeline/PceSourceStage.h"

#include <cstring>

namespace {

bool IsFlag(int32_t v) { return v == 0 || v == 1; }

// Goes through all three slots even after a failure and clears each one. Answers 1 if a release
// failed, which ReleaseEngine turns into its own code.
int32_t ReleaseResources(PceEngine* engine) {
  int32_t failed = 0;
  for (int32_t i = 0; i < 3; ++i) {
    if (engine->resources[i] != nullptr && PceFreeResource(engine->resources[i]) != 1) failed = 1;
    engine->resources[i] = nullptr;
    engine->resourceData[i] = nullptr;
  }
  return failed;
}

// Also serves an engine that BuildEngine left half done. The engine's own memory goes last,
// because the tables and resources are reached through it.
int32_t ReleaseEngine(PceEngine* engine) {
  int32_t failed = PceFreeEngineTables(engine);
  failed |= ReleaseResources(engine);
  failed |= PceMemRelease(engine);
  return failed != 0 ? PCE_RELEASE_FAILED : 0;
}

// Grain patterns of the correction selector: 2 takes the three small ones
// (ids 3, 2, 1), 3 the large one (id 4).
int32_t LoadPatterns(PceEngine* engine, HMODULE module) {
  // Selector 2 puts id 3 in slot 0, id 2 in slot 1 and id 1 in slot 2; selector 3 uses slot 0
  // alone. For other selectors the count is 0 and the id list is not read.
  const int32_t selector = engine->settings.correctionSelector;
  const uint32_t small[] = {3, 2, 1};
  const uint32_t large[] = {4};
  const uint32_t* ids = selector == 2 ? small : large;
  const int32_t count = selector == 2 ? 3 : selector == 3 ? 1 : 0;
  for (int32_t i = 0; i < count; ++i) {
    // The handle is stored before the lock is tried, so after a failure ReleaseResources still
    // finds it.
    engine->resources[i] = PceLoadResource(module, ids[i]);
    engine->resourceData[i] = PceLockResource(engine->resources[i]);
    if (engine->resourceData[i] == nullptr) return PCE_MISSING_RESOURCE;
  }
  return 0;
}

// Takes the request over into the engine. The plain copy still carries the caller's path pointer,
// so the text is copied to profilePath and the pointer is moved there; the caller's string need
// not outlive the call. A null path becomes an empty one.
int32_t CopyRequest(PceEngine* engine, const PceProfileRequest* request) {
  if (request->kind != 1) return PCE_BAD_ARGUMENT;
  engine->request = *request;
  engine->requestGiven = 1;
  std::memset(engine->profilePath, 0, sizeof engine->profilePath);
  if (request->path != nullptr) {
    // A path that does not fit is refused rather than cut to another file's name.
    const size_t length = strnlen(request->path, kPceProfilePathBytes);
    // The buffer needs room for the closing zero: 259 characters fit, 260 are refused. The memset
    // above supplies that zero.
    if (length >= kPceProfilePathBytes) return PCE_BAD_ARGUMENT;
    std::memcpy(engine->profilePath, request->path, length);
  }
  engine->request.path = engine->profilePath;
  return 0;
}

// Fills a new engine in order of dependence: settings, levels, tuning and profile, transform,
// tables, patterns. It frees nothing on failure; PceCreateEngine releases the whole engine then.
int32_t BuildEngine(PceEngine* engine, const PceSettings* settings, const PceProfileRequest* request,
                    HMODULE module) {
  if (engine->settingsGiven == 1) {
    // The check works on a copy, so the caller's record stays as it is and the engine takes the
    // checked values.
    PceSettings checked = *settings;
    if (PceCheckSettings(&checked) != 0) return PCE_BAD_ARGUMENT;
    if (request != nullptr) {
      // A profile request is accepted only with modes 3 to 5. When settingsGiven is 0 the request
      // is not looked at.
      if (!PceIsProfileMode(checked.mode)) return PCE_BAD_ARGUMENT;
      if (int32_t r = CopyRequest(engine, request); r != 0) return r;
    }
    PceCopySettings(&engine->settings, &checked);
  } else {
    // Only the mode is taken from the caller here. With the correction selector at -1,
    // LoadPatterns loads nothing.
    engine->settings.size = kPceSettingsSize;
    engine->settings.mode = settings->mode;
    engine->settings.sceneSelector = -1;
    engine->settings.correctionSelector = -1;
  }
  PceSettingsToLevels(&engine->settings, &engine->levels);
  const PceProfileRequest* given = engine->requestGiven ? &engine->request : nullptr;
  PcePrepareEngineParams(given, &engine->imageInfo, &engine->tuning, &engine->levels, &engine->profile);
  std::memset(&engine->transform, 0, sizeof engine->transform);
  // Profile type 1, or no request, leaves the transform zeroed and the flag unset. Instances copy
  // the flag when they are created.
  if (given != nullptr && (given->profileType == 0 || given->profileType == 2)) {
    PceSetupEngineTransform(&engine->transform);
    engine->gammaTransform = 1;
  }
  if (PceBuildLumaTables(engine, nullptr) != 0) return PCE_NO_MEMORY;
  // Profile modes use no grain patterns, which is why PceCreateEngine lets them come without a
  // resource module.
  if (PceIsProfileMode(engine->settings.mode)) return 0;
  return LoadPatterns(engine, module);
}

// Gate of the entry points that need a set-up instance with its pipeline.
int32_t PipelineGate(const PceInstance* instance) {
  if (!instance->setUp) return PCE_NOT_SET_UP;
  // Only an instance with active correction has to wait for its pipeline; without correction,
  // being set up is enough.
  if (instance->correctionActive && instance->analysisState < kPcePipelineBuilt) return PCE_PIPELINE_NOT_BUILT;
  return 0;
}

} // namespace

// Answers through its out parameters step by step, so a call that ends in an error may already
// have changed some. An unknown format comes back as the bottom-up flag alone.
int32_t PceQueryCorrections(uint32_t* format, int32_t* out1, int32_t* out2, int32_t* out3, int32_t* out4, int32_t a,
                            int32_t b, int32_t c, const PceSettings* settings) {
  if (format == nullptr || out1 == nullptr) return PCE_NULL_POINTER;
  const uint32_t code = PceFormatCode(*format);
  *format = (PceIsKnownFormat(code) ? code : 0) | kPceBottomUp;
  *out1 = 1;
  if (b == 0 && c == 0) return PCE_BAD_ARGUMENT;
  if (out2 == nullptr || out3 == nullptr || out4 == nullptr) return PCE_NULL_POINTER;
  *out2 = *out3 = *out4 = 1;
  // With c = 1 the answer depends on a: a = 1 clears out4, a = 0 leaves it at 1.
  if (c == 0 || (c == 1 && a == 1)) *out4 = 0;
  // The settings are not needed on this path and may be null; the same holds below for a b other
  // than 0 or 1.
  if (b == 0) {
    *out2 = *out3 = 0;
    return 0;
  }
  if (b != 1) return 0;
  if (settings == nullptr) return PCE_NULL_POINTER;
  const bool nothingAsked =
      settings->sceneSelector == -1 && settings->correctionSelector == -1 && settings->noiseFlag == 0;
  // Unlike the test above, this one ignores the noise flag and also takes selector 0. With scene
  // -1, correction 0 and noise 1, a = 1 clears out2 and out3, while a = 0 leaves them at 1.
  const bool previewWithoutCorrection =
      a == 1 && settings->sceneSelector == -1 && (settings->correctionSelector == 0 || settings->correctionSelector == -1);
  if (nothingAsked || previewWithoutCorrection) *out2 = *out3 = 0;
  return 0;
}

int32_t PceCreateEngine(int32_t settingsGiven, int32_t scalingAllowed, const PceSettings* settings,
                        const PceProfileRequest* request, PceEngine** out, HMODULE resourceModule) {
  if (out == nullptr) return PCE_NULL_POINTER;
  *out = nullptr;
  if (!IsFlag(settingsGiven) || !IsFlag(scalingAllowed)) return PCE_BAD_ARGUMENT;
  // The settings are required even when settingsGiven is 0, because their mode is still read.
  if (settings == nullptr) return PCE_NULL_POINTER;
  if (settingsGiven == 0 && scalingAllowed == 0) return PCE_BAD_ARGUMENT;
  if (!PceIsProfileMode(settings->mode) && resourceModule == nullptr) return PCE_NULL_HANDLE;
  // ReleaseEngine looks at the table and resource pointers even if BuildEngine stopped at its
  // first check, so they have to start out null.
  auto* engine = static_cast<PceEngine*>(PceMemTake(sizeof(PceEngine), 1));
  if (engine == nullptr) return PCE_NO_MEMORY;
  engine->self = engine;
  engine->settingsGiven = settingsGiven;
  engine->scalingAllowed = scalingAllowed;
  if (int32_t r = BuildEngine(engine, settings, request, resourceModule); r != 0) {
    ReleaseEngine(engine);
    return r;
  }
  *out = engine;
  return 0;
}

int32_t PceDestroyEngine(PceEngine* engine) {
  if (engine == nullptr) return PCE_NULL_HANDLE;
  return ReleaseEngine(engine);
}

// The instance keeps a pointer to the engine without owning it, so the engine must outlive it. Own
// settings replace the engine's levels, mode, selector and level for this instance; null inherits
// them.
int32_t PceCreateInstance(PceEngine* engine, const PceSettings* settings, PceInstance** out) {
  if (out == nullptr) return PCE_NULL_POINTER;
  *out = nullptr;
  if (engine == nullptr) return PCE_NULL_HANDLE;
  auto* instance = static_cast<PceInstance*>(PceMemTake(sizeof(PceInstance), 1));
  if (instance == nullptr) return PCE_NO_MEMORY;
  instance->self = instance;
  instance->engine = engine;
  instance->correctionEnabled = engine->settingsGiven;
  instance->colourTransform = engine->gammaTransform;
  instance->analysisState = kPceNotPrepared;
  if (settings != nullptr) {
    PceSettings checked = *settings;
    if (PceCheckSettings(&checked) != 0) {
      // Nothing else hangs on the instance yet, so giving back its memory is enough.
      PceMemRelease(instance);
      return PCE_BAD_ARGUMENT;
    }
    PceSettingsToLevels(&checked, &instance->levels);
    instance->mode = static_cast<int32_t>(checked.mode);
    instance->correctionSelector = checked.correctionSelector;
    instance->level = checked.level;
  } else {
    PceCopyFeatureLevels(&instance->levels, &engine->levels);
    instance->mode = static_cast<int32_t>(engine->settings.mode);
    instance->correctionSelector = engine->settings.correctionSelector;
    instance->level = engine->settings.level;
  }
  *out = instance;
  return 0;
}

int32_t PceRegisterPiece(PceInstance* instance, int32_t left, int32_t top, const PceImageDesc* piece,
                         const uint8_t* pixels) {
  if (instance == nullptr) return PCE_NULL_HANDLE;
  if (piece == nullptr || pixels == nullptr) return PCE_NULL_POINTER;
  if (int32_t r = PipelineGate(instance); r != 0) return r;
  return PceRegisterPieceAt(instance->sourceStage, left, top, piece, pixels);
}

// The rectangle arguments are not read: the destination record and its left and top position alone
// are passed to the pipeline.
int32_t PceProcessRect(PceInstance* instance, int32_t /*left*/, int32_t /*top*/, int32_t /*width*/,
                       int32_t /*height*/, const PceImageDesc* destination, uint8_t* pixels, int32_t destinationLeft,
                       int32_t destinationTop) {
  if (instance == nullptr) return PCE_NULL_HANDLE;
  if (destination == nullptr || pixels == nullptr) return PCE_NULL_POINTER;
  if (int32_t r = PipelineGate(instance); r != 0) return r;
  return PceRunPipeline(instance->pipeline, destination, pixels, destinationLeft, destinationTop);
}

int32_t PceReleasePieces(PceInstance* instance, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (instance == nullptr) return PCE_NULL_HANDLE;
  if (int32_t r = PipelineGate(instance); r != 0) return r;
  return PceReleasePiecesIn(instance->sourceStage, left, top, right, bottom);
}

// The parts are released before the instance that holds their pointers. A failed memory release
// outranks the pipeline's own result in the answer.
int32_t PceDestroyInstance(PceInstance* instance) {
  if (instance == nullptr) return PCE_NULL_HANDLE;
  int32_t failed = PceMemRelease(instance->convertedRow);
  PceAnalysisFree(&instance->work);
  const int32_t released = PceReleasePipeline(instance->pipeline);
  // An executor whose pipeline was never finished goes with the instance.
  PceDestroyExecutor(&instance->executor);
  failed |= PceMemRelease(instance);
  return failed != 0 ? PCE_RELEASE_FAILED : released;
}
