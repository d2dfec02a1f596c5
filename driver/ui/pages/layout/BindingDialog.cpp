/*
 * Lets the user pick a binding edge, margin and unit, writing the choices to the driver settings
 * as they are made. WM_INITDIALOG stores the sheet context in the window and fills the controls;
 * later messages fetch it from there. After a change of edge or unit, BindingRefresh reads the
 * margin range again and adjusts the field, its spin control and the range text. The DEVMODE copy
 * lives in the sheet state from initialisation until OK frees it or Cancel hands it on for
 * restoring.
 */
#include "driver/ui/pages/layout/BindingDialog.h"

#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/pages/shared/RangeNote.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/controlclasses/BoxNote.h"
#include "platform/ui/window/CommCtrl.h"

namespace {

constexpr HelpIdEntry kBindingHelpTable[] = {
    {4100, 1189}, {4103, 1200}, {4104, 1200}, {4105, 1200}, {4112, 1200}, {4113, 1200}, {4114, 1200},
    {4106, 1205}, {4107, 1205}, {4108, 1205}, {4109, 1216}, {4110, 1216}, {4111, 1216}, {4102, -1},
    {4101, -1},   {4115, -1},   {0, 0}};

SheetContext* ContextOf(HWND dialog) { return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Returns the locked address of the copy, or null when the allocation fails, since GlobalLock
// passes a null handle on as null. The handle is not kept: the caller owns the block and releases
// it by its address.
void* TakeDevModeCopy(CDriverSettings* settings) {
  void* copy = GlobalLock(GlobalAlloc(GHND, kDriverDevModeSize));
  if (copy) std::memcpy(copy, settings->GetDevMode(), kDriverDevModeSize);
  return copy;
}

// The margin typed into its field; a text that is no whole number (12a,
// or nothing) is no margin, and the one taken before stays.
LONG TypedMargin(HWND dialog, CDriverSettings* settings) {
  BOOL read = FALSE;
  // The last argument asks for a signed reading, so -5 comes back as a number and is pulled into
  // the range later, not rejected as text.
  const LONG typed = static_cast<INT>(GetDlgItemInt(dialog, 4106, &read, 1));
  return read ? typed : settings->GetBindingMargin();
}

void BindingRefresh(HWND dialog, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  EnableWindow(GetDlgItem(dialog, 4106), 1);
  EnableWindow(GetDlgItem(dialog, 4107), 1);
  // The range comes packed, minimum in the low word and maximum in the high one: 0x012C0005 is 5
  // to 300. The state keeps the maximum first, and the focus-loss code reads it in that order.
  const LONG range = settings->GetBindingMarginRange();
  const LONG low = range & 0xFFFF, high = (range >> 16) & 0xFFFF;
  if (SheetState* state = context->state) {
    state->bindingMarginRange[0] = high;
    state->bindingMarginRange[1] = low;
  }
  // A margin at or below the minimum becomes the minimum. The setting is stored before the field
  // is written because the write sends EN_CHANGE, whose handler compares the two and would
  // otherwise mark the page changed.
  if (low >= settings->GetBindingMargin()) {
    settings->SetBindingMargin(low);
    SetDlgItemInt(dialog, 4106, static_cast<UINT>(low), 1);
  }
  WCHAR text[128] = {};
  SafeStrPrintfW(text, 128, u"[%d ... %d]", static_cast<int>(low), static_cast<int>(high));
  SetDlgItemTextW(dialog, 4108, text);
  // A range of one value leaves nothing to choose, so the field and its arrows are disabled and
  // the range text is hidden.
  const bool adjustable = low != high;
  EnableWindow(GetDlgItem(dialog, 4106), adjustable);
  EnableWindow(GetDlgItem(dialog, 4107), adjustable);
  ShowWindow(GetDlgItem(dialog, 4108), adjustable ? SW_SHOW : SW_HIDE);
  // UDM_SETRANGE wants the upper limit in the low word, the reverse of the packed range above.
  SendDlgItemMessageW(dialog, 4107, UDM_SETRANGE, 0, MAKELPARAM(high, low));
}

void BindingOnInitDialog(HWND dialog, SheetContext* context) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (!context) return;
  CDriverSettings* settings = context->settings;
  // The copy is taken before BindingRefresh below, which can already raise the margin; Cancel then
  // undoes that as well.
  if (context->state) context->state->dialog4100DevModeCopy = TakeDevModeCopy(settings);
  if (settings->IsBookletDuplex()) {
    const bool along = settings->IsPrintableShapeUpright();
    EnableWindow(GetDlgItem(dialog, 4103), along);
    EnableWindow(GetDlgItem(dialog, 4105), along);
    EnableWindow(GetDlgItem(dialog, 4104), !along);
  }
  // Button order and edge numbers differ: 4104 stands for edge 2 and 4105 for edge 1. With no edge
  // set, 4103 is checked.
  const int edge = settings->IsBindingEdge0()   ? 4103
                   : settings->IsBindingEdge1() ? 4105
                   : settings->IsBindingEdge2() ? 4104
                                                : 4103;
  CheckRadioButton(dialog, 4103, 4105, edge);
  SetDlgItemInt(dialog, 4106, static_cast<UINT>(settings->GetBindingMargin()), 1);
  CheckRadioButton(dialog, 4110, 4111, settings->IsMarginInch() && !settings->IsMarginMetric() ? 4111 : 4110);
  SendDlgItemMessageW(dialog, 4107, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 4106)), 0);
  SendDlgItemMessageW(dialog, 4106, EM_LIMITTEXT, 3, 0);
  BindingRefresh(dialog, context);
  CreateDialogToolTips(dialog, kToolTipDialog4100);
}

