/*
 * Paints the owner-drawn controls of the property sheet with GDI: buttons, combo and list items,
 * separators, focus marks and fitted text. A button passes from the theme check to a themed
 * background or a hand-drawn classic frame, then gets its bitmap, and the preview toggle adds its
 * caption beside the position reported back. Strings, bitmaps, permission and theme state come
 * from the sheet context, which the theme functions look up from a window. Drawing helpers put
 * back the objects, colours and modes they change in the caller's DC, so calls can follow one
 * another on the same DC.
 */
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"

#include <algorithm>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/DrawTextLayout.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  return {info.bmWidth, info.bmHeight};
}

// LineTo leaves out its end point, so callers pass an end one pixel beyond the last one they want
// painted.
void Line(HDC dc, int colourIndex, LONG x1, LONG y1, LONG x2, LONG y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colourIndex));
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // A pen still selected into a DC cannot be deleted, so the old one goes back first.
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// The outline of a rectangle whose right and bottom lines lie on r and b.
void Outline(HDC dc, int colourIndex, LONG l, LONG t, LONG r, LONG b) {
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colourIndex));
  HGDIOBJ previous = SelectObject(dc, pen);
  MoveToEx(dc, l, t, nullptr);
  LineTo(dc, r, t);
  LineTo(dc, r, b);
  LineTo(dc, l, b);
  LineTo(dc, l, t);
  SelectObject(dc, previous);
  DeleteObject(pen);
}

// The buffer is terminated before the lookup, so without a context or resources the caller still
// gets an empty string and a length of 0.
int Load(const SheetContext* context, UINT id, WCHAR* buffer, int capacity) {
  buffer[0] = 0;
  return context && context->resources ? context->resources->LoadString(id, buffer, capacity) : 0;
}

}  // namespace

// GDI lets a bitmap be selected into only one DC at a time, so the bitmap passed in must not be
// selected elsewhere during the call. It stays the caller's.
void DrawTransparentBitmapAt(HDC dc, HBITMAP bitmap, LONG x, LONG y, COLORREF key) {
  if (!bitmap) return;
  const SIZE size = BitmapSize(bitmap);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  DrawTransparentBitmap(dc, x, y, memory, size.cx, size.cy, key);
  SelectObject(memory, previous);
  DeleteDC(memory);
}

void DrawTransparentBitmapCentered(const DRAWITEMSTRUCT* item, HBITMAP bitmap, COLORREF key) {
  if (!bitmap) return;
  const SIZE size = BitmapSize(bitmap);
  const RECT& r = item->rcItem;
  DrawTransparentBitmapAt(item->hDC, bitmap, (r.right - r.left - size.cx) / 2, (r.bottom - r.top - size.cy) / 2, key);
}

void DrawBitmapOnColour(HDC dc, HBITMAP bitmap, LONG x, LONG y, LONG width, LONG height, COLORREF key,
                        COLORREF background) {
  if (!bitmap) return;
  const SIZE size = BitmapSize(bitmap);
  HDC copy = CreateCompatibleDC(dc);
  // The bitmap is made compatible with dc, not with the new memory DC, which starts with a
  // monochrome bitmap and would yield another one.
  HBITMAP copyBitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
  HGDIOBJ previous = SelectObject(copy, copyBitmap);
  HBRUSH brush = CreateSolidBrush(background);
  const RECT all{0, 0, size.cx, size.cy};
  FillRect(copy, &all, brush);
  DeleteObject(brush);
  // Composing at the bitmap's own size over the filled background comes before stretching, so the
  // colour key is compared with original pixels and not with scaled ones.
  DrawTransparentBitmapAt(copy, bitmap, 0, 0, key);
  StretchBlt(dc, x, y, width, height, copy, 0, 0, size.cx, size.cy, SRCCOPY);
  SelectObject(copy, previous);
  DeleteObject(copyBitmap);
  DeleteDC(copy);
}

