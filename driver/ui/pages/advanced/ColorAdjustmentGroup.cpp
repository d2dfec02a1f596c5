/*
 * Keeps the colour controls of dialog 2500 and the driver settings in step, in both directions.
 * User input enters through OnColorGroupCommand and OnAdjustmentSlider, is stored in the settings
 * and reported to the parent page; SyncColorMethod goes the other way and rebuilds visibility,
 * lists and values from the settings. Slider, number field and sign box are three views of one
 * stored word, tied together by a guard word per adjustment in the sheet state. Painting a sign
 * box refreshes that guard's minus bit, so a new value needs the box invalidated.
 * InitAdjustmentSliders must run before values are shown, since positions are display values plus
 * 25.
 */
#include "driver/ui/pages/advanced/ColorAdjustmentGroup.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/pages/shared/RangeNote.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DibUtilities.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/preview/PreviewCorrection.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/SheetSession.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/system/resources/ResourceAccess.h"
#include "platform/system/resources/ResourceTypes.h"
#include "platform/ui/controlclasses/BoxNote.h"
#include "platform/ui/window/CommCtrl.h"

namespace {

// The three radios must keep consecutive ids: CheckRadioButton is given 2502 to 2504 as one range
// and clears whatever lies in it.
constexpr int kMethodAdjust = 2502;
constexpr int kMethodPhoto = 2503;
constexpr int kMethodSystem = 2504;
// Labels, sliders, fields and sign boxes are four parallel runs of six ids, so adjustment i is
// found as first + i. Adjustment 2, for example, has label 2512, slider 2518, field 2524 and sign
// box 2530.
constexpr int kLabelFirst = 2510;
constexpr int kSliderFirst = 2516;
constexpr int kFieldFirst = 2522;
constexpr int kSignFirst = 2528;
constexpr int kToneLabel = 2534;
constexpr int kToneList = 2535;
constexpr int kChoiceLabel = 2536;
constexpr int kChoiceList = 2537;
constexpr int kResetButton = 2538;
// Pictures 2541 to 2543 draw bitmaps 7400 to 7402 by their offset from the first id. The last one
// also closes the id range that is shown and hidden with method 0.
constexpr int kPictureFirst = 2541;
constexpr int kAdjustLast = 2543;
constexpr int kSceneLabel = 2550;
constexpr int kSceneList = 2551;
constexpr int kPhotoOption = 2558;
constexpr int kSample = 2559;
constexpr int kPhotoSecondary = 2560;
constexpr int kSystemVariant = 2573;
constexpr int kModeFlagBox = 2624;
constexpr int kAdjustments = 6;
// Lies outside the -25 to 25 that the sliders reach, so it cannot be mistaken for a number entered
// here, yet it is negative, which keeps the sign box on minus.
constexpr LONG kPlaceholder = -100;
// Largest magnitude of an adjustment, and also the slider's centre: the sliders run from 0 to 50
// and a display value v sits at v + 25, so -25 is 0 and 25 is 50.
constexpr LONG kLimit = 25;
// Bits of an adjustment's guard word: whether its controls are enabled, whether its sign is minus,
// and whether the code itself is writing the field, during which the field's change notification
// is ignored.
constexpr WORD kGuardEnabled = 0x1;
constexpr WORD kGuardMinus = 0x2;
constexpr WORD kGuardWriting = 0x4;
constexpr UINT kChoiceTextBase = 1500;
constexpr UINT kSceneTextBase = 2060;
constexpr UINT kSampleBitmap = 7800;
constexpr UINT kPaletteBitmap = 2313;
constexpr UINT kPictureBitmapFirst = 7400;
constexpr COLORREF kTransparent = 0x808000;

// Pairs a bit of the settings' permission word with the choice value that the bit allows.
struct ChoiceFlag {
  LONG flag;
  LONG value;
};
// Each flag is 1 shifted left by its value: 0x10 is bit 4 for value 4, 0x400 is bit 10 for value
// 10. Value 3 has no row, so the list cannot offer it although the settings may hold it.
constexpr ChoiceFlag kChoices[] = {{0x1, 0}, {0x2, 1}, {0x4, 2}, {0x10, 4}, {0x20, 5}, {0x400, 10}};
// Hundredths, shown as 1.5, 1.8 and 2.2. The position in this array, not the number, is what goes
// to option 13, so reordering the values would change what a selection stores.
constexpr LONG kToneValues[] = {150, 180, 220};
// Text is the string resource id and scene the value stored as option 9.
struct SceneItem {
  UINT text;
  LONG scene;
};
// Rows stand in display order. Each text id equals kSceneTextBase plus the scene (2066 is 2060 +
// 6), and FillSceneList depends on that to find the current entry by its text.
constexpr SceneItem kScenes[] = {{2066, 6}, {2063, 3}, {2067, 7}, {2069, 9}, {2068, 8}};

// The six adjustments are the mode row's words 372 to 382.
LONG StoredAdjustment(CDriverSettings* s, int index) {
  // Returns the word as the settings give it; GetAdjustmentDisplayValue applies the 16-bit sign
  // and the direction. Index 5 and anything outside 0 to 4 fall into the default.
  switch (index) {
    case 0: return s->GetSizeRowWord372();
    case 1: return s->GetSizeRowWord374();
    case 2: return s->GetSizeRowWord376();
    case 3: return s->GetSizeRowWord378();
    case 4: return s->GetSizeRowWord380();
    default: return s->GetSizeRowWord382();
  }
}
void StoreAdjustment(CDriverSettings* s, int index, LONG value) {
  // Must use the same index-to-word mapping as StoredAdjustment, or a value would be read back
  // from another adjustment.
  switch (index) {
    case 0: s->SetSizeRowWord372(value); break;
    case 1: s->SetSizeRowWord374(value); break;
    case 2: s->SetSizeRowWord376(value); break;
    case 3: s->SetSizeRowWord378(value); break;
    case 4: s->SetSizeRowWord380(value); break;
    default: s->SetSizeRowWord382(value); break;
  }
}

CDriverSettings* S(SheetContext* c) { return c->settings; }
LONG Method(SheetContext* c) { return S(c)->GetColourAdjustment(); }
LONG ColourChoice(SheetContext* c) { return S(c)->GetSizeRowWord346(); }
LONG Scene(SheetContext* c) { return S(c)->GetSizeRowDword352(); }
// 0 is off, 1 is the photo option alone, and 2 is the photo option with the secondary box checked
// as well.
LONG PhotoOption(SheetContext* c) { return S(c)->GetSizeRowDword364(); }
// Returns a reference, so callers change the shared state directly. The index is not checked and
// has to be 0 to 5.
WORD& Guard(SheetContext* c, int i) { return c->state->sliderGuards[i]; }

// The common tail of a user change, called after the setting is stored. The mask bits are added to
// those already collected and are set before the request goes to the parent, so its handler finds
// them in place.
void Changed(HWND child, SheetContext* context, DWORD maskBits) {
  NoteSettingChanged(child, context, TRUE);
  context->state->changedSettingsMask |= maskBits;
  SendPageRequest(GetParent(child), kRequestAdvancedChanged);
}

// The mode-flag box shows bit 0 of the mode flags (the settings' flag word
// at 370); photo enhancement (method 2) clears the bit and disables it.
void SyncModeFlagBox(HWND child, SheetContext* context) {
  CDriverSettings* s = S(context);
  const bool photo = Method(context) == 2;
  if (photo) s->ChangeSizeRowWord370Flags(0x1, 0);
  CheckDlgButton(child, kModeFlagBox, !photo && s->TestSizeRowWord370Flags(0x1) ? BST_CHECKED : BST_UNCHECKED);
  EnableWindow(GetDlgItem(child, kModeFlagBox), photo ? FALSE : TRUE);
}

// Goes through the ids one by one, both ends included, so a control given an id inside the range
// is shown and hidden along with the rest.
void Show(HWND child, int first, int last, bool show) {
  for (int id = first; id <= last; ++id) ShowAndEnableControl(child, id, show ? TRUE : FALSE);
}

void RedrawSignBoxes(HWND child) {
  for (int i = 0; i < kAdjustments; ++i) InvalidateRect(GetDlgItem(child, kSignFirst + i), nullptr, TRUE);
}

// Writes a number into field i without the field's change handling.
void WriteFieldGuarded(HWND child, SheetContext* context, int i, LONG magnitude) {
  // Setting the text makes the edit control send EN_CHANGE at once, inside the call. The bit makes
  // OnFieldChanged return, where it would otherwise store the magnitude again and send another
  // request.
  Guard(context, i) |= kGuardWriting;
  SetDlgItemInt(child, kFieldFirst + i, static_cast<UINT>(magnitude), FALSE);
  Guard(context, i) &= static_cast<WORD>(~kGuardWriting);
}

// The fields hold no sign; it is shown by the sign box beside them.
LONG Magnitude(LONG v) { return v < 0 ? -v : v; }

void SetSlider(HWND child, int i, LONG position) {
  // A trackbar does not send WM_HSCROLL for a position set by message, so this needs no guard
  // against OnAdjustmentSlider.
  SendDlgItemMessageW(child, kSliderFirst + i, TBM_SETPOS, TRUE, position);
}

// Loads fields and sliders from the settings. The sign boxes are not invalidated here;
// SyncColorMethod calls EnableAdjustments afterwards, which redraws them.
void ShowAdjustmentValues(HWND child, SheetContext* context) {
  for (int i = 0; i < kAdjustments; ++i) {
    const LONG v = GetAdjustmentDisplayValue(S(context), i);
    WriteFieldGuarded(child, context, i, Magnitude(v));
    SetSlider(child, i, v + kLimit);
  }
}

void FillSceneList(HWND child, SheetContext* context) {
  HWND list = GetDlgItem(child, kSceneList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  WCHAR current[MAX_PATH] = {};
  // The current scene is matched by its text, not by its item data. When no string loads, or the
  // scene is not among the five, the list is left without a selection.
  context->resources->LoadString(kSceneTextBase + static_cast<UINT>(Scene(context)), current, MAX_PATH);
  for (const SceneItem& scene : kScenes) {
    WCHAR text[MAX_PATH] = {};
    if (!context->resources->LoadString(scene.text, text, MAX_PATH)) continue;
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), scene.scene);
    if (current[0] && WStringView(text) == WStringView(current)) SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  }
}

