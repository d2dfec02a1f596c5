// Paths, sub-paths and span regions of the output module.

#include <vector>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputDraw.h"
#include "driver/jobctl/job/displaylist/JcPathObjects.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Builds paths in the imaging module from sub-path records and paints them or turns them into a
// clip. With no path open (pathNesting 0) OpSubPath hands its shape to JcDrawPath at once; between
// OpPathStart and OpPathEnd the shapes gather, and the end record paints or clips with them all.
// Regions made of spans take their own route through DrawRegionSpans, from a start record over
// span records to an end record. The steps share the job's JcOutputState: the last point and
// segment type join consecutive records, and the cache spares values the imaging module already
// has.
bool Ok(WORD code) { return code == kImgOk; }

// The cache changes only once the module has accepted the code, so a failed send is tried again by
// the next caller.
bool SendCode(JcOutputModule* m, WORD code) {
  if (m->state.cache.rasterCode == code) return true;
  if (!Ok(m->img.rasterCode(code, m->imaging))) return false;
  m->state.cache.rasterCode = code;
  return true;
}

// The points of a sub-path as 32-bit pairs.
std::vector<LONG> Values(const BYTE* points, std::uint64_t count, bool wide) {
  // Two values per point: narrow records hold signed 16-bit coordinates (4 bytes a point), wide
  // ones 32-bit (8 bytes a point). The caller's count alone decides how much is read.
  std::vector<LONG> v(2 * count);
  for (std::uint64_t i = 0; i < 2 * count; ++i) {
    v[i] = wide ? static_cast<LONG>(LoadLE32(points + 4 * i)) : static_cast<SHORT>(LoadLE16(points + 2 * i));
  }
  return v;
}

// The point is remembered so that RepeatsLast can tell whether the next record begins where this
// one stopped.
bool MoveTo(JcOutputModule* m, LONG x, LONG y) {
  m->state.lastPoint[0] = x;
  m->state.lastPoint[1] = y;
  return Ok(m->img.moveTo32(x, y, m->imaging));
}

bool LinesTo(JcOutputModule* m, const LONG* xy, std::uint64_t count) {
  // A shape of a single point arrives here with count 0 and a pointer just past its data, so
  // neither lastPoint nor the module may be touched.
  if (count == 0) return true;
  m->state.lastPoint[0] = xy[2 * count - 2];
  m->state.lastPoint[1] = xy[2 * count - 1];
  return Ok(m->img.lineTo32(xy, static_cast<DWORD>(count), m->imaging));
}

// Count must be a multiple of three, two control points and an end point per curve: 6 points are
// passed on as 2 curves.
bool BeziersTo(JcOutputModule* m, const LONG* xy, std::uint64_t count) {
  if (count == 0) return true;
  m->state.lastPoint[0] = xy[2 * count - 2];
  m->state.lastPoint[1] = xy[2 * count - 1];
  return Ok(m->img.bezierTo32(xy, static_cast<DWORD>(count), static_cast<DWORD>(count / 3), m->imaging));
}

// lastPoint follows moves, lines and curves but not arcs, ellipses or rectangles, so the
// comparison counts only when the previous record was of a Bezier or line type.
bool RepeatsLast(const JcOutputState& s, const LONG* xy) {
  return (s.lastSegmentType == kSegBezier || s.lastSegmentType == kSegLines) && xy[0] == s.lastPoint[0] &&
         xy[1] == s.lastPoint[1];
}

int OpPathStart(JcJobContext* job, const BYTE* record) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  if (record[1] & 0x40) {
    s.clipState = 0;
    s.lastPoint[0] = s.lastPoint[1] = 0;
    s.lastSegmentType = -1;
  }
  // A path still open here never reached a successful end; its leftover segments would otherwise
  // become part of the new path.
  if (s.pathNesting != 0 && !Ok(m->img.discardPath(m->imaging))) return 0;
  s.pathNesting += 1;
  return 1;
}

int OpPathEnd(JcJobContext* job, const BYTE* record) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  const BYTE f = record[1];
  const LONG fillMode = (f & 0x1) ? 0 : 1;
  // Any of the bits 0x4 (stroke), 0x8 (fill) and 0x20 (stroke with the brush) paints the path;
  // without them the path becomes the clip.
  if (f & 0x2C) {
    if (!JcDrawPath(job, f, fillMode)) return 0;
  } else {
    // Earlier path clips are taken back before the new one is set. The counter drops after each
    // successful restore, so after a failure it still tells how many remain.
    for (; s.outstandingClips > 0; --s.outstandingClips) {
      if (!Ok(m->img.restoreClip(m->imaging))) return 0;
    }
    if (!Ok(m->img.clipPath(fillMode, 0, m->imaging)) || !Ok(m->img.saveClip(m->imaging))) return 0;
    s.outstandingClips = 1;
    s.clipState = kClipPath;
  }
  // Reached only on success: after a failure pathNesting stays above zero, which makes the next
  // OpPathStart discard the unfinished path.
  s.pathNesting = 0;
  s.figurePoints = 0;
  return 1;
}

