#pragma once
// The disc-label text part as the editor makes it: the one-style text of
// CRodurevTextParts (straight, on an arc round the disc centre or in an
// envelope; fill, outline, shadow, underline) held as UTF-16, so that any
// script can be entered, shaped and printed. It keeps all of the narrow
// part's data and geometry and adds the wide text, the text sheet's edit
// data and two one-time placement corrections for parts converted from
// older documents; the narrow part's own text stays empty.
//
// Its layout is its own: lines split at CR, every unit measured, the units
// of a complex-script line regrouped into clusters by the complex-script
// module (CLbxApp::m_script) with their logical widths and put in display
// order (right-to-left text reading from the right), then spacing,
// alignment and justification per cluster. Drawing puts each cluster out
// with TextOutW (a letter of a joining script with the joiners that give
// it its form in its word, WideTextContext.h), straight into the context in
// the text colour or recorded as a path, turned into cubic figures and
// filled as a region. The work is split by concern: data and record
// (CDWTextParts.cpp), placement and sizing (CDWTextPlacement.cpp), layout
// (CDWTextLayout.cpp), shaping (CDWTextShaping.cpp), the arc
// (CDWTextArc.cpp), drawing (CDWTextDraw.cpp) and the figures of the path
// route (CDWTextCurves.cpp).
//
// Record after the narrow part's: DWORD n, n UTF-16 units (no
// terminator; the first 1024 kept), DWORD size and that many bytes of edit
// data.

#include <memory>
#include <vector>

#include "app/text/disclabel/RodurevTextParts.h"
#include "app/text/widetext/WideTextLayout.h"
#include "platform/base/strings/WideString.h"

class CRgn;

// Cubic figures: per figure its start point and three points per segment.
struct CURVE_FIGURES {
  std::vector<DPOINT> points;
  std::vector<int> counts;
  bool Empty() const { return points.empty(); }
  void Clear() {
    points.clear();
    counts.clear();
  }
};

class CCDWTextParts : public CRodurevTextParts {
  DECLARE_SERIAL(CCDWTextParts)
 public:
  static constexpr int kMaxUnits = WIDE_TEXT_LAYOUT::kMaxUnits;

  CCDWTextParts();
  // The converting constructor: a copy of the narrow part (its pictures
  // duplicated) whose text is converted through the ANSI code page, line
  // feeds dropped, at most 1024 units; the narrow text is emptied and the
  // part counts as initialised. The two flags ask for the placement
  // corrections at the first drawing.
  CCDWTextParts(const CRodurevTextParts& narrow, int convertedPlacement, int leadingPlacement);
  CCDWTextParts(const CCDWTextParts& src);
  ~CCDWTextParts() override;

  // The part's operations.
  void Serialize(CArchive& ar) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void GetDrawFrame(DPOINT out[4], double margin) override;
  // Images are always duplicated.
  CVwParts* Clone(int share) override;
  // The frame becomes the laid-out text: horizontal text keeps its left
  // edge, vertical text its right edge, both their top.
  void AutoSizeFrame(CDC* dc) override;
  // A wide part never counts as multi-line.
  int CheckMultiLine() override;
  DRECT GetLayoutBounds(CVwEventDefine* sink) override;
  DRECT GetEffectMargins(CDC* dc, int withHandleRoom) override;
  double GetTextBlockHeight() override;
  // SetAttributeAndLayout: the narrow part's setter; a changed bold or
  // italic (id 3, mask bits 1 and 2) of a straight or enveloped auto-sized
  // part refits its frame on the context.
  int SetAttributeDC(CDC* dc, int id, INT_PTR value, int extra) override;
  // Fits the frame to the text and places it by the alignment along the
  // text and by crossAlign (0 start, 1 centre, 2 end) across it.
  virtual void AutoSizeFrameAligned(CDC* dc, int crossAlign);

  // The text: zero-terminated, lines separated by CR.
  const WCHAR* GetWideText() const { return m_text; }
  int GetWideLength() const;
  // Takes at most 1024 units.
  void SetWideText(WStringView text);

  // The rich-edit content of the text sheet, kept, copied and stored but
  // never read. The part owns its block.
  HGLOBAL GetEditData() const { return m_hEditData; }
  void SetEditData(HGLOBAL block);
  void FreeEditData();
  // A zero-initialised copy of the block (of the part's own when null), or
  // null when there is nothing to copy or memory fails.
  HGLOBAL CopyEditData(HGLOBAL block) const;

  BOOL IsConvertedPlacementPending() const { return m_bConvertedPlacement; }
  BOOL IsLeadingPlacementPending() const { return m_bLeadingPlacement; }

  // The size of the text as laid out on the context (each side at least 1),
  // grown by the effect margins when asked.
  DPOINT GetTextExtent(CDC* dc, BOOL withMargins);

