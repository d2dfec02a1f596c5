// The editing view driven as a user drives it, without a display
// (ViewSession.h).

#include <cairo.h>
#include <link.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "app/LbxWinApp.h"
#include "app/browser/albums/TemplateFolders.h"
#include "app/browser/sheet/ViewerSheet.h"
#include "app/browser/tests/EntryPoint.h"
#include "app/drawlib/background/RODurevBackGround.h"
#include "app/document/faces/FacePicture.h"
#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/geometry/DRectFunctions.h"
#include "app/drawlib/parts/VwBezierParts.h"
#include "app/drawlib/parts/VwFigParts.h"
#include "app/drawlib/parts/VwFigureSupport.h"
#include "app/drawlib/dc/VwFDC.h"
#include "app/drawlib/fonts/VwFontList.h"
#include "app/drawlib/bitmaps/Dib.h"
#include "app/drawlib/bitmaps/VwImageItem.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/editor/view/LbxView.h"
#include "app/editor/view/PictureImporter.h"
#include "app/editor/frame/MainFrm.h"
#include "app/editor/dialogs/SetEffectDlg.h"
#include "app/printing/VwTvq.h"
#include "app/printing/dialogs/PreviewDlg.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "app/tests/BrowserChoice.h"
#include "app/tests/PrintedSheet.h"
#include "app/tests/ViewSession.h"
#include "app/shell/SDIDocTemplate.h"
#include "app/text/widetext/CDWTextParts.h"
#include "app/text/textbox/VwTextParts.h"
#include "driver/spool/tests/SpoolTestMachine.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/strings/WideString.h"
#include "platform/framework/core/FrameworkIds.h"
#include "platform/framework/files/SharedFile.h"
#include "platform/gdi/bitmaps/DibFormat.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/gdi/devicecontext/DcFactory.h"
#include "platform/imaging/PackedDib.h"
#include "platform/print/WinSpool.h"
#include "platform/system/registry/Registry.h"
#include "platform/ui/commondialogs/CommDlg.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/frames/CmdUI.h"
#include "platform/ui/frames/Menu.h"
#include "platform/ui/frames/FrameworkMessages.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/dialogs/PropertyPage.h"
#include "platform/ui/window/PropSheet.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/backend/WindowSurfaces.h"
#include "platform/ui/testing/Driver.h"
#include "testing/ShortFolder.h"
#include "testing/TestOutput.h"
#include "tools/printer-setup/PrinterSetup.h"

namespace fs = std::filesystem;

namespace {

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(ViewSession, DrawingSelectingMovingRotatingUndoingAndSavingAFace) {
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_FALSE(doc->IsModified());

  // A rectangle, a circle, a Bezier curve and a text.
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {-100, -150});
  ASSERT_EQ(Count(), 1);
  EXPECT_TRUE(Top()->IsKindOf(RUNTIME_CLASS(CVwFigParts)));
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect);
  CVwParts* rectangle = Top();
  Command(ID_TOOL_CIRCLE);
  Drag({100, 100}, {300, 300});
  ASSERT_EQ(Count(), 2);
  CVwParts* circle = Top();
  view->GetToolManager()->SetTool(face, CVwTool::kPoint, new CVwBezierParts, nullptr, nullptr);
  Click({-300, 200});
  Mouse(WM_MOUSEMOVE, {-200, 350});
  Click({-200, 350});
  Mouse(WM_LBUTTONDBLCLK, {-200, 350});
  ASSERT_EQ(Count(), 3);
  EXPECT_TRUE(Top()->IsKindOf(RUNTIME_CLASS(CVwBezierParts)));
  // The text sheet opens for the new text: the text typed on its first
  // page, then OK.
  driver.OnModal([&](HWND modal) {
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(modal));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->GetActivePage(), nullptr);
    driver.SetText(::GetDlgItem(sheet->GetActivePage()->m_hWnd, IDC_TEXT_INPUT), "Kavelo");
    driver.Click(::GetDlgItem(modal, IDOK));
  });
  Command(ID_IMPORT_TEXT);
  ASSERT_EQ(Count(), 4);
  auto* text = dynamic_cast<CCDWTextParts*>(Top());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text->GetWideText()), u"Kavelo");
  SaveScreen("drawn.png");

  // The rubber band takes the rectangle alone.
  Drag({-450, -450}, {-50, -50}, MK_SHIFT);
  ASSERT_EQ(face->GetSelection().GetCount(), 1);
  EXPECT_EQ(FirstSelected(), rectangle);

  // A move with Ctrl leaves the rectangle and selects a copy.
  const DRECT before = Box(rectangle);
  Drag({-200, -200}, {0, -100}, MK_CONTROL);
  ASSERT_EQ(Count(), 5);
  const DRECT still = Box(rectangle);
  EXPECT_NEAR(still.left, before.left, 0.5);
  CVwParts* copy = FirstSelected();
  EXPECT_NE(copy, rectangle);
  EXPECT_NEAR(Box(copy).left - before.left, 200, 3);

  // Shift on the circle's corner keeps it round.
  Click({200, 200});
  ASSERT_EQ(FirstSelected(), circle);
  Drag({300, 300}, {500, 380}, MK_SHIFT);
  const DRECT round = Box(circle);
  EXPECT_NEAR(round.right - round.left, round.bottom - round.top, 2);
  EXPECT_GT(round.right - round.left, 200);

  // Free rotation by a handle, then back to the select tool.
  ASSERT_TRUE(Enabled(ID_FREE_ROTATE));
  Command(ID_FREE_ROTATE);
  EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kRotate);
  DPOINT handle{};
  circle->GetHandlePoint(&handle, view->GetEvent(), 4);
  doc->SetModifiedFlag(FALSE);
  Drag(handle, {handle.x + 300, handle.y - 300});
  EXPECT_NE(circle->GetAngle(), 0);
  EXPECT_TRUE(doc->IsModified()) << "a rotation marks the document modified";
  EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect);
  const double turned = circle->GetAngle();

  // Escape in the middle of a move leaves the screen and the parts.
  const std::vector<uint32_t> screen = Screen();
  const DRECT circleBefore = Box(circle);
  const DPOINT centre{(circleBefore.left + circleBefore.right) / 2, (circleBefore.top + circleBefore.bottom) / 2};
  Mouse(WM_LBUTTONDOWN, centre, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, {centre.x + 150, centre.y + 50}, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, {centre.x + 250, centre.y + 90}, MK_LBUTTON);
  EXPECT_NE(Screen(), screen) << "the move's outline is on the screen";
  view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  Mouse(WM_LBUTTONUP, {centre.x + 250, centre.y + 90});
  EXPECT_EQ(Screen(), screen) << "Escape took every outline off again";
  const DRECT circleAfter = Box(circle);
  EXPECT_TRUE(EqualDRect(&circleBefore, &circleAfter));

  // Undo brings the unrotated circle back, Redo the rotation.
  ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
  Command(ID_EDIT_UNDO);
  ASSERT_NE(Figure(3), nullptr);
  EXPECT_EQ(Figure(3)->GetAngle(), 0);
  EXPECT_TRUE(Enabled(ID_EDIT_REDO));
  Command(ID_EDIT_REDO);
  ASSERT_NE(Figure(3), nullptr);
  EXPECT_NEAR(Figure(3)->GetAngle(), turned, 1e-9);
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  SaveScreen("edited.png");

  // Saved and opened again, the face has its five parts.
  const fs::path file = Scratch("session") / "label.kv4";
  ASSERT_TRUE(doc->OnSaveDocument(file.c_str()));
  ASSERT_TRUE(doc->OnOpenDocument(file.c_str()));
  CVwPartsContainer* reopened = doc->GetLabelContainer(0);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetParts().GetCount(), 5);
}

TEST_F(ViewSession, ANewTextLaidRoundTheDiscLiesOnItsPrintableRingOnScreenAndOnPaper) {
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  // A text longer than the disc is wide, "Auto Arch" ticked in the sheet:
  // laid round the disc by itself, it would stand outside the rim.
  driver.OnModal([&](HWND modal) {
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(modal));
    ASSERT_NE(sheet, nullptr);
    const HWND page = sheet->GetActivePage()->m_hWnd;
    driver.SetText(::GetDlgItem(page, IDC_TEXT_INPUT), "Summer holidays in the mountains");
    driver.Click(::GetDlgItem(page, IDC_AUTO_ARCH));
    driver.Click(::GetDlgItem(modal, IDOK));
  });
  Command(ID_IMPORT_TEXT);
  auto* text = dynamic_cast<CCDWTextParts*>(Top());
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->Layout().mode, TEXTLAYOUT::kArc);
  ASSERT_TRUE(text->IsDiscCentred());
  SaveScreen("arc-text.png");

  // Its band is centred on the disc and lies between the hole and the rim.
  const double hole = app.m_nBore * 5.0;
  const double rim = app.m_nExternal * 5.0;
  TEXT_ARC_BAND band{};
  ASSERT_TRUE(text->GetArcBand(&band, 1));
  EXPECT_NEAR(band.centre.x, 0, 0.5);
  EXPECT_NEAR(band.centre.y, 0, 0.5);
  EXPECT_GE(band.innerRadius, hole);
  EXPECT_LE(band.outerRadius, rim);

  ASSERT_TRUE(doc->OnSaveDocument((Scratch("arc-text") / "arc.kv4").c_str()));

  // Drawn as on screen and as printed, the text is there, all of it on
  // the disc.
  for (const bool printing : {false, true}) {
    SCOPED_TRACE(printing ? "printed" : "on screen");
    CFacePicture picture;
    ASSERT_TRUE(RenderLabel(picture, printing));
    picture.WritePng((Scratch(printing ? "arc-printed" : "arc-drawn") / "label.png").string());
    const double centreX = picture.Width() / 2.0;
    const double centreY = picture.Height() / 2.0;
    const double pixelsPerUnit = kLabelDpi / 254.0;
    int inked = 0;
    int outside = 0;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const COLORREF c = picture.Pixel(x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 64) continue;
        const double r = std::hypot(x + 0.5 - centreX, y + 0.5 - centreY) / pixelsPerUnit;
        // On screen the hole and the rim have outlines of their own.
        if (!printing && (std::abs(r - hole) < 4 / pixelsPerUnit || std::abs(r - rim) < 4 / pixelsPerUnit)) continue;
        ++inked;
        if (r > rim) ++outside;
      }
    }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0);
  }
}

TEST_F(ViewSession, ASampleLabelOpensAndPaintsInTheView) {
  const char* build = std::getenv("KAVELO_BINARY_DIR");
  ASSERT_NE(build, nullptr);
  const fs::path sample = fs::path(build) / "bin" / "Sample1.kvt";
  ASSERT_TRUE(fs::exists(sample));
  const std::vector<uint32_t> empty = Screen();
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_TRUE(doc->OnOpenDocument(sample.c_str()));
  view->OnInitialUpdate();
  face = view->GetCurrentFace();
  ASSERT_NE(face, nullptr);
  EXPECT_GT(Count(), 0);
  Command(ID_FIT_IN_WINDOW);
  view->Invalidate(FALSE);
  const std::vector<uint32_t> painted = Screen();
  EXPECT_NE(painted, empty) << "the sample's parts are painted";
  SaveScreen("sample.png");
}