void OnMethod(HWND child, SheetContext* context, LONG method, DWORD maskBits) {
  const LONG current = Method(context);
  // Methods 1 and 4 share the system radio, and its check box tells them apart. Clicking the radio
  // while 4 is in force must therefore not drop back to 1.
  if (current == method || (method == 1 && current == 4)) return;
  // Stored before SyncColorMethod runs, since that reads the method back from the settings to
  // decide what to show.
  S(context)->SetOption(7, method);
  context->state->changedSettingsMask |= maskBits;
  NoteSettingChanged(child, context, TRUE);
  SyncColorMethod(child, context, 1);
  SendPageRequest(GetParent(child), kRequestAdvancedChanged);
}

// The digits of a field's text after its sign, when it is a sign first, or
// none, then digits (or none yet, as while a value is typed); none for any
// other text (a letter, a decimal comma or point, a sign after a digit).
// The field takes a value of at most two digits whole.
std::optional<WStringView> SignedDigits(WStringView text) {
  if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) text.remove_prefix(1);
  if (!std::all_of(text.begin(), text.end(), [](WCHAR c) { return c >= u'0' && c <= u'9'; })) return std::nullopt;
  return text;
}

// Undoing the key puts back the text the field had, which leaves the field
// as it was, its selection too, and the adjustment stays; the field says
// why in the note under it, a number box's words for what is no number and
// the range for a third digit.
void RefuseKey(HWND child, SheetContext* context, int i, bool number) {
  Guard(context, i) |= kGuardWriting;
  SendDlgItemMessageW(child, kFieldFirst + i, EM_UNDO, 0, 0);
  Guard(context, i) &= static_cast<WORD>(~kGuardWriting);
  const HWND field = GetDlgItem(child, kFieldFirst + i);
  if (number) {
    TellRangeAtBox(field, context, -kLimit, kLimit);
  } else {
    TellNotANumber(field);
  }
}

