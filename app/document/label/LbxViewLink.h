#pragma once
// What the label document needs of an editing view that shows it. The
// editing view implements it beside the framework's view interface; the
// document finds it among its views. Drawing works without any view (the
// render tool, tests): every question then has the answer of a view that
// shows all labels in full.

#include "platform/base/types/WinTypes.h"

class CDC;
class CLbxDrawSink;
class CVwPartsContainer;

class CLbxViewLink {
 public:
  virtual ~CLbxViewLink() = default;

  virtual CLbxDrawSink* GetDrawSink() = 0;
  // The label (parts container) the view edits; null when none.
  virtual CVwPartsContainer* GetCurrentContainer() = 0;
  virtual void SetCurrentContainer(CVwPartsContainer* container) = 0;
  // The display flag that shows every label as an outline only.
  virtual BOOL ShowsOutlinesOnly() = 0;
  // The label index shown highlighted among the outlines, or -1.
  virtual int GetHighlightedLabel() = 0;
  // The label counter of the screen or the printer (by the DC): started
  // again for a drawing, and one more label drawn (printed or not).
  virtual void ResetDrawCounter(CDC* dc) = 0;
  virtual void CountDrawnLabel(CDC* dc, BOOL printed) = 0;
  // Drops the undo and redo copies (the document was emptied).
  virtual void ClearUndoRedo() = 0;
  virtual void InvalidateView() = 0;
  // Shows a command as the current tool of the view's bars.
  virtual void SetCurrentTool(UINT) {}
};