TEST_F(ViewSession, ZoomPresetsFitInWindowAndTheLimitsOfZoomingInAndOut) {
  // The presets read as numbered percentages, never as "4.100%".
  for (UINT id = ID_ZOOM_25; id <= ID_ZOOM_400; ++id) {
    char item[32] = {};
    ::GetMenuStringA(::GetMenu(frame->m_hWnd), id, item, sizeof item, MF_BYCOMMAND);
    const int percent = static_cast<int>(CLbxView::kZoomTable[id - ID_ZOOM_25]);
    const std::string expected = "&" + std::to_string(id - ID_ZOOM_25 + 1) + ". " + std::to_string(percent) + "%";
    EXPECT_EQ(std::string(item), expected);
  }
  // At 100 % on a 96-dpi screen the 800 mm page scrolls over 3023 pixels.
  HDC screen = ::CreateCompatibleDC(nullptr);
  ASSERT_EQ(::GetDeviceCaps(screen, LOGPIXELSX), 96);
  ::DeleteDC(screen);
  Command(ID_ZOOM_100);
  EXPECT_EQ(view->GetZoomMode(), CLbxView::kFixedZoom);
  EXPECT_EQ(view->GetTotalSize(), CSize(3023, 3023));
  Command(ID_ZOOM_200);
  EXPECT_EQ(view->GetTotalSize(), CSize(6047, 6047));

  // Fitting the label into windows of several sizes: rounded to a multiple
  // of ten, then held within 25..400, and a client area below 16 pixels counts as 16.
  Command(ID_FIT_IN_WINDOW);
  EXPECT_EQ(view->GetZoomMode(), CLbxView::kFitInWindow);
  for (const int side : {2, 40, 300, 641, 1200, 6000}) {
    view->MoveWindow(0, 0, side, side);
    const double zoom = view->GetZoomPercent();
    if (zoom > 25.0) {
      EXPECT_EQ(std::fmod(zoom, 10.0), 0.0) << side;
    }
    EXPECT_GE(zoom, 25.0) << side;
    EXPECT_LE(zoom, 400.0) << side;
    if (side <= 40) {
      EXPECT_EQ(zoom, 25.0) << side;
    } else if (side >= 6000) {
      EXPECT_EQ(zoom, 400.0) << side;
    }
  }

  // Zooming in steps through the table and stops at 400 with a message;
  // zooming out from the smallest fit stops at 25 likewise.
  Command(ID_ZOOM_300);
  ASSERT_TRUE(view->ZoomIn(nullptr));
  EXPECT_EQ(view->GetFixedZoom(), 400.0);
  driver.AnswerMessageBox(IDOK);
  EXPECT_FALSE(view->ZoomIn(nullptr));
  EXPECT_EQ(driver.MessageBoxTexts().back(), "Cannot enlarge any more!");
  EXPECT_EQ(view->GetFixedZoom(), 400.0);
  Command(ID_FIT_IN_WINDOW);
  view->MoveWindow(0, 0, 10, 10);
  driver.AnswerMessageBox(IDOK);
  EXPECT_FALSE(view->ZoomOut(nullptr));
  EXPECT_EQ(driver.MessageBoxTexts().back(), "Cannot reduce any more!");
  EXPECT_EQ(view->GetZoomMode(), CLbxView::kFitInWindow);
}

TEST_F(ViewSession, GuidesSnapAnEdgeWithinElevenPixelsAndTheFirstGuideInReachWins) {
  Command(ID_ZOOM_100);
  view->SetSnapToGuides(TRUE);
  const double pixel = 254.0 / 96.0;  // logical units per pixel at 100 %
  struct Case {
    std::vector<double> guides;
    double top;
    double moved;  // the offset's y after snapping
  };
  const Case cases[] = {
      {{0}, -11 * pixel, 11 * pixel},  // 11 pixels off: onto the guide
      {{0}, -12 * pixel, 0},           // 12 pixels off: left alone
      {{0, 20}, 10, -10},              // both in reach: the first wins
      {{20, 0}, 10, 10},
      {{0}, -100 - 5 * pixel, 5 * pixel},  // the bottom edge snaps too
  };
  for (const Case& c : cases) {
    view->m_horizontalGuides = c.guides;
    view->m_verticalGuides.clear();
    const double height = c.top < -100 ? 100 : 300;
    DPOINT offset{0, 0};
    const DRECT moved{-50, c.top, 50, c.top + height};
    view->SnapOffsetToGuides(&offset, moved);
    EXPECT_NEAR(offset.y, c.moved, 1e-6) << c.top;
    EXPECT_EQ(offset.x, 0);
  }
  view->m_horizontalGuides.clear();
}

TEST_F(ViewSession, TheContextMenuFollowsTheSelectionAndCtrlWheelStopsAtTheLargestZoom) {
  const auto items = [&] {
    CMenu menu;
    view->BuildContextMenu(&menu);
    std::vector<UINT> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      if (const UINT id = menu.GetMenuItemID(i); id != 0) ids.push_back(id);
    }
    return ids;
  };
  EXPECT_EQ(items().size(), 4u) << "Clear, Cut, Copy and Paste";
  auto* figure = new CVwFigParts;
  const DRECT r{0, 0, 100, 100};
  figure->SetFrameDRect(&r);
  face->AddPart(figure);
  auto* box = new CVwTextParts;
  box->SetFrameDRect(&r);
  face->AddPart(box);
  face->Select(figure, 0);
  std::vector<UINT> one = items();
  EXPECT_EQ(one.size(), 9u);
  EXPECT_EQ(one.back(), static_cast<UINT>(ID_PROPERTIES));
  face->Deselect(nullptr);
  face->Select(box, 0);
  one = items();
  ASSERT_EQ(one.size(), 10u);
  EXPECT_EQ(one[8], static_cast<UINT>(ID_EDIT_TEXT));
  face->Select(figure, 0);
  const std::vector<UINT> two = items();
  EXPECT_EQ(two.size(), 8u);
  EXPECT_EQ(std::count(two.begin(), two.end(), static_cast<UINT>(ID_PROPERTIES)), 0);

  // Two notches with Ctrl at 400 %: one message, and the zoom stays.
  Command(ID_ZOOM_400);
  const size_t before = driver.MessageBoxTexts().size();
  driver.AnswerMessageBox(IDOK);
  CPoint centre(100, 100);
  view->ClientToScreen(&centre);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 2 * WHEEL_DELTA), MAKELPARAM(centre.x, centre.y));
  ASSERT_EQ(driver.MessageBoxTexts().size(), before + 1);
  EXPECT_EQ(driver.MessageBoxTexts().back(), "Cannot enlarge any more!");
  EXPECT_EQ(view->GetFixedZoom(), 400.0);
  // Shift scrolls across by three lines of 16 pixels a notch.
  const int across = view->GetScrollPos(SB_HORZ);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA), MAKELPARAM(centre.x, centre.y));
  EXPECT_EQ(view->GetScrollPos(SB_HORZ), across + 48);
}

TEST_F(ViewSession, OrderCommandsNeedOnePartOfTwoAndACancelledTextLeavesTheUndoListsAlone) {
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {-100, -100});
  CVwParts* back = Top();
  EXPECT_FALSE(Enabled(ID_BRING_FORWARD)) << "a face of one part";
  Command(ID_TOOL_RECTANGLE);
  Drag({100, 100}, {300, 300});
  CVwParts* front = Top();
  ASSERT_NE(front, back);
  for (const UINT id : {ID_BRING_TO_FRONT, ID_BRING_FORWARD, ID_SEND_BACKWARD, ID_SEND_TO_BACK}) {
    EXPECT_TRUE(Enabled(id)) << id;
  }
  // Forward on the frontmost part: the order stays, yet an undo copy is
  // taken and the document is modified.
  CLbxDoc* doc = app.ActiveDocument();
  doc->SetModifiedFlag(FALSE);
  Command(ID_BRING_FORWARD);
  EXPECT_EQ(Top(), front);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
  face->Select(back, 0);
  EXPECT_FALSE(Enabled(ID_SEND_TO_BACK)) << "two parts selected";

  // With something to redo, a text whose sheet is cancelled adds nothing
  // and keeps both lists.
  Command(ID_EDIT_UNDO);
  ASSERT_TRUE(Enabled(ID_EDIT_REDO));
  const BOOL undo = Enabled(ID_EDIT_UNDO);
  const int parts = Count();
  driver.OnModal([&](HWND modal) { driver.Click(::GetDlgItem(modal, IDCANCEL)); });
  Command(ID_IMPORT_TEXT);
  EXPECT_EQ(driver.PendingSteps(), 0u) << "the text sheet opened";
  EXPECT_EQ(Count(), parts);
  EXPECT_TRUE(Enabled(ID_EDIT_REDO));
  EXPECT_EQ(Enabled(ID_EDIT_UNDO), undo);

  // Properties on one selected part opens its attribute sheet (the undo
  // put copies of the parts on the face).
  face->Deselect(nullptr);
  face->Select(Top(), 0);
  ASSERT_TRUE(Enabled(ID_PROPERTIES));
  bool opened = false;
  driver.OnModal([&](HWND modal) {
    opened = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(modal)) != nullptr;
    driver.Click(::GetDlgItem(modal, IDCANCEL));
  });
  Command(ID_PROPERTIES);
  EXPECT_TRUE(opened);
}

TEST_F(ViewSession, TheSubBarShowsAndRestylesTheSelectedTexts) {
  CLbxDoc* doc = app.ActiveDocument();
  const TEXTSTYLE defaults = doc->defaults.style;
  const auto addText = [&](const char* name, int size, double top) {
    auto* text = new CCDWTextParts;
    TEXTSTYLE style;
    std::strncpy(style.face, name, TEXTSTYLE::kFaceBytes - 1);
    style.size = static_cast<WORD>(size);
    style.fill.faceColor = RGB(0, 128, 0);
    text->SetTextStyle(style);
    text->SetWideText(u"Label");
    const DRECT place{-300, top, 300, top + 120};
    text->SetFrameDRect(&place);
    face->AddPart(text);
    return text;
  };
  CCDWTextParts* text = addText("DejaVu Sans", 200, -420);
  face->Select(text, 0);
  frame->UpdateFontBar();
  const HWND names = ::GetDlgItem(frame->m_wndSubBar.m_hWnd, ID_FONT_NAME);
  const HWND sizes = ::GetDlgItem(frame->m_wndSubBar.m_hWnd, ID_FONT_SIZE);
  ASSERT_NE(names, nullptr);
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(ui::testing::Driver::Text(sizes), "20") << "the selected text's size, not the default's";
  EXPECT_EQ(ui::testing::Driver::Text(names), "DejaVu Sans");
  EXPECT_EQ(frame->m_wndSubBar.GetTextColor(), RGB(0, 128, 0));

  // A face chosen from the box goes to the text.
  const LRESULT serif = ::SendMessageA(names, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>("DejaVu Serif"));
  ASSERT_GE(serif, 0);
  ::SendMessageA(names, CB_SETCURSEL, static_cast<WPARAM>(serif), 0);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FONT_NAME, CBN_SELENDOK), reinterpret_cast<LPARAM>(names));
  EXPECT_STREQ(text->GetTextStyle().face, "DejaVu Serif");
  EXPECT_TRUE(Enabled(ID_EDIT_UNDO)) << "one undo step";
  // A typed size, and a colour from the picker (its red cell).
  ::SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ::SetWindowTextA(sizes, "12.5");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FONT_SIZE, CBN_SELENDOK), reinterpret_cast<LPARAM>(sizes));
  EXPECT_EQ(text->GetTextStyle().size, 125);
  EXPECT_EQ(ui::testing::Driver::Text(sizes), "12.5");
  driver.OnModal([&](HWND popup) { ::SendMessageW(popup, WM_LBUTTONUP, 0, MAKELPARAM(4 + 15 * 16 + 8, 12)); });
  Command(ID_TEXT_COLOR);
  EXPECT_EQ(driver.PendingSteps(), 0u) << "the colour picker opened";
  EXPECT_EQ(text->GetTextStyle().fill.faceColor, RGB(255, 0, 0));
  EXPECT_EQ(frame->m_wndSubBar.GetTextColor(), RGB(255, 0, 0));
  // The document's defaults for new text stayed as they were.
  EXPECT_STREQ(doc->defaults.style.face, defaults.face);
  EXPECT_EQ(doc->defaults.style.size, defaults.size);
  EXPECT_EQ(doc->defaults.style.fill.faceColor, defaults.fill.faceColor);

  // Two texts of different sizes share the face only.
  CCDWTextParts* other = addText("DejaVu Serif", 300, 0);
  face->Select(other, 0);
  frame->UpdateFontBar();
  EXPECT_EQ(ui::testing::Driver::Text(sizes), "");
  EXPECT_EQ(ui::testing::Driver::Text(names), "DejaVu Serif");
  EXPECT_EQ(frame->m_wndSubBar.GetTextColor(), static_cast<COLORREF>(-1));

  // The size box is off while a distorted text is selected; an arc
  // text or a straight one takes sizes.
  const auto sizeBoxEnabled = [&] {
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    return ::IsWindowEnabled(sizes) != FALSE;
  };
  struct Case {
    WORD mode;
    bool enabled;
  };
  for (const Case c : {Case{TEXTLAYOUT::kEnvelope, false}, Case{TEXTLAYOUT::kArc, true},
                       Case{TEXTLAYOUT::kStraight, true}}) {
    other->Layout().mode = c.mode;
    EXPECT_EQ(sizeBoxEnabled(), c.enabled) << c.mode;
  }
  face->Deselect(nullptr);
  text->Layout().mode = TEXTLAYOUT::kEnvelope;
  EXPECT_TRUE(sizeBoxEnabled()) << "nothing selected: the default's size";
}

