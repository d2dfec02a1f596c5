#pragma once
// Parts held as one unit: moved, scaled, turned and drawn as a whole,
// selected and hit-tested by its frame, stored as the list of its children.
// Groups may hold groups. The group owns its children; each child's group
// link points to it. Its two points are always the upright box around the
// children, re-derived after every change; a group is never turned or
// mirrored.
//
// Archive record: only the child list, in the framework's object-list form
// (count, then each child as an object record). Loading refuses a child that
// is not a part, a null or repeated object, and groups nested deeper than
// kMaxNesting, and keeps none of a list it could not read whole.

#include "app/drawlib/parts/VwParts.h"
#include "platform/framework/collections/ObList.h"

class CVwGroupParts : public CVwParts {
  DECLARE_SERIAL(CVwGroupParts)
 public:
  // Deepest nesting of groups a document may hold.
  static constexpr int kMaxNesting = 256;

  CVwGroupParts();
  // Clones every child; like a new group, the copy has no container.
  CVwGroupParts(const CVwGroupParts& src);
  ~CVwGroupParts() override;

  void Serialize(CArchive& ar) override;
  // Deletes the children too.
  void FreePoints() override;
  void Move(double dx, double dy) override;
  void MovePoint(CVwEventDefine* sink, int index, double dx, double dy) override;
  void Scale(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void Rotate(double degrees, const DPOINT* centre) override;
  void SetAngle(double degrees) override;
  void Mirror(CVwEventDefine* sink, int flag) override;
  void AddPoint(DPOINT p) override;
  void RemoveLastPoint(int all) override;
  int GetHandleCount(CVwEventDefine* sink) override;
  DPOINT* GetHandlePoint(DPOINT* out, CVwEventDefine* sink, int index) override;
  int CanMirror() override;
  int IsRotated() override;
  int HasStandardRatio() override;
  void DrawScaleFeedback(CVwEventDefine* sink, double sx, double sy, double ax, double ay) override;
  void DrawHandleFeedback(CVwEventDefine* sink, int index, double dx, double dy) override;
  void DrawRotateFeedback(CVwEventDefine* sink, double degrees) override;
  void Draw(CDC* dc, CVwEventDefine* sink) override;
  void DrawOutline(CDC* dc, const DPOINT* extra) override;
  int ShowsAllHandles(CVwEventDefine* sink) override;
  void UpdateTransformedPoints() override;
  // The union of the children's group frames; always upright.
  void GetFrame(DPOINT out[4], double margin) override;
  CVwParts* Clone(int flag) override;
  // Attribute 1 only: the font face names of the children (a CStringList*),
  // and their replacement.
  int GetAttribute(int id, void* out, int extra) override;
  int SetAttribute(int id, INT_PTR value, int extra) override;

  // Appends a child (the group takes it over) and re-derives the frame.
  void AddChild(CVwParts* child);
  // Hands every child over to the caller's list, first to last, with their
  // group links cleared; the group is left empty.
  void TakeChildren(CObList* out);
  const CObList& GetChildren() const { return m_children; }

 private:
  // Factors and anchor of a drag of handle 0..7 of the frame; false for any
  // other handle.
  bool HandleScale(int index, double dx, double dy, DPOINT* factors, DPOINT* anchor);
  std::vector<DPOINT> PointsCopy();

  CObList m_children{10};
};