// The text of field i as the user left it: a signed value is taken whole,
// its sign to the sign box and its digits to the field, a magnitude past
// the sliders' reach as the most they reach, told at the field; any other
// text (a letter, a sign after a digit, a third digit, -15 pasted before
// or after the digits the field holds) is refused whole, where its digits
// or its sign alone were taken (20 with -15 pasted after it became -20).
void OnFieldChanged(HWND child, SheetContext* context, int i) {
  // The code's own writes also raise EN_CHANGE; the values behind them are stored by whoever
  // writes.
  if (Guard(context, i) & kGuardWriting) return;
  WCHAR text[MAX_PATH] = {};
  GetDlgItemTextW(child, kFieldFirst + i, text, MAX_PATH);
  const std::optional<WStringView> digits = SignedDigits(text);
  if (!digits || digits->size() > 2) {
    RefuseKey(child, context, i, digits.has_value());
    return;
  }
  bool adjusted = false;
  // Without a typed sign the earlier one holds. Typing - and then 7 first sets the minus bit and
  // empties the field, and the later text 7 is then stored as -7 with the slider at 18.
  bool minus = (Guard(context, i) & kGuardMinus) != 0, modified = false;
  if (text[0] == u'-' || text[0] == u'+') {
    minus = text[0] == u'-';
    // Drops the sign by moving the text down one place, terminator included. The count is one less
    // than the buffer, so the read ends at its last element.
    std::memmove(text, text + 1, (MAX_PATH - 1) * sizeof(WCHAR));
    modified = true;
  }
  // The bit stays set until the field has its final text, so the rewrites below do not enter this
  // function again.
  Guard(context, i) |= kGuardWriting;
  LONG display = 0, slider = 0;
  if (text[0] == 0 || (text[0] == u'0' && text[1] == 0)) {
    SetDlgItemTextW(child, kFieldFirst + i, text);
    // An empty or zero field with a minus sign stores -100, not 0. DrawSignBox takes the sign from
    // the stored value, so 0 would turn the box back to plus before the digits are typed. The
    // slider stays in the centre meanwhile.
    display = minus ? kPlaceholder : 0;
  } else {
    LONG g = 0;
    // At most two digits get this far, so the sum stays below 100. With 40 typed, g becomes 25,
    // the field is rewritten, the slider goes to 50 and the range note appears.
    for (int p = 0; text[p]; ++p) g = g * 10 + (text[p] - u'0');
    if (g > kLimit) {
      g = kLimit;
      modified = adjusted = true;
    }
    // Text that needed no change is left alone, because rewriting it would move the caret while
    // the user types.
    if (modified) SetDlgItemInt(child, kFieldFirst + i, static_cast<UINT>(g), FALSE);
    display = minus ? -g : g;
    slider = display;
  }
  InvalidateRect(GetDlgItem(child, kSignFirst + i), nullptr, TRUE);
  SetSlider(child, i, kLimit + slider);
  Guard(context, i) = static_cast<WORD>(minus ? Guard(context, i) | kGuardMinus : Guard(context, i) & ~kGuardMinus);
  Guard(context, i) &= static_cast<WORD>(~kGuardWriting);
  if (adjusted) TellRangeAtBox(GetDlgItem(child, kFieldFirst + i), context, -kLimit, kLimit);
  NoteSettingChanged(child, context, TRUE);
  // Stored before the page request goes out, so whoever answers it reads the new value.
  SetAdjustmentDisplayValue(S(context), i, display);
  context->state->changedSettingsMask |= 0x18;
  SendPageRequest(GetParent(child), kRequestAdvancedChanged);
}