TEST_F(ViewSession, TheSaveButtonAsksBeforeOverwritingAndPrintPositionEndsOnTheSelectTool) {
  CLbxDoc* doc = app.ActiveDocument();
  const HWND save = ::GetDlgItem(frame->m_wndMainBar.m_hWnd, ID_BAR_SAVE);
  ASSERT_NE(save, nullptr);
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  EXPECT_TRUE(::IsWindowEnabled(save)) << "the button has a handler";

  const fs::path file = Scratch("save-button") / "label.kv4";
  ASSERT_TRUE(doc->DoSave(file.c_str()));
  const std::string saved = FileBytes(file);
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {-100, -100});
  const size_t before = driver.MessageBoxTexts().size();
  driver.AnswerMessageBox(IDNO);
  Command(ID_BAR_SAVE);
  ASSERT_EQ(driver.MessageBoxTexts().size(), before + 1);
  EXPECT_EQ(driver.MessageBoxTexts().back(), "The exixting file will be overwritten. Are you sure?");
  EXPECT_EQ(FileBytes(file), saved) << "No keeps the file";
  driver.AnswerMessageBox(IDYES);
  Command(ID_BAR_SAVE);
  EXPECT_NE(FileBytes(file), saved) << "Yes saves the rectangle";
  EXPECT_FALSE(doc->IsModified());

  // Adjust Print Position without a printer changes nothing and leaves the
  // select tool current.
  frame->m_wndEditBar.SelectTool(ID_IMPORT_TEXT);
  const LONG offset = doc->settings.printOffsetX;
  Command(ID_ADJUST_PRINT_POSITION);
  EXPECT_EQ(frame->m_wndEditBar.GetCurrentTool(), static_cast<UINT>(ID_TOOL_SELECTION));
  EXPECT_EQ(doc->settings.printOffsetX, offset);
}

TEST_F(ViewSession, StandardRatioSquaresTheSelectionFromTheMenu) {
  char item[64] = {};
  ::GetMenuStringA(::GetMenu(frame->m_hWnd), ID_STANDARD_RATIO, item, sizeof item, MF_BYCOMMAND);
  EXPECT_STREQ(item, "&Standard Ratio");
  EXPECT_FALSE(Enabled(ID_STANDARD_RATIO)) << "nothing selected";
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {100, -100});
  CVwParts* rectangle = Top();
  face->Deselect(nullptr);
  face->Select(rectangle, 0);
  const DRECT before = Box(rectangle);
  ASSERT_GT(before.right - before.left, before.bottom - before.top + 100) << "wider than high";
  CLbxDoc* doc = app.ActiveDocument();
  doc->SetModifiedFlag(FALSE);
  ASSERT_TRUE(Enabled(ID_STANDARD_RATIO));
  Command(ID_STANDARD_RATIO);
  const DRECT after = Box(rectangle);
  EXPECT_NEAR(after.right - after.left, before.bottom - before.top, 1e-6) << "square on the shorter side";
  EXPECT_NEAR(after.bottom - after.top, before.bottom - before.top, 1e-6);
  EXPECT_NEAR(after.left, before.left, 1e-6);
  EXPECT_NEAR(after.top, before.top, 1e-6);
  EXPECT_TRUE(doc->IsModified());
  Command(ID_EDIT_UNDO);
  const DRECT undone = Box(Top());
  EXPECT_NEAR(undone.right - undone.left, before.right - before.left, 1e-6) << "one undo step";
}

TEST_F(ViewSession, TheBlurDialogsPrintPreviewShowsItsPicture) {
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {-100, -100});
  const CDIB* rendered = nullptr;
  const CDIB* previewed = nullptr;
  driver.OnModal([&](HWND dialog) {
    ::UpdateWindow(dialog);
    driver.Pump();
    if (auto* blur = dynamic_cast<CSetEffectDlg*>(CWnd::FromHandlePermanent(dialog))) rendered = blur->m_pPreview.get();
    driver.Click(::GetDlgItem(dialog, IDC_PRINT_PREVIEW));
    driver.Click(::GetDlgItem(dialog, IDCANCEL));
  });
  driver.OnModal([&](HWND preview) {
    if (auto* shown = dynamic_cast<CPreviewDlg*>(CWnd::FromHandlePermanent(preview))) previewed = shown->m_pPicture;
    driver.Click(::GetDlgItem(preview, IDOK));
  });
  Command(ID_BLUR_SETTINGS);
  EXPECT_EQ(driver.PendingSteps(), 0u) << "the preview opened";
  ASSERT_NE(rendered, nullptr);
  EXPECT_EQ(previewed, rendered) << "the blur dialog's own picture";
}

// Blur Settings' "All" softens the label's pictures with its background:
// the view shows them softened as they print, also after a picture moves
// (nothing of it left where it was), and not only the background.
TEST_F(ViewSession, ABlurOfAllShowsThePicturesSoftenedAsTheyPrint) {
  CLbxDoc* doc = app.ActiveDocument();
  ASSERT_NE(doc, nullptr);
  // A blue picture pasted in, dragged across the top of the disc's rim.
  PastePicture(400, 400, RGB(0, 0, 200));
  ASSERT_EQ(Count(), 1);
  const auto centre = [&] {
    const DRECT box = Box(Top());
    return DPOINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  };
  Drag(centre(), {0, -450});
  const double rim = app.m_nExternal * 5.0;

  driver.OnModal([&](HWND dialog) {
    driver.Click(::GetDlgItem(dialog, IDC_BLUR_ALL));
    driver.Click(::GetDlgItem(dialog, IDC_BLUR_OUTER));
    driver.SetText(::GetDlgItem(dialog, IDC_BLUR_STRENGTH), "61");
    driver.Click(::GetDlgItem(dialog, IDOK));
  });
  Command(ID_BLUR_SETTINGS);
  ASSERT_EQ(face->GetBlur().target, 2u);
  ASSERT_EQ(face->GetBlur().strength, 61u);

  // The colour (0xRRGGBB) the view shows at a point, and the one the label
  // prints there.
  const auto shown = [&](DPOINT at) {
    const std::vector<uint32_t> screen = Screen();
    CRect client;
    view->GetClientRect(&client);
    const CPoint p = At(at);
    return screen[static_cast<size_t>(p.y) * client.Width() + p.x] & 0xFFFFFF;
  };
  const auto printed = [&](DPOINT at) {
    CFacePicture picture;
    EXPECT_TRUE(RenderLabel(picture, true));
    const COLORREF c = picture.Pixel(static_cast<int>(picture.Width() / 2.0 + at.x * kLabelDpi / 254.0),
                                     static_cast<int>(picture.Height() / 2.0 + at.y * kLabelDpi / 254.0));
    return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
  };
  // Alike: no channel further apart than the two renderings' own sizes
  // explain.
  const auto alike = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 48) return false;
    }
    return true;
  };
  const auto red = [](uint32_t c) { return static_cast<int>(c >> 16); };

  for (const double y : {-1.0, 1.0}) {
    SCOPED_TRACE(y < 0 ? "across the top of the rim" : "moved across the bottom");
    if (y > 0) Drag(centre(), {0, 450});
    SaveScreen(y < 0 ? "blur-all-top.png" : "blur-all-bottom.png");
    const DPOINT edge{0, y * (rim - 15)};
    const DPOINT inside{0, y * 350};
    // Printed: deep blue inside the ring, faded towards white at its rim.
    ASSERT_LT(red(printed(inside)), 40);
    ASSERT_GT(red(printed(edge)), red(printed(inside)) + 60);
    for (const DPOINT at : {edge, inside}) {
      EXPECT_TRUE(alike(shown(at), printed(at)))
          << std::hex << "at " << at.y << " the view shows " << shown(at) << ", the label prints " << printed(at);
    }
  }
  // Where the picture was, nothing of it is left.
  const DPOINT left{0, -350};
  EXPECT_TRUE(alike(shown(left), printed(left))) << std::hex << shown(left) << " " << printed(left);
  EXPECT_GT(red(shown(left)), 200);
}

namespace {

// What the template browser found when File > Template opened it; it is
// cancelled.
struct TemplateCall {
  int selected = -1;
  UINT barTool = 0;
  CLbxView* view = nullptr;
  CMainFrame* frame = nullptr;
} g_templateCall;

BOOL CancelTemplate(const FORMDATA*, int, CString*, const FORMDATA**, int*) {
  g_templateCall.selected = static_cast<int>(g_templateCall.view->GetCurrentFace()->GetSelection().GetCount());
  g_templateCall.barTool = g_templateCall.frame->m_wndEditBar.GetCurrentTool();
  return FALSE;
}

}  // namespace

TEST_F(ViewSession, FileTemplateStartsWithNothingSelectedAndEndsOnTheSelectTool) {
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {-100, -100});
  face->Select(Top(), 0);
  ASSERT_EQ(face->GetSelection().GetCount(), 1);
  // The rectangle tool waits for its next rectangle.
  Command(ID_TOOL_RECTANGLE);
  ASSERT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kRectangle);
  g_templateCall = TemplateCall{};
  g_templateCall.view = view;
  g_templateCall.frame = frame;
  face->Select(Top(), 0);
  const TemplateChooser previous = SetTemplateChooser(CancelTemplate);
  Command(ID_FILE_TEMPLATE);
  SetTemplateChooser(previous);
  EXPECT_EQ(g_templateCall.selected, 0) << "deselected before the browser";
  EXPECT_EQ(g_templateCall.barTool, static_cast<UINT>(ID_FILE_TEMPLATE));
  EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect) << "the bar and the tool agree";
  EXPECT_EQ(frame->m_wndEditBar.GetCurrentTool(), static_cast<UINT>(ID_TOOL_SELECTION));
}

// A saved label is marked changed by every command that changes what its
// file holds (the disc's diameters, a face's background, blur and parts, a
// template's contents, one label copied onto another), so that closing it
// asks; saved again, the file holds the change.
TEST_F(ViewSession, EveryCommandThatChangesWhatALabelHoldsMarksItChanged) {
  const fs::path folder = Scratch("changes");
  // A disc label of one rectangle.
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {-100, -100});
  const fs::path base = folder / "label.kv4";
  ASSERT_TRUE(app.ActiveDocument()->OnSaveDocument(base.c_str()));
  // A background and a template the program ships.
  const fs::path shipped = app.m_strProgramFolder.GetString();
  const std::string picture = (shipped / "Bg" / "Dawn.png").string();
  const std::string dots = (shipped / "Template" / "Circle" / "Dots.tc4").string();
  // The browsers answer as above until the test ends.
  struct Browsers {
    CPictureImporter::Browser pictures = CPictureImporter::SetBrowser(ChooseFile);
    TemplateChooser templates = SetTemplateChooser(ChooseTemplateFile);
    ~Browsers() {
      CPictureImporter::SetBrowser(pictures);
      SetTemplateChooser(templates);
    }
  } browsers;
  const auto first = [](CLbxDoc& doc) { return doc.containers.front().get(); };

  struct Case {
    const char* name;
    // What is done to the label before it is saved, when the command needs
    // more than its rectangle.
    std::function<void()> before;
    std::function<void()> command;
    // Whether the label read back from its file holds the change.
    std::function<bool(CLbxDoc&)> holds;
  };
  const Case cases[] = {
      {"Inner/Outer Diameter Settings: an 8 cm disc", nullptr,
       [&] {
         driver.OnModal([&](HWND dialog) {
           driver.Click(::GetDlgItem(dialog, IDC_DISC_8CM));
           driver.Click(::GetDlgItem(dialog, IDOK));
         });
         Command(ID_DIAMETER_SETTINGS);
       },
       [&](CLbxDoc& doc) { return doc.GetLabelSize(first(doc)).x == 760.0 && app.m_nExternal == 76; }},
      {"Blur Settings", nullptr,
       [&] {
         driver.OnModal([&](HWND dialog) {
           driver.Click(::GetDlgItem(dialog, IDC_BLUR_ALL));
           driver.SetText(::GetDlgItem(dialog, IDC_BLUR_STRENGTH), "40");
           driver.Click(::GetDlgItem(dialog, IDOK));
         });
         Command(ID_BLUR_SETTINGS);
       },
       [&](CLbxDoc& doc) { return first(doc)->GetBlur().strength == 40; }},
      {"Import > Background", nullptr,
       [&] {
         g_chosen = Chosen{picture, nullptr};
         Command(ID_IMPORT_BACKGROUND);
       },
       [&](CLbxDoc& doc) { return first(doc)->HasBackground() != FALSE; }},
      {"File > Template", nullptr,
       [&] {
         g_chosen = Chosen{dots, FirstForm(app, sheet_group::kLabel)};
         Command(ID_FILE_TEMPLATE);
       },
       // The label of one rectangle and no background became the template's.
       [&](CLbxDoc& doc) { return first(doc)->GetParts().GetCount() > 1 && first(doc)->HasBackground(); }},
      {"Undo of a change made before saving",
       [&] {
         view->GetCurrentFace()->Select(static_cast<CVwParts*>(view->GetCurrentFace()->GetParts().GetHead()), 0);
         Command(ID_EDIT_CLEAR_PARTS);
       },
       [&] { Command(ID_EDIT_UNDO); }, [&](CLbxDoc& doc) { return first(doc)->GetParts().GetCount() == 1; }},
      {"Select Editing Face: a blurred label of no parts pasted onto the other",
       [&] {
         app.m_pNewForm = FirstForm(app, sheet_group::kJacket, sheet_group::kStandardTwoUp);
         ASSERT_NE(app.m_pDocTemplate->OpenDocumentFile(nullptr), nullptr);
         app.m_nLabelKind = CLbxApp::kLabelJacket;
         app.ActiveDocument()->containers[0]->SetBlur(FACE_BLUR{1, 2, 0, 33});
       },
       [&] {
         driver.OnModal([&](HWND dialog) {
           driver.Click(::GetDlgItem(dialog, IDC_COPY_FACE));
           CRect preview;
           ::GetWindowRect(::GetDlgItem(dialog, IDC_LAYOUT_PREVIEW), &preview);
           POINT lower{preview.CenterPoint().x, preview.top + preview.Height() * 3 / 4};
           ::ScreenToClient(dialog, &lower);
           ::SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lower.x, lower.y));
           driver.Click(::GetDlgItem(dialog, IDC_PASTE_FACE));
           driver.Click(::GetDlgItem(dialog, IDOK));
         });
         Command(ID_EDITING_FACE);
       },
       [](CLbxDoc& doc) { return doc.containers.size() == 2 && doc.containers[1]->GetBlur().strength == 33; }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const fs::path file = folder / ("label-" + std::to_string(i) + ".kv4");
    fs::copy_file(base, file, fs::copy_options::overwrite_existing);
    ASSERT_NE(app.OpenDocumentFile(file.c_str()), nullptr);
    if (c.before) c.before();
    CLbxDoc* doc = app.ActiveDocument();
    ASSERT_TRUE(doc->OnSaveDocument(file.c_str()));
    ASSERT_FALSE(doc->IsModified());
    c.command();
    EXPECT_EQ(driver.PendingSteps(), 0u) << "the command's dialog did not open";
    doc = app.ActiveDocument();
    EXPECT_TRUE(doc->IsModified()) << "closing would not ask to save";
    ASSERT_TRUE(doc->OnSaveDocument(file.c_str()));
    // Read again rather than merely shown.
    doc->SetPathName("", FALSE);
    ASSERT_NE(app.OpenDocumentFile(file.c_str()), nullptr);
    EXPECT_TRUE(c.holds(*app.ActiveDocument())) << "the file does not hold the change";
  }
}

