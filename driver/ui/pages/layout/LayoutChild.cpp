/*
 * Runs the layout page's child dialog between its controls and the driver settings. Proc builds a
 * CLayoutChild on the stack for each message, from the window and the context stored in it, so
 * whatever must last is kept in the sheet context and its state. A command changes the settings,
 * updates the controls that depend on them and ends in Notify, which tells the parent and a
 * visible preview. In the other direction, Refresh loads the controls from the settings.
 * Initialisation prepares ranges, limits and visibility, and has to come first.
 */
#include "driver/ui/pages/layout/LayoutChild.h"

#include <cstring>

#include "driver/ui/pages/layout/InfoPanel.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/layout/PageOrderDialog.h"
#include "driver/ui/pages/layout/PosterDialog.h"
#include "driver/ui/pages/layout/BindingDialog.h"
#include "driver/ui/pages/layout/WatermarkSelection.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/help/DriverMessage.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/preview/PreviewDrawing.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/ui/window/CommCtrl.h"

namespace {

constexpr HelpIdEntry kLayoutHelpTable[] = {
    {3250, 1024}, {3252, 1120}, {3253, 1125}, {3254, 1136}, {3255, 1141}, {3256, 1040}, {3257, 1040},
    {3258, 1040}, {3259, 1040}, {3260, 1040}, {3261, 1040}, {3262, 1040}, {3263, 1040}, {3264, 1045},
    {3265, 1045}, {3266, 1045}, {3267, 1045}, {3268, 1152}, {3269, 1157}, {3272, 1056}, {3273, 1056},
    {3274, 1056}, {3277, 1056}, {3275, 1061}, {3276, 1072}, {3278, 1077}, {3279, 1077}, {3280, 1077},
    {3282, 1077}, {3281, 1088}, {3285, 1093}, {3286, 1104}, {3287, 1109}, {3289, 1168}, {3290, 1173},
    {3291, 1184}, {3292, 1221}, {3297, 1232}, {3299, 1237}, {3288, -1},   {3251, -1},   {3270, -1},
    {3271, -1},   {3283, -1},   {3284, -1},   {3293, -1},   {3294, -1},   {3295, -1},   {3296, -1},
    {3298, -1},   {0, 0}};
// Replaces the main table for control 3253 when the model has feature 0x100000; OnHelp makes the
// choice.
constexpr HelpIdEntry kAlternativeMarginHelp[] = {{3253, 1126}, {0, 0}};

constexpr DWORD kFeatureNoWatermarks = 128;
constexpr DWORD kFeatureDuplexGroup = 1024;
constexpr DWORD kFeatureSlider = 0x8000;
// Tested with EntryHas against the flags of the current source entry, unlike the three masks
// above, which go to Feature and the model.
constexpr DWORD kEntryBorderless = 0x400000;

SheetContext* WindowContext(HWND dialog) {
  return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

}  // namespace

INT_PTR CLayoutChild::Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The window holds no context at this point, so it is taken from lParam; OnInitDialog stores
    // it for later messages.
    CLayoutChild(dialog, reinterpret_cast<SheetContext*>(lParam)).OnInitDialog();
    return 1;
  }
  SheetContext* context = WindowContext(dialog);
  CLayoutChild child(dialog, context);
  switch (message) {
    case WM_COMMAND:
      if (context) child.OnCommand(wParam);
      return 1;
    case WM_USER:
      if (context) child.OnUserMessage(lParam);
      return 1;
    case WM_PAINT:
      // Called even without a context: BeginPaint must validate the window, or WM_PAINT would be
      // sent again and again.
      child.OnPaint();
      return 1;
    case WM_DRAWITEM:
      if (context) child.OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 1;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Owner-drawn combo boxes ask for their item height while the dialog is being created,
      // before WM_INITDIALOG, so this works without a context.
      if (item->CtlID == 3285 || item->CtlID == 3259) MeasureOwnerDrawItem(dialog, item);
      return 1;
    }
    case WM_NOTIFY:
      if (context) HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipLayoutChild);
      return 1;
    case WM_HELP:
    case WM_CONTEXTMENU:
      if (context) child.OnHelp(message, wParam, lParam);
      return 1;
    case WM_VSCROLL:
      if (context) child.OnVScroll(wParam, reinterpret_cast<HWND>(lParam));
      return 1;
    case WM_HSCROLL:
      if (context) child.OnHScroll(reinterpret_cast<HWND>(lParam));
      return 1;
    case WM_CTLCOLORSTATIC: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      // Read-only edit fields send WM_CTLCOLORSTATIC instead of WM_CTLCOLOREDIT. OnInitDialog
      // makes both fields read-only, and the white brush gives the one whose button is checked the
      // look of an active field.
      const bool white = (control == GetDlgItem(dialog, 3273) && IsDlgButtonChecked(dialog, 3272)) ||
                         (control == GetDlgItem(dialog, 3279) && IsDlgButtonChecked(dialog, 3278));
      return white ? reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH)) : 0;
    }
    case WM_ACTIVATEAPP:
      // Zero in wParam means that the application is losing activation; gaining it leaves the
      // panel open.
      if (wParam == 0 && context) child.PostToInfoPanel();
      return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (context) child.PostToInfoPanel();
      return 1;
    case WM_PARENTNOTIFY: {
      // A click on a child control goes to that control and not to the dialog, which hears of it
      // through WM_PARENTNOTIFY with the button message in the low word.
      const UINT event = LOWORD(wParam);
      if (context && (event == WM_LBUTTONDOWN || event == WM_RBUTTONDOWN || event == WM_MBUTTONDOWN))
        child.PostToInfoPanel();
      return 1;
    }
    case WM_THEMECHANGED:
      EnableDialogTheme(dialog, 0);
      return 1;
    case WM_DESTROY:
      RemoveThreadToolTipHooks();
      return 1;
    default:
      return 0;
  }
}

