// The track bar: its layout of a range on a track, the commands, the keys
// with their own repeat, the mouse, the notifications and the message
// filter that hands it arrow keys before the dialog manager sees them.

#include <gtest/gtest.h>

#include "driver/ui/pages/controls/TrackBar.h"
#include "driver/ui/pages/tests/ControlHost.h"

namespace {

// The tests put bars of the class ODTrackBarLIB on a host window and drive them with WM_USER
// commands or with key, mouse and timer messages. Results are read from the bar's own
// TrackBarState and from the notifications that the host gathers in received. Messages are sent
// and not posted, so their effect is there when the next line checks it. Adding this constant to a
// control's width gives the wanted track: 100 + 24 = 124 pixels leave a track of 100.
constexpr int kTrackExtra = 14 + 10;  // thumb width and right margin of a tall control

// The bar keeps the pointer to its state in its window data at offset 0. Ask for it only while the
// window exists, as the call fails on a destroyed handle.
TrackBarState* State(HWND bar) { return reinterpret_cast<TrackBarState*>(GetWindowLongPtrW(bar, 0)); }

// All commands share WM_USER: the command goes in wParam, its value in lParam, and the answer is
// the message result.
LRESULT Command(HWND bar, WPARAM command, LPARAM value) { return SendMessageW(bar, WM_USER, command, value); }

// Both ends travel in one lParam, the low end in the low word, so each is limited to 16 bits.
LPARAM Range(WORD low, WORD high) { return MAKELPARAM(low, high); }

class TrackBarTest : public testing::Test {
 protected:
  ControlHost host{400, 200};
};

}  // namespace

TEST_F(TrackBarTest, RangesLayOutOnTheTrack) {
  struct Case {
    int width, height;
    WORD low, high;
    // perPosition counts pixels for a position, but in a compressed layout positions for a pixel:
    // 200 positions on 100 pixels give 2. leftover is what no position receives: 101 - 10 * 10 =
    // 1.
    LONG trackWidth, perPosition, period1, leftover;
    bool compressed;
  } cases[] = {
      // 0..7 on 100 pixels: 14 a position, the 2 spare pixels at positions 3 and 6.
      {100 + kTrackExtra, 30, 0, 7, 100, 14, 3, 0, false},
      // 0..200 on 100 pixels: two positions a pixel.
      {100 + kTrackExtra, 30, 0, 200, 100, 2, 0, 0, true},
      // A low control has the small thumb (8) and margin (6).
      {100 + 14, 20, 0, 10, 100, 10, 0, 0, false},
      // Narrower than its thumb and margin: a one-pixel track, still laid out.
      {10, 30, 0, 100, 1, 51, 0, 0, true},
      // One spare pixel stays over at the right of the channel.
      {101 + kTrackExtra, 30, 0, 10, 101, 10, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " range " << c.low << ".." << c.high);
    HWND bar = host.Add(u"ODTrackBarLIB", 10, 0, 0, c.width, c.height);
    Command(bar, kTrackBarSetRange, Range(c.low, c.high));
    const TrackBarState* s = State(bar);
    EXPECT_EQ(s->trackWidth, c.trackWidth);
    EXPECT_EQ(s->compressed != 0, c.compressed);
    EXPECT_EQ(s->pixelsPerPosition, c.perPosition);
    EXPECT_EQ(s->period1, c.period1);
    EXPECT_EQ(s->leftover, c.leftover);
    // Left out for the other layouts: compressed, several positions share a pixel, and with
    // leftover pixels the last position stops short of the track's end.
    if (!c.compressed && c.leftover == 0) {
      EXPECT_EQ(TrackBarPositionToX(s, s->maximum) - TrackBarPositionToX(s, 0), c.trackWidth)
          << "the positions cover the whole track";
    }
    // Each case adds its own bar with the same id and place, so the bar goes before the next one
    // comes.
    DestroyWindow(bar);
  }
}

TEST_F(TrackBarTest, SpareWidthGoesToEveryPeriodthPosition) {
  HWND bar = host.Add(u"ODTrackBarLIB", 10, 0, 0, 100 + kTrackExtra, 30);
  Command(bar, kTrackBarSetRange, Range(0, 7));
  const TrackBarState* s = State(bar);
  std::vector<LONG> steps;
  for (LONG i = 1; i <= 7; ++i) steps.push_back(TrackBarPositionToX(s, i) - TrackBarPositionToX(s, i - 1));
  // Seven steps of 14 make 98 pixels; the two spare ones go to every third step, which fills the
  // 100.
  EXPECT_EQ(steps, (std::vector<LONG>{14, 14, 15, 14, 14, 15, 14}));
  EXPECT_EQ(TrackBarPositionToX(s, 0), 12) << "the left margin";
  // The nearest position to a pixel, and the ends beyond the track.
  EXPECT_EQ(TrackBarNearestPosition(s, TrackBarPositionToX(s, 4) + 6), 4);
  // Positions 4 and 5 are 14 pixels apart, so the middle is at 7: 6 pixels on still belongs to 4,
  // 8 pixels on to 5.
  EXPECT_EQ(TrackBarNearestPosition(s, TrackBarPositionToX(s, 4) + 8), 5);
  EXPECT_EQ(TrackBarNearestPosition(s, -50), 0);
  EXPECT_EQ(TrackBarNearestPosition(s, 5000), 7);
}

