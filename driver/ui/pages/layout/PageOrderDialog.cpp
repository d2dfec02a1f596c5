/*
 * Runs the dialog in which the user picks the page order for several pages on one sheet, using
 * picture buttons the code draws itself. The choice lives in the sheet state's pageOrderValue
 * while the dialog is open and reaches the settings only on OK. Opening the dialog takes a copy of
 * the DEVMODE, which OK frees and Cancel uses to restore the settings. The orientation and
 * IsPrintableAreaTall together decide which orders are offered and which pictures are drawn, so
 * both places must use the same condition.
 */
#include "driver/ui/pages/layout/PageOrderDialog.h"

#include <cstring>

#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/drawing/ThemeHelper.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/base/runtime/GlobalMemory.h"

namespace {

// Pairs a control with its help id; the {0, 0} entry ends the table.
constexpr HelpIdEntry kPageOrderHelpTable[] = {{3570, 1280}, {3581, 1285}, {3571, 1285}, {3572, 1285},
                                               {3573, 1285}, {3574, 1285}, {3575, 1285}, {3576, 1285},
                                               {3577, 1285}, {3578, 1285}, {3579, 1285}, {3580, -1},
                                               {0, 0}};
// The background colour of the button pictures, which is left out when they are drawn.
constexpr COLORREF kPictureKey = RGB(0, 0x80, 0x80);

// Gives null until OnInitDialog has stored the pointer; the dialog procedure ignores messages that
// come before that.
SheetContext* ContextOf(HWND dialog) { return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

void SetCaption(HWND dialog, const SheetContext* context, int id, UINT stringId) {
  WCHAR text[260] = {};
  // Without resources the text stays empty, and the caption is cleared.
  if (context->resources) context->resources->LoadString(stringId, text, 260);
  SetDlgItemTextW(dialog, id, text);
}

void EnableIds(HWND dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) EnableWindow(GetDlgItem(dialog, id), on ? 1 : 0);
}

void OnInitDialog(HWND dialog, SheetContext* context) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (!context || !context->state) return;
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  // If the allocation fails, GlobalLock gives null and no copy is kept. The copy must be made
  // before SetLayoutMode(2) below, so that Cancel can undo that change too.
  if (void* copy = GlobalLock(GlobalAlloc(GHND, kDriverDevModeSize))) {
    std::memcpy(copy, settings->GetDevMode(), kDriverDevModeSize);
    state->dialogDevModeCopy = copy;
  }
  // The mask keeps the value within 0 to 3, one for each button from 3572 to 3575.
  state->pageOrderValue = static_cast<SHORT>(GetNupPageOrder(settings) & 3);
  // Saved before the adjustments below, so Cancel brings back the order the settings held.
  state->savedPageOrder = state->pageOrderValue;
  EnableDialogTheme(dialog, 1);
  for (int id = 3572; id <= 3575; ++id)
    if (HWND button = GetDlgItem(dialog, id)) AttachThemedButton(button, context->themeHelper);
  // Mode 3 offers all four orders. Any other mode is made mode 2, which has no fourth button.
  if (settings->GetLayoutMode() == 3) {
    ShowAndEnableControl(dialog, 3575, 1);
    ShowAndEnableControl(dialog, 3579, 1);
    for (int id = 3572; id <= 3579; ++id) EnableWindow(GetDlgItem(dialog, id), 1);
    for (int i = 0; i < 4; ++i) SetCaption(dialog, context, 3576 + i, static_cast<UINT>(2210 + i));
  } else {
    ShowAndEnableControl(dialog, 3575, 0);
    ShowAndEnableControl(dialog, 3579, 0);
    settings->SetLayoutMode(2);
    for (int i = 0; i < 3; ++i) SetCaption(dialog, context, 3576 + i, static_cast<UINT>(2200 + i));
    const bool landscape = settings->GetOrientation() == 2;
    const bool tall = IsPrintableAreaTall(settings);
    // When the orientation and the shape of the area are both landscape and tall, or neither, only
    // the third order can be chosen. Otherwise the first two are offered, and a value of 2 or 3
    // falls back to 0.
    if ((landscape && tall) || (!landscape && !tall)) {
      state->pageOrderValue = 2;
      EnableIds(dialog, {3574, 3578}, true);
      EnableIds(dialog, {3572, 3573, 3576, 3577}, false);
    } else {
      if (state->pageOrderValue >= 2) state->pageOrderValue = 0;
      EnableIds(dialog, {3572, 3573, 3576, 3577}, true);
      EnableIds(dialog, {3574, 3578}, false);
    }
  }
  CreateDialogToolTips(dialog, kToolTipPageOrder);
}

