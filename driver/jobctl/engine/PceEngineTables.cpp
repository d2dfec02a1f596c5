/*
 * Fills the engine's multiplication tables, so that weighing an 8-bit sample becomes a lookup, and
 * prepares its tuning. Weight tables are built at the first request for a scale kind and luma
 * tables when the engine is built; both then stay until PceFreeEngineTables.
 */
#include "driver/jobctl/engine/PceEngineTables.h"

#include "driver/jobctl/engine/PceEngine.h"
#include "driver/jobctl/engine/decision/PceDecision.h"
#include "driver/jobctl/engine/PceMemory.h"
#include "driver/jobctl/engine/profile/PceProfileOverrides.h"
#include "driver/jobctl/engine/profile/PceProfileReader.h"

namespace {

// Weights per row: level 0, 5, 10, then the fallback row.
constexpr int32_t kWeights2[4][2] = {{-192, 704}, {-256, 768}, {-384, 896}, {0, 512}};
// Rows add up to 1023 or 1024, such as -303 + 910 + 569 - 152 = 1024, so four equal samples give
// nearly the same total at each level.
constexpr int32_t kWeights3[4][4] = {
    {-152, 834, 417, -76}, {-228, 872, 493, -114}, {-303, 910, 569, -152}, {0, 682, 341, 0}};

// The level counts only when the correction selector is 0. With selector 2 and level 10, scale
// kind 3 still gets row 0 and kind 2 the fallback row.
int32_t WeightRow(const PceSettings& settings, int32_t scaleKind) {
  if (settings.correctionSelector != 0) return scaleKind == 3 ? 0 : 3;
  switch (settings.level) {
    case 0: return 0;
    case 5: return 1;
    case 10: return 2;
    default: return 3;
  }
}

} // namespace

bool PceIsProfileMode(uint32_t mode) { return mode >= 3 && mode <= 5; }

int32_t PceBuildWeightTables(PceEngine* engine, int32_t scaleKind, const int32_t** out) {
  if (scaleKind != 2 && scaleKind != 3) return -1;
  const int32_t count = scaleKind == 2 ? 2 : 4;
  // A reference, so the new block is stored in the engine itself and later calls find it.
  int32_t*& block = engine->weightBlock[scaleKind - 2];
  int32_t** tables = scaleKind == 2 ? engine->weights2 : engine->weights3;
  if (block == nullptr) {
    block = static_cast<int32_t*>(PceMemTake(sizeof(int32_t) * 256 * count, 0));
    if (block == nullptr) return 7;
    const int32_t row = WeightRow(engine->settings, scaleKind);
    for (int32_t t = 0; t < count; ++t) {
      const int32_t weight = scaleKind == 2 ? kWeights2[row][t] : kWeights3[row][t];
      tables[t] = block + 256 * t;
      // At level 5 with selector 0, the inner table of kind 2 ends at 768 * 255 = 195840.
      for (int32_t i = 0; i < 256; ++i) tables[t][i] = weight * i;
    }
  }
  for (int32_t t = 0; t < count; ++t) out[t] = tables[t];
  return 0;
}

// The row follows the engine's settings, even for an instance created with settings of its own.
int32_t PceGetWeightTables(PceInstance* instance, const int32_t** out) {
  return PceBuildWeightTables(instance->engine, instance->scaleKind, out);
}

int32_t PceBuildLumaTables(PceEngine* engine, const uint32_t** out) {
  if (engine->lumaBlock == nullptr) {
    engine->lumaBlock = static_cast<uint32_t*>(PceMemTake(sizeof(uint32_t) * 256 * 3, 0));
    if (engine->lumaBlock == nullptr) return 7;
    const uint32_t weights[3] = {38, 76, 14};
    for (int32_t t = 0; t < 3; ++t) {
      engine->luma[t] = engine->lumaBlock + 256 * t;
      // The weights total 128, so white sums to 128 * 255 = 32640.
      for (uint32_t i = 0; i < 256; ++i) engine->luma[t][i] = weights[t] * i;
    }
  }
  if (out != nullptr) {
    for (int32_t t = 0; t < 3; ++t) out[t] = engine->luma[t];
  }
  return 0;
}

// Only the blocks are released; the table pointers lead into them.
int32_t PceFreeEngineTables(PceEngine* engine) {
  int32_t failed = PceMemRelease(engine->weightBlock[0]);
  failed |= PceMemRelease(engine->weightBlock[1]);
  failed |= PceMemRelease(engine->lumaBlock);
  return failed;
}

int32_t PcePrepareEngineParams(const PceProfileRequest* request, PceImageInfo* info, PceTuning* tuning,
                               PceFeatureLevels* levels, PceProfileParams* profile) {
  if (info == nullptr) return 1102;
  if (tuning == nullptr) return 1103;
  PceMemZero(info, sizeof *info);
  PceMemZero(profile, sizeof *profile);
  info->bitsPerSample = 8;
  // A profile that cannot be read leaves the parameters empty; no error.
  PceReadProfileParams(request, levels, profile);
  info->presetKind = (request == nullptr || request->profileType == 1) ? 1 : request->profileType == 2 ? 2 : 0;
  PceMemZero(tuning, sizeof *tuning);
  // The overrides must come after this call and the zeroing before it, or the profile's values
  // would be lost.
  PceDecisionInit(info, levels, tuning);
  return PceApplyProfileOverrides(tuning, profile);
}
