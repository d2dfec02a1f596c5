#include "platform/ui/frames/FrameWnd.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/base/strings/CodePage.h"
#include "platform/framework/documents/Document.h"
#include "platform/system/processes/ShellExecute.h"
#include "platform/system/resources/ResourceAccess.h"
#include "platform/ui/application/AfxMessageBox.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/ControlBar.h"
#include "platform/ui/application/DropFiles.h"
#include "platform/ui/frames/FrameworkMessages.h"
#include "platform/ui/window/HtmlHelp.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/window/CommCtrl.h"
#include "platform/ui/frames/StatusBar.h"
#include "platform/ui/frames/View.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/detail/EditBoxKeys.h"
#include "platform/ui/detail/ModalLoop.h"

namespace {

// The first part of a resource's title string (up to the line feed).
CString TitleOf(UINT resourceId) {
  CString text;
  if (!text.LoadString(resourceId)) return CString();
  const int newline = text.Find('\n');
  return newline >= 0 ? text.Left(newline) : text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_MENUSELECT, &CFrameWnd::OnMenuSelect)
  ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
  ON_MESSAGE(WM_DROPFILES, &CFrameWnd::OnDropFiles)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
  ON_COMMAND(ID_HELP, &CFrameWnd::OnHelp)
  ON_COMMAND(ID_HELP_FINDER, &CFrameWnd::OnHelpFinder)
  ON_COMMAND(ID_DEFAULT_HELP, &CFrameWnd::OnHelpIndex)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // Bars outliving the frame must not call back into it.
  for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
  // The window destroyed its menu; a default menu it did not show is the
  // frame's to destroy.
  if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent, HMENU menu,
                       DWORD exStyle, CCreateContext* context) {
  m_strTitle = title ? title : "";
  if (!CreateEx(exStyle, className, m_strTitle, style & ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE), rect, parent,
                static_cast<UINT>(reinterpret_cast<UINT_PTR>(menu)), context)) {
    return FALSE;
  }
  // The title styles are the frame's own, not the window's; a frame that
  // adds the document's title puts it first.
  m_dwFrameStyle = style & (FWS_ADDTOTITLE | FWS_PREFIXTITLE);
  if (m_dwFrameStyle & FWS_ADDTOTITLE) m_dwFrameStyle |= FWS_PREFIXTITLE;
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resourceId;
  const HINSTANCE module = AfxGetResourceHandle();
  m_hMenuDefault = ::LoadMenuA(module, MAKEINTRESOURCEA(resourceId));
  m_hAccelTable = ::LoadAcceleratorsA(module, MAKEINTRESOURCEA(resourceId));
  const CString title = TitleOf(resourceId);
  // Create gives the window the default menu; the window then owns it.
  if (!Create(nullptr, title, style, rectDefault, parent, m_hMenuDefault, 0, context)) return FALSE;
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
  if (!OnCreateClient(cs, context)) return -1;
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
  if (context && context->m_pNewViewClass) return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
  if (!context || !context->m_pNewViewClass) return nullptr;
  CObject* object = context->m_pNewViewClass->CreateObject();
  auto* view = object ? dynamic_cast<CWnd*>(object) : nullptr;
  if (!view) {
    delete object;
    return nullptr;
  }
  // A view lives as long as its window: one that fails has deleted itself.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, id, context)) return nullptr;
  return view;
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  AFX_SIZEPARENTPARAMS layout{};
  layout.bMove = TRUE;
  layout.bStretch = TRUE;
  GetClientRect(&layout.rect);
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
    CRect now;
    pane->GetWindowRect(&now);
    ScreenToClient(&now);
    CRect rest = layout.rect;
    if (rest.right < rest.left) rest.right = rest.left;
    if (rest.bottom < rest.top) rest.bottom = rest.top;
    if (!now.EqualRect(&rest)) pane->MoveWindow(&rest);
  }
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::ActivateFrame(int cmdShow) {
  if (cmdShow == -1) {
    if (!IsWindowVisible()) {
      cmdShow = SW_SHOWNORMAL;
    } else if (IsIconic()) {
      cmdShow = SW_RESTORE;
    }
  }
  if (cmdShow != -1) ShowWindow(cmdShow);
  ::BringWindowToTop(m_hWnd);
  ::SetForegroundWindow(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL makeVisible) {
  CView* view = nullptr;
  if (!GetActiveView()) {
    CWnd* pane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
    if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
      view = static_cast<CView*>(pane);
      SetActiveView(view, FALSE);
    }
  }
  if (makeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    int cmdShow = -1;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
      cmdShow = app->m_nCmdShow;
      app->m_nCmdShow = -1;  // shown once
    }
    ActivateFrame(cmdShow);
    if (view) view->OnActivateView(TRUE, view, view);
  }
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (view == old) return;
  m_pViewActive = view;
  if (!notify) return;
  if (old && ::IsWindow(old->m_hWnd)) old->OnActivateView(FALSE, view, old);
  if (view) view->OnActivateView(TRUE, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::OnSetFocus(CWnd* old) {
  if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd)) {
    m_pViewActive->SetFocus();
  } else {
    CWnd::OnSetFocus(old);
  }
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
  // The active view (and through it its document) first.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST || !m_hAccelTable) return FALSE;
  // A key that a box with the keyboard takes (in a bar, say) is the box's:
  // Ctrl+X there cuts the box's text, not the selected part of the view.
  if (ui::detail::EditBoxTakesKey(*msg)) return FALSE;
  return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg) != 0;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_hWnd) return;
  const WString frame = AnsiToWide(m_strTitle.GetString());
  WString title = frame;
  // The document's title goes with the frame's: before it with the prefix
  // style ("Untitled - Program"), else after it. It is shown in full: a
  // file's name may have letters the ANSI code page lacks.
  CDocument* document = GetActiveDocument();
  if (addToTitle && (m_dwFrameStyle & FWS_ADDTOTITLE) && document != nullptr) {
    const WString shown = document->GetDisplayTitle();
    title = (m_dwFrameStyle & FWS_PREFIXTITLE) ? shown + u" - " + frame : frame + u" - " + shown;
  }
  std::vector<WCHAR> current(static_cast<size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, 0);
  ::GetWindowTextW(m_hWnd, current.data(), static_cast<int>(current.size()));
  if (WString(current.data()) != title) ::SetWindowTextW(m_hWnd, title.c_str());
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const {
  message.Empty();
  CString text;
  if (!text.LoadString(id)) return;
  const int newline = text.Find('\n');
  message = newline >= 0 ? text.Left(newline) : text;
}