void CLayoutChild::OnInitDialog() {
  SetWindowLongPtrW(m_dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(m_context));
  if (!m_context) return;
  CDriverSettings* settings = m_context->settings;
  SheetState* state = m_context->state;
  EnableDialogTheme(m_dialog, 0);
  settings->StoreUserSizeInPaperTable();
  // The cast restores the sign of a 16-bit mode: 0xFFFE becomes -2. The poster positions below
  // depend on the negative values.
  const LONG mode = static_cast<SHORT>(settings->GetLayoutMode());
  if (!Feature(kFeatureNoWatermarks) && state && !state->watermarkDib && settings->IsWatermarkOn())
    LoadCurrentWatermarkBitmap(m_dialog, m_context);
  // An existing copy is kept, so creating the child again does not replace the first snapshot with
  // settings changed since. If the allocation fails, the pointer stays null.
  if (state && !state->devModeCopy) {
    if (void* copy = GlobalLock(GlobalAlloc(GHND, kDriverDevModeSize))) {
      std::memcpy(copy, settings->GetDevMode(), kDriverDevModeSize);
      state->devModeCopy = copy;
    }
  }
  settings->SetUiStateWord(2);
  // The two fields take no typing; their numbers change through the spin controls 3274 and 3280.
  SendDlgItemMessageW(m_dialog, 3273, EM_SETREADONLY, 1, 0);
  SendDlgItemMessageW(m_dialog, 3279, EM_SETREADONLY, 1, 0);
  if (!Feature(kFeatureDuplexGroup))
    for (int id = 3288; id <= 3291; ++id) Show(id, false);
  // Ties a spin control to its field, then sets range and position. The range message takes the
  // upper limit in the low word, hence high before low. A negative position leaves the control
  // where it is.
  auto upDown = [&](int id, int buddy, int low, int high, int position) {
    SendDlgItemMessageW(m_dialog, id, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(m_dialog, buddy)), 0);
    SendDlgItemMessageW(m_dialog, id, UDM_SETRANGE, 0, MAKELPARAM(high, low));
    if (position >= 0) SendDlgItemMessageW(m_dialog, id, UDM_SETPOS, 0, MAKELPARAM(position, 0));
  };
  upDown(3262, 3261, 10, 400, settings->GetScalePercent());
  upDown(3267, 3266, kFewestCopies, kMostCopies, settings->GetCopies());
  // Modes 2 and 3 are positions 1 and 2 here; another mode gives -1 and sets no position.
  upDown(3274, 3273, 1, 2, mode == 2 ? 1 : mode == 3 ? 2 : -1);
  // Modes -4, -3 and -2 are positions 1, 4 and 3; the remaining modes start at position 2.
  upDown(3280, 3279, 1, 4, mode == -4 ? 1 : mode == -3 ? 4 : mode == -2 ? 3 : 2);
  CreateDialogToolTips(m_dialog, kToolTipLayoutChild);
  if (state) {
    state->infoPanel = nullptr;
    state->infoPanelBrush = nullptr;
    // Other windows send their requests to this handle: the information panel asks through it to
    // be closed.
    state->layoutChild = m_dialog;
  }
  if (Feature(kFeatureSlider)) SetUpExpansionSlider();
  if (Feature(kFeatureNoWatermarks))
    for (int id = 3284; id <= 3287; ++id) ShowAndEnableControl(m_dialog, id, 0);
}

