/*
 * Paints a summary of the current settings into a dialog control: a page sketch with lines of text
 * above and below it. PaintSettingsPreview builds the picture in a memory bitmap, has the layout
 * computed, then draws the sketch and the text and copies the result to the control. The text
 * passes through PanelText, which turns line numbers into positions and shortens what does not fit
 * by means of FitLineText; this reads the sketch rectangles, so the layout must be ready before
 * text is drawn. Two fields of the context's state steer the text: changedSettingsMask selects the
 * optional lines, and previewTextOffset, set before the upper group is drawn, pushes that group
 * down.
 */
#include "driver/ui/sheetsupport/preview/PreviewPanel.h"

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/drawing/DibUtilities.h"
#include "driver/ui/sheetsupport/drawing/DrawingOps.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/preview/PreviewDrawing.h"
#include "driver/ui/sheetsupport/settings/PrintModeRules.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/base/types/MulDiv.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "platform/ui/window/WinUser.h"

namespace {

constexpr UINT kSet = 3951, kClear = 3952;

CDriverSettings* Settings(const SheetContext* context) { return context->settings; }

// The buffer is emptied first, so without a resource service callers get an empty string and a
// length of 0. The capacity must be at least 1.
int Load(const SheetContext* context, UINT id, WCHAR* buffer, int capacity) {
  buffer[0] = 0;
  return context->resources ? context->resources->LoadString(id, buffer, capacity) : 0;
}

// The panel's text lines: captions and values in the upper group (counted
// from the top, pushed down by the mode picture) and the lower group
// (counted from the bottom).
class PanelText {
 public:
  // Line height comes from the normal font, and the bold lines use the same spacing. The object
  // owns its three fonts and deletes them at the end of its scope, so pass it by reference: a copy
  // would delete the same fonts again.
  PanelText(HWND panel, HDC dc, const SheetContext* context, const PreviewLayout* layout)
      : panel_(panel), dc_(dc), context_(context), layout_(layout) {
    bold_ = CreateSketchTextFont(dc, context, 700, 0);
    normal_ = CreateSketchTextFont(dc, context, 400, 0);
    boldUnderline_ = CreateSketchTextFont(dc, context, 700, 1);
    HGDIOBJ previous = SelectObject(dc, normal_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    height_ = metrics.tmHeight;
    SelectObject(dc, previous);
  }
  ~PanelText() {
    DeleteObject(bold_);
    DeleteObject(normal_);
    DeleteObject(boldUnderline_);
  }
  LONG Height() const { return height_; }

  RECT Line(LONG n, bool fromBottom) const {
    const RECT& f = layout_->frame;
    const LONG top = fromBottom ? f.bottom - 2 * n - (n - 1) * height_ - f.top
                                : f.top + context_->state->previewTextOffset + (n - 1) * height_ + 2 * n;
    return {f.left, top, f.right - 1, top + height_};
  }
  LONG Reach(LONG n) const { return layout_->frame.top + n * (height_ + 2) + 2; }

  // A caption (string + ":") and its value on a line; answers where the
  // value would start.
  LONG Write(LONG n, bool fromBottom, UINT captionId, bool indented, const WCHAR* value) {
    WCHAR caption[260];
    Load(context_, captionId, caption, 260);
    SafeStrCatW(caption, 260, u":");
    // Main captions are bold at 10 pixels and indented ones normal at 20. A caption 80 pixels wide
    // at 10 ends at 90, so its value starts at 100. A null value leaves the caption alone on its
    // line.
    const LONG x = layout_->frame.left + (indented ? 20 : 10);
    const LONG end = Draw(n, fromBottom, x, caption, indented ? normal_ : bold_);
    if (value) Draw(n, fromBottom, end + 10, value, normal_);
    return end + 10;
  }
  LONG WriteId(LONG n, bool fromBottom, UINT captionId, bool indented, UINT valueId) {
    WCHAR value[260];
    Load(context_, valueId, value, 260);
    return Write(n, fromBottom, captionId, indented, value);
  }
  // A text centred across the frame on a lower line.
  void Centred(LONG n, UINT textId, bool underline) {
    WCHAR text[260];
    Load(context_, textId, text, 260);
    HGDIOBJ previous = SelectObject(dc_, underline ? boldUnderline_ : bold_);
    const LONG width = GetTextWidth(dc_, text, 260);
    const LONG x = (layout_->frame.right - layout_->frame.left - width) / 2 + layout_->frame.left;
    const RECT line = Line(n, true);
    ExtTextOutW(dc_, x, line.top, 0, &line, text, static_cast<UINT>(lstrlenW(text)), nullptr);
    SelectObject(dc_, previous);
  }
  // Any text at x on a line, fitted; answers its right end.
  LONG Draw(LONG n, bool fromBottom, LONG x, const WCHAR* source, HFONT font) {
    // FitLineText shortens in place, so it works on a copy and the caller's string stays whole.
    // The font has to be selected before the fitting, because the widths are measured with it.
    WCHAR text[260];
    SafeStrCopyW(text, 260, source);
    HGDIOBJ previous = SelectObject(dc_, font);
    const POINT position{x, Reach(n)};
    FitLineText(panel_, dc_, context_, text, 260, layout_, &position);
    const RECT line = Line(n, fromBottom);
    // With option 0 the rectangle neither clips nor fills, so the fitting above is what limits the
    // width. The end is then measured on the shortened text, which lets a value follow a cut
    // caption directly.
    ExtTextOutW(dc_, x, line.top, 0, &line, text, static_cast<UINT>(lstrlenW(text)), nullptr);
    const LONG end = x + GetTextWidth(dc_, text, 260);
    SelectObject(dc_, previous);
    return end;
  }
  HFONT Normal() const { return normal_; }
  void Indented(LONG n, const WCHAR* value) { Draw(n, false, layout_->frame.left + 20, value, normal_); }

 private:
  HWND panel_;
  HDC dc_;
  const SheetContext* context_;
  const PreviewLayout* layout_;
  HFONT bold_, normal_, boldUnderline_;
  LONG height_ = 0;
};

UINT LayoutValueId(LONG mode) {
  switch (mode) {
    case 1: return 3370;
    case 2: return 3371;
    case 3: return 3372;
    case -1: return 3350;
    case -2: return 3351;
    case -3: return 3352;
    case -4: return 3353;
    default: return 0;
  }
}

void DrawModeLine(HWND panel, const SheetContext* context, HDC dc, const PreviewLayout* layout, PanelText& text) {
  const LONG pictureId = GetModePictureId(context);
  // If LoadResourceBitmap fails, the resource service is tried. With no picture at all, info stays
  // zero, so the sizes below become 0 and the name moves to the left without a special case.
  HBITMAP picture = nullptr;
  if (pictureId && !LoadResourceBitmap(const_cast<SheetContext*>(context), static_cast<UINT>(pictureId), &picture, dc))
    picture = context->resources ? context->resources->LoadBitmap(static_cast<UINT>(pictureId)) : nullptr;
  BITMAP info{};
  if (picture) GetObjectW(picture, sizeof info, &info);
  const LONG w = info.bmWidth, g = info.bmHeight;
  const RECT& f = layout->frame;
  if (picture) {
    SetStretchBltMode(dc, COLORONCOLOR);
    DrawBitmapOnColour(dc, picture, f.left + 10, f.top + 2, w / 3, g / 3, 0x808000, GetSysColor(COLOR_WINDOW));
    DeleteObject(picture);
  }
  context->state->previewTextOffset = static_cast<SHORT>(g / 15);
  WCHAR name[260] = {};
  CDriverSettings* settings = Settings(context);
  // A selected saved setting shows its own name, provided that name is still found as saved;
  // otherwise the mode selector picks a string. A selector without a case leaves the name empty.
  if (settings->IsSavedSettingSelected() && IsCurrentSettingNameSaved(context)) {
    settings->GetSelectedSavedSettingName(name, 260);
  } else {
    UINT id = 0;
    switch (settings->GetModeSelectorWord()) {
      case 0: id = 2002; break;
      case 1: id = 2003; break;
      case 4: id = 2000; break;
      case 5: id = 2001; break;
      case 6: case 15: id = 2004; break;
      default: break;
    }
    if (id) Load(context, id, name, 260);
  }
  HGDIOBJ previous = SelectObject(dc, text.Normal());
  const POINT position{f.left + w / 3 + 20, f.top + text.Height() + 4};
  FitLineText(panel, dc, context, name, 260, layout, &position);
  const RECT line{position.x, f.top + g / 15 + 2, f.right - 1, f.top + g / 15 + 2 + text.Height()};
  ExtTextOutW(dc, position.x, line.top, 0, &line, name, static_cast<UINT>(lstrlenW(name)), nullptr);
  SelectObject(dc, previous);
  context->state->previewTextOffset = static_cast<SHORT>(g / 3 + 2);
}

void DrawUpperGroup(const SheetContext* context, PanelText& text) {
  CDriverSettings* settings = Settings(context);
  const DWORD mask = context->state->changedSettingsMask;
  WCHAR value[260];
  text.WriteId(1, false, 3937, false,
               1530 + static_cast<UINT>(GetSourceEntryKind(settings, GetCurrentSourceEntryIndex(settings))));
  text.WriteId(2, false, 3934, false, 1100 + static_cast<UINT>(GetCurrentMediaCode(settings)));
  text.WriteId(3, false, 3933, false,
               1400 + static_cast<UINT>(GetMediaQualityQualityCode(settings, GetCurrentMediaQualityIndex(settings))));
  // A user paper carries its own name. For other papers the size code itself serves as the string
  // id.
  if (settings->IsUserPaperIndex()) {
    settings->CopyPaperName(settings->GetUserPaperIndex(), value, 260);
    text.Write(4, false, 3935, false, value);
  } else {
    text.WriteId(4, false, 3935, false, static_cast<UINT>(settings->GetPaperSize()));
  }
  text.WriteId(5, false, 3936, false, settings->GetOrientation() == 1 ? 3949 : 3950);
  // From here a line is drawn if its mask bit is set, but its number is used up either way, so the
  // lines below keep their places as settings change. A model feature that rules a line out takes
  // its number away too: with 0x800000 set, the layout line moves from 8 to 7.
  LONG n = 6;
  if (mask & 0x20) text.Write(n, false, 3946, false, nullptr);
  ++n;
  if (!TestModelFeature(settings, 0x800000)) {
    if (mask & 0x01) text.WriteId(n, false, 3941, true, settings->TestOptionFlagsC(0x2) ? kSet : kClear);
    ++n;
  }
  if (mask & 0x40) {
    // The cast keeps the sign of a 16-bit mode, so 0xFFFE reads as -2 and reaches the negative
    // cases.
    const LONG mode = static_cast<SHORT>(settings->GetLayoutMode());
    UINT caption = 3947;
    if (mode >= -4 && mode <= -1) {
      // The short buffer just tests whether string 3961 exists; if it does not, the negative modes
      // share caption 3947 with the others.
      WCHAR probe[8];
      if (Load(context, 3961, probe, 8) > 0) caption = 3961;
    }
    text.WriteId(n, false, caption, true, LayoutValueId(mode));
  }
  ++n;
  if ((mask & 0x80) && settings->TestOptionFlagsD(0x2 | 0x8)) {
    GetOutputPaperName(context, value, 260);
    text.Write(n, false, 3959, true, value);
    WCHAR first[260], second[260], format[520] = {};
    Load(context, 3948, first, 260);
    Load(context, 3964, second, 260);
    // The text is made in two passes: the two strings are joined first, and the result then serves
    // as the format for the percentage. Together they may therefore hold one integer conversion
    // and no other percent sign, which matters when translating them.
    SafeStrPrintfW(format, 520, u"%s:%s", first, second);
    SafeStrPrintfW(value, 260, format, static_cast<int>(settings->GetScalePercent()));
    text.Indented(n + 1, value);
  }
}

// The lower group; answers N, the last line number given.
LONG DrawLowerGroup(const SheetContext* context, PanelText& text) {
  CDriverSettings* settings = Settings(context);
  const DWORD mask = context->state->changedSettingsMask;
  const LONG method = settings->GetColourAdjustment(), colour = settings->GetColourMode();
  // Numbers grow upwards from the bottom edge, and the first line used is 2. As above, a cleared
  // mask bit leaves a gap, while the model tests remove the line itself. The result ranges from 4
  // to 7, and the caller places the heading one line above it.
  LONG n = 1;
  if (!TestModelFeature(settings, 0x8000000)) {
    ++n;
    if ((mask & 0x10) && method == 0 && colour == 1) {
      // Choices 0 to 5 map to strings 1500 to 1505 and 10 maps to 1510; others give id 0. The line
      // appears just for adjustment method 0 with colour mode 1.
      const LONG choice = settings->GetSizeRowWord346();
      const UINT id = choice >= 0 && choice <= 5 ? 1500 + static_cast<UINT>(choice) : choice == 10 ? 1510 : 0;
      text.WriteId(n, true, 3945, false, id);
    }
  }
  ++n;
  if (mask & 0x08) text.WriteId(n, true, 3944, false, method == 0 ? 3955 : (method == 1 || method == 4) ? 3953 : 3954);
  ++n;
  if (mask & 0x100)
    text.WriteId(n, true, 3956, false, method != 2 && settings->TestSizeRowWord370Flags(1) ? kSet : kClear);
  if (GetModelCapabilityCode(settings) <= 2) {
    ++n;
    if (mask & (0x04 | 0x200)) {
      const LONG quality = GetMediaQualityEntryLevel(settings, GetCurrentMediaQualityIndex(settings));
      // Two settings share this line number, so either mask bit brings it up. The media quality
      // and the model decide which is shown; the first reads as set when the colour mode is 0, the
      // second follows its option flag.
      if (!IsSpecialPrintModeKind(context, quality) || TestModelFeature(settings, 0x4))
        text.WriteId(n, true, TestModelFeature2(settings, 0x1) ? 3963 : 3943, false, colour != 0 ? kClear : kSet);
      else
        text.WriteId(n, true, 3957, false, TestPrintOptionFlags(settings, 0x2) ? kSet : kClear);
    }
  }
  ++n;
  if (mask & 0x02) text.WriteId(n, true, 3942, false, TestPrintOptionFlags(settings, 0x4) ? kSet : kClear);
  if (TestModelFeature(settings, 0x4000000)) {
    ++n;
    if (mask & 0x400) text.WriteId(n, true, 3960, false, TestPrintOptionFlags(settings, 0x100) ? kSet : kClear);
  }
  return n;
}

}  // namespace

// The caller owns the font and must delete it once it is no longer selected in a context.
HFONT CreateSketchTextFont(HDC dc, const SheetContext* context, LONG weight, BOOL underline) {
  return CreateSheetTextFont(dc, context, 0, weight, underline);
}

HFONT CreateNormalPreviewFont(HDC dc, const SheetContext* context) { return CreateSketchTextFont(dc, context, 400, 0); }

// Shortens the text in place until it fits, measured with the font now selected in dc. It returns
// 1 in both cases, so the result does not tell whether the text was cut.
BOOL FitLineText(HWND, HDC dc, const SheetContext* context, LPWSTR text, UINT capacity, const PreviewLayout* layout,
                 const POINT* position) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const LONG m = metrics.tmMaxCharWidth, x = position->x;
  LONG room = layout->frame.right - x - m;
  // Above the sketch area a line may run to the right edge less one widest character. From the
  // area's top downwards it must stop two such characters before the first image rectangle.
  if (position->y >= layout->area.top) {
    room = layout->image[0].left - x - 2 * m;
    if (static_cast<SHORT>(context->settings->GetLayoutMode()) < 0) room += layout->printable[0][0].left;
  }
  if (GetTextWidth(dc, text, static_cast<int>(capacity)) <= room) return 1;
  WCHAR work[260];
  SafeStrCopyNW(work, 260, text, capacity - 1);
  UINT length = static_cast<UINT>(lstrlenW(work));
  // One character is dropped per pass and the dots are added before measuring, so their width
  // counts too. If nothing of the text fits, the dots alone remain, even when they are wider than
  // the room.
  while (length > 0) {
    TrimStringToLength(work, 260, length - 1);
    length = static_cast<UINT>(lstrlenW(work));
    SafeStrPrintfW(text, capacity, u"%s...", work);
    if (GetTextWidth(dc, text, static_cast<int>(capacity)) <= room) break;
  }
  if (length == 0) SafeStrCopyW(text, capacity, u"...");
  return 1;
}

