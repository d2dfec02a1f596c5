// Tool buttons and the main, sub and edit bars with the graphics palette.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "app/editor/frame/EditBar.h"
#include "app/editor/frame/MainBar.h"
#include "app/editor/frame/StretchToolButton.h"
#include "app/editor/frame/SubBar.h"
#include "app/editor/frame/ToolButtonLayout.h"
#include "app/res/resource.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/ui/frames/FrameWnd.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/testing/Driver.h"

namespace {

// A frame with the three bars, as the main window has them.
class BarsFrame : public ::testing::Test {
 protected:
  // The frame comes first because it is the parent of the bars. RecalcLayout then docks them, main
  // and sub bar at the top and edit bar at the left, and the tests measure positions only after
  // that.
  void SetUp() override {
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 600)));
    app.m_pMainWnd = frame;
    constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;
    ASSERT_TRUE(mainBar.Create(frame, IDD_MAIN_BAR, kStyle | CBRS_TOP, 122));
    ASSERT_TRUE(subBar.Create(frame, IDD_SUB_BAR, kStyle | CBRS_TOP, 123));
    ASSERT_TRUE(editBar.Create(frame, IDD_EDIT_BAR, kStyle | CBRS_LEFT, 124));
    frame->RecalcLayout();
  }
  // The bars go before their parent, and the application lets go of its main window pointer before
  // that window is destroyed.
  void TearDown() override {
    mainBar.DestroyWindow();
    subBar.DestroyWindow();
    editBar.DestroyWindow();
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
  }
  // Gives a control's rectangle in the client coordinates of its parent, so the expected numbers
  // do not depend on where the frame stands on the screen.
  static CRect InParent(CWnd* control) {
    CRect r;
    control->GetWindowRect(&r);
    control->GetParent()->ScreenToClient(&r);
    return r;
  }

  CWinApp app{"BarsTest"};
  ui::testing::Driver driver;
  CFrameWnd* frame = nullptr;
  CMainBar mainBar;
  CSubBar subBar;
  CEditBar editBar;
};

