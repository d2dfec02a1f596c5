// The print-position dialog: typed distances, scroll bars, dragging the
// disc, and closing only with values in the range.

#include <gtest/gtest.h>

#include "app/document/application/LbxApp.h"
#include "app/printing/OptionOffset.h"
#include "app/printing/res/PrintingIds.h"
#include "app/res/resource.h"
#include "platform/ui/resources/AfxResource.h"
#include "platform/ui/controlclasses/ScrollBar.h"
#include "platform/ui/application/WinApp.h"
#include "platform/ui/testing/Driver.h"

using ui::testing::Driver;

namespace {

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// The dialog on offsets 0 within -50..50, typed values on.
class PrintPosition : public ::testing::Test {
 protected:
  void SetUp() override {
    // Offsets count tenths of a millimetre and the fields show a distance of 25 mm at offset 0, so
    // -50..50 stands for typed values from 20.0 to 30.0.
    dialog.m_nLowest = -50;
    dialog.m_nHighest = 50;
  }
  void EnterValues(HWND hwnd) { driver.Click(Item(hwnd, IDC_ENTER_VALUES)); }
  // Leaves the field for another one after setting its text, so the checks that follow a call see
  // the dialog after the entry has lost the focus. next must differ from id for that.
  void Type(HWND hwnd, int id, const char* text, int next) {
    driver.Focus(Item(hwnd, id));
    driver.SetText(Item(hwnd, id), text);
    driver.Focus(Item(hwnd, next));
  }

  CWinApp framework{"PrintPositionTest"};
  CLbxApp app;
  COptionOffset dialog;
  Driver driver;
};

// Needs no window: the limits are set on a dialog that is never opened, so the arithmetic is
// tested apart from the messages.
TEST(PrintPositionValues, RoundingAndTruncation) {
  COptionOffset dialog;
  dialog.m_nLowest = -50;
  dialog.m_nHighest = 50;
  const struct {
    double typed, kept;
    // valid is FALSE whenever the value had to change. 24.57 is cut to 24.5, not rounded to 24.6;
    // 31 comes down to the top of the range and 19.99 goes up to the bottom. 27.3 has no exact
    // binary form and must still count as unchanged.
    BOOL valid;
  } entries[] = {{24.57, 24.5, FALSE}, {24.5, 24.5, TRUE}, {31, 30.0, FALSE}, {19.99, 20.0, FALSE}, {20.0, 20.0, TRUE}, {27.3, 27.3, TRUE}};
  for (const auto& e : entries) {
    double value = e.typed;
    EXPECT_EQ(dialog.ClampEntry(&value), e.valid) << e.typed;
    EXPECT_NEAR(value, e.kept, 1e-9) << e.typed;
  }
  const struct {
    double value;
    // Halves go away from zero on both sides. The values a hair off a whole number stand for what
    // is left over after arithmetic in tenths: cutting 4.9999999 would give 4 and put the disc one
    // step out.
    int rounded;
  } rounds[] = {{2.5, 3}, {-2.5, -3}, {4.9999999, 5}, {-23.0000001, -23}, {0.49, 0}};
  for (const auto& r : rounds) EXPECT_EQ(COptionOffset::RoundToInt(r.value), r.rounded) << r.value;
}

// The steps are queued first and run only inside DoModal at the end. Each of the first two steps
// ends with the entry that raises a message box, and what the box leaves behind is checked in the
// step after it.
TEST_F(PrintPosition, TypedDistancesBecomeOffsets) {
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_ENTER_WIDTH)), "25");
    EXPECT_FALSE(IsWindowEnabled(Item(hwnd, IDC_ENTER_WIDTH))) << "the scroll bars until Enter Values";
    EnterValues(hwnd);
    EXPECT_FALSE(IsWindowEnabled(Item(hwnd, IDC_POSITION_HSCROLL)));
    Type(hwnd, IDC_ENTER_WIDTH, "24.57", IDC_ENTER_HEIGHT);
  });
  // A distance typed finer than the tenths it is kept in is adjusted to
  // them and said so, as one past the range is, where 24.57 went in as
  // 24.5 without a word.
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_ENTER_WIDTH)), "24.5");
    EXPECT_EQ(GetFocus(), Item(hwnd, IDC_ENTER_WIDTH)) << "back in the adjusted field";
    // The width runs against its offset: (25 - 24.5) * 10 = 5, and a positive offset reads as
    // Right.
    EXPECT_EQ(dialog.m_nHorizontal, 5);
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_POSITION_HLABEL)), "Right \n0.5mm   ");
    Type(hwnd, IDC_ENTER_HEIGHT, "22.7", IDC_ENTER_WIDTH);
    // The height runs with its offset: (22.7 - 25) * 10 = -23, which reads as Up. Swapping the two
    // signs would move the disc the wrong way.
    EXPECT_EQ(dialog.m_nVertical, -23);
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_POSITION_VLABEL)), "Up \n2.3mm   ");
    Type(hwnd, IDC_ENTER_WIDTH, "27.3", IDC_ENTER_HEIGHT);
    EXPECT_EQ(dialog.m_nHorizontal, -23);
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_POSITION_HLABEL)), "Left \n2.3mm   ");
    Type(hwnd, IDC_ENTER_WIDTH, "31", IDC_ENTER_HEIGHT);
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(dialog.m_dWidth, 30.0);
    // 31 was cut to 30.0, and (25 - 30) * 10 = -50, the lowest offset.
    EXPECT_EQ(dialog.m_nHorizontal, -50);
    EXPECT_EQ(GetFocus(), Item(hwnd, IDC_ENTER_WIDTH)) << "back in the corrected field";
    // The up arrow adds 0.1 mm.
    driver.Spin(Item(hwnd, IDC_ENTER_HEIGHT_SPIN), -1);
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_ENTER_HEIGHT)), "22.8");
    EXPECT_EQ(dialog.m_nVertical, -22);
    driver.Click(Item(hwnd, IDOK));
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  const std::string adjusted = "An incorrect value was set. The value has been automatically adjusted.";
  // One message for 24.57 and one for 31. The entries 22.7 and 27.3 and the spin step are already
  // whole tenths in the range and raise none.
  EXPECT_EQ(driver.MessageBoxTexts(), (std::vector<std::string>{adjusted, adjusted}));
  EXPECT_EQ(dialog.m_nHorizontal, -50);
  EXPECT_EQ(dialog.m_nVertical, -22);
}