// Draws a bold caption with a colon and reports through valueX, which may be null, where a value
// would start, 10 pixels past the caption. For lines counted from the top, the current
// previewTextOffset applies.
void DrawBottomCaption(HWND window, HDC dc, const SheetContext* context, const PreviewLayout* layout, LPCWSTR caption,
                       UINT, LONG line, LONG* valueX, BOOL fromBottom) {
  PanelText text(window, dc, context, layout);
  WCHAR withColon[260];
  SafeStrPrintfW(withColon, 260, u"%s:", caption);
  HFONT bold = CreateSketchTextFont(dc, context, 700, 0);
  const LONG end = text.Draw(line, fromBottom != 0, layout->frame.left + 10, withColon, bold);
  DeleteObject(bold);
  if (valueX) *valueX = end + 10;
}

// A result of 0 means no picture. A saved setting takes precedence over the mode selector and has
// one picture for all colour modes; the others switch to a second set in colour mode 0, for
// example 6002 becomes 6022.
LONG GetModePictureId(const SheetContext* context) {
  CDriverSettings* settings = Settings(context);
  if (settings->IsSavedSettingSelected() && IsCurrentSettingNameSaved(context)) return 6005;
  LONG id = 0;
  switch (settings->GetModeSelectorWord()) {
    case 0: id = 6002; break;
    case 1: id = 6003; break;
    case 4: id = 6000; break;
    case 5: id = 6001; break;
    case 6: case 15: id = 6004; break;
    default: return 0;
  }
  return settings->GetColourMode() == 0 ? id + 20 : id;
}

