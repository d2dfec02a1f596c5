// The picture adjustment sheet: the reduced preview, the Image Adjustment
// page's reading of the block, its checks on leaving and its colour
// choices, and a picture of each page.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/document/label/LbxDoc.h"
#include "app/drawlib/container/VwPartsContainer.h"
#include "app/drawlib/parts/VwImageParts.h"
#include "app/res/resource.h"
#include "app/sheets/picture/DibSheet.h"
#include "app/sheets/tests/SheetTestSupport.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/window/CommCtrl.h"

using ui::testing::Driver;

namespace {

// Red to the right, green downwards, a blue disc in the middle: every page
// shows which way the picture lies.
std::unique_ptr<CDIB> TestPicture(LONG width, LONG height) {
  return sheettest::MakePicture(width, height, [&](LONG x, LONG y) {
    const LONG dx = x - width / 2, dy = y - height / 2;
    const LONG r = std::min(width, height) / 4;
    if (dx * dx + dy * dy < r * r) return RGB(0, 0, 230);
    return RGB(static_cast<BYTE>(255 * x / width), static_cast<BYTE>(255 * y / height), 40);
  });
}

}  // namespace

TEST(DibSheet, LargePicturesArePreviewedReducedToTheirLongerSide) {
  struct Case {
    LONG w, h, previewW, previewH;
    bool source;
  };
  const Case cases[] = {
      {600, 300, 256, 128, false}, {300, 600, 128, 256, false}, {257, 100, 256, 100, false},
      {256, 256, 256, 256, true},  {100, 50, 100, 50, true},    {700, 3, 256, 1, false},
  };
  for (const Case& c : cases) {
    auto picture = TestPicture(c.w, c.h);
    CDibSheet sheet(IDS_PICTURE, 0);
    sheet.m_pSource = picture.get();
    CDIB* preview = sheet.PreparePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview == picture.get(), c.source) << c.w << "x" << c.h;
    EXPECT_EQ(preview->GetWidth(), c.previewW) << c.w << "x" << c.h;
    EXPECT_EQ(preview->GetHeight(), c.previewH) << c.w << "x" << c.h;
  }
}

TEST(DibSheet, TheAdjustmentPageReadsTheBlockAndEveryPageShowsThePicture) {
  auto picture = TestPicture(600, 300);
  CDibSheet sheet(IDS_PICTURE, 0);
  sheet.m_pSource = picture.get();
  sheet.m_adjust.blur = 75;
  sheet.m_adjust.mosaic = 12;
  sheet.m_adjust.brightness = 30;
  sheet.m_adjust.gamma = 1.5;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    const char* names[] = {"picture-frame-page.png", "picture-transparency-page.png", "picture-scooping-page.png",
                           "picture-adjustment-page.png"};
    for (int i = 0; i < 4; ++i) {
      driver.Select(sheet.GetTabControl(), i);
      sheettest::SaveWindow(hwnd, names[i]);
    }
    const HWND page = sheet.m_brightPage.m_hWnd;
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_ADJ_BLUR_HIGH), BST_CHECKED) << "75 reads as High";
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_MOSAIC), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_MOSAIC_16), BST_CHECKED) << "12 reads as 16 x 16";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_MOSAIC_4)));
    EXPECT_EQ(Driver::Text(GetDlgItem(page, IDC_BRIGHTNESS)), "30");
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.PendingSteps(), 0u);
  // Cancel leaves the block as the caller gave it: nothing was reset.
  EXPECT_EQ(sheet.m_adjust.blur, 75);
  EXPECT_EQ(sheet.m_adjust.mosaic, 12);
  EXPECT_EQ(sheet.m_adjust.brightness, 30);
  EXPECT_EQ(sheet.m_adjust.gamma, 1.5);
}