// Draws two of the four sides, each two pixels thick. The right and bottom of a RECT lie outside
// it, so with a right of 40 the lines run at x 39 and 38.
void DrawEdgePair(HDC dc, const RECT& r, bool rightBottom, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  for (int k = 1; k <= 2; ++k) {
    if (rightBottom) {
      MoveToEx(dc, r.right - k, r.top, nullptr);
      LineTo(dc, r.right - k, r.bottom);
      MoveToEx(dc, r.left, r.bottom - k, nullptr);
      LineTo(dc, r.right, r.bottom - k);
    } else {
      MoveToEx(dc, r.left + k - 1, r.top, nullptr);
      LineTo(dc, r.left + k - 1, r.bottom);
      MoveToEx(dc, r.left, r.top + k - 1, nullptr);
      LineTo(dc, r.right - 1, r.top + k - 1);
    }
  }
  // The pen has to be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// In mode 3 the pictures run in button order from 7510, or from 7520 when the shape is upright:
// button 3574 gets 7512 or 7522. In mode 2, 7500 to 7502 go to the buttons OnInitDialog enables
// and 7503 to 7505 to the disabled ones.
UINT PictureOf(CDriverSettings* settings, int id) {
  if (settings->GetLayoutMode() == 3)
    return static_cast<UINT>(7510 + (id - 3572) + (settings->IsPrintableShapeUpright() ? 10 : 0));
  const bool landscape = settings->GetOrientation() == 2;
  const bool tall = IsPrintableAreaTall(settings);
  const bool upright = (!landscape && tall) || (landscape && !tall);
  switch (id) {
    case 3572: return upright ? 7500 : 7503;
    case 3573: return upright ? 7501 : 7504;
    default: return (landscape && tall) || (!landscape && !tall) ? 7502 : 7505;
  }
}

void DrawButton(HWND dialog, SheetContext* context, const DRAWITEMSTRUCT* item) {
  if (item->CtlID < 3572 || item->CtlID > 3575 || !context->state) return;
  // The chosen order shows as the button held down: value 1 presses 3573.
  const bool pressed = static_cast<int>(item->CtlID) == 3572 + context->state->pageOrderValue;
  // The plain edges are drawn when the page is not themed or the themed drawing fails. Swapping
  // black and white makes the button look sunken.
  if (!(IsPageThemed(dialog) && DrawThemedButtonBackground(item, pressed))) {
    DrawEdgePair(item->hDC, item->rcItem, true, pressed ? RGB(255, 255, 255) : RGB(0, 0, 0));
    DrawEdgePair(item->hDC, item->rcItem, false, pressed ? RGB(0, 0, 0) : RGB(255, 255, 255));
  }
  if (context->resources) {
    if (HBITMAP bitmap = context->resources->LoadBitmap(PictureOf(context->settings, static_cast<int>(item->CtlID)))) {
      DrawTransparentBitmapCentered(item, bitmap, kPictureKey);
      // The bitmap is loaded anew for each drawing, so it is deleted here to keep GDI objects from
      // piling up.
      DeleteObject(bitmap);
    }
  }
  DrawItemFocusRect(item);
}

void OnCommand(HWND dialog, SheetContext* context, int id) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  if (!state) return;
  switch (id) {
    case IDOK: {
      // The border flag is read before the page order is written and put back afterwards, so it
      // comes through the two writes unchanged.
      const BOOL border = HasNupBorder(settings);
      SetNupPageOrder(settings, 0);
      SetNupPageOrder(settings, state->pageOrderValue);
      SetNupBorder(settings, border);
      // OK keeps the changes, so the copy is no longer needed and is freed before the dialog ends.
      FreeGlobalBlock(&state->dialogDevModeCopy);
      RemoveDialogToolTips(kToolTipPageOrder);
      EndDialog(dialog, IDOK);
      break;
    }
    case IDCANCEL:
      EndDialogRestoringDevMode(dialog, context, &state->dialogDevModeCopy, kToolTipPageOrder, 0);
      state->pageOrderValue = state->savedPageOrder;
      break;
    case 3572:
    case 3573:
    case 3574:
    case 3575:
      // Only the sheet state changes here. The whole dialog is redrawn, as both the old and the
      // new button change their look.
      state->pageOrderValue = static_cast<SHORT>(id - 3572);
      InvalidateRect(dialog, nullptr, 0);
      break;
    case 3580: ShowPageHelp(dialog, context, 1280); break;
    default: break;
  }
}

}  // namespace

