#pragma once
// The deformation processor: stretches text into an envelope, a pair of
// cubic curves (top and bottom, or left and right) between which the text
// block lies. It turns a preset envelope into curves for a text box,
// narrows the envelope to the cell of one character, and maps points into
// that cell: path points given by the caller, or the glyph outline of one
// character that it reads and converts itself. It keeps no state; callers
// make one for each use.
//
// Curves are interleaved (four DPOINTs) in logical units, y down. A cell is
// the character's box as fractions (0..1) of the text block.

#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/core/Object.h"
#include "platform/framework/core/RuntimeClass.h"
#include "platform/gdi/text/glyphs/GlyphOutline.h"

class CDC;

// The envelope block of a text layout: the preset, its kind, the four curves
// (target 1, target 2, reference 1, reference 2) fitted to the text box and
// relative to its left-top corner, and the strength in percent.
struct ENVELOPE_BLOCK {
  WORD preset;
  WORD kind;
  DPOINT curves[16];
  WORD strength;
};

// One character cell's view of the envelope.
struct ENVELOPE_RECORD {
  DPOINT curves[16];  // T, B, T0, B0, already turned and mirrored with the part
  WORD kind;          // 0 horizontal, 1 vertical
  double cell[4];     // x0, y0, x1, y1
  CDC* dc;            // the character's font selected (glyph outlines only)
  UINT code;          // character code for the glyph outline
  double slant[2];    // always 0
  double offset[2];   // added to every mapped point
  WORD strength;      // percent: 0 the reference box, 100 the full preset
};

class CHenkeiPrc : public CObject {
  DECLARE_SERIAL(CHenkeiPrc)
 public:
  CHenkeiPrc() = default;
  void Serialize(CArchive& ar) override;

  // Fills the block's kind and curves from its preset, fitted so that the
  // union of the target curves fills the box (a box without width or height
  // takes the presets' own extent). A preset outside the table gives the
  // undeformed box (kind 0, every curve a reference edge): no deformation.
  // False then.
  static bool LoadEnvelopePreset(ENVELOPE_BLOCK* block, double left, double top, double right, double bottom);
  // T' = T0 + s (T - T0), B' = B0 + s (B - B0), s = strength / 100.
  static void BlendByStrength(const ENVELOPE_RECORD& record, DPOINT top[4], DPOINT bottom[4]);
  // The two edges of the record's cell (top and bottom, or left and right).
  static void ComputeCellEdges(const ENVELOPE_RECORD& record, DPOINT a[4], DPOINT b[4]);
  // Maps the points of the figures (counts[i] points each) from the glyph
  // box into the record's cell, in place. A box without width or height is
  // widened to 1 there. Answers 1.
  static int MapPointsIntoEnvelope(const ENVELOPE_RECORD& record, double left, double top, double right,
                                   double bottom, DPOINT* points, const int* counts, int figures);
  // The deformed outline of the record's character as a point list block
  // (the polybezier form of CLayFont, coordinates in logical units with the
  // record's offset added), or null when the glyph has no outline or
  // anything fails. The caller frees it.
  static HGLOBAL GlyphToEnvelopeCurves(const ENVELOPE_RECORD& record);
  // The glyph's native outline (see ReadNativeGlyphOutline), or null.
  static HGLOBAL GetGlyphOutline(CDC* dc, UINT code, DWORD* size, GLYPHMETRICS* metrics);
  // The outline as cubic contours: a movable block holding, per contour, a
  // DWORD segment count and that many split curves (x0..x3, y0..y3); the
  // bounds of every control point. Answers the contour count; 0 with no
  // block when there is nothing to convert or no memory.
  static int OutlineToCubics(const BYTE* native, DWORD size, HGLOBAL* cubics, DPOINT* minimum, DPOINT* maximum);

  // The part of a curve between parameters a and b.
  static void SubCurve(const DPOINT curve[4], double a, double b, DPOINT out[4]);
  // P + t (Q - P), point by point.
  static void LerpCurves(const DPOINT p[4], const DPOINT q[4], double t, DPOINT out[4]);
};