// spanFlags carries the region's state between records: 0x1 started, 0x2 to be filled, 0x4 to be
// stroked, 0x8 spans received. The end record acts on it and clears it.
int DrawRegionSpans(JcJobContext* job, const BYTE* record, const BYTE* points) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  const WORD type = LoadLE16(record + 2);
  const std::uint64_t count = LoadLE32(record + 4);
  const bool wide = record[1] & 0x80;
  switch (type) {
    case kSegRegionStart:
      s.spanFlags = 0x1 | ((record[1] & 0x8) ? 0x2 : 0) | ((record[1] & 0x4) ? 0x4 : 0);
      return 1;
    case kSegSpanList: {
      if (count < 1) return 1;
      const std::vector<LONG> v = Values(points, count, wide);
      s.spanFlags |= 0x8;
      // The first point supplies only the row, in its second value; the remaining points are the
      // spans. A count of 3 therefore sends two spans on row v[1].
      return Ok(m->img.spans32(v.data() + 2, v[1], static_cast<DWORD>(count - 1), m->imaging)) ? 1 : 0;
    }
    case kSegScans: {
      std::uint64_t at = 0;
      for (std::uint64_t i = 0; i < count; ++i) {
        const DWORD n = LoadLE16(points + at);
        const auto first = static_cast<SHORT>(LoadLE16(points + at + 2));
        const auto end = static_cast<SHORT>(LoadLE16(points + at + 4));
        std::vector<LONG> pairs(2 * (n / 2));
        // A scan is three words (value count, first row, end row), the values and one closing
        // word. With n = 4, first 10 and end 12, two spans go to rows 10 and 11, and the next scan
        // starts 2 * 4 + 8 = 16 bytes further on.
        for (DWORD k = 0; k < 2 * (n / 2); ++k) pairs[k] = LoadLE16(points + at + 6 + 2 * k);
        for (LONG y = first; y < end && !pairs.empty(); ++y) {
          if (!Ok(m->img.spans32(pairs.data(), y, n / 2, m->imaging))) return 0;
        }
        at += 2 * std::uint64_t{n} + 8;
      }
      s.spanFlags |= 0x8;
      return 1;
    }
    default: {  // the end of the region
      int result = 1;
      if ((s.spanFlags & 0x8) && (s.spanFlags & 0x2)) {
        const int brush = JcSelectBrush(job, s.foregroundCode == s.backgroundCode ? 1 : 0);
        if (brush < 0) {
          result = 0;
        } else if (brush != 1) {
          // The region is painted by stroking its spans with a solid line of width 0 in the
          // brush's colours, so the dashes and the width of the last pen have to go first.
          result = Ok(m->img.dashes(nullptr, 0, 0, m->imaging)) && Ok(m->img.penWidth(0, m->imaging)) &&
                   SendCode(m, s.foregroundCode) && Ok(m->img.stroke(m->imaging));
          // The module's dashes no longer belong to any pen style; -1 makes the next JcSelectPen
          // for a visible pen send its own again.
          s.cache.penStyle = -1;
          s.cache.penWidth = 0;
        }
      } else if (s.spanFlags & 0x4) {
        result = JcDrawPath(job, 0x4, 0);
      } else {
        result = Ok(m->img.discardPath(m->imaging)) ? 1 : 0;
      }
      s.spanFlags = 0;
      return result;
    }
  }
}

