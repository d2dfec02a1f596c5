#pragma once
// Tables an engine builds once and shares with its instances: the
// interpolation weights of the enlargement stages and the luminance tables.

#include <cstdint>

struct PceEngine;
struct PceInstance;
struct PceProfileRequest;
struct PceImageInfo;
struct PceTuning;
struct PceFeatureLevels;
struct PceProfileParams;

// Pointers to the weight tables of a scale kind: 2 tables for kind 2, 4 for
// kind 3. 0, 7 or -1 (another kind).
int32_t PceBuildWeightTables(PceEngine* engine, int32_t scaleKind, const int32_t** out);
int32_t PceGetWeightTables(PceInstance* instance, const int32_t** out);
int32_t PceBuildLumaTables(PceEngine* engine, const uint32_t** out);
// Releases the tables; non-zero when a release failed.
int32_t PceFreeEngineTables(PceEngine* engine);
// Whether the engine's settings make a profile mode (3 to 5).
bool PceIsProfileMode(uint32_t mode);
// The engine-time preparation: image info, tuning and profile parameters.
int32_t PcePrepareEngineParams(const PceProfileRequest* request, PceImageInfo* info, PceTuning* tuning,
                               PceFeatureLevels* levels, PceProfileParams* profile);