  // Layout. The caller selects the part's font (escapement 0) before
  // BuildLayout; null only when memory fails.
  std::unique_ptr<WIDE_TEXT_LAYOUT> BuildLayout(CDC* dc, int noAlign, int alignToLongest);
  void BreakLinesAndMeasure(CDC* dc, WIDE_TEXT_LAYOUT* block);
  // 1 when the line went through the complex-script module, 0 when it keeps
  // its measured widths.
  int ShapeComplexLine(CDC* dc, int line, WIDE_TEXT_LAYOUT* block);
  void PlaceLineClusters(int line, WIDE_TEXT_LAYOUT* block) const;
  void AlignLine(int line, double length, WIDE_TEXT_LAYOUT* block) const;
  void PlaceLines(CDC* dc, WIDE_TEXT_LAYOUT* block);
  // Clusters before the line's CR.
  int CountLineClusters(int line, const WIDE_TEXT_LAYOUT& block) const;
  double GetNominalHeight() const;
  // The nominal height or the selected font's height, with the flattened
  // (horizontal) or condensed (vertical) proportion.
  double GetLineHeight(CDC* dc, int nominal) const;
  DPOINT GetLayoutExtent(const WIDE_TEXT_LAYOUT& block) const;
  // Where a cluster of straight or envelope text is drawn, relative to the
  // frame's left-top.
  DPOINT GetClusterOrigin(CDC* dc, int line, int unit, const WIDE_TEXT_LAYOUT& block, int shadowPass,
                          const TEXT_TRANSFORM* transform, int useExtent);
  void AdjustToBaseline(double lineHeight, DPOINT* point, const TEXTMETRICA& metrics) const;
  // Where and at which turn (radians, relative to the part) a cluster of arc
  // text is drawn; (kOffBand, kOffBand) for a cluster beyond the arc.
  DPOINT GetArcClusterPosition(CDC* dc, int line, int unit, const WIDE_TEXT_LAYOUT& block, int shadowPass,
                               const TEXT_TRANSFORM* transform, double* escapement);
  // Room the glyphs need around the text block: left, top, right, bottom.
  DRECT GetTextMargins(CDC* dc);
  // The shadow's offset from the text, by its percentages of the nominal
  // height and the proportion.
  DPOINT ShadowOffset() const;

  // Path figures (CDWTextCurves.cpp).
  static void PathToCurves(const POINT* points, const BYTE* types, int count, double dx, double dy,
                           CURVE_FIGURES* out);
  static bool GetPathCurves(CDC* dc, double dx, double dy, CURVE_FIGURES* out);
  void MirrorCurvePoints(CURVE_FIGURES* figures, const TEXT_TRANSFORM& t) const;

 private:
  // How one pass puts its clusters out.
  enum class Route { kDirect, kRegion, kStroke };
  struct PassRegion;

  // Placement corrections (CDWTextPlacement.cpp).
  void AdjustConvertedPlacement(CDC* dc, CVwEventDefine* sink);
  void AdjustLeadingPlacement(CDC* dc, CVwEventDefine* sink);
  // By the bulge handle (arc text) or by the control points.
  void MovePlacement(CVwEventDefine* sink, bool byBulge, double dx, double dy);

  // Drawing (CDWTextDraw.cpp).
  void DrawPass(CDC* dc, int shadowPass);
  Route FillRoute(int shadowPass) const;
  void DrawStraightText(CDC* dc, int shadowPass, const TEXT_TRANSFORM& t, Route route);
  void DrawArcText(CDC* dc, int shadowPass, const TEXT_TRANSFORM& t, Route route);
  void DrawEnvelopeText(CDC* dc, int shadowPass, const TEXT_TRANSFORM& t, Route route);
  // The wide layout of the text with the character spacing left out for
  // justified arc text, as arcs lay out.
  std::unique_ptr<WIDE_TEXT_LAYOUT> BuildArcLayout(CDC* dc);
  // Records the cluster's TextOutW as a path at the origin and answers its
  // figures moved to (x, y); false when it gave none.
  bool RecordCluster(CDC* dc, WStringView text, double x, double y, CURVE_FIGURES* out);
  // The underline bar's four corners on the page; false when it has no
  // width or height.
  bool UnderlinePolygon(CDC* dc, int line, const WIDE_TEXT_LAYOUT& block, const TEXT_TRANSFORM& t, POINT out[4]);
  void DrawUnderline(CDC* dc, int line, const WIDE_TEXT_LAYOUT& block, const TEXT_TRANSFORM& t);

  // Figures, regions and fills (CDWTextCurves.cpp).
  static void StrokeCurves(CDC* dc, const CURVE_FIGURES& figures);
  static bool AddCurvesToRegion(CDC* dc, CRgn* region, bool* haveRegion, const CURVE_FIGURES& figures);
  void FillRegion(CDC* dc, CRgn* region, int shadowPass);
  FIG_FILL MakeFillRecord(CDC* dc, int shadowPass, const TEXT_GRADATION& gradation) const;
  void PrepareClusterEnvelope(CDC* dc, const TEXT_TRANSFORM& t, ENVELOPE_RECORD* record, const DRECT& box,
                              int shadowPass);
  static int MapClusterIntoEnvelope(DPOINT origin, DPOINT extent, ENVELOPE_RECORD* record, CURVE_FIGURES* figures);

  WCHAR m_text[kMaxUnits + 1] = {};
  BOOL m_bConvertedPlacement = FALSE;
  BOOL m_bLeadingPlacement = FALSE;
  HGLOBAL m_hEditData = nullptr;
};

// A shadow or effect offset of at least two units on the screen: on a
// printer, and for 0, the length as it is; otherwise rounded half away from
// zero with a magnitude of at least 2 (measured in pixels, where one unit is
// one pixel).
double AtLeastTwoUnits(CDC* dc, double length);

// The advance of units drawn on their own with the context's font, in the
// context's units (pixels: the layout measures in MM_TEXT).
double MeasureUnitWidth(CDC* dc, const WCHAR* units, int count);
