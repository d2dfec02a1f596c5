#pragma once
// A tool turns the view's mouse and key messages into changes of one
// face's parts. The tool manager owns one tool of each kind and routes each
// message to the current one; a tool reaches the window only through the
// event sink. Feedback is drawn in XOR and erased by drawing it again from
// the same press point, last point and handle, so those fields always
// describe what is on the screen.
//
// Tool kinds: 0 select, 1 rectangle, 2 point, 3 rotate.
// States: 0 idle, 1 handle drag / creation drag / rotation, 2 moving the
// selection, 3 the application drags an object of its own, 4 rubber band,
// 1000 the application claimed the press.

#include "app/drawlib/geometry/Geometry.h"

class CVwEventDefine;
class CVwParts;
class CVwPartsContainer;
class CVwToolManager;

class CVwTool {
 public:
  enum Kind { kSelect = 0, kRectangle = 1, kPoint = 2, kRotate = 3 };
  enum State { kIdle = 0, kDragging = 1, kMoving = 2, kAppDrag = 3, kRubberBand = 4, kClaimed = 1000 };

  CVwTool() = default;
  virtual ~CVwTool() = default;
  CVwTool(const CVwTool&) = delete;
  CVwTool& operator=(const CVwTool&) = delete;

  // The operations in their fixed order. Points are logical units, flags
  // the mouse key flags of the message (MK_SHIFT 4, MK_CONTROL 8).
  virtual void OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void OnLButtonDblClk(CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void OnRButtonDown(CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void OnReserved(CVwPartsContainer* container, UINT flags, double x, double y);
  // Escape ends the tool; Page Up and Page Down scroll the view (sideways
  // with Ctrl).
  virtual void OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags);
  virtual void Commit(CVwPartsContainer* container);
  // Cancels what is in progress; with discard the tool also drops its
  // template part, with request it asks the manager for the tool to follow
  // a cancel. Non-zero when feedback was erased.
  virtual int End(int discard, CVwPartsContainer* container, int request);

  void Bind(CVwEventDefine* sink, CVwToolManager* manager) {
    m_pSink = sink;
    m_pManager = manager;
  }
  int GetState() const { return m_nState; }
  CVwParts* GetPart() const { return m_pPart; }
  int GetHandle() const { return m_nHandle; }
  const DPOINT& GetPressPoint() const { return m_ptPress; }
  const DPOINT& GetLastPoint() const { return m_ptLast; }
  // The application moves the last point when it scrolls under a drag, so
  // that the next erase matches the screen.
  void SetLastPoint(const DPOINT& point) { m_ptLast = point; }
  BOOL IsUnmoved() const { return m_bUnmoved != 0; }
  void SetUnmoved(BOOL unmoved) { m_bUnmoved = unmoved ? 1 : 0; }

 protected:
  // A part being edited in place ends its editing before a press: a part
  // that then wants to go is removed and deleted, otherwise (when asked)
  // it is selected; the view becomes the active view again. True when
  // there was such a part.
  bool FinishInPlaceEdit(CVwPartsContainer* container, bool selectKept);
  // Scale factors of a handle dragged by an offset for a part that does
  // not show all its handles: the dragged handle's point h and its
  // opposite o give (h + d - o) / (h - o) per axis, 1 for a zero
  // denominator; the anchor is o.
  void ScaleFactors(CVwParts* part, int handle, DPOINT offset, double* sx, double* sy, DPOINT* anchor) const;
  // The document is changed (every tool marks it) or its selection is.
  static void MarkModified(CVwPartsContainer* container);
  static void NotifySelectionChanged(CVwPartsContainer* container);
  int ChangePending() const;
  void RequestTool(int kind);
  int ToolAfterCancel();

  int m_nState = kIdle;
  CVwParts* m_pPart = nullptr;
  int m_nHandle = 0;
  DPOINT m_ptPress{};
  DPOINT m_ptLast{};
  int m_bUnmoved = 0;
  CVwEventDefine* m_pSink = nullptr;
  CVwToolManager* m_pManager = nullptr;
};

// A point moved by an offset, and the offset between two points.
inline DPOINT AddDPoint(const DPOINT& p, const DPOINT& d) { return {p.x + d.x, p.y + d.y}; }
inline DPOINT SubDPoint(const DPOINT& a, const DPOINT& b) { return {a.x - b.x, a.y - b.y}; }
