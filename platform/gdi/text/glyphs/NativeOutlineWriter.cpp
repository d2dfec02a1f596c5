/*
 * Serialises a glyph outline into one byte buffer of native records. WalkOutline drives a
 * RecordWriter through each contour: Start reserves the header, the segment calls append points to
 * an open record or begin another, and End fills in the header once the contour's size is known.
 * The two entry points differ only in whether quadratic pieces are raised to cubics.
 */
#include "platform/gdi/text/glyphs/NativeOutlineWriter.h"

#include <cstring>

#include "platform/gdi/text/glyphs/OutlineWalker.h"

namespace {

// Positions are kept as offsets into m_out, since each resize may move the buffer. Fields are
// written with memcpy, so no alignment is assumed.
class RecordWriter {
 public:
  explicit RecordWriter(bool cubicOnly) : m_cubicOnly(cubicOnly) {}

  void Start(OutlinePoint p) {
    m_contourStart = m_out.size();
    m_out.resize(m_out.size() + sizeof(TTPOLYGONHEADER));
    m_current = p;
    Put(m_contourStart + offsetof(TTPOLYGONHEADER, pfxStart), p);
    m_type = 0;
    // Without this, the first segment could be added to the previous contour's last record.
    m_open = false;
  }
  // Consecutive lines share one record. The closing line is not written: a triangle stores two
  // points, giving 16 + 4 + 2 * 8 = 36 bytes in all.
  void Line(OutlinePoint end, bool closing) {
    if (!closing) {
      Begin(TT_PRIM_LINE, true);
      Add(end);
    }
    m_current = end;
  }
  void Quad(OutlinePoint control, OutlinePoint end, bool implied, bool /*closing*/) {
    if (m_cubicOnly) {
      const OutlinePoint p = m_current;
      // Each control point lies two thirds of the way from an end to the quadratic control: for 0,
      // 3, 6 along one axis they are 2 and 4.
      Cubic({(p.x + 2 * control.x) / 3, (p.y + 2 * control.y) / 3},
            {(2 * control.x + end.x) / 3, (2 * control.y + end.y) / 3}, end, false);
      return;
    }
    Begin(TT_PRIM_QSPLINE, true);
    Add(control);
    // An implied end is left out and the record stays open, so controls A and B followed by end E
    // make one record of three points.
    if (!implied) {
      Add(end);
      m_open = false;  // an explicit on-curve end finishes the record
    }
    m_current = end;
  }
  void Cubic(OutlinePoint c1, OutlinePoint c2, OutlinePoint end, bool /*closing*/) {
    Begin(TT_PRIM_CSPLINE, true);
    Add(c1);
    Add(c2);
    Add(end);
    m_current = end;
  }
  void End() {
    const auto cb = static_cast<DWORD>(m_out.size() - m_contourStart);
    const DWORD type = TT_POLYGON_TYPE;
    std::memcpy(m_out.data() + m_contourStart + offsetof(TTPOLYGONHEADER, cb), &cb, 4);
    std::memcpy(m_out.data() + m_contourStart + offsetof(TTPOLYGONHEADER, dwType), &type, 4);
  }

  std::vector<BYTE> Take() { return std::move(m_out); }

 private:
  // Starts a record of the type unless the open record already is one that
  // can take more points.
  void Begin(WORD type, bool extend) {
    if (m_open && m_type == type && extend) return;
    m_record = m_out.size();
    // The new bytes are zero, so the point count starts at 0 and Add raises it.
    m_out.resize(m_out.size() + kPolyCurveHeadBytes);
    std::memcpy(m_out.data() + m_record, &type, 2);
    m_type = type;
    m_open = true;
  }
  void Add(OutlinePoint p) {
    const std::size_t at = m_out.size();
    m_out.resize(at + sizeof(POINTFX));
    Put(at, p);
    WORD count;
    std::memcpy(&count, m_out.data() + m_record + 2, 2);
    ++count;
    std::memcpy(m_out.data() + m_record + 2, &count, 2);
  }
  void Put(std::size_t at, OutlinePoint p) {
    POINTFX fx{DoubleToFixed(p.x), DoubleToFixed(p.y)};
    std::memcpy(m_out.data() + at, &fx, sizeof fx);
  }

  bool m_cubicOnly;
  std::vector<BYTE> m_out;
  std::size_t m_contourStart = 0, m_record = 0;
  OutlinePoint m_current{};
  WORD m_type = 0;
  bool m_open = false;
};

}  // namespace

std::vector<BYTE> WriteNativeOutline(const GlyphOutlineData& outline) {
  RecordWriter writer(false);
  WalkOutline(outline, writer);
  return writer.Take();
}

std::vector<BYTE> WriteBezierOutline(const GlyphOutlineData& outline) {
  RecordWriter writer(true);
  WalkOutline(outline, writer);
  return writer.Take();
}

