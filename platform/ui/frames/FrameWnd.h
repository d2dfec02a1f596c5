#pragma once
// CFrameWnd: a top-level window with a menu, control bars along its edges
// and one view filling the rest (the pane AFX_IDW_PANE_FIRST). It routes
// commands to the active view first (which passes them to its document),
// then to itself, then to the application; it enables and checks menu
// items through the update handlers when a menu opens, shows command
// prompts in its status bar and translates its accelerators.

#include <vector>

#include "platform/ui/application/CreateContext.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/ui/frames/Wnd.h"

class CControlBar;
class CDocument;
class CView;

// Frame styles, in the class-specific low bits of the style given to
// Create (the frame keeps them; its window does not get them): the frame's
// title is "title - document" (FWS_ADDTOTITLE), or "document - title" with
// FWS_PREFIXTITLE as well.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // The place the system chooses.
  static const CRect rectDefault;

  // Creates the frame with the menu, accelerators, title (the first part of
  // string `resourceId`) and help id of one resource number.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  using CWnd::Create;
  virtual BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* parent = nullptr, HMENU menu = nullptr, DWORD exStyle = 0,
                      CCreateContext* context = nullptr);

  // Creates the view of the context as the frame's pane.
  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

  // Lays the bars out along the edges (in the order of the frame's child
  // windows) and gives the rest to the pane.
  virtual void RecalcLayout(BOOL notify = TRUE);
  // Shows the frame (cmdShow -1: restored if minimised, shown normal if
  // hidden) and brings it to the top.
  virtual void ActivateFrame(int cmdShow = -1);
  // Makes the pane the active view when there is none, starts the views
  // (WM_INITIALUPDATE) and shows the frame with the application's show
  // command.
  void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

  // Whether the frame waits for an answer: a dialog, message box or
  // property sheet is up on this thread (the frame's own or no window's),
  // or something holds the frame disabled (a print job being sent). The
  // code that asked goes on with the frame, its view and its documents
  // once it has its answer, so nothing may take them away meanwhile.
  BOOL InModalState() const;

  CView* GetActiveView() const { return m_pViewActive; }
  virtual void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();

  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void SetTitle(LPCTSTR title) { m_strTitle = title ? title : ""; }
  CString GetTitle() const { return m_strTitle; }

  // The status bar's first pane.
  void SetMessageText(LPCTSTR text);
  void SetMessageText(UINT id);
  // The prompt of a command: its string up to the line feed.
  virtual void GetMessageString(UINT id, CString& message) const;
  // Answers a tool tip's request for its text (TTN_GETDISPINFO) with the
  // tip of the tool's command: its string after the line feed (none when
  // it has no line feed). FALSE for any other notification.
  static BOOL AnswerToolTip(NMHDR* header);

  CControlBar* GetControlBar(UINT id) const;
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  void AddControlBar(CControlBar* bar);
  void RemoveControlBar(CControlBar* bar);
  const std::vector<CControlBar*>& ControlBars() const { return m_listControlBars; }

  // Help: the HTML help of the application's help file (WinHelp commands
  // are turned into HtmlHelp commands).
  virtual void WinHelp(DWORD_PTR data, UINT command);
  virtual void HtmlHelp(DWORD_PTR data, UINT command);

  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  // Answers the tool tips of its bars' controls (TTN_GETDISPINFO) with
  // their commands' tips.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  HMENU m_hMenuDefault = nullptr;
  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  CString m_strTitle;
  BOOL m_bAutoMenuEnable = TRUE;

 protected:
  void PostNcDestroy() override;
  // A close that comes while a dialog or message box waits for its answer
  // leaves the frame as it is (see the source).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int OnCreate(LPCREATESTRUCT cs);
  void OnClose();
  void OnDestroy();
  void OnSize(UINT type, int cx, int cy);
  void OnSetFocus(CWnd* old);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  LRESULT OnMenuSelect(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
  void OnUpdateKeyIndicator(CCmdUI* cmdUI);
  void OnHelp();
  void OnHelpFinder();
  void OnHelpIndex();

  CView* m_pViewActive = nullptr;
  std::vector<CControlBar*> m_listControlBars;
  // FWS_ADDTOTITLE and FWS_PREFIXTITLE as given to Create.
  DWORD m_dwFrameStyle = 0;

  DECLARE_MESSAGE_MAP()
};
