#pragma once
// The point tool creates a point-list part (polygon, Bezier curve) click
// by click, or places a ready part that the view handed over with a point.
// It never captures the mouse: points are collected in the idle state.

#include "app/drawlib/tools/VwTool.h"

class CVwPointTool : public CVwTool {
 public:
  ~CVwPointTool() override;

  void OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnLButtonDblClk(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnRButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnReserved(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags) override;
  void Commit(CVwPartsContainer* container) override;
  int End(int discard, CVwPartsContainer* container, int request) override;

  void SetTemplate(CVwParts* part) { m_pPart = part; }
  // Starts placing the template centred on the point (already clamped).
  void BeginPlacing(DPOINT point, const DPOINT* fit);

 private:
  bool Placing() const;
  bool HasPoints() const;
  // The offset of a placement limited so that the part stays on the page.
  DPOINT PlacementOffset(DPOINT point);
  void EraseFeedback();
};