// Tells whether the area inside the margins is at least as high as it is wide; equal sides count
// as tall.
BOOL IsPrintableAreaTall(CDriverSettings* settings) {
  SIZE extent{};
  settings->GetAreaExtent(&extent);
  RECT margins{};
  settings->GetAreaRectA(&margins);
  LONG width = settings->GetPaperWidth(), length = settings->GetPaperLength();
  // Without a usable width and length in the settings, the size of the paper itself is used.
  if (width < 1 || length < 1) {
    SIZE size{};
    settings->GetPaperSizeTenthMm(&size);
    width = size.cx;
    length = size.cy;
  }
  const bool landscape = settings->GetOrientation() == 2;
  // On square paper the margins alone decide, so it matters which pair comes off which side.
  if (length == width) {
    if (landscape) return 0;
    const DWORD area = GetPrintableAreaOptions(settings);
    // Here the side margins come off the height. With an extent of 2000 by 2000, left and right
    // 30, top 50 and bottom 150, that compares 1940 with 1800 and gives tall; the usual way
    // compares 1800 with 1940 and does not.
    if ((area & 2) || (IsRotate180(settings) && !(area & 1)))
      return extent.cy - margins.right - margins.left >= extent.cx - margins.bottom - margins.top;
  }
  return extent.cy - margins.bottom - margins.top >= extent.cx - margins.right - margins.left;
}

INT_PTR PageOrderDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInitDialog(dialog, reinterpret_cast<SheetContext*>(lParam));
    return 1;
  }
  // Without a context nothing is handled, which also covers a dialog opened with a null parameter.
  SheetContext* context = ContextOf(dialog);
  if (!context) return 0;
  switch (message) {
    case WM_COMMAND: OnCommand(dialog, context, LOWORD(wParam)); return 1;
    case WM_DRAWITEM: DrawButton(dialog, context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 1;
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipPageOrder);
      return 1;
    case WM_HELP:
      ShowControlHelp(dialog, static_cast<HWND>(reinterpret_cast<HELPINFO*>(lParam)->hItemHandle), 12,
                      kPageOrderHelpTable);
      return 1;
    case WM_CONTEXTMENU: ShowControlHelp(dialog, dialog, 10, kPageOrderHelpTable); return 1;
    case WM_DESTROY:
      // Undoes the AttachThemedButton calls of OnInitDialog while the buttons still exist.
      for (int id = 3572; id <= 3575; ++id)
        if (HWND button = GetDlgItem(dialog, id)) DetachThemedButton(button);
      return 1;
    case WM_THEMECHANGED: EnableDialogTheme(dialog, 1); return 1;
    default: return 0;
  }
}