// Returns 1 on success and 0 on failure. Flag 0x01 opens a figure and 0x02 ends it, both counted
// only inside an open path; 0x80 marks 32-bit coordinates.
int OpSubPath(JcJobContext* job, const BYTE* record, const BYTE* points, JcOutputModule*) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  const BYTE flags = record[1];
  const WORD type = LoadLE16(record + 2);
  const std::uint64_t count = LoadLE32(record + 4);
  const bool wide = flags & 0x80;
  if (type == kSegSpanList || type == kSegScans || type == kSegRegionStart || type == kSegRegionEnd) {
    return DrawRegionSpans(job, record, points);
  }
  if (type == kSegPixel && s.pathNesting == 0) {
    if (count < 2) return 0;
    const std::vector<LONG> v = Values(points, count, wide);
    // The second point's place holds the colour. In a narrow record it is read from the raw bytes,
    // because Values has split it into two sign-extended halves.
    DWORD colour = wide ? static_cast<DWORD>(v[2]) : LoadLE32(points + 4);
    colour &= 0xFFFFFF;
    if (s.cache.fillColour != static_cast<LONG>(colour)) {
      const BYTE bytes[3] = {static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour >> 16)};
      if (!Ok(m->img.colour(bytes, 0, m->imaging))) return 0;
      s.cache.fillColour = static_cast<LONG>(colour);
    }
    return SendCode(m, s.foregroundCode) && Ok(m->img.pixel(v[0], v[1], m->imaging)) ? 1 : 0;
  }
  if (s.pathNesting != 0 && (flags & 0x01)) {
    s.pathNesting += 1;
    // Zero points make the next Bezier or line record begin with a move instead of continuing the
    // figure before.
    s.figurePoints = 0;
  }
  if (type == kSegPolygons || type == kSegPolylines) {
    // Here count is the number of parts: a table of their point counts comes first, then all
    // points. Two narrow parts of 3 and 4 points have their points at bytes 8 and 8 + 12 = 20.
    std::uint64_t at = 4 * count;
    const std::size_t step = wide ? 8 : 4;
    for (std::uint64_t part = 0; part < count; ++part) {
      const std::uint64_t n = LoadLE32(points + 4 * part);
      const std::vector<LONG> v = Values(points + at, n, wide);
      at += n * step;
      if (n == 0) continue;
      if (!MoveTo(m, v[0], v[1]) || !LinesTo(m, v.data() + 2, n - 1) || !Ok(m->img.closeFigure(m->imaging))) return 0;
    }
  } else {
    const std::vector<LONG> v = Values(points, count, wide);
    auto needValues = [&](std::size_t n) { return v.size() >= n; };
    switch (type) {
      case kSegBezier: {
        if (count == 0) break;
        std::uint64_t first = 0;
        // A new figure spends its first point on the move, so 7 points give two curves. A
        // continuing record normally holds whole triples; if not, its first point is the joint,
        // dropped when it repeats the last point and otherwise reached by a line.
        if (s.figurePoints == 0) {
          if (!MoveTo(m, v[0], v[1])) return 0;
          first = 1;
        } else if (count % 3 != 0) {
          if (!RepeatsLast(s, v.data()) && !LinesTo(m, v.data(), 1)) return 0;
          first = 1;
        }
        const std::uint64_t rest = count - first, triples = rest / 3 * 3;
        if (!BeziersTo(m, v.data() + 2 * first, triples)) return 0;
        const LONG* tail = v.data() + 2 * (first + triples);
        // Points left over after the whole curves are joined by lines. A continuing record of 5
        // points gives one joint, one curve and one such point.
        std::uint64_t tailCount = rest - triples;
        if (tailCount > 0 && RepeatsLast(s, tail)) {
          ++tail;
          ++tail;
          --tailCount;
        }
        if (!LinesTo(m, tail, tailCount)) return 0;
        break;
      }
      case kSegLines: {
        if (count == 0) break;
        if (s.figurePoints == 0) {
          if (!MoveTo(m, v[0], v[1]) || !LinesTo(m, v.data() + 2, count - 1)) return 0;
        } else {
          // A continuing record may repeat the point where the figure stands; sending it again
          // would add a segment of no length.
          const bool skip = RepeatsLast(s, v.data());
          if (!LinesTo(m, v.data() + (skip ? 2 : 0), count - (skip ? 1 : 0))) return 0;
        }
        break;
      }
      case kSegPolygon: case kSegPolyline:
        if (count == 0) break;
        if (!MoveTo(m, v[0], v[1]) || !LinesTo(m, v.data() + 2, count - 1) || !Ok(m->img.closeFigure(m->imaging))) {
          return 0;
        }
        break;
      case kSegArc:
        if (!needValues(9) || !Ok(m->img.arcValues(v.data(), m->imaging))) return 0;
        break;
      case kSegRectangles:
        for (std::uint64_t i = 0; i + 1 < count; i += 2) {
          const LONG x1 = v[2 * i], y1 = v[2 * i + 1], x2 = v[2 * i + 2], y2 = v[2 * i + 3];
          // Two opposite corners make a rectangle; those without positive width and height are
          // left out, as is an unpaired last point.
          if (x2 - x1 > 0 && y2 - y1 > 0 && !Ok(m->img.rectangle(x1, y1, x2 - x1, y2 - y1, m->imaging))) return 0;
        }
        break;
      case kSegEllipse:
        if (!needValues(4) || !Ok(m->img.ellipseValues(v.data(), m->imaging))) return 0;
        break;
      case kSegArcTo23: case kSegArcTo39:
        if (!needValues(10) || !Ok((type == kSegArcTo23 ? m->img.arcTo23 : m->img.arcTo39)(v.data(), m->imaging))) {
          return 0;
        }
        break;
      case kSegRoundRect: {
        if (!needValues(6)) return 0;
        const LONG width = v[2] - v[0], height = v[3] - v[1];
        if (width <= 0 || height <= 0) break;
        // The third point is the full width and height of the corner ellipse, limited to the
        // rectangle. For width 100 and a value of 31, rx is 15 and 30 is sent; a radius of 0
        // either way gives a plain rectangle.
        const LONG rx = std::min(width / 2, v[4] / 2), ry = std::min(height / 2, v[5] / 2);
        const WORD code = rx == 0 || ry == 0 ? m->img.rectangle(v[0], v[1], width, height, m->imaging)
                                             : m->img.roundRect(v[0], v[1], width, height, 2 * rx, 2 * ry, m->imaging);
        if (!Ok(code)) return 0;
        break;
      }
      default:
        break;
    }
  }
  // A count above zero tells the next Bezier or line record that it continues this figure.
  s.figurePoints += static_cast<DWORD>(count);
  s.lastSegmentType = type;
  // Outside a path bracket the record is a drawing of its own; polygons are filled with mode 1,
  // other shapes with mode 0.
  if (s.pathNesting == 0) {
    const int result = JcDrawPath(job, flags, (type == kSegPolygon || type == kSegPolygons) ? 1 : 0);
    s.figurePoints = 0;
    return result;
  }
  if (flags & 0x02) {
    s.pathNesting -= 1;
    if ((flags & 0x10) && !Ok(m->img.closeFigure(m->imaging))) return 0;
  }
  return 1;
}

}  // namespace

