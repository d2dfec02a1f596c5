#pragma once
// CLbxEvent: the editing view's event sink. It answers the drawing
// library's tools for the view: snapping to the guides and the grid,
// auto-scroll while a drag leaves the window, the tool that follows a
// creation or a rotation, the Properties command on a double click, the
// program's cursors, handle squares that tell locked parts and groups
// apart, the dragging of guides, and the undo and redo copies of the face
// taken before every change. The document's drawing asks it (through
// CLbxDrawSink) whether label outlines and fold guides are drawn.
//
// Undo: every change is preceded by one copy of the face (SaveUndoState,
// which also marks the document modified; undoing one marks it too). A
// command made of several changes keeps the lists aside first
// (KeepUndoState) and puts them back afterwards (RestoreUndoState), taking
// one copy of its own in between, so that it counts as one step.

#include <memory>
#include <vector>

#include "app/document/label/LbxDrawSink.h"

class CLbxView;

class CRodurevTextParts;

class CLbxEvent : public CLbxDrawSink {
 public:
  static constexpr UINT_PTR kAutoScrollTimer = 1000;
  static constexpr UINT kAutoScrollMs = 50;

  CLbxEvent();
  ~CLbxEvent() override;

  // The drawing library's slots this sink answers its own way.
  int IsDetailEditing(CVwParts* part) override;
  DPOINT* GetHandleSize(DPOINT* out, CVwParts* part) override;
  void ClampPointToPage(DPOINT* point) override;
  void ClampRectToPage(DRECT* margins, const DRECT* rect) override;
  // The arrow keys' step: to the next grid line when snapping is on.
  void SnapOffset(DPOINT* offset, const DRECT* bounds, int mode) override;
  void ClampOffsetToPage(DPOINT* offset, const DRECT* bounds) override;
  void AutoScroll(CVwToolManager* manager, UINT flags, double x, double y) override;
  // After a cancel or a rotation the select tool follows.
  int GetToolAfterCancel(CVwToolManager* manager) override;
  int GetToolAfterCreate(CVwToolManager* manager, CVwPartsContainer* container, CVwParts* part) override;
  // A double click on the selection opens its Properties.
  void OnEditRequest(CVwPartsContainer* container) override;
  int OnPreButtonDown(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x,
                      double y) override;
  // Inverted squares: drawn twice they are gone.
  void DrawPartHandles(CDC* dc, CVwParts* part) override;
  void SetToolCursor(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x, double y) override;
  void SetHoverCursor(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x,
                      double y) override;
  // One undo copy of the face, after marking the document modified.
  void SaveUndoState() override;
  void SetAutoScrollTimer(int on) override;
  // Guide lines are dragged (and dropped off the view to delete them).
  void* BeginAppDrag(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x, double y) override;
  void AppDragMove(CVwToolManager* manager, void* handle, UINT flags, double x, double y) override;
  void AppDragEnd(CVwToolManager* manager, void* handle, UINT flags, double x, double y) override;

  // Undo and redo.
  BOOL CanUndo() const { return !m_undo.empty(); }
  BOOL CanRedo() const { return !m_redo.empty(); }
  void Undo();
  void Redo();
  void ClearUndoRedo();
  void KeepUndoState();
  void RestoreUndoState();
  // Makes destination a whole copy of source: owner, in-place part, parts
  // in order, selection, background, blur values and cached image. A part
  // that cannot be cloned is left out.
  static void CopyFace(CVwPartsContainer* destination, const CVwPartsContainer* source);
  size_t UndoCount() const { return m_undo.size(); }
  size_t RedoCount() const { return m_redo.size(); }

  CLbxView* GetLbxView() const;
  UINT_PTR GetAutoScrollTimer() const { return m_nTimer; }

 private:
  using FaceList = std::vector<std::unique_ptr<CVwPartsContainer>>;
  std::unique_ptr<CVwPartsContainer> CopyOfFace(const CVwPartsContainer* source) const;
  void Trim(FaceList& list) const;
  CVwPartsContainer* CurrentFace() const;
  // Puts a new text that was laid round the disc on the middle of the
  // disc's printable ring.
  void PlaceNewArcOnDisc(CRodurevTextParts* text);

  UINT_PTR m_nTimer = 0;
  FaceList m_undo;
  FaceList m_redo;
  FaceList m_savedUndo;
  FaceList m_savedRedo;
  int m_bSavedModified = 0;
};
