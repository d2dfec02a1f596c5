#pragma once
// The messages the framework sends among its own windows: a frame lays out
// its bars with WM_SIZEPARENT, shows a prompt with WM_SETMESSAGESTRING,
// lets its bars update their controls with WM_IDLEUPDATECMDUI while idle and
// starts its views with WM_INITIALUPDATE.

#include "platform/ui/window/WinUser.h"

constexpr UINT WM_SIZEPARENT = 0x0361;         // lParam: AFX_SIZEPARENTPARAMS*
constexpr UINT WM_SETMESSAGESTRING = 0x0362;   // wParam: string id, or lParam: text
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;    // wParam: disable controls without a handler
constexpr UINT WM_INITIALUPDATE = 0x0364;

// What WM_SIZEPARENT hands each bar: the rectangle still free in the
// frame's client area, from which a bar takes its strip. With bMove FALSE
// the bars only report what they would take (sizeTotal grows by it).
struct AFX_SIZEPARENTPARAMS {
  BOOL bMove;
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};