void BindingOnCommand(HWND dialog, SheetContext* context, int id, UINT code) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  switch (id) {
    case IDOK:
      if (state) FreeGlobalBlock(&state->dialog4100DevModeCopy);
      RemoveDialogToolTips(kToolTipDialog4100);
      EndDialog(dialog, IDOK);
      break;
    case IDCANCEL:
      // Without a sheet state there is no copy to name, so a null slot is passed.
      EndDialogRestoringDevMode(dialog, context, state ? &state->dialog4100DevModeCopy : nullptr, kToolTipDialog4100,
                                0);
      break;
    case 4103: settings->SetBindingEdge0(); BindingRefresh(dialog, context); break;
    case 4104: settings->SetBindingEdge2(); BindingRefresh(dialog, context); break;
    case 4105: settings->SetBindingEdge1(); BindingRefresh(dialog, context); break;
    case 4106:
      if (code == EN_CHANGE) {
        // While typing, the page is just marked as changed. Storing waits until the field loses
        // the focus, because 150 passes through 1 and 15, which a minimum of 20 would replace at
        // once.
        if (TypedMargin(dialog, settings) != settings->GetBindingMargin()) MarkPageChanged(dialog, context);
      } else if (code == EN_KILLFOCUS && state) {
        // The field left with no whole number shows the margin taken
        // before, and one past the range the nearest it can be: either is
        // told at the field, where it changed without a word.
        BOOL number = FALSE;
        GetDlgItemInt(dialog, 4106, &number, 1);
        const LONG typed = TypedMargin(dialog, settings);
        LONG value = typed;
        if (value > state->bindingMarginRange[0]) value = state->bindingMarginRange[0];
        if (value < state->bindingMarginRange[1]) value = state->bindingMarginRange[1];
        // This write sends EN_CHANGE while the setting still holds the old margin, so a value that
        // differs from it marks the page changed. Storing first would hide the difference from
        // that handler.
        SetDlgItemInt(dialog, 4106, static_cast<UINT>(value), 1);
        settings->SetBindingMargin(value);
        const HWND field = GetDlgItem(dialog, 4106);
        if (!number) {
          TellNotANumber(field);
        } else if (value != typed) {
          TellRangeAtBox(field, context, state->bindingMarginRange[1], state->bindingMarginRange[0]);
        }
      }
      break;
    case 4110:
    case 4111: {
      const bool metric = id == 4110;
      // A click on the unit already in force ends here, so the margin is not handed to the unit
      // setter a second time.
      if (metric ? settings->IsMarginMetric() : !settings->IsMarginMetric()) break;
      const LONG value = TypedMargin(dialog, settings);
      if (metric) settings->SetMarginInMetric(value);
      else settings->SetMarginInInch(value);
      // The field is filled from the settings, not from the value read above, so it shows the
      // number as stored under the new unit. The range is then read again to match.
      SetDlgItemInt(dialog, 4106, static_cast<UINT>(settings->GetBindingMargin()), 1);
      BindingRefresh(dialog, context);
      break;
    }
    case 4115: ShowPageHelp(dialog, context, 1189); break;
    default: break;
  }
}

}  // namespace

INT_PTR BindingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    BindingOnInitDialog(dialog, reinterpret_cast<SheetContext*>(lParam));
    return 1;
  }
  SheetContext* context = ContextOf(dialog);
  // Windows sends a dialog some messages, WM_SETFONT among them, before WM_INITDIALOG, when no
  // context is stored yet.
  if (!context) return 0;
  switch (message) {
    case WM_COMMAND:
      BindingOnCommand(dialog, context, LOWORD(wParam), HIWORD(wParam));
      return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const UINT picture = item->CtlID == 4112 ? 7801 : item->CtlID == 4113 ? 7802 : item->CtlID == 4114 ? 7803 : 0;
      // A change of focus alone does not redraw the picture. The loaded bitmap belongs to this
      // code and is deleted after drawing.
      if (picture && context->resources && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        if (HBITMAP bitmap = context->resources->LoadBitmap(picture)) {
          DrawTransparentBitmapCentered(item, bitmap, RGB(0xC0, 0xC0, 0xC0));
          DeleteObject(bitmap);
        }
      }
      return 1;
    }
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipDialog4100);
      return 1;
    case WM_HELP:
      ShowControlHelp(dialog, static_cast<HWND>(reinterpret_cast<HELPINFO*>(lParam)->hItemHandle), 12,
                      kBindingHelpTable);
      return 1;
    case WM_CONTEXTMENU:
      ShowControlHelp(dialog, dialog, 10, kBindingHelpTable);
      return 1;
    default:
      return 0;
  }
}