// Loads the controls from the settings and expects a context that is not null. It can be called
// without an object and builds its own from the two arguments.
void CLayoutChild::Refresh(HWND dialog, SheetContext* context) {
  CLayoutChild child(dialog, context);
  CDriverSettings* settings = context->settings;
  const DWORD area = GetPrintableAreaOptions(settings);
  child.Check(3253, area & 2);
  child.Check(3252, area & 1);
  SendDlgItemMessageW(dialog, 3266, EM_LIMITTEXT, 4, 0);
  // Writing the field sends EN_CHANGE, so OnCommand runs inside this call; the number it finds
  // there is the one just read from the settings.
  child.SetNumber(3266, settings->GetCopies());
  child.Check(3269, settings->GetCollate() == 1);
  child.Check(3268, settings->IsReverseOrder());
  child.Check(3254, IsRotate180(settings));
  child.Check(3255, TestPrintOptionFlags(settings, 8));
  child.UpdatePageOrderPicture();
  SendDlgItemMessageW(dialog, 3261, EM_LIMITTEXT, 3, 0);
  child.SetNumber(3261, settings->GetScalePercent());
  for (int id = 3284; id <= 3287; ++id) child.Enable(id, settings->IsWatermarkOn());
  const DWORD scale = GetScaleFlags(settings);
  // Either bit turns scaling on, and bit 2 decides between the two radio buttons: flags 8 check
  // 3257 and 3260, while flags 2 or 10 check 3257 and 3258.
  if (scale & (2 | 8)) {
    child.Check(3257, true);
    child.Check(3258, scale & 2);
    child.Check(3260, !(scale & 2));
  } else {
    child.Check(3257, false);
    child.Check(3258, false);
    child.Check(3260, false);
  }
  child.ShowLayoutGroupByMode();
  child.UpdateControlStates();
  child.RefillOutputPaperCombo();
  if (!child.Feature(kFeatureNoWatermarks)) FillWatermarkCombo(dialog, context);
  if (context->state) context->state->layoutKindCopy = static_cast<SHORT>(GetNupPageOrder(settings));
  if (settings->IsMultiPageLayout()) SetDlgItemTextW(dialog, 3273, u"");
  if (!settings->IsDuplexOn()) child.UpdateOrderChecks();
  // In mode 1 neither the pages-per-sheet button nor the poster button applies, so both are
  // cleared.
  if (settings->GetLayoutMode() == 1) {
    child.Check(3272, false);
    child.Check(3278, false);
  }
  if (child.Feature(kFeatureSlider)) child.ShowExpansionLevel();
  child.UpdateBorderlessPosterCheck();
}