BOOL CFrameWnd::AnswerToolTip(NMHDR* header) {
  if (header == nullptr || header->code != TTN_GETDISPINFOW) return FALSE;
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
  const UINT id = (info->uFlags & TTF_IDISHWND) ? static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)))
                                                : static_cast<UINT>(header->idFrom);
  CString text;
  WString tip;
  if (id != 0 && text.LoadString(id) && text.Find('\n') >= 0) tip = AnsiToWide(text.Mid(text.Find('\n') + 1).GetString());
  const std::size_t length = std::min<std::size_t>(tip.size(), std::size(info->szText) - 1);
  std::copy_n(tip.begin(), length, info->szText);
  info->szText[length] = 0;
  info->lpszText = info->szText;
  return TRUE;
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!AnswerToolTip(reinterpret_cast<NMHDR*>(lParam))) return CWnd::OnNotify(wParam, lParam, result);
  *result = 0;
  return TRUE;
}

void CFrameWnd::SetMessageText(LPCTSTR text) {
  if (auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR))) {
    bar->SetPaneText(0, text);
  }
}

void CFrameWnd::SetMessageText(UINT id) {
  CString message;
  GetMessageString(id, message);
  SetMessageText(message);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  if (lParam) {
    SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
  } else {
    SetMessageText(static_cast<UINT>(wParam));
  }
  return 0;
}