// A template whose text is set in a face this machine lacks (none named,
// or one no font has) gives the label the installed face that opening the
// template as a label gives, so that the text is drawn, measured and shown
// in Text Settings in a face the designer has; it kept the missing face,
// drawn in no face of its own at a fraction of its size and shown with an
// empty face box.
TEST_F(ViewSession, ATemplatesTextInAFaceNotInstalledTakesTheFaceAnOpenedLabelGives) {
  const fs::path folder = Scratch("template-faces");
  const CVwFontList* installed = app.m_pFontList;
  ASSERT_NE(installed, nullptr);
  driver.OnModal([&](HWND modal) {
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(modal));
    ASSERT_NE(sheet, nullptr);
    driver.SetText(::GetDlgItem(sheet->GetActivePage()->m_hWnd, IDC_TEXT_INPUT), "Label");
    driver.Click(::GetDlgItem(modal, IDOK));
  });
  Command(ID_IMPORT_TEXT);
  auto* made = dynamic_cast<CCDWTextParts*>(Top());
  ASSERT_NE(made, nullptr);
  struct TemplateChoice {
    TemplateChooser previous = SetTemplateChooser(ChooseTemplateFile);
    ~TemplateChoice() { SetTemplateChooser(previous); }
  } choice;
  const auto textFace = [](CLbxDoc* doc) {
    for (POSITION pos = doc->containers.front()->GetParts().GetHeadPosition(); pos != nullptr;) {
      if (auto* text = dynamic_cast<CCDWTextParts*>(doc->containers.front()->GetParts().GetNext(pos))) {
        return std::string(text->GetTextStyle().face);
      }
    }
    return std::string("(no text)");
  };
  for (const char* missing : {"", "No Such Face"}) {
    SCOPED_TRACE(std::string("face \"") + missing + "\"");
    ASSERT_LT(installed->FindIndex(missing), 0) << "the face is installed";
    TEXTSTYLE style = made->GetTextStyle();
    std::memset(style.face, 0, sizeof style.face);
    std::strncpy(style.face, missing, TEXTSTYLE::kFaceBytes - 1);
    made->SetTextStyle(style);
    const fs::path file = folder / (std::string(*missing == 0 ? "unnamed" : "missing") + ".kv4");
    CLbxDoc* doc = app.ActiveDocument();
    ASSERT_TRUE(doc->OnSaveDocument(file.c_str()));

    ASSERT_NE(app.OpenDocumentFile(file.c_str()), nullptr);
    const std::string opened = textFace(app.ActiveDocument());
    EXPECT_GE(installed->FindIndex(opened.c_str()), 0) << "opened as a label, the text is in \"" << opened << "\"";
    g_chosen = Chosen{file.string(), FirstForm(app, sheet_group::kLabel)};
    Command(ID_FILE_TEMPLATE);
    EXPECT_EQ(textFace(app.ActiveDocument()), opened);
    app.ActiveDocument()->SetModifiedFlag(FALSE);
    ASSERT_NE(app.OpenDocumentFile(file.c_str()), nullptr);
    face = view->GetCurrentFace();
    made = dynamic_cast<CCDWTextParts*>(Top());
    ASSERT_NE(made, nullptr);
  }
}

namespace {

// The pixels of a part drawn alone as printed, without the clip of its
// label, on a background of the colour: the part's frame and room around
// it for ink past the frame (a pen's width, a text's letters), at a pixel
// for four units (0.4 mm).
struct PartDrawn {
  static constexpr double kPixelsPerUnit = 0.25;
  DRECT area{};
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  PartDrawn(CVwParts* part, COLORREF background) {
    DPOINT frame[4];
    part->GetDrawFrame(frame, 1.0);
    BoundingDRect(&area, frame, 4);
    area = DRECT{std::floor(area.left) - 100, std::floor(area.top) - 100, std::ceil(area.right) + 100,
                 std::ceil(area.bottom) + 100};
    width = static_cast<int>((area.right - area.left) * kPixelsPerUnit);
    height = static_cast<int>((area.bottom - area.top) * kPixelsPerUnit);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    CDC dc;
    dc.Attach(CreateImageDC(surface, static_cast<int>(254 * kPixelsPerUnit)));
    const RECT all{0, 0, width, height};
    dc.FillSolidRect(&all, background);
    dc.m_bPrinting = TRUE;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(static_cast<int>(area.left), static_cast<int>(area.top));
    dc.SetWindowExt(static_cast<int>(area.right - area.left), static_cast<int>(area.bottom - area.top));
    dc.SetViewportExt(width, height);
    part->Draw(&dc, nullptr);
    dc.DeleteDC();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface));
      for (int x = 0; x < width; ++x) pixels.push_back(row[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(surface);
  }
};

// How many pixels of a part's ink fall where its label takes none: off a
// disc's ring between the hole and the rim (printing paints both white), or
// off a jacket label's rectangle (printing clips to it), with a pixel of
// smoothing allowed at each edge. Drawn on white and on black, so that
// white ink counts as well.
int InkOffItsLabel(CVwParts* part, const LabelRecord& label) {
  const PartDrawn onWhite(part, RGB(255, 255, 255));
  const PartDrawn onBlack(part, RGB(0, 0, 0));
  const double slack = 1 / PartDrawn::kPixelsPerUnit;
  const bool round = label.shape == sheet_shape::kDisc || label.shape == sheet_shape::kEllipse;
  // A disc's hole: its centre from the label's, and its half sizes (none
  // without a hole).
  const FORMDATA_DECO* hole = label.shape == sheet_shape::kDisc ? label.Hole() : nullptr;
  const DPOINT holeCentre = hole != nullptr ? DPOINT{(hole->left + hole->right - label.width) / 2,
                                                     (hole->top + hole->bottom - label.height) / 2}
                                            : DPOINT{};
  const DPOINT holeHalf = hole != nullptr ? DPOINT{(hole->right - hole->left) / 2 - slack,
                                                   (hole->bottom - hole->top) / 2 - slack}
                                          : DPOINT{};
  int off = 0;
  for (int y = 0; y < onWhite.height; ++y) {
    for (int x = 0; x < onWhite.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * onWhite.width + x;
      if (onWhite.pixels[i] == 0xFFFFFF && onBlack.pixels[i] == 0) continue;
      // The pixel's centre, from the label's centre.
      const double ux = onWhite.area.left + (x + 0.5) / PartDrawn::kPixelsPerUnit;
      const double uy = onWhite.area.top + (y + 0.5) / PartDrawn::kPixelsPerUnit;
      const bool inHole = hole != nullptr &&
                          std::hypot((ux - holeCentre.x) / holeHalf.x, (uy - holeCentre.y) / holeHalf.y) < 1;
      const bool inside = round ? std::hypot(ux / (label.width / 2 + slack), uy / (label.height / 2 + slack)) <= 1 &&
                                      !inHole
                                : std::abs(ux) <= label.width / 2 + slack && std::abs(uy) <= label.height / 2 + slack;
      if (!inside) ++off;
    }
  }
  return off;
}

}  // namespace

// Every template we ship, put onto each layout of its kind by File >
// Template, has all of its parts where the label takes ink, so that the
// print shows what the template's picture and the view show: nothing on a
// disc's hole or past its rim, nothing past a jacket label's edges.
TEST_F(ViewSession, EveryShippedTemplateLaysItsPartsWhereTheLabelPrints) {
  const fs::path templates = fs::path(app.m_strProgramFolder.GetString()) / kTemplateRootName;
  const fs::path out = Scratch("shipped-templates");
  const TemplateBrowser browser;
  int applied = 0;
  for (const TEMPLATE_FOLDER& kind : TemplateFolders) {
    const std::string product = std::to_string(kind.jacketKind);
    const FORMDATA* form = KindForm(app, kind);
    ASSERT_NE(form, nullptr) << kind.folder;
    // The templates of each face of the layout.
    for (int label = 0; label < 2; ++label) {
      const char* folder = label == 0 ? kind.folder : kind.secondFolder;
      if (folder[0] == '\0') continue;
      const std::vector<fs::path> files = TemplatesIn(templates / folder);
      ASSERT_FALSE(files.empty()) << folder;
      for (const fs::path& file : files) {
        const std::string name = (kind.jacketKind == 0 ? std::string("disc") : product) + "-face" +
                                 std::to_string(label) + "-" + file.stem().string();
        SCOPED_TRACE(name);
        // The label before goes without the question whether to save it.
        app.ActiveDocument()->SetModifiedFlag(FALSE);
        g_chosen = Chosen{file.string(), form, label};
        Command(ID_FILE_TEMPLATE);
        CLbxDoc* doc = app.ActiveDocument();
        CVwPartsContainer* container = doc->GetLabelContainer(app.m_nJacketPart);
        ASSERT_NE(container, nullptr);
        const std::optional<LabelRecord> record = doc->GetLabelRecord(container);
        ASSERT_TRUE(record);
        ASSERT_FALSE(container->GetParts().IsEmpty()) << "the template's parts are on the chosen label";
        // The label as printed, to look at.
        FacePictureOptions options;
        options.dpi = 72;
        options.printing = true;
        options.label = app.m_nJacketPart;
        CFacePicture printed;
        ASSERT_TRUE(printed.Render(*doc, options));
        printed.WritePng((out / (name + ".png")).string());
        int index = 0;
        for (POSITION pos = container->GetParts().GetTailPosition(); pos != nullptr; ++index) {
          auto* part = static_cast<CVwParts*>(container->GetParts().GetPrev(pos));
          if (part->GetStateWord() != 0) continue;  // hidden parts are not printed
          EXPECT_EQ(InkOffItsLabel(part, *record), 0)
              << "part " << index << " from the back, a " << part->GetRuntimeClass()->m_lpszClassName;
        }
        ++applied;
      }
    }
  }
  // Three disc labels, two front covers on each face of two layouts, two
  // back covers and a booklet.
  EXPECT_EQ(applied, 3 + 2 * 3 + 2 + 1);
}

