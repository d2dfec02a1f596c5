/*
 * Merges the attributes of the selected figure parts for editing and writes the result back.
 * CollectCommon runs first: it walks the selection, classifies each part, copies its records and
 * clears a flag in m_state wherever two parts that use a field differ. The flags may then be
 * exchanged through GetState and SetState. ApplyToSelection walks the selection again, overlays
 * the flagged fields on a fresh copy of each part's records and sends them back through
 * SetAttribute. It also depends on the kind bits that CollectCommon left in m_nKinds.
 */
#include "app/sheets/figure/FigAttrMerger.h"

#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/parts/VwLineParts.h"
#include "app/drawlib/parts/VwPolyParts.h"

namespace {

// A part's own records, as far as its class has them.
struct PartRecords {
  FIG_PEN pen{};
  FIG_ARROW arrow{};
  FIG_FILL fill{};
  FIG_SHAPE shape{};
  int closed = 0;
};

// Copies the records, so ApplyToSelection can change them without touching the part. Records that
// a class lacks stay zero: a line has no fill or shape, and the point parts have no shape.
PartRecords RecordsOf(CVwParts* part) {
  PartRecords r;
  if (auto* line = dynamic_cast<CVwLineParts*>(part)) {
    r.pen = line->Pen();
    r.arrow = line->Arrow();
  } else if (auto* figure = dynamic_cast<CVwFigParts*>(part)) {
    r.pen = figure->Pen();
    r.arrow = figure->Arrow();
    r.fill = figure->Fill();
    r.shape = figure->ShapeRecord();
  } else if (auto* points = dynamic_cast<CVwFigPointParts*>(part)) {
    r.pen = points->Pen();
    r.arrow = points->Arrow();
    r.fill = points->Fill();
    r.closed = points->IsClosed() ? 1 : 0;
  }
  return r;
}

// A part's arrow counts on an open figure: a line, an open arc, an open
// polygon or Bezier curve. Its fill counts where its arrow does not.
bool ArrowCounts(int kind, int closed) {
  // The closed flag matters for point parts only: a Bezier curve with closed 0 counts its arrow,
  // with closed 1 its fill. A pie never counts an arrow, an arc figure always does.
  return (kind & (CFigAttrMerger::kLine | CFigAttrMerger::kArc)) != 0 ||
         ((kind & CFigAttrMerger::kPointParts) != 0 && closed == 0);
}

// These numbers are offsets from CVwFigParts::kPie; ApplyToSelection adds them to it to set the
// shape, so both must keep the same order.
int ArcKindOf(int kind) {
  switch (kind) {
    case CFigAttrMerger::kPie: return 0;
    case CFigAttrMerger::kChord: return 1;
    case CFigAttrMerger::kArc: return 2;
    default: return -1;
  }
}

// The colour of the gradation's first stop at the position, or `fallback`.
COLORREF StopColourAt(const FIG_GRAD& grad, int position, COLORREF fallback) {
  // The second bound keeps the loop inside the fixed arrays should stopCount exceed them.
  for (int i = 0; i < grad.stopCount && i < kFigGradStops; ++i) {
    if (grad.stopPos[i] == position) return grad.stopColor[i];
  }
  return fallback;
}

// Stops agree when the counts are equal and every stop of `part` occurs in
// the reference at the same position with the same colour.
bool SameStops(const FIG_GRAD& part, const FIG_GRAD& reference) {
  // The order of the stops does not matter: 0 red, 100 blue agrees with 100 blue, 0 red.
  if (part.stopCount != reference.stopCount) return false;
  for (int i = 0; i < part.stopCount && i < kFigGradStops; ++i) {
    bool found = false;
    for (int j = 0; j < reference.stopCount && j < kFigGradStops && !found; ++j) {
      found = reference.stopPos[j] == part.stopPos[i] && reference.stopColor[j] == part.stopColor[i];
    }
    if (!found) return false;
  }
  return true;
}

// A flag can only fall here. Once two parts have differed, a later part that agrees does not raise
// it again.
void Clear(bool& flag, bool agree) {
  if (!agree) flag = false;
}

}  // namespace