LRESULT CFrameWnd::OnMenuSelect(WPARAM wParam, LPARAM lParam) {
  const UINT item = LOWORD(static_cast<DWORD>(wParam));
  const UINT flags = HIWORD(static_cast<DWORD>(wParam));
  if ((flags == 0xFFFF && lParam == 0) || (flags & (MF_POPUP | MF_SEPARATOR)) || item == 0) {
    SetMessageText(AFX_IDS_IDLEMESSAGE);
  } else {
    SetMessageText(item);
  }
  return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  if (sysMenu || !popup) return;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = static_cast<UINT>(popup->GetMenuItemCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // a separator
    if (state.m_nID == static_cast<UINT>(-1)) {
      // A submenu is enabled when its first command is.
      state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (!state.m_pSubMenu) continue;
      state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
      if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
      state.DoUpdate(this, FALSE);
    } else {
      state.m_pSubMenu = nullptr;
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // An update handler may have added or removed items (the recent files).
    const UINT count = static_cast<UINT>(popup->GetMenuItemCount());
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= state.m_nIndexMax - count;
      while (state.m_nIndex < count && popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID) {
        ++state.m_nIndex;
      }
    }
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* cmdUI) {
  const int key = cmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : cmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
  cmdUI->Enable((::GetKeyState(key) & 1) != 0);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_listControlBars) {
    if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id) return bar;
  }
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
  if (!bar || !bar->m_hWnd) return;
  bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
  RecalcLayout();
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end()) {
    m_listControlBars.push_back(bar);
  }
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) { std::erase(m_listControlBars, bar); }

LRESULT CFrameWnd::OnDropFiles(WPARAM wParam, LPARAM) {
  auto drop = reinterpret_cast<HDROP>(wParam);
  ::SetActiveWindow(m_hWnd);
  CWinApp* app = AfxGetApp();
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count && app; ++i) {
    CString path;
    const UINT length = DragQueryFileA(drop, i, nullptr, 0);
    DragQueryFileA(drop, i, path.GetBufferSetLength(static_cast<int>(length)), length + 1);
    path.ReleaseBuffer();
    app->OpenDocumentFile(path);
  }
  DragFinish(drop);
  return 0;
}

void CFrameWnd::WinHelp(DWORD_PTR data, UINT command) {
  UINT html = HH_HELP_CONTEXT;
  if (command == HELP_FINDER || command == HELP_INDEX) html = HH_DISPLAY_TOPIC;
  if (command == HELP_QUIT) html = HH_CLOSE_ALL;
  HtmlHelp(data, html);
}

void CFrameWnd::HtmlHelp(DWORD_PTR data, UINT command) {
  CWinApp* app = AfxGetApp();
  const CString file = app ? app->m_strHelpFilePath : CString();
  if (command != HH_CLOSE_ALL && !IsHelpInstalled(static_cast<LPCTSTR>(file))) {
    AfxMessageBox(AfxLoadStringOr(AFX_IDP_NO_HELP_INSTALLED, "No help is installed for this program."), MB_OK);
    return;
  }
  if (::HtmlHelpA(m_hWnd, file, command, data)) return;
  // The pages are there, but nothing showed them: the user is told which
  // page went to which program.
  CString message = AfxLoadStringOr(AFX_IDP_FAILED_TO_LAUNCH_HELP, "Failed to launch help.");
  message += "\nTried to open ";
  message += HelpPageFor(static_cast<LPCTSTR>(file), command, data).c_str();
  message += " with ";
  message += kDesktopOpener;
  message += ".";
  AfxMessageBox(message, MB_OK);
}

void CFrameWnd::OnHelp() { WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT); }
void CFrameWnd::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CFrameWnd::OnHelpIndex() { WinHelp(0, HELP_INDEX); }

LRESULT CFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The code that shows a dialog or message box goes on with the frame, its
  // views and its documents once the answer comes: the frame is not taken
  // away under it, whether the modal window is the frame's own (which holds
  // the frame disabled, as a print job does too) or no window's. The window
  // manager's close, File > Exit or a close sent by code is let go, as a
  // click on a window that a modal one holds is; the frame closes when it
  // is asked again after the answer.
  if (message == WM_CLOSE && InModalState()) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CFrameWnd::InModalState() const { return ui::detail::ModalLoopRunning() || !IsWindowEnabled(); }

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!app->SaveAllModified()) return;
    const HWND hwnd = m_hWnd;
    app->CloseAllDocuments(FALSE);
    // Closing the documents may have destroyed the frame already, and the
    // frame object with it.
    if (!::IsWindow(hwnd)) return;
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  m_pViewActive = nullptr;
  if (::GetMenu(m_hWnd) == m_hMenuDefault) m_hMenuDefault = nullptr;
  CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  // Frames live on the heap and go with their window.
  delete this;
}
