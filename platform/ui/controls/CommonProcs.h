#pragma once
// The window procedures of the common controls and the rich-edit control.

#include "platform/ui/window/WinUser.h"

namespace ui::detail {

LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT RichEditProc(HWND, UINT, WPARAM, LPARAM);

// The width in pixels a tab of the text takes in a tab control's row (an
// estimate from the dialog font's average character); the row starts 2
// pixels in.
int TabItemWidth(WStringView text);
constexpr int kTabRowInset = 2;

}  // namespace ui::detail