// The braces zero everything, so a flag missing from this list would start as not defined and its
// field would never be collected as common.
FIG_MERGE_STATE FreshMergeState() {
  FIG_MERGE_STATE state{};
  FIG_DEFINED& d = state.defined;
  for (bool* flag : {&d.penStyle, &d.penWidth, &d.penColor, &d.arrowPosition, &d.arrowShape, &d.arrowAngleKind,
                     &d.arrowAngle, &d.arrowLengthKind, &d.arrowLength, &d.fillMode, &d.hatch, &d.faceColor,
                     &d.backColor, &d.gradShape, &d.gradAngle, &d.gradCentreX, &d.gradCentreY, &d.gradStops,
                     &d.roundnessX, &d.roundnessY, &d.starFlag, &d.cornerCount, &d.starRatio, &d.closed}) {
    *flag = true;
  }
  return state;
}

// Leaves m_state alone; CollectCommon resets it and SetState replaces it.
void CFigAttrMerger::Init(CVwEventDefine* sink, CVwPartsContainer* container) {
  m_pSink = sink;
  m_pContainer = container;
  m_nKinds = 0;
}

void CFigAttrMerger::Reset() { m_state = FreshMergeState(); }

// Answers 0 for a null part, another class or an unlisted shape, and both walks over the selection
// skip such a part.
int CFigAttrMerger::ClassifyPart(CVwParts* part) {
  if (dynamic_cast<CVwLineParts*>(part) != nullptr) return kLine;
  if (auto* figure = dynamic_cast<CVwFigParts*>(part)) {
    switch (figure->GetShape()) {
      case CVwFigParts::kRectangle: return kRectangle;
      case CVwFigParts::kRoundRect: return kRoundRect;
      case CVwFigParts::kPolygon: return kPolygonFigure;
      case CVwFigParts::kEllipse: return kEllipse;
      case CVwFigParts::kPie: return kPie;
      case CVwFigParts::kChord: return kChord;
      case CVwFigParts::kArc: return kArc;
      default: return 0;
    }
  }
  // A polygon's second flag is its freehand flag, which it answers as
  // dragging its handles exactly.
  if (auto* polygon = dynamic_cast<CVwPolyParts*>(part)) return polygon->DragsHandleExactly() ? kFreehandPolygon : kPolygon;
  if (dynamic_cast<CVwBezierParts*>(part) != nullptr) return kBezier;
  return 0;
}

int CFigAttrMerger::GroupsOf(int kind) {
  switch (kind) {
    case kLine: return kPenGroup | kArrowGroup;
    case kRectangle: return kPenGroup | kFillGroup;
    case kRoundRect:
    case kPolygonFigure:
    case kEllipse:
    case kPie:
    case kChord: return kPenGroup | kFillGroup | kShapeGroup;
    case kArc:
    case kFreehandPolygon:
    case kPolygon:
    case kBezier: return kPenGroup | kArrowGroup | kFillGroup | kShapeGroup;
    default: return 0;
  }
}