// Paints the module's current path and, on success, leaves none behind: the last stroke or fill
// uses it up, or it is discarded. Returns 0 as soon as a step fails.
int JcDrawPath(JcJobContext* job, DWORD flags, LONG fillMode) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  const bool penVisible = (s.penStyle & 0xF) != 5;
  const bool stroke = (flags & 0x4) && penVisible;
  bool consumed = false;
  bool kept = false;
  if (flags & 0x8) {
    const int brush = JcSelectBrush(job, s.foregroundCode == s.backgroundCode ? 1 : 0);
    if (brush < 0) return 0;
    if (brush != 1) {
      if (stroke || (flags & 0x20)) {
        // Filling uses up the path, so it has to be kept when a stroke is still to come.
        if (!Ok(m->img.keepPath(m->imaging))) return 0;
        kept = true;
      }
      if (!SendCode(m, s.foregroundCode) || !Ok(m->img.fill(fillMode, m->imaging))) return 0;
      consumed = !kept;
    }
  }
  const int style = s.penStyle & 0xF;
  if (stroke && !(flags & 0x20) && s.backgroundCode != 0xAA && style >= 1 && style <= 4) {
    // Dashed styles are stroked twice, first with the second pen colour and the background code,
    // then below with the first colour and the foreground code. The path must be kept for that
    // second stroke.
    if (JcSelectPen(job, 1) < 0 || !SendCode(m, s.backgroundCode) || !Ok(m->img.keepPath(m->imaging)) ||
        !Ok(m->img.stroke(m->imaging))) {
      return 0;
    }
  }
  if (stroke || (flags & 0x20)) {
    if (JcSelectPen(job, 0) < 0) return 0;
    // The brush has to follow the pen: JcSelectPen switches off an active pattern and sends the
    // pen's colour, which the brush selection then replaces.
    if ((flags & 0x20) && JcSelectBrush(job, 0) < 0) return 0;
    if (!SendCode(m, s.foregroundCode) || !Ok(m->img.stroke(m->imaging))) return 0;
    return 1;
  }
  // Nothing was painted, for instance with an empty brush or an invisible pen. The path must still
  // go, or its segments would join the next shape.
  if (!consumed && !Ok(m->img.discardPath(m->imaging))) return 0;
  return 1;
}

void JcFillPathOps(JcOutputOps* ops) {
  ops->pathStart = &OpPathStart;
  ops->pathEnd = &OpPathEnd;
  ops->subPath = &OpSubPath;
}
