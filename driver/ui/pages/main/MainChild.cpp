/*
 * Runs the main page of the driver's settings sheet: it fills the controls from the settings,
 * turns each command into a settings change, and draws the mode, paper and selection pictures
 * itself. MainChildProc is the entry; it hands commands to OnCommand, whose handlers write to
 * CDriverSettings, re-sync the controls and send the parent window a page request.
 * RefreshMainChild rebuilds the page from the settings. SheetState carries what must last between
 * messages: the mode row's original layout, the saved-settings popup and its flags, the mask of
 * changed settings and the open panels. The row must be recorded before it is first compacted.
 */
#include "driver/ui/pages/main/MainChild.h"

#include <algorithm>
#include <memory>

#include "driver/ui/pages/shared/HelpTables.h"
#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/pages/main/MediaDialogs.h"
#include "driver/ui/pages/main/NoticePanel.h"
#include "driver/ui/pages/shared/PageRequests.h"
#include "driver/ui/pages/shared/SheetPageCommon.h"
#include "driver/ui/pages/main/UserPaperDialog.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/StatusSettings.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/settings/InkInformation.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/settings/PaperSourceControls.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "driver/ui/sheetsupport/preview/WatermarkBitmaps.h"
#include "platform/base/types/RectFunctions.h"
#include "platform/base/strings/WideString.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/system/processes/ShellExecute.h"
#include "platform/ui/window/CommCtrl.h"

