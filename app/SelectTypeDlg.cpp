/*
 * Offers two picture buttons sized to their captions and reports the clicked one in m_nKind.
 * OnInitDialog depends on its order: the controls are placed at their laid-out sizes, the bold
 * font is made, the buttons are built and their texts measured in that font, and only then are the
 * widths adjusted and the dialog centred. Enter reaches the same click handlers through a posted
 * command.
 */
#include "app/SelectTypeDlg.h"

#include <algorithm>

#include "app/editor/frame/StretchToolButton.h"
#include "app/editor/frame/ToolButtonLayout.h"
#include "app/res/resource.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/gdi/api/LogFont.h"
#include "platform/ui/frames/PaintDC.h"

namespace {

constexpr ToolLayoutRow kLayout[] = {
    {IDC_DISC_LABEL, -1, 15, 195, 45},
    {IDC_DISC_JACKET, -1, 70, 195, 45},
    {IDCANCEL, 130, 130, -1, -1},
};

constexpr ToolButtonRow kButtons[] = {
    {IDC_DISC_LABEL, {545, 546, 547, 548, 549}, 555},
    {IDC_DISC_JACKET, {550, 551, 552, 553, 554}, 555},
};

void Widen(CWnd* window, int delta, bool move) {
  CRect rect;
  window->GetWindowRect(&rect);
  // MoveWindow expects parent client coordinates for a child but screen coordinates for a
  // top-level window. The style is tested too because GetParent can also return the owner of a
  // popup.
  if (CWnd* parent = window->GetParent(); parent != nullptr && (window->GetStyle() & WS_CHILD)) {
    parent->ScreenToClient(&rect);
  }
  if (move) {
    rect.OffsetRect(delta, 0);
  } else {
    rect.right += delta;
  }
  window->MoveWindow(&rect, TRUE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectTypeDlg, CToolButtonDlg)
ON_BN_CLICKED(IDC_DISC_LABEL, &CSelectTypeDlg::OnLabel)
ON_BN_CLICKED(IDC_DISC_JACKET, &CSelectTypeDlg::OnJacket)
END_MESSAGE_MAP()

CSelectTypeDlg::CSelectTypeDlg(CWnd* parent) : CToolButtonDlg(IDD_SELECT_TYPE, parent) {}

BOOL CSelectTypeDlg::OnInitDialog() {
  CToolButtonDlg::OnInitDialog();
  LayOutTemplateControls(this, kLayout, std::size(kLayout));

  LOGFONTA font{};
  if (HFONT dialogFont = GetFont()) ::GetObjectA(dialogFont, sizeof font, &font);
  CClientDC screen(nullptr);
  const int dpi = std::max(1, screen.GetDeviceCaps(LOGPIXELSY));
  // The font grows by 3 points: at 96 dpi a height of -11 is 8 points, which become 11 points and
  // a height of -15. The negative sign asks for character height rather than cell height.
  const int points = MulDiv(std::abs(font.lfHeight), 72, dpi);
  font.lfHeight = -MulDiv(points + 3, dpi, 72);
  font.lfWeight = FW_BOLD;
  m_fontBold.CreateFontIndirect(&font);

  BuildToolButtons(this, kButtons, std::size(kButtons), RUNTIME_CLASS(CStretchToolButton), 195, 45, m_buttons);
  int widest = 0;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_fontBold);
  for (const auto& button : m_buttons) {
    auto* stretch = dynamic_cast<CStretchToolButton*>(button.get());
    if (stretch == nullptr) continue;
    stretch->SetFont(static_cast<HFONT>(m_fontBold.GetSafeHandle()), FALSE);
    stretch->m_nLeftMargin = 55;
    stretch->m_nRightMargin = 15;
    CString text;
    stretch->GetWindowText(text);
    widest = std::max<int>(widest, dc.GetTextExtent(text, text.GetLength()).cx);
  }
  // The bold font must leave the device context before the context is released.
  dc.SelectObject(old);
  FitTextWidth(widest);
  CenterWindow();
  return TRUE;
}

void CSelectTypeDlg::FitTextWidth(int widestText) {
  // A widest text of 150 gives 25: the dialog and both buttons grow by 25 and Cancel moves right
  // by as much. A text of 100 gives -25 and narrows them.
  const int delta = widestText - kLaidOutTextWidth;
  if (delta == 0) return;
  Widen(this, delta, false);
  for (const int id : {IDC_DISC_LABEL, IDC_DISC_JACKET}) {
    if (CWnd* button = GetDlgItem(id)) Widen(button, delta, false);
  }
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) Widen(cancel, delta, true);
}

void CSelectTypeDlg::OnLabel() {
  m_nKind = 1;
  EndDialog(IDOK);
}

void CSelectTypeDlg::OnJacket() {
  m_nKind = 2;
  EndDialog(IDOK);
}

void CSelectTypeDlg::OnOK() {
  // Enter clicks the kind button with the focus and nothing else.
  CWnd* focus = CWnd::GetFocus();
  // The base OnOK is not called, so Enter with the focus elsewhere leaves the dialog open.
  if (focus == nullptr) return;
  const int id = focus->GetDlgCtrlID();
  if (focus->GetParent() == this && (id == IDC_DISC_LABEL || id == IDC_DISC_JACKET)) {
    // Posted rather than sent, so the click handler ends the dialog after this function has
    // returned.
    PostMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(focus->m_hWnd));
  }
}
