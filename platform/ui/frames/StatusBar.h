#pragma once
// CStatusBar: the bar at the bottom of a frame, a row of panes each showing
// a text. Pane 0 usually stretches and shows the frame's prompts; the other
// panes are indicators updated through the frame's update handlers (an
// indicator whose update handler disables it shows no text).

#include <vector>

#include "platform/ui/frames/ControlBar.h"
#include "platform/framework/core/FrameworkIds.h"

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar();
  ~CStatusBar() override;

  // Keeps the window-class form of Create callable beside this one.
  using CWnd::Create;
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id; an indicator's initial text is the string of its id
  // and its width that text's width. Null ids make that many empty panes.
  BOOL SetIndicators(const UINT* ids, int count);

  int GetCount() const { return static_cast<int>(m_panes.size()); }
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetItemRect(int index, LPRECT rect) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  CString GetPaneText(int index) const;
  BOOL SetPaneText(int index, LPCTSTR text, BOOL update = TRUE);

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void DoPaint(CDC* dc) override;

 private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;  // of the text, without the pane's edges
    CString text;
  };
  // The pane rectangles in client coordinates, from the current client width.
  std::vector<CRect> PaneRects() const;
  int TextWidth(const CString& text) const;
  void InvalidatePane(int index);

  std::vector<Pane> m_panes;
};