namespace {

constexpr int kMediaCombo = 2321;
constexpr int kPaperCombo = 2322;
constexpr int kSourceFirst = 2323;
constexpr int kSourceLast = 2326;
constexpr int kOptionModeBox = 2336;
constexpr int kOptionModeCombo = 2337;
constexpr int kAdjustmentBox = 2331;
constexpr int kVividBox = 2332;
constexpr int kReverseBox = 2333;
constexpr int kOption80Box = 2334;
constexpr int kMonochromeBox = 2335;
constexpr int kPortrait = 2339;
constexpr int kLandscape = 2340;
constexpr int kPaperPicture = 2341;
constexpr int kPreviewButton = 2342;
constexpr int kAdvancedButton = 2343;
constexpr int kSupportButton = 2344;
constexpr int kDefaultsButton = 2345;
constexpr int kCustomRadio = 2307;
constexpr int kCustomPicture = 2315;
constexpr int kModeGroup = 2301;
constexpr UINT kCustomText = 2005;
// A popup command is 14900 plus the index of the saved setting, so this range covers the indexes 0
// to 99; OnCommand subtracts the base again.
constexpr int kFirstSavedCommand = 14900;
constexpr int kLastSavedCommand = 14999;
constexpr UINT kPreviewHiddenText = 2401;
constexpr UINT kPreviewShownText = 2402;
// This bit travels inside the mode selector beside the mode number, so the selector has to be
// masked with it before it is compared with a mode.
constexpr LONG kModeMarker = 0x8000;
constexpr LONG kToolTipKind = 0;
constexpr int kInkGroup = 2470;
constexpr int kInkOrderInfo = 2490;
constexpr int kInkOrderButton = 2491;
constexpr UINT kInkOrderCaption = 2492;
constexpr UINT kInkOrderText = 2493;
constexpr WCHAR kInkOrderKey[] = u" IO_URL";
constexpr DWORD kCentredArea = 0x2;  // printable-area option 2
constexpr UINT_PTR kInkTimer = 3;
constexpr DWORD kJobReverse = 128;
constexpr DWORD kOption80 = 0x80;
constexpr COLORREF kTransparentKey = 0x808000;
constexpr UINT kSelectionMark = 5999;

// Ties a mode number to the radio button and the owner-drawn picture button that both select it.
struct ModeButtons {
  LONG mode;
  int radio;
  int picture;
};
// The order is that of the row on screen, and the index also addresses SheetState::modeRow. The
// layout functions loop over exactly five entries, so a change in the number of rows here needs a
// change there as well.
constexpr ModeButtons kModes[] = {
    {4, 2302, 2310}, {5, 2303, 2311}, {0, 2304, 2312}, {1, 2305, 2313}, {6, 2306, 2314},
};

// The mode a radio or picture button stands for; -1 for other controls.
LONG ModeOfControl(int id) {
  for (const ModeButtons& m : kModes)
    if (id == m.radio || id == m.picture) return m.mode;
  return -1;
}

// Mode 15 has no buttons of its own and shows as mode 6. Other modes without an entry give null,
// which callers take as "no button to mark or focus".
const ModeButtons* ButtonsOfMode(LONG mode) {
  if (mode == 15) mode = 6;
  for (const ModeButtons& m : kModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

// A panel that exists but is hidden counts as not visible, so it gets no redraw requests and the
// button keeps the text for a hidden preview.
bool PanelVisible(const SheetState* state) { return state->previewPanel && IsWindowVisible(state->previewPanel); }

void RedrawPreview(const SheetState* state) {
  if (PanelVisible(state)) SendPageRequest(state->previewPanel, kRequestPreviewRedraw);
}

void Changed(HWND child) { SendPageRequest(GetParent(child), kRequestMainChanged); }

void SetPreviewButtonText(HWND child, SheetContext* context) {
  WCHAR text[MAX_PATH] = {};
  context->resources->LoadString(PanelVisible(context->state) ? kPreviewShownText : kPreviewHiddenText, text, MAX_PATH);
  // When the string cannot be loaded the buffer stays empty, and the caption the button already
  // has is kept.
  if (text[0]) SetDlgItemTextW(child, kPreviewButton, text);
}

// Only marks the buttons as needing paint; the drawing happens later through WM_DRAWITEM, which
// reads the settings at that time. The paper picture is redrawn along with the mode row.
void RedrawModePictures(HWND child) {
  for (const ModeButtons& m : kModes) InvalidateRect(GetDlgItem(child, m.picture), nullptr, TRUE);
  InvalidateRect(GetDlgItem(child, kCustomPicture), nullptr, TRUE);
  InvalidateRect(GetDlgItem(child, kPaperPicture), nullptr, TRUE);
}

// The mode buttons' pictures: the colour or monochrome set, the set for
// print-option flag 8 when the module has it; the current mode's button
// also gets the selection mark.
void DrawModePicture(SheetContext* context, const DRAWITEMSTRUCT* item) {
  // A draw request that reports nothing but a focus change is ignored, as these pictures show no
  // focus.
  if (!(item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  CDriverSettings* settings = context->settings;
  const int id = static_cast<int>(item->CtlID);
  UINT bitmapId = 0;
  if (id == kCustomPicture) {
    // The custom button has its own numbers: 6006 while popupState[0] is 1, else 6005. With a
    // saved setting selected in colour mode 0 these become 6026 and 6025.
    bitmapId = context->state->popupState[0] == 1 ? 6006 : 6005;
    if (settings->IsSavedSettingSelected() && settings->GetColourMode() == 0) bitmapId += 20;
  } else {
    // The bitmap number is derived from the control id. Picture 2310 gives 2310 + 3690 = 6000 in
    // colour and 2310 + 3710 = 6020 in monochrome; print-option flag 8 moves these to 6040 and
    // 6060. Renumbering the picture controls therefore also changes which bitmaps are loaded.
    bitmapId = static_cast<UINT>(id) + (settings->GetColourMode() != 0 ? 3690 : 3710);
    if (TestPrintOptionFlags(settings, 8)) bitmapId += 40;
  }
  const RECT& r = item->rcItem;
  // Loads one bitmap, centres it in the button and frees it again. A bitmap larger than the button
  // gets a negative offset and sticks out evenly on both sides; one that fails to load is skipped.
  const auto drawCentred = [&](UINT bitmapToDraw, bool mark) {
    HBITMAP bitmap = context->resources->LoadBitmap(bitmapToDraw);
    if (!bitmap) return;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    const LONG x = r.left + (r.right - r.left - info.bmWidth) / 2, y = r.top + (r.bottom - r.top - info.bmHeight) / 2;
    if (mark) {
      HDC memory = CreateCompatibleDC(item->hDC);
      HGDIOBJ old = SelectObject(memory, bitmap);
      // With SRCAND the white parts of the mark leave the picture below untouched and the dark
      // parts darken it, so the picture has to be drawn first.
      BitBlt(item->hDC, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCAND);
      // The old bitmap goes back into the memory DC first, because GDI does not delete a bitmap
      // that is still selected into a DC.
      SelectObject(memory, old);
      DeleteDC(memory);
    } else {
      DrawTransparentBitmapAt(item->hDC, bitmap, x, y, kTransparentKey);
    }
    DeleteObject(bitmap);
  };
  drawCentred(bitmapId, false);
  // For mode 15 the mark lands on the picture of mode 6. The custom picture is in no row of the
  // table and so never receives the mark.
  const ModeButtons* current = ButtonsOfMode(settings->GetModeSelector() & ~kModeMarker);
  if (current && current->picture == id) drawCentred(kSelectionMark, true);
}

// The ink levels: from the stored status reply when it is fresh and
// complete, otherwise polled on timer 3 until the status monitor answers.
void StartInkPoll(HWND child) { SetTimer(child, kInkTimer, 5, nullptr); }

void StartInkDisplay(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  // A printer that cannot report its state (status flag 8) would show dead
  // meters: they are hidden and nothing is polled.
  if (TestStatusOptionFlag(settings, 8)) {
    // The group, its texts and the two cartridge meters, then the meters
    // of the single inks.
    for (int id = kInkGroup; id <= kInkGroup + 6; ++id) ShowWindow(GetDlgItem(child, id), SW_HIDE);
    // The count the printer reports is capped at the number of meter controls, so that the ids
    // computed below stay within the meters' range.
    const LONG inks = std::min<LONG>(settings->GetInkCount(), kMaxInkPositions);
    for (LONG ink = 0; ink < inks; ++ink) ShowWindow(GetDlgItem(child, kFirstInkMeter + ink), SW_HIDE);
    return;
  }
  std::unique_ptr<CPrinterStatus> status(CreatePrinterStatus(settings));
  if (!status) return;
  // A nonzero result means there is no reply to show yet, so the display is left to the timer.
  if (status->Poll() != 0) {
    StartInkPoll(child);
    return;
  }
  // A stored reply is not used as it stands when a status bit is set or when an ink carries flag
  // 0x8000. The inks are numbered from 1 here, and the loop stops at the first one that asks for a
  // refresh.
  bool refresh = CPrinterStatus::HasAnyStatusBit(status->GetStatusFlags()) != 0;
  const LONG inks = settings->GetInkCount();
  for (LONG ink = 1; ink <= inks && !refresh; ++ink) refresh = (status->GetInkFlags(ink) & 0x8000) != 0;
  if (refresh) {
    status->RequestRefresh();
    StartInkPoll(child);
  } else {
    UpdateInkMeters(child, context, status.get());
  }
}

// Each tick creates a fresh status object and asks it how far the request has come. The timer is
// already dead at that point, so a failed creation or an unlisted answer ends the polling, and the
// meters stay as they are.
void OnInkTimer(HWND child, SheetContext* context) {
  KillTimer(child, kInkTimer);
  std::unique_ptr<CPrinterStatus> status(CreatePrinterStatus(context->settings));
  if (!status) return;
  switch (status->GetRequestFlag()) {
    case 2:  // the reply is ready
      status->LoadStoredReply();
      UpdateInkMeters(child, context, status.get());
      break;
    case 1:  // no status data
      RefreshInkDisplay(child, 0x80000000u, context);
      break;
    case 0:
    case -1:  // not yet
      // Windows raises very short timer intervals to its own minimum, so this means "as soon as
      // possible" and does not spin.
      SetTimer(child, kInkTimer, 1, nullptr);
      break;
    default:
      break;
  }
}

// ---- ordering ink --------------------------------------------------------------

// The maker's ink-order address for the printer, when it has one.
bool InkOrderAddress(CDriverSettings* settings, LPCWSTR valueName, LPWSTR text, UINT count) {
  return settings->GetMakerKeyValueA(kInkOrderKey, valueName, text, count, 0) != 0;
}

void ShowInkOrderButtons(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  // The ink group and the order controls exclude each other. The order pair appears only if the
  // region matches and the order address exists; otherwise the ink group is shown.
  const bool order = IsRegionWJP(context) && InkOrderAddress(settings, u"INK_OrderURL", nullptr, 0);
  ShowWindow(GetDlgItem(child, kInkGroup), order ? SW_HIDE : SW_SHOW);
  ShowWindow(GetDlgItem(child, kInkOrderInfo), order ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(child, kInkOrderButton), order ? SW_SHOW : SW_HIDE);
  WCHAR text[MAX_PATH] = {};
  // Without a caption value of its own, the button keeps the text from the dialog template.
  if (order && InkOrderAddress(settings, u"Custom_BtnWhereToBuy", text, MAX_PATH)) SetDlgItemTextW(child, kInkOrderButton, text);
}

// Opening the maker's address is what the button is for; the user is
// asked first.
void OrderInk(HWND child, SheetContext* context) {
  WCHAR address[MAX_PATH] = {};
  // The address is fetched before the question, so that the user is not asked to confirm something
  // that cannot be opened.
  if (!InkOrderAddress(context->settings, u"INK_OrderURL", address, MAX_PATH)) return;
  WCHAR caption[MAX_PATH] = {}, text[MAX_PATH] = {};
  context->resources->LoadString(kInkOrderCaption, caption, MAX_PATH);
  context->resources->LoadString(kInkOrderText, text, MAX_PATH);
  if (MessageBoxW(child, text, caption, MB_ICONINFORMATION | MB_OKCANCEL) == IDOK)
    ShellExecuteW(child, nullptr, address, nullptr, nullptr, SW_SHOW);
}

// ---- the paper picture -----------------------------------------------------

bool Scaling(CDriverSettings* settings) { return (settings->GetOptionFlagsD() & 0xA) != 0; }

// The paper's kind: across or upright by its size, then the kind the
// model's paper entry records; the user-defined size by its own size.
LONG PaperKind(CDriverSettings* settings, bool* narrow) {
  LONG width = settings->GetPaperWidth(), length = settings->GetPaperLength();
  LONG code = settings->GetPaperSize();
  if (Scaling(settings)) {
    code = settings->GetOutputPaperSize();
    SIZE size{};
    // If the output paper's extent cannot be found, the page paper's width and length stay in use
    // together with the output paper's code. Only the comparison of the two sides matters, so the
    // unit makes no difference.
    if (settings->GetPaperExtent360(code, &size)) width = size.cx, length = size.cy;
  }
  *narrow = width < length;
  // The default for papers without a matching row. Equal sides count as across, for example 100 x
  // 100 gives kind 1.
  LONG kind = width >= length ? 1 : 0;
  // Called with two null pointers just to learn how many rows there are.
  const LONG papers = settings->GetPaperNames(nullptr, nullptr);
  for (LONG i = 0; i < papers; ++i) {
    LONG entryCode = 0, entryKind = 0;
    if (settings->GetRow56Word0(static_cast<UINT>(i), &entryCode) && entryCode == code &&
        settings->GetRow56Word6(static_cast<UINT>(i), &entryKind)) {
      kind = entryKind;
      break;
    }
  }
  // Code 256 overrides whatever was found above. The comparison is strict here, so a user-defined
  // paper with equal sides ends up with kind 0.
  if (code == 256) kind = settings->GetUserPaperWidth() > settings->GetUserPaperLength() ? 1 : 0;
  return kind;
}

// Gives the base picture's number; the number after it is the overlay of the same kind, which
// PaperPictures relies on. Only kinds 2 and 4 depend on the paper's proportions, and unknown kinds
// share 9500.
LONG PictureOfKind(LONG kind, bool narrow) {
  switch (kind) {
    case 1: return 9550;
    case 2:
    case 4: return narrow ? 9600 : 9650;
    case 3: return 9700;
    case 5: return 9750;
    default: return 9500;
  }
}

// Flag 4096 of the second flag word of the paper printed on (the output
// paper under scaling): the model's paper row of its code or, unless only
// the model's papers count, the user paper of that code.
bool PrintedPaperHas4096(CDriverSettings* settings, bool modelOnly) {
  const LONG code = Scaling(settings) ? settings->GetOutputPaperSize() : settings->GetPaperSize();
  LONG index = 0;
  // Once the model has a row for the code, that row decides alone; a user paper with the same code
  // is not consulted even if the row's flag is clear.
  if (settings->FindPaperEntry(0, code, &index)) return settings->TestRow56Flags20(static_cast<UINT>(index), 4096) != 0;
  return !modelOnly && settings->FindUserPaperEntry(0, code, &index) && settings->TestPaperFlags20(index, 4096) != 0;
}

}  // namespace

// Works out the two bitmap numbers for the paper picture: the sheet itself and the mark laid over
// it. An overlay of 0 means there is none.
void PaperPictures(CDriverSettings* settings, LONG* base, LONG* overlay) {
  const LONG source = GetClassGroupIndex(settings);
  const auto first = [&](DWORD flag) { return TestSourceEntryFlags(settings, source, flag) != 0; };
  const auto second = [&](DWORD flag) { return TestSourceEntryFlags2(settings, source, flag) != 0; };
  bool narrow = false;
  const LONG kind = PaperKind(settings, &narrow);
  // The two-sided picture: a source and media that print both sides in one
  // pass, one-sided printing chosen, on a paper made for it.
  const bool twoSidedMedia = TestModelFeature2(settings, 0x40000) && second(0x40) &&
                             TestMediaEntryFlags(settings, FindCurrentInModelList(settings), 0x800000) &&
                             !settings->IsDuplexOn();
  const bool twoSided = twoSidedMedia && PrintedPaperHas4096(settings, false);
  LONG b = twoSided ? 9900 : PictureOfKind(kind, narrow);
  // Later tests win over earlier ones: source flag 2 beats 4, which beats the 9800 picture, which
  // beats both the two-sided picture and the one chosen by paper kind.
  if (first(0x4000) || second(0x80)) b = 9800;
  if (second(2)) b = 10000;
  else if (second(4)) b = 9850;
  *base = b;
  if (second(2)) {
    *overlay = 0;
    return;
  }
  // The overlay is chosen afresh instead of being derived from the base, because its order of
  // precedence differs: here the two-sided choice comes last and overrides the source flags. It
  // also counts only the model's papers, so a user paper with flag 4096 can have base 9900
  // together with the overlay of its kind.
  LONG o = PictureOfKind(kind, narrow) + 1;
  if (first(0x4000) || second(0x80)) o = 9801;
  if (second(4)) o = 9851;
  if (twoSidedMedia && PrintedPaperHas4096(settings, true)) o = 9901;
  // Each overlay family has its variants at fixed distances. Kind 0 starts at 9501; landscape (2)
  // adds 10 and a mirrored margin adds 5, which gives 9516.
  o += 10 * (settings->GetOrientation() - 1);
  if (settings->IsMarginMirrored()) o += 5;
  *overlay = o;
}

namespace {

// Draws the base picture at the control's top-left corner and the overlay on top of it. Without
// the base nothing is drawn, since the overlay's position depends on the base's size; a missing
// overlay just leaves the plain sheet.
void DrawPaperPicture(SheetContext* context, const DRAWITEMSTRUCT* item) {
  LONG base = 0, overlay = 0;
  PaperPictures(context->settings, &base, &overlay);
  HBITMAP b = context->resources->LoadBitmap(static_cast<UINT>(base));
  if (!b) return;
  BITMAP bInfo{};
  GetObjectW(b, sizeof bInfo, &bInfo);
  const LONG x = item->rcItem.left, y = item->rcItem.top;
  DrawTransparentBitmapAt(item->hDC, b, x, y, kTransparentKey);
  if (HBITMAP o = overlay ? context->resources->LoadBitmap(static_cast<UINT>(overlay)) : nullptr) {
    BITMAP oInfo{};
    GetObjectW(o, sizeof oInfo, &oInfo);
    HDC memory = CreateCompatibleDC(item->hDC);
    HGDIOBJ old = SelectObject(memory, o);
    // The mark's bottom-right corner meets the picture's.
    BitBlt(item->hDC, x + bInfo.bmWidth - oInfo.bmWidth, y + bInfo.bmHeight - oInfo.bmHeight, oInfo.bmWidth,
           oInfo.bmHeight, memory, 0, 0, SRCAND);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(o);
  }
  DeleteObject(b);
}

// ---- the saved-settings button of the mode row --------------------------

bool CustomApplies(const SheetContext* context) { return IsMessageFlag8InRegionWJP(context) != 0; }

LONG SavedCount(CDriverSettings* settings) {
  LONG count = 0;
  settings->GetUsedSavedCount(&count);
  return count;
}

// Gives a control's rectangle in the child's client coordinates, the form MoveWindow needs for a
// child control. A control that does not exist gives an empty rectangle at 0,0.
RECT ChildRect(HWND child, int id) {
  RECT r{};
  HWND control = GetDlgItem(child, id);
  if (!control) return r;
  GetWindowRect(control, &r);
  // The two points are the corners of the rectangle, converted together from screen to client
  // coordinates.
  MapWindowPoints(nullptr, child, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Keeps the positions and full texts from the dialog template. Both layouts compute from this copy
// and not from the controls' present places, so switching back and forth does not make the row
// drift or leave shortened texts behind.
void RecordModeRow(HWND child, SheetState* state) {
  for (int i = 0; i < 5; ++i) {
    ModeRowButton& b = state->modeRow[i];
    b.picture = ChildRect(child, kModes[i].picture);
    b.radio = ChildRect(child, kModes[i].radio);
    GetDlgItemTextW(child, kModes[i].radio, b.text, MAX_PATH);
  }
}

void Place(HWND child, int id, LONG x, LONG y, LONG width, LONG height) {
  if (HWND control = GetDlgItem(child, id)) MoveWindow(control, x, y, width, height, TRUE);
}

// Works on a copy, since the fitting changes the text in place. The control must already have its
// final size, so this belongs after Place.
void SetFittedText(HWND child, int id, LPCWSTR text) {
  WCHAR fitted[MAX_PATH] = {};
  lstrcpynW(fitted, text, MAX_PATH);
  FitTextToWindow(GetDlgItem(child, id), fitted, MAX_PATH);
  SetDlgItemTextW(child, id, fitted);
}

// Squeezes the five modes together so that the custom button fits in as a sixth column. The column
// step is the picture width plus 25; the five gaps make up the 125 in the custom button's
// position.
void CompactModeRow(HWND child, SheetContext* context) {
  const SheetState* state = context->state;
  const ModeRowButton& first = state->modeRow[0];
  const RECT group = ChildRect(child, kModeGroup);
  const LONG recorded = first.picture.right - first.picture.left;
  // A picture takes a tenth of the group's width but never less than it had. With a group 700 wide
  // and pictures 48 wide, w is 70, the columns start 95 apart and the custom picture starts 475 to
  // the right of the first one.
  const LONG w = std::max<LONG>((group.right - group.left) / 10, recorded);
  for (int i = 0; i < 5; ++i) {
    const ModeRowButton& b = state->modeRow[i];
    Place(child, kModes[i].picture, i * (w + 25) + first.picture.left, b.picture.top, w, b.picture.bottom - b.picture.top);
    Place(child, kModes[i].radio, i * (w + 25) + first.radio.left, b.radio.top, w + 25, b.radio.bottom - b.radio.top);
    SetFittedText(child, kModes[i].radio, b.text);
  }
  Place(child, kCustomPicture, 5 * w + 125 + first.picture.left, first.picture.top, w,
        first.picture.bottom - first.picture.top);
  const LONG radioLeft = 5 * w + 125 + first.radio.left;
  // The custom radio gets the rest of the row up to 8 pixels before the group's right edge, as a
  // saved setting's name can be longer than a mode's.
  Place(child, kCustomRadio, radioLeft, first.radio.top, group.right - 8 - radioLeft, first.radio.bottom - first.radio.top);
  WCHAR text[MAX_PATH] = {};
  context->resources->LoadString(kCustomText, text, MAX_PATH);
  SetFittedText(child, kCustomRadio, text);
  ShowWindow(GetDlgItem(child, kCustomPicture), SW_SHOW);
  ShowWindow(GetDlgItem(child, kCustomRadio), SW_SHOW);
}

// Puts back the recorded places and the full, unfitted texts, and hides the custom button whose
// column is no longer free.
void NormalModeRow(HWND child, const SheetState* state) {
  for (int i = 0; i < 5; ++i) {
    const ModeRowButton& b = state->modeRow[i];
    Place(child, kModes[i].picture, b.picture.left, b.picture.top, b.picture.right - b.picture.left,
          b.picture.bottom - b.picture.top);
    Place(child, kModes[i].radio, b.radio.left, b.radio.top, b.radio.right - b.radio.left, b.radio.bottom - b.radio.top);
    SetDlgItemTextW(child, kModes[i].radio, b.text);
  }
  ShowWindow(GetDlgItem(child, kCustomPicture), SW_HIDE);
  ShowWindow(GetDlgItem(child, kCustomRadio), SW_HIDE);
}

// Brings the custom button in line with the list of saved settings: no entries, no button.
// popupState[0] says whether the button is drawn as active, and popupState[1] whether the row is
// compacted at present, so the layout is changed only when that really switches.
void RebuildCustomPopup(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  const LONG count = SavedCount(settings);
  if (count == 0) {
    state->popupState[0] = 0;
    if (state->popupState[1]) {
      NormalModeRow(child, state);
      state->popupState[1] = 0;
    } else {
      ShowWindow(GetDlgItem(child, kCustomPicture), SW_HIDE);
      ShowWindow(GetDlgItem(child, kCustomRadio), SW_HIDE);
    }
    return;
  }
  if (!state->popupState[1]) {
    CompactModeRow(child, context);
    state->popupState[1] = 1;
  }
  // A popup menu that belongs to no window is not freed by Windows, so the old one has to be
  // destroyed before its handle is replaced.
  if (state->popupMenu) DestroyMenu(state->popupMenu);
  state->popupMenu = CreatePopupMenu();
  const bool found = settings->IsSavedSettingSelected() && IsCurrentSettingNameSaved(context);
  state->popupState[0] = found ? 1 : 0;
  // The list is filled backwards, highest index first, while the command keeps the true index.
  // With three saved settings the first line is index 2 and has command 14902, so no conversion is
  // needed when it is chosen.
  for (LONG i = 0; i < count; ++i) {
    WCHAR name[MAX_PATH] = {};
    settings->CopySavedName(count - 1 - i, name, 256);
    AppendMenuW(state->popupMenu, MF_STRING, static_cast<UINT_PTR>(kFirstSavedCommand + count - 1 - i), name);
  }
  WCHAR text[MAX_PATH] = {};
  if (found) settings->GetSelectedSavedSettingName(text, 256);
  else context->resources->LoadString(kCustomText, text, MAX_PATH);
  // Has to run before the text is set below: it writes the unfitted custom text into the same
  // radio button when no saved setting is selected.
  if (!found) MainPageShowModeGroup(child, context);
  SetFittedText(child, kCustomRadio, text);
}

void OpenCustomPopup(HWND child, SheetContext* context) {
  SheetState* state = context->state;
  // Set before the menu opens so that the picture is drawn as active while the menu is up.
  state->popupState[0] = 1;
  InvalidateRect(GetDlgItem(child, kCustomPicture), nullptr, TRUE);
  if (!state->popupMenu) return;
  POINT at{};
  GetCursorPos(&at);
  RECT picture{};
  GetWindowRect(GetDlgItem(child, kCustomPicture), &picture);
  // When the button was reached by its radio or by the keyboard, the cursor is not over the
  // picture; the menu then opens below the radio button instead of at some unrelated place.
  if (!PtInRect(&picture, at)) {
    RECT radio{};
    GetWindowRect(GetDlgItem(child, kCustomRadio), &radio);
    at = {radio.left + 15, radio.bottom};
  }
  // The choice is not read from the return value. It arrives at the child as a WM_COMMAND, which
  // OnCommand passes to LoadSavedFromPopup.
  TrackPopupMenu(state->popupMenu, TPM_LEFTBUTTON, at.x, at.y, 0, child, nullptr);
  // With no saved setting in force the button goes back to inactive and the mode row shows the
  // current mode again. A choice from the menu sets popupState[0] once more when it is loaded.
  if (!context->settings->IsSavedSettingSelected()) {
    state->popupState[0] = 0;
    MainPageShowModeGroup(child, context);
    InvalidateRect(GetDlgItem(child, kCustomPicture), nullptr, TRUE);
  }
}

// Loads a saved setting and then treats the page as if everything had changed. The adjustments to
// the settings come first, the refresh of the controls after them, and the notices last, so that
// those deal with the finished state.
void LoadSavedFromPopup(HWND child, SheetContext* context, LONG number) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  state->popupState[0] = 1;
  settings->LoadSavedSetting(number);
  if (!TestModelFeature(settings, 128)) LoadCurrentWatermarkBitmap(child, context);
  // The saved setting may carry another duplex value; without a usable status monitor it is set to
  // 1 before the controls are filled.
  if (state->statusMonitorUsable == 0) settings->SetDuplex(1);
  // Reason 1 avoids the first-time steps. Recording the mode row now would store the compacted
  // layout as the normal one.
  RefreshMainChild(child, context, 1);
  ComputeChangedSettingsMask(context);
  MainPageShowModeGroup(child, context);
  RedrawModePictures(child);
  RedrawPreview(state);
  ShowMediaNotice(child, context);
  ShowMediaAdviceDialog(child, context, &MediaAdviceDlgProc);
  InvalidateRect(GetDlgItem(child, kPaperPicture), nullptr, TRUE);
  SendPageRequest(GetParent(child), kRequestAdvancedChanged);
}

// Selects the mode of a button; false when the current media has no mode
// row of it for the colour mode, which leaves the settings as they are
// rather than taking the model's first row, another media's.
bool SelectMode(HWND child, SheetContext* context, LONG mode) {
  CDriverSettings* settings = context->settings;
  // Looked up before anything is written, so a refused mode only needs the radio buttons put back
  // to the mode still in force.
  const LONG row = settings->FindOfferedModeRow(mode);
  if (row < 0) {
    MainPageShowModeGroup(child, context);
    return false;
  }
  settings->SetModeSelector(mode);
  // The printable-area option and print-option flag 8 outlive the new row.
  const bool centred = settings->TestOptionFlagsC(kCentredArea) != 0;
  const bool option8 = TestPrintOptionFlags(settings, 8) != 0;
  settings->SelectModeRow(row);
  settings->ChangeOptionFlagsC(kCentredArea, centred ? 1 : 0);
  settings->SetOption(18, option8 ? 1 : 0);
  UpdateMonochromeCheckBox(child, context, kMainChildTemplate);
  SheetState* state = context->state;
  // Choosing a mode clears the marks of settings it replaces. From 0x71E, colour mode 1 leaves
  // 0x18 here and 0 after the next line; in another colour mode bit 4, which OnMonochrome sets,
  // survives and the result is 4.
  state->changedSettingsMask &= ~(settings->GetColourMode() == 1 ? 0x706u : 0x702u);
  state->changedSettingsMask &= ~0x18u;
  FillOptionModeControls(child, context, 5);
  NoteSettingChanged(child, context, TRUE);
  MainPageShowModeGroup(child, context);
  RedrawModePictures(child);
  Changed(child);
  if (const ModeButtons* buttons = ButtonsOfMode(mode)) SetFocus(GetDlgItem(child, buttons->radio));
  return true;
}

// Media combo: the item data is the media index; choosing the current one
// again changes nothing.
bool OnMediaChanged(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  HWND combo = GetDlgItem(child, kMediaCombo);
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when no entry is selected, and there is then no item data to ask for.
  if (selected < 0) return false;
  const LONG media = static_cast<LONG>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
  if (media == FindCurrentInModelList(settings)) return false;
  // Read up front and written back further down, after the media change and its dialogs, so that
  // the user's printable-area choice survives them.
  const bool centred = settings->TestOptionFlagsC(kCentredArea) != 0;
  settings->SetOption(5, media);
  // The settings hold the media twice, as the list index in option 5 and as the entry's code; both
  // have to be changed together.
  settings->SetMediaType(GetMediaEntryCode(settings, media));
  UpdateMonochromeCheckBox(child, context, kMainChildTemplate);
  settings->ChangeSizeRowDword428Flags(8, TestMediaEntryFlags(settings, media, 32) ? 1 : 0);
  ConfirmMediaSelection(child, context, kMainChildTemplate, &MediaConfirmDlgProc);
  MainPageShowModeGroup(child, context);
  InvalidateRect(GetDlgItem(child, kPaperPicture), nullptr, TRUE);
  ShowMediaNotice(child, context);
  ShowMediaAdviceDialog(child, context, &MediaAdviceDlgProc);
  SyncOptionMode(child, context, 1);
  settings->ChangeOptionFlagsC(kCentredArea, centred ? 1 : 0);
  // Unlike SelectMode, which carries the state over, a change of media switches this option off.
  settings->SetOption(18, 0);
  SheetState* state = context->state;
  state->changedSettingsMask &= ~((settings->GetColourMode() == 1 ? 0x706u : 0x702u) | 0x18u | 0x200u);
  NoteSettingChanged(child, context, TRUE);
  RedrawModePictures(child);
  Changed(child);
  return true;
}

// The result of OnPaperSourceChanged is 0 when the source really changed; only then does the
// function tell the parent and return true.
bool OnSourceChanged(HWND child, SheetContext* context, int id, UINT code) {
  CDriverSettings* settings = context->settings;
  // On models with source code 4, the controls after the first react only to a new selection, so
  // other notifications, such as a list opening, are not taken for a change.
  if (settings->HasSourceCode4() && id != kSourceFirst && code != CBN_SELCHANGE) return false;
  const LONG result = OnPaperSourceChanged(child, context, id, kMainChildTemplate);
  InvalidateRect(GetDlgItem(child, kPaperPicture), nullptr, TRUE);
  // The edge dialog also comes up when the same source was picked again, which gives the user a
  // way back to it. In that case the parent hears of a change only through the dialog's positive
  // result.
  if (TestSourceEntryFlags(settings, GetClassGroupIndex(settings), 0x4000) &&
      (result == 0 || context->state->sourceUnchanged)) {
    if (RunModalDialog(child, &EdgeOptionDlgProc, kEdgeOptionTemplate) > 0) Changed(child);
  }
  MainPageShowModeGroup(child, context);
  RedrawModePictures(child);
  if (result != 0) return false;
  Changed(child);
  return true;
}

// After modes 1 and 6: the message panel about photo printing, unless the
// user switched it off.
void ShowPhotoMessage(HWND child, SheetContext* context, LONG mode) {
  // The focus is set before the panel is created, and also when no panel will be shown.
  if (const ModeButtons* buttons = ButtonsOfMode(mode)) SetFocus(GetDlgItem(child, buttons->radio));
  SheetState* state = context->state;
  // One panel at a time: the handle stays set until MainChildProc handles the request that the
  // panel was closed.
  if ((GetMessageFlags(context->settings) & kMessagePhotoOff) || state->messagePanel) return;
  state->messagePanel = context->resources->CreateDialog(kNoticePanelTemplate, child, &NoticePanelProc,
                                                         reinterpret_cast<LPARAM>(context));
  if (state->messagePanel) ShowWindow(state->messagePanel, SW_SHOW);
}

// The photo-enhancement box: method 2 of the advanced colour group when
// checked, the plain adjustments otherwise.
void OnAdjustmentMethod(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  // Bit 0 of the mode flags (the flag word at 370): off with photo
  // enhancement; without it, as the print mode's attribute asks.
  LONG flags = settings->GetSizeRowWord370();
  if (IsDlgButtonChecked(child, kAdjustmentBox) == BST_CHECKED) {
    settings->SetOption(7, 2);
    CheckDlgButton(child, kVividBox, BST_UNCHECKED);
    state->changedSettingsMask &= ~((settings->GetColourMode() == 1 ? 0x104u : 0x100u) | 0x18u);
    flags &= ~1;
  } else {
    // The attribute and the row's flag are read before option 7 is changed below, so they describe
    // the state the user is leaving.
    const LONG attribute = GetPrintModeAttribute(context);
    const bool rowFlag = settings->TestRow128Flags42(static_cast<UINT>(settings->FindCurrentModeRow()), 0x1) != 0;
    settings->SetOption(7, 0);
    // Attributes 1 and 3 set bit 0, and attribute 0 sets it only with the row's flag; any other
    // attribute clears it. Flags 6 become 7 with attribute 3, and 7 becomes 6 with attribute 2.
    // Attribute 0 without the row's flag leaves the bit as it was.
    if (attribute == 1 || attribute == 3 || (attribute == 0 && rowFlag)) flags |= 1;
    else if (attribute != 0) flags &= ~1;
  }
  settings->SetSizeRowWord370(flags);
  NoteSettingChanged(child, context, TRUE);
  SendPageRequest(GetParent(child), kRequestColourSync);
  Changed(child);
}

// The monochrome box sets the colour mode; the mode pictures show it, and
// the advanced page's colour group follows it (in monochrome it offers
// only the brightness and the contrast).
void OnMonochrome(HWND child, SheetContext* context) {
  // When the change is not carried out, nothing is marked as changed and no one is told.
  if (!ChangeMonochrome(child, context, kMainChildTemplate)) return;
  CDriverSettings* settings = context->settings;
  context->state->changedSettingsMask |= 0x4;
  // The bitmap is reloaded after the colour mode has changed and before OnCommand redraws the
  // preview; models with feature 128 skip this.
  if (!TestModelFeature(settings, 128)) LoadCurrentWatermarkBitmap(child, context);
  NoteSettingChanged(child, context, TRUE);
  MainPageShowModeGroup(child, context);
  RedrawModePictures(child);
  SendPageRequest(GetParent(child), kRequestColourSync);
  Changed(child);
}

void OnOrientation(HWND child, SheetContext* context, LONG orientation) {
  CDriverSettings* settings = context->settings;
  // A click on the orientation already in force must not count as a change of settings.
  if (settings->GetOrientation() == orientation) return;
  NoteSettingChanged(child, context, TRUE);
  settings->SetOrientation(orientation);
  InvalidateRect(GetDlgItem(child, kPaperPicture), nullptr, TRUE);
  Changed(child);
}

// Takes a command in three steps: saved settings from the popup, then the custom button, then
// modes and single controls. The first two return early, so the check at the end that deactivates
// the custom button applies only to the last group.
void OnCommand(HWND child, SheetContext* context, int id, UINT code) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  if (id >= kFirstSavedCommand && id <= kLastSavedCommand) {
    if (CustomApplies(context)) LoadSavedFromPopup(child, context, id - kFirstSavedCommand);
    return;
  }
  if (id == kCustomRadio || id == kCustomPicture) {
    // A click on the picture has to act like one on its radio button, so the check mark and the
    // focus are moved there.
    if (id == kCustomPicture) {
      CheckDlgButton(child, kCustomRadio, BST_CHECKED);
      SetFocus(GetDlgItem(child, kCustomRadio));
    }
    if (CustomApplies(context)) OpenCustomPopup(child, context);
    RedrawPreview(state);
    Changed(child);
    return;
  }
  // Mode 0 is a real mode, so the test is for 0 and above, with -1 standing for "not a mode
  // control".
  if (const LONG mode = ModeOfControl(id); mode >= 0) {
    if (SelectMode(child, context, mode) && (mode == 1 || mode == 6)) ShowPhotoMessage(child, context, mode);
  } else {
    switch (id) {
      case kMediaCombo:
        if (code == CBN_SELCHANGE) OnMediaChanged(child, context);
        break;
      case kPaperCombo:
        if (code != CBN_SELCHANGE) break;
        OnPaperSizeSelected(child, context, kPaperCombo, kMainChildTemplate, &UserPaperDlgProc, &OutputPaperDlgProc);
        Changed(child);
        InvalidateRect(GetDlgItem(child, kPaperPicture), nullptr, TRUE);
        NoteSettingChanged(child, context, TRUE);
        break;
      case kReverseBox:
        Changed(child);
        settings->ChangePrintFlags(kJobReverse, IsDlgButtonChecked(child, kReverseBox) == BST_CHECKED ? 1 : 0);
        NoteSettingChanged(child, context, TRUE);
        break;
      case kAdjustmentBox:
        OnAdjustmentMethod(child, context);
        break;
      case kMonochromeBox:
        OnMonochrome(child, context);
        break;
      case kOption80Box:
        settings->ChangePrintFlagsB(kOption80, IsDlgButtonChecked(child, kOption80Box) == BST_CHECKED ? 1 : 0);
        Changed(child);
        NoteSettingChanged(child, context, TRUE);
        break;
      case kOptionModeBox:
      case kOptionModeCombo:
        OnOptionModeCommand(child, context, id, code);
        break;
      case kPortrait:
        OnOrientation(child, context, 1);
        break;
      case kLandscape:
        OnOrientation(child, context, 2);
        break;
      case kPreviewButton:
        SendPageRequest(GetParent(child), kRequestPreviewToggle);
        // Comes after the toggle request, since the caption is chosen by whether the panel is
        // visible.
        SetPreviewButtonText(child, context);
        SetFocus(child);
        break;
      case kAdvancedButton:
        // With the marker cleared, a later refresh no longer replaces the mode by the best-fitting
        // one, unless a saved setting is selected.
        state->modeMarker = 0;
        settings->ChangeDialogFlags8(1);
        if (GetMessageFlags(settings) & kMessageNoConfirm) SetMessageSuppressFlag(context, TRUE);
        SendPageRequest(GetParent(child), kRequestAdvancedMode);
        break;
      case kSupportButton:
        OpenSupportPage(child, context);
        break;
      case kInkOrderButton:
        OrderInk(child, context);
        break;
      case kDefaultsButton:
        settings->ResetToDefaultsKeepingFlags();
        // Reason 2 refills the controls just as reason 1 does; RefreshMainChild only treats 0
        // differently.
        RefreshMainChild(child, context, 2);
        RedrawModePictures(child);
        SendPageRequest(GetParent(child), kRequestColourSync);
        break;
      default:
        if (id >= kSourceFirst && id <= kSourceLast) OnSourceChanged(child, context, id, code);
        break;
    }
  }
  // A change of any setting leaves the saved setting the button stood for.
  if (CustomApplies(context) && !settings->IsSavedSettingSelected()) {
    state->popupState[0] = 0;
    RedrawModePictures(child);
  }
  RedrawPreview(state);
}

BOOL OnInitDialog(HWND child, SheetContext* context) {
  SetWindowLongPtrW(child, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  EnableDialogTheme(child, FALSE);

  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  const LONG choice = settings->GetModeSelector();
  // The marker moves from the selector into the state: 0x8005 becomes modeMarker 1 and selector 5.
  // This has to precede RefreshMainChild, which decides by modeMarker whether to look for a
  // fitting mode.
  state->modeMarker = (choice & kModeMarker) ? 1 : 0;
  if (choice & kModeMarker) settings->SetModeSelector(choice & ~kModeMarker);
  if (settings->HasSourceCode4()) {
    // An index of -1 addresses the closed combo's selection field and not the list's entries.
    for (int id : {kPaperCombo, kMediaCombo, 2326}) SendDlgItemMessageW(child, id, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 15);
  }
  RefreshMainChild(child, context, 0);
  CreateDialogToolTips(child, kToolTipKind);
  state->messagePanel = nullptr;
  // Must follow RefreshMainChild: that one may show the ink group, and for a printer that cannot
  // report its state this call hides it again.
  StartInkDisplay(child, context);
  return TRUE;
}

}  // namespace

// Makes the mode row and the adjustment box agree with the settings without changing the settings,
// so it can be called after any change. One radio at most is checked: custom for a selected saved
// setting or, where custom applies, for a mode without a button; otherwise the current mode's own.
void MainPageShowModeGroup(HWND child, SheetContext* context) {
  CDriverSettings* settings = context->settings;
  CheckDlgButton(child, kAdjustmentBox, settings->GetColourAdjustment() == 2 ? BST_CHECKED : BST_UNCHECKED);
  const LONG mode = settings->GetModeSelector() & ~kModeMarker;
  const bool custom = CustomApplies(context);
  const bool fromSaved = custom && settings->IsSavedSettingSelected();
  if (custom && !fromSaved) {
    WCHAR text[MAX_PATH] = {};
    context->resources->LoadString(kCustomText, text, MAX_PATH);
    SetDlgItemTextW(child, kCustomRadio, text);
  }
  const ModeButtons* current = fromSaved ? nullptr : ButtonsOfMode(mode);
  for (const ModeButtons& m : kModes) {
    // Comparing addresses is enough, because current points into this same table or is null.
    CheckDlgButton(child, m.radio, &m == current ? BST_CHECKED : BST_UNCHECKED);
    // A mode the media has no print mode for in the colour mode is not on
    // offer.
    const BOOL offered = settings->FindOfferedModeRow(m.mode) >= 0;
    EnableWindow(GetDlgItem(child, m.radio), offered);
    EnableWindow(GetDlgItem(child, m.picture), offered);
  }
  CheckDlgButton(child, kCustomRadio, fromSaved || (custom && !current) ? BST_CHECKED : BST_UNCHECKED);
  // The adjustment box is unavailable in mode 4. Without a current button its state is left alone,
  // and the monochrome test below comes last because it overrides the mode.
  if (current) EnableWindow(GetDlgItem(child, kAdjustmentBox), mode != 4);
  if (settings->GetColourMode() == 0) EnableWindow(GetDlgItem(child, kAdjustmentBox), FALSE);
}

// Refills every control group from the settings. Reason 0 is the first call for a new child and
// adds the steps done once per window; the other values only refresh.
void RefreshMainChild(HWND child, SheetContext* context, int reason) {
  CDriverSettings* settings = context->settings;
  FillMediaTypeCombo(child, context, kMainChildTemplate);
  FillPaperSizeCombo(child, context, kMainChildTemplate);
  FillPaperSourceControls(child, context, kMainChildTemplate);
  // Settings changed on the advanced child, or loaded from a saved
  // setting, show the mode that fits them best.
  if ((settings->GetSettingsKind() == 5 && context->state->modeMarker) || settings->IsSavedSettingSelected()) {
    // Both the row word and the selector are replaced before the mode row is shown, so that the
    // buttons already reflect the mode that was found.
    const WORD mode = FindBestPrintModeEntry(context);
    settings->SetSizeRowWord328(mode);
    settings->SetModeSelector(mode);
  }
  MainPageShowModeGroup(child, context);
  CheckDlgButton(child, kOption80Box, settings->TestPrintFlagsB(kOption80) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(child, kReverseBox, settings->IsReverseOrder() ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(child, kPortrait, kLandscape, settings->GetOrientation() == 1 ? kPortrait : kLandscape);
  UpdateMonochromeCheckBox(child, context, kMainChildTemplate);
  SyncOptionMode(child, context, 5);
  if (reason == 0) {
    ShowSupportButton(child, context, kSupportButton);
    ShowInkOrderButtons(child, context);
    ShowInkInformation(child, context);
  }
  SetPreviewButtonText(child, context);
  if (reason == 0) {
    ComputeChangedSettingsMask(context);
    // Has to come before RebuildCustomPopup below, which may compact the row; at this point the
    // controls still stand where the template put them.
    RecordModeRow(child, context->state);
  }
  if (CustomApplies(context)) {
    RebuildCustomPopup(child, context);
  } else {
    ShowWindow(GetDlgItem(child, kCustomPicture), SW_HIDE);
    ShowWindow(GetDlgItem(child, kCustomRadio), SW_HIDE);
  }
}

// Messages that arrive before WM_INITDIALOG has supplied a context are left to the default
// handling. For the rest, TRUE means handled and FALSE lets the dialog manager go on.
INT_PTR MainChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* context = reinterpret_cast<SheetContext*>(lParam);
    return context && context->state ? OnInitDialog(child, context) : FALSE;
  }
  SheetContext* context = ContextOfWindow(child);
  if (!context || !context->state) return FALSE;
  switch (message) {
    case WM_COMMAND:
      OnCommand(child, context, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_MEASUREITEM:
      MeasureOwnerDrawItem(child, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kInkTimer) OnInkTimer(child, context);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      const int id = static_cast<int>(item->CtlID);
      // An item number of -1 is what an owner-drawn combo sends when it has no entry to draw, so
      // such requests are left out.
      if (ModeOfControl(id) >= 0 || id == kCustomPicture) DrawModePicture(context, item);
      else if (id == kPaperPicture) DrawPaperPicture(context, item);
      else if (item->CtlType == ODT_COMBOBOX && item->itemID != static_cast<UINT>(-1)) DrawOwnerDrawComboItem(child, item);
      return TRUE;
    }
    case WM_NOTIFY:
      HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipKind);
      return TRUE;
    case WM_THEMECHANGED:
      EnableDialogTheme(child, FALSE);
      return TRUE;
    case WM_USER:
      // The parent asks for this when the simple page is to be shown; the refill picks up whatever
      // was changed elsewhere in the meantime.
      if (lParam == kRequestSimpleMode) RefreshMainChild(child, context, 1);
      else if (lParam == kRequestPanelClosed) SetPreviewButtonText(child, context);
      else if (lParam == kRequestMessagePanelClosed && context->state->messagePanel) {
        // The panel's tool tips go while its window still exists. Clearing the handle afterwards
        // is what allows ShowPhotoMessage to open a new panel.
        RemoveDialogToolTips(4);
        DestroyWindow(context->state->messagePanel);
        context->state->messagePanel = nullptr;
      }
      return TRUE;
    case WM_ACTIVATE:
      if ((LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) && context->state->messagePanel)
        PostMessageW(context->state->messagePanel, WM_USER, 0, 27);
      return FALSE;
    case WM_HELP: {
      const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
      // The table is kept in a local variable because the help call receives only a pointer into
      // it, which must stay valid for the whole call.
      const std::vector<HelpIdEntry> table = MainChildHelpTable(context->state->regionCode);
      ShowControlHelp(child, static_cast<HWND>(info->hItemHandle), 12, table.data());
      return TRUE;
    }
    case WM_CONTEXTMENU: {
      const std::vector<HelpIdEntry> table = MainChildHelpTable(context->state->regionCode);
      ShowControlHelp(child, reinterpret_cast<HWND>(wParam), 10, table.data());
      return TRUE;
    }
    case WM_PAINT:
      DisableWithoutPermission(child, context);
      // FALSE leaves the painting to the default handling. With TRUE and no BeginPaint the area
      // would stay invalid and WM_PAINT would come again without end.
      return FALSE;
    case WM_DESTROY:
      RemoveThreadToolTipHooks();
      return TRUE;
    default:
      return FALSE;
  }
}
