#pragma once
// The root of every drawable object on a label face (a part): its control
// points, lock flag and state word, its place in a group and a container,
// and the fixed list of virtual operations through which the container, the
// tools, the event sink, the view and the attribute sheets work with any part
// without knowing its class. The base part itself is a polyline through its
// points.
//
// Archive record (the same for every document version):
//   DWORD n, n x DPOINT (16 bytes each), DWORD lock flag, DWORD state word
// so a part without points takes 12 bytes. Every derived record starts with
// it, except the group's.
//
// Editing operations marked "locked: nothing" below return without effect
// while the lock flag is set. Every editing operation ends with
// ApplyTransformedPoints(1), so that a part keeping a working copy of its
// points (the rectangle part's rotated points) agrees with its frame again.
// GetPoints() may answer that working copy; operations that only measure the
// unrotated frame read the point array itself.

#include <memory>

#include "app/drawlib/geometry/Geometry.h"
#include "platform/framework/archive/Archive.h"

class CDC;
class CRgn;
class CVwEventDefine;
class CVwGroupParts;
class CVwPartsContainer;

class CVwParts : public CObject {
  DECLARE_SERIAL(CVwParts)
 public:
  CVwParts();
  // Copies the points, lock flag, state word and container; the copy is in
  // no group.
  CVwParts(const CVwParts& src);
  CVwParts& operator=(const CVwParts&) = delete;

