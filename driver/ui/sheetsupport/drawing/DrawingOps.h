#pragma once
// The drawing the pages share: bitmaps drawn with a key colour left out,
// the three classic button frames, bitmap buttons and the preview toggle
// button, owner-drawn list items, text measuring and fitting, the preview
// font and the page's visual-style questions.

#include "driver/ui/pages/controls/TransparentBitmap.h"
#include "platform/base/types/WinTypes.h"
#include "platform/ui/window/WinUser.h"

struct SheetContext;

void DrawTransparentBitmapAt(HDC dc, HBITMAP bitmap, LONG x, LONG y, COLORREF key);
void DrawTransparentBitmapCentered(const DRAWITEMSTRUCT* item, HBITMAP bitmap, COLORREF key);
// The bitmap drawn transparent onto a background-filled copy of its size,
// stretched to (x, y, width, height).
void DrawBitmapOnColour(HDC dc, HBITMAP bitmap, LONG x, LONG y, LONG width, LONG height, COLORREF key,
                        COLORREF background);

void DrawPressedFrame(const DRAWITEMSTRUCT* item);
void DrawFocusedFrame(const DRAWITEMSTRUCT* item);
void DrawRaisedFrame(const DRAWITEMSTRUCT* item);
void DrawBitmapButtonFace(const DRAWITEMSTRUCT* item, HBITMAP bitmap, POINT* position, COLORREF key);
// Owner draw of button 2345 (which 1) or 2623 (other values).
void DrawPreviewToggleButton(const DRAWITEMSTRUCT* item, const SheetContext* context, int which);

void DrawOwnerDrawComboItem(HWND dialog, const DRAWITEMSTRUCT* item);
void DrawItemSeparator(const DRAWITEMSTRUCT* item, BOOL bottom);
void MeasureOwnerDrawItem(HWND dialog, MEASUREITEMSTRUCT* item);
void DrawItemFocusRect(const DRAWITEMSTRUCT* item);

LONG GetTextWidth(HDC dc, LPCWSTR text, int maximumLength);
// Shortens the text in place, ending it with "...", until it fits the
// window's client width; a text of which not even "..." fits is left as
// "...".
void FitTextToWindow(HWND window, LPWSTR text, UINT bufferSize);
// The sheet's preview text font: face string 8048, size string 8049 in
// points plus `pointsAdded`.
HFONT CreateSheetTextFont(HDC dc, const SheetContext* context, int pointsAdded, LONG weight, BOOL underline);
// The sheet font one point larger.
HFONT CreatePreviewFont(HDC dc, const SheetContext* context, LONG weight);

BOOL IsPageThemed(HWND window);
HRESULT EnableDialogTheme(HWND window, BOOL nonTab);
