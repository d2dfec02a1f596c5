/*
 * Keeps one metafile beside the frame inherited from the rectangle part, and stores, copies, fits
 * and plays it. The two sizing methods hold the left-top point, move the right-bottom one and then
 * call UpdateTransformedPoints, without which the rotated copy would still show the old frame.
 * Sizing and drawing do nothing while no metafile is held.
 */
#include "app/drawlib/parts/VwWmfParts.h"

#include <algorithm>

#include "app/drawlib/geometry/Angles.h"
#include "platform/framework/archive/Archive.h"
#include "platform/gdi/devicecontext/DC.h"

IMPLEMENT_SERIAL(CVwWmfParts, CVwRectParts, VERSIONABLE_SCHEMA)

CVwWmfParts::CVwWmfParts(const CVwWmfParts& src) : CVwRectParts(src) {
  if (!src.m_pWmf) return;
  m_pWmf = std::make_unique<CWMF>();
  m_pWmf->Copy(*src.m_pWmf);
}

void CVwWmfParts::Serialize(CArchive& ar) {
  CVwRectParts::Serialize(ar);
  if (ar.IsStoring()) {
    // A part is only stored with its metafile; an empty one keeps the
    // record readable.
    if (m_pWmf)
      m_pWmf->Serialize(ar);
    else
      CWMF().Serialize(ar);
    return;
  }
  // Reading into a local object means an archive exception leaves the metafile held before in
  // place.
  auto wmf = std::make_unique<CWMF>();
  wmf->Serialize(ar);
  m_pWmf = std::move(wmf);
}

void CVwWmfParts::Rotate(double degrees, const DPOINT*) {
  if (m_bLocked) return;
  SetAngle(m_dAngle + degrees);
}

void CVwWmfParts::RestoreStandardRatio() {
  if (!m_pWmf || m_nPoints != 2 || m_pWmf->GetWidth() <= 0) return;
  const double aspect = static_cast<double>(m_pWmf->GetHeight()) / m_pWmf->GetWidth();
  DPOINT& a = m_pPoints[0];
  DPOINT& b = m_pPoints[1];
  const double w = b.x - a.x, h = b.y - a.y;
  // The side that is too long is shortened: with a 200 by 100 metafile (aspect 0.5) a 100 by 80
  // frame becomes 100 by 50, and a 100 by 30 frame becomes 60 by 30.
  if (h > w * aspect)
    b.y = a.y + std::max(1.0, w * aspect);
  else
    b.x = a.x + std::max(1.0, aspect != 0 ? h / aspect : w);
  UpdateTransformedPoints();
}

void CVwWmfParts::FitToContent(const DPOINT* limit) {
  if (!m_pWmf || m_nPoints != 2) return;
  double w = m_pWmf->GetWidth(), h = m_pWmf->GetHeight();
  if (limit && (w > limit->x || h > limit->y) && w > 0 && h > 0) {
    // The smaller ratio satisfies both limits: 400 by 300 within 200 by 200 gives 0.5, so 200 by
    // 150.
    const double f = std::min(limit->x / w, limit->y / h);
    w *= f;
    h *= f;
  }
  m_pPoints[1].x = m_pPoints[0].x + std::max(10.0, w);
  m_pPoints[1].y = m_pPoints[0].y + std::max(10.0, h);
  UpdateTransformedPoints();
}

void CVwWmfParts::Draw(CDC* dc, CVwEventDefine*) {
  if (!m_pWmf || m_nPoints != 2) return;
  DRECT upright;
  GetUprightContentRect(&upright);
  const RECT r{static_cast<LONG>(upright.left), static_cast<LONG>(upright.top), static_cast<LONG>(upright.right),
               static_cast<LONG>(upright.bottom)};
  m_pWmf->Play(dc, &r);
}

CVwParts* CVwWmfParts::Clone(int) { return new CVwWmfParts(*this); }

BOOL CVwWmfParts::LoadFile(LPCSTR path) {
  // The old metafile is dropped before the load is tried.
  m_pWmf = std::make_unique<CWMF>();
  return m_pWmf->LoadFile(path) == 0;
}
