#pragma once
// The select tool: selects parts by clicking (Shift toggles) and by the
// rubber band, moves the selection (Ctrl at the release copies it), drags
// handles (Shift keeps proportions, or makes a line horizontal or
// vertical), moves the selection with the arrow keys and lets the
// application drag objects of its own (guide lines).

#include "app/drawlib/tools/VwTool.h"

class CVwSelectTool : public CVwTool {
 public:
  void OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnLButtonDblClk(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnRButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags) override;
  int End(int discard, CVwPartsContainer* container, int request) override;

  // The handle an edge handle of an 8- or 9-handle part maps to: the
  // preceding corner; others map to themselves.
  int MappedHandle(CVwParts* part, int handle);

 private:
  void DragHandle(UINT flags, DPOINT point);
  void MoveSelection(CVwPartsContainer* container, UINT flags, DPOINT point);
  // The handle or scale feedback for an offset from the press point.
  void DrawHandleDrag(DPOINT offset);
  // A part excluded from the rubber band and alone in the selection turns
  // about the page origin when it is dragged.
  bool RotatesAboutOrigin(CVwPartsContainer* container) const;
  double AngleFromPress(DPOINT point) const;
  void ReleaseHandleDrag();
  void ReleaseMove(CVwPartsContainer* container, UINT flags, DPOINT point);
  void MoveByKey(CVwPartsContainer* container, DPOINT step);

  void* m_hAppDrag = nullptr;
  int m_bMappedHandle = 0;
};
