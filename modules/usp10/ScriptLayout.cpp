// ScriptLayout: the visual order of runs from their bidirectional levels,
// by the reordering rule of the bidirectional algorithm: right-to-left runs
// read from the right, and left-to-right runs embedded in them keep their
// own order.

#include <fribidi.h>

#include <vector>

#include "modules/usp10/Usp10.h"

extern "C" HRESULT ScriptLayout(int cRuns, const BYTE* pbLevel, int* piVisualToLogical, int* piLogicalToVisual) {
  if (!pbLevel || cRuns < 0) return E_INVALIDARG;
  for (int i = 0; i < cRuns; ++i) {
    if (pbLevel[i] >= FRIBIDI_BIDI_MAX_RESOLVED_LEVELS) return E_INVALIDARG;
  }
  // Each run stands as one strong character of its level, so that only the
  // levels decide.
  std::vector<FriBidiCharType> types(static_cast<std::size_t>(cRuns), FRIBIDI_TYPE_LTR);
  std::vector<FriBidiLevel> levels(pbLevel, pbLevel + cRuns);
  std::vector<FriBidiStrIndex> order(static_cast<std::size_t>(cRuns));
  for (int i = 0; i < cRuns; ++i) order[i] = i;
  if (cRuns > 0 && !fribidi_reorder_line(0, types.data(), cRuns, 0, FRIBIDI_PAR_LTR, levels.data(), nullptr,
                                         order.data())) {
    return E_OUTOFMEMORY;
  }
  for (int v = 0; v < cRuns; ++v) {
    if (piVisualToLogical) piVisualToLogical[v] = order[v];
    if (piLogicalToVisual) piLogicalToVisual[order[v]] = v;
  }
  return S_OK;
}
