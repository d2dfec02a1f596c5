/*
 * Wraps the caller's device context, brings the drawing attributes into range and turns Bezier
 * curves into point lists. Attributes are plain fields, so ValidateAttributes has to run after
 * they are written and before drawing. The flattening step comes from the mapping in force at the
 * call, so the mapping must be set first.
 */
#include "app/drawlib/dc/FDC.h"

#include <algorithm>
#include <utility>

#include "app/drawlib/geometry/BezierFlattening.h"
#include "platform/framework/core/SimpleExceptions.h"

namespace {

// Points a flattened curve may take.
constexpr int kFlattenCapacity = 8192;
// Device pixels between the points of a flattened curve.
constexpr int kFlattenPixels = 6;

}  // namespace

POINT RoundDPoint(const DPOINT& p) { return {RoundHalfAway(p.x), RoundHalfAway(p.y)}; }

CFDC::CFDC(HDC hdc) {
  if (!Attach(hdc)) AfxThrowResourceException();
  ResetDashes();
}

// The context belongs to the caller: detach it so that CDC keeps it alive.
CFDC::~CFDC() { Detach(); }

DWORD CFDC::SetDrawFlags(DWORD flags) { return std::exchange(m_dwDrawFlags, flags); }

void CFDC::ValidateAttributes() {
  if (m_nLineKind < kLineNone || m_nLineKind > kLineLastKind) m_nLineKind = kLineSolid;
  if (m_nFillMode < kFillNone || m_nFillMode > kFillImage) m_nFillMode = kFillSolid;
  if (m_nFillMode != kFillGradation) return;
  if (m_nStopCount < 2 || m_nStopCount > kMaxStops) m_nStopCount = 2;
  for (int i = 0; i < m_nStopCount; ++i) m_nStopPos[i] = std::clamp(m_nStopPos[i], 0, 100);
  for (int i = 0; i < m_nStopCount; ++i) {
    for (int j = i + 1; j < m_nStopCount; ++j) {
      if (m_nStopPos[j] < m_nStopPos[i]) {
        // Position and colour move together: stops at 80, 20 in red, blue become 20, 80 in blue,
        // red.
        std::swap(m_nStopPos[i], m_nStopPos[j]);
        std::swap(m_crStop[i], m_crStop[j]);
      }
    }
  }
}

int CFDC::FlattenStep() const {
  SIZE step = {kFlattenPixels, 0};
  DPtoLP(&step);
  return step.cx;
}

void CFDC::FlattenForDrawing(const DPOINT* points, int count, std::vector<DPOINT>& out) const {
  out.resize(kFlattenCapacity);
  const int written = FlattenBezierToFit(points, count, out.data(), kFlattenCapacity, FlattenStep());
  // Fewer than two points make no line; assign also drops the 8192 placeholder entries.
  if (written < 2) {
    out.assign(points, points + count);
  } else {
    out.resize(written);
  }
}