namespace {

// A picture background brightened by 60, as a face of a label holds it.
CRODurevBackGround* BrightenedBackground(const std::string& picture) {
  auto* background = new CRODurevBackGround;
  EXPECT_TRUE(background->SetImageFile(picture.c_str()));
  background->m_adjust.brightness = 60;
  // Chosen from the browser's first page, which it opens on again.
  background->m_wSourcePage = 0;
  background->RefreshAdjustedImage();
  return background;
}

HWND ShownPage(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

}  // namespace

// Every dialog the label's commands open, changed and then cancelled,
// leaves the label as it was: saved again it is the same file byte for
// byte, and it is not marked changed. The sheets that work on the label's
// objects as the user goes (the background browser and its options and
// adjustment sheets) are cancelled after changes too, and so are the print
// dialogs on the printer we ship, whose print position was adjusted once.
TEST_F(ViewSession, EveryDialogCancelledLeavesTheLabelAsItWas) {
  const fs::path folder = Scratch("cancel");
  const fs::path shipped = app.m_strProgramFolder.GetString();
  const ShippedPrinter printer{};
  std::string message;
  ASSERT_EQ(InstallShippedPrinter((fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver").string(), printer,
                                  &message),
            0u)
      << message;
  // The other tests of the program find no printer.
  const struct Uninstall {
    ~Uninstall() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print"); }
  } uninstall;
  ASSERT_TRUE(SetDefaultPrinterW(printer.printerName.c_str()));
  app.UpdatePrinterSelection(TRUE);
  ASSERT_TRUE(app.SetPrintPositionOffset(Utf16ToUtf8(printer.printerName).c_str(), 15, -5));
  // A disc label: a brightened picture background, a picture part with
  // adjustments of its own, a text and a rectangle.
  CLbxDoc* doc = app.ActiveDocument();
  face->SetBackground(BrightenedBackground((shipped / "Bg" / "Dawn.png").string()));
  const DRECT label = doc->GetViewLabelRect(view);
  face->SetBackgroundRect(&label);
  auto* picture = new CVwImageParts;
  ASSERT_TRUE(picture->LoadFile((shipped / "Bg" / "Ocean.png").c_str(), nullptr, nullptr));
  BYTE block[IMAGE_ATTR::kSize] = {};
  picture->GetAttribute(CVwImageParts::kAttrImage, block, 0);
  IMAGE_ATTR adjust;
  adjust.Read(block);
  adjust.brightness = 30;
  adjust.mosaic = 8;
  adjust.Write(block);
  picture->SetAttribute(CVwImageParts::kAttrImage, reinterpret_cast<INT_PTR>(block), 0);
  const DRECT picturePlace{-400, -300, 0, 0};
  picture->SetFrameDRect(&picturePlace);
  face->AddPart(picture);
  auto* text = new CCDWTextParts;
  text->SetWideText(u"Label");
  const DRECT textPlace{-300, 200, 300, 320};
  text->SetFrameDRect(&textPlace);
  face->AddPart(text);
  Command(ID_TOOL_RECTANGLE);
  Drag({100, -300}, {300, -100});
  const fs::path disc = folder / "disc.kv4";
  ASSERT_TRUE(doc->OnSaveDocument(disc.c_str()));
  // A jacket whose second face has the brightened background.
  app.m_pNewForm = FirstForm(app, sheet_group::kJacket, sheet_group::kStandardTwoUp);
  ASSERT_NE(app.m_pDocTemplate->OpenDocumentFile(nullptr), nullptr);
  app.m_nLabelKind = CLbxApp::kLabelJacket;
  doc = app.ActiveDocument();
  ASSERT_EQ(doc->containers.size(), 2u);
  doc->containers[1]->SetBackground(BrightenedBackground((shipped / "Bg" / "Dusk.png").string()));
  doc->FitBackgroundsToLabels();
  const fs::path jacket = folder / "jacket.kv4";
  ASSERT_TRUE(doc->OnSaveDocument(jacket.c_str()));

  const auto current = [&] { return view->GetCurrentFace(); };
  // The part of this class on the face.
  const auto partOf = [&](const CRuntimeClass* kind) {
    for (POSITION pos = current()->GetParts().GetHeadPosition(); pos != nullptr;) {
      auto* part = static_cast<CVwParts*>(current()->GetParts().GetNext(pos));
      if (part->IsKindOf(kind)) return part;
    }
    return static_cast<CVwParts*>(nullptr);
  };
  const auto select = [&](const CRuntimeClass* kind) {
    return [&, kind] {
      CVwParts* part = partOf(kind);
      ASSERT_NE(part, nullptr);
      current()->Select(part, 0);
    };
  };
  const auto cancel = [&](HWND modal) { driver.Click(::GetDlgItem(modal, IDCANCEL)); };
  const auto browser = [](HWND modal) { return dynamic_cast<CViewerSheet*>(CWnd::FromHandlePermanent(modal)); };

  using Step = ui::testing::Driver::ModalStep;
  struct Case {
    const char* name;
    const fs::path* label;
    // What is done before the label is saved (a face chosen), and after (a
    // part selected: saving ends the selection).
    std::function<void()> before;
    std::function<void()> select;
    UINT command;
    // One answer for each dialog, in the order they open.
    std::vector<Step> answers;
  };
  const Case cases[] = {
      {"Background, cancelled at once", &disc, nullptr, nullptr, ID_IMPORT_BACKGROUND, {cancel}},
      {"Background of the jacket's second face, cancelled at once", &jacket,
       [&] { frame->SelectEditingFace(1); }, nullptr, ID_IMPORT_BACKGROUND, {cancel}},
      {"Background: the colour page looked at", &disc, nullptr, nullptr, ID_IMPORT_BACKGROUND,
       {[&](HWND modal) {
         ::SendMessageW(modal, PSM_SETCURSEL, 3, 0);
         cancel(modal);
       }}},
      {"Background: the gradation page looked at", &disc, nullptr, nullptr, ID_IMPORT_BACKGROUND,
       {[&](HWND modal) {
         ::SendMessageW(modal, PSM_SETCURSEL, 4, 0);
         cancel(modal);
       }}},
      {"Background: Background Options tiled and framed, then Cancel twice", &disc, nullptr, nullptr,
       ID_IMPORT_BACKGROUND,
       {[&](HWND modal) {
          driver.Click(::GetDlgItem(modal, IDC_BACKGROUND_OPTIONS));
          cancel(modal);
        },
        [&](HWND options) {
          const HWND page = ShownPage(options);
          driver.Click(::GetDlgItem(page, IDC_BG_TILE));
          driver.Click(::GetDlgItem(page, IDC_BG_ADD_FRAME));
          cancel(options);
        }}},
      {"Background: Image Adjustment darkened, then Cancel twice", &disc, nullptr, nullptr, ID_IMPORT_BACKGROUND,
       {[&](HWND modal) {
          driver.Click(::GetDlgItem(modal, IDC_VIEWER_ADJUST));
          cancel(modal);
        },
        [&](HWND sheet) {
          ::SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
          driver.SetText(::GetDlgItem(ShownPage(sheet), IDC_BRIGHTNESS), "-40");
          cancel(sheet);
        }}},
      {"Picture, cancelled", &disc, nullptr, nullptr, ID_IMPORT_PICTURE, {cancel}},
      {"Picture: Picture Adjustment darkened, then Cancel", &disc, nullptr, nullptr, ID_IMPORT_PICTURE,
       {[&](HWND modal) {
          CViewerSheet* sheet = browser(modal);
          ASSERT_NE(sheet, nullptr);
          ::SendMessageW(modal, PSM_SETCURSEL, 0, 0);
          const POINT first = browsertest::EntryPoint(sheet->m_pageAlbum, 0);
          ::SendMessageW(sheet->m_pageAlbum.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
          ::SendMessageW(sheet->m_pageAlbum.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
          driver.Click(::GetDlgItem(modal, IDC_VIEWER_ADJUST));
        },
        [&](HWND sheet) {
          ::SendMessageW(sheet, PSM_SETCURSEL, 3, 0);
          driver.SetText(::GetDlgItem(ShownPage(sheet), IDC_BRIGHTNESS), "-40");
          cancel(sheet);
        }}},
      {"Text, typed and cancelled", &disc, nullptr, nullptr, ID_IMPORT_TEXT,
       {[&](HWND sheet) {
         driver.SetText(ui::testing::Driver::FindDeep(sheet, IDC_TEXT_INPUT), "Something else");
         cancel(sheet);
       }}},
      {"Properties of the picture, darkened and turned", &disc, nullptr, select(RUNTIME_CLASS(CVwImageParts)),
       ID_PROPERTIES,
       {[&](HWND sheet) {
         ::SendMessageW(sheet, PSM_SETCURSEL, 3, 0);
         driver.SetText(::GetDlgItem(ShownPage(sheet), IDC_BRIGHTNESS), "-40");
         ::SendMessageW(sheet, PSM_SETCURSEL, 4, 0);
         driver.SetText(::GetDlgItem(ShownPage(sheet), IDC_ROTATION), "45");
         cancel(sheet);
       }}},
      {"Properties of the text, retyped", &disc, nullptr, select(RUNTIME_CLASS(CCDWTextParts)), ID_PROPERTIES,
       {[&](HWND sheet) {
         driver.SetText(ui::testing::Driver::FindDeep(sheet, IDC_TEXT_INPUT), "Something else");
         cancel(sheet);
       }}},
      {"Properties of the rectangle, a wider line", &disc, nullptr, select(RUNTIME_CLASS(CVwFigParts)), ID_PROPERTIES,
       {[&](HWND sheet) {
         driver.SetText(::GetDlgItem(ShownPage(sheet), IDC_LINE_WIDTH), "2.5");
         cancel(sheet);
       }}},
      {"Line and fill settings, a wider line", &disc, nullptr, nullptr, ID_FIGURE_SETTINGS,
       {[&](HWND sheet) {
         driver.SetText(::GetDlgItem(ShownPage(sheet), IDC_LINE_WIDTH), "2.5");
         cancel(sheet);
       }}},
      {"Blur Settings, a blur", &disc, nullptr, nullptr, ID_BLUR_SETTINGS,
       {[&](HWND dialog) {
         driver.Click(::GetDlgItem(dialog, IDC_BLUR_ALL));
         driver.SetText(::GetDlgItem(dialog, IDC_BLUR_STRENGTH), "40");
         cancel(dialog);
       }}},
      {"Inner/Outer Diameter Settings, an 8 cm disc", &disc, nullptr, nullptr, ID_DIAMETER_SETTINGS,
       {[&](HWND dialog) {
         driver.Click(::GetDlgItem(dialog, IDC_DISC_8CM));
         cancel(dialog);
       }}},
      {"File > Template", &disc, nullptr, nullptr, ID_FILE_TEMPLATE, {cancel}},
      {"Options, a custom size", &disc, nullptr, nullptr, ID_OPTIONS,
       {[&](HWND dialog) {
         driver.Click(::GetDlgItem(dialog, IDC_SIZE_CUSTOM));
         cancel(dialog);
       }}},
      {"Grid Settings, the grid shown", &disc, nullptr, nullptr, ID_GRID_SETTINGS,
       {[&](HWND dialog) {
         driver.Click(::GetDlgItem(dialog, IDC_DISPLAY_GRID));
         cancel(dialog);
       }}},
      {"Change Display Color", &disc, nullptr, nullptr, ID_DISPLAY_COLOR, {cancel}},
      {"Text colour of the sub bar", &disc, nullptr, select(RUNTIME_CLASS(CCDWTextParts)), ID_TEXT_COLOR,
       // The picker is dismissed with the right button.
       {[&](HWND picker) { ::SendMessageW(picker, WM_RBUTTONUP, 0, 0); }}},
      {"Select Editing Face, a face copied onto the other", &jacket, nullptr, nullptr, ID_EDITING_FACE,
       {[&](HWND dialog) {
         driver.Click(::GetDlgItem(dialog, IDC_COPY_FACE));
         CRect preview;
         ::GetWindowRect(::GetDlgItem(dialog, IDC_LAYOUT_PREVIEW), &preview);
         POINT lower{preview.CenterPoint().x, preview.top + preview.Height() * 3 / 4};
         ::ScreenToClient(dialog, &lower);
         ::SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lower.x, lower.y));
         driver.Click(::GetDlgItem(dialog, IDC_PASTE_FACE));
         cancel(dialog);
       }}},
      // The print dialog puts the printer's print-position offsets into the
      // label, which stores them.
      {"File > Print: Other Printer and back, glossy discs (with their notice), copies, a pattern, the tray and "
       "the print position looked at, then Cancel",
       &disc, nullptr, nullptr, ID_FILE_PRINT,
       {[&](HWND dialog) {
          const HWND printers = ::GetDlgItem(dialog, IDC_PRINTER);
          driver.Select(printers, static_cast<int>(::SendMessageA(printers, CB_GETCOUNT, 0, 0)) - 1);
          driver.Select(printers, 0);
          driver.Select(::GetDlgItem(dialog, IDC_MEDIA_TYPE), 1);
          driver.SetText(::GetDlgItem(dialog, IDC_COPIES), "3");
          driver.Click(::GetDlgItem(dialog, IDC_PATTERN_DENSITY));
          driver.Click(::GetDlgItem(dialog, IDC_TRAY));
          driver.Click(::GetDlgItem(dialog, IDC_ADJUST_POSITION));
          cancel(dialog);
        },
        // The notice has OK alone.
        [&](HWND notice) { driver.Click(::GetDlgItem(notice, IDOK)); }, cancel,
        [&](HWND position) {
          driver.Scroll(::GetDlgItem(position, IDC_POSITION_HSCROLL), SB_PAGERIGHT);
          cancel(position);
        }}},
      {"File > Print: Adjust Print Position moved and kept, then Cancel", &disc, nullptr, nullptr, ID_FILE_PRINT,
       {[&](HWND dialog) {
          driver.Click(::GetDlgItem(dialog, IDC_ADJUST_POSITION));
          cancel(dialog);
        },
        [&](HWND position) {
          driver.Scroll(::GetDlgItem(position, IDC_POSITION_VSCROLL), SB_PAGEDOWN);
          driver.Click(::GetDlgItem(position, IDOK));
        }}},
      {"File > Print: Test Print cancelled", &disc, nullptr, nullptr, ID_FILE_PRINT,
       {[&](HWND dialog) { driver.Click(::GetDlgItem(dialog, IDC_TEST_PRINT)); }, cancel}},
      {"File > Print: Manual Print's printer settings cancelled", &disc, nullptr, nullptr, ID_FILE_PRINT,
       {[&](HWND dialog) { driver.Click(::GetDlgItem(dialog, IDC_MANUAL_PRINT)); }, cancel}},
      {"File > Print, then Cancel at the notice of an inner diameter below 40 mm", &disc, [&] { app.m_nBore = 30; },
       nullptr, ID_FILE_PRINT,
       {[&](HWND dialog) {
         driver.AnswerMessageBox(IDCANCEL);
         driver.Click(::GetDlgItem(dialog, IDOK));
       }}},
      {"File > Print of the jacket: photo paper, its other quality, two copies, then Manual Print's printer "
       "settings cancelled",
       &jacket, nullptr, nullptr, ID_FILE_PRINT,
       {[&](HWND dialog) {
          driver.Select(::GetDlgItem(dialog, IDC_MEDIA_TYPE), 1);
          driver.Select(::GetDlgItem(dialog, IDC_QUALITY), 1);
          driver.SetText(::GetDlgItem(dialog, IDC_COPIES), "2");
          driver.Click(::GetDlgItem(dialog, IDC_MANUAL_PRINT));
        },
        cancel}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ASSERT_NE(app.OpenDocumentFile(c.label->c_str()), nullptr);
    if (c.before) c.before();
    doc = app.ActiveDocument();
    const fs::path before = folder / ("before-" + std::to_string(i) + ".kv4");
    const fs::path after = folder / ("after-" + std::to_string(i) + ".kv4");
    ASSERT_TRUE(doc->OnSaveDocument(before.c_str()));
    if (c.select) c.select();
    for (const Step& answer : c.answers) driver.OnModal(answer);
    Command(c.command);
    // Answers left over would answer the next row's dialogs.
    ASSERT_EQ(driver.PendingSteps(), 0u) << "a dialog did not open";
    doc = app.ActiveDocument();
    EXPECT_FALSE(doc->IsModified()) << "marked changed";
    ASSERT_TRUE(doc->OnSaveDocument(after.c_str()));
    EXPECT_TRUE(FileBytes(before) == FileBytes(after)) << "the saved label differs";
  }
}

namespace {

// The mean colour shown in the square of 2 x half + 1 pixels around the
// middle of a window's client area.
COLORREF ShownAroundMiddle(HWND hwnd, int half) {
  const HWND top = ::GetAncestor(hwnd, GA_ROOT);
  ::RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT client{};
  ::GetClientRect(hwnd, &client);
  POINT middle{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  ::ClientToScreen(hwnd, &middle);
  RECT window{};
  ::GetWindowRect(top, &window);
  cairo_surface_t* surface = ui::WindowSurfaces::Instance().SurfaceOf(top);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  long sum[3] = {0, 0, 0};
  for (int y = middle.y - half; y <= middle.y + half; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y - window.top) * stride);
    for (int x = middle.x - half; x <= middle.x + half; ++x) {
      const uint32_t pixel = row[x - window.left];
      sum[0] += (pixel >> 16) & 0xFF;
      sum[1] += (pixel >> 8) & 0xFF;
      sum[2] += pixel & 0xFF;
    }
  }
  const long count = (2L * half + 1) * (2L * half + 1);
  return RGB(sum[0] / count, sum[1] / count, sum[2] / count);
}

}  // namespace

// The background browser's Image Adjustment previews a background
// brightened by 60 as bright as the label shows it, where it was handed
// the brightened picture and brightened it again.
TEST_F(ViewSession, TheBackgroundsImageAdjustmentPreviewsTheBrightnessTheLabelShows) {
  const fs::path shipped = app.m_strProgramFolder.GetString();
  CRODurevBackGround* background = BrightenedBackground((shipped / "Bg" / "Dusk.png").string());
  face->SetBackground(background);
  const DRECT label = app.ActiveDocument()->GetViewLabelRect(view);
  face->SetBackgroundRect(&label);
  // The label's picture around its middle, over about the share of it that
  // the preview's square below shows.
  const CDIB* adjusted = background->m_pAdjusted;
  ASSERT_NE(adjusted, nullptr);
  long sum[3] = {0, 0, 0};
  long count = 0;
  for (int y = adjusted->GetHeight() / 2 - 6; y <= adjusted->GetHeight() / 2 + 6; ++y) {
    for (int x = adjusted->GetWidth() / 2 - 6; x <= adjusted->GetWidth() / 2 + 6; ++x, ++count) {
      const COLORREF pixel = adjusted->GetPixel(x, y);
      sum[0] += GetRValue(pixel);
      sum[1] += GetGValue(pixel);
      sum[2] += GetBValue(pixel);
    }
  }
  COLORREF previewed = 0;
  driver.OnModal([&](HWND browser) {
    driver.Click(::GetDlgItem(browser, IDC_VIEWER_ADJUST));
    driver.Click(::GetDlgItem(browser, IDCANCEL));
  });
  driver.OnModal([&](HWND sheet) {
    ::SendMessageW(sheet, PSM_SETCURSEL, 2, 0);
    const HWND page = ShownPage(sheet);
    EXPECT_EQ(ui::testing::Driver::Text(::GetDlgItem(page, IDC_BRIGHTNESS)), "60");
    previewed = ShownAroundMiddle(::GetDlgItem(page, IDC_PREVIEW_AREA), 3);
    WriteSurfacePng(ui::WindowSurfaces::Instance().SurfaceOf(sheet),
                    (Scratch("screens") / "background-adjustment.png").string());
    driver.Click(::GetDlgItem(sheet, IDCANCEL));
  });
  Command(ID_IMPORT_BACKGROUND);
  ASSERT_EQ(driver.PendingSteps(), 0u) << "the browser or its adjustment sheet did not open";
  const int shown[3] = {GetRValue(previewed), GetGValue(previewed), GetBValue(previewed)};
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(shown[c], sum[c] / count, 4) << "channel " << c << " (red, green, blue)";
  }
}

TEST_F(ViewSession, NewLineAndFillDefaultsReachTheFigureTheRectangleToolIsAboutToMake) {
  Command(ID_TOOL_RECTANGLE);
  ASSERT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kRectangle);
  driver.OnModal([&](HWND sheet) {
    const HWND page = reinterpret_cast<HWND>(::SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    driver.SetText(::GetDlgItem(page, IDC_LINE_WIDTH), "2.5");
    driver.Click(::GetDlgItem(sheet, IDOK));
  });
  Command(ID_FIGURE_SETTINGS);
  EXPECT_EQ(driver.PendingSteps(), 0u) << "the sheet opened";
  EXPECT_DOUBLE_EQ(app.ActiveDocument()->defaults.parts.pen.width, 25);
  ASSERT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kRectangle) << "the tool waits still";
  Drag({-300, -300}, {-100, -100});
  ASSERT_NE(Figure(1), nullptr);
  FIG_PEN pen{};
  Figure(1)->GetAttribute(20, &pen, 0);
  EXPECT_DOUBLE_EQ(pen.width, 25) << "the rectangle drawn next has the new line";
}

