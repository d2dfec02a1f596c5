// The column of controls the browser sheet puts beside its pages in place
// of the sheet's button row.

#include <algorithm>

#include "app/browser/sheet/ViewerSheet.h"
#include "app/drawlib/geometry/Geometry.h"
#include "app/res/resource.h"
#include "platform/base/types/RectFunctions.h"
#include "platform/ui/window/CommCtrl.h"

namespace {

constexpr int kMinimumButtonWidth = 88;
// The column is this much wider than the lower controls: an OK button 75 wide counts as 88, giving
// a column of 128 with lower controls of 88.
constexpr int kColumnExtra = 40;
constexpr int kSizeTextInset = 12;
constexpr int kSliderInset = 2;

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

RECT RectOf(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

}  // namespace

// Takes its measures from the framework's own layout: m is the tab control's left margin, c about
// half of it and b the height of a button. Needs the tab control, OK and Cancel to exist, and
// makes windows, so it must run once per dialog.
void CViewerSheet::LayoutExtraControls() {
  const HWND tab = GetTabControl();
  CWnd* ok = GetDlgItem(IDOK);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  // Without these there is nothing to measure, and the extra controls stay without windows, which
  // UpdateButtons and OnPaint allow for.
  if (!tab || !ok || !cancel) return;
  RECT tabRect{};
  ::GetWindowRect(tab, &tabRect);
  ScreenToClient(&tabRect);
  RECT firstItem{};
  ::SendMessageW(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&firstItem));
  RECT okRect{};
  ok->GetWindowRect(&okRect);
  const int m = tabRect.left;
  const int c = RoundHalfAway(m / 2.0);
  const int b = okRect.bottom - okRect.top;

  const int x0 = tabRect.right + m;
  // The item's rectangle is relative to the tab control, so adding its top puts OK level with the
  // lower edge of the tabs.
  const int y0 = tabRect.top + firstItem.bottom;
  const int W = std::max<int>(okRect.right - okRect.left, kMinimumButtonWidth) + kColumnExtra;
  ok->MoveWindow(x0, y0, W, b);
  cancel->MoveWindow(x0, y0 + b + c, W, b);
  if (CWnd* help = GetDlgItem(IDHELP)) help->ShowWindow(SW_HIDE);

  // The page's font makes the new controls match the pages; the sheet's own font serves when no
  // page is active.
  const HFONT font = GetActivePage() ? GetActivePage()->GetFont() : GetFont();
  auto made = [&](CWnd& control) {
    control.SetFont(font, FALSE);
    return control.m_hWnd;
  };
  // The kind's own buttons.
  int y = y0 + b + c + 2 * b + 5 * c - (b + c);
  // Moves y down before placing the button, so y starts one step short. With b 23 and c 4 it
  // starts at y0 + 66, and the buttons land at y0 + 93, y0 + 120 and so on. WS_GROUP goes to the
  // first button alone, so the arrow keys treat the row as one group.
  auto nextButton = [&](CButton& button, UINT text, UINT id, DWORD group) {
    y += b + c;
    button.Create(LoadText(text), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | group, RectOf(x0, y, W, b), this, id);
    made(button);
  };
  int kindButtonsBottom = y0 + b + c;
  if (m_nKind == kPictureSheet) {
    nextButton(m_btnAdjust, IDS_PICTURE_ADJUSTMENT, IDC_VIEWER_ADJUST, WS_GROUP);
    kindButtonsBottom = y + b;
  } else if (m_nKind == kBackgroundSheet) {
    nextButton(m_btnNoBackground, IDS_NO_BACKGROUND, IDC_NO_BACKGROUND, WS_GROUP);
    nextButton(m_btnOptions, IDS_BACKGROUND_OPTIONS, IDC_BACKGROUND_OPTIONS, 0);
    nextButton(m_btnAdjust, IDS_IMAGE_ADJUSTMENT, IDC_VIEWER_ADJUST, 0);
    kindButtonsBottom = y + b;
  }

