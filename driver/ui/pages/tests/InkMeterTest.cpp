// The ink meter: its commands (levels kept in 0..100, indexes outside its
// twelve levels ignored), the level each display mode shows, clicks, and
// what it draws.

#include <gtest/gtest.h>

#include "driver/ui/pages/controls/InkMeter.h"
#include "driver/ui/pages/tests/ControlHost.h"

namespace {

// The meter keeps its state pointer in its extra window bytes at offset 0. The pointer belongs to
// the control, so it must not be used after the window is destroyed.
InkMeterState* State(HWND meter) { return reinterpret_cast<InkMeterState*>(GetWindowLongPtrW(meter, 0)); }

// InkMeterData is an array of LONG, so the cast passes the address of its first element.
// SendMessageW returns after the meter has handled the command, so a local array lives long
// enough.
void Send(HWND meter, WPARAM command, InkMeterData& data) {
  SendMessageW(meter, WM_USER, command, reinterpret_cast<LPARAM>(data));
}

class InkMeterTest : public testing::Test {
 protected:
  ControlHost host{400, 200};
};

}  // namespace

TEST_F(InkMeterTest, PerInkMeterShowsItsOwnLevel) {
  HWND meter = host.Add(u"ODInkMeterLIB", 2479, 0, 0, 30, 80);
  // The handle needs more than 32 bits, so a cut anywhere on its way through the message would
  // show. The zero-based index 2 becomes own index 3, since levels count from 1.
  SendInkMeterInkSetup(reinterpret_cast<HMODULE>(0x123456789ABCull), host.window, 2479, 4, 2);
  InkMeterState* s = State(meter);
  EXPECT_EQ(s->kind, 3) << "ink type 4 (magenta) is kind 3";
  EXPECT_EQ(s->ownIndex, 3);
  EXPECT_EQ(s->scale, 100);
  EXPECT_EQ(s->clickId, -1);
  EXPECT_EQ(s->module, reinterpret_cast<HMODULE>(0x123456789ABCull)) << "the 64-bit module handle";
  InkMeterData data = {};
  data[3] = 140;
  data[68] = 0;
  Send(meter, 15, data);
  EXPECT_EQ(s->levels[3], 100) << "levels are kept in 0..100";
  EXPECT_EQ(s->textFlag, 0);
  EXPECT_EQ(InkMeterDisplayedLevel(s), 100);
  data[3] = 3;
  Send(meter, 14, data);
  EXPECT_EQ(InkMeterDisplayedLevel(s), 3);
  // The null lParam shows that command 16 does not read a record; the level drops from 3 to 0.
  SendMessageW(meter, WM_USER, 16, 0);
  EXPECT_EQ(InkMeterDisplayedLevel(s), 0) << "no data: level 0, no record needed";
}

TEST_F(InkMeterTest, IndexesOutsideTheTwelveLevelsAreIgnored) {
  HWND meter = host.Add(u"ODInkMeterLIB", 2492, 0, 0, 30, 80);
  // Index 13 becomes own index 14, two past the last level, so a write through it would land
  // outside the levels.
  SendInkMeterInkSetup(nullptr, host.window, 2492, 15, 13);  // the 14th ink
  InkMeterState* s = State(meter);
  EXPECT_EQ(s->ownIndex, 14);
  InkMeterData data = {};
  // Filling the whole record with 77 makes a copy from any wrong slot visible in the levels.
  for (LONG& v : data) v = 77;
  Send(meter, 14, data);
  Send(meter, 18, data);
  EXPECT_EQ(InkMeterDisplayedLevel(s), 0);
  for (LONG i = 1; i <= kInkMeterLevels; ++i) EXPECT_EQ(s->levels[i], 0) << i;
  data[0] = 40;  // a kind far past the levels
  Send(meter, 9, data);
  Send(meter, 10, data);
  for (LONG i = 1; i <= kInkMeterLevels; ++i) EXPECT_EQ(s->levels[i], 0) << i;
}

TEST_F(InkMeterTest, ModesShowTheLevelOfTheirGroup) {
  HWND meter = host.Add(u"ODInkMeterLIB", 2476, 0, 0, 30, 80);
  InkMeterState* s = State(meter);
  // Level i holds 8 * i, so a displayed value names its slot: 16 is slot 2, 40 is slot 5 and 96 is
  // slot 12.
  for (LONG i = 1; i <= kInkMeterLevels; ++i) s->levels[i] = 8 * i;
  // Modes 14 and 18 pick the slot by own index (5 gives 40), mode 9 by kind (4 gives 32). Mode 20
  // depends on the kind: 3 gives group 2 and level 24, while 40 gives group 1. Kind 13 in mode 12
  // is past the levels and shows 0, as do the modes of group 6.
  struct Case {
    LONG mode, kind, ownIndex, group, level;
  } cases[] = {
      {0, 0, 0, 0, 8},   {19, 0, 0, 0, 8},    {5, 2, 0, 2, 16},  {20, 3, 0, 2, 24}, {6, 5, 0, 7, 16},
      {7, 8, 0, 7, 16},  {8, 6, 0, 1, 16},    {20, 2, 0, 2, 16}, {5, 1, 0, 1, 16},  {20, 40, 0, 1, 16},
      {9, 4, 0, 3, 32},  {12, 13, 0, 3, 0},   {14, 0, 5, 4, 40}, {18, 0, 12, 4, 96}, {4, 0, 0, 6, 0},
      {17, 0, 0, 6, 0},  {25, 0, 0, 6, 0},
  };
  for (const Case& c : cases) {
    // The fields are set directly, without commands, so the choice of group and level is tested on
    // its own.
    s->mode = c.mode;
    s->kind = c.kind;
    s->ownIndex = c.ownIndex;
    EXPECT_EQ(InkMeterModeGroup(s), c.group) << "mode " << c.mode << " kind " << c.kind;
    EXPECT_EQ(InkMeterDisplayedLevel(s), c.level) << "mode " << c.mode << " kind " << c.kind;
  }
}

