#pragma once
// What the line, figure, polygon and Bezier parts share: their invalidation
// by the draw frame, the fill record as it is handed to the drawing context,
// the growth of the draw frame for the pen and the heads, and the attribute
// ids of the figure records.

#include "app/drawlib/parts/FigAttributes.h"
#include "app/drawlib/dc/VwClientDC.h"
#include "app/drawlib/view/VwEventDefine.h"
#include "app/drawlib/dc/VwFDC.h"

class CVwParts;

// Attribute ids of the figure records (CVwParts::GetAttribute and
// SetAttribute).
namespace FigAttributeId {
inline constexpr int kFill = 10;
inline constexpr int kFillKind = 11;
inline constexpr int kFillColor = 12;
inline constexpr int kColorMap = 13;
inline constexpr int kPen = 20;
inline constexpr int kArrow = 30;
inline constexpr int kShape = 40;
}  // namespace FigAttributeId

// Invalidates the part's draw frame, grown by handleSizes handle sizes, on
// the sink's view: the turned frame while the sink edits the part in
// detail, else its upright box.
void InvalidateDrawFrame(CVwParts* part, CVwEventDefine* sink, double handleSizes = 1.5);
// The fill as the drawing context takes it: the gradation angle negated and,
// off the printer, a 64-pixel gradation bitmap.
FIG_FILL FillForDrawing(const FIG_FILL& fill, bool printing);
// How far the pen (0.6 of its width) and, when withHeads, the arrow heads
// reach beyond the points.
double DrawFrameGrowth(const FIG_PEN& pen, const FIG_ARROW& arrow, bool withHeads);

// Drag feedback of a figure: draw gets a context on the sink's prepared view
// in the tracking style with the exclusive-or pen; nothing without a view.
template <class Draw>
void DrawTrackingFeedback(CVwEventDefine* sink, Draw draw) {
  if (sink == nullptr || sink->GetView() == nullptr) return;
  CVwClientDC dc(sink->GetView());
  const int oldRop = dc->SetROP2(R2_XORPEN);
  {
    CVwFDC fdc(dc->GetSafeHdc());
    fdc.SetTrackingStyle();
    draw(fdc);
  }
  dc->SetROP2(oldRop);
}