  // The lower controls, E wide and centred in the column, from the bottom
  // of the tab control upwards.
  const int E = W - kColumnExtra;
  const int left = x0 + (W - E) / 2;
  // Aligns the button's lower edge with that of the tab control; the size group and the preview
  // button are stacked upwards from here.
  const int twainTop = tabRect.bottom - b;
  m_btnTwain.Create(LoadText(IDS_VIEWER_TWAIN), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                    RectOf(left, twainTop, E, b), this, IDC_VIEWER_TWAIN);
  made(m_btnTwain);
  // With b 23 and c 4 the group is 81 high and starts 93 above the TWAIN button, and the preview
  // button starts 35 above the group.
  const int groupHeight = 3 * b + 3 * c;
  const int groupTop = twainTop - 3 * c - groupHeight;
  m_groupSize.Create(LoadText(IDS_VIEWER_SIZE), WS_CHILD | WS_VISIBLE | BS_GROUPBOX, RectOf(left, groupTop, E, groupHeight),
                     this, IDC_VIEWER_SIZE_GROUP);
  made(m_groupSize);
  const int previewTop = groupTop - 3 * c - b;
  m_btnPreview.Create(LoadText(IDS_VIEWER_PREVIEW), WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON,
                      RectOf(left, previewTop, E, b), this, IDC_VIEWER_PREVIEW);
  made(m_btnPreview);
  // Two thirds of a button's height: with b 24 the texts start 16 below the group's top and the
  // slider 32 below it.
  const int q = RoundHalfAway(2.0 * b / 3.0);
  const int centre = x0 + W / 2;
  const int textTop = groupTop + q;
  m_textSmaller.Create(LoadText(IDS_VIEWER_SMALLER), WS_CHILD | WS_VISIBLE | SS_LEFT,
                       RECT{left + kSizeTextInset, textTop, centre, textTop + b}, this, IDC_VIEWER_SIZE_MINUS);
  made(m_textSmaller);
  m_textLarger.Create(LoadText(IDS_VIEWER_LARGER), WS_CHILD | WS_VISIBLE | SS_RIGHT,
                      RECT{centre, textTop, left + E - kSizeTextInset, textTop + b}, this, IDC_VIEWER_SIZE_PLUS);
  made(m_textLarger);
  const int sliderTop = textTop + q;
  m_sliderSize.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS | TBS_TOP,
                      RECT{left + kSliderInset, sliderTop, left + E - kSliderInset, sliderTop + 2 * b}, this,
                      IDC_VIEWER_SIZE);
  made(m_sliderSize);
  m_sliderSize.SetRange(0, 100);
  // Ticks fall at 0, 25, 50, 75 and 100. A page step of 25 changes the thumbnail side by 50
  // pixels.
  m_sliderSize.SetTicFreq(25);
  m_sliderSize.SetPageSize(25);
  // Set after the range, because the control limits a position to the range it has.
  m_sliderSize.SetPos(m_nSizePos);

  if (m_nKind == kBackgroundSheet) {
    const int frameHeight = 3 * b + 3 * c;
    // Centres the frame between the last kind button and the preview button: 200 free pixels and a
    // frame of 81 leave 59 above it.
    const int frameTop = kindButtonsBottom + (previewTop - kindButtonsBottom - frameHeight) / 2;
    m_frameCurrent.Create("", WS_CHILD | WS_VISIBLE | WS_GROUP | SS_BLACKFRAME, RectOf(left, frameTop, E, frameHeight),
                          this, IDC_VIEWER_CURRENT);
  }

  // The sheet's own button row is gone; the column is added at the right.
  RECT window{};
  GetWindowRect(&window);
  // Wider by the column and one margin, lower by one button height: 400 by 350 with W 128, m 8 and
  // b 23 becomes 536 by 327.
  SetWindowPos(nullptr, 0, 0, window.right - window.left + W + m, window.bottom - window.top - b,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Has to come after the resizing, which keeps the upper left corner in place and so moves the
  // sheet off centre.
  CenterWindow();
}
