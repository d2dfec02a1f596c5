#pragma once
// "ODTrackBarLIB": the driver's own horizontal slider. It keeps a value in
// a range, draws a thumb over a sunken channel with optional ticks, follows
// the mouse and the arrow, page, home and end keys with its own auto-repeat,
// and reports every change to its parent with WM_HSCROLL. Its programming
// interface is WM_USER with a command in wParam (TrackBarCommand) and the
// argument in lParam; values are absolute (offset + relative position).

#include "platform/base/types/WinTypes.h"

enum TrackBarCommand : WPARAM {
  kTrackBarSetRange = 0,      // low word minimum, high word maximum
  kTrackBarSetPage = 1,
  kTrackBarSetPosition = 2,   // no notification
  kTrackBarGetPosition = 3,
  kTrackBarSetTicks = 4,
  kTrackBarSetMark = 5,       // 1 inside the range, else 0
  kTrackBarSetTickFrequency = 6,
  kTrackBarStep = 7,          // 0 toward the minimum, 1 toward the maximum
  kTrackBarSetMaximum = 8,
  kTrackBarGetMaximum = 9,
  kTrackBarNotifyStyle1 = 11,
};

// The control's state, in locked movable global memory whose address is
// the window's long 0. Positions are relative to the value offset.
struct TrackBarState {
  LONG thumbX;
  LONG trackY;
  LONG maximum;
  LONG minimum;
  LONG pageSize;
  LONG ticks;
  LONG focused;
  LONG dragging;
  LONG mark;
  LONG tickFrequency;
  LONG offset;
  LONG arrowKey;
  HHOOK hook;
  RECT client;
  LONG trackWidth;
  LONG pixelsPerPosition;  // positions per pixel when compressed
  LONG o1, o2, o3;
  LONG thumbWidth;
  LONG rightMargin;
  LONG leftMargin;
  LONG position;
  LONG previousPosition;
  LONG period1, period2, period3;
  LONG leftover;
  LONG enabled;
  LONG repeatState;  // 0 idle, 1 pressed, 2 repeating, 3 repeating after a second key
  LONG repeatKeys[2];
  LONG compressed;
  LONG notifyStyle;
};

LRESULT TrackBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintTrackBar(HWND window, HDC dc, TrackBarState* state);

// The layout steps, over a state whose client rectangle is set.
void TrackBarSetLayoutSizes(TrackBarState* state);
void TrackBarLayoutRange(TrackBarState* state);
LONG TrackBarPositionToX(const TrackBarState* state, LONG position);
LONG TrackBarNearestPosition(const TrackBarState* state, LONG x);