// Each field follows one pattern: the first part that uses it supplies the value, which then
// agrees with itself, and later parts are compared with that value. A field that no part uses
// keeps its flag set. With no container, the records come back unchanged and only the two outputs,
// the state and the kind bits are reset.
int CFigAttrMerger::CollectCommon(FIG_PEN* pen, FIG_ARROW* arrow, FIG_FILL* fill, FIG_SHAPE* shape, int* closed,
                                  int* arcKind) {
  m_nKinds = 0;
  Reset();
  *closed = -1;
  *arcKind = -1;
  if (m_pContainer == nullptr) return 0;
  FIG_DEFINED& d = m_state.defined;
  // Whether the first value of a field has been taken.
  bool first = true, havePen = false, havePenColour = false, haveArrow = false, haveAngle = false,
       haveLength = false, haveFill = false, haveHatch = false, haveGrad = false, haveFace = false,
       haveBack = false, haveRound = false, havePolygon = false, haveRatio = false, haveClosed = false;
  const CPtrList& selection = m_pContainer->GetSelection();
  for (POSITION at = selection.GetHeadPosition(); at != nullptr;) {
    auto* part = static_cast<CVwParts*>(selection.GetNext(at));
    if (part == nullptr || part->IsLocked()) continue;
    const int kind = ClassifyPart(part);
    if (kind == 0) continue;
    m_nKinds |= kind;
    const int groups = GroupsOf(kind);
    const PartRecords r = RecordsOf(part);
    const bool arrowCounts = ArrowCounts(kind, r.closed);

    // Only the first usable part can set an arc kind. Pie then chord gives -1, pie then rectangle
    // stays 0, and rectangle then pie stays -1.
    if (first) {
      *arcKind = ArcKindOf(kind);
      first = false;
    } else if (*arcKind != -1 && (kind & kArcs) != 0 && ArcKindOf(kind) != *arcKind) {
      *arcKind = -1;
    }

    // This takes the first part's colour too, even if that part draws no line. The first part with
    // a style other than 0 replaces it below: no line in red followed by a solid blue line gives
    // blue, still defined.
    if (!havePen) {
      *pen = r.pen;
      havePen = true;
    }
    Clear(d.penStyle, r.pen.style == pen->style);
    Clear(d.penWidth, r.pen.width == pen->width);
    // A part that draws no line has no say in the colour.
    if (r.pen.style != 0) {
      if (!havePenColour) {
        pen->color = r.pen.color;
        havePenColour = true;
      }
      Clear(d.penColor, r.pen.color == pen->color);
    }

    if ((groups & kArrowGroup) && arrowCounts) {
      if (!haveArrow) {
        *arrow = r.arrow;
        haveArrow = true;
      }
      Clear(d.arrowPosition, r.arrow.position == arrow->position);
      // At position 0 the rest of the arrow record is not compared, so such a part cannot make the
      // shape, angle or length undefined.
      if (r.arrow.position != 0) {
        Clear(d.arrowShape, r.arrow.shape == arrow->shape);
        Clear(d.arrowAngleKind, r.arrow.angleKind == arrow->angleKind);
        Clear(d.arrowLengthKind, r.arrow.lengthKind == arrow->lengthKind);
        // The angle field has a say only for kinds above 3, and the length below only for kinds
        // above 2. The first such part overrides the value copied with the whole record and sets
        // its bit in explicitSeen.
        if (r.arrow.angleKind > 3) {
          if (!haveAngle) {
            arrow->angle = r.arrow.angle;
            m_state.explicitSeen |= 1;
            haveAngle = true;
          }
          Clear(d.arrowAngle, r.arrow.angle == arrow->angle);
        }
        if (r.arrow.lengthKind > 2) {
          if (!haveLength) {
            arrow->length = r.arrow.length;
            m_state.explicitSeen |= 2;
            haveLength = true;
          }
          Clear(d.arrowLength, r.arrow.length == arrow->length);
        }
      }
    }

    if ((groups & kFillGroup) && !arrowCounts) {
      const FIG_FILL& f = r.fill;
      m_state.fillModesSeen |= f.mode == 1 ? 1 : f.mode == 2 ? 2 : f.mode == 3 ? 4 : 0;
      // The whole record serves as a start; hatch, gradation and the two colours are then taken
      // again from the first part whose mode uses them. If a solid fill comes before a hatched
      // one, the hatch comes from the second.
      if (!haveFill) {
        *fill = f;
        haveFill = true;
      }
      Clear(d.fillMode, f.mode == fill->mode);
      if (f.mode == 2) {
        if (!haveHatch) {
          fill->hatch = f.hatch;
          haveHatch = true;
        }
        Clear(d.hatch, f.hatch == fill->hatch);
      }
      if (f.mode == 3) {
        if (!haveGrad) {
          fill->grad = f.grad;
          haveGrad = true;
        }
        Clear(d.gradShape, f.grad.shape == fill->grad.shape);
        Clear(d.gradAngle, f.grad.angle == fill->grad.angle);
        Clear(d.gradCentreX, f.grad.offsetX == fill->grad.offsetX);
        Clear(d.gradCentreY, f.grad.offsetY == fill->grad.offsetY);
        Clear(d.gradStops, SameStops(f.grad, fill->grad));
      }
      if (f.mode >= 1) {
        // A gradation's face colour is its stop at 0, so a solid red fill and a gradation starting
        // in red agree. The back colour is handled likewise with the stop at 100.
        const COLORREF face = f.mode == 3 ? StopColourAt(f.grad, 0, f.faceColor) : f.faceColor;
        if (!haveFace) {
          fill->faceColor = face;
          haveFace = true;
        }
        Clear(d.faceColor, face == fill->faceColor);
      }
      if (f.mode == 2 || f.mode == 3) {
        const COLORREF back = f.mode == 3 ? StopColourAt(f.grad, 100, f.backColor) : f.backColor;
        if (!haveBack) {
          fill->backColor = back;
          haveBack = true;
        }
        Clear(d.backColor, back == fill->backColor);
      }
    }

    if (kind == kRoundRect) {
      if (!haveRound) {
        shape->roundness = r.shape.roundness;
        haveRound = true;
      }
      Clear(d.roundnessX, r.shape.roundness.x == shape->roundness.x);
      Clear(d.roundnessY, r.shape.roundness.y == shape->roundness.y);
    }
    if (kind == kPolygonFigure) {
      // The ratio copied here is provisional: with a plain polygon first and a star second, the
      // star's ratio replaces it, and polygons that are not stars never clear starRatio.
      if (!havePolygon) {
        shape->cornerCount = r.shape.cornerCount;
        shape->isStar = r.shape.isStar;
        shape->ratio = r.shape.ratio;
        havePolygon = true;
      }
      Clear(d.cornerCount, r.shape.cornerCount == shape->cornerCount);
      Clear(d.starFlag, r.shape.isStar == shape->isStar);
      // The first star's ratio is the one that goes to the stars.
      if (r.shape.isStar == 1) {
        if (!haveRatio) {
          shape->ratio = r.shape.ratio;
          haveRatio = true;
        }
        Clear(d.starRatio, r.shape.ratio == shape->ratio);
      }
    }

    if (kind & kPointParts) {
      if (!haveClosed) {
        *closed = r.closed;
        haveClosed = true;
      }
      Clear(d.closed, r.closed == *closed);
    }
  }
  return m_nKinds;
}