// Tidies the field when focus leaves: a pending -100 becomes 0, and the field is rewritten from
// the stored value, so an empty field shows 0 and 07 shows 7.
void OnFieldLeft(HWND child, SheetContext* context, int i) {
  LONG v = GetAdjustmentDisplayValue(S(context), i);
  if (v == kPlaceholder) v = 0;
  WriteFieldGuarded(child, context, i, Magnitude(v));
  InvalidateRect(GetDlgItem(child, kSignFirst + i), nullptr, TRUE);
  Guard(context, i) &= static_cast<WORD>(~kGuardWriting);
  SetAdjustmentDisplayValue(S(context), i, v);
}

// Flips the sign of the stored value. The field needs no rewrite, as its magnitude is the same: 15
// becomes -15 and the slider moves from 40 to 10. Zero has no sign to flip, so no change is
// reported for it.
void OnSignBox(HWND child, SheetContext* context, int i) {
  const LONG v = -GetAdjustmentDisplayValue(S(context), i);
  InvalidateRect(GetDlgItem(child, kSignFirst + i), nullptr, TRUE);
  SetSlider(child, i, v + kLimit);
  SetAdjustmentDisplayValue(S(context), i, v);
  if (v != 0) Changed(child, context, 0x18);
}

void OnReset(HWND child, SheetContext* context) {
  // These writes are deliberately unguarded: the change handling they set off centres each slider,
  // sets the mask and notifies the parent.
  for (int i = 0; i < kAdjustments; ++i) SetDlgItemInt(child, kFieldFirst + i, 0, FALSE);
  for (int i = 0; i < kAdjustments; ++i) {
    Guard(context, i) &= static_cast<WORD>(~kGuardWriting);
    // Needed after the loop above, because a field whose minus bit was set has just stored -100
    // for its 0. Storing a plain 0 lets the repaint turn the sign to plus.
    SetAdjustmentDisplayValue(S(context), i, 0);
  }
  RedrawSignBoxes(child);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  // The pen has to be out of the device context before it is deleted, as GDI does not free a
  // selected object.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawSignBox(HWND child, SheetContext* context, const DRAWITEMSTRUCT* item, int i) {
  const LONG v = GetAdjustmentDisplayValue(S(context), i);
  const bool minus = v < 0;
  // Painting also updates state: the minus bit that OnFieldChanged reads is set here from the
  // stored value. After a slider move, this is what makes digits typed next keep the slider's
  // sign.
  Guard(context, i) = static_cast<WORD>(minus ? Guard(context, i) | kGuardMinus : Guard(context, i) & ~kGuardMinus);
  // A missing session counts as permitted; with one, permission 0 gives the box its disabled look
  // whatever its enabled bit says.
  const bool permitted = !context->session || context->session->permission != 0;
  const bool enabled = (Guard(context, i) & kGuardEnabled) && permitted;
  HDC dc = item->hDC;
  const RECT& r = item->rcItem;
  SetBkColor(dc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const WCHAR sign[2] = {minus ? u'-' : u'+', 0};
  SIZE extent{};
  GetTextExtentPoint32W(dc, sign, 1, &extent);
  // Two horizontal dialog units in pixels: a base width of 8 gives an indent of 4.
  const int x = (LOWORD(GetDialogBaseUnits()) / 4) * 2;
  ExtTextOutW(dc, x, r.top + (r.bottom - r.top - extent.cy) / 2, ETO_CLIPPED | ETO_OPAQUE, &r, sign, 1, nullptr);
  const int right = r.right - 1, top = r.top, bottom = r.bottom - 1;
  // The frame is drawn by hand to give a sunken edge like an edit field's. The left side uses
  // fixed x positions from 0, which relies on the item rectangle starting at 0.
  Line(dc, 2, top + 1, right, top + 1, RGB(0, 0, 0));
  Line(dc, 1, top, 1, bottom - 1, RGB(0, 0, 0));
  Line(dc, 2, top, right, top, RGB(128, 128, 128));
  Line(dc, 0, top, 0, bottom - 1, RGB(128, 128, 128));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  Line(dc, right, top + 2, right, bottom - 2, face);
  Line(dc, right - 1, top + 2, right - 1, bottom - 2, face);
  Line(dc, 2, bottom, right, bottom, face);
  if (enabled) Line(dc, 2, bottom - 2, right, bottom - 2, face);
  else Line(dc, 2, bottom - 1, right, bottom - 1, GetSysColor(COLOR_WINDOW));
  Line(dc, 2, bottom - 1, right, bottom - 1, RGB(255, 255, 255));
  (void)child;
}

// The sample photograph corrected as the chosen scene would correct it.
void RenderCorrectedSample(SheetContext* context, const DRAWITEMSTRUCT* item) {
  UiResourceServices* resources = context->resources;
  // When the bitmap resource is absent or cannot be locked, nothing is drawn. The locked pointer
  // refers to the module's own data and needs no release.
  HRSRC found = resources->FindResource(kSampleBitmap, RT_BITMAP);
  const auto* header = found ? static_cast<const BYTE*>(LockResource(resources->LoadResource(found))) : nullptr;
  if (!header) return;
  const LONG width = GetDibWidth(header), height = GetDibHeight(header);
  // Rows of a DIB are padded to a multiple of four bytes: a width of 101 takes 303 bytes and is
  // rounded up to 304.
  const LONG stride = (width * 3 + 3) & ~3;
  // Offset 14 of the bitmap header is the bit count. The buffer size and the layout below hold for
  // 24 bits per pixel, so any other depth is turned away.
  if (width <= 0 || height <= 0 || LoadLE16(header + 14) != 24) return;
  std::vector<BYTE> output(static_cast<size_t>(stride) * static_cast<size_t>(height), 0);
  std::vector<BYTE> palette(1024, 0);
  PreviewImageDesc desc{};
  desc.width = width;
  desc.height = height;
  desc.bitCount = 24;
  desc.layout = kPreviewLayoutBgr;
  desc.bitsPerChannel = 8;
  desc.stride = stride;
  CorrectionParams params{};
  params.size = sizeof params;
  params.kind = 3;
  params.scene = Scene(context);
  params.mode = S(context)->GetSizeRowDword356();
  const LONG strength = S(context)->GetSizeRowDword360();
  // The stored strength is a step, not an amount: 2 becomes 5, 3 becomes 10 and any other value 0.
  params.strength = strength == 2 ? 5 : strength == 3 ? 10 : 0;
  params.option = PhotoOption(context);
  PreviewCorrectionContext* correction = nullptr;
  // The resource bits are the input and the vector is the output, so the stored sample stays as it
  // was and each repaint starts from it. If the correction cannot be opened, the output keeps its
  // zeros and shows black.
  if (OpenPreviewCorrection(&desc, GetDibBits(header), &correction) == kPreviewOk) {
    RunPreviewCorrection(correction, &params, &desc, output.data(), palette.data());
    ClosePreviewCorrection(correction);
  }
  SheetState* state = context->state;
  // Made on the first draw that finds none and then kept in the sheet state for later draws, so it
  // is not deleted here.
  if (!state->sharedPalette) {
    HRSRC paletteSource = resources->FindResource(kPaletteBitmap, RT_BITMAP);
    if (const void* bits = paletteSource ? LockResource(resources->LoadResource(paletteSource)) : nullptr)
      state->sharedPalette = CreateDibPalette(bits);
  }
  HDC dc = item->hDC;
  HPALETTE old = state->sharedPalette ? SelectPalette(dc, state->sharedPalette, FALSE) : nullptr;
  if (old) RealizePalette(dc);
  // The header comes from the resource and the bits from the corrected buffer, which works because
  // both have the same size, depth and row length.
  HBITMAP bitmap = CreateDIBitmap(dc, reinterpret_cast<const BITMAPINFOHEADER*>(header), CBM_INIT, output.data(),
                                  reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS);
  // Restored before the bitmap is tested, so the early return also leaves the device context with
  // its former palette.
  if (old) SelectPalette(dc, old, FALSE);
  if (!bitmap) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const RECT& r = item->rcItem;
  // Centres the picture: 160 pixels in a control 200 wide start 20 from its left edge.
  BitBlt(dc, r.left + (r.right - r.left - width) / 2, r.top + (r.bottom - r.top - height) / 2, width, height, memory, 0, 0,
         SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

}  // namespace

LONG GetAdjustmentDisplayValue(CDriverSettings* settings, int index) {
  // The cast gives the stored word its sign: 0xFFF1 is read as -15. For index 3 to 5 the result is
  // then negated, so the same word displays as 15.
  const LONG stored = static_cast<SHORT>(StoredAdjustment(settings, index));
  return index < 3 ? stored : -stored;
}

void SetAdjustmentDisplayValue(CDriverSettings* settings, int index, LONG value) {
  // The exact reverse of GetAdjustmentDisplayValue, the -100 placeholder included: for index 3 to
  // 5 it is stored as 100 and reads back as -100.
  StoreAdjustment(settings, index, index < 3 ? value : -value);
}

void InitAdjustmentSliders(HWND child) {
  for (int i = 0; i < kAdjustments; ++i) {
    HWND slider = GetDlgItem(child, kSliderFirst + i);
    // The range starts at 0, so signed values are shifted by 25. The single tick marks the centre,
    // which stands for no adjustment.
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 2 * kLimit));
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 5);
    SendMessageW(slider, TBM_SETPOS, TRUE, kLimit);
    SendMessageW(slider, TBM_CLEARTICS, TRUE, 0);
    SendMessageW(slider, TBM_SETTIC, 0, kLimit);
  }
}

