#pragma once
// The records of a path: its start (0x31, with its bounds), its sub-paths
// (0x32: lines, Beziers and the other segment types of the stream) and its
// end (0x33). Sub-paths also stand alone, outside a path.

#include "driver/jobctl/job/displaylist/JcPageObject.h"

class JcPathStartObject : public JcPageObject {
 public:
  JcPathStartObject(JcJobContext* job, const JcRecordRef& ref);
  int Prepare() override;
  int Render() override;
  int IsClipPath() override;
  bool IsTallPath() const override { return m_tall; }

 private:
  bool m_tall = false;
};

class JcSubPathObject : public JcPageObject {
 public:
  JcSubPathObject(JcJobContext* job, const JcRecordRef& ref);
  int Prepare() override;
  int Render() override;

 private:
  // Moves the points that a poster tile moves by (dx, dy).
  void MovePoints(BYTE* record, LONG dx, LONG dy) const;
};

class JcPathEndObject : public JcPageObject {
 public:
  JcPathEndObject(JcJobContext* job, const JcRecordRef& ref);
  int Prepare() override;
  int Render() override;
};

// Sub-path segment types the output module knows.
constexpr WORD kSegBezier = 1;
constexpr WORD kSegArc = 3;
constexpr WORD kSegSpanList = 4;
constexpr WORD kSegScans = 5;
constexpr WORD kSegRectangles = 6;
constexpr WORD kSegEllipse = 7;
constexpr WORD kSegLines = 18;
constexpr WORD kSegPolygon = 20;
constexpr WORD kSegPolyline = 22;
constexpr WORD kSegArcTo23 = 23;
constexpr WORD kSegArcTo39 = 39;
constexpr WORD kSegRoundRect = 72;
constexpr WORD kSegRegionStart = 80;
constexpr WORD kSegRegionEnd = 81;
constexpr WORD kSegPixel = 256;
constexpr WORD kSegPolygons = 16404;
constexpr WORD kSegPolylines = 16406;

// The bytes of a sub-path's data after its 8-byte head, measured against
// the bytes available after the head; false when they do not fit.
bool JcSubPathDataBytes(const BYTE* record, std::uint64_t available, std::uint64_t* bytes);