  // The 61 operations, in their fixed order (GetRuntimeClass comes first).
  ~CVwParts() override;
  void Serialize(CArchive& ar) override;
  virtual void FreePoints();
  // Locked: nothing. Scales GetPoints() by (sx, sy) about (ax, ay).
  virtual void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay);
  // Locked: nothing. Moves point (or handle) index by (dx, dy).
  virtual void MovePoint(CVwEventDefine* sink, int index, double dx, double dy);
  // Locked: nothing.
  virtual void Move(double dx, double dy);
  // Locked: nothing. Turns counter-clockwise on the screen about centre, or
  // about the centre of the points' bounding box when centre is null.
  virtual void Rotate(double degrees, const DPOINT* centre);
  virtual void SetAngle(double degrees);
  // Makes the frame's bounding box square on its shorter side, keeping its
  // left-top corner. A box with no width or no height is left as it is.
  virtual void RestoreStandardRatio();
  virtual void FitToContent(const DPOINT* limit);
  // Locked: nothing. flag non-zero mirrors x, zero mirrors y.
  virtual void Mirror(CVwEventDefine* sink, int flag);
  // Called while a handle is dragged, before the drag is applied; may change
  // the handle and the offset. mouseFlags 4 (Shift) asks for proportions.
  virtual void MoveHandle(CVwEventDefine* sink, UINT mouseFlags, int* handle, DPOINT* offset, DPOINT pressPoint);
  virtual void AddPoint(DPOINT p);
  // With all 0 and more than one point drops the last; otherwise drops all.
  virtual void RemoveLastPoint(int all);
  virtual void ToggleClosed();
  virtual int BeginInPlaceEdit(CVwPartsContainer* container, CVwEventDefine* sink);
  virtual void FocusInPlaceEditor(CVwPartsContainer* container);
  virtual void EndInPlaceEdit(CVwPartsContainer* container);
  virtual void CancelInPlaceEdit(CVwPartsContainer* container);
  // Moves the in-place editor over the part as the sink's view shows it.
  virtual void UpdateInPlaceEditorRect(CVwPartsContainer* container, CVwEventDefine* sink);
  // The point count in the sink's detail mode, else 8.
  virtual int GetHandleCount(CVwEventDefine* sink);
  // Detail mode: the point itself. Otherwise on the bounding box of the
  // frame: 0 left-top, then clockwise with the edge middles between
  // (1 top, 2 right-top, ... 7 left); any other index gives handle 0.
  virtual DPOINT* GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index);
  // 0 when locked. The highest index whose square holds the point wins.
  virtual int HitTestHandle(double x, double y, int* index, CVwEventDefine* sink);
  // Rubber band: wholly inside (wholly non-zero) or touching the rectangle.
  virtual int IsInsideRect(DRECT rect, CVwEventDefine* sink, int wholly);
  virtual int HitTest(double x, double y, CVwEventDefine* sink);
  virtual DPOINT* GetOppositeHandlePoint(DPOINT* out, CVwEventDefine* sink, int index);
  virtual int DragsHandleExactly();
  virtual int IsLine();
  virtual int CanMirror();
  virtual int IsPointList();
  virtual int IsRotated();
  virtual int CanMovePoint();
  // 0: the part is complete after its creating drag.
  virtual int NextCreateStep(void* step);
  virtual int HasInPlaceEditor();
  // 1 for the kinds of part that are removed from a label when it loads.
  virtual int ShouldDiscard();
  virtual int HasStandardRatio();
  virtual int SelectAfterCreate();
  virtual int ExcludeFromRubberBand();
  // Invalidates the part's area on the sink's view.
  virtual void Invalidate(CVwEventDefine* sink, int flag);
  virtual void DrawHandles(CDC* dc, CVwEventDefine* sink);
  // XOR outlines of a drag in progress on the sink's view: the points
  // scaled, one point moved, or all turned. Drawn twice they erase.
  virtual void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay);
  virtual void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy);
  virtual void DrawRotateFeedback(CVwEventDefine* sink, double degrees);
  // The sink may be null (printing, previews).
  virtual void Draw(CDC* dc, CVwEventDefine* sink);
  // The outline, and a line on to extra when given.
  virtual void DrawOutline(CDC* dc, const DPOINT* extra);
  virtual int ShowsAllHandles(CVwEventDefine* sink);
  virtual double GetAngle();
  // Scales the first point-count entries of pts about (ax, ay).
  virtual void ScalePoints(double ax, double ay, DPOINT* pts, double sx, double sy);
  virtual DPOINT* GetPoints();
  virtual void UpdateTransformedPoints();
  virtual void ApplyTransformedPoints(int update);
  // The four corners (corner order) of the frame, grown by margin.
  virtual void GetFrame(DPOINT out[4], double margin);
  // The outline as a polygon region: grown by the handle margin and, outside
  // the detail mode, made the upright box around it; in device coordinates
  // when toDevice is non-zero. Non-zero when the region was made.
  virtual int GetRegion(CRgn* rgn, CVwEventDefine* sink, int toDevice);
  virtual void GetDrawFrame(DPOINT out[4], double margin);
  virtual void GetGroupFrame(DPOINT out[4], double margin);
  virtual CVwParts* Clone(int flag);
  virtual void ResetCreateSteps();
  virtual int GetAttribute(int id, void* out, int extra);
  // value is a number or a pointer, as the attribute says.
  virtual int SetAttribute(int id, INT_PTR value, int extra);
  virtual COLORREF GammaCorrectColor(double gamma, COLORREF color);

  // The outermost group holding the part, or null.
  CVwGroupParts* GetTopGroup() const;
  // The container of the outermost group, or the part's own.
  CVwPartsContainer* GetContainer() const;
  void SetContainer(CVwPartsContainer* container) { m_pContainer = container; }
  CVwGroupParts* GetGroup() const { return m_pGroup; }
  void SetGroup(CVwGroupParts* group) { m_pGroup = group; }

  int GetPointCount() const { return m_nPoints; }
  // The point array itself (not a working copy).
  const DPOINT* GetPointArray() const { return m_pPoints.get(); }
  BOOL IsLocked() const { return m_bLocked != 0; }
  void SetLocked(BOOL locked) { m_bLocked = locked; }
  DWORD GetStateWord() const { return m_dwState; }
  void SetStateWord(DWORD state) { m_dwState = state; }

 protected:
  // Replaces the point array by a new one of n points (copied from pts when
  // given, else zeros).
  void ReplacePoints(int n, const DPOINT* pts = nullptr);
  // The bounding box of the point array.
  DRECT PointBounds() const;
  // True in the sink's detail mode for this part (never without a sink).
  bool InDetailMode(CVwEventDefine* sink);
  // Draws pts as lines with truncated coordinates, back to the first point
  // when closed.
  static void DrawLines(CDC* dc, const DPOINT* pts, int count, bool closed);
  // Drag feedback: pts drawn as lines with the XOR pen on the sink's
  // prepared view context; nothing without a view.
  static void DrawXorFeedback(CVwEventDefine* sink, const DPOINT* pts, int count, bool closed);

  int m_nPoints = 0;
  std::unique_ptr<DPOINT[]> m_pPoints;
  int m_bLocked = 0;
  DWORD m_dwState = 0;
  CVwGroupParts* m_pGroup = nullptr;
  CVwPartsContainer* m_pContainer = nullptr;
};

// Fails a load with the archive's exception; records that do not fit what
// a part can hold are refused this way.
[[noreturn]] void ThrowBadPartRecord(CArchive& ar);
