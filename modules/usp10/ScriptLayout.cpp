// ScriptLayout: the visual order of runs from their bidirectional levels,
// by the reordering rule of the bidirectional algorithm: right-to-left runs
// read from the right, and left-to-right runs embedded in them keep their
// own order.

#include <fribidi.h>

#include <vector>

#include "modules/usp10/Usp10.h"
#include "platform/gdi/text/output/BidiText.h"

extern "C" HRESULT ScriptLayout(int cRuns, const BYTE* pbLevel, int* piVisualToLogical, int* piLogicalToVisual) {
  if (!pbLevel || cRuns < 0) return E_INVALIDARG;
  for (int i = 0; i < cRuns; ++i) {
    if (pbLevel[i] >= FRIBIDI_BIDI_MAX_RESOLVED_LEVELS) return E_INVALIDARG;
  }
  const std::vector<FriBidiLevel> levels(pbLevel, pbLevel + cRuns);
  const std::vector<FriBidiStrIndex> order = VisualRunOrder(levels.data(), cRuns);
  if (static_cast<int>(order.size()) != cRuns) return E_OUTOFMEMORY;
  for (int v = 0; v < cRuns; ++v) {
    if (piVisualToLogical) piVisualToLogical[v] = order[v];
    if (piLogicalToVisual) piLogicalToVisual[order[v]] = v;
  }
  return S_OK;
}
