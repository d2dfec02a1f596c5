// Clip-rectangles mode: a complex clip is broken into its rectangles and
// the operation runs once per rectangle with that rectangle as its clip.

#include "platform/print/engine/EngServices.h"

template <class Op>
BOOL GfxForEachClip(GfxPdev* pdev, CLIPOBJ* clip, Op op) {
  if (!(pdev->state.flags & kDlClipByRects) || !clip || clip->iDComplexity != DC_COMPLEX) return op(clip);
  pdev->state.clipRects.resize(600);
  auto* batch = reinterpret_cast<ENUMRECTS*>(pdev->state.clipRects.data());
  CLIPOBJ_cEnumStart(clip, TRUE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more = TRUE;
  while (more) {
    more = CLIPOBJ_bEnum(clip, static_cast<ULONG>(pdev->state.clipRects.size()),
                         reinterpret_cast<ULONG*>(batch));
    for (ULONG i = 0; i < batch->c; ++i) {
      CLIPOBJ single = *clip;
      single.iDComplexity = DC_RECT;
      single.iFComplexity = FC_RECT;
      single.rclBounds = (&batch->arcl[0])[i];
      if (!op(&single)) return FALSE;
    }
  }
  return TRUE;
}
