#pragma once
// The rectangle tool creates a part by dragging out its frame, and for
// parts that need them by further clicks (the angles of an arc). Every
// created part is a clone of the template part the view handed over, so
// one template makes any number of parts.

#include "app/drawlib/tools/VwTool.h"

class CVwRectTool : public CVwTool {
 public:
  ~CVwRectTool() override;

  void OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnRButtonDown(CVwPartsContainer* container, UINT flags, double x, double y) override;
  void OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags) override;
  int End(int discard, CVwPartsContainer* container, int request) override;

  void SetTemplate(CVwParts* part) { m_pPart = part; }
  // Forgets the template without deleting it (its owner took it back).
  void DropTemplate() { m_pPart = nullptr; }
  // The handle a creation drag in the direction of d moves.
  static int HandleForDirection(int handleCount, DPOINT d);

 private:
  // Whether the drag is applied by scaling the whole template.
  bool ScalesTemplate(bool stepPending);
  void DrawFeedback(bool stepPending, DPOINT offset);
  void EraseStepFeedback();
};
