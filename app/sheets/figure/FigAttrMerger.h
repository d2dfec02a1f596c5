#pragma once
// CFigAttrMerger: the attributes that the selected figure parts (lines,
// figures, polygons, Bezier curves) have in common. It walks the
// selection, decides for every field of the pen, arrow, fill and shape
// records whether all parts that use the field agree, fills the records
// with the agreed (or first) values and marks a disagreeing field as not
// defined; after the sheet, it writes into each part only the fields that
// hold a value, leaving the others as each part had them. Locked parts and
// parts of other classes are left out.

#include "app/drawlib/parts/FigAttributes.h"

class CVwEventDefine;
class CVwParts;
class CVwPartsContainer;

// Which fields hold a value that may be written (true), field by field.
struct FIG_DEFINED {
  bool penStyle, penWidth, penColor;
  bool arrowPosition, arrowShape, arrowAngleKind, arrowAngle, arrowLengthKind, arrowLength;
  bool fillMode, hatch, faceColor, backColor, gradShape, gradAngle, gradCentreX, gradCentreY, gradStops;
  bool roundnessX, roundnessY, starFlag, cornerCount, starRatio;
  bool closed;
};

// What the merger carries into the figure sheet and back: the defined
// flags, the fill modes seen (bit 1 colour, 2 hatch, 4 gradation) and the
// explicit arrow values seen (bit 1 angle, 2 length).
struct FIG_MERGE_STATE {
  FIG_DEFINED defined;
  int fillModesSeen;
  int explicitSeen;
};

class CFigAttrMerger {
 public:
  // The kind bit of each figure part.
  enum Kind {
    kLine = 0x001,
    kRectangle = 0x002,
    kRoundRect = 0x004,
    kPolygonFigure = 0x008,
    kEllipse = 0x010,
    kPie = 0x020,
    kChord = 0x040,
    kArc = 0x080,
    kFreehandPolygon = 0x100,
    kPolygon = 0x200,
    kBezier = 0x400,
    kArcs = kPie | kChord | kArc,
    kPointParts = kFreehandPolygon | kPolygon | kBezier,
  };
  // The attribute groups a kind uses.
  enum Group { kPenGroup = 1, kArrowGroup = 2, kFillGroup = 4, kShapeGroup = 8 };

  // Binds the event sink (null: nothing is invalidated) and the face;
  // kind bits 0.
  void Init(CVwEventDefine* sink, CVwPartsContainer* container);
  // Every field defined, no fill modes or explicit values seen.
  void Reset();
  // The records come in with the starting values (the document's defaults)
  // and go out with the selection's; closed out is -1 without a polygon or
  // Bezier part, arc kind out 0, 1 or 2 for an arc figure selected first
  // and -1 otherwise or when arcs differ. Answers the kind bits.
  int CollectCommon(FIG_PEN* pen, FIG_ARROW* arrow, FIG_FILL* fill, FIG_SHAPE* shape, int* closed, int* arcKind);
  // Writes the defined fields into every selected, unlocked figure part;
  // answers whether any part was written.
  BOOL ApplyToSelection(const FIG_PEN& pen, const FIG_ARROW& arrow, const FIG_FILL& fill, const FIG_SHAPE& shape,
                        int closed, int arcKind);

  static int ClassifyPart(CVwParts* part);
  static int GroupsOf(int kind);

  int GetKinds() const { return m_nKinds; }
  const FIG_MERGE_STATE& GetState() const { return m_state; }
  void SetState(const FIG_MERGE_STATE& state) { m_state = state; }

 private:
  CVwEventDefine* m_pSink = nullptr;
  CVwPartsContainer* m_pContainer = nullptr;
  int m_nKinds = 0;
  FIG_MERGE_STATE m_state{};
};

// The state of a merger after Reset.
FIG_MERGE_STATE FreshMergeState();
