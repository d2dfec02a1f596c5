/*
 * Lays out a column of wide tool buttons, widens it to fit the longest name, and tracks which tool
 * is current. InitButtons measures the names, and Activate needs that width to widen the palette
 * it creates. SelectTool derives the tool and palette tool from a command id and latches buttons
 * to match; ShowGraphicsPalette reads the palette tool back. The palette is also reachable through
 * a file-level pointer, so that the free message filter can close it.
 */
#include "app/editor/frame/EditBar.h"

#include <algorithm>

#include "app/editor/frame/StretchToolButton.h"
#include "app/editor/frame/ToolButtonLayout.h"
#include "app/res/resource.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/application/WinApp.h"

namespace {

constexpr ToolLayoutRow kLayout[] = {
    {ID_TOOL_SELECTION, -1, 5, 93, 29},    {IDC_BAR_1, -1, 38, 97, 2},           {ID_FILE_TEMPLATE, -1, 44, 93, 29},
    {IDC_BAR_2, -1, 77, 97, 2},            {ID_IMPORT_BACKGROUND, -1, 83, 93, 29}, {ID_IMPORT_PICTURE, -1, 114, 93, 29},
    {ID_IMPORT_TEXT, -1, 145, 93, 29},     {ID_TOOL_GRAPHICS, -1, 176, 93, 29},  {IDC_BAR_3, -1, 209, 97, 2},
    {ID_BLUR_SETTINGS, -1, 215, 93, 29},
};

constexpr ToolButtonRow kButtons[] = {
    {ID_TOOL_SELECTION, {494, 495, 496, 497, 498}, 544},   {ID_FILE_TEMPLATE, {499, 500, 501, 502, 503}, 544},
    {ID_IMPORT_BACKGROUND, {504, 505, 506, 507, 508}, 544}, {ID_IMPORT_PICTURE, {509, 510, 511, 512, 513}, 544},
    {ID_IMPORT_TEXT, {514, 515, 516, 517, 518}, 544},       {ID_TOOL_GRAPHICS, {519, 520, 521, 522, 523}, 544},
    {ID_BLUR_SETTINGS, {524, 525, 526, 527, 528}, 544},
};

// These controls get no tool button here; only their texts count, towards the common text width.
constexpr UINT kHiddenNames[3] = {IDC_BAR_4, IDC_BAR_5, IDC_BAR_6};
// The text width the bar's layout was made for.
constexpr int kLaidOutTextWidth = 48;

// The one graphics palette of the application, for the message filter.
CGraphicsDlg* g_palette = nullptr;

// Puts the old font back before the DC is released; with a null font the DC's own font is
// measured.
int TextWidth(CWnd* window, HFONT font, const CString& text) {
  HDC dc = GetDC(window->m_hWnd);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE extent{};
  GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
  if (old) SelectObject(dc, old);
  ReleaseDC(window->m_hWnd, dc);
  return extent.cx;
}

// Moves the right edge only. GetWindowRect answers in screen coordinates, while MoveWindow expects
// the parent's, hence the conversion.
void Widen(CWnd* control, int extra) {
  CRect r;
  control->GetWindowRect(&r);
  control->GetParent()->ScreenToClient(&r);
  r.right += extra;
  control->MoveWindow(&r);
}

}  // namespace

IMPLEMENT_DYNCREATE(CEditBar, CToolButtonBar)

CEditBar::CEditBar() : m_nCurrentTool(ID_TOOL_SELECTION) {}

CEditBar::~CEditBar() {
  // The filter's pointer is cleared first, so it does not outlive the palette it points to.
  if (g_palette == m_pGraphics.get()) g_palette = nullptr;
  if (m_pGraphics && m_pGraphics->m_hWnd) m_pGraphics->DestroyWindow();
}

void CEditBar::InitButtons() {
  LayOutTemplateControls(this, kLayout, std::size(kLayout));
  BuildToolButtons(this, kButtons, std::size(kButtons), RUNTIME_CLASS(CStretchToolButton), 93, 29, m_buttons);
  m_nTextWidth = 0;
  for (const auto& button : m_buttons) {
    auto* stretch = dynamic_cast<CStretchToolButton*>(button.get());
    if (!stretch) continue;
    // The margins and the laid-out text width fill the button exactly: 30 + 48 + 15 = 93.
    stretch->m_nLeftMargin = 30;
    stretch->m_nRightMargin = 15;
    CString text;
    stretch->GetWindowText(text);
    m_nTextWidth = std::max(m_nTextWidth, TextWidth(stretch, stretch->GetFont(), text));
  }
  const HFONT firstFont = m_buttons.empty() || !m_buttons.front() ? nullptr : m_buttons.front()->GetFont();
  for (UINT id : kHiddenNames) {
    CString text;
    GetDlgItemText(static_cast<int>(id), text);
    m_nTextWidth = std::max(m_nTextWidth, TextWidth(this, firstFont, text));
  }
  // Longer (or shorter) names make the bar and its controls wider (or
  // narrower), their left edges kept.
  const int extra = m_nTextWidth - kLaidOutTextWidth;
  // With a widest name of 60, extra is 12 and a button 93 wide becomes 105; with 40 it is -8 and
  // the button shrinks to 85.
  if (extra == 0) return;
  for (const ToolLayoutRow& row : kLayout) {
    if (CWnd* control = GetDlgItem(static_cast<int>(row.id))) Widen(control, extra);
  }
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width() + extra, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_sizeDefault.cx += extra;
}

