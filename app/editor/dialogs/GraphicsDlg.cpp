/*
 * Builds three stacked tool buttons from two tables, one for their places and one for their
 * pictures, matched by command id. OnInitDialog lays out the template's controls and then fills
 * m_buttons, which Widen later stretches along with the window. Clicks go on to the owner and
 * hovering is served by the tool tip relay, so no tool state is kept here.
 */
#include "app/editor/dialogs/GraphicsDlg.h"

#include "app/editor/frame/StretchToolButton.h"
#include "app/editor/frame/ToolButtonLayout.h"
#include "app/res/resource.h"
#include "platform/ui/frames/FrameWnd.h"

namespace {

constexpr ToolLayoutRow kLayout[] = {
    {ID_TOOL_LINE, -1, 0, 93, 29},
    {ID_TOOL_RECTANGLE, -1, 30, 93, 29},
    {ID_TOOL_CIRCLE, -1, 60, 93, 29},
};

constexpr ToolButtonRow kButtons[] = {
    {ID_TOOL_LINE, {529, 530, 531, 532, 533}, 544},
    {ID_TOOL_RECTANGLE, {534, 535, 536, 537, 538}, 544},
    {ID_TOOL_CIRCLE, {539, 540, 541, 542, 543}, 544},
};

}  // namespace

CGraphicsDlg::CGraphicsDlg(CWnd* parent) : CToolButtonDlg(IDD_GRAPHICS_PALETTE, parent) {}

BOOL CGraphicsDlg::OnInitDialog() {
  CToolButtonDlg::OnInitDialog();
  LayOutTemplateControls(this, kLayout, std::size(kLayout));
  BuildToolButtons(this, kButtons, std::size(kButtons), RUNTIME_CLASS(CStretchToolButton), 93, 29, m_buttons);
  for (auto& button : m_buttons) {
    if (auto* stretch = dynamic_cast<CStretchToolButton*>(button.get())) {
      stretch->m_nLeftMargin = 30;
      stretch->m_nRightMargin = 15;
    }
  }
  return TRUE;
}

void CGraphicsDlg::Widen(int extra) {
  if (extra == 0) return;
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width() + extra, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Only right edges move, so left edges stay aligned: with extra 20 a 93-wide button becomes 113
  // wide. MoveWindow takes client coordinates, hence the conversion.
  for (const auto& button : m_buttons) {
    CRect r;
    button->GetWindowRect(&r);
    ScreenToClient(&r);
    r.right += extra;
    button->MoveWindow(&r);
  }
}

BOOL CGraphicsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // lParam is nonzero only for commands from a control; menu and accelerator commands go to the
  // base class. The handle test stops the palette from sending to itself without end.
  if (CWnd* owner = GetOwner(); owner && owner->m_hWnd != m_hWnd && lParam) {
    owner->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CToolButtonDlg::OnCommand(wParam, lParam);
}

BOOL CGraphicsDlg::PreTranslateMessage(MSG* msg) {
  m_toolTips.Relay(this, msg);
  return CToolButtonDlg::PreTranslateMessage(msg);
}

BOOL CGraphicsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (!CFrameWnd::AnswerToolTip(reinterpret_cast<NMHDR*>(lParam))) return CToolButtonDlg::OnNotify(wParam, lParam, result);
  *result = 0;
  return TRUE;
}