// Handles one control and then calls Notify if something changed. Handlers that return 0 suppress
// it, and notifications that are of no interest leave the function before it.
INT_PTR CLayoutChild::OnCommand(WPARAM wParam) {
  PostToInfoPanel();
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  CDriverSettings* settings = m_context->settings;
  BOOL changed = 1;
  auto note = [&] { NoteSettingChanged(m_dialog, m_context, 1); };
  switch (id) {
    case 3252:
      // The number carries both the box and its state: 1 and 0 set and clear the option of 3252, 3
      // and 2 that of 3253.
      SetPrintableAreaOption(settings, Checked(3252) ? 1 : 0);
      note();
      // With scaling on, the percentage is shown again after the new area is stored, so that it is
      // worked out from the current settings.
      if (IsScalingOn(settings)) ShowPercentage();
      InvalidateSketch();
      break;
    case 3253:
      if (Checked(3253)) {
        // The message has just an OK button, so it informs and cannot stop the option from being
        // set.
        ShowDriverMessage(m_dialog, m_context, MB_OK, 5);
        SetPrintableAreaOption(settings, 3);
      } else {
        SetPrintableAreaOption(settings, 2);
      }
      note();
      if (m_context->state) m_context->state->changedSettingsMask |= 0x21;
      if (IsScalingOn(settings)) ShowPercentage();
      InvalidateSketch();
      break;
    case 3254:
      SetRotate180(settings, Checked(3254));
      note();
      InvalidateSketch();
      break;
    case 3255:
      settings->SetOption(18, Checked(3255) ? 1 : 0);
      note();
      break;
    case 3257: changed = OnScalingCheck(); break;
    case 3258:
    case 3260: changed = OnScalingRadio(); break;
    case 3259:
      // A combo box also reports opening, closing and focus changes; a new selection is the one
      // that counts.
      if (code != CBN_SELCHANGE) return 1;
      changed = OnOutputPaperSelected();
      break;
    case 3261:
      if (code != EN_CHANGE && code != EN_KILLFOCUS) return 1;
      changed = OnPercentEdit(code);
      break;
    case 3266:
      if (code != EN_CHANGE && code != EN_KILLFOCUS) return 1;
      changed = OnCopiesEdit(code);
      break;
    case 3268:
      SetJobFlag(settings, 128, Checked(3268));
      UpdatePageOrderPicture();
      note();
      break;
    case 3269:
      settings->SetCollate(Checked(3269) ? 1 : 0);
      UpdatePageOrderPicture();
      note();
      break;
    case 3272: changed = OnNupRadio(); break;
    case 3275:
      SetNupBorder(settings, Checked(3275));
      UpdateControlStates();
      InvalidateRect(GetDlgItem(m_dialog, 3277), nullptr, 0);
      note();
      break;
    case 3276:
      // The settings count as changed when the dialog ends with OK. Another result returns at
      // once, without a note or Notify.
      if (RunModalDialog(m_dialog, &PageOrderDialogProc, 3570) == IDOK) {
        InvalidateRect(GetDlgItem(m_dialog, 3277), nullptr, 0);
        note();
      } else {
        return 1;
      }
      break;
    case 3278: changed = OnPosterRadio(); break;
    case 3281:
    case 3290: {
      const bool poster = id == 3281;
      if (RunModalDialog(m_dialog, poster ? &PosterDialogProc : &BindingDialogProc, poster ? 3600 : 4100) == IDOK) {
        InvalidateSketch();
        note();
      } else {
        // The binding dialog changes settings while it is open and puts them back on Cancel, so a
        // visible preview gets the same message as from Notify. The parent is not told and no
        // change is noted.
        if (m_context->state && m_context->state->previewPanel && IsWindowVisible(m_context->state->previewPanel))
          SendMessageW(m_context->state->previewPanel, WM_USER, 0, 3930);
        return 1;
      }
      break;
    }
    case 3285:
    case 3286:
    case 3287:
      if (Feature(kFeatureNoWatermarks)) return 1;
      // The selection test applies to the combo box 3285; the buttons 3286 and 3287 go through
      // with their click code.
      if (id == 3285 && code != CBN_SELCHANGE) return 1;
      OnWatermarkCommand(m_dialog, m_context, id);
      break;
    case 3289: changed = OnDuplexCheck(); break;
    case 3291: changed = OnBookletCheck(); break;
    case 3292: changed = OnMultiPageCheck(); break;
    case 3299: changed = OnBorderlessPosterCheck(); break;
    default:
      return 1;
  }
  if (changed) Notify();
  return 1;
}

