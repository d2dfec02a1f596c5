// Output libraries of the tests' own, with other entries than ours: with the
// page end with status (ordinal 16) and a band writer (12), with 16 and no
// band writer, and with neither, to see which job control accepts and what
// it calls. They log the calls.

#include <string>
#include <vector>

#include "driver/output/OutputApi.h"
#include "platform/system/modules/ModuleOrdinals.h"

#if defined(KAVELO_TEST_OUTPUT_WITH_STATUS) && defined(KAVELO_TEST_OUTPUT_WITH_BAND)
KAVELO_MODULE_ORDINALS({10, "OutOpen"}, {11, "OutPageStart"}, {12, "OutBand"}, {13, "OutPageEnd"}, {14, "OutClose"},
                       {16, "OutPageEndStatus"});
#elif defined(KAVELO_TEST_OUTPUT_WITH_STATUS)
KAVELO_MODULE_ORDINALS({10, "OutOpen"}, {11, "OutPageStart"}, {13, "OutPageEnd"}, {14, "OutClose"},
                       {16, "OutPageEndStatus"});
#else
KAVELO_MODULE_ORDINALS({10, "OutOpen"}, {11, "OutPageStart"}, {13, "OutPageEnd"}, {14, "OutClose"});
#endif

namespace {
std::vector<std::string> g_calls;
int g_context = 0;
}  // namespace

#define KAVELO_TEST_EXPORT extern "C" __attribute__((visibility("default")))

KAVELO_TEST_EXPORT std::vector<std::string>* TestOutputCalls() { return &g_calls; }

KAVELO_TEST_EXPORT LONG OutOpen(void** context, const JobStructMain*, const JobStructPaths*) {
  g_calls.push_back("open");
  *context = &g_context;
  return 0;
}
KAVELO_TEST_EXPORT LONG OutPageStart(void*, const JobStructMedia*, DWORD) {
  g_calls.push_back("page start");
  return 0;
}
KAVELO_TEST_EXPORT LONG OutPageEnd(void*) {
  g_calls.push_back("page end");
  return 0;
}
KAVELO_TEST_EXPORT LONG OutPageEndStatus(void*, const OutputPageEndStatus* status) {
  g_calls.push_back("page end " + std::to_string(status->version) + " " + std::to_string(status->cancelled));
  return 0;
}
KAVELO_TEST_EXPORT LONG OutBand(void*, const OutputRect*, const OutputPixelBlock*, DWORD, const OutputRect*,
                                const OutputBandHeader*) {
  return 0;
}
KAVELO_TEST_EXPORT LONG OutClose(void*) {
  g_calls.push_back("close");
  return 0;
}