// Call it after CollectCommon, or after SetState with flags of the caller's own. The part is
// classified afresh, but m_nKinds still describes the selection as it was collected. Answers FALSE
// when no part qualified.
BOOL CFigAttrMerger::ApplyToSelection(const FIG_PEN& pen, const FIG_ARROW& arrow, const FIG_FILL& fill,
                                      const FIG_SHAPE& shape, int closed, int arcKind) {
  if (m_pContainer == nullptr) return FALSE;
  const FIG_DEFINED& d = m_state.defined;
  BOOL written = FALSE;
  const CPtrList& selection = m_pContainer->GetSelection();
  for (POSITION at = selection.GetHeadPosition(); at != nullptr;) {
    auto* part = static_cast<CVwParts*>(selection.GetNext(at));
    if (part == nullptr || part->IsLocked()) continue;
    const int kind = ClassifyPart(part);
    if (kind == 0) continue;
    // Invalidated here with the old look and again after the writing with the new one, since a
    // change of width, arrow or shape can alter the area the part covers.
    if (m_pSink != nullptr) part->Invalidate(m_pSink, 1);
    PartRecords r = RecordsOf(part);

    if (d.penStyle) r.pen.style = pen.style;
    if (d.penWidth) r.pen.width = pen.width;
    if (d.penColor) r.pen.color = pen.color;

    if (d.arrowPosition) r.arrow.position = arrow.position;
    if (d.arrowShape) r.arrow.shape = arrow.shape;
    if (d.arrowAngleKind) r.arrow.angleKind = arrow.angleKind;
    if (d.arrowAngle) r.arrow.angle = arrow.angle;
    if (d.arrowLengthKind) r.arrow.lengthKind = arrow.lengthKind;
    // Tests the length kind as just updated above, so the order of these two lines matters: a part
    // switched to a kind of 2 or less keeps its own length.
    if (d.arrowLength && r.arrow.lengthKind > 2) r.arrow.length = arrow.length;
    int newClosed = r.closed;
    // A closed of -1 means no common value and leaves each part as it is.
    if ((m_nKinds & kPointParts) && d.closed && closed >= 0) newClosed = closed;

    FIG_FILL& f = r.fill;
    // Read before the mode and stops change, because the loop below overwrites the stops. If a
    // part starts in red, the common stops start in green and faceColor is undefined, the part's
    // stop at 0 stays red.
    const COLORREF ownStart = StopColourAt(f.grad, 0, f.faceColor);
    const COLORREF ownEnd = StopColourAt(f.grad, 100, f.backColor);
    if (d.fillMode) f.mode = fill.mode;
    // Uses the mode after the line above, so a part that has just become hatched receives the
    // hatch as well, while parts in other modes keep theirs.
    if (f.mode == 2 && d.hatch) f.hatch = fill.hatch;
    if (f.mode == 3) {
      if (d.gradShape) f.grad.shape = fill.grad.shape;
      if (d.gradAngle) f.grad.angle = fill.grad.angle;
      if (d.gradCentreX) f.grad.offsetX = fill.grad.offsetX;
      if (d.gradCentreY) f.grad.offsetY = fill.grad.offsetY;
      if (d.gradStops) {
        // The end colours the parts disagree on stay each part's own.
        f.grad.stopCount = fill.grad.stopCount;
        for (int i = 0; i < fill.grad.stopCount && i < kFigGradStops; ++i) {
          const int position = fill.grad.stopPos[i];
          f.grad.stopPos[i] = position;
          if (position == 0 && !d.faceColor) {
            f.grad.stopColor[i] = ownStart;
          } else if (position == 100 && !d.backColor) {
            f.grad.stopColor[i] = ownEnd;
          } else {
            f.grad.stopColor[i] = fill.grad.stopColor[i];
          }
        }
      }
    }
    // Keeps the end stops in step with the face and back colours. CollectCommon reads a
    // gradation's colours from its stops, so setting only faceColor would leave the old colour in
    // effect there. Stops between 0 and 100 are untouched.
    auto recolourStops = [&f](int position, COLORREF colour) {
      for (int i = 0; i < f.grad.stopCount && i < kFigGradStops; ++i) {
        if (f.grad.stopPos[i] == position) f.grad.stopColor[i] = colour;
      }
    };
    if (d.faceColor && f.mode != 0) {
      f.faceColor = fill.faceColor;
      recolourStops(0, fill.faceColor);
    }
    if (d.backColor && (f.mode == 2 || f.mode == 3)) {
      f.backColor = fill.backColor;
      recolourStops(100, fill.backColor);
    }

    // With no round rectangle collected, nothing could clear the roundness flags, and they would
    // carry starting values into other figures; the kind bits prevent that. When m_nKinds is 0, as
    // after Init, the flags alone decide. The polygon fields below follow the same rule.
    if ((m_nKinds & kRoundRect) || m_nKinds == 0) {
      if (d.roundnessX) r.shape.roundness.x = shape.roundness.x;
      if (d.roundnessY) r.shape.roundness.y = shape.roundness.y;
    }
    if ((m_nKinds & kPolygonFigure) || m_nKinds == 0) {
      if (d.cornerCount) r.shape.cornerCount = shape.cornerCount;
      if (d.starFlag) r.shape.isStar = shape.isStar;
      if (d.starRatio && r.shape.isStar == 1) r.shape.ratio = shape.ratio;
    }

    // The addresses point into r, which lives only for this pass of the loop.
    part->SetAttribute(FigAttributeId::kPen, reinterpret_cast<INT_PTR>(&r.pen), 0);
    part->SetAttribute(FigAttributeId::kArrow, reinterpret_cast<INT_PTR>(&r.arrow), 0);
    if (kind & kPointParts) {
      part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&r.fill), 0);
      // ToggleClosed flips the state, so it may be called only when the wanted state differs from
      // the present one.
      if (newClosed != r.closed) part->ToggleClosed();
    } else if (auto* figure = dynamic_cast<CVwFigParts*>(part)) {
      part->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&r.fill), 0);
      part->SetAttribute(FigAttributeId::kShape, reinterpret_cast<INT_PTR>(&r.shape), 0);
      // Only a pie, chord or arc changes its shape, and only for a kind of 0 to 2: 1 turns a pie
      // into a chord. A -1 leaves differing arcs as they are.
      if ((kind & kArcs) && arcKind >= 0 && arcKind <= 2) figure->SetShape(CVwFigParts::kPie + arcKind);
    }
    if (m_pSink != nullptr) part->Invalidate(m_pSink, 1);
    written = TRUE;
  }
  return written;
}
