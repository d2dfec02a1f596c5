/*
 * Shows a yes/no dialog whose icon, title and body text are drawn by hand into one child control.
 * ConfirmAdvancedProc stores the SheetContext it gets at WM_INITDIALOG on the window, and later
 * messages ask ContextOfWindow for it and do without their work when it is null. WM_PAINT composes
 * the picture in a memory bitmap and copies it to the child; WM_COMMAND stores the answer through
 * the context and ends the dialog with IDOK or 0.
 */
#include "driver/ui/pages/advanced/ConfirmAdvancedDialog.h"

#include "driver/ui/pages/shared/MessageFlags.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/resources/IconResources.h"

namespace {

constexpr int kSurface = 4051;
constexpr int kNeverAskBox = 4052;
constexpr int kConfirmButton = 4053;
constexpr int kCancelButton = 4054;
constexpr LONG kToolTipKind = 11;
constexpr UINT kTitleText = 4060;
constexpr UINT kBodyText = 4061;
constexpr UINT kBodyTextMore = 4062;
constexpr int kBodyCapacity = 522;
// The system's information icon (IDI_INFORMATION).
constexpr WORD kInformationIcon = 32516;

// Bounded concatenation within capacity characters.
void AppendBounded(LPWSTR buffer, int capacity, LPCWSTR text) {
  // Appending starts at the terminator already in the buffer, so the buffer must hold a terminated
  // string. One slot stays free for the new terminator: a capacity of 522 keeps at most 521
  // characters and drops the rest.
  int length = lstrlenW(buffer);
  for (; *text && length < capacity - 1; ++text) buffer[length++] = *text;
  buffer[length] = 0;
}

}  // namespace

// Draws with a font made for this call; if none can be made, the font already in the DC is used.
// The text wraps inside a box derived from the area: a width of 400 gives left 12 and right 376.
void DrawConfirmAdvancedBody(HDC dc, const SheetContext* context, const RECT& area) {
  HFONT font = CreatePreviewFont(dc, context, 400);
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SetTextAlign(dc, TA_LEFT);
  WCHAR body[kBodyCapacity] = {};
  WCHAR more[MAX_PATH] = {};
  context->resources->LoadString(kBodyText, body, kBodyCapacity);
  context->resources->LoadString(kBodyTextMore, more, MAX_PATH);
  AppendBounded(body, kBodyCapacity, u"\n\n");
  AppendBounded(body, kBodyCapacity, more);
  RECT text{12, 60, area.right - area.left - 24, area.bottom};
  DrawTextW(dc, body, -1, &text, DT_WORDBREAK);
  // The old font goes back first, because GDI does not delete a font properly while it is selected
  // into a DC.
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
}

void PaintConfirmAdvanced(HWND dialog, const SheetContext* context) {
  HWND surface = GetDlgItem(dialog, kSurface);
  if (!surface) return;
  RECT client{};
  GetClientRect(surface, &client);
  HDC dc = GetDC(surface);
  HDC memory = CreateCompatibleDC(dc);
  // Made from the window's DC, since a fresh memory DC holds a one-pixel monochrome bitmap and a
  // bitmap compatible with that would be monochrome too.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
  HGDIOBJ oldBrush = SelectObject(memory, brush);
  // PATCOPY fills with the brush selected in the memory DC, so the selection above has to come
  // first.
  PatBlt(memory, 0, 0, client.right, client.bottom, PATCOPY);
  SetBkColor(memory, GetSysColor(COLOR_WINDOW));
  SetTextColor(memory, GetSysColor(COLOR_WINDOWTEXT));
  DrawIcon(memory, 12, 15, LoadIconW(nullptr, MAKEINTRESOURCEW(kInformationIcon)));
  HFONT bold = CreatePreviewFont(memory, context, 700);
  HGDIOBJ oldFont = bold ? SelectObject(memory, bold) : nullptr;
  WCHAR title[MAX_PATH] = {};
  const int length = context->resources->LoadString(kTitleText, title, MAX_PATH);
  ExtTextOutW(memory, 60, 26, ETO_OPAQUE, nullptr, title, static_cast<UINT>(length), nullptr);
  if (oldFont) SelectObject(memory, oldFont);
  if (bold) DeleteObject(bold);
  DrawConfirmAdvancedBody(memory, context, client);
  // The picture lands one pixel in from each edge: a 300 by 100 client receives 298 by 98 pixels
  // at (1, 1), and the outermost pixels of the control are left alone.
  BitBlt(dc, client.left + 1, client.top + 1, client.right - 2, client.bottom - 2, memory, 0, 0, SRCCOPY);
  // Both old objects return before the bitmap and the memory DC are deleted. The brush belongs to
  // the system and is not deleted here.
  SelectObject(memory, oldBrush);
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(surface, dc);
}

// Runs on a click of the box, not at closing, so the choice is stored before either button is
// pressed.
void ToggleConfirmAdvancedFlag(HWND dialog, SheetContext* context) {
  SetMessageFlagBit(context->settings, kMessageNoConfirm, IsDlgButtonChecked(dialog, kNeverAskBox) == BST_CHECKED);
}

void OnConfirmAdvancedCommand(HWND dialog, WPARAM wParam, LPARAM) {
  SheetContext* context = ContextOfWindow(dialog);
  if (!context) return;
  switch (LOWORD(wParam)) {
    case kNeverAskBox:
      ToggleConfirmAdvancedFlag(dialog, context);
      break;
    case kConfirmButton:
      SetMessageSuppressFlag(context, TRUE);
      RemoveDialogToolTips(kToolTipKind);
      EndDialog(dialog, IDOK);
      break;
    case IDCANCEL:  // Esc and the title bar's close say No as the button does
    case kCancelButton:
      // A sheet opened in simple mode forgets the switch it was asked for.
      if (context->state && context->state->messageFlag8Copy == 0) context->settings->ChangeDialogFlags8(0);
      RemoveDialogToolTips(kToolTipKind);
      EndDialog(dialog, 0);
      break;
    default:
      break;
  }
}

INT_PTR ConfirmAdvancedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      CreateDialogToolTips(dialog, kToolTipKind);
      return TRUE;
    case WM_NOTIFY:
      if (SheetContext* context = ContextOfWindow(dialog))
        HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipKind);
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // BeginPaint and EndPaint run even without a context, because they validate the window;
      // otherwise WM_PAINT would keep coming back.
      BeginPaint(dialog, &paint);
      if (const SheetContext* context = ContextOfWindow(dialog)) PaintConfirmAdvanced(dialog, context);
      EndPaint(dialog, &paint);
      return TRUE;
    }
    case WM_COMMAND:
      OnConfirmAdvancedCommand(dialog, wParam, lParam);
      return TRUE;
    default:
      return FALSE;
  }
}