TEST_F(ViewSession, AClickedPartShowsItsHandlesInvertedOnTheScreen) {
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {300, 200});
  CVwParts* part = Top();
  // Away and back: the click selects it and its handles are drawn once,
  // inverted: black on the white label.
  Click({1500, 1500});
  driver.Pump();
  ASSERT_FALSE(face->IsSelected(part));
  Click({0, -300});
  driver.Pump();
  ASSERT_TRUE(face->IsSelected(part));
  Screen();
  const std::vector<uint32_t> pixels = Screen();
  CRect area;
  view->GetClientRect(&area);
  for (const int handle : {0, 1, 6}) {
    DPOINT h{};
    part->GetHandlePoint(&h, view->GetEvent(), handle);
    const CPoint p = At(h);
    // The square's pixel beside the outline, inside the square.
    const uint32_t pixel = pixels[static_cast<size_t>(p.y + 2) * area.Width() + p.x + 2] & 0xFFFFFFu;
    EXPECT_EQ(pixel, 0x000000u) << "handle " << handle << " at " << p.x << ", " << p.y;
  }
}

// A dialog that opens in the middle of a drag (the second press of a
// double click starts a move, the double click opens the part's dialog)
// takes the mouse; its button-up never reaches the view. The drag ends
// there: afterwards the pointer drags no outline with it and leaves no
// marks.
TEST_F(ViewSession, ADialogThatTakesTheMouseInTheMiddleOfADragEndsTheDrag) {
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {300, 200});
  CVwParts* part = Top();
  const DRECT before = Box(part);
  Click({0, -300});
  ASSERT_TRUE(face->IsSelected(part));
  const std::vector<uint32_t> shown = Screen();
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "OK" : "Cancel");
    int opened = 0;
    driver.OnModal([&](HWND modal) {
      ++opened;
      driver.Click(::GetDlgItem(modal, accept ? IDOK : IDCANCEL));
    });
    Mouse(WM_LBUTTONDOWN, {0, -300}, MK_LBUTTON);
    ASSERT_NE(view->GetToolManager()->GetCurrentTool()->GetState(), CVwTool::kIdle);
    Mouse(WM_LBUTTONDBLCLK, {0, -300}, MK_LBUTTON);
    ASSERT_EQ(opened, 1) << "the double click opens the part's dialog";
    EXPECT_EQ(view->GetToolManager()->GetCurrentTool()->GetState(), CVwTool::kIdle);
    Mouse(WM_MOUSEMOVE, {200, 100});
    Mouse(WM_MOUSEMOVE, {400, 300});
    EXPECT_EQ(Screen(), shown) << "an outline follows the pointer with no button held";
    Click({1500, 1500});
    Click({0, -300});
    EXPECT_EQ(Screen(), shown) << "outlines are left on the label";
    const DRECT after = Box(part);
    EXPECT_TRUE(EqualDRect(&before, &after));
  }
}

// A drag whose button-up never came (the button was let go where the view
// could not hear it) ends at the first move made with no button held: no
// outline follows the pointer and the part stays where it was.
TEST_F(ViewSession, ADragEndsAtAMoveWithNoButtonHeld) {
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {300, 200});
  CVwParts* part = Top();
  const DRECT before = Box(part);
  struct Case {
    const char* drag;
    DPOINT press;
  };
  const Case cases[] = {
      {"a handle", {0, -300}},
      {"the part", {0, 0}},
      {"a rubber band", {1500, 1500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drag);
    Click({0, -300});
    ASSERT_TRUE(face->IsSelected(part));
    const std::vector<uint32_t> selected = Screen();
    Mouse(WM_LBUTTONDOWN, c.press, MK_LBUTTON);
    ASSERT_NE(view->GetToolManager()->GetCurrentTool()->GetState(), CVwTool::kIdle);
    Mouse(WM_MOUSEMOVE, {c.press.x + 200, c.press.y + 100});
    EXPECT_EQ(view->GetToolManager()->GetCurrentTool()->GetState(), CVwTool::kIdle);
    const std::vector<uint32_t> ended = Screen();
    if (c.press.x != 1500) EXPECT_EQ(ended, selected) << "the drag's outline stays on the label";
    Mouse(WM_MOUSEMOVE, {c.press.x + 400, c.press.y + 250});
    EXPECT_EQ(Screen(), ended) << "an outline follows the pointer with no button held";
    const DRECT after = Box(part);
    EXPECT_TRUE(EqualDRect(&before, &after));
  }
}

