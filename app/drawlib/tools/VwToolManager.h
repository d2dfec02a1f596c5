#pragma once
// Owns the four tools, routes the view's messages to the current one and
// switches tools. A switch a tool asks for while it handles a message
// (RequestTool) takes effect after the next button message has been
// handled completely, so the message that asked is never cut short. Until
// the view binds a sink every message is ignored.

#include "app/drawlib/tools/VwPointTool.h"
#include "app/drawlib/tools/VwRectTool.h"
#include "app/drawlib/tools/VwRotateTool.h"
#include "app/drawlib/tools/VwSelectTool.h"

class CVwView;

class CVwToolManager {
 public:
  CVwToolManager();
  CVwToolManager(const CVwToolManager&) = delete;
  CVwToolManager& operator=(const CVwToolManager&) = delete;

  // Stores the view in the sink and binds every tool to the sink and this
  // manager. Called once by the view.
  void SetEventSink(CVwView* view, CVwEventDefine* sink);
  CVwEventDefine* GetEventSink() const { return m_pSink; }

  // Makes the tool of the kind current. The rectangle and point tools take
  // the template part (which they own from now on); the point tool with a
  // point places the ready part centred there (fit limits its size first).
  void SetTool(CVwPartsContainer* container, int kind, CVwParts* part, const DPOINT* point, const DPOINT* fit);

  void OnLButtonDown(CVwPartsContainer* container, UINT flags, double x, double y);
  void OnMouseMove(CVwPartsContainer* container, UINT flags, double x, double y);
  void OnLButtonUp(CVwPartsContainer* container, UINT flags, double x, double y);
  void OnLButtonDblClk(CVwPartsContainer* container, UINT flags, double x, double y);
  void OnRButtonDown(CVwPartsContainer* container, UINT flags, double x, double y);
  void OnKeyDown(CVwPartsContainer* container, UINT key, UINT repeat, UINT keyFlags);
  // The view lost the mouse while the current tool held it for a drag (a
  // modal window took it): the button-up will never reach the tool, so
  // what it was doing is cancelled as Escape cancels it.
  void OnCaptureLost(CVwPartsContainer* container);

  void RequestTool(int kind);
  void ApplyPendingTool();

  int GetCurrentKind() const { return m_nCurrentKind; }
  CVwTool* GetCurrentTool() const { return m_pCurrent; }
  int IsChangePending() const { return m_bChangePending; }
  int IsPlacing() const { return m_bPlacing; }

 private:
  CVwTool* ToolOfKind(int kind);
  // After the button messages, a switch asked for is applied.
  void AfterButton();

  int m_nCurrentKind = CVwTool::kSelect;
  CVwTool* m_pCurrent;
  CVwEventDefine* m_pSink = nullptr;
  int m_bChangePending = 0;
  int m_nPendingKind = 0;
  int m_bPlacing = 0;
  CVwSelectTool m_selectTool;
  CVwRectTool m_rectTool;
  CVwPointTool m_pointTool;
  CVwRotateTool m_rotateTool;
};