// The Image Adjustment page previews the blur the label gets, whose kernel
// reaches three of the picture's pixels to each side: on a picture eight
// times as wide as the preview's reduced copy, the preview shows each edge
// as sharp as the label does, but for the pixel or two an edge takes on the
// screen. Blurring three of the copy's own pixels to each side showed every
// edge eight times as soft.
TEST(DibSheet, TheAdjustmentPageShowsTheBlurOfTheLabel) {
  constexpr LONG kWidth = 2048, kHeight = 256, kStripe = 256;
  constexpr int kEdges = kWidth / kStripe - 1;
  constexpr BYTE kDark = 40, kLight = 200;
  auto picture = sheettest::MakePicture(kWidth, kHeight, [](LONG x, LONG) {
    const BYTE grey = (x / kStripe) % 2 == 0 ? kDark : kLight;
    return RGB(grey, grey, grey);
  });
  // How many of the greys lie clearly between the stripes' two: how far
  // the blur reaches across the edges.
  const auto softened = [](const std::vector<BYTE>& greys) {
    return std::count_if(greys.begin(), greys.end(), [](BYTE grey) { return grey > kDark + 4 && grey < kLight - 4; });
  };
  IMAGE_ATTR adjust;
  adjust.blur = 100;
  const std::unique_ptr<CDIB> label(MakeProcessedDib(*picture, adjust));
  ASSERT_NE(label, nullptr);
  std::vector<BYTE> labelRow;
  for (LONG x = 0; x < kWidth; ++x) labelRow.push_back(GetRValue(label->GetPixel(x, kHeight / 2)));
  const auto labelSoftened = softened(labelRow);
  ASSERT_GE(labelSoftened, kEdges) << "the label's picture is blurred";

  CDibSheet sheet(IDS_PICTURE, 0);
  sheet.m_pSource = picture.get();
  sheet.m_adjust = adjust;
  std::vector<BYTE> shown;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    driver.Select(sheet.GetTabControl(), 3);
    const HWND area = GetDlgItem(sheet.m_brightPage.m_hWnd, IDC_PREVIEW_AREA);
    RECT client{};
    GetClientRect(area, &client);
    // The picture lies 10 pixels inside the area, on white.
    for (LONG x = client.left + 10; x < client.right - 10; ++x) {
      const COLORREF colour = sheettest::PixelAt(area, x, (client.top + client.bottom) / 2);
      if (colour != RGB(255, 255, 255)) shown.push_back(GetRValue(colour));
    }
    sheettest::SaveWindow(hwnd, "picture-blur-preview.png");
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  sheet.DoModal();
  ASSERT_GT(shown.size(), 100u);
  const double width = static_cast<double>(shown.size());
  // In widths of the picture.
  EXPECT_LE(softened(shown) / width, static_cast<double>(labelSoftened) / kWidth + 2.0 * kEdges / width)
      << softened(shown) << " of the preview's " << shown.size() << " pixels are softened, " << labelSoftened
      << " of the label's " << kWidth;
}

TEST(DibSheet, OkRefusesAContrastOutOfRangeAndKeepsThePage) {
  CDibSheet sheet(IDS_PICTURE, 0);
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    driver.Select(sheet.GetTabControl(), 3);
    driver.SetText(GetDlgItem(sheet.m_brightPage.m_hWnd, IDC_CONTRAST), "150");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_brightPage);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_CONTRAST);
    // A text that is no integer is refused when OK takes it, not as it is
    // typed.
    driver.SetText(GetDlgItem(sheet.m_brightPage.m_hWnd, IDC_CONTRAST), "0");
    driver.SetText(GetDlgItem(sheet.m_brightPage.m_hWnd, IDC_BRIGHTNESS), "1a");
    EXPECT_EQ(driver.MessageBoxTexts().size(), 1u) << "a message while typing";
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_BRIGHTNESS);
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.PendingSteps(), 0u);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 2u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Please select a contrast level between  -100 and  100.");
  EXPECT_EQ(driver.MessageBoxTexts()[1], "Please enter an integer.");
}