TEST_F(TrackBarTest, CommandsKeepValuesInTheRange) {
  HWND bar = host.Add(u"ODTrackBarLIB", 10, 0, 0, 200, 30);
  EXPECT_EQ(Command(bar, kTrackBarGetMaximum, 0), 1) << "a new bar has the range 0..1";
  Command(bar, kTrackBarSetRange, Range(50, 50));
  EXPECT_EQ(Command(bar, kTrackBarGetMaximum, 0), 1) << "equal ends give 0..1";
  Command(bar, kTrackBarSetRange, Range(10, 30));
  Command(bar, kTrackBarSetPosition, 25);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 25);
  // One past the high end; the bar goes back to the low end, not to the nearer one.
  Command(bar, kTrackBarSetPosition, 31);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 10) << "outside the range: the minimum";
  EXPECT_EQ(Command(bar, kTrackBarSetMark, 20), 1);
  // The state counts from the low end of the range: mark 20 in 10..30 is kept as 20 - 10 = 10.
  EXPECT_EQ(State(bar)->mark, 10);
  EXPECT_EQ(Command(bar, kTrackBarSetMark, 9), 0);
  // 9 lies below the range, so the command returns 0 and the earlier mark is dropped; -1 stands
  // for no mark.
  EXPECT_EQ(State(bar)->mark, -1);
  Command(bar, kTrackBarSetMaximum, 60);
  EXPECT_EQ(Command(bar, kTrackBarGetMaximum, 0), 60) << "a new maximum keeps the minimum";
  EXPECT_EQ(State(bar)->offset, 10);
  EXPECT_TRUE(host.received.empty()) << "commands that set values do not notify";
}

TEST_F(TrackBarTest, UserMovesNotifyTheParentInBothStyles) {
  HWND bar = host.Add(u"ODTrackBarLIB", 10, 0, 0, 100 + kTrackExtra, 30);
  Command(bar, kTrackBarSetRange, Range(100, 107));
  Command(bar, kTrackBarSetPosition, 103);
  // A step with 1 goes up and with 0 goes down, here 103 to 104 and later back to 103. Unlike the
  // set commands it counts as a move by the user.
  Command(bar, kTrackBarStep, 1);
  ASSERT_EQ(host.received.size(), 1u);
  EXPECT_EQ(host.received[0].wParam, 0u);
  // The first style packs handle and position into one lParam, so only the low 16 bits of the
  // handle fit.
  const auto handleWord = static_cast<LONG>(reinterpret_cast<UINT_PTR>(bar) & 0xFFFF);
  // The packed value is a LONG before it is widened, so a handle word of 0x8000 or more gives a
  // negative lParam. The expected value has to be built the same way.
  EXPECT_EQ(host.received[0].lParam, static_cast<LPARAM>(static_cast<LONG>((handleWord << 16) | 104)));
  Command(bar, kTrackBarNotifyStyle1, 0);
  Command(bar, kTrackBarStep, 0);
  ASSERT_EQ(host.received.size(), 2u);
  // The second style has room for the whole handle in lParam; position and code share wParam.
  EXPECT_EQ(LOWORD(host.received[1].wParam), 103);
  EXPECT_EQ(HIWORD(host.received[1].wParam), 8);
  EXPECT_EQ(host.received[1].lParam, reinterpret_cast<LPARAM>(bar));
  // At the low end of 100..107 a step down changes nothing.
  Command(bar, kTrackBarSetPosition, 100);
  Command(bar, kTrackBarStep, 0);
  EXPECT_EQ(host.received.size(), 2u) << "no notification without a change";
}