// The model's papers are searched before the user's, so a code found in both gets the resource
// string. If neither list has it, the text stays empty.
void GetOutputPaperName(const SheetContext* context, LPWSTR text, UINT capacity) {
  CDriverSettings* settings = Settings(context);
  const LONG code = settings->GetOutputPaperSize();
  text[0] = 0;
  LONG papers = 0;
  settings->GetRow56Count(&papers);
  for (LONG i = 0; i < papers; ++i)
    if (settings->IsPaperCodeAt(code, i)) {
      Load(context, static_cast<UINT>(code), text, static_cast<int>(capacity));
      return;
    }
  LONG users = 0;
  settings->GetUsedPaperCount(&users);
  for (LONG k = 0; k < users; ++k) {
    LONG id = 0;
    if (settings->GetPaperId(k, &id) && id == code) {
      settings->CopyPaperName(k, text, capacity);
      return;
    }
  }
}

void PaintSettingsPreview(HWND panel, const SheetContext* context, int controlId) {
  CDriverSettings* settings = Settings(context);
  HWND control = GetDlgItem(panel, controlId);
  if (!control || !context->state) return;
  PreviewLayout layout{};
  settings->RefreshPageGeometry();
  GetClientRect(control, &layout.frame);
  const LONG width = layout.frame.right - layout.frame.left, height = layout.frame.bottom - layout.frame.top;
  // Leaving here, before the first GDI object is created, means there is nothing to release.
  if (width <= 0 || height <= 0) return;
  HDC target = GetDC(control);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
  HGDIOBJ previousBitmap = SelectObject(dc, bitmap);
  HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  HGDIOBJ previousBrush = SelectObject(dc, window);
  PatBlt(dc, 0, 0, width, height, PATCOPY);
  // The brush must be out of the context before it is deleted, and the same holds for the bitmap
  // at the end.
  SelectObject(dc, previousBrush);
  DeleteObject(window);
  settings->ApplyPaperKindRules();
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(dc, TRANSPARENT);
  layout.hdc = dc;
  {
    // This first PanelText lends its normal font to the layout computation and is gone before the
    // drawing starts. The previous font is selected again inside the block, so the destructor
    // deletes fonts that are not in use.
    PanelText probe(panel, dc, context, &layout);
    HGDIOBJ previous = SelectObject(dc, probe.Normal());
    ComputeSketchLayout(context, &layout, FALSE);
    SelectObject(dc, previous);
  }
  DrawPageSketch(panel, dc, context, &layout);
  DrawPageOrderPicture(panel, dc, context, &layout);
  {
    PanelText text(panel, dc, context, &layout);
    // The offset lives in the shared state and still holds the value of the last paint. Without
    // this reset, a panel that shows no mode line could start its upper group too low.
    context->state->previewTextOffset = 0;
    if (IsMessageFlag8InRegionWJP(context)) DrawModeLine(panel, context, dc, &layout, text);
    DrawUpperGroup(context, text);
    const LONG last = DrawLowerGroup(context, text);
    const DWORD mask = context->state->changedSettingsMask;
    // These four bits belong to the upper group. If no other bit is set, the lower group has drawn
    // nothing, so the centred text can take its topmost line without overlapping anything.
    if ((mask & ~(0x01u | 0x20u | 0x40u | 0x80u)) == 0) text.Centred(last, 3939, false);
    text.Centred(last + 1, 3938, true);
    // The bar sits just above the heading. With a height of 12, last equal to 4 and a frame from 0
    // to 200, the heading starts at 142 and the bar covers 132 to 134. Its stock brush must not be
    // deleted.
    const LONG y = layout.frame.bottom - (last + 1) * (text.Height() + 2) - layout.frame.top;
    const RECT bar{layout.frame.left + 2, y + 2, layout.frame.right - 2, y + 4};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  }
  // The client area starts at 0, so a 200 by 300 control receives 198 by 298 pixels at (1, 1). The
  // outermost pixel on each side is left untouched, and the picture appears one pixel right of and
  // below its drawn position.
  BitBlt(target, layout.frame.left + 1, layout.frame.top + 1, layout.frame.right - 2, layout.frame.bottom - 2, dc, 0,
         0, SRCCOPY);
  SelectObject(dc, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(control, target);
}