// The "-" that typing a negative level passes through, or an emptied box,
// holds no level: the slider stays where it was, and OK refuses the box
// with its message and the focus back in it.
// A box holding what typing a value passes through, or what is no number
// (2-5, 1e, 34, or a lone minus), brings no message while it is typed, key
// by key, where the next key went into the message, and moves its slider
// only as far as the last number typed on the way (the 2 of 2-5); OK
// refuses it with its message and the keyboard back in the box.
TEST(DibSheet, ABoxHoldingNoNumberBringsNoMessageWhileTypedAndOkRefusesIt) {
  constexpr const char* kInteger = "Please enter an integer.";
  constexpr const char* kNumber = "Please enter a number.";
  const struct {
    int box, slider;
    const char* typed;
    int position;  // the slider's, from 130 (30, a gamma of 1.30)
    const char* message;
  } cases[] = {{IDC_BRIGHTNESS, IDC_BRIGHTNESS_SLIDER, "-", 130, kInteger},
               {IDC_BRIGHTNESS, IDC_BRIGHTNESS_SLIDER, "", 130, kInteger},
               {IDC_BRIGHTNESS, IDC_BRIGHTNESS_SLIDER, "2-5", 102, kInteger},
               {IDC_CONTRAST, IDC_CONTRAST_SLIDER, "-", 130, kInteger},
               {IDC_CONTRAST, IDC_CONTRAST_SLIDER, "1a", 101, kInteger},
               {IDC_GAMMA, IDC_GAMMA_SLIDER, "2-5", 200, kNumber},
               {IDC_GAMMA, IDC_GAMMA_SLIDER, "1e", 100, kNumber},
               {IDC_GAMMA, IDC_GAMMA_SLIDER, "34,", 300, kNumber},
               {IDC_GAMMA, IDC_GAMMA_SLIDER, "-", 130, kNumber}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " \"" + c.typed + "\"");
    CDibSheet sheet(IDS_PICTURE, 0);
    sheet.m_adjust.brightness = 30;
    sheet.m_adjust.contrast = 30;
    sheet.m_adjust.gamma = 1.3;
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      driver.Select(sheet.GetTabControl(), 3);
      const HWND page = sheet.m_brightPage.m_hWnd;
      driver.SetText(GetDlgItem(page, c.box), "");
      driver.Type(GetDlgItem(page, c.box), c.typed);
      EXPECT_EQ(Driver::Text(GetDlgItem(page, c.box)), c.typed) << "a key went elsewhere";
      EXPECT_EQ(SendDlgItemMessageW(page, c.slider, TBM_GETPOS, 0, 0), c.position);
      EXPECT_TRUE(driver.MessageBoxTexts().empty()) << "a message while typing";
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    driver.AnswerMessageBox(IDOK);
    driver.OnModal([&](HWND hwnd) {
      EXPECT_EQ(GetDlgCtrlID(GetFocus()), c.box);
      driver.Click(GetDlgItem(hwnd, IDCANCEL));
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(driver.MessageBoxTexts(), std::vector<std::string>{c.message});
  }
}

TEST(DibSheet, SepiaKeepsItsTintUnderColorAndResetMakesAllNeutral) {
  auto picture = TestPicture(200, 120);
  CDibSheet sheet(IDS_PICTURE, 0);
  sheet.m_pSource = picture.get();
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    driver.Select(sheet.GetTabControl(), 3);
    const HWND page = sheet.m_brightPage.m_hWnd;
    driver.Click(GetDlgItem(page, IDC_SPOT_SEPIA));
    driver.Click(GetDlgItem(page, IDC_SPOT_COLOR));
    EXPECT_EQ(sheet.m_adjust.colorizeColor, 0x4080C0u);
    EXPECT_EQ(sheet.m_adjust.colorize, 3u);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_SPOT_COLOR_BUTTON)));
    driver.Click(GetDlgItem(page, IDC_MOSAIC));
    driver.Click(GetDlgItem(page, IDC_ADJ_BLUR_MEDIUM));
    EXPECT_EQ(sheet.m_adjust.mosaic, 4);
    EXPECT_EQ(sheet.m_adjust.blur, 50);
    sheettest::SaveWindow(hwnd, "picture-adjustment-sepia.png");
    driver.Click(GetDlgItem(page, IDC_ADJ_RESET));
    EXPECT_EQ(sheet.m_brightPage.m_nSpotColor, 0);
    EXPECT_EQ(IsDlgButtonChecked(page, IDC_SPOT_NONE), BST_CHECKED);
    EXPECT_EQ(GetWindowLongW(GetDlgItem(page, IDC_SPOT_COLOR_BUTTON), GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_SPOT_COLOR_BUTTON)));
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.m_adjust.colorize, 0u);
  EXPECT_EQ(sheet.m_adjust.colorizeColor, 0u);
  EXPECT_EQ(sheet.m_adjust.mosaic, 0);
  EXPECT_EQ(sheet.m_adjust.blur, 0);
  EXPECT_EQ(sheet.m_adjust.gamma, 1.0);
}