void UpdateColorMethodAvailability(HWND child, SheetContext* context) {
  // Bit 0x1 belongs to the adjustment radio, 0x2 to photo, and 0x4 to 0x20 to the system variants.
  // With 0xB the first two are enabled, and system is as well if the stored variant is 3.
  const LONG flags = GetColourBlockWord(S(context), 14);
  const auto fallBack = [&](int radio) {
    EnableWindow(GetDlgItem(child, radio), FALSE);
    if (IsDlgButtonChecked(child, radio) == BST_CHECKED) {
      CheckRadioButton(child, kMethodAdjust, kMethodSystem, kMethodAdjust);
      EnableAdjustments(child, context, 0);
    }
  };
  // The system method is offered only in the variant the settings hold
  // (0, 3, 1 or 2), each with its own flag of the print-mode row.
  const LONG variant = S(context)->GetSizeRowWord342();
  const bool system = ((flags & 0x4) && variant == 0) || ((flags & 0x8) && variant == 3) ||
                      ((flags & 0x10) && variant == 1) || ((flags & 0x20) && variant == 2);
  if (system) EnableWindow(GetDlgItem(child, kMethodSystem), TRUE);
  else fallBack(kMethodSystem);
  if (flags & 0x2) EnableWindow(GetDlgItem(child, kMethodPhoto), TRUE);
  else fallBack(kMethodPhoto);
  EnableWindow(GetDlgItem(child, kMethodAdjust), (flags & 0x1) ? TRUE : FALSE);
  SyncColorMethod(child, context, 1);
}

