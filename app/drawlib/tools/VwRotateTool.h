#pragma once
// The rotate tool turns one selected part by dragging one of its handles
// about the middle of the part's frame, without angle steps.

#include "app/drawlib/tools/VwTool.h"

class CVwRotateTool : public CVwTool {
 public:
  void OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnRButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  int End(int discard, CVwPartsContainer* container, int request) override;

  // The angle in degrees of a point about the part's centre, measured from
  // the direction of the dragged handle.
  double AngleOf(DPOINT point);
};