TEST_F(InkMeterTest, DisablingClearsTheLevelsAndClicksSendTheirCommand) {
  HWND meter = host.Add(u"ODInkMeterLIB", 2479, 0, 0, 30, 80);
  InkMeterData data = {};
  data[0] = 2;
  data[66] = 1;
  data[67] = 100;
  // Slot 69 carries the command id that a click sends to the parent, where the host records it.
  data[69] = 4242;
  Send(meter, 13, data);
  data[1] = 60;
  Send(meter, 14, data);
  SendMessageW(meter, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.received[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(host.received[0].wParam, 4242u);
  // EnableWindow sends WM_ENABLE before it returns, so the cleared level, 60 until now, can be
  // checked at once.
  EnableWindow(meter, FALSE);
  EXPECT_EQ(State(meter)->levels[1], 0);
  EXPECT_EQ(State(meter)->enabled, 0);
  Send(meter, 17, data);
  EXPECT_EQ(State(meter)->enabled, 1) << "every command enables again";
  data[69] = -1;
  Send(meter, 13, data);
  // Sent straight to the window procedure, the click arrives whether or not the window is enabled
  // for input.
  SendMessageW(meter, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  EXPECT_EQ(host.received.size(), 1u) << "a click command of -1 sends nothing";
}

TEST_F(InkMeterTest, MetersDrawTheirTanks) {
  // Per-ink meters at several levels, a flagged one, a two-cartridge pair
  // and an opaque one, painted side by side into one picture.
  struct Meter {
    LONG inkType, command, level;
  } perInk[] = {{2, 14, 75}, {3, 14, 40}, {4, 14, 3}, {5, 18, 100}, {14, 14, 55}, {15, 14, 90}};
  HWND meters[8];
  for (int i = 0; i < 6; ++i) {
    meters[i] = host.Add(u"ODInkMeterLIB", 2479 + i, 10 + 40 * i, 10, 30, 80);
    SendInkMeterInkSetup(nullptr, host.window, 2479 + i, perInk[i].inkType, i);
    InkMeterData data = {};
    // The setup above used index i, so the meter's own level is in slot i + 1.
    data[i + 1] = perInk[i].level;
    data[68] = 1;
    Send(meters[i], static_cast<WPARAM>(perInk[i].command), data);
  }
  meters[6] = host.Add(u"ODInkMeterLIB", 2475, 260, 10, 40, 80);
  meters[7] = host.Add(u"ODInkMeterLIB", 2476, 310, 10, 60, 80);
  SendInkMeterSetup(nullptr, host.window, 2475, 2, 1);
  SendInkMeterSetup(nullptr, host.window, 2476, 1, 6);
  InkMeterData data = {};
  data[1] = 100;
  Send(meters[6], 19, data);
  for (int i = 2; i <= 7; ++i) data[i] = 100;
  Send(meters[7], 20, data);
  EXPECT_EQ(InkMeterDisplayedLevel(State(meters[7])), 100);
  // The tank of the black ink is filled black up to its level, white above.
  HDC screen = GetDC(host.window);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 400, 100);
  HGDIOBJ previous = SelectObject(memory, picture);
  RECT all{0, 0, 400, 100};
  FillRect(memory, &all, GetSysColorBrush(COLOR_BTNFACE));
  for (HWND meter : meters) {
    RECT r{};
    GetWindowRect(meter, &r);
    MapWindowPoints(nullptr, host.window, reinterpret_cast<POINT*>(&r), 2);
    // The rectangle is now in host coordinates, and moving the origin there lets a meter that
    // paints from 0,0 land in its place: the second one at 50,10.
    SetViewportOrgEx(memory, r.left, r.top, nullptr);
    PaintCustomControl(meter, memory);
  }
  // GetPixel takes logical coordinates, so the origin of the last meter, 310,10, would shift the
  // reads below.
  SetViewportOrgEx(memory, 0, 0, nullptr);
  const InkMeterState* black = State(meters[0]);
  // The first meter stands at 10,10 and levelLineY counts from its own top, hence the added 10.
  // Four pixels on either side keep clear of the level line itself.
  EXPECT_EQ(GetPixel(memory, 10 + 12, 10 + black->levelLineY + 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(memory, 10 + 12, 10 + black->levelLineY - 4), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(memory, 10 + 1, 10 + 1), GetSysColor(COLOR_BTNFACE)) << "the key colour stays transparent";
  SelectObject(memory, previous);
  WriteBitmapPng(picture, ControlHost::OutputPath("inkmeters.png"));
  DeleteObject(picture);
  DeleteDC(memory);
  ReleaseDC(host.window, screen);
}