TEST_F(TrackBarTest, ArrowKeysRepeatOnTheirOwnTimer) {
  HWND bar = host.Add(u"ODTrackBarLIB", 10, 0, 0, 200, 30);
  Command(bar, kTrackBarSetRange, Range(0, 50));
  SetFocus(bar);
  // Bit 30 of a key-down's lParam says that the key was already down, which marks the keyboard's
  // own repeats.
  const LPARAM first = 1, repeat = 1 | (1 << 30);
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, first);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 1) << "one step at once";
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, repeat);
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, repeat);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 1) << "the keyboard's own repeats are ignored";
  EXPECT_EQ(State(bar)->repeatState, 2);
  // The timer message is sent by hand, so the test does not depend on real time. Two ticks take
  // the position from 1 to 3.
  SendMessageW(bar, WM_TIMER, 99, 0);
  SendMessageW(bar, WM_TIMER, 99, 0);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 3) << "the timer steps";
  // The second arrow makes no step of its own: the position is still 3 until the next tick takes
  // it to 2.
  SendMessageW(bar, WM_KEYDOWN, VK_LEFT, first);
  EXPECT_EQ(State(bar)->repeatState, 3);
  SendMessageW(bar, WM_TIMER, 99, 0);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 2) << "the second key steers the repeat";
  SendMessageW(bar, WM_KEYUP, VK_RIGHT, 0);
  EXPECT_EQ(State(bar)->repeatState, 2) << "releasing the first key keeps the repeat";
  SendMessageW(bar, WM_KEYUP, VK_LEFT, 0);
  EXPECT_EQ(State(bar)->repeatState, 0);
  EXPECT_EQ(State(bar)->arrowKey, 0);
  // Page and end keys.
  Command(bar, kTrackBarSetPage, 10);
  // One page of 10 from position 2.
  SendMessageW(bar, WM_KEYDOWN, VK_NEXT, first);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 12);
  SendMessageW(bar, WM_KEYDOWN, VK_END, first);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 50);
  SendMessageW(bar, WM_KEYDOWN, VK_HOME, first);
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 0);
}

TEST_F(TrackBarTest, ArrowKeyFocusLossIsUndone) {
  HWND bar = host.Add(u"ODTrackBarLIB", 10, 0, 0, 200, 30);
  HWND other = host.Add(u"ODTrackBarLIB", 11, 0, 40, 200, 30);
  SetFocus(bar);
  SendMessageW(bar, WM_KEYDOWN, VK_RIGHT, 1);
  // The right arrow is still held, so the bar takes the focus back.
  SetFocus(other);  // what the dialog manager does with an arrow key
  EXPECT_EQ(GetFocus(), bar);
  EXPECT_EQ(State(bar)->focused, 1);
  // With the arrow released, the same SetFocus now succeeds.
  SendMessageW(bar, WM_KEYUP, VK_RIGHT, 0);
  SetFocus(other);
  EXPECT_EQ(GetFocus(), other);
  EXPECT_EQ(State(bar)->focused, 0);
}

TEST_F(TrackBarTest, MessageFilterHandsArrowsToTheAddressedBarOnce) {
  HWND a = host.Add(u"ODTrackBarLIB", 10, 0, 0, 200, 30);
  HWND b = host.Add(u"ODTrackBarLIB", 11, 0, 40, 200, 30);
  Command(a, kTrackBarSetRange, Range(0, 9));
  Command(b, kTrackBarSetRange, Range(0, 9));
  // The message is built as a dialog's message loop would pass it to the filter hooks, and is
  // never dispatched itself.
  MSG msg{};
  msg.hwnd = b;
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_RIGHT;
  msg.lParam = 1;
  CallMsgFilterW(&msg, MSGF_DIALOGBOX);
  EXPECT_EQ(Command(b, kTrackBarGetPosition, 0), 1) << "one step, though both bars hook the thread";
  // Ends the key's repeat, so that the later key-down counts as a first press again.
  SendMessageW(b, WM_KEYUP, VK_RIGHT, 0);
  EXPECT_EQ(Command(a, kTrackBarGetPosition, 0), 0);
  msg.hwnd = host.window;
  CallMsgFilterW(&msg, MSGF_DIALOGBOX);
  EXPECT_EQ(Command(b, kTrackBarGetPosition, 0), 1) << "keys for other windows pass by";
  // The bar created first goes while the other still needs the filter.
  DestroyWindow(a);
  msg.hwnd = b;
  CallMsgFilterW(&msg, MSGF_DIALOGBOX);
  EXPECT_EQ(Command(b, kTrackBarGetPosition, 0), 2) << "the filter survives the first bar";
}

TEST_F(TrackBarTest, ClicksBesideTheThumbMoveAPageAndDraggingFollowsTheMouse) {
  HWND bar = host.Add(u"ODTrackBarLIB", 10, 0, 0, 100 + kTrackExtra, 30);
  Command(bar, kTrackBarSetRange, Range(0, 200));
  Command(bar, kTrackBarSetPage, 20);
  Command(bar, kTrackBarSetPosition, 100);
  const TrackBarState* s = State(bar);
  // The position 100 is 50 pixels into the track. The click 30 pixels further would stand for 60
  // positions, but the bar moves by its page of 20.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(s->thumbX + 30, 10));
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 120) << "compressed, a click still moves one page";
  EXPECT_EQ(GetFocus(), bar);
  // s points at the live state, so thumbX is already the thumb's place after the page move, and
  // this press grabs the thumb.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(s->thumbX, 10));
  EXPECT_EQ(s->dragging, 1);
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(s->thumbX - 10, 10));
  EXPECT_EQ(Command(bar, kTrackBarGetPosition, 0), 100) << "ten pixels are twenty positions";
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(0, 10));
  EXPECT_EQ(s->dragging, 0);
  ControlHost::Snapshot(bar, "trackbar.png");
}