TEST(DibSheet, TheBackgroundSetShowsTransparencyClippingAndAdjustment) {
  auto picture = TestPicture(300, 200);
  CDibSheet sheet("Image Adjustment", 1);
  sheet.m_pSource = picture.get();
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(sheet.GetPageCount(), 3);
    driver.Select(sheet.GetTabControl(), 1);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_kirinukiPage);
    sheettest::SaveWindow(hwnd, "picture-clipping-page.png");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
}

namespace {

LPARAM At(CPoint p) { return MAKELPARAM(p.x, p.y); }

// A drag with the left button from one point to another in steps of a few
// pixels, as a hand moves.
void Drag(HWND w, CPoint from, CPoint to) {
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
  constexpr int kSteps = 40;
  for (int i = 1; i <= kSteps; ++i) {
    const CPoint p(from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps);
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(p));
  }
  SendMessageW(w, WM_LBUTTONUP, 0, At(to));
}

}  // namespace

TEST(DibSheet, TheCutOutBoxStopsAtItsLimitsAndARightClickPutsItBack) {
  auto picture = TestPicture(200, 100);
  CDibSheet sheet(IDS_PICTURE, 0);
  sheet.m_pSource = picture.get();
  sheet.m_adjust.cutOutShape = 5;
  sheet.m_adjust.cutOutWidth = 50;
  sheet.m_adjust.cutOutHeight = 50;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    driver.Select(sheet.GetTabControl(), 2);
    CDibFrame& page = sheet.m_framePage;
    const HWND w = page.m_hWnd;
    RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW);
    const CRect image = page.GetImageRect();
    ASSERT_GT(image.Width(), 0);

    // Far to the right and a little down: x stops at +50 %, y follows.
    const CPoint centre = page.GetBox().CenterPoint();
    Drag(w, centre, centre + CPoint(image.Width(), 5));
    EXPECT_LE(sheet.m_adjust.cutOutOffsetX, 50);
    EXPECT_GE(sheet.m_adjust.cutOutOffsetX, 45);
    EXPECT_GT(sheet.m_adjust.cutOutOffsetY, 0) << "the other axis still follows";

    // The bottom-right handle far inwards stops at 10 %.
    Drag(w, page.GetBox().BottomRight(), page.GetBox().TopLeft() + CPoint(-20, -20));
    EXPECT_GE(sheet.m_adjust.cutOutWidth, 10);
    EXPECT_LE(sheet.m_adjust.cutOutWidth, 12);
    EXPECT_GE(sheet.m_adjust.cutOutHeight, 10);
    EXPECT_LE(sheet.m_adjust.cutOutHeight, 12);

    // A right click in a drag: box and block as at the press.
    const IMAGE_ATTR before = sheet.m_adjust;
    const CRect box = page.GetBox();
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(box.CenterPoint()));
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(box.CenterPoint() + CPoint(-30, -10)));
    SendMessageW(w, WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, At(box.CenterPoint() + CPoint(-30, -10)));
    SendMessageW(w, WM_LBUTTONUP, 0, At(box.CenterPoint() + CPoint(-30, -10)));
    EXPECT_EQ(page.GetBox(), box);
    EXPECT_EQ(sheet.m_adjust.cutOutOffsetX, before.cutOutOffsetX);
    EXPECT_EQ(sheet.m_adjust.cutOutOffsetY, before.cutOutOffsetY);
    sheettest::SaveWindow(hwnd, "picture-scooping-dragged.png");
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(driver.PendingSteps(), 0u);
}

TEST(DibSheet, TheClippingAngleIsKeptWithinATurn) {
  auto picture = TestPicture(300, 200);
  CDibSheet sheet("Image Adjustment", 1);
  sheet.m_pSource = picture.get();
  sheet.m_adjust.rotation = -30;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    driver.Select(sheet.GetTabControl(), 1);
    const HWND angle = GetDlgItem(sheet.m_kirinukiPage.m_hWnd, IDC_ROTATION);
    EXPECT_EQ(Driver::Text(angle), "330");
    driver.SetText(angle, "400");
    EXPECT_EQ(Driver::Text(angle), "359");
    EXPECT_EQ(Driver::Text(Driver::NoteUnder(angle)),
              "An incorrect value was set. The value has been automatically adjusted.")
        << "400 was taken as 359 without a word";
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.m_adjust.rotation, 359);
}