void CLayoutChild::OnUserMessage(LPARAM request) {
  const LONG code = static_cast<LONG>(request);
  // Both sides are cut to 32 bits, so the comparison does not depend on how the request was
  // widened to LPARAM.
  if (code == static_cast<LONG>(kRequestRefresh)) {
    Refresh(m_dialog, m_context);
  } else if (code == static_cast<LONG>(kRequestCloseInfoPanel)) {
    SheetState* state = m_context->state;
    if (state && state->infoPanel) {
      // The tool tips go while their window still exists. The handle is cleared after the
      // destruction, so PostToInfoPanel has no dead window to post to.
      RemoveDialogToolTips(kToolTipInfoPanel);
      DestroyWindow(state->infoPanel);
      state->infoPanel = nullptr;
    }
  }
}

void CLayoutChild::OnPaint() {
  PAINTSTRUCT paint;
  BeginPaint(m_dialog, &paint);
  // Permission 0 makes the page read-only. The disabling is repeated at each paint because Refresh
  // and the command handlers enable controls again. The ranges leave out 3256, 3271 and 3283.
  if (m_context && m_context->session && m_context->session->permission == 0) {
    auto disable = [&](int first, int last) {
      for (int id = first; id <= last; ++id) EnableWindow(GetDlgItem(m_dialog, id), 0);
    };
    disable(3251, 3255);
    disable(3257, 3270);
    disable(3272, 3282);
    disable(3284, 3292);
    if (Feature(kFeatureSlider)) disable(3293, 3298);
    disable(3299, 3299);
  }
  EndPaint(m_dialog, &paint);
}

void CLayoutChild::OnDrawItem(const DRAWITEMSTRUCT* item) {
  // Owner-drawn buttons share one picture, whose id UpdatePageOrderPicture keeps in the state. The
  // sketch controls 3277 and 3282 are excluded here because they are drawn further down.
  if (item->CtlType == ODT_BUTTON && item->CtlID != 3277 && item->CtlID != 3282) {
    if (!m_context->state || !m_context->resources) return;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
      if (HBITMAP bitmap = m_context->resources->LoadBitmap(m_context->state->pictureButtonBitmap)) {
        DrawTransparentBitmapCentered(item, bitmap, RGB(0xC0, 0xC0, 0xC0));
        DeleteObject(bitmap);
      }
    }
    return;
  }
  if (item->CtlID == 3259) DrawOutputPaperItem(item);
  else if (item->CtlID == 3285) DrawWatermarkComboItem(m_dialog, item, m_context);
  else if (item->CtlID == 3277 || item->CtlID == 3282) DrawLayoutSketch(item);
}

