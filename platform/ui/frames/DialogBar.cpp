/*
 * Builds a bar from a dialog resource, registers it with the top-level frame above its parent and
 * passes it keystrokes before its controls get them. Create must hook this object to the new
 * window first, since the later steps work through m_hWnd. The size measured there is what
 * CalcFixedLayout later answers with.
 */
#include "platform/ui/frames/DialogBar.h"

#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/resources/DialogTemplate.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/frames/View.h"
#include "platform/ui/detail/DialogCreation.h"
#include "platform/ui/detail/ResourceData.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

CDialogBar::CDialogBar() {
  m_cxLeftBorder = 0;
  m_cxRightBorder = 0;
  m_cyTopBorder = 0;
  m_cyBottomBorder = 0;
}

CDialogBar::~CDialogBar() = default;

BOOL CDialogBar::Create(CWnd* parent, UINT templateId, UINT style, UINT id) {
  const HINSTANCE module = AfxGetResourceHandle();
  const auto [bytes, size] = ui::detail::FindResourceBytes(module, MAKEINTRESOURCEW(templateId), RT_DIALOG);
  if (!bytes) return FALSE;
  auto parsed = ui::ParseDialogTemplate(bytes, size);
  if (!parsed || !parent) return FALSE;
  // The template's popup frame gives way to a plain child window.
  parsed->style = (parsed->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE |
                                     WS_BORDER | WS_DLGFRAME)) |
                  WS_CHILD | DS_CONTROL | (style & ~CBRS_ALL & ~WS_VISIBLE);
  // The style splits here: WS_VISIBLE | CBRS_TOP leaves CBRS_TOP in m_dwStyle and neither bit in
  // the window's style.
  m_dwStyle = style & CBRS_ALL;
  m_pDockSite = parent->GetTopLevelFrame();
  AfxHookWindowCreate(this);
  const HWND dialog = ui::detail::CreateDialogFromTemplate(module, *parsed, parent->m_hWnd, nullptr, 0);
  AfxUnhookWindowCreate();
  if (!dialog) {
    m_pDockSite = nullptr;
    return FALSE;
  }
  SetDlgCtrlID(static_cast<int>(id));
  // Measured before the frame knows the bar, so no layout has stretched it yet.
  CRect rect;
  GetWindowRect(&rect);
  m_sizeDefault = rect.Size();
  if (m_pDockSite) m_pDockSite->AddControlBar(this);
  // Shown last, without activation, once id, size and registration are in place.
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

BOOL CDialogBar::HandleInitDialog(WPARAM, LPARAM, LRESULT* result) {
  UpdateData(FALSE);
  *result = FALSE;  // the bar takes no focus
  return TRUE;
}

BOOL CDialogBar::PreTranslateMessage(MSG* msg) {
  if (CControlBar::PreTranslateMessage(msg)) return TRUE;
  const bool ours = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  if (!ours || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  // Escape sent to the bar's own window, not a control, goes on to the frames.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && msg->hwnd != m_hWnd) {
    GiveKeyboardBack();
    return TRUE;
  }
  // Goes outward through nested frames. A frame declines keys an edit box takes, so Ctrl+X in a
  // field passes through to IsDialogMessageW.
  for (CFrameWnd* frame = GetParentFrame(); frame != nullptr; frame = frame->GetParentFrame()) {
    if (frame->PreTranslateMessage(msg)) return TRUE;
  }
  return ::IsDialogMessageW(m_hWnd, msg);
}

void CDialogBar::GiveKeyboardBack() {
  CFrameWnd* frame = GetDockingFrame();
  if (frame == nullptr) return;
  if (CView* view = frame->GetActiveView()) {
    view->SetFocus();
  } else {
    frame->SetFocus();
  }
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  UpdateDialogControls(target, disableIfNoHandler);
}

CSize CDialogBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  // A 300 by 40 template gives 32767 by 40 when stretched horizontally, 300 by 32767 vertically.
  if (!stretch) return m_sizeDefault;
  return horizontal ? CSize(32767, m_sizeDefault.cy) : CSize(m_sizeDefault.cx, 32767);
}