// Checks the order in which the conditions count. Latched wins over everything, even a press; then
// comes disabled, even under the mouse. Otherwise a captured button is pressed only while the item
// is reported as selected, and without capture the mouse over it makes it hot.
TEST(ToolButtonState, FollowsTheDrawItemRecordAndTheMouse) {
  struct Case {
    int before;
    BOOL hover;
    bool captured;
    UINT itemState;
    int after;
  } cases[] = {
      {CToolButton::kLatched, TRUE, true, ODS_SELECTED, CToolButton::kLatched},
      {CToolButton::kNormal, TRUE, false, ODS_DISABLED, CToolButton::kDisabled},
      {CToolButton::kNormal, TRUE, false, 0, CToolButton::kHot},
      {CToolButton::kHot, TRUE, true, ODS_SELECTED, CToolButton::kPressed},
      {CToolButton::kPressed, TRUE, true, 0, CToolButton::kNormal},  // pressed and dragged off
      {CToolButton::kHot, FALSE, false, 0, CToolButton::kNormal},
  };
  WNDCLASSA wc{0, DefWindowProcW, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "ToolButtonHost"};
  RegisterClassA(&wc);
  const HWND host = CreateWindowExA(0, "ToolButtonHost", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  const HWND control = CreateWindowExA(0, "Button", "", WS_CHILD | BS_OWNERDRAW, 0, 0, 20, 20, host, nullptr, nullptr, nullptr);
  // Each case attaches a new button object to the same control. It must be detached at the end of
  // the round, so that the next object can take the control over.
  for (const Case& c : cases) {
    CToolButton button;
    button.SubclassWindow(control);
    button.m_nState = c.before;
    button.m_bHover = c.hover;
    // The capture is really set on the window, as it is not part of the draw item record. It is
    // released after each case so that it does not reach the next one.
    if (c.captured) SetCapture(control);
    // The record carries no DC, because only the state is worked out here and nothing is drawn.
    DRAWITEMSTRUCT dis{ODT_BUTTON, 0, 0, ODA_DRAWENTIRE, c.itemState, control, nullptr, RECT{0, 0, 20, 20}, 0};
    button.UpdateState(&dis);
    EXPECT_EQ(button.m_nState, c.after) << c.before << " " << c.itemState;
    ReleaseCapture();
    button.UnsubclassWindow();
  }
  DestroyWindow(host);
}

TEST_F(BarsFrame, TheMainBarTakesItsTableLayoutAndLatchesOnlyItsTwoButtons) {
  EXPECT_EQ(InParent(mainBar.GetDlgItem(ID_FILE_NEW)), CRect(4, 8, 55, 39));
  EXPECT_EQ(InParent(mainBar.GetDlgItem(ID_EDITING_FACE)), CRect(601, 18, 640, 49));
  // The union of the controls with the same margin right and bottom (the
  // frame then stretches the bar along its edge).
  EXPECT_EQ(mainBar.m_sizeDefault.cx, 640 + 2);
  EXPECT_EQ(mainBar.Buttons().size(), 13u);
  for (UINT id : {ID_FIT_IN_WINDOW, ID_DISPLAY_GRID}) {
    mainBar.SetButtonLatched(id, TRUE);
    EXPECT_TRUE(mainBar.IsButtonLatched(id)) << id;
  }
  // A button outside the two latching ones ignores the request: it neither reports itself as
  // latched nor changes its state.
  mainBar.SetButtonLatched(ID_FILE_NEW, TRUE);
  EXPECT_FALSE(mainBar.IsButtonLatched(ID_FILE_NEW));
  EXPECT_EQ(mainBar.FindButton(ID_FILE_NEW)->m_nState, CToolButton::kNormal);
}

TEST_F(BarsFrame, ReleasingLeavesAButtonThatIsNotLatchedAsItIs) {
  // The view releases the style and tool buttons on every idle pass; a hot
  // or disabled button put back to normal would be drawn again, take its
  // state again in the drawing and be reset again: a repaint for ever.
  subBar.Activate();
  editBar.Activate();
  struct Case {
    CToolButtonBar* bar;
    UINT id;
    int state;
    bool enabled;
  } cases[] = {
      {&subBar, ID_BOLD, CToolButton::kHot, true},
      {&subBar, ID_ITALIC, CToolButton::kDisabled, false},
      {&subBar, ID_ALIGN_LEFT, CToolButton::kPressed, true},
      {&editBar, ID_IMPORT_TEXT, CToolButton::kHot, true},
      {&editBar, ID_IMPORT_PICTURE, CToolButton::kDisabled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CToolButton* button = c.bar->FindButton(c.id);
    ASSERT_NE(button, nullptr);
    button->EnableWindow(c.enabled);
    button->m_nState = c.state;
    // Clears any painting still due, for instance from EnableWindow, so that an update region
    // found below can come only from the latch call.
    button->ValidateRect(nullptr);
    // The two bars release in different ways. On the edit bar, latching the selection tool
    // releases the other tools as a side effect; on the sub bar the button itself is unlatched.
    if (c.bar == &editBar) {
      c.bar->SetButtonLatched(ID_TOOL_SELECTION, TRUE);
    } else {
      c.bar->SetButtonLatched(c.id, FALSE);
    }
    // The state must be exactly what it was, not normal, and no repaint may have been asked for.
    EXPECT_EQ(button->m_nState, c.state);
    EXPECT_FALSE(button->GetUpdateRect(nullptr)) << "the button was drawn again";
    // A disabled button is not latched either: the update pass would make
    // it disabled again at once.
    c.bar->SetButtonLatched(c.bar == &editBar ? ID_TOOL_SELECTION : c.id, TRUE);
    if (!c.enabled) {
      EXPECT_EQ(button->m_nState, CToolButton::kDisabled);
    }
    button->EnableWindow(TRUE);
  }
}

// Follows one latched button through the update pass: untouched before Activate, disabled after
// it, and normal when it is enabled again, with the latch lost on the way.
TEST_F(BarsFrame, TheUpdatePassWaitsForActivationAndUnlatchesDisabledButtons) {
  mainBar.SetButtonLatched(ID_DISPLAY_GRID, TRUE);
  // No handler: disabled once the bar is active, not before.
  mainBar.OnUpdateCmdUI(frame, TRUE);
  EXPECT_EQ(mainBar.FindButton(ID_DISPLAY_GRID)->m_nState, CToolButton::kLatched);
  mainBar.Activate();
  mainBar.OnUpdateCmdUI(frame, TRUE);
  EXPECT_EQ(mainBar.FindButton(ID_DISPLAY_GRID)->m_nState, CToolButton::kDisabled);
  // Enabled again (no auto-disable): it comes back unlatched.
  mainBar.OnUpdateCmdUI(frame, FALSE);
  // The window is enabled by hand, since the pass with FALSE does not disable commands for want of
  // a handler. The next pass then finds an enabled window with a disabled state and sets it to
  // normal.
  mainBar.FindButton(ID_DISPLAY_GRID)->EnableWindow(TRUE);
  mainBar.OnUpdateCmdUI(frame, FALSE);
  EXPECT_EQ(mainBar.FindButton(ID_DISPLAY_GRID)->m_nState, CToolButton::kNormal);
}

TEST_F(BarsFrame, TheSubBarHidesWhatDoesNotFitAndKeepsItsRightGroupAtTheEdge) {
  subBar.Activate();
  // At a frame width of 900 the first and the far tools both fit.
  for (UINT id : {ID_BOLD, ID_ALIGN_VERTICAL}) EXPECT_TRUE(subBar.GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;
  for (UINT id : {ID_BOLD, ID_ALIGN_JUSTIFY}) {
    subBar.SetButtonLatched(id, TRUE);
    EXPECT_TRUE(subBar.IsButtonLatched(id));
  }
  subBar.SetButtonLatched(ID_BRING_TO_FRONT, TRUE);
  EXPECT_FALSE(subBar.IsButtonLatched(ID_BRING_TO_FRONT));

  // A narrow window: the far tools go, the right group follows the edge.
  CRect client;
  subBar.GetClientRect(&client);
  // The distance from the bar's right edge to the left of the Hide button is measured in the wide
  // window, so the check after narrowing needs no fixed position.
  const int offset = client.right - InParent(subBar.GetDlgItem(ID_HIDE_SUB_TOOLS)).left;
  frame->MoveWindow(0, 0, 430, 600);
  subBar.GetClientRect(&client);
  // Makes sure the bar really shrank with the frame; otherwise the unchanged distance below would
  // prove nothing.
  EXPECT_LT(client.right, 430);
  EXPECT_EQ(client.right - InParent(subBar.GetDlgItem(ID_HIDE_SUB_TOOLS)).left, offset);
  // IDC_BAR_8 starts 27 pixels to the right of the Hide button, so its distance to the edge is
  // smaller by 27.
  EXPECT_EQ(client.right - InParent(subBar.GetDlgItem(IDC_BAR_8)).left, offset - 27);
  EXPECT_FALSE(subBar.GetDlgItem(ID_ALIGN_VERTICAL)->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(subBar.GetDlgItem(ID_FONT_NAME)->GetStyle() & WS_VISIBLE);
  for (UINT id : {IDC_BAR_7, ID_HIDE_SUB_TOOLS, IDC_BAR_8}) EXPECT_TRUE(subBar.GetDlgItem(id)->GetStyle() & WS_VISIBLE) << id;

  // Hide: only the right group stays; Show brings back what fits.
  subBar.ToggleSubTools();
  EXPECT_FALSE(subBar.GetDlgItem(ID_FONT_NAME)->GetStyle() & WS_VISIBLE);
  // Show and Hide take turns: only the one that can be used now is visible.
  EXPECT_TRUE(subBar.GetDlgItem(ID_SHOW_SUB_TOOLS)->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(subBar.GetDlgItem(ID_HIDE_SUB_TOOLS)->GetStyle() & WS_VISIBLE);
  subBar.ToggleSubTools();
  EXPECT_TRUE(subBar.GetDlgItem(ID_FONT_NAME)->GetStyle() & WS_VISIBLE);
  // Bringing the tools back does not override the width: the vertical alignment button still does
  // not fit in 430 pixels and stays hidden.
  EXPECT_FALSE(subBar.GetDlgItem(ID_ALIGN_VERTICAL)->GetStyle() & WS_VISIBLE);

  subBar.SetTextColor(RGB(1, 2, 3));
  EXPECT_EQ(subBar.GetTextColor(), RGB(1, 2, 3));
}

TEST_F(BarsFrame, TheEditBarSelectsToolsAndPlacesItsPalette) {
  editBar.Activate();
  CGraphicsDlg* palette = editBar.GetGraphicsPalette();
  ASSERT_NE(palette, nullptr);
  EXPECT_FALSE(palette->IsWindowVisible());
  // Names longer than 48 pixels widen the bar and the palette alike.
  CRect button;
  editBar.GetDlgItem(ID_TOOL_SELECTION)->GetClientRect(&button);
  // A button is 93 pixels wide for a text of 48 and grows pixel by pixel with it: a text width of
  // 60 gives 93 + 60 - 48 = 105.
  EXPECT_EQ(button.Width(), 93 + editBar.GetTextWidth() - 48);
  CRect tool;
  palette->GetDlgItem(ID_TOOL_LINE)->GetClientRect(&tool);
  EXPECT_EQ(tool.Width(), button.Width());

  editBar.ShowGraphicsPalette();
  EXPECT_TRUE(palette->IsWindowVisible());
  CRect graphics, popup;
  editBar.GetDlgItem(ID_TOOL_GRAPHICS)->GetWindowRect(&graphics);
  palette->GetWindowRect(&popup);
  // The palette opens with its top left corner at the top right corner of the graphics button.
  EXPECT_EQ(popup.left, graphics.right);
  EXPECT_EQ(popup.top, graphics.top);

  // A shape from the palette is recorded in two parts: the current tool is the graphics group,
  // whose button is latched, and the sub tool is the shape itself. Choosing it also closes the
  // palette.
  editBar.SelectTool(ID_TOOL_CIRCLE);
  EXPECT_EQ(editBar.GetCurrentTool(), static_cast<UINT>(ID_TOOL_GRAPHICS));
  EXPECT_EQ(editBar.GetCurrentSubTool(), ID_TOOL_CIRCLE);
  EXPECT_FALSE(palette->IsWindowVisible());
  EXPECT_TRUE(editBar.IsButtonLatched(ID_TOOL_GRAPHICS));
  editBar.SelectTool(ID_IMPORT_TEXT);
  EXPECT_TRUE(editBar.IsButtonLatched(ID_IMPORT_TEXT));
  EXPECT_FALSE(editBar.IsButtonLatched(ID_TOOL_GRAPHICS));
  // Latching a tool button directly does the same as choosing the tool: it becomes the current one
  // and the earlier tool is released, so the tools behave like radio buttons.
  editBar.SetButtonLatched(ID_TOOL_SELECTION, TRUE);
  EXPECT_EQ(editBar.GetCurrentTool(), static_cast<UINT>(ID_TOOL_SELECTION));
  EXPECT_FALSE(editBar.IsButtonLatched(ID_IMPORT_TEXT));
  EXPECT_TRUE(editBar.IsButtonLatched(ID_TOOL_SELECTION));

  // At the right edge of the screen the palette opens to the left.
  frame->MoveWindow(GetSystemMetrics(SM_CXSCREEN) - 150, 0, 150, 600);
  editBar.ShowGraphicsPalette();
  editBar.GetDlgItem(ID_TOOL_GRAPHICS)->GetWindowRect(&graphics);
  palette->GetWindowRect(&popup);
  EXPECT_EQ(popup.right, graphics.left);
}

// Two results are checked for each message: whether the filter swallows it, and whether the
// palette stays open. Moves outside are swallowed without closing it, ordinary keys pass, and a
// left press inside passes to the palette. Releasing the left button outside, a right press, a
// system key or a press on a window frame is swallowed and closes it, the last three even when the
// point is inside.
TEST_F(BarsFrame, TheOpenPaletteSwallowsTheMouseOutsideIt) {
  editBar.Activate();
  editBar.ShowGraphicsPalette();
  CRect popup;
  editBar.GetGraphicsPalette()->GetWindowRect(&popup);
  const POINT inside{popup.left + 5, popup.top + 5};
  const POINT outside{popup.right + 50, popup.bottom + 50};
  struct Case {
    UINT message;
    POINT at;
    BOOL swallowed;
    bool stillShown;
  } cases[] = {
      {WM_MOUSEMOVE, inside, FALSE, true},   {WM_MOUSEMOVE, outside, TRUE, true},
      {WM_KEYDOWN, outside, FALSE, true},    {WM_LBUTTONDOWN, inside, FALSE, true},
      {WM_LBUTTONUP, outside, TRUE, false},  {WM_RBUTTONDOWN, inside, TRUE, false},
      {WM_SYSKEYDOWN, inside, TRUE, false},  {WM_NCLBUTTONDOWN, inside, TRUE, false},
  };
  for (const Case& c : cases) {
    // Shown again for every case, because the one before may have closed it.
    editBar.ShowGraphicsPalette();
    // The point is given only in the message's own screen position; lParam stays 0. The message is
    // addressed to the frame, so it is the point and not the target window that tells inside from
    // outside.
    MSG msg{frame->m_hWnd, c.message, 0, 0, 0, c.at};
    EXPECT_EQ(FilterGraphicsPaletteMessage(&msg), c.swallowed) << c.message;
    EXPECT_EQ(editBar.GetGraphicsPalette()->IsWindowVisible() != FALSE, c.stillShown) << c.message;
  }
  editBar.GetGraphicsPalette()->ShowWindow(SW_HIDE);
  MSG move{frame->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, outside};
  EXPECT_FALSE(FilterGraphicsPaletteMessage(&move)) << "a hidden palette lets everything pass";
}

TEST_F(BarsFrame, ADisabledButtonStillShowsTheShapesOfItsPicture) {
  // A disabled picture keeps the inner lines of its glyph in greys: a solid
  // glyph (the Save disk, the Template page) would otherwise be a plain
  // grey square.
  struct Case {
    CToolButtonBar* bar;
    UINT id;
    int glyphCentre;  // the glyph is centred in the image or its left margin
  } cases[] = {{&mainBar, ID_BAR_SAVE, 25}, {&editBar, ID_FILE_TEMPLATE, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CToolButton* button = c.bar->FindButton(c.id);
    ASSERT_NE(button, nullptr);
    IMAGEINFO info{};
    // The size is taken from the image list, since the two bars have pictures of different sizes.
    ASSERT_TRUE(button->m_images.GetImageInfo(CToolButton::kDisabled, &info));
    const int width = info.rcImage.right - info.rcImage.left;
    const int height = info.rcImage.bottom - info.rcImage.top;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    HDC hdc = CreateImageDC(surface);
    // Draws the stored disabled picture straight from the image list, without the button, its text
    // or its state.
    ImageList_Draw(button->m_images, CToolButton::kDisabled, hdc, 0, 0, ILD_NORMAL);
    DeleteDC(hdc);
    cairo_surface_flush(surface);
    std::vector<uint32_t> colours;
    // Looks at 11 by 11 pixels around the centre of the glyph: for a centre of 25 these are the
    // columns 20 to 30. The colours found are gathered without duplicates.
    for (int y = height / 2 - 5; y <= height / 2 + 5; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                          y * cairo_image_surface_get_stride(surface));
      for (int x = c.glyphCentre - 5; x <= c.glyphCentre + 5; ++x) {
        // The top byte of an RGB24 pixel is unused in cairo, so it is masked off before comparing.
        const uint32_t colour = row[x] & 0xFFFFFF;
        if (std::find(colours.begin(), colours.end(), colour) == colours.end()) colours.push_back(colour);
      }
    }
    cairo_surface_destroy(surface);
    EXPECT_GE(colours.size(), 2u) << "the inside of the disabled picture is one flat grey";
  }
}

TEST(StretchToolButton, KeepsItsMarginsAndTilesTheMiddle) {
  CWinApp app("StretchTest");
  WNDCLASSA wc{0, DefWindowProcW, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "StretchHost"};
  RegisterClassA(&wc);
  const HWND host = CreateWindowExA(0, "StretchHost", "", WS_POPUP, 0, 0, 300, 60, nullptr, nullptr, nullptr, nullptr);
  // The control is 186 pixels wide and the picture only 93. With margins of 30 and 15 the picture
  // has 48 columns between them, which have to fill 186 - 45 = 141 in the button.
  CreateWindowExA(0, "Button", "Selection", WS_CHILD | BS_OWNERDRAW, 0, 0, 186, 29, host,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_TOOL_SELECTION)), nullptr, nullptr);
  // A missing latched picture falls back to the normal one.
  const ToolButtonRow rows[] = {{ID_TOOL_SELECTION, {494, 495, 496, 9999, 498}, 544}};
  std::vector<std::unique_ptr<CToolButton>> buttons;
  BuildToolButtons(CWnd::FromHandle(host), rows, 1, RUNTIME_CLASS(CStretchToolButton), 93, 29, buttons);
  auto* button = static_cast<CStretchToolButton*>(buttons[0].get());
  button->m_nLeftMargin = 30;
  button->m_nRightMargin = 15;
  // The picture that is missing still takes its place in the list, so the states keep their
  // positions.
  EXPECT_EQ(button->m_images.GetImageCount(), 5);

  // Draws the button in the given state on a fresh surface, which the caller has to destroy.
  // DrawItem works the state out again from the hover flag and the record, so both have to be set
  // to match the picture wanted.
  auto draw = [&](int state, BOOL hover = FALSE) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 186, 29);
    HDC hdc = CreateImageDC(surface);
    button->m_nState = state;
    button->m_bHover = hover;
    DRAWITEMSTRUCT dis{ODT_BUTTON, ID_TOOL_SELECTION, 0, ODA_DRAWENTIRE, 0, button->m_hWnd, hdc, RECT{0, 0, 186, 29}, 0};
    button->DrawItem(&dis);
    DeleteDC(hdc);
    cairo_surface_flush(surface);
    return surface;
  };
  auto pixel = [](cairo_surface_t* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
  };
  // Starts from the normal state with the mouse over it; the drawing itself turns the button hot.
  cairo_surface_t* hot = draw(CToolButton::kNormal, TRUE);
  // The hot face's frame sits flush at the right edge; the middle of the
  // picture (its plain face) fills the space between the margins.
  EXPECT_EQ(pixel(hot, 185, 14), 0x7EB4EAu);
  // Columns 92 and 150 both lie between the margins, which leave 30 to 170 for the middle. 150 is
  // beyond the picture's own 93 columns, so it shows that the filling goes on.
  EXPECT_EQ(pixel(hot, 92, 14), 0xE5F1FBu);
  EXPECT_EQ(pixel(hot, 150, 14), 0xE5F1FBu);
  // The text starts after the left margin: dark pixels right of x 30 only.
  bool textAfterMargin = false;
  for (int x = 30; x < 90 && !textAfterMargin; ++x) {
    // The colour is compared as one number, so red, the highest byte, decides: anything with red
    // below 0x40 counts as dark.
    for (int y = 8; y < 22; ++y) textAfterMargin = textAfterMargin || pixel(hot, x, y) < 0x404040;
  }
  EXPECT_TRUE(textAfterMargin);
  cairo_surface_destroy(hot);
  cairo_surface_t* normal = draw(CToolButton::kNormal);
  cairo_surface_t* latched = draw(CToolButton::kLatched);
  // Compares every seventh pixel along row 1: with its own picture missing, the latched button
  // must look like the normal one there.
  for (int x = 0; x < 186; x += 7) EXPECT_EQ(pixel(latched, x, 1), pixel(normal, x, 1)) << x;
  cairo_surface_destroy(normal);
  cairo_surface_destroy(latched);
  // The button objects are released while the control they are attached to still exists.
  buttons.clear();
  DestroyWindow(host);
}

}  // namespace
