#pragma once
// A part whose shape is an upright frame turned by an angle about its
// centre, possibly mirrored: the base of lines, figures, pictures,
// metafiles, OLE items, text parts and the face background.
//
// The frame is two points, left-top (points[0]) and right-bottom
// (points[1]), normalised after every edit. A second copy of them turned by
// the angle about their centre (the rotated points) is what GetPoints()
// answers and what interactive edits change; ApplyTransformedPoints writes
// the edit back into the frame. The mirror flags change no point: content
// is mirrored when drawn (bit 1 in x, bit 2 in y).
//
// Archive record: the base part's record, then double angle (degrees, as
// held) and WORD mirror flags; a plain rectangle part takes 54 bytes. A
// record whose point count is not 2 is refused.

#include "app/drawlib/parts/VwParts.h"

// One colour of a colour-replacement list: old colour to new colour.
struct COLOR_PAIR {
  COLORREF oldColor;
  COLORREF newColor;
};

class CVwRectParts : public CVwParts {
  DECLARE_SERIAL(CVwRectParts)
 public:
  static constexpr WORD kMirrorX = 1;
  static constexpr WORD kMirrorY = 2;

  CVwRectParts();
  CVwRectParts(const CVwRectParts& src);
  ~CVwRectParts() override;

  void Serialize(CArchive& ar) override;
  void FreePoints() override;
  // Not guarded by the lock flag. Outside the detail mode a turned part
  // scales by the smaller factor in both directions of its own axes.
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  // Drag of handle index (0..7) by (dx, dy) about the opposite corner.
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  void Rotate(double degrees, const DPOINT* centre) override;
  void SetAngle(double degrees) override;
  void RestoreStandardRatio() override;
  void Mirror(CVwEventDefine* sink, int flag) override;
  // Keeps a dragged frame at least 1.0 unit wide and high (2.0 when turned);
  // with Shift the other side follows in the frame's proportions.
  void MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT pressPoint) override;
  // Starts a new frame at p (the rectangle tool's first click).
  void AddPoint(DPOINT p) override;
  void RemoveLastPoint(int all) override;
  int GetHandleCount(CVwEventDefine* sink) override;
  DPOINT* GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) override;
  int IsRotated() override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  int ShowsAllHandles(CVwEventDefine* sink) override;
  double GetAngle() override;
  DPOINT* GetPoints() override;
  void UpdateTransformedPoints() override;
  void ApplyTransformedPoints(int update) override;
  // The turned frame: corner 0 is the turned left-top corner.
  void GetFrame(DPOINT out[4], double margin) override;
  CVwParts* Clone(int flag) override;

  // Scale factors and anchor for a drag of handle 0..7 by offset, with the
  // mirror flags honoured; offset may be reduced to the edge's direction.
  DPOINT* ComputeHandleScale(DPOINT* factors, int handle, DPOINT* offset, DPOINT* anchor);
  // The upright rectangle inside the turned frame where content that cannot
  // be turned is placed.
  DRECT* GetUprightContentRect(DRECT* out);
  void SetFrameDRect(const DRECT* r);
  // The new colour of the first pair whose old colour is c, else c.
  static COLORREF MapColor(const COLOR_PAIR* pairs, int count, COLORREF c);

  WORD GetMirrorFlags() const { return m_wMirror; }

  // The handle table shared with the group: for handle 0..7 of a frame's
  // corners, the moving corner, the anchor (the opposite corner) and the
  // factor an edge handle keeps at 1 (kKeepNone, kKeepX or kKeepY). False
  // for any other handle.
  enum KeptFactor { kKeepNone, kKeepX, kKeepY };
  static bool HandleDragCorners(int handle, const DPOINT corners[4], DPOINT* moving, DPOINT* anchor, KeptFactor* kept);
  // Handle index of a frame's corners: 8 handles (corners and edge middles)
  // when allHandles, else the 4 corners of the upright box around them.
  static DPOINT* FrameHandlePoint(DPOINT* out, const DPOINT corners[4], bool allHandles, int index);
  // The outline of a frame with the two lines from the left-bottom corner to
  // the middle of the top edge and on to the right-bottom corner.
  static void DrawFrameOutline(CDC* dc, const DPOINT corners[4]);
  // The same for content drawn mirrored inside its frame (pictures, text):
  // mirrored along exactly one axis the two lines run from the right-top
  // corner to the middle of the bottom edge and on to the left-top corner.
  static void DrawContentFrameOutline(CDC* dc, const DPOINT corners[4], WORD mirror);

 protected:
  // The factors of a drag of handle index by (dx, dy) in the frame's own
  // axes turned by degrees, with the edge handles' kept factor at 1; false
  // for a handle outside 0..7. Moving and moved get the corner before and
  // after the drag in the frame's axes.
  bool HandleScale(int index, double dx, double dy, double degrees, DPOINT* factors, DPOINT* anchor,
                   DPOINT* moving = nullptr, DPOINT* moved = nullptr);
  // pts (GetPoints()-sized) scaled by (sx, sy) about anchor along the axes
  // of the frame turned by degrees.
  void ScaleAlongAxes(DPOINT* pts, DPOINT anchor, double sx, double sy, double degrees);
  // The angle of content drawn mirrored inside the frame (pictures, text):
  // mirrored in x the angle a becomes 180 - a, then mirrored in y 360 - a.
  double MirroredContentAngle() const;
  // The frame grown by margin and turned about its centre by that angle:
  // the frame of such content, whose handles follow the mirrored content.
  void GetMirroredContentFrame(DPOINT out[4], double margin);

  std::unique_ptr<DPOINT[]> m_pRotated;
  int m_nRotated = 0;
  double m_dAngle = 0;
  WORD m_wMirror = 0;
};