// The view and the text sheet's box use one clipboard: the sheet sees the
// parts the view copied, and text the box copies takes their place, so the
// view no longer offers to paste parts.
TEST_F(ViewSession, TheViewAndTheTextSheetShareOneClipboard) {
  Command(ID_TOOL_RECTANGLE);
  Drag({0, 0}, {200, 100});
  Command(ID_EDIT_COPY);
  ASSERT_TRUE(Enabled(ID_EDIT_PASTE));
  const UINT parts = view->GetClipboardFormatId();
  bool partsSeen = false;
  driver.OnModal([&](HWND modal) {
    auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(modal));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->GetActivePage(), nullptr);
    partsSeen = ::IsClipboardFormatAvailable(parts) != FALSE;
    const HWND box = ::GetDlgItem(sheet->GetActivePage()->m_hWnd, IDC_TEXT_INPUT);
    driver.SetText(box, "Shared");
    ::SendMessageW(box, EM_SETSEL, 0, -1);
    ::SendMessageW(box, WM_COPY, 0, 0);
    driver.Click(::GetDlgItem(modal, IDCANCEL));
  });
  Command(ID_IMPORT_TEXT);
  EXPECT_EQ(driver.PendingSteps(), 0u) << "the text sheet opened";
  EXPECT_TRUE(partsSeen) << "the view's copy is on the sheet's clipboard";
  EXPECT_FALSE(::IsClipboardFormatAvailable(parts));
  EXPECT_FALSE(Enabled(ID_EDIT_PASTE)) << "the box's copy took the parts' place";
  ASSERT_TRUE(::OpenClipboard(nullptr));
  const auto text = static_cast<HGLOBAL>(::GetClipboardData(CF_UNICODETEXT));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(text))), u"Shared");
  GlobalUnlock(text);
  ::CloseClipboard();
}

TEST_F(ViewSession, PastesCascadeFromTheCopyOrCentreOnTheLastClick) {
  Command(ID_TOOL_RECTANGLE);
  Drag({0, 0}, {200, 100});
  CVwParts* original = Top();
  const DRECT source = Box(original);
  Command(ID_EDIT_COPY);
  for (int n = 1; n <= 3; ++n) {
    Command(ID_EDIT_PASTE);
    const DRECT pasted = Box(FirstSelected());
    EXPECT_NEAR(pasted.left - source.left, 30.0 * n, 1e-6) << "paste " << n;
    EXPECT_NEAR(pasted.top - source.top, -30.0 * n, 1e-6) << "paste " << n;
  }
  // A click elsewhere: the next paste is centred there, the one after it
  // 3 mm further.
  Click({-1000, 800});
  Command(ID_EDIT_PASTE);
  DRECT pasted = Box(FirstSelected());
  EXPECT_NEAR((pasted.left + pasted.right) / 2, -1000, 1);
  EXPECT_NEAR((pasted.top + pasted.bottom) / 2, 800, 1);
  Command(ID_EDIT_PASTE);
  const DRECT next = Box(FirstSelected());
  EXPECT_NEAR(next.left - pasted.left, 30, 1);
  EXPECT_NEAR(next.top - pasted.top, -30, 1);
  EXPECT_EQ(Count(), 6);
}

// The status bar's selection pane shows what is selected now: the copy
// after a paste, nothing once the selection is dropped for a background or
// another document.
TEST_F(ViewSession, TheSelectionPaneShowsTheSelectionOfTheMoment) {
  const auto pane = [&] { return std::string(frame->m_wndStatusBar.GetPaneText(CMainFrame::kPartPane)); };
  const auto selectionText = [&] {
    DRECT b{};
    view->GetCurrentContainer()->GetSelectionBounds(&b);
    char text[128];
    std::snprintf(text, sizeof text, "(%.1f, %.1f) W=%.1f, H=%.1f ", b.left / 10, b.top / 10, (b.right - b.left) / 10,
                  (b.bottom - b.top) / 10);
    return std::string(text);
  };
  Command(ID_TOOL_RECTANGLE);
  Drag({0, 0}, {200, 100});
  const std::string original = selectionText();
  EXPECT_EQ(pane(), original);
  Command(ID_EDIT_COPY);
  Command(ID_EDIT_PASTE);
  EXPECT_NE(selectionText(), original);
  EXPECT_EQ(pane(), selectionText()) << "the copy";

  // Choosing a background drops the selection, whatever is chosen.
  driver.OnModal([&](HWND sheet) { driver.Click(GetDlgItem(sheet, IDCANCEL)); });
  Command(ID_IMPORT_BACKGROUND);
  EXPECT_TRUE(face->GetSelection().IsEmpty());
  EXPECT_EQ(pane(), "");

  // Another document shows none of the parts selected in this one.
  const fs::path other = Scratch("selection-pane") / "other.kv4";
  ASSERT_TRUE(app.ActiveDocument()->OnSaveDocument(other.c_str()));
  Click({100, 50});
  ASSERT_FALSE(view->GetCurrentContainer()->GetSelection().IsEmpty());
  ASSERT_NE(pane(), "");
  ASSERT_NE(app.OpenDocumentFile(other.c_str()), nullptr);
  EXPECT_TRUE(view->GetCurrentContainer()->GetSelection().IsEmpty());
  EXPECT_EQ(pane(), "");
}

// Clipboard data that places nothing is refused with a message, and the
// label, its selection, its undo list and its changed mark stay as they were.
TEST_F(ViewSession, ClipboardDataThatPlacesNothingIsRefusedAndLeavesTheLabelItsUndoAndItsChangedMarkAsTheyWere) {
  const UINT format = view->GetClipboardFormatId();
  struct Offer {
    const char* what;
    UINT format;
    std::vector<BYTE> bytes;
  };
  std::vector<Offer> cases = {{"bytes that are no archive", format, {1, 2, 3, 4, 5}},
                              {"bytes that are no bitmap", CF_DIB, {1, 2, 3, 4, 5}}};
  {
    // An archive of an object that is no drawing part (an object list).
    CObList other;
    CSharedFile file(GMEM_MOVEABLE, 4096);
    CArchive ar(&file, CArchive::store);
    ar.WriteCount(1);
    ar.WriteObject(&other);
    ar.Close();
    HGLOBAL block = file.Detach();
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    cases.push_back({"an archive of no drawing part", format, {bytes, bytes + GlobalSize(block)}});
    GlobalUnlock(block);
    GlobalFree(block);
  }
  // A selected rectangle, moved, on a label just saved: Undo is to bring
  // back the place before the move.
  Command(ID_TOOL_RECTANGLE);
  Drag({-300, -300}, {-100, -150});
  ASSERT_EQ(Count(), 1);
  ASSERT_EQ(face->GetSelection().GetCount(), 1);
  const DRECT drawn = Box(Top());
  Drag({-200, -225}, {0, -25});
  const DRECT moved = Box(Top());
  ASSERT_GT(moved.left, drawn.left + 100) << "the rectangle did not move";
  CLbxDoc* doc = app.ActiveDocument();
  doc->SetModifiedFlag(FALSE);
  const size_t undo = view->GetEvent()->UndoCount();
  for (const Offer& offer : cases) {
    SCOPED_TRACE(offer.what);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, offer.bytes.size());
    std::memcpy(GlobalLock(block), offer.bytes.data(), offer.bytes.size());
    GlobalUnlock(block);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(offer.format, block);
    ::CloseClipboard();
    driver.AnswerMessageBox(IDOK);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(driver.MessageBoxTexts().back(), "This Clipboard data is not supported.");
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(face->GetSelection().GetCount(), 1) << "the selection is emptied";
    EXPECT_EQ(view->GetEvent()->UndoCount(), undo) << "an undo step is kept for nothing";
    EXPECT_FALSE(doc->IsModified()) << "the unchanged label is marked changed";
    const DRECT now = Box(Top());
    EXPECT_TRUE(EqualDRect(&now, &moved)) << "the rectangle moved";
  }
  ASSERT_TRUE(Enabled(ID_EDIT_UNDO));
  Command(ID_EDIT_UNDO);
  ASSERT_EQ(Count(), 1);
  const DRECT undone = Box(Top());
  EXPECT_TRUE(EqualDRect(&undone, &drawn)) << "Undo does not bring back the place before the move: a refused paste "
                                              "took the undo step";
}

TEST_F(ViewSession, APictureOnTheClipboardBecomesAPicturePartOfAtMost400Units) {
  // A 1000 x 500 bitmap of 24 bits.
  PastePicture(1000, 500);
  ASSERT_EQ(Count(), 1);
  ASSERT_TRUE(Top()->IsKindOf(RUNTIME_CLASS(CVwImageParts)));
  const DRECT box = Box(Top());
  EXPECT_NEAR(box.right - box.left, 400, 1);
  EXPECT_NEAR(box.bottom - box.top, 200, 1);
}

TEST_F(ViewSession, DistributingWidthsTenTwentyThirtyOverAHundredLeavesGapsOfTwenty) {
  const double frames[3][2] = {{70, 100}, {0, 10}, {20, 40}};
  for (const auto& f : frames) {
    auto* part = new CVwFigParts;
    const DRECT r{f[0], 0, f[1], 50};
    part->SetFrameDRect(&r);
    face->AddPart(part);
    face->Select(part, 0);
  }
  ASSERT_TRUE(Enabled(ID_DISTRIBUTE_HORIZONTAL));
  Command(ID_DISTRIBUTE_HORIZONTAL);
  std::vector<DRECT> boxes;
  for (POSITION pos = face->GetParts().GetHeadPosition(); pos != nullptr;) {
    boxes.push_back(Box(static_cast<CVwParts*>(face->GetParts().GetNext(pos))));
  }
  std::sort(boxes.begin(), boxes.end(), [](const DRECT& a, const DRECT& b) { return a.left < b.left; });
  EXPECT_NEAR(boxes[0].left, 0, 1e-9);
  EXPECT_NEAR(boxes[1].left - boxes[0].right, 20, 1e-9);
  EXPECT_NEAR(boxes[2].left - boxes[1].right, 20, 1e-9);
  EXPECT_NEAR(boxes[2].right, 100, 1e-9);
}

TEST_F(ViewSession, ArrowKeysStepToTheNextGridLineWhileSnappingToTheGrid) {
  CLbxView::GridSettings grid = view->GetGrid();
  grid.display = grid.snap = 1;
  grid.pitch = 100;
  view->SetGrid(grid);
  struct Case {
    double left, right;
    UINT key;
    double moved;
  };
  const Case cases[] = {
      {250, 350, VK_LEFT, -50},
      {200.5, 300.5, VK_LEFT, -100.5},
      {250, 350, VK_RIGHT, 50},
      {200, 300, VK_RIGHT, 100},
  };
  for (const Case& c : cases) {
    face->DeleteAll();
    auto* part = new CVwFigParts;
    const DRECT r{c.left, 0, c.right, 100};
    part->SetFrameDRect(&r);
    face->AddPart(part);
    face->Select(part, 0);
    view->SendMessage(WM_KEYDOWN, c.key, 0);
    EXPECT_NEAR(Box(part).left - c.left, c.moved, 1e-6) << c.left << " key " << c.key;
  }
  // Without the grid a key moves by one unit.
  grid.display = 0;
  view->SetGrid(grid);
  CVwParts* part = Top();
  const double left = Box(part).left;
  view->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_NEAR(Box(part).left, left - 1, 1e-9);
  EXPECT_TRUE(app.ActiveDocument()->IsModified()) << "an arrow key marks the document modified";
}

// The scanner source manager in the machine's Windows folder, with SANE's
// test device as the only source.
class ScanSession : public ViewSession {
 protected:
  void PrepareMachine() override {
    const char* root = std::getenv("KAVELO_ROOT");
    ASSERT_NE(root, nullptr);
    installed = {fs::path(root) / "libtwain_32.so", fs::path(root) / "libtwain_32.res"};
    const fs::path bin = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "bin";
    fs::create_directories(root);
    for (const fs::path& file : installed) {
      fs::copy_file(bin / file.filename(), file, fs::copy_options::overwrite_existing);
    }
    setenv("SANE_CONFIG_DIR", (fs::path(std::getenv("KAVELO_TEST_DATA")) / "sane").c_str(), 1);
  }
  void TearDown() override {
    ViewSession::TearDown();
    for (const fs::path& file : installed) fs::remove(file);
  }
  std::vector<fs::path> installed;
};