// Two nested one-pixel outlines; the -1 and -2 keep them inside the item, because the right and
// bottom of a RECT lie just outside it.
void DrawPressedFrame(const DRAWITEMSTRUCT* item) {
  const RECT& r = item->rcItem;
  Outline(item->hDC, COLOR_3DDKSHADOW, r.left, r.top, r.right - 1, r.bottom - 1);
  Outline(item->hDC, COLOR_BTNSHADOW, r.left + 1, r.top + 1, r.right - 2, r.bottom - 2);
}

// A dark outline takes the outermost pixel, and the raised edges move one pixel inwards to make
// room for it.
void DrawFocusedFrame(const DRAWITEMSTRUCT* item) {
  const RECT& r = item->rcItem;
  HDC dc = item->hDC;
  Outline(dc, COLOR_3DDKSHADOW, r.left, r.top, r.right - 1, r.bottom - 1);
  Line(dc, COLOR_3DDKSHADOW, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
  Line(dc, COLOR_3DDKSHADOW, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
  Line(dc, COLOR_BTNSHADOW, r.right - 3, r.top + 2, r.right - 3, r.bottom - 2);
  Line(dc, COLOR_BTNSHADOW, r.left + 2, r.bottom - 3, r.right - 2, r.bottom - 3);
  Line(dc, COLOR_3DHILIGHT, r.left + 1, r.top + 1, r.right - 2, r.top + 1);
  Line(dc, COLOR_3DHILIGHT, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2);
  Line(dc, COLOR_3DLIGHT, r.left + 2, r.top + 2, r.right - 3, r.top + 2);
  Line(dc, COLOR_3DLIGHT, r.left + 2, r.top + 2, r.left + 2, r.bottom - 3);
}

// Shadows lie on the right and bottom, lights on the left and top. For an item 75 x 23 at the
// origin the dark shadow is at x = 74 and y = 22, the softer one at x = 73 and y = 21; the light
// lines stop short of both.
void DrawRaisedFrame(const DRAWITEMSTRUCT* item) {
  const RECT& r = item->rcItem;
  HDC dc = item->hDC;
  Line(dc, COLOR_3DDKSHADOW, r.right - 1, r.top, r.right - 1, r.bottom);
  Line(dc, COLOR_3DDKSHADOW, r.left, r.bottom - 1, r.right, r.bottom - 1);
  Line(dc, COLOR_BTNSHADOW, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
  Line(dc, COLOR_BTNSHADOW, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
  Line(dc, COLOR_3DHILIGHT, r.left, r.top, r.right - 1, r.top);
  Line(dc, COLOR_3DHILIGHT, r.left, r.top, r.left, r.bottom - 1);
  Line(dc, COLOR_3DLIGHT, r.left + 1, r.top + 1, r.right - 2, r.top + 1);
  Line(dc, COLOR_3DLIGHT, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2);
}

// Without a bitmap nothing is drawn and position keeps the caller's value, so callers should
// initialise it.
void DrawBitmapButtonFace(const DRAWITEMSTRUCT* item, HBITMAP bitmap, POINT* position, COLORREF key) {
  if (!bitmap) return;
  // The classic face is also the fallback when the page is themed but the themed background could
  // not be drawn.
  const bool themed = IsPageThemed(GetParent(item->hwndItem)) && DrawThemedButtonBackground(item, 0);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  if (!themed) {
    RECT face = item->rcItem;
    face.right += 1;
    face.bottom += 1;
    FillRect(item->hDC, &face, GetSysColorBrush(COLOR_BTNFACE));
    // Pressed wins over focused, since a button being clicked usually has both states.
    if (selected)
      DrawPressedFrame(item);
    else if (item->itemState & ODS_FOCUS)
      DrawFocusedFrame(item);
    else
      DrawRaisedFrame(item);
  }
  const SIZE size = BitmapSize(bitmap);
  // The bitmap starts 5 pixels in and is centred vertically: 16 rows in a height of 23 start at y
  // = 3. A pressed classic button moves it to (6, 4), so the face seems to sink.
  POINT at{5, (item->rcItem.bottom - item->rcItem.top - size.cy) / 2};
  if (!themed && selected) {
    at.x = 6;
    at.y += 1;
  }
  DrawTransparentBitmapAt(item->hDC, bitmap, at.x, at.y, key);
  if (position) *position = at;
}

void DrawPreviewToggleButton(const DRAWITEMSTRUCT* item, const SheetContext* context, int which) {
  // The control must match the button asked for: 2345 when which is 1, otherwise 2623.
  if (static_cast<int>(item->CtlID) != (which == 1 ? 2345 : 2623) || !context || !context->resources) return;
  HBITMAP bitmap = context->resources->LoadBitmap(7300);
  POINT face{};
  DrawBitmapButtonFace(item, bitmap, &face, 0x808000);
  const SIZE size = bitmap ? BitmapSize(bitmap) : SIZE{0, 0};
  WCHAR caption[260];
  Load(context, 2400, caption, 260);
  // The caption leaves the bitmap's left margin again on its right: a 32-pixel bitmap at x = 5
  // puts the text at 42. Without a bitmap both terms are 0 and the text starts at the origin.
  RECT text{size.cx + 2 * face.x, size.cy / 5 + face.y, item->rcItem.right, item->rcItem.bottom};
  // Transparent mode keeps the caption from painting boxes over the face, and the grey pass from
  // wiping out the white shadow beneath it.
  const int mode = SetBkMode(item->hDC, TRANSPARENT);
  // A context without a session counts as permitted.
  const bool permitted = !context->session || context->session->permission != 0;
  if (!permitted) {
    RECT shadow = text;
    OffsetRect(&shadow, 1, 1);
    // The first SetTextColor returns the DC's original colour; the one for the grey text would
    // return white, so its result is not kept.
    const COLORREF previous = SetTextColor(item->hDC, RGB(255, 255, 255));
    DrawTextW(item->hDC, caption, -1, &shadow, DT_WORDBREAK);
    SetTextColor(item->hDC, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(item->hDC, caption, -1, &text, DT_WORDBREAK);
    SetTextColor(item->hDC, previous);
  } else {
    DrawTextW(item->hDC, caption, -1, &text, DT_WORDBREAK);
  }
  SetBkMode(item->hDC, mode);
  DrawItemFocusRect(item);
  // The bitmap is loaded anew for each paint and has to be released here.
  if (bitmap) DeleteObject(bitmap);
}

void DrawOwnerDrawComboItem(HWND dialog, const DRAWITEMSTRUCT* item) {
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT
                                             : (item->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
  const COLORREF background = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF oldText = SetTextColor(item->hDC, text), oldBackground = SetBkColor(item->hDC, background);
  WCHAR label[64] = {};
  // An item id of -1 means there is no item, as in an empty combo box. The label then stays empty,
  // but the opaque text call below still clears the rectangle.
  if (static_cast<int>(item->itemID) >= 0) {
    WCHAR full[512] = {};
    // Control 3451 is a list box and needs the list box message. Neither message carries a buffer
    // size, so item texts must fit 511 characters and the terminator.
    SendMessageW(item->hwndItem, item->CtlID == 3451 ? LB_GETTEXT : CB_GETLBTEXT, item->itemID,
                 reinterpret_cast<LPARAM>(full));
    SafeStrCopyNW(label, 64, full, 63);
  }
  TEXTMETRICW metrics{};
  GetTextMetricsW(item->hDC, &metrics);
  // The low word of the base units is the average character width, equal to 4 horizontal dialog
  // units, so this is a margin of 2 units: a width of 8 gives 4 pixels.
  const LONG x = (LOWORD(GetDialogBaseUnits()) / 4) * 2;
  const LONG y = (item->rcItem.top + item->rcItem.bottom - metrics.tmHeight) / 2;
  ExtTextOutW(item->hDC, x, y, ETO_CLIPPED | ETO_OPAQUE, &item->rcItem, label,
              static_cast<UINT>(lstrlenW(label)), nullptr);
  SetTextColor(item->hDC, oldText);
  SetBkColor(item->hDC, oldBackground);
  (void)dialog;
}

void DrawItemSeparator(const DRAWITEMSTRUCT* item, BOOL bottom) {
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ previous = SelectObject(item->hDC, pen);
  const LONG y = bottom ? item->rcItem.bottom - 1 : item->rcItem.top;
  MoveToEx(item->hDC, item->rcItem.left, y, nullptr);
  LineTo(item->hDC, item->rcItem.right, y);
  SelectObject(item->hDC, previous);
  DeleteObject(pen);
}

void MeasureOwnerDrawItem(HWND dialog, MEASUREITEMSTRUCT* item) {
  HWND control = GetDlgItem(dialog, static_cast<int>(item->CtlID));
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  // WM_GETFONT returns null for a control that uses the system font.
  if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  item->itemHeight = static_cast<UINT>(metrics.tmHeight);
}

void DrawItemFocusRect(const DRAWITEMSTRUCT* item) {
  if (!(item->itemState & ODS_FOCUS)) return;
  RECT r = item->rcItem;
  // The inset keeps the dotted rectangle clear of the button's border; the classic focused frame
  // is 3 pixels deep, so 4 leaves one pixel free.
  const int inset = IsPageThemed(GetParent(item->hwndItem)) ? 3 : 4;
  InflateRect(&r, -inset, -inset);
  DrawFocusRect(item->hDC, &r);
}

LONG GetTextWidth(HDC dc, LPCWSTR text, int maximumLength) {
  if (!text) return 0;
  SIZE size{};
  GetTextExtentPoint32W(dc, text, std::min(lstrlenW(text), maximumLength), &size);
  return size.cx;
}

// Shortens the text in place. bufferSize counts characters, including the terminator.
void FitTextToWindow(HWND window, LPWSTR text, UINT bufferSize) {
  if (!text || bufferSize == 0) return;
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  const LONG room = client.right - client.left;
  if (GetTextWidth(dc, text, static_cast<int>(bufferSize)) > room) {
    WCHAR work[1024] = {};
    SafeStrCopyNW(work, 1024, text, bufferSize - 1);
    size_t length = static_cast<size_t>(lstrlenW(work));
    // The working copy loses one character a time; once it is empty the
    // text is "..." whether that fits or not.
    while (true) {
      // The full text is already known to be too wide, so a character goes before the first try:
      // "Paper" becomes "Pape...", then "Pap...".
      if (length > 0) work[--length] = 0;
      SafeStrPrintfW(text, bufferSize, u"%s...", work);
      if (length == 0 || GetTextWidth(dc, text, static_cast<int>(bufferSize)) <= room) break;
    }
  }
  ReleaseDC(window, dc);
}

HFONT CreatePreviewFont(HDC dc, const SheetContext* context, LONG weight) {
  return CreateSheetTextFont(dc, context, 1, weight, FALSE);
}

// The size string is read up to its first non-digit, so an empty one counts as 0 points before
// pointsAdded. The caller deletes the font.
HFONT CreateSheetTextFont(HDC dc, const SheetContext* context, int pointsAdded, LONG weight, BOOL underline) {
  WCHAR size[16], face[32];
  Load(context, 8049, size, 16);
  Load(context, 8048, face, 32);
  int points = 0;
  for (int i = 0; size[i] >= u'0' && size[i] <= u'9'; ++i) points = points * 10 + (size[i] - u'0');
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // A negative height asks for character height without internal leading. A size string of "8"
  // with 1 point added at 96 dpi gives 9 * 96 / 72 = 12, passed as -12.
  return CreateFontW(-MulDiv(points + pointsAdded, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0, 0, weight, 0,
                     underline ? 1 : 0, 0,
                     metrics.tmCharSet, 0, 0, 0, 0, face);
}

// A window without a context or theme helper counts as unthemed, which sends callers down the
// classic path.
BOOL IsPageThemed(HWND window) {
  const SheetContext* context = ContextOfWindow(window);
  return context && context->themeHelper && context->themeHelper->IsThemeActive() ? 1 : 0;
}

HRESULT EnableDialogTheme(HWND window, BOOL nonTab) {
  const SheetContext* context = ContextOfWindow(window);
  if (!context || !context->themeHelper) return 0;
  // An inactive theme switches the dialog texture off explicitly; otherwise nonTab chooses between
  // plain theming and the tab page background.
  const DWORD flags = !IsPageThemed(window) ? ETDT_DISABLE : nonTab ? ETDT_ENABLE : ETDT_ENABLETAB;
  return context->themeHelper->EnableThemeDialogTexture(window, flags);
}
