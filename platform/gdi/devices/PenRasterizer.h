#pragma once
// Turns outlines and a pen into the pixels the pen covers. Thin pens step
// from pixel to pixel as the drawing calls do (each segment leaves out its
// last pixel, so joined LineTo calls never paint a pixel twice, and styled
// pens count their dashes in pixels across the segments of one call); wide
// pens are stroked by cairo without anti-aliasing.

#include "platform/gdi/devicecontext/DeviceDrawing.h"
#include "platform/gdi/regions/Region.h"

#include <vector>

struct PenCoverage {
  Region fore;  // pixels of the pen colour
  Region gaps;  // gaps of a styled thin pen (painted only when opaqueGaps)
};

// The same pixels as runs one pixel high, as the pen found them: the runs
// of a thin pen overlap where its outline passes a pixel twice.
struct PenRuns {
  std::vector<RECT> fore;
  std::vector<RECT> gaps;
};

// limit bounds the work: pixels outside it are not produced.
PenCoverage RasterizePen(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit);
PenRuns RasterizePenRuns(const DeviceFigures& figures, const PenSpec& pen, const RECT& limit);

// The dashes and gaps of a wide pen, dash first, in device pixels across:
// its style's pattern in multiples of its width, or its user style; empty
// for a solid pen.
std::vector<double> WidePenDashes(const PenSpec& pen);

// The bounding box of the figures' points, grown by margin and rounded out.
RECT FiguresBounds(const DeviceFigures& figures, double margin);
