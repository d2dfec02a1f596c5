#pragma once
// CControlBar: a strip along one edge of a frame (tool bars, dialog bars,
// status bars, rulers). The frame lays its bars out in creation order, each
// taking its strip from what is left of the client area (WM_SIZEPARENT);
// while the program is idle each visible bar updates its controls through
// the frame's command update handlers (WM_IDLEUPDATECMDUI).

#include "platform/ui/frames/ToolTipRelay.h"
#include "platform/ui/frames/Wnd.h"

// Bar styles (the low word and bit 22 of the style passed to Create; the
// rest are window styles).
constexpr DWORD CBRS_NOALIGN = 0x00000000;
constexpr DWORD CBRS_FLOATING = 0x00000001;
constexpr DWORD CBRS_SIZE_FIXED = 0x00000002;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x00000004;
constexpr DWORD CBRS_HIDE_INPLACE = 0x00000008;
constexpr DWORD CBRS_TOOLTIPS = 0x00000010;
constexpr DWORD CBRS_FLYBY = 0x00000020;
constexpr DWORD CBRS_BORDER_3D = 0x00000080;
constexpr DWORD CBRS_BORDER_LEFT = 0x00000100;
constexpr DWORD CBRS_BORDER_TOP = 0x00000200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x00000400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x00000800;
constexpr DWORD CBRS_BORDER_ANY = 0x00000F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x00001000;
constexpr DWORD CBRS_ALIGN_TOP = 0x00002000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x00004000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x00008000;
constexpr DWORD CBRS_ALIGN_ANY = 0x0000F000;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

struct AFX_SIZEPARENTPARAMS;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;

  // Updates the bar's controls through the target's update handlers.
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
  // The size the bar takes: along its edge the whole length when
  // stretched, across it the bar's own thickness.
  virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
  // Paints the background and borders; bars paint their content after it.
  virtual void DoPaint(CDC* dc);

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style & CBRS_ALL; }
  BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }
  void SetBorders(int left, int top, int right, int bottom);
  // The client rectangle less the borders.
  void CalcInsideRect(CRect& rect, BOOL horizontal) const;
  CFrameWnd* GetDockingFrame() const;
  BOOL IsVisible() const;

  int m_cxLeftBorder = 6;
  int m_cxRightBorder = 6;
  int m_cyTopBorder = 1;
  int m_cyBottomBorder = 1;
  // Set by Create: the frame the bar is laid out in.
  CFrameWnd* m_pDockSite = nullptr;
  // Bars made with new on the heap delete themselves with their window.
  BOOL m_bAutoDelete = FALSE;

 protected:
  // Creates the bar's window and registers it with its frame.
  BOOL CreateBar(DWORD exStyle, LPCTSTR className, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void DrawBorders(CDC* dc, CRect& rect);
  void PostNcDestroy() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Commands and notifications of the bar's controls that the bar does not
  // handle go to its owner, the frame.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

  DWORD m_dwStyle = 0;
  // The command whose prompt the fly-by shows, or 0.
  UINT m_nFlybyId = 0;

 private:
  // Fly-by (CBRS_FLYBY): the prompt of the control under the pointer, or
  // the idle message once the pointer has left it.
  void ShowFlyby(UINT id);

  // Tool tips (CBRS_TOOLTIPS), whose texts the frame gives.
  CToolTipRelay m_toolTips;

  DECLARE_MESSAGE_MAP()
};
