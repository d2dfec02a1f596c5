/*
 * Runs the poster dialog: a sketch of numbered tiles that the user clicks on or off, and the guide
 * mark controls. Clicks and guide commands write straight into the settings, then
 * PaintPosterSketch recomputes the layout and redraws it, so the settings are the state shared by
 * input and drawing. ComputePosterSketch works from a square frame to the sheet, then to the tiles
 * and their images, passing results along in PreviewLayout. The draw functions layer their output,
 * so their order counts. The DEVMODE copy taken at the start lets Cancel undo the direct writes.
 */
#include "driver/ui/pages/layout/PosterDialog.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/PageServices.h"
#include "driver/ui/sheetsupport/preview/PreviewPanel.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "driver/ui/sheetsupport/help/ToolTips.h"
#include "driver/ui/sheetsupport/sheet/UiResourceServices.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/text/output/GdiText.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/runtime/GlobalMemory.h"

namespace {

constexpr HelpIdEntry kPosterHelpTable[] = {{3600, 1536}, {3602, 1541}, {3604, 1552}, {3606, 1557},
                                           {3605, 1568}, {3608, -1},   {3607, -1},   {3603, -1},
                                           {3601, -1},   {0, 0}};
constexpr COLORREF kBackground = RGB(240, 255, 255);
constexpr COLORREF kExcluded = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kIncluded = RGB(255, 255, 255);
constexpr COLORREF kNumber = RGB(0, 0, 255);
constexpr COLORREF kOutline = RGB(0xA0, 0xA0, 0xA0);

SheetContext* ContextOf(HWND dialog) { return reinterpret_cast<SheetContext*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// The cast to SHORT restores the sign when the mode sits in the low word alone: 0xFFFC reads as
// -4, the value that the tests for two sheets compare with.
LONG Mode(const SheetContext* context) { return static_cast<SHORT>(context->settings->GetLayoutMode()); }
LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

struct Insets {
  LONG left, top, right, bottom;
};

// Distance from a tile's edge to the area that pictures, dotted outlines and cut lines share; they
// must take it from here or they no longer line up. Bit 2 is tested before bit 1, so it wins when
// both are set.
Insets TileInsets(const SheetContext* context) {
  CDriverSettings* settings = context->settings;
  if (IsPosterOnly(settings)) return {0, 0, 0, 0};
  const DWORD area = GetPrintableAreaOptions(settings);
  if (area & 2) return {2, 2, 2, 2};
  if (area & 1) return {2, 4, 2, 4};
  return {2, 2, 2, 4};
}

void Line(HDC dc, LONG x0, LONG y0, LONG x1, LONG y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Paints the opaque base of the tiles, grey where the mask bit is set and the tile is left out. It
// has to run before DrawTilePictures, whose SRCAND blit combines with the white or grey put down
// here.
void DrawTileFrames(HDC dc, const SheetContext* context, const PreviewLayout& layout) {
  const DWORD mask = GetPosterTileMask(context->settings);
  const LONG count = GetPosterTileCount(context->settings);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (LONG k = 0; k < count; ++k) {
    const RECT& r = layout.content[k];
    // Rectangle leaves out its right and bottom coordinates, so the added 1 puts the border on
    // r.right and r.bottom themselves. For a tile from 0 to 40 the border lies on pixels 0 and 40
    // and the fill covers 1 to 39.
    Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
    HBRUSH fill = CreateSolidBrush((mask >> k) & 1 ? kExcluded : kIncluded);
    const RECT inside{r.left + 1, r.top + 1, r.right, r.bottom};
    FillRect(dc, &inside, fill);
    DeleteObject(fill);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void DrawTileNumbers(HDC dc, SheetContext* context, const PreviewLayout& layout) {
  const DWORD mask = GetPosterTileMask(context->settings);
  const LONG count = GetPosterTileCount(context->settings);
  HFONT font = CreateNormalPreviewFont(dc, context);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const LONG longer = std::max(layout.pageSize.cx, layout.pageSize.cy);
  const LONG shorter = std::max<LONG>(1, std::min(layout.pageSize.cx, layout.pageSize.cy));
  // Integer division: ratios from 3 to just under 4 count as narrow. ComputePosterSheet cuts
  // longer pages of grid posters to 3, so they land here too. The numbers then move closer to the
  // corner.
  const bool narrow = longer / shorter == 3;
  const LONG dx = narrow ? 2 : 5, dy = narrow ? 1 : 5;
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SetTextColor(dc, kNumber);
  for (LONG k = 0; k < count; ++k) {
    const RECT& r = layout.content[k];
    WCHAR number[4] = {};
    SafeStrPrintfW(number, 4, u"%d", static_cast<int>(k + 1));
    const int length = lstrlenW(number);
    SetBkColor(dc, (mask >> k) & 1 ? kExcluded : kIncluded);
    const RECT clip{r.left + dx, r.top + dy, r.right - 1, r.top + metrics.tmHeight};
    ExtTextOutW(dc, r.left + dx, r.top + dy, ETO_CLIPPED, &clip, number, static_cast<UINT>(length), nullptr);
  }
  // White again before the dotted outlines: in the DC's default opaque mode the gaps of a dotted
  // pen are filled with the background colour, which would otherwise be that of the last tile.
  SetBkColor(dc, kIncluded);
  if (font) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
}

void DrawTileOutlines(HDC dc, const SheetContext* context, const PreviewLayout& layout) {
  const Insets in = TileInsets(context);
  const LONG count = GetPosterTileCount(context->settings);
  HPEN pen = CreatePen(PS_DOT, 1, kOutline);
  HGDIOBJ old = SelectObject(dc, pen);
  for (LONG k = 0; k < count; ++k) {
    const RECT& r = layout.content[k];
    const POINT points[5] = {{r.left + in.left, r.top + in.top},
                             {r.right - in.right, r.top + in.top},
                             {r.right - in.right, r.bottom - in.bottom},
                             {r.left + in.left, r.bottom - in.bottom},
                             {r.left + in.left, r.top + in.top}};
    Polyline(dc, points, 5);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Draws the tile edges that face another tile. In a two by two poster, tile 0 gets its right and
// bottom lines and tile 3 its left and top; outer edges are recognised by comparison with the
// first and last tile.
void DrawCutLines(HDC dc, const SheetContext* context, const PreviewLayout& layout) {
  CDriverSettings* settings = context->settings;
  const Insets in = TileInsets(context);
  const LONG count = GetPosterTileCount(settings);
  if (count <= 0) return;
  const RECT first = layout.content[0], last = layout.content[count - 1];
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  const bool across = settings->IsShapeAcrossOrientation();
  for (LONG k = 0; k < count; ++k) {
    const RECT& r = layout.content[k];
    const LONG l = r.left + in.left, t = r.top + in.top, ri = r.right - in.right, b = r.bottom - in.bottom;
    if (Mode(context) == -4) {
      if (!across) {
        if (k == 0) Line(dc, l, b, ri, b);
        else Line(dc, l, t, ri, t);
      } else {
        if (k == 0) Line(dc, ri, t, ri, b);
        else Line(dc, l, t, l, b);
      }
      continue;
    }
    if (r.left != first.left) Line(dc, l, t, l, b);
    if (r.top != first.top) Line(dc, l, t, ri, t);
    if (r.right != last.right) Line(dc, ri, t, ri, b);
    if (r.bottom != last.bottom) Line(dc, l, b, ri, b);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void DrawTilePictures(HDC dc, SheetContext* context, const PreviewLayout& layout) {
  CDriverSettings* settings = context->settings;
  if (!context->resources) return;
  LONG width = settings->GetPaperWidth(), length = settings->GetPaperLength();
  // Without a usable width and length the other paper size query stands in. The two sides are just
  // compared with each other, so their unit does not matter.
  if (width < 1 || length < 1) {
    SIZE size{};
    settings->GetPaperSizeTenthMm(&size);
    width = size.cx;
    length = size.cy;
  }
  const bool portrait = settings->GetOrientation() != 2;
  const bool matches = (portrait && length >= width) || (!portrait && length < width);
  const bool posterOnly = IsPosterOnly(settings);
  // Paper of 2100 by 2970 in portrait matches and loads 9174, in landscape 9175; poster-only
  // settings take 9178 or 9179.
  HBITMAP bitmap = context->resources->LoadBitmap((matches ? 9174 : 9175) + (posterOnly ? 4 : 0));
  if (!bitmap) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  const LONG mode = Mode(context);
  const bool across = settings->IsShapeAcrossOrientation();
  const LONG g = mode == -4 ? 2 : std::max<LONG>(1, GetPosterTilesPerSide(settings));
  const LONG bw = info.bmWidth, bh = info.bmHeight;
  const bool overlap = GetPosterOptions(settings) & 2;
  LONG sw = bw / g, sh = bh / g, ow = 0, oh = 0;
  // Overlapping slices grow by a twentieth, and the step between them shrinks by two overlaps. For
  // a bitmap 200 wide with two columns, sw 100 gives ow 5 and sw 105; the step is 105 - 10 = 95,
  // so column 1 covers 95 to 200 and ends at the bitmap's edge.
  if (overlap) {
    ow = sw / 20;
    oh = sh / 20;
    sw = (sw * 21) / 20;
    sh = (sh * 21) / 20;
  }
  if (mode == -4) {
    if (across) sh = bh;
    else sw = bw;
  }
  LONG x0 = 0, y0 = 0;
  if (posterOnly) {
    double cw = Width(layout.content[0]), ch = Height(layout.content[0]);
    if (mode == -4) {
      cw += Width(layout.content[1]);
      ch += Height(layout.content[1]);
    }
    // Gives the slices the shape of the tiles, so that the blit does not distort the picture;
    // empty tiles skip it, as they would divide by zero. With a 200 by 200 bitmap, two slices per
    // side and tiles of 50 by 100, t is 100 / 2 = 50. As 2 * 50 is less than 200, the slices
    // become 50 by 100 and start at x0 = (200 - 100) / 2 = 50.
    if (cw > 0 && ch > 0) {
      if (cw < ch) {
        const double t = sh / (ch / cw);
        if (bw <= g * t) sh = static_cast<LONG>(sw * ch / cw), y0 = (bh - g * sh) / 2;
        else sw = static_cast<LONG>(t), x0 = (bw - g * sw) / 2;
      } else {
        const double t = sw / (cw / ch);
        if (bh <= g * t) sw = static_cast<LONG>(sh * cw / ch), x0 = (bw - g * sw) / 2;
        else sh = static_cast<LONG>(t), y0 = (bh - g * sh) / 2;
      }
      if (mode == -4) {
        x0 = bw - sw;
        y0 = bh - sh;
      }
    }
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ oldBitmap = SelectObject(source, bitmap);
  SetStretchBltMode(dc, COLORONCOLOR);
  const Insets in = TileInsets(context);
  const DWORD mask = GetPosterTileMask(settings);
  const LONG count = GetPosterTileCount(settings);
  for (LONG k = 0; k < count; ++k) {
    // In poster-only settings a left-out tile keeps its plain grey; otherwise the picture is still
    // blended over the grey.
    if (posterOnly && ((mask >> k) & 1)) continue;
    const LONG row = mode == -4 ? (across ? 0 : k) : k / g;
    const LONG column = mode == -4 ? (across ? k : 0) : k % g;
    const RECT& r = layout.content[k];
    HRGN clip = CreateRectRgn(r.left, r.top, r.right + 1, r.bottom + 1);
    SelectClipRgn(dc, clip);
    StretchBlt(dc, r.left + in.left, r.top + in.top, Width(r) - in.left - in.right, Height(r) - in.top - in.bottom,
               source, column * (sw - 2 * ow) + x0, row * (sh - 2 * oh) + y0, sw, sh, SRCAND);
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
  }
  SelectObject(source, oldBitmap);
  DeleteDC(source);
  DeleteObject(bitmap);
}

void ShowGuideGroup(HWND dialog, bool show) {
  for (int id = 3604; id <= 3607; ++id) ShowAndEnableControl(dialog, id, show);
  ShowAndEnableControl(dialog, 3608, !show);
}

void OnInitDialog(HWND dialog, SheetContext* context) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(context));
  if (!context) return;
  CDriverSettings* settings = context->settings;
  // The copy must be taken before the first SetPosterOption below, or Cancel would bring back
  // option 4 and the other changes made here.
  if (context->state) {
    if (void* copy = GlobalLock(GlobalAlloc(GHND, kDriverDevModeSize))) {
      std::memcpy(copy, settings->GetDevMode(), kDriverDevModeSize);
      context->state->dialogDevModeCopy = copy;
    }
  }
  // Option 4 is on while the dialog is open and lets the sketch show cut lines even after 3605 has
  // cleared option 8.
  SetPosterOption(settings, 4, 1);
  if (IsPosterOnly(settings)) {
    ShowGuideGroup(dialog, false);
    SetPosterOption(settings, 2, 0);
    SetPosterOption(settings, 1, 0);
  } else {
    ShowGuideGroup(dialog, true);
    const DWORD options = GetPosterOptions(settings);
    // OK can leave option 1 without 8, so either bit means that guide marks were chosen. Option 1
    // selects cut lines (3605) and excludes option 2, the overlap (3606).
    const bool guides = (options & 9) != 0;
    CheckDlgButton(dialog, 3604, guides);
    EnableWindow(GetDlgItem(dialog, 3605), guides);
    EnableWindow(GetDlgItem(dialog, 3606), guides);
    if (guides) {
      CheckRadioButton(dialog, 3605, 3606, (options & 1) ? 3605 : 3606);
      SetPosterOption(settings, 2, !(options & 1));
      SetPosterOption(settings, 8, 1);
    } else {
      SetPosterOption(settings, 2, 0);
      SetPosterOption(settings, 1, 0);
    }
  }
  CreateDialogToolTips(dialog, kToolTipPoster);
}

void OnCommand(HWND dialog, SheetContext* context, int id) {
  CDriverSettings* settings = context->settings;
  SheetState* state = context->state;
  const DWORD options = GetPosterOptions(settings);
  switch (id) {
    case IDOK:
      SetPosterOption(settings, 4, 0);
      // Option 8 survives OK only together with 2, so cut lines are stored as option 1 alone.
      if (!(GetPosterOptions(settings) & 2)) SetPosterOption(settings, 8, 0);
      if (state) FreeGlobalBlock(&state->dialogDevModeCopy);
      RemoveDialogToolTips(kToolTipPoster);
      EndDialog(dialog, IDOK);
      return;
    case IDCANCEL:
      EndDialogRestoringDevMode(dialog, context, state ? &state->dialogDevModeCopy : nullptr, kToolTipPoster, 0);
      return;
    case 3601: ShowPageHelp(dialog, context, 1536); return;
    // Unchecking clears both 1 and 2, so checking the box again starts with the overlap of 3606.
    case 3604: {
      const bool on = IsDlgButtonChecked(dialog, 3604) == BST_CHECKED;
      EnableWindow(GetDlgItem(dialog, 3605), on);
      EnableWindow(GetDlgItem(dialog, 3606), on);
      SetPosterOption(settings, 8, on);
      if (on) {
        SetPosterOption(settings, 2, !(options & 1));
        CheckRadioButton(dialog, 3605, 3606, (options & 1) ? 3605 : 3606);
      } else {
        CheckDlgButton(dialog, 3605, 0);
        CheckDlgButton(dialog, 3606, 0);
        SetPosterOption(settings, 1, 0);
        SetPosterOption(settings, 2, 0);
      }
      break;
    }
    case 3605:
      if (options & 1) return;
      SetPosterOption(settings, 1, 1);
      SetPosterOption(settings, 2, 0);
      SetPosterOption(settings, 8, 0);
      break;
    case 3606:
      if (!(options & 1)) return;
      SetPosterOption(settings, 1, 0);
      SetPosterOption(settings, 2, 1);
      SetPosterOption(settings, 8, 1);
      break;
    default: return;
  }
  PaintPosterSketch(dialog, context);
}

// The layout is computed afresh, because none is kept between messages. Tiles are in the control's
// coordinates and the cursor is in screen coordinates, hence the offset. A click in the gap
// between tiles hits none and changes nothing.
void OnClick(HWND dialog, SheetContext* context) {
  PreviewLayout layout{};
  ComputePosterSketch(dialog, context, &layout);
  RECT window{};
  GetWindowRect(GetDlgItem(dialog, 3602), &window);
  POINT cursor{};
  GetCursorPos(&cursor);
  CDriverSettings* settings = context->settings;
  const LONG count = GetPosterTileCount(settings);
  for (LONG k = 0; k < count; ++k) {
    RECT tile = layout.content[k];
    OffsetRect(&tile, window.left, window.top);
    if (!PtInRect(&tile, cursor)) continue;
    SetPosterTileMask(settings, TogglePosterTile(GetPosterTileMask(settings), k, Mode(context)));
    PaintPosterSketch(dialog, context);
    return;
  }
}

}  // namespace

// Mode -1 has four tiles, so mask 7 with a click on tile 3 would become 15 and stays 7, while a
// click on tile 0 gives 6. Other modes and tiles outside 0 to 15 return the mask as it was.
DWORD TogglePosterTile(DWORD mask, LONG tile, LONG layoutMode) {
  DWORD all = 0;
  switch (layoutMode) {
    case -4: all = 3; break;
    case -1: all = 15; break;
    case -2: all = 511; break;
    case -3: all = 0xFFFF; break;
    default: return mask;
  }
  if (tile < 0 || tile >= 16) return mask;
  const DWORD toggled = (mask ^ (1u << tile)) & 0xFFFF;
  return (toggled & all) == all ? mask : toggled;
}

// Just the size of the sheet counts in the end: the positions set in the branches are replaced by
// the centred ones below. Ratios are kept in thousandths: a page of 297 by 210 in an area 100 wide
// gives 707 * 100 / 1000 = 70, a sheet of 100 by 70.
void ComputePosterSheet(const SheetContext* context, PreviewLayout* layout, const RECT& client) {
  CDriverSettings* settings = context->settings;
  const RECT a = layout->area;
  const LONG aw = Width(a), ah = Height(a);
  LONG pw = std::max<LONG>(1, layout->pageSize.cx), ph = std::max<LONG>(1, layout->pageSize.cy);
  RECT sheet{};
  if (Mode(context) == -4) {
    if (settings->IsShapeAcrossOrientation()) {
      const LONG s = aw * ((ph * 1000) / pw) / 1000;
      const LONG t = (aw - s) / 2 + a.top;
      sheet = RECT{a.left, t, a.right, t + s};
    } else {
      const LONG r = (pw * 1000) / ph;
      LONG s = ah;
      if (aw - 10 < (ah * r) / 1000) s = aw - 10;
      const LONG w = (s * r) / 1000;
      const LONG l = (s - w) / 2 + a.left;
      sheet = RECT{l, a.top, l + w, a.bottom};
    }
  } else if (ph < pw) {
    if (pw / ph > 3) pw = layout->pageSize.cx = 3 * ph;
    sheet = RECT{a.left, a.top, a.left + aw, a.top + ((ph * 1000) / pw) * aw / 1000};
  } else {
    if (ph != pw && ph / pw > 3) ph = layout->pageSize.cy = 3 * pw;
    LONG w = ((pw * 1000) / ph) * ah / 1000;
    LONG height = ah;
    if (aw < w) w = height = aw;
    sheet = RECT{a.left, a.top, a.left + w, a.top + height};
  }
  const LONG sw = Width(sheet), sh = Height(sheet);
  // Tiles end 5 pixels short of their cells, so half of that gap is added to centre what is
  // visible: a client width of 200 and a sheet width of 100 give left 52, with tiles from 52 to
  // 147.
  const LONG left = (Width(client) - sw + 5) / 2, top = (Height(client) - sh + 5) / 2;
  layout->cells[0][0] = RECT{left, top, left + sw, top + sh};
}

// Splits the printable area row by row, so the index in content is also the tile's bit in the
// mask. Multiplying before dividing spreads the rounding: a width of 100 in three columns starts
// them at 0, 33 and 66 and ends them at 28, 61 and 95.
void ComputePosterTiles(const SheetContext* context, PreviewLayout* layout) {
  CDriverSettings* settings = context->settings;
  const RECT p = layout->printable[0][0];
  const LONG pw = Width(p), ph = Height(p);
  const LONG mode = Mode(context);
  LONG k = GetPosterTilesPerSide(settings);
  if (mode == -4) {
    const bool across = settings->IsShapeAcrossOrientation();
    for (LONG t = 0; t < 2; ++t) {
      layout->content[t] = across ? RECT{p.left + (t * pw) / 2, p.top + ph / 4, p.left + ((t + 1) * pw) / 2 - 5,
                                         p.top + (3 * ph) / 4}
                                  : RECT{p.left + pw / 4, p.top + (t * ph) / 2, p.left + (3 * pw) / 4,
                                         p.top + ((t + 1) * ph) / 2 - 5};
    }
    k = 2;
  } else if (k > 0) {
    for (LONG i = 0; i < k; ++i)
      for (LONG j = 0; j < k; ++j)
        layout->content[i * k + j] = RECT{p.left + (j * pw) / k, p.top + (i * ph) / k,
                                          p.left + ((j + 1) * pw) / k - 5, p.top + ((i + 1) * ph) / k - 5};
  } else {
    return;
  }
  const LONG h = Height(layout->content[0]), w = Width(layout->content[0]);
  for (LONG t = 0; t < k; ++t) {
    if (h < 1) layout->content[t].bottom += 1 - h;
    if (w < 1) layout->content[t].right += 1 - w;
  }
}

// Centres the document's shape in each tile by trimming two opposite sides. For a tile of 100 by
// 100 and a document of 210 by 297, r is 1414, above 1000, so d = (100000 - 100 * 707) / 2000 = 14
// comes off the left and the right.
void FitPosterTileImages(const SheetContext* context, PreviewLayout* layout) {
  const LONG n = GetPosterTileCount(context->settings);
  const LONG w = std::max<LONG>(1, Width(layout->content[0])), h = Height(layout->content[0]);
  const LONG dw = std::max<LONG>(1, layout->documentSize.cx), dh = std::max<LONG>(1, layout->documentSize.cy);
  const LONG r = (dh * 1000) / dw;
  for (LONG k = 0; k < n; ++k) {
    RECT image = layout->content[k];
    if (r < (h * 1000) / w) {
      const LONG d = (h * 1000 - w * r) / 2000;
      image.top += d;
      image.bottom -= d;
    } else {
      const LONG d = (w * 1000 - h * ((dw * 1000) / dh)) / 2000;
      image.left += d;
      image.right -= d;
    }
    layout->image[k] = image;
  }
}

// The sketch lives in the largest centred square of the control: a client of 300 by 200 gives a
// frame of 200 by 200 starting at x 50, and an area 5 pixels inside it.
void ComputePosterSketch(HWND dialog, const SheetContext* context, PreviewLayout* layout) {
  CDriverSettings* settings = context->settings;
  RECT client{};
  GetClientRect(GetDlgItem(dialog, 3602), &client);
  RECT frame = client;
  const LONG side = std::min(Width(client), Height(client));
  frame.left += (Width(client) - side) / 2;
  frame.top += (Height(client) - side) / 2;
  frame.right = frame.left + side;
  frame.bottom = frame.top + side;
  layout->frame = frame;
  const LONG output = settings->GetOutputPaperSize();
  ComputeSketchPaperFrame(context, output, layout);
  ComputeSketchMargins(context, output, layout);
  ComputeSketchDocumentFrame(context, settings->GetPaperSize(), layout);
  // Two sheets side by side are laid out with the sides exchanged. The swap has to follow the
  // three calls that fill the sizes and come before ComputePosterSheet, which reads them.
  if (Mode(context) == -4 && settings->IsShapeAcrossOrientation()) {
    std::swap(layout->paperSize.cx, layout->paperSize.cy);
    std::swap(layout->pageSize.cx, layout->pageSize.cy);
    std::swap(layout->documentSize.cx, layout->documentSize.cy);
  }
  layout->area = RECT{frame.left + 5, frame.top + 5, frame.right - 5, frame.bottom - 5};
  ComputePosterSheet(context, layout, client);
  layout->printable[0][0] = layout->cells[0][0];
  ComputePosterTiles(context, layout);
  FitPosterTileImages(context, layout);
}

// Composes the sketch in a memory bitmap and copies it over in one step, so no half-drawn state
// shows. Numbers come after the pictures to stay readable, outlines and cut lines last.
void PaintPosterSketch(HWND dialog, SheetContext* context) {
  HWND control = GetDlgItem(dialog, 3602);
  if (!control) return;
  RECT client{};
  GetClientRect(control, &client);
  const LONG width = Width(client) - 2, height = Height(client) - 2;
  if (width <= 0 || height <= 0) return;
  HDC dc = GetDC(control);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  HBRUSH background = CreateSolidBrush(kBackground);
  const RECT all{0, 0, width, height};
  FillRect(memory, &all, background);
  DeleteObject(background);
  PreviewLayout layout{};
  layout.hdc = memory;
  ComputePosterSketch(dialog, context, &layout);
  DrawTileFrames(memory, context, layout);
  DrawTilePictures(memory, context, layout);
  DrawTileNumbers(memory, context, layout);
  if (!IsPosterOnly(context->settings)) {
    DrawTileOutlines(memory, context, layout);
    const DWORD options = GetPosterOptions(context->settings);
    if ((options & 1) && (options & (8 | 4))) DrawCutLines(memory, context, layout);
  }
  BitBlt(dc, client.left + 1, client.top + 1, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(control, dc);
}

INT_PTR PosterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OnInitDialog(dialog, reinterpret_cast<SheetContext*>(lParam));
    return 0;
  }
  // Messages can arrive before WM_INITDIALOG, when no context is stored yet.
  SheetContext* context = ContextOf(dialog);
  if (!context) return 0;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(dialog, &paint);
      PaintPosterSketch(dialog, context);
      EndPaint(dialog, &paint);
      break;
    }
    case WM_NOTIFY: HandleToolTipGetDispInfo(reinterpret_cast<NMHDR*>(lParam), context, kToolTipPoster); break;
    case WM_HELP:
      ShowControlHelp(dialog, static_cast<HWND>(reinterpret_cast<HELPINFO*>(lParam)->hItemHandle), 12,
                      kPosterHelpTable);
      break;
    case WM_CONTEXTMENU: ShowControlHelp(dialog, dialog, 10, kPosterHelpTable); break;
    case WM_COMMAND: OnCommand(dialog, context, LOWORD(wParam)); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnClick(dialog, context); break;
    default: break;
  }
  return 0;
}