void CLayoutChild::DrawLayoutSketch(const DRAWITEMSTRUCT* item) {
  const RECT r = item->rcItem;
  const int width = r.right - r.left, height = r.bottom - r.top;
  // An empty box ends here, before bitmaps of no size would be created.
  if (width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(item->hDC);
  HBITMAP bitmap = CreateCompatibleBitmap(item->hDC, width, height);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HBRUSH brush = CreateSolidBrush(face);
  HPEN pen = CreatePen(PS_SOLID, 1, face);
  HGDIOBJ oldBrush = SelectObject(memory, brush), oldPen = SelectObject(memory, pen);
  // Pen and brush both have the face colour, so the whole bitmap starts as the colour that is left
  // out later. If no layout can be computed, the box simply ends up blank.
  Rectangle(memory, 0, 0, width, height);
  m_context->settings->ApplyPaperKindRules();
  PreviewLayout layout{};
  layout.frame = RECT{0, 0, width, height};
  layout.hdc = memory;
  if (ComputeSketchLayout(m_context, &layout, 1)) DrawPageSketch(m_dialog, memory, m_context, &layout);
  // The bitmap must leave this device context before DrawTransparentBitmapAt, since a bitmap can
  // be selected into one context at a time. The brush is still needed for the fill below and is
  // deleted after it.
  SelectObject(memory, oldBrush);
  SelectObject(memory, oldPen);
  SelectObject(memory, oldBitmap);
  // The sketch goes on with its face colour left out, so the box is
  // cleared to that colour first: a sheet of another shape drawn before (the
  // landscape sheet of two pages per sheet, then the upright one of four)
  // would otherwise stay where the new sketch leaves the face showing.
  FillRect(item->hDC, &r, brush);
  DrawTransparentBitmapAt(item->hDC, bitmap, r.left, r.top, face);
  DeleteObject(brush);
  DeleteObject(pen);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void CLayoutChild::DrawOutputPaperItem(const DRAWITEMSTRUCT* item) {
  // An empty combo box asks for item -1, which has no text to draw.
  if (static_cast<int>(item->itemID) < 0) return;
  DrawOwnerDrawComboItem(m_dialog, item);
  // The separator belongs in the open list, so it is skipped for the selection field and while the
  // list is closed.
  if (item->itemState & ODS_COMBOBOXEDIT) return;
  if (!SendDlgItemMessageW(m_dialog, 3259, CB_GETDROPPEDSTATE, 0, 0)) return;
  WCHAR text[260] = {}, userSize[260] = {};
  SendDlgItemMessageW(m_dialog, 3259, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  if (m_context->resources) m_context->resources->LoadString(256, userSize, 260);
  LONG users = 0;
  m_context->settings->GetUsedPaperCount(&users);
  // The line marks the entry whose text equals string 256, and is drawn when the count of used
  // papers is above 0.
  if (lstrcmpW(text, userSize) == 0 && users > 0) DrawItemSeparator(item, 1);
}

// ---- the expansion slider -----------------------------------------------------------
// Its positions run the other way from the levels: the left end is the
// highest level, the right end level 0.

LONG CLayoutChild::ExpansionLevelCount() {
  LONG count = 0;
  m_context->settings->GetExpansionLevelCount(&count);
  return count;
}

void CLayoutChild::SetUpExpansionSlider() {
  const LONG n = ExpansionLevelCount();
  HWND slider = GetDlgItem(m_dialog, 3297);
  // The positions run from 0 to n - 1, so four levels give 0 to 3; with no levels the range is
  // held at 0 to 0.
  SendMessageW(slider, TBM_SETRANGE, 1, MAKELPARAM(0, n > 0 ? n - 1 : 0));
  SendMessageW(slider, TBM_SETPAGESIZE, 0, 1);
  SendMessageW(slider, TBM_SETPOS, 1, m_context->settings->GetRecommendedExpansion());
  SendMessageW(slider, TBM_CLEARTICS, 1, 0);
  SendMessageW(slider, TBM_SETTIC, 0, 1);
  for (int id = 3293; id <= 3298; ++id) Show(id, true);
}

void CLayoutChild::ShowExpansionLevel() {
  const LONG n = ExpansionLevelCount();
  const LONG level = m_context->settings->GetWord476();
  // Level and position mirror each other: with four levels, level 1 stands at position 2 and level
  // 3 at 0. A level outside the count, such as 9, is shown at 3, the place of level 0.
  SendDlgItemMessageW(m_dialog, 3297, TBM_SETPOS, 1, level < n ? n - 1 - level : n - 1);
  const bool borderless = EntryHas(kEntryBorderless);
  for (int id = 3293; id <= 3298; ++id) Enable(id, borderless);
}

void CLayoutChild::OnHScroll(HWND control) {
  if (!Feature(kFeatureSlider) || control != GetDlgItem(m_dialog, 3297)) return;
  CDriverSettings* settings = m_context->settings;
  const LONG n = ExpansionLevelCount();
  const LONG position = static_cast<LONG>(SendMessageW(control, TBM_GETPOS, 0, 0));
  // The inverse of the mapping in ShowExpansionLevel: with four levels, position 0 gives level 3
  // and position 3 gives level 0.
  const LONG level = static_cast<WORD>(n - position - 1);
  // A level above the paper's own asks for the note on what it costs.
  SheetState* state = m_context->state;
  if (level > settings->GetRecommendedExpansion())
    ShowInfoPanel(GetParent(m_dialog), m_context, &InfoPanelProc);
  else if (state && state->layoutChild)
    SendMessageW(state->layoutChild, WM_USER, 0, kRequestCloseInfoPanel);
  // The level is stored before Notify, because the parent and the preview are called during it and
  // read the settings as they then stand.
  settings->SetWord476(level);
  NoteSettingChanged(m_dialog, m_context, 1);
  Notify();
}

void CLayoutChild::OnVScroll(WPARAM wParam, HWND control) {
  const int id = GetDlgCtrlID(control);
  const int code = LOWORD(wParam);
  if (id == 3274 || id == 3280) {
    if (m_context->state) m_context->state->changedSettingsMask |= 0x60;
    // A spin control puts its new position in the high word along with SB_THUMBPOSITION; the
    // SB_ENDSCROLL that follows brings no layout change.
    if (code == SB_THUMBPOSITION) OnLayoutSpin(id, HIWORD(wParam));
  } else if (id == 3262 && code == SB_THUMBPOSITION) {
    OnPercentSpin();
  } else if (id == 3267 && code == SB_ENDSCROLL) {
    // The copies are taken from the field once the arrow is released, not at each step on the way.
    m_context->settings->SetCopies(static_cast<LONG>(GetDlgItemInt(m_dialog, 3266, nullptr, 1)));
  }
}

void CLayoutChild::OnHelp(UINT message, WPARAM wParam, LPARAM lParam) {
  // The two messages name the control differently: WM_HELP carries it in a HELPINFO,
  // WM_CONTEXTMENU as a window handle in wParam. The alternative table has just the entry for
  // 3253, so other controls need the main one.
  const bool alternative = TestModelFeature(m_context->settings, 0x100000);
  if (message == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    const bool margin = info->iCtrlId == 3253 && alternative;
    ShowControlHelp(m_dialog, static_cast<HWND>(info->hItemHandle), 12,
                    margin ? kAlternativeMarginHelp : kLayoutHelpTable);
  } else {
    const bool margin = GetDlgCtrlID(reinterpret_cast<HWND>(wParam)) == 3253 && alternative;
    ShowControlHelp(m_dialog, m_dialog, 10, margin ? kAlternativeMarginHelp : kLayoutHelpTable);
  }
}

BOOL CLayoutChild::OnDuplexCheck() {
  CDriverSettings* settings = m_context->settings;
  if (Checked(3289)) {
    if (TestModelFeature2(settings, 0x40000)) ShowDriverMessage(m_dialog, m_context, MB_OK, 37);
    Enable(3290, true);
    Enable(3291, true);
    // Two-sided printing that is newly switched on starts without a booklet. If the settings are
    // already two-sided, the booklet choice stays as it is.
    if (!settings->IsDuplexOn()) {
      Check(3291, false);
      SetBookletOff(settings);
      SetDlgItemTextW(m_dialog, 3279, u"");
    }
  } else {
    Enable(3290, false);
    Enable(3291, false);
    Check(3291, false);
    SetOneSided(settings);
  }
  ShowLayoutGroupByMode();
  UpdateControlStates();
  InvalidateSketch();
  UpdatePageOrderPicture();
  // The two area boxes are read back from the settings after the change, so they show what is in
  // force now and not the earlier clicks.
  const DWORD area = GetPrintableAreaOptions(settings);
  Check(3253, area & 2);
  Check(3252, area & 1);
  if (IsScalingOn(settings)) ShowPercentage();
  NoteSettingChanged(m_dialog, m_context, 1);
  return 1;
}

BOOL CLayoutChild::OnBookletCheck() {
  CDriverSettings* settings = m_context->settings;
  if (Checked(3291)) {
    SetBookletOn(settings);
    // A booklet uses layout mode 1, so a pages-per-sheet or poster layout chosen before is given
    // up. Clearing the box does not bring that layout back.
    SetLayoutMode(m_context, 1);
  } else {
    SetBookletOff(settings);
  }
  ShowLayoutGroupByMode();
  UpdateControlStates();
  InvalidateSketch();
  ShowPercentage();
  NoteSettingChanged(m_dialog, m_context, 1);
  return 1;
}

WORD CLayoutChild::PageOrderPictureId(SheetContext* context) {
  CDriverSettings* settings = context->settings;
  const bool reverse = settings->IsReverseOrder();
  const bool collate = settings->GetCollate() == 1;
  // Reverse order gives 7412 collated and 7410 uncollated; normal order gives 7413 and 7411.
  return static_cast<WORD>(reverse ? (collate ? 7412 : 7410) : (collate ? 7413 : 7411));
}

void CLayoutChild::UpdatePageOrderPicture() {
  // The id is stored before the button is invalidated, because OnDrawItem loads the picture from
  // it when the repaint comes.
  if (m_context->state) m_context->state->pictureButtonBitmap = PageOrderPictureId(m_context);
  InvalidateRect(GetDlgItem(m_dialog, 3270), nullptr, 0);
}

void CLayoutChild::InvalidateSketch() {
  // Two controls can hold the sketch: 3282 while the multi-page layout is on, 3277 otherwise. The
  // settings must be up to date before this is called, or the wrong one is repainted.
  const int id = m_context->settings->IsMultiPageLayout() ? 3282 : 3277;
  InvalidateRect(GetDlgItem(m_dialog, id), nullptr, 0);
}

void CLayoutChild::Notify() {
  // Sent and not posted, so the parent has finished with the change before the preview hears of
  // it.
  SendMessageW(GetParent(m_dialog), WM_USER, 0, kTemplate);
  SheetState* state = m_context->state;
  if (state && state->previewPanel && IsWindowVisible(state->previewPanel))
    SendMessageW(state->previewPanel, WM_USER, 0, 3930);
}

void CLayoutChild::PostToInfoPanel() {
  // Posted, so the panel closes after the current message. Its handler sends a request back to
  // this dialog, which would otherwise arrive in the middle of a command. The 27 is the code the
  // Escape hook uses too.
  if (m_context && m_context->state && m_context->state->infoPanel)
    PostMessageW(m_context->state->infoPanel, WM_USER, 0, 27);
}

// Without a context a feature counts as absent. EntryHas makes no such test and needs a context.
bool CLayoutChild::Feature(DWORD mask) { return m_context && TestModelFeature(m_context->settings, mask); }
bool CLayoutChild::EntryHas(DWORD mask) {
  return TestSourceEntryFlags(m_context->settings, GetClassGroupIndex(m_context->settings), mask);
}
bool CLayoutChild::Checked(int id) { return IsDlgButtonChecked(m_dialog, id) == BST_CHECKED; }
void CLayoutChild::Check(int id, bool on) { CheckDlgButton(m_dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
void CLayoutChild::Enable(int id, bool on) { EnableWindow(GetDlgItem(m_dialog, id), on ? 1 : 0); }
void CLayoutChild::Show(int id, bool on) { ShowWindow(GetDlgItem(m_dialog, id), on ? SW_SHOW : SW_HIDE); }
// The number is written as unsigned, so a negative value would appear as a very large one.
void CLayoutChild::SetNumber(int id, LONG value) { SetDlgItemInt(m_dialog, id, static_cast<UINT>(value), 0); }
void CLayoutChild::SetText(int id, UINT stringId) {
  WCHAR text[260] = {};
  // Without resources the text stays empty and the control is cleared, not left with its old text.
  if (m_context->resources) m_context->resources->LoadString(stringId, text, 260);
  SetDlgItemTextW(m_dialog, id, text);
}