// A frame width typed finer than the tenths of a millimetre the picture
// keeps is shown at once as the tenths it is taken as and told in the note
// at the box, where the box kept 0.75 without a word and the frame took
// 0.7.
TEST(DibSheet, TheFrameWidthShowsAndTellsTheTenthsAFinerWidthIsTakenAs) {
  const struct {
    const char* typed;
    const char* shown;
    DWORD taken;
    bool told;
  } cases[] = {{"0.75", "0.7", 7, true}, {"2.5", "2.5", 25, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto picture = TestPicture(300, 200);
    CDibSheet sheet(IDS_PICTURE, 0);
    sheet.m_pSource = picture.get();
    sheet.m_adjust.frameLine = 1;
    sheet.m_adjust.frameWidth = 10;
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      const HWND box = GetDlgItem(sheet.m_stylePage.m_hWnd, IDC_FRAME_WIDTH);
      driver.Focus(box);
      driver.SetText(box, c.typed);
      EXPECT_EQ(Driver::Text(box), c.shown);
      EXPECT_EQ(Driver::Text(Driver::NoteUnder(box)),
                c.told ? "An incorrect value was set. The value has been automatically adjusted." : "");
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_adjust.frameWidth, c.taken);
  }
}

TEST(DibSheet, ACutOutBelowTenPercentOpensButCannotBeKept) {
  auto picture = TestPicture(200, 100);
  CDibSheet sheet(IDS_PICTURE, 0, nullptr, 2);
  sheet.m_pSource = picture.get();
  sheet.m_adjust.cutOutShape = 5;
  sheet.m_adjust.cutOutWidth = 5;
  Driver driver;
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_framePage);
    driver.Click(GetDlgItem(hwnd, IDOK));
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_framePage) << "the sheet stays open on the page";
    driver.Click(GetDlgItem(hwnd, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(driver.PendingSteps(), 0u);
  ASSERT_EQ(driver.MessageBoxTexts().size(), 1u);
  EXPECT_EQ(driver.MessageBoxTexts()[0], "Please select a size between 10 and 100 %.");
}

TEST(DibSheet, TheClippingBoxTakesTheLabelsProportionsAndALabelWithoutSizeTheUnclipped) {
  struct Case {
    double width, height;
    std::vector<FORMDATA_DECO> decorations;
    const char* picture;
  };
  // A disc with its hole; a label of no size (the divisions by its size
  // must not run).
  const Case cases[] = {
      {1200, 1200, {{0, 0, 0, 1200, 1200}, {0, 420, 420, 780, 780}}, "picture-clipping-disc.png"},
      {0, 0, {}, "picture-clipping-no-label.png"},
  };
  for (const Case& c : cases) {
    CLbxDoc doc;
    // The sheet itself is the label: no label records.
    doc.sheet.definition.layoutKind = sheet_layout::kFree;
    doc.sheet.definition.freeRecords.clear();
    doc.sheet.definition.width = c.width;
    doc.sheet.definition.height = c.height;
    doc.sheet.definition.decoRecords = c.decorations;
    CVwPartsContainer face(nullptr);
    auto picture = TestPicture(300, 200);
    CDibSheet sheet("Image Adjustment", 1);
    sheet.m_kirinukiPage.SetView(&doc, &face, RGB(172, 195, 242));
    sheet.m_pSource = picture.get();
    Driver driver;
    driver.OnModal([&](HWND hwnd) {
      driver.Select(sheet.GetTabControl(), 1);
      CDibKirinuki& page = sheet.m_kirinukiPage;
      RedrawWindow(page.m_hWnd, nullptr, nullptr, RDW_UPDATENOW);
      const CRect image = page.GetImageRect();
      const CRect reference = page.GetReferenceBox();
      if (c.width > 0) {
        EXPECT_NEAR(reference.Width(), image.Height(), 1) << "a disc's box is square";
        EXPECT_NEAR(reference.Height(), image.Height(), 1);
      } else {
        EXPECT_EQ(reference.Width(), image.Width());
        EXPECT_EQ(reference.Height(), image.Height());
      }
      EXPECT_EQ(page.GetClipBox(), reference) << "at 100 percent the box is the reference box";
      sheettest::SaveWindow(hwnd, c.picture);
      driver.Click(GetDlgItem(hwnd, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_adjust.cutOutWidth, 100);
    EXPECT_EQ(sheet.m_adjust.cutOutOffsetX, 0);
  }
}