void CEditBar::Activate() {
  CToolButtonBar::Activate();
  // The palette is made once. After a failed Create the pointer is empty again, so a later
  // Activate retries.
  if (m_pGraphics) return;
  m_pGraphics = std::make_unique<CGraphicsDlg>(this);
  CWnd* main = AfxGetMainWnd();
  if (!main) main = GetParentFrame();
  if (!m_pGraphics->Create(IDD_GRAPHICS_PALETTE, main)) {
    m_pGraphics.reset();
    return;
  }
  m_pGraphics->Widen(m_nTextWidth - kLaidOutTextWidth);
  m_pGraphics->ShowWindow(SW_HIDE);
  g_palette = m_pGraphics.get();
}

BOOL CEditBar::IsButtonLatched(UINT id) const {
  switch (id) {
    case ID_FILE_TEMPLATE:
    case ID_BLUR_SETTINGS:
    case ID_TOOL_SELECTION:
    case ID_IMPORT_BACKGROUND:
    case ID_IMPORT_PICTURE:
    case ID_IMPORT_TEXT:
    case ID_TOOL_GRAPHICS: {
      CToolButton* button = FindButton(id);
      return button && button->m_nState == CToolButton::kLatched;
    }
    default:
      return FALSE;
  }
}

// Only Selection can be set here. Turning it on makes it the current tool and releases the other
// buttons; turning it off leaves the current tool as it is.
void CEditBar::SetButtonLatched(UINT id, BOOL on) {
  if (id != ID_TOOL_SELECTION) return;
  if (on) {
    for (const auto& button : m_buttons) {
      if (button && static_cast<UINT>(button->GetDlgCtrlID()) != ID_TOOL_SELECTION) Latch(button.get(), FALSE);
    }
    m_nCurrentTool = ID_TOOL_SELECTION;
    m_nCurrentSubTool = -1;
  }
  Latch(FindButton(ID_TOOL_SELECTION), on);
}

void CEditBar::SelectTool(UINT id) {
  // Selection is the fallback: an id found neither in the palette nor on the bar leaves it
  // current, with no palette tool.
  m_nCurrentTool = ID_TOOL_SELECTION;
  m_nCurrentSubTool = -1;
  if (m_pGraphics && m_pGraphics->FindButton(id)) {
    m_nCurrentTool = ID_TOOL_GRAPHICS;
    m_nCurrentSubTool = static_cast<int>(id);
    m_pGraphics->ShowWindow(SW_HIDE);
  } else if (FindButton(id)) {
    m_nCurrentTool = id;
  }
  for (const auto& button : m_buttons) {
    // A disabled button is skipped and keeps the state it had.
    if (!button || !button->IsWindowEnabled()) continue;
    Latch(button.get(), static_cast<UINT>(button->GetDlgCtrlID()) == m_nCurrentTool);
  }
  Invalidate(TRUE);
}

void CEditBar::ShowGraphicsPalette() {
  if (!m_pGraphics) return;
  CToolButton* graphics = FindButton(ID_TOOL_GRAPHICS);
  if (!graphics) return;
  CRect button;
  graphics->GetWindowRect(&button);
  CRect palette;
  m_pGraphics->GetWindowRect(&palette);
  int left = button.right;
  // On a screen 1280 wide, a button from 1100 to 1200 and a palette 120 wide would reach 1320, so
  // the palette goes to the button's left, at 980.
  if (left + palette.Width() > GetSystemMetrics(SM_CXSCREEN)) left = button.left - palette.Width();
  m_pGraphics->SetWindowPos(nullptr, left, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (const auto& tool : m_pGraphics->Buttons()) {
    if (tool) Latch(tool.get(), static_cast<int>(tool->GetDlgCtrlID()) == m_nCurrentSubTool);
  }
  m_pGraphics->ShowWindow(SW_SHOW);
}

BOOL FilterGraphicsPaletteMessage(const MSG* msg) {
  if (!g_palette || !g_palette->m_hWnd || !g_palette->IsWindowVisible()) return FALSE;
  CRect palette;
  g_palette->GetWindowRect(&palette);
  // The message's point and the window rectangle are both in screen coordinates, so they compare
  // directly.
  const bool outside = !palette.PtInRect(msg->pt);
  switch (msg->message) {
    case WM_MOUSEMOVE:
      return outside;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (!outside) return FALSE;
      g_palette->ShowWindow(SW_HIDE);
      return TRUE;
    // These close the palette wherever the pointer is, even inside it.
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_SYSKEYDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      g_palette->ShowWindow(SW_HIDE);
      return TRUE;
    default:
      return FALSE;
  }
}