// Shows and hides first, then fills the controls of the current method, then narrows what is
// enabled, because showing also enables. It is not a pure read: filling the choice list can store
// a replacement choice, and the photo method clears the mode flag.
void SyncColorMethod(HWND child, SheetContext* context, int) {
  const LONG method = Method(context);
  const bool noChoiceList = TestModelFeature(S(context), 0x8000000);
  const bool photo = method == 2, system = method == 1 || method == 4, adjust = !photo && !system;
  ShowAndEnableControl(child, kSystemVariant, system);
  // One range from 2510 to 2543 takes in labels, sliders, fields, sign boxes, the tone and choice
  // lists, the reset button and the pictures.
  Show(child, kLabelFirst, kAdjustLast, adjust);
  for (int id : {kSceneLabel, kSceneList, kSample}) ShowAndEnableControl(child, id, photo);
  ShowAndEnableControl(child, kPhotoOption, photo);
  ShowAndEnableControl(child, kPhotoSecondary, photo);
  if (photo) {
    const LONG scene = Scene(context);
    // Scenes 7, 8 and 9 do not take the photo option, and the secondary box needs the option to be
    // on.
    EnableWindow(GetDlgItem(child, kPhotoOption), scene != 7 && scene != 8 && scene != 9);
    EnableWindow(GetDlgItem(child, kPhotoSecondary), PhotoOption(context) > 0);
  }
  // Has to follow the range above, which has just shown both controls for method 0.
  if (noChoiceList) {
    ShowAndEnableControl(child, kChoiceLabel, FALSE);
    ShowAndEnableControl(child, kChoiceList, FALSE);
  }
  if (method == 1) {
    CheckRadioButton(child, kMethodAdjust, kMethodSystem, kMethodSystem);
    CheckDlgButton(child, kSystemVariant, BST_UNCHECKED);
  } else if (photo) {
    CheckRadioButton(child, kMethodAdjust, kMethodSystem, kMethodPhoto);
    const LONG option = PhotoOption(context);
    CheckDlgButton(child, kPhotoOption, option > 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(child, kPhotoSecondary, option == 2 ? BST_CHECKED : BST_UNCHECKED);
    if (option <= 0) EnableWindow(GetDlgItem(child, kPhotoSecondary), FALSE);
    FillSceneList(child, context);
  } else if (method == 4) {
    CheckRadioButton(child, kMethodAdjust, kMethodSystem, kMethodSystem);
    CheckDlgButton(child, kSystemVariant, ColourChoice(context) == 3 ? BST_CHECKED : BST_UNCHECKED);
  } else {
    CheckRadioButton(child, kMethodAdjust, kMethodSystem, kMethodAdjust);
    FillToneCombo(child, context);
    ShowAdjustmentValues(child, context);
    FillColorChoiceCombo(child, context);
    EnableAdjustments(child, context, S(context)->GetColourMode() == 0 ? 2 : 0);
  }
  // Comes after the branches so that it overrides a kind 0 set there: with this colour setting
  // just the first two adjustments stay enabled.
  if (S(context)->GetColor() == 1) EnableAdjustments(child, context, 2);
  SyncModeFlagBox(child, context);
}

void EnableAdjustments(HWND child, SheetContext* context, int kind) {
  const auto enable = [&](int i, bool on) {
    for (int base : {kLabelFirst, kFieldFirst, kSliderFirst, kSignFirst}) EnableWindow(GetDlgItem(child, base + i), on);
    // DrawSignBox picks its background from this bit, so it has to change together with the
    // windows' enabled state.
    Guard(context, i) = static_cast<WORD>(on ? Guard(context, i) | kGuardEnabled : Guard(context, i) & ~kGuardEnabled);
  };
  const bool choiceOn = kind == 0;
  // Kind 1 is the one case that also disables the adjustment radio. The colour choice is open
  // under kind 0 alone.
  EnableWindow(GetDlgItem(child, kMethodAdjust), kind != 1);
  EnableWindow(GetDlgItem(child, kChoiceLabel), choiceOn);
  EnableWindow(GetDlgItem(child, kChoiceList), choiceOn);
  for (int i = 0; i < kAdjustments; ++i) {
    bool on = false;
    // Reads the stored choice, so a caller changing the choice stores it before calling.
    if (kind == 0) on = ColourChoice(context) != 3;
    else if (kind == 2) on = i < 2;
    enable(i, on);
  }
  RedrawSignBoxes(child);
}

void FillToneCombo(HWND child, SheetContext* context) {
  if (Method(context) != 0) {
    ShowAndEnableControl(child, kToneList, FALSE);
    ShowAndEnableControl(child, kToneLabel, FALSE);
    return;
  }
  ShowAndEnableControl(child, kToneList, TRUE);
  ShowAndEnableControl(child, kToneLabel, TRUE);
  HWND list = GetDlgItem(child, kToneList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  const LONG stored = S(context)->GetSizeRowWord350();
  int selected = -1;
  for (int i = 0; i < 3; ++i) {
    const LONG v = kToneValues[i];
    // Builds the text from digits: 180 gives 1, a point and 18 % 10 = 8, so 1.8. The point is
    // fixed and does not follow the locale.
    const WCHAR text[4] = {static_cast<WCHAR>(u'0' + v / 100), u'.', static_cast<WCHAR>(u'0' + v / 10 % 10), 0};
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), i);
    // Compared in tenths, so a stored 185 still selects 1.8.
    if (v / 10 == stored / 10) selected = i;
  }
  // A stored value that matches none selects 1.8 on models with feature 64 and 1.5 on the others.
  // This changes the display, not the setting.
  if (selected < 0) selected = TestModelFeature(S(context), 64) ? 1 : 0;
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void FillColorChoiceCombo(HWND child, SheetContext* context) {
  if (TestModelFeature(S(context), 0x8000000)) return;
  HWND list = GetDlgItem(child, kChoiceList);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  // The list has been emptied by now, so without colour it stays empty and the stored choice is
  // left alone.
  if (S(context)->GetColor() != 2) return;
  const LONG allowed = GetColourBlockWord(S(context), 10);
  for (const ChoiceFlag& c : kChoices) {
    if (!(allowed & c.flag)) continue;
    WCHAR text[MAX_PATH] = {};
    context->resources->LoadString(kChoiceTextBase + static_cast<UINT>(c.value), text, MAX_PATH);
    const LRESULT at = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), c.value);
  }
  const auto select = [&](LONG value) {
    const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      if (SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
        SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        return true;
      }
    }
    return false;
  };
  // Tries the model's default or the stored choice, then the stored one, then the first entry,
  // which is also written to the settings. With permission word 0x13 the list holds 0, 1 and 4; a
  // stored 10 is not found, so 0 is selected and stored.
  const LONG value = S(context)->IsKind6Or8Or9() ? GetDefaultColorChoice(S(context)) : ColourChoice(context);
  // Choice 3 has no entry. Stopping here leaves the list unselected and keeps the fallback below
  // from overwriting it.
  if (select(value) || value == 3) return;
  if (select(ColourChoice(context))) return;
  if (SendMessageW(list, CB_GETCOUNT, 0, 0) > 0) {
    S(context)->SetOption(12, static_cast<LONG>(SendMessageW(list, CB_GETITEMDATA, 0, 0)));
    SendMessageW(list, CB_SETCURSEL, 0, 0);
  }
}