// The top-level window with the caption, or null.
HWND WindowCalled(const char16_t* caption) {
  struct Search {
    const char16_t* caption;
    HWND found;
  } search{caption, nullptr};
  ::EnumWindows(
      [](HWND hwnd, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        WCHAR text[64] = {};
        ::GetWindowTextW(hwnd, text, 64);
        if (std::u16string(text) != s->caption || !::IsWindowVisible(hwnd)) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Whether a SANE backend module of that file name is loaded.
bool SaneBackendLoaded(const char* file) {
  struct Search {
    const char* file;
    bool found;
  } search{file, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const char* slash = info->dlpi_name != nullptr ? std::strrchr(info->dlpi_name, '/') : nullptr;
        if (slash != nullptr && std::strncmp(slash + 1, s->file, std::strlen(s->file)) == 0) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

TEST_F(ScanSession, AScanFromTheTestDeviceBecomesAPicturePartPlacedWhereTheUserClicks) {
  ASSERT_TRUE(app.m_bTwainAvailable);
  // The source shows its window; Scan reads the page.
  bool scanned = false;
  driver.OnModal([&](HWND) {
    HWND source = WindowCalled(u"Scan");
    ASSERT_NE(source, nullptr);
    ::SendMessageW(source, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
    scanned = true;
  });
  Command(ID_TWAIN_INPUT);
  EXPECT_TRUE(scanned);
  // The source manager ended SANE, but the test device's module stays, so
  // that what its reader thread may leave behind is still SANE's.
  EXPECT_TRUE(SaneBackendLoaded("libsane-test.so"));
  EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kPoint);
  EXPECT_TRUE(view->GetToolManager()->IsPlacing());
  // The click places the picture.
  Mouse(WM_MOUSEMOVE, {100, 50});
  Click({100, 50});
  ASSERT_EQ(Count(), 1);
  auto* picture = dynamic_cast<CVwImageParts*>(Top());
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetItem(), nullptr);
  const CDIB* dib = picture->GetItem()->GetFullDib();
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(dib->GetWidth(), 157) << "80 mm at 50 dots per inch";
  EXPECT_EQ(dib->GetHeight(), 196) << "100 mm at 50 dots per inch";
  EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect);
  EXPECT_TRUE(app.ActiveDocument()->IsModified());
}

TEST_F(ScanSession, ClosingTheSourcesWindowEndsTheScanWithoutAPicture) {
  driver.OnModal([&](HWND) {
    HWND source = WindowCalled(u"Scan");
    ASSERT_NE(source, nullptr);
    ::SendMessageW(source, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  Command(ID_TWAIN_INPUT);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(view->GetToolManager()->GetCurrentKind(), CVwTool::kSelect);
  EXPECT_TRUE(driver.MessageBoxTexts().empty());
}

// The program started with the printer we ship installed as the machine's
// default printer; its port file holds what a job printed.
class PrintSession : public ViewSession {
 protected:
  void PrepareMachine() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    std::string message;
    ASSERT_EQ(InstallShippedPrinter((fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver").string(), printer,
                                    &message),
              0u)
        << message;
    ASSERT_TRUE(SetDefaultPrinterW(printer.printerName.c_str()));
  }
  void TearDown() override {
    ViewSession::TearDown();
    // The other tests of the program find no printer.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
  }

  // The current label covered by a black rectangle: printed, its ink is the
  // label's shape.
  void CoverLabel() {
    auto* cover = new CVwFigParts;
    const DRECT frame{-700, -700, 700, 700};
    cover->SetFrameDRect(&frame);
    cover->SetShape(CVwFigParts::kRectangle);
    FIG_FILL fill{};
    InitFigAttributes(nullptr, nullptr, &fill);
    fill.mode = 1;
    fill.faceColor = RGB(0, 0, 0);
    cover->SetAttribute(FigAttributeId::kFill, reinterpret_cast<INT_PTR>(&fill), 0);
    view->GetCurrentFace()->AddPart(cover);
  }

  // The middle of the ink of the one sheet a job printed, in millimetres
  // from the paper's corner, when the label is printed through File > Print
  // with the dialogs answered by `answers`.
  DPOINT PrintedInkMiddle(const std::vector<ui::testing::Driver::ModalStep>& answers) {
    const fs::path port = EmptyPort(printer.printerName.c_str());
    EXPECT_FALSE(port.empty());
    for (const auto& answer : answers) driver.OnModal(answer);
    Command(ID_FILE_PRINT);
    EXPECT_EQ(driver.PendingSteps(), 0u) << "a dialog did not open";
    const std::vector<PortSheet> sheets = PortSheets(port);
    EXPECT_EQ(sheets.size(), 1u);
    if (sheets.empty()) return {-1, -1};
    const PortSheet& sheet = sheets[0];
    const InkBox ink = PrintedInk(sheet);
    EXPECT_FALSE(ink.Empty()) << "the sheet is blank";
    return {(ink.left + ink.right + 1) / 2.0 * 25.4 / sheet.resolution[0],
            (ink.top + ink.bottom + 1) / 2.0 * 25.4 / sheet.resolution[1]};
  }

  const ShippedPrinter printer{};
};

// The disc lies in the tray of the printer we ship with its centre 75 mm
// from the sheet's left edge and 67.5 mm from its top. Every disc print
// lands there, whatever was printed before it in the same run: the label
// the program starts with, a confirmation pattern printed after it, a
// label made after both, and one printed through Manual Print with its
// printer settings set to Landscape (a page turned a quarter would lay the
// label beside the disc, on the tray).
TEST_F(PrintSession, EveryDiscPrintLandsOnTheDiscWhateverWasPrintedBefore) {
  const DPOINT disc{75.0, 67.5};
  CoverLabel();
  using Step = ui::testing::Driver::ModalStep;
  // Print with the confirmation pattern chosen (its radio button).
  const auto printWith = [this](int pattern) -> std::vector<Step> {
    return {[this, pattern](HWND dialog) {
      driver.Click(::GetDlgItem(dialog, pattern));
      driver.Click(::GetDlgItem(dialog, IDOK));
    }};
  };
  struct Case {
    const char* name;
    std::function<void()> before;
    std::vector<Step> answers;
  };
  const Case cases[] = {
      {"the label made at the start", nullptr, printWith(IDC_PATTERN_NONE)},
      {"the density pattern", nullptr, printWith(IDC_PATTERN_DENSITY)},
      {"a label made with File > New after those prints",
       [&] {
         driver.OnModal([this](HWND select) { driver.Click(::GetDlgItem(select, IDC_DISC_LABEL)); });
         Command(ID_FILE_NEW);
         CoverLabel();
       },
       printWith(IDC_PATTERN_NONE)},
      {"Manual Print with Landscape in its printer settings", nullptr,
       {[this](HWND dialog) { driver.Click(::GetDlgItem(dialog, IDC_MANUAL_PRINT)); },
        [this](HWND settings) {
          driver.Click(::GetDlgItem(settings, rad2));
          EXPECT_EQ(::IsDlgButtonChecked(settings, rad2), BST_CHECKED);
          driver.Click(::GetDlgItem(settings, IDOK));
        }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    const DPOINT middle = PrintedInkMiddle(c.answers);
    EXPECT_NEAR(middle.x, disc.x, 1.0);
    EXPECT_NEAR(middle.y, disc.y, 1.0);
  }
}

// Every label we ship fits its paper as its print dialog sets the printer
// (a disc label on the tray; a jacket on A4 or on Letter, Portrait as it
// is laid out) and goes to the job without a word. Set Landscape, the page
// would cut the jacket: the program asks first, and Cancel there ends the
// command.
TEST_F(PrintSession, TheProgramAsksBeforeAPageThatCutsTheLabelAndOnlyThen) {
  const CString printerName(Utf16ToUtf8(printer.printerName).c_str());
  // The printer set up as a print dialog sets it made current.
  const auto setUp = [&](const std::function<void(CVwTvq&)>& settings) {
    CVwTvq tvq;
    ASSERT_TRUE(tvq.OpenByName(printerName, nullptr));
    settings(tvq);
    ASSERT_TRUE(app.SetCurrentPrinter(&tvq));
  };
  // Print Preview prepares the job as printing does, on the printer the
  // program has current, and then shows the sheet.
  const auto preview = [&](bool asks) {
    const std::size_t told = driver.MessageBoxTexts().size();
    if (asks) {
      driver.AnswerMessageBox(IDCANCEL);
    } else {
      driver.OnModal([this](HWND sheet) { driver.Click(::GetDlgItem(sheet, IDOK)); });
    }
    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(driver.PendingSteps(), 0u) << (asks ? "nothing was asked" : "the preview did not show");
    EXPECT_EQ(driver.MessageBoxTexts().size(), told + (asks ? 1 : 0));
  };
  {
    SCOPED_TRACE("the disc label on the tray");
    setUp([](CVwTvq& tvq) { tvq.SetupLabelPrint(283, 1); });
    preview(false);
  }
  const struct {
    int sheetType;
    LONG paperSize;
    const char* name;
  } papers[] = {{0, 9, "A4"}, {1, 1, "Letter"}};
  for (const auto& paper : papers) {
    app.SetSheetType(paper.sheetType);
    for (const LPCSTR product :
         {sheet_group::kStandardTwoUp, sheet_group::kStandardBackCover, sheet_group::kDoubleFold}) {
      app.m_pNewForm = FirstForm(app, sheet_group::kJacket, product);
      ASSERT_NE(app.m_pDocTemplate->OpenDocumentFile(nullptr), nullptr);
      app.m_nLabelKind = CLbxApp::kLabelJacket;
      for (const LONG orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}) {
        SCOPED_TRACE(std::string(product) + " on " + paper.name +
                     (orientation == DMORIENT_PORTRAIT ? " Portrait" : " Landscape"));
        setUp([&](CVwTvq& tvq) { tvq.SetupJacketPrint(paper.paperSize, orientation, 7, 1, -1, 1); });
        preview(orientation == DMORIENT_LANDSCAPE);
      }
    }
  }
  CString question;
  ASSERT_TRUE(question.LoadString(IDS_LABEL_CUT_BY_PAGE));
  ASSERT_FALSE(driver.MessageBoxTexts().empty());
  EXPECT_EQ(driver.MessageBoxTexts().back(), std::string(question.GetString()));
}

TEST_F(ViewSession, APrintJobPrintsPageOneOfTheLabelOnTheInstalledPrinter) {
  // Our printer with the graphics driver and the spooler-side hook.
  SpoolTestMachine machine(true);
  Command(ID_TOOL_CIRCLE);
  Drag({-400, -400}, {400, 400});
  // Print Direct asks nothing: the job goes to the default printer.
  ASSERT_TRUE(SetDefaultPrinterW(machine.PrinterName().c_str()));
  app.UpdatePrinterSelection(TRUE);
  Command(ID_FILE_PRINT_DIRECT);
  // The printed page was drawn and counted; page 2 ended the job and reset
  // the printer's counters for the next one.
  EXPECT_EQ(view->GetDrawCounters(TRUE).pages, 0);
  // The hook hands pages to job control on a thread of its own.
  TestJobControlLog& log = machine.JobControl();
  int pages = 0;
  for (int i = 0; i < 200 && pages == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard guard(log.lock);
    pages = log.pagesSent;
  }
  EXPECT_EQ(pages, 1) << "one page reached job control: page 2 ends every job";
}

TEST_F(ViewSession, PrintPreviewShowsTheSheetForTheDefaultPrinter) {
  SpoolTestMachine machine(true);
  Command(ID_TOOL_CIRCLE);
  Drag({-400, -400}, {400, 400});
  ASSERT_TRUE(SetDefaultPrinterW(machine.PrinterName().c_str()));
  app.UpdatePrinterSelection(TRUE);
  int width = 0;
  driver.OnModal([&](HWND modal) {
    if (auto* preview = dynamic_cast<CPreviewDlg*>(CWnd::FromHandlePermanent(modal))) {
      width = preview->m_pPicture != nullptr ? preview->m_pPicture->GetWidth() : -1;
    }
    driver.Click(::GetDlgItem(modal, IDOK));
  });
  Command(ID_FILE_PRINT_PREVIEW);
  EXPECT_EQ(driver.PendingSteps(), 0u) << "the preview opened";
  EXPECT_GT(width, 0) << "with the sheet's picture";
  EXPECT_EQ(view->GetDrawCounters(TRUE).pages, 0) << "nothing was printed";
}

TEST_F(ViewSession, WithoutASourceManagerScanningIsUnavailableAndSaysSo) {
  EXPECT_FALSE(app.m_bTwainAvailable);
  driver.AnswerMessageBox(IDOK);
  Command(ID_TWAIN_INPUT);
  ASSERT_FALSE(driver.MessageBoxTexts().empty());
  EXPECT_EQ(driver.MessageBoxTexts().back(), "TWAIN Source Management Error");
  EXPECT_EQ(Count(), 0);
  driver.AnswerMessageBox(IDOK);
  Command(ID_TWAIN_SETTINGS);
  EXPECT_EQ(driver.MessageBoxTexts().back(), "Cannot find TWAIN driver.");
}

}  // namespace