TEST_F(PrintPosition, ScrollBarsMoveTheirOwnOffset) {
  driver.OnModal([&](HWND hwnd) {
    const HWND horizontal = Item(hwnd, IDC_POSITION_HSCROLL);
    const HWND vertical = Item(hwnd, IDC_POSITION_VSCROLL);
    // The steps build on each other, so h and v are running totals: a page is 5 and a line is 1.
    // Both offsets are checked after each step, which shows that a bar leaves the other one's
    // offset alone.
    const struct {
      HWND bar;
      int code;
      int h, v;
    } steps[] = {
        {horizontal, SB_PAGERIGHT, 5, 0},  {horizontal, SB_LINELEFT, 4, 0}, {vertical, SB_PAGELEFT, 4, -5},
        {horizontal, SB_RIGHT, 50, -5},    {horizontal, SB_PAGERIGHT, 50, -5},
        {horizontal, SB_LEFT, 0, -5},  // the left end is 0, not the lowest offset
    };
    for (const auto& s : steps) {
      driver.Scroll(s.bar, s.code);
      EXPECT_EQ(dialog.m_nHorizontal, s.h) << s.code;
      EXPECT_EQ(dialog.m_nVertical, s.v) << s.code;
    }
    // The vertical offset is still -5 here, and 25 - 0.5 = 24.5.
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_ENTER_HEIGHT)), "24.5") << "the fields follow the offsets";
    driver.Click(Item(hwnd, IDC_POSITION_RESET));
    EXPECT_EQ(dialog.m_nVertical, 0);
    // At offset 0 the label names no direction, but its line break stays.
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_POSITION_VLABEL)), "\n0.0mm   ");
    driver.Click(Item(hwnd, IDCANCEL));
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(PrintPosition, DraggingTheDiscMovesItHalfAPixelAStep) {
  driver.OnModal([&](HWND hwnd) {
    CRect preview;
    GetWindowRect(Item(hwnd, IDC_POSITION_PREVIEW), &preview);
    POINT start{preview.left + 40, preview.top + 40};
    // Button and move messages carry client coordinates, while GetWindowRect gives screen ones.
    ScreenToClient(hwnd, &start);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(GetCapture(), hwnd);
    EXPECT_EQ(GetCursor(), LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDCUR_HAND_CLOSED)));
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 9, start.y - 5));
    // Two pixels make one step and the remainder is dropped towards zero: 9 / 2 = 4 and -5 / 2 =
    // -2.
    EXPECT_EQ(dialog.m_nHorizontal, 4);
    EXPECT_EQ(dialog.m_nVertical, -2);
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 400, start.y));
    EXPECT_EQ(dialog.m_nHorizontal, 50) << "kept in the range";
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(GetCapture(), nullptr);
    // With typed values the preview does not move.
    EnterValues(hwnd);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(GetCapture(), nullptr);
    driver.Click(Item(hwnd, IDOK));
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The press made with typed values on has left the offset from the drag as it was, and OK keeps
  // it.
  EXPECT_EQ(dialog.m_nHorizontal, 50);
}

TEST_F(PrintPosition, AnOutOfRangeValueKeepsTheDialogOpenOnCancel) {
  driver.OnModal([&](HWND hwnd) {
    EnterValues(hwnd);
    // The text is set without moving the focus, so Cancel is the first thing to meet the bad
    // value. 12 is below the lowest distance of 20, and the dialog closes only on the second
    // Cancel, once the field holds 20.
    driver.SetText(Item(hwnd, IDC_ENTER_HEIGHT), "12");
    driver.Click(Item(hwnd, IDCANCEL));
  });
  driver.AnswerMessageBox(IDOK);
  driver.OnModal([&](HWND hwnd) {
    EXPECT_EQ(Driver::Text(Item(hwnd, IDC_ENTER_HEIGHT)), "20");
    EXPECT_EQ(GetFocus(), Item(hwnd, IDC_ENTER_HEIGHT));
    driver.Click(Item(hwnd, IDCANCEL));
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
