#pragma once
// The drawing library's one window onto the editing view. Parts and tools
// never touch the view, its device context or the mouse capture themselves:
// they ask the sink for capture, conversions between logical units (0.1 mm)
// and device pixels, handle geometry, clamping to the page, XOR drag
// feedback, invalidation, cursors and undo snapshots, and for the policy
// answers an application gives its own way. The class is complete for a
// plain view; the application derives its event object from it and
// overrides the policy operations. The operations keep a fixed order.
//
// Every conversion and every feedback drawing works on a client device
// context of the view prepared by the view (CVwView::OnPrepareDC). Without a
// view the drawing, capture and invalidation do nothing.

#include "app/drawlib/geometry/Geometry.h"

class CDC;
class CVwParts;
class CVwPartsContainer;
class CVwToolManager;
class CVwView;

class CVwEventDefine {
 public:
  CVwEventDefine() = default;
  virtual ~CVwEventDefine() = default;
  CVwEventDefine(const CVwEventDefine&) = delete;
  CVwEventDefine& operator=(const CVwEventDefine&) = delete;

  // 0 suppresses the select tool's move outline.
  virtual int ShowsMoveFeedback();
  // Non-zero: a Ctrl drag copies the selection instead of moving it.
  virtual int AllowsCopyOnDrag();
  virtual HWND CaptureMouse();
  virtual int ReleaseMouse();
  // 1 when the part's handles follow its own points.
  virtual int IsDetailEditing(CVwParts* part);
  // Half the side of a handle square in logical units: 3 device pixels for a
  // part edited in detail, else 4 (also for no part).
  virtual DPOINT* GetHandleSize(DPOINT* out, CVwParts* part);
  // The handle's square: the handle point grown by the handle size.
  virtual DRECT* GetHandleRect(DRECT* out, CVwParts* part, int index);
  virtual void ClampPointToPage(DPOINT* point);
  // Shrinks the margins so that rect grown by them stays on the page.
  virtual void ClampRectToPage(DRECT* margins, const DRECT* rect);
  // The application snaps to its grid here; the base only keeps the moved
  // bounds on the page.
  virtual void SnapOffset(DPOINT* offset, const DRECT* bounds, int mode);
  virtual void ClampOffsetToPage(DPOINT* offset, const DRECT* bounds);
  virtual void AutoScroll(CVwToolManager* manager, UINT flags, double x, double y);
  // The tool kind (0 select, 1 rectangle, 2 point, 3 rotate) that follows a
  // cancel, and the one that follows a creation or a rotation; the base
  // keeps the current tool.
  virtual int GetToolAfterCancel(CVwToolManager* manager);
  virtual int GetToolAfterCreate(CVwToolManager* manager, CVwPartsContainer* container, CVwParts* part);
  // Double click: one selected part starts in-place editing.
  virtual void OnEditRequest(CVwPartsContainer* container);
  // Non-zero: the application takes this press.
  virtual int OnPreButtonDown(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void OnClaimedMouseMove(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x,
                                  double y);
  virtual void OnClaimedButtonUp(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x,
                                 double y);
  virtual void OnToolRectangle(CVwToolManager* manager, DPOINT start, DPOINT end);
  virtual void OnToolPoint(CVwToolManager* manager, DPOINT point);
  // The focus rectangle between the current tool's press and last points.
  virtual void DrawRubberBand(CVwToolManager* manager);
  // XOR outlines: the selection moved by the offset; one part with a rubber
  // segment to the point; one part moved by the offset. Drawn twice they
  // leave the screen as it was.
  virtual void DrawMoveFeedback(CVwPartsContainer* container, DPOINT offset);
  virtual void DrawOutlineFeedback(CVwParts* part, const DPOINT* point);
  virtual void DrawOffsetOutline(CVwParts* part, const DPOINT* offset);
  // Opaque handle squares: handle 0 red, handle 6 blue, the others black.
  // Without a device context, on the view's own prepared one.
  virtual void DrawPartHandles(CDC* dc, CVwParts* part);
  // A null rectangle invalidates the whole view.
  virtual int InvalidateDRect(const DRECT* rect, BOOL erase);
  virtual void SetToolCursor(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void SetHoverCursor(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x, double y);
  // Called right before a tool changes the document.
  virtual void SaveUndoState();
  // Conversions through the view's prepared device context. Points are
  // truncated to whole logical units (or pixels) first; sizes convert as
  // the rectangle from the origin, so the mapping's origin cancels out.
  virtual int SizeLPtoDP(DPOINT* size);
  virtual int RectLPtoDP(DRECT* rect);
  virtual void PointLPtoDP(DPOINT* point);
  virtual int SizeDPtoLP(DPOINT* size);
  virtual int RectDPtoLP(DRECT* rect);
  virtual void PointDPtoLP(DPOINT* point);
  // Logical units per inch.
  virtual double GetResolution();
  // The page, centred on the origin.
  virtual DPOINT* GetPageSize(DPOINT* out);
  virtual void SetAutoScrollTimer(int on);
  // A non-null handle starts a drag of an application object.
  virtual void* BeginAppDrag(CVwToolManager* manager, CVwPartsContainer* container, UINT flags, double x, double y);
  virtual void AppDragMove(CVwToolManager* manager, void* handle, UINT flags, double x, double y);
  virtual void AppDragEnd(CVwToolManager* manager, void* handle, UINT flags, double x, double y);

  // The focus rectangle of a rubber band between two logical points, in
  // device pixels on the unprepared client context; drawn twice it erases
  // itself.
  void DrawRubberBandRect(const DPOINT& press, const DPOINT& last);

  CVwView* GetView() const { return m_pView; }
  void SetView(CVwView* view) { m_pView = view; }
  // Whether a tool lets go of the mouse itself just now: the view hears of
  // that as a change of the capture like any other, and must not take it
  // for the mouse taken away.
  BOOL IsReleasingMouse() const { return m_bReleasingMouse; }

  CVwView* m_pView = nullptr;
  // Cleared by a tool whose right-button press cancelled an operation; the
  // view then shows no context menu for that click and sets it back.
  int m_bContextMenu = 1;
  // Never written by the library; parts that draw through the sink take it
  // as their drawing flags.
  int m_nState = 0;
  // Set by the application while it renders off screen.
  int m_bOffScreen = 0;

 private:
  // Draws each part's outline with the XOR pen on the prepared client
  // context, the window origin moved by the offset when one is given.
  template <class DrawParts>
  void DrawXorOutlines(const DPOINT* offset, DrawParts drawParts);

  BOOL m_bReleasingMouse = FALSE;
};