bool OnColorGroupCommand(HWND child, SheetContext* context, int id, UINT code) {
  if (id >= kFieldFirst && id < kFieldFirst + kAdjustments) {
    if (code == EN_CHANGE) OnFieldChanged(child, context, id - kFieldFirst);
    else if (code == EN_KILLFOCUS) OnFieldLeft(child, context, id - kFieldFirst);
    // The group's ids are claimed for other notification codes too, so the caller does not handle
    // them a second time.
    return true;
  }
  if (id >= kSignFirst && id < kSignFirst + kAdjustments) {
    OnSignBox(child, context, id - kSignFirst);
    return true;
  }
  switch (id) {
    case kMethodAdjust:
      OnMethod(child, context, 0, 0x18);
      return true;
    case kMethodPhoto:
      OnMethod(child, context, 2, 0x8);
      return true;
    case kMethodSystem:
      OnMethod(child, context, 1, 0x8);
      return true;
    case kSystemVariant:
      // Methods 1 and 4 show the same controls, so switching between them needs no
      // SyncColorMethod.
      S(context)->SetOption(7, IsDlgButtonChecked(child, kSystemVariant) == BST_CHECKED ? 4 : 1);
      NoteSettingChanged(child, context, TRUE);
      SendPageRequest(GetParent(child), kRequestAdvancedChanged);
      return true;
    case kResetButton:
      OnReset(child, context);
      return true;
    case kModeFlagBox:
      // The whole flag word becomes 0 or 1.
      if (Method(context) == 2) {
        EnableWindow(GetDlgItem(child, kModeFlagBox), FALSE);
        S(context)->SetSizeRowWord370(0);
      } else {
        EnableWindow(GetDlgItem(child, kModeFlagBox), TRUE);
        S(context)->SetSizeRowWord370(IsDlgButtonChecked(child, kModeFlagBox) == BST_CHECKED ? 1 : 0);
      }
      Changed(child, context, 0x100);
      return true;
    case kToneList:
    case kChoiceList: {
      if (code != CBN_SELCHANGE) return true;
      const LRESULT at = SendDlgItemMessageW(child, id, CB_GETCURSEL, 0, 0);
      // No selection gives CB_ERR, which is negative, and there is then no item data to store.
      if (at < 0) return true;
      const LONG data = static_cast<LONG>(SendDlgItemMessageW(child, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      // The item data differs by list: the tone list holds a position from 0 to 2, the choice list
      // the choice value itself.
      S(context)->SetOption(id == kToneList ? 13 : 12, data);
      if (id == kChoiceList) EnableAdjustments(child, context, 0);
      Changed(child, context, 0x18);
      return true;
    }
    case kSceneList: {
      if (code != CBN_SELCHANGE) return true;
      const LRESULT at = SendDlgItemMessageW(child, id, CB_GETCURSEL, 0, 0);
      if (at < 0) return true;
      const LONG scene = static_cast<LONG>(SendDlgItemMessageW(child, id, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
      S(context)->SetOption(9, scene);
      // Refilling from inside the selection handler does not recurse, since a combo box sends no
      // CBN_SELCHANGE for a selection made by message.
      FillSceneList(child, context);
      // These scenes exclude the photo option, so both boxes are cleared and disabled and the
      // stored option becomes 0 to match what is shown.
      if (scene == 7 || scene == 8 || scene == 9) {
        for (int box : {kPhotoOption, kPhotoSecondary}) {
          CheckDlgButton(child, box, BST_UNCHECKED);
          EnableWindow(GetDlgItem(child, box), FALSE);
        }
        S(context)->SetOption(11, 0);
      } else {
        EnableWindow(GetDlgItem(child, kPhotoOption), TRUE);
      }
      InvalidateRect(GetDlgItem(child, kSample), nullptr, TRUE);
      NoteSettingChanged(child, context, TRUE);
      SendPageRequest(GetParent(child), kRequestAdvancedChanged);
      return true;
    }
    case kPhotoOption: {
      const bool on = IsDlgButtonChecked(child, kPhotoOption) == BST_CHECKED;
      S(context)->SetOption(11, on ? 1 : 0);
      EnableWindow(GetDlgItem(child, kPhotoSecondary), on);
      // Switching the main option either way starts with the secondary box clear, which matches
      // the stored 0 or 1; the value 2 comes from the secondary box.
      CheckDlgButton(child, kPhotoSecondary, BST_UNCHECKED);
      InvalidateRect(GetDlgItem(child, kSample), nullptr, TRUE);
      NoteSettingChanged(child, context, TRUE);
      SendPageRequest(GetParent(child), kRequestAdvancedChanged);
      return true;
    }
    case kPhotoSecondary:
      S(context)->SetSizeRowDword364(IsDlgButtonChecked(child, kPhotoSecondary) == BST_CHECKED ? 2 : 1);
      InvalidateRect(GetDlgItem(child, kSample), nullptr, TRUE);
      NoteSettingChanged(child, context, TRUE);
      SendPageRequest(GetParent(child), kRequestAdvancedChanged);
      return true;
    default:
      return false;
  }
}

void OnAdjustmentSlider(HWND child, SheetContext* context, HWND slider) {
  const int id = GetDlgCtrlID(slider);
  // Messages from a slider outside the six ids are ignored.
  if (id < kSliderFirst || id >= kSliderFirst + kAdjustments) return;
  const int i = id - kSliderFirst;
  // Turns the position back into a signed value: 10 gives -15, so the field shows 15 and the
  // repainted sign box shows minus.
  const LONG v = static_cast<LONG>(SendMessageW(slider, TBM_GETPOS, 0, 0)) - kLimit;
  WriteFieldGuarded(child, context, i, Magnitude(v));
  SetAdjustmentDisplayValue(S(context), i, v);
  NoteSettingChanged(child, context, TRUE);
  InvalidateRect(GetDlgItem(child, kSignFirst + i), nullptr, TRUE);
  SendPageRequest(GetParent(child), kRequestAdvancedChanged);
  context->state->changedSettingsMask |= 0x18;
  // The preview is asked to redraw while the slider moves, and just when its panel exists and is
  // visible.
  if (context->state->previewPanel && IsWindowVisible(context->state->previewPanel))
    SendPageRequest(context->state->previewPanel, kRequestPreviewRedraw);
}

bool DrawColorGroupItem(HWND child, SheetContext* context, const DRAWITEMSTRUCT* item) {
  const int id = static_cast<int>(item->CtlID);
  const bool ours = (id >= kSignFirst && id < kSignFirst + kAdjustments) || (id >= kPictureFirst && id <= kAdjustLast) ||
                    id == kSample;
  // A control of the method not shown is not drawn.
  if (ours && !IsWindowVisible(item->hwndItem)) return true;
  // A change of focus alone does not redraw the pictures or the sample, which spares the sample's
  // correction run. Sign boxes are drawn for every action.
  const bool whole = (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
  if (id >= kSignFirst && id < kSignFirst + kAdjustments) {
    DrawSignBox(child, context, item, id - kSignFirst);
    return true;
  }
  if (id >= kPictureFirst && id <= kAdjustLast) {
    if (!whole) return true;
    HBITMAP bitmap = context->resources->LoadBitmap(kPictureBitmapFirst + static_cast<UINT>(id - kPictureFirst));
    if (!bitmap) return true;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    const RECT& r = item->rcItem;
    DrawTransparentBitmapAt(item->hDC, bitmap, r.left + (r.right - r.left - info.bmWidth) / 2,
                            r.top + (r.bottom - r.top - info.bmHeight) / 2, kTransparent);
    // The bitmap is loaded afresh for each draw, so it is freed here.
    DeleteObject(bitmap);
    return true;
  }
  if (id == kSample) {
    if (whole) RenderCorrectedSample(context, item);
    return true;
  }
  return false;
}
