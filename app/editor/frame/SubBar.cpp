/*
 * Lays out the sub bar's controls and decides which of them are visible. InitButtons places the
 * controls, builds the buttons and measures the right group; LayOut depends on those measurements
 * each time the bar is resized, activated or toggled. The shown flag is read from the profile in
 * InitButtons and written back in the destructor.
 */
#include "app/editor/frame/SubBar.h"

#include "app/editor/frame/ColorToolButton.h"
#include "app/editor/frame/ToolButtonLayout.h"
#include "app/res/resource.h"
#include "platform/ui/application/WinApp.h"

namespace {

// The order matters: LayOut treats the first kLeftControls rows as the tools that may be hidden,
// so a tool added there goes before IDC_BAR_7 and raises that count. The Show and Hide buttons
// share one place, and only one of them is visible at a time.
constexpr ToolLayoutRow kLayout[] = {
    {ID_FONT_NAME, 4, 2, 185, -1},       {IDC_BAR_1, 191, 3, 2, 21},        {ID_FONT_SIZE, 195, 2, 50, -1},
    {IDC_BAR_2, 247, 3, 2, 21},          {ID_TEXT_COLOR, 251, 3, 23, 20},   {IDC_BAR_3, 276, 3, 2, 21},
    {ID_BOLD, 280, 3, 23, 20},           {ID_ITALIC, 303, 3, 23, 20},       {ID_UNDERLINE, 326, 3, 23, 20},
    {ID_SHADOW, 349, 3, 23, 20},         {IDC_BAR_4, 374, 3, 2, 21},        {ID_ALIGN_LEFT, 378, 3, 23, 20},
    {ID_ALIGN_CENTER, 401, 3, 23, 20},   {ID_ALIGN_RIGHT, 424, 3, 23, 20},  {ID_ALIGN_JUSTIFY, 447, 3, 23, 20},
    {IDC_BAR_5, 472, 3, 2, 21},          {ID_BRING_TO_FRONT, 476, 3, 23, 20}, {ID_BRING_FORWARD, 499, 3, 23, 20},
    {ID_SEND_BACKWARD, 522, 3, 23, 20},  {ID_SEND_TO_BACK, 545, 3, 23, 20}, {IDC_BAR_6, 570, 3, 2, 21},
    {ID_ALIGN_HORIZONTAL, 574, 3, 23, 20}, {ID_ALIGN_VERTICAL, 597, 3, 23, 20}, {IDC_BAR_7, 622, 3, 2, 21},
    {ID_SHOW_SUB_TOOLS, 626, 3, 23, 20}, {ID_HIDE_SUB_TOOLS, 626, 3, 23, 20}, {IDC_BAR_8, 653, 8, -1, -1},
};
// The controls left of the right group, and the right group.
constexpr size_t kLeftControls = 23;
// A control's index here is also its index in m_rightOffsets.
constexpr UINT kRightGroup[4] = {IDC_BAR_7, ID_SHOW_SUB_TOOLS, ID_HIDE_SUB_TOOLS, IDC_BAR_8};

// The text colour row has to stay first, because InitButtons builds it apart from the others, as a
// colour button.
constexpr ToolButtonRow kButtons[] = {
    {ID_TEXT_COLOR, {408, 409, 410, 411, 412}, 0},      {ID_BOLD, {413, 414, 415, 416, 417}, 0},
    {ID_ITALIC, {418, 419, 420, 421, 422}, 0},          {ID_UNDERLINE, {423, 424, 425, 426, 427}, 0},
    {ID_SHADOW, {428, 429, 430, 431, 432}, 0},          {ID_ALIGN_LEFT, {433, 434, 435, 436, 437}, 0},
    {ID_ALIGN_CENTER, {438, 439, 440, 441, 442}, 0},    {ID_ALIGN_RIGHT, {443, 444, 445, 446, 447}, 0},
    {ID_ALIGN_JUSTIFY, {448, 449, 450, 451, 452}, 0},   {ID_BRING_TO_FRONT, {453, 454, 455, 456, 457}, 0},
    {ID_BRING_FORWARD, {458, 459, 460, 461, 462}, 0},   {ID_SEND_BACKWARD, {463, 464, 465, 466, 467}, 0},
    {ID_SEND_TO_BACK, {468, 469, 470, 471, 472}, 0},    {ID_ALIGN_HORIZONTAL, {473, 474, 475, 476, 477}, 0},
    {ID_ALIGN_VERTICAL, {478, 479, 480, 481, 482}, 0},  {ID_SHOW_SUB_TOOLS, {483, 484, 485, 486, 487}, 0},
    {ID_HIDE_SUB_TOOLS, {488, 489, 490, 491, 492}, 0},
};

// A range test on resource ids: whatever is numbered from ID_BOLD to ID_ALIGN_JUSTIFY counts as
// latchable, so renumbering those ids changes the behaviour.
bool Latchable(UINT id) { return id >= ID_BOLD && id <= ID_ALIGN_JUSTIFY; }

CRect RectIn(CWnd* parent, CWnd* control) {
  CRect r;
  control->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

}  // namespace

IMPLEMENT_DYNCREATE(CSubBar, CToolButtonBar)

BEGIN_MESSAGE_MAP(CSubBar, CToolButtonBar)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CSubBar::CSubBar() = default;

CSubBar::~CSubBar() {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Config", "IsShowSubBar", m_bSubToolsShown);
}

void CSubBar::InitButtons() {
  LayOutTemplateControls(this, kLayout, std::size(kLayout));
  // The text colour is a colour button; the others are plain tool buttons.
  BuildToolButtons(this, kButtons, 1, RUNTIME_CLASS(CColorToolButton), 23, 20, m_buttons);
  // Built into a list of their own and appended, so that the colour button stays at the front,
  // where the next step looks for it.
  std::vector<std::unique_ptr<CToolButton>> rest;
  BuildToolButtons(this, kButtons + 1, std::size(kButtons) - 1, RUNTIME_CLASS(CToolButton), 23, 20, rest);
  for (auto& button : rest) m_buttons.push_back(std::move(button));
  if (auto* colour = dynamic_cast<CColorToolButton*>(m_buttons.front().get())) {
    colour->m_colorRect = CRect(3, 14, 20, 17);
    colour->m_color = 0;
  }
  CRect client;
  GetClientRect(&client);
  CRect group;
  for (int i = 0; i < 4; ++i) {
    const CRect r = RectIn(this, GetDlgItem(static_cast<int>(kRightGroup[i])));
    // Distance from the bar's right edge to the control's left edge, which LayOut preserves. In a
    // bar 800 wide, a control at 622 gets 178; when the bar grows to 1000, it moves to 822.
    m_rightOffsets[i] = client.right - r.left;
    if (i == 0) {
      group = r;
    } else {
      group.UnionRect(&group, &r);
    }
  }
  group.InflateRect(2, 0);
  m_nRightGroupWidth = group.Width();
  m_nRightGroupHeight = group.Height();
  if (CWinApp* app = AfxGetApp()) {
    // The current value serves as the default when the profile has no entry.
    m_bSubToolsShown = app->GetProfileInt("Config", "IsShowSubBar", m_bSubToolsShown) != 0;
  }
  GetDlgItem(ID_HIDE_SUB_TOOLS)->ShowWindow(m_bSubToolsShown ? SW_SHOW : SW_HIDE);
  GetDlgItem(ID_SHOW_SUB_TOOLS)->ShowWindow(m_bSubToolsShown ? SW_HIDE : SW_SHOW);
}

// The left tools are never moved, only shown or hidden. With 600 pixels and a right group of 100,
// the free part ends at 500: a tool from 476 to 499 shows, one from 499 to 522 does not.
void CSubBar::LayOut(bool resized) {
  CRect client;
  GetClientRect(&client);
  // An empty bar has no room to judge by, so the controls keep their state until a real size
  // arrives.
  if (client.IsRectEmpty()) return;
  CRect free = client;
  free.right -= m_nRightGroupWidth;
  for (size_t i = 0; i < kLeftControls; ++i) {
    CWnd* control = GetDlgItem(static_cast<int>(kLayout[i].id));
    if (!control) continue;
    const CRect r = RectIn(this, control);
    const bool fits = r.left >= free.left && r.right <= free.right && r.top >= free.top && r.bottom <= free.bottom;
    control->ShowWindow(m_bSubToolsShown && fits ? SW_SHOW : SW_HIDE);
  }
  if (!resized) return;
  for (int i = 0; i < 4; ++i) {
    CWnd* control = GetDlgItem(static_cast<int>(kRightGroup[i]));
    CRect r = RectIn(this, control);
    r.OffsetRect(client.right - m_rightOffsets[i] - r.left, 0);
    control->MoveWindow(&r);
  }
}

void CSubBar::OnSize(UINT type, int cx, int cy) {
  CToolButtonBar::OnSize(type, cx, cy);
  // A hidden bar is skipped here; Activate lays it out in full and so catches up with sizes missed
  // meanwhile.
  if (IsWindowVisible()) LayOut(true);
}

void CSubBar::Activate() {
  CToolButtonBar::Activate();
  LayOut(true);
}

void CSubBar::ToggleSubTools() {
  m_bSubToolsShown = !m_bSubToolsShown;
  GetDlgItem(ID_HIDE_SUB_TOOLS)->ShowWindow(m_bSubToolsShown ? SW_SHOW : SW_HIDE);
  GetDlgItem(ID_SHOW_SUB_TOOLS)->ShowWindow(m_bSubToolsShown ? SW_HIDE : SW_SHOW);
  // The bar's width has not changed, so the right group can stay where it is.
  LayOut(false);
}

BOOL CSubBar::IsButtonLatched(UINT id) const {
  // Ids that cannot latch, and buttons that are not found, count as not latched.
  CToolButton* button = Latchable(id) ? FindButton(id) : nullptr;
  return button && button->m_nState == CToolButton::kLatched;
}

void CSubBar::SetButtonLatched(UINT id, BOOL on) {
  if (Latchable(id)) Latch(FindButton(id), on);
}

COLORREF CSubBar::GetTextColor() const {
  // The cast gives null both for a missing button and for one of another class.
  auto* colour = dynamic_cast<CColorToolButton*>(FindButton(ID_TEXT_COLOR));
  return colour ? colour->m_color : 0;
}

void CSubBar::SetTextColor(COLORREF color) {
  if (auto* colour = dynamic_cast<CColorToolButton*>(FindButton(ID_TEXT_COLOR))) {
    colour->m_color = color;
    colour->Invalidate(TRUE);
  }
}
