/*
 * Works out the geometry of the page sketch and draws nothing itself. Paper records, margin
 * entries and settings are first turned into sizes and margins in 1/360 inch, which are then
 * scaled to pixels inside the sketch area. The steps share one PreviewLayout and each reads what
 * earlier ones wrote: sizes and area give the cells, cells give the outlines and printable areas,
 * and those give the content and image rectangles. ComputeSketchLayout runs them in that order,
 * and the frame must be set before it is called. Divisions are integer, mostly through factors of
 * 1000, so results are rounded down by up to a pixel or so.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "driver/ui/config/files/UcfFileRecords.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/preview/PreviewLayout.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "driver/ui/sheetsupport/sheet/SheetContext.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/RectFunctions.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

// Paper record fields.
constexpr std::size_t kUnitFlags = 4, kKind = 6, kWidth = 8, kHeight = 12, kSourceFlags = 16,
                      kMarginIndex = 28, kAlternateMarginIndex = 30, kExpansionIndex = 32;

CDriverSettings* Settings(const SheetContext* context) { return context->settings; }
// The cast to SHORT keeps the sign of a 16-bit mode. Negative modes spread one page over several
// tiles, while 2 and 3 put several pages on one sheet.
LONG Mode(const SheetContext* context) { return static_cast<SHORT>(Settings(context)->GetLayoutMode()); }
bool Portrait(const SheetContext* context) { return Settings(context)->GetOrientation() == 1; }
bool Across(const SheetContext* context) { return SettingsShapeAcrossOrientation(context) != 0; }
bool Rotated(const SheetContext* context) { return Settings(context)->IsMarginMirrored() != 0; }

// Little-endian and sign-extended, so an index stored as 0xFFFF reads as -1, which Entry turns
// into an empty rectangle.
LONG I16(const PaperRecord56& r, std::size_t at) { return static_cast<SHORT>(LoadLE16(r.bytes + at)); }
LONG I32(const PaperRecord56& r, std::size_t at) { return static_cast<LONG>(LoadLE32(r.bytes + at)); }

// Reads four 32-bit values in the order left, top, right, bottom. A negative index or a failed
// copy gives zero margins, so callers need no check of their own.
RECT Entry(CDriverSettings* settings, LONG index) {
  BYTE frame[16] = {};
  if (index < 0 || !settings->CopyRow16a(static_cast<UINT>(index), frame, sizeof frame)) return RECT{};
  return {static_cast<LONG>(LoadLE32(frame)), static_cast<LONG>(LoadLE32(frame + 4)),
          static_cast<LONG>(LoadLE32(frame + 8)), static_cast<LONG>(LoadLE32(frame + 12))};
}

// 254 tenths of a millimetre make one inch. Adding 127, half the divisor, rounds to the nearest
// unit for values that are not negative: 2100 (210 mm) gives 756127 / 254 = 2976.
LONG TenthMmTo360(LONG v) { return (v * 360 + 127) / 254; }

// The 180-degree turn of margins.
RECT Turned(const RECT& m) { return {m.right, m.bottom, m.left, m.top}; }

// The equal-margins rule and the turn of rule 3.
void EqualiseAndTurn(const SheetContext* context, const PaperRecord56& record, RECT* m) {
  CDriverSettings* settings = Settings(context);
  if (settings->TestOptionFlagsC(0x1)) {
    m->left = m->right = std::max(m->left, m->right);
    // Records of kind 3 do not simply take the larger of top and bottom. With top 30 and bottom
    // 60, bottom stays 60 and top becomes 30 + 60 - 42 = 48; a bottom below 42 is replaced by top.
    if (I16(record, kKind) == 3) {
      if (m->bottom < 42) m->bottom = m->top;
      else m->top = m->top + m->bottom - 42;
    } else {
      m->top = m->bottom = std::max(m->top, m->bottom);
    }
  }
  // The turn must come last: the kind 3 rule treats top and bottom differently and expects them as
  // the record has them.
  if (Rotated(context)) *m = Turned(*m);
}

// Rule 3: the margin entry, equalised and turned.
RECT FrameMargins(const SheetContext* context, const PaperRecord56& record) {
  const bool alternate = Settings(context)->TestOptionFlagsC(0x2) != 0;
  RECT m = Entry(Settings(context), I16(record, alternate ? kAlternateMarginIndex : kMarginIndex));
  EqualiseAndTurn(context, record, &m);
  return m;
}

// A rotation is a quarter turn counter-clockwise: the sides swap, the old top margin becomes the
// left one, the right becomes the top, the bottom becomes the right and the left becomes the
// bottom.
void Orient(const SIZE& size, const RECT& margins, bool rotate, SIZE* sizeOut, RECT* marginsOut) {
  if (rotate) {
    *sizeOut = {size.cy, size.cx};
    *marginsOut = {margins.top, margins.right, margins.bottom, margins.left};
  } else {
    *sizeOut = size;
    *marginsOut = margins;
  }
}

LONG Width(const RECT& r) { return r.right - r.left; }
LONG Height(const RECT& r) { return r.bottom - r.top; }

// Gives 1/360 inch from either unit. A metric value is in tenths of a millimetre; otherwise the
// factors 360/254 and 254/100 combine to 3.6, which fits hundredths of an inch. The intermediate
// result is already rounded, so 100 becomes 142 and then 361.
LONG BindingMargin(const SheetContext* context) {
  CDriverSettings* settings = Settings(context);
  const LONG v = settings->GetBindingMargin();
  return settings->IsMarginMetric() ? TenthMmTo360(v) : ((TenthMmTo360(v)) * 254 + 50) / 100;
}

// The pixel margins of a frame (1/360 inch) on a cell of sw x sh for a
// page of pw x ph.
RECT PixelMargins(const RECT& M, LONG sw, LONG sh, const SIZE& page) {
  // A page without a positive size gives zero margins instead of a division by zero. Otherwise a
  // margin of 180 on a page 3060 wide, drawn 100 pixels wide, is 18000000 / 3060 = 5882, then 5
  // pixels. The product with 1000 must fit in a LONG, so margin times cell size has to stay below
  // about 2.1 million.
  if (page.cx <= 0 || page.cy <= 0) return RECT{};
  return {((M.left * sw * 1000) / page.cx) / 1000, ((M.top * sh * 1000) / page.cy) / 1000,
          ((M.right * sw * 1000) / page.cx) / 1000, ((M.bottom * sh * 1000) / page.cy) / 1000};
}

// The document's printable size; false when a side is not positive.
bool DocumentPrintable(const PreviewLayout* layout, LONG* ow, LONG* oh) {
  *ow = layout->documentSize.cx - layout->documentMargins.right - layout->documentMargins.left;
  *oh = layout->documentSize.cy - layout->documentMargins.bottom - layout->documentMargins.top;
  // Callers divide by both sides, so they may use them only when this is true.
  return *ow > 0 && *oh > 0;
}

}  // namespace

// Modes -1, -2 and -3 give 2, 3 and 4 tiles per side. Mode -4 also gives 2, but its tiles lie
// along one direction only, so its callers treat it apart.
LONG SketchTilesPerSide(LONG mode) {
  if (mode >= -3 && mode <= -1) return -mode + 1;
  return mode == -4 ? 2 : 1;
}

LONG SketchPagesPerSheet(LONG mode) { return mode == 2 ? 2 : mode == 3 ? 4 : 1; }

BOOL SettingsAspectBelowDouble(const SheetContext* context) { return Settings(context)->IsAspectBelowDouble(); }
BOOL SettingsShapeAcrossOrientation(const SheetContext* context) {
  return Settings(context)->IsShapeAcrossOrientation();
}

// Searches the built-in papers first, so they win over a user paper with the same id. The returned
// index counts within the list that isUser names. An entry whose copy fails is passed over and the
// search goes on; -1 means not found, and isUser is then left unset.
LONG FindPaperRecord(const SheetContext* context, LONG paperId, PaperRecord56* record, BOOL* isUser) {
  CDriverSettings* settings = Settings(context);
  LONG papers = 0;
  settings->GetRow56Count(&papers);
  for (LONG i = 0; i < papers; ++i) {
    if (settings->IsPaperCodeAt(paperId, i) && settings->CopyRow56(static_cast<UINT>(i), record->bytes, 56)) {
      *isUser = 0;
      return i;
    }
  }
  LONG users = 0;
  settings->GetUsedPaperCount(&users);
  for (LONG k = 0; k < users; ++k) {
    LONG id = 0;
    BYTE full[sizeof(ucf::PaperRecord)];
    if (settings->GetPaperId(k, &id) && id == paperId && settings->CopyPaperRecord(k, full, sizeof full)) {
      // The first 56 bytes of a user record are read with the same field offsets as a built-in
      // one, so later code needs isUser only for the units.
      std::memcpy(record->bytes, full, 56);
      *isUser = 1;
      return k;
    }
  }
  return -1;
}

void ComputePaperExtent(const SheetContext* context, const PaperRecord56& record, BOOL isUser, SIZE* size) {
  CDriverSettings* settings = Settings(context);
  LONG width = I32(record, kWidth), height = I32(record, kHeight);
  // Built-in sizes are used as 1/360 inch directly, but user sizes are in the unit that bit 0 of
  // the flags names. Without that bit, 850 becomes (306000 + 50) / 100 = 3060.
  if (isUser) {
    const bool metric = (I16(record, kUnitFlags) & 0x1) != 0;
    width = metric ? TenthMmTo360(width) : (width * 360 + 50) / 100;
    height = metric ? TenthMmTo360(height) : (height * 360 + 50) / 100;
  }
  LONG entryIndex = I16(record, kExpansionIndex);
  if (TestModelFeature(settings, 0x8000)) {
    const LONG level = settings->GetWord476();
    // Levels 0 to 4 choose one of five consecutive 16-bit indexes, at offsets 32 to 40. Any other
    // level gives -1 and so no expansion.
    entryIndex = level >= 0 && level <= 4 ? I16(record, kExpansionIndex + 2 * static_cast<std::size_t>(level)) : -1;
  }
  const RECT e = Entry(settings, entryIndex);
  const bool jobFlag4 = settings->TestPrintFlags(4) != 0;
  // The expansion entry is in tenths of a millimetre. Both sides are summed before converting, so
  // rounding happens once: 25 + 25 adds 71. Job flag 4 enlarges both directions, the other flag
  // only the width.
  if (settings->TestPrintFlagsC(8) || jobFlag4) width += ((e.left + e.right) * 360 + 127) / 254;
  if (jobFlag4) height += ((e.top + e.bottom) * 360 + 127) / 254;
  *size = {width, height};
}

// Fills paperSize and paperMargins. If the paper is unknown it returns 0 and leaves both as they
// were.
BOOL ComputeSketchPaperFrame(const SheetContext* context, LONG paperId, PreviewLayout* layout) {
  PaperRecord56 record{};
  BOOL isUser = 0;
  if (FindPaperRecord(context, paperId, &record, &isUser) < 0) return 0;
  const RECT margins = FrameMargins(context, record);
  SIZE size{};
  ComputePaperExtent(context, record, isUser, &size);
  const LONG mode = Mode(context);
  const bool portrait = Portrait(context);
  bool rotate = mode == -4 ? !(portrait && Across(context)) : !portrait;
  // Mode 2 makes the sheet wide for portrait pages and tall for landscape ones, whichever way the
  // paper record itself lies. Portrait on a tall record is rotated, portrait on a wide one is not.
  if (mode == 2) rotate = !((portrait && size.cy < size.cx) || (!portrait && size.cx <= size.cy));
  Orient(size, margins, rotate, &layout->paperSize, &layout->paperMargins);
  return 1;
}

// Fills pageSize and pageMargins, the frame from which the cells and printable areas are later
// scaled. Unlike ComputeSketchPaperFrame it adjusts the margins for borderless printing and for
// the width the paper source allows.
BOOL ComputeSketchMargins(const SheetContext* context, LONG paperId, PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  PaperRecord56 record{};
  BOOL isUser = 0;
  if (FindPaperRecord(context, paperId, &record, &isUser) < 0) return 0;
  SIZE size{};
  ComputePaperExtent(context, record, isUser, &size);
  // The printable margins: the entry, the borderless edges, the source's width.
  RECT m = Entry(settings, I16(record, settings->TestOptionFlagsC(0x2) ? kAlternateMarginIndex : kMarginIndex));
  const bool jobFlag4 = settings->TestPrintFlags(4) != 0;
  // These flags clear margins per direction: one for left and right, one for top and bottom, and
  // job flag 4 for all four edges.
  if (settings->TestPrintFlagsC(8) || jobFlag4) m.left = m.right = 0;
  if (settings->TestPrintFlagsC(1) || jobFlag4) m.top = m.bottom = 0;
  const LONG sources = GetSourceEntryCount(settings);
  LONG source = 0, maxWidth = 0;
  for (; source < sources; ++source)
    if (GetSourceEntrySource(settings, source) == settings->GetDefaultSource()) break;
  if (source < sources) settings->GetRow64Dword48(static_cast<UINT>(source), &maxWidth);
  const DWORD limits = static_cast<DWORD>(I32(record, kSourceFlags));
  // Each source has two bits in the flags, and the lower one switches its width limit on; the test
  // against 32 keeps the shift within the DWORD. The right margin takes up the excess: width 3060,
  // left 60 and limit 2880 give a right margin of 120.
  if (2 * source < 32 && (limits & (1u << (2 * source))) && maxWidth < size.cx - m.right - m.left)
    m.right = size.cx - m.left - maxWidth;
  // Done after the source limit, so that with equal margins a widened right margin is carried over
  // to the left as well.
  EqualiseAndTurn(context, record, &m);
  const LONG mode = Mode(context);
  const bool portrait = Portrait(context), across = Across(context);
  switch (mode) {
    // Mode 2 rotates in portrait, the reverse of the single-page modes, because two upright pages
    // side by side need a sheet lying on its side.
    case 2: Orient(size, m, portrait, &layout->pageSize, &layout->pageMargins); break;
    case -4:
      // Reduces to rotating exactly when portrait and across differ.
      Orient(size, m, !((portrait && across) || (!portrait && !across)), &layout->pageSize, &layout->pageMargins);
      break;
    case 1: case 3: case -1: case -2: case -3:
      Orient(size, m, !portrait, &layout->pageSize, &layout->pageMargins);
      break;
    default: break;
  }
  return 1;
}

// Describes the page of the document rather than the output sheet, so mode 2 gets no special turn
// here. DocumentPrintable takes the proportions of the images from these fields.
BOOL ComputeSketchDocumentFrame(const SheetContext* context, LONG paperId, PreviewLayout* layout) {
  PaperRecord56 record{};
  BOOL isUser = 0;
  if (FindPaperRecord(context, paperId, &record, &isUser) < 0) return 0;
  const RECT margins = FrameMargins(context, record);
  SIZE size{};
  ComputePaperExtent(context, record, isUser, &size);
  const bool portrait = Portrait(context), across = Across(context);
  const bool rotate = Mode(context) == -4 ? !((portrait && across) || (!portrait && !across)) : !portrait;
  Orient(size, margins, rotate, &layout->documentSize, &layout->documentMargins);
  return 1;
}

void ComputePanelSketchArea(const SheetContext* context, PreviewLayout* layout) {
  const LONG w = Width(layout->frame), h = Height(layout->frame);
  RECT& a = layout->area;
  // The area is a square with sides of 4/10 of the frame width. With a width of 200 and a height
  // of 150 it starts 96 + 10 = 106 from the frame's left and spans 80, from 55 to 135 vertically.
  a.left = layout->frame.left + ((w * 6) / 10) * 4 / 5 + 10;
  a.right = a.left + (w * 4) / 10;
  a.top = h / 2 - 20;
  a.bottom = a.top + (w * 4) / 10;
  // Zeroed first, so that without a device context the shift below still has a defined value,
  // counting only the 2 extra pixels.
  TEXTMETRICW metrics{};
  if (layout->hdc) GetTextMetricsW(layout->hdc, &metrics);
  // One feature moves the area up by a text line, the other down by one; with both they cancel. A
  // text height of 16 makes the step 18 pixels.
  const LONG lines = (TestModelFeature(Settings(context), 0x4000000) ? 1 : 0) -
                     (TestModelFeature(Settings(context), 0x8000000) ? 1 : 0);
  const LONG shift = (metrics.tmHeight + 2) * lines;
  a.top -= shift;
  a.bottom -= shift;
}

void ComputeSheetAndTiles(const SheetContext* context, PreviewLayout* layout) {
  const LONG pw = layout->pageSize.cx, ph = layout->pageSize.cy;
  if (pw <= 0 || ph <= 0) return;
  const RECT& area = layout->area;
  const LONG aw = Width(area), ah = Height(area);
  const LONG mode = Mode(context);
  const bool across = Across(context);
  RECT& sheet = layout->cells[0][0];
  // The sheet holds two tiles, hence the doubled ph. For a page of 3060 x 3960 in a 100-pixel
  // square with across set, 3060000 / 7920 = 386 gives a height of 38, starting 31 pixels down.
  if (mode == -4) {
    if (across) {
      const LONG s = ah * ((pw * 1000) / (ph * 2)) / 1000, t = (ah - s) / 2 + area.top;
      sheet = {area.left, t, area.right, t + s};
    } else {
      const LONG s = aw * ((pw * 1000) / (ph * 2)) / 1000, l = (aw - s) / 2 + area.left;
      sheet = {l, area.top, l + s, area.bottom};
    }
  } else if (ph < pw) {
    // The longer side fills the area and the shorter one is centred. The width aw serves for both
    // directions, which relies on the area being square, as ComputeSketchLayout and
    // ComputePanelSketchArea make it. A 3060 x 3960 page in 100 pixels is 77 wide with 11 to its
    // left.
    const LONG s = aw * ((ph * 1000) / pw) / 1000, t = (aw - s) / 2 + area.top;
    sheet = {area.left, t, area.right, t + s};
  } else {
    const LONG s = aw * ((pw * 1000) / ph) / 1000, l = (aw - s) / 2 + area.left;
    sheet = {l, area.top, l + s, area.bottom};
  }
  if (mode >= 0) return;
  // Copied before the loops, because sheet refers to cells[0][0], which the first tile overwrites.
  const LONG sw = Width(sheet), sh = Height(sheet), x0 = sheet.left, y0 = sheet.top;
  // The index order differs from the grid below. Here tiles side by side vary the first index and
  // stacked ones the second, while the grid uses row, then column. Code that visits the cells must
  // follow the same rule.
  if (mode == -4) {
    if (across) {
      const LONG tw = (sw * 100) / 2 - 2;
      for (LONG i = 0; i < 2; ++i)
        layout->cells[i][0] = {x0 + (i * tw) / 100 + 2 * i, y0, x0 + ((i + 1) * tw) / 100 + 2 * i, y0 + sh};
    } else {
      const LONG th = (sh * 100) / 2 - 2;
      for (LONG i = 0; i < 2; ++i)
        layout->cells[0][i] = {x0, y0 + (i * th) / 100 + 2 * i, x0 + sw, y0 + ((i + 1) * th) / 100 + 2 * i};
    }
    return;
  }
  const LONG n = -mode + 1;
  // Tile sizes are kept in hundredths of a pixel so that rounding does not add up across the row.
  // The 2-pixel gaps are added to the positions: a sheet 90 wide with n = 3 gives tw = 2996 and
  // columns 0-29, 31-61 and 63-93.
  const LONG tw = (sw * 100) / n - (2 * n - 2), th = (sh * 100) / n - (2 * n - 2);
  for (LONG i = 0; i < n; ++i)
    for (LONG j = 0; j < n; ++j)
      layout->cells[i][j] = {x0 + (j * tw) / 100 + 2 * j, y0 + (i * th) / 100 + 2 * i,
                             x0 + ((j + 1) * tw) / 100 + 2 * j, y0 + ((i + 1) * th) / 100 + 2 * i};
}

// Sizes the single cell of a booklet as half the page. A 3060 x 3960 page in 100 pixels becomes
// 100 x 38 when bound at edge 2, and 64 x 100 otherwise.
void ComputeBookletSheet(const SheetContext* context, PreviewLayout* layout) {
  const LONG pw = layout->pageSize.cx, ph = layout->pageSize.cy;
  if (pw <= 0 || ph <= 0) return;
  const RECT& area = layout->area;
  const LONG aw = Width(area);
  RECT& sheet = layout->cells[0][0];
  if (Settings(context)->IsBindingEdge2()) {
    const LONG s = ((pw * 1000) / 2 / ph) * aw / 1000, t = (aw - s) / 2 + area.top;
    sheet = {area.left, t, area.right, t + s};
  } else {
    const LONG s = ((ph * 1000) / 2 / pw) * aw / 1000, l = (aw - s) / 2 + area.left;
    sheet = {l, area.top, l + s, area.bottom};
  }
  // The sheet can outgrow the area only when one page side is more than twice the other. Landscape
  // then corrects the vertical direction and portrait the horizontal one, and the tests for zero
  // guard the divisions.
  if (!Portrait(context)) {
    if (sheet.top < area.top) {
      const LONG old = sheet.top;
      sheet.top = area.top;
      sheet.bottom += old < 0 ? -old : old;
    }
    if (sheet.bottom > area.bottom && sheet.bottom != 0) {
      const LONG b = sheet.bottom;
      sheet.bottom = area.bottom;
      const LONG s = ((area.bottom * 1000) / b) * aw / 1000;
      sheet.left = (aw - s) / 2 + area.left;
      sheet.right = sheet.left + s;
    }
  } else {
    if (sheet.left < area.left) {
      const LONG old = sheet.left;
      sheet.left = area.left;
      sheet.right += old < 0 ? -old : old;
    }
    if (sheet.right > area.right && sheet.right != 0) {
      const LONG r = sheet.right;
      sheet.right = area.right;
      const LONG s = ((area.right * 1000) / r) * aw / 1000;
      sheet.top = (aw - s) / 2 + area.top;
      sheet.bottom = sheet.top + s;
    }
  }
}

// Chooses the corner that BuildPageOutline cuts off: 0 is top left, 1 top right, 2 bottom left, 3
// bottom right. Mirrored margins move the fold to the opposite corner, matching the 180-degree
// turn of the margins. Modes 2 and -4 swap the portrait and landscape rows. Any other unlisted
// mode gives -1, meaning no outline.
LONG GetFoldedCornerKind(const SheetContext* context) {
  const LONG mode = Mode(context);
  const bool portrait = Portrait(context), rotated = Rotated(context);
  static constexpr LONG kSingle[2][2] = {{0, 3}, {2, 1}};  // [landscape][rotated]
  static constexpr LONG kDouble[2][2] = {{2, 1}, {0, 3}};
  switch (mode) {
    case 1: case 3: case -1: case -2: case -3: return kSingle[portrait ? 0 : 1][rotated ? 1 : 0];
    case 2: case -4: return kDouble[portrait ? 0 : 1][rotated ? 1 : 0];
    default: return -1;
  }
}

// Points 0 to 4 run round the sheet without its folded corner, and point 5 is the inner tip of the
// fold, so closing the polygon from 5 back to 0 draws the flap.
void BuildPageOutline(const RECT& cell, POINT p[6], LONG kind) {
  const auto s16 = [](LONG v) { return static_cast<LONG>(static_cast<SHORT>(v)); };
  const LONG l = s16(cell.left), t = s16(cell.top), r = s16(cell.right), b = s16(cell.bottom);
  // The fold is a tenth of the longer side, so it stays a square: a cell of 77 x 100 gets a fold
  // of 10.
  const LONG d = s16(std::max((r - l) / 10, (b - t) / 10));
  POINT q[6];
  switch (kind) {
    case 0: q[0] = {l, t + d}; q[1] = {l, b}; q[2] = {r, b}; q[3] = {r, t}; q[4] = {l + d, t}; q[5] = {l + d, t + d}; break;
    case 1: q[0] = {r, t + d}; q[1] = {r, b}; q[2] = {l, b}; q[3] = {l, t}; q[4] = {r - d, t}; q[5] = {r - d, t + d}; break;
    case 2: q[0] = {l + d, b}; q[1] = {r, b}; q[2] = {r, t}; q[3] = {l, t}; q[4] = {l, b - d}; q[5] = {l + d, b - d}; break;
    default: q[0] = {r - d, b}; q[1] = {l, b}; q[2] = {l, t}; q[3] = {r, t}; q[4] = {r, b - d}; q[5] = {r - d, b - d}; break;
  }
  for (int i = 0; i < 6; ++i) p[i] = {s16(q[i].x), s16(q[i].y)};
}

void BuildPageOutlines(const SheetContext* context, PreviewLayout* layout) {
  const LONG kind = GetFoldedCornerKind(context);
  if (kind < 0) return;
  ForEachSketchCell(Mode(context), Across(context),
                    [&](LONG i, LONG j) { BuildPageOutline(layout->cells[i][j], layout->outlines[i][j], kind); });
}

void ComputePrintableAreas(const SheetContext* context, PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  RECT M = layout->pageMargins;
  const LONG bm = BindingMargin(context);
  const bool equal = settings->TestOptionFlagsC(0x1) != 0;
  // The binding margin replaces the page margin at the bound edge and is not added to it. With
  // equal margins the opposite edge gets the same value.
  if (settings->IsBindingEdge0()) {
    M.left = bm;
    if (equal) M.right = bm;
  } else if (settings->IsBindingEdge1()) {
    M.right = bm;
    if (equal) M.left = bm;
  } else if (settings->IsBindingEdge2()) {
    M.top = bm;
    if (equal) M.bottom = bm;
  }
  const RECT& sheet = layout->cells[0][0];
  // The cells of a sheet have the same size to within rounding, so the margins of the first one
  // serve for all.
  RECT px = PixelMargins(M, Width(sheet), Height(sheet), layout->pageSize);
  // With job flag 4 even the binding margin disappears, leaving just the 1-pixel inset that keeps
  // the area inside the drawn outline.
  if (settings->TestPrintFlags(4)) px = RECT{};
  ForEachSketchCell(Mode(context), Across(context), [&](LONG i, LONG j) {
    const RECT& c = layout->cells[i][j];
    layout->printable[i][j] = {c.left + 1 + px.left, c.top + 1 + px.top, c.right - px.right - 1,
                               c.bottom - px.bottom - 1};
  });
}

void ComputeBookletPrintableArea(const SheetContext* context, PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  RECT M = layout->pageMargins;
  const LONG bm = BindingMargin(context);
  const bool left = settings->IsBindingEdge0() != 0, right = settings->IsBindingEdge1() != 0;
  const bool top = settings->IsBindingEdge2() != 0;
  // The booklet sheet is the page turned by a quarter, so a binding at left or right is stored as
  // the top margin, and one at the top as the left margin. The rectangles below then put m.top or
  // m.left back at the bound edge.
  if (left || right) M.top = bm;
  if (top) M.left = bm;
  const RECT& S = layout->cells[0][0];
  const RECT m = PixelMargins(M, Width(S), Height(S), layout->pageSize);
  const bool portrait = Portrait(context);
  RECT P{};
  if (left)
    P = portrait ? RECT{S.left + m.top, S.top + m.right, S.right - m.bottom, S.bottom - m.left}
                 : RECT{S.left + m.top, S.top + m.left, S.right - m.bottom, S.bottom - m.right};
  else if (right)
    P = portrait ? RECT{S.left + m.bottom, S.top + m.right, S.right - m.top, S.bottom - m.left}
                 : RECT{S.left + m.bottom, S.top + m.left, S.right - m.top, S.bottom - m.right};
  else if (!portrait)
    P = RECT{S.left + m.bottom, S.top + m.left, S.right - m.top, S.bottom - m.right};
  else
    P = RECT{S.left + m.top, S.top + m.left, S.right - m.bottom, S.bottom - m.right};
  layout->printable[0][0] = {P.left + 1, P.top + 1, P.right - 1, P.bottom - 1};
}

// content[0] is no screen position here: it starts at 0,0 and spans the printable areas of the
// tiles joined without gaps. A printable area of 40 x 50 in mode -2 gives 120 x 150.
void ComputePosterExtent(const SheetContext* context, PreviewLayout* layout) {
  const RECT& P = layout->printable[0][0];
  const LONG w = Width(P), h = Height(P), mode = Mode(context);
  if (mode == -4) {
    layout->content[0] = Across(context) ? RECT{0, 0, 2 * w, h} : RECT{0, 0, w, 2 * h};
    return;
  }
  const LONG n = SketchTilesPerSide(mode);
  layout->content[0] = {0, 0, n * w, n * h};
}

void SplitPrintableArea(const SheetContext* context, const PreviewLayout* layout, RECT rects[4]) {
  const RECT& P = layout->printable[0][0];
  const RECT& M = layout->pageMargins;
  const LONG mode = Mode(context);
  if (mode == 2) {
    // The halves divide the longer printable side. The page sizes decide this instead of the
    // pixels, so rounding cannot change the direction on a nearly square page.
    if (layout->pageSize.cx - M.right - M.left < layout->pageSize.cy - M.top - M.bottom) {
      const LONG y = (P.top + P.bottom) / 2;
      rects[0] = {P.left, P.top, P.right, y};
      rects[1] = {P.left, y, P.right, P.bottom};
    } else {
      const LONG x = (P.left + P.right) / 2;
      rects[0] = {P.left, P.top, x, P.bottom};
      rects[1] = {x, P.top, P.right, P.bottom};
    }
  } else if (mode == 3) {
    const LONG x = (P.left + P.right) / 2, y = (P.top + P.bottom) / 2;
    rects[0] = {P.left, P.top, x, y};
    rects[1] = {x, P.top, P.right, y};
    rects[2] = {P.left, y, x, P.bottom};
    rects[3] = {x, y, P.right, P.bottom};
  } else {
    rects[0] = P;
  }
  // The inset leaves 2 pixels between neighbouring pages. Entries past the page count are not
  // touched, so callers must not read them.
  for (LONG k = 0; k < SketchPagesPerSheet(mode); ++k) InflateRect(&rects[k], -1, -1);
}

void ComputeNupContentRects(const SheetContext* context, PreviewLayout* layout) {
  RECT rects[4] = {};
  SplitPrintableArea(context, layout, rects);
  const LONG mode = Mode(context);
  LONG dx = 0, dy = 0, ow = 0, oh = 0;
  // Fits the content to the document's proportions when several pages share a sheet without option
  // 0x8, and for booklets. Otherwise the content keeps the full split area.
  const bool fit = (!Settings(context)->TestOptionFlagsD(0x8) && mode > 1) || Settings(context)->IsBookletDuplex();
  if (fit && DocumentPrintable(layout, &ow, &oh)) {
    const LONG cw = Width(rects[0]), ch = Height(rects[0]);
    // The smaller scale limits the page, and the space left over is split evenly. For a 50 x 80
    // area and a 3000 x 4000 document, 16 < 20, so dy = (80000 - 1333 * 50) / 2000 = 6. The
    // offsets from the first page are used for the others too.
    if ((cw * 1000) / ow < (ch * 1000) / oh)
      dy = (ch * 1000 - ((oh * 1000) / ow) * cw) / 2000;
    else
      dx = (cw * 1000 - ((ow * 1000) / oh) * ch) / 2000;
  }
  for (LONG k = 0; k < SketchPagesPerSheet(mode); ++k)
    layout->content[k] = {rects[k].left + dx, rects[k].top + dy, rects[k].right - dx, rects[k].bottom - dy};
}

void ComputePosterImageRect(const SheetContext* context, PreviewLayout* layout) {
  const RECT& A = layout->content[0];
  // With stacked tiles the document lies turned on the poster. The fit is therefore worked out
  // with the sides exchanged, and exchanged back when the rectangle is written.
  const bool swap = Mode(context) == -4 && !Across(context);
  const LONG cw = swap ? Height(A) : Width(A), ch = swap ? Width(A) : Height(A);
  LONG ow = 0, oh = 0;
  if (!DocumentPrintable(layout, &ow, &oh)) return;
  const LONG rx = (cw * 1000) / ow, ry = (ch * 1000) / oh;
  LONG fw = cw, fh = ch;
  // A 3000 x 4000 document on 120 x 150 has scales 40 and 37, so the height limits it and fw = 750
  // * 150 / 1000 = 112. Centred it runs from 4 to 116; with option 0x8 it starts at the corner
  // instead.
  if (ry < rx) fw = (((ow * 1000) / oh) * ch) / 1000;
  else fh = (((oh * 1000) / ow) * cw) / 1000;
  const bool percent = Settings(context)->TestOptionFlagsD(0x8) != 0;
  if (!swap) {
    layout->image[0] = percent ? RECT{0, 0, fw, fh} : RECT{(cw - fw) / 2, (ch - fh) / 2, (cw - fw) / 2 + fw,
                                                            (ch - fh) / 2 + fh};
  } else {
    layout->image[0] = percent ? RECT{0, 0, fh, fw}
                               : RECT{(Width(A) - fh) / 2, (Height(A) - fw) / 2, (Width(A) - fh) / 2 + fh,
                                      (Height(A) - fw) / 2 + fw};
  }
}

// Places the page pictures in three passes: fit to the document's proportions, centre with the
// percentage, and for option 0x8 realign to the top left. Each pass starts from the size the
// previous one left in I[0].
void ComputeNupImageRects(const SheetContext* context, PreviewLayout* layout) {
  CDriverSettings* settings = Settings(context);
  const LONG mode = Mode(context), pages = SketchPagesPerSheet(mode);
  const bool samePaper = settings->GetOutputPaperSize() == settings->GetPaperSize();
  const LONG L = settings->GetOptionFlagsD(), s = settings->GetScalePercent();
  const RECT* C = layout->content;
  RECT* I = layout->image;
  LONG dx = 0, dy = 0, ow = 0, oh = 0;
  if ((((L & 0x8) && mode >= 2) || ((L & (0x2 | 0x8)) && !samePaper)) && DocumentPrintable(layout, &ow, &oh)) {
    const LONG cw = Width(C[0]), ch = Height(C[0]);
    LONG fw = cw, fh = ch;
    if ((cw * 1000) / ow < (ch * 1000) / oh) fh = (((oh * 1000) / ow) * cw) / 1000;
    else fw = (((ow * 1000) / oh) * ch) / 1000;
    dx = cw - fw;
    dy = ch - fh;
  }
  for (LONG k = 0; k < pages; ++k) I[k] = {C[k].left, C[k].top, C[k].right - dx, C[k].bottom - dy};
  if ((L & (0x2 | 0x8)) || mode > 1) {
    LONG iw = Width(I[0]), ih = Height(I[0]);
    // The percentage is applied here only when both papers are the same; the fit to a different
    // paper already sets the size. At 50 percent, a content 100 wide gives a picture from 25 to
    // 75.
    if (samePaper) {
      iw = (s * iw) / 100;
      ih = (s * ih) / 100;
    }
    const LONG ox = (Width(C[0]) - iw) / 2, oy = (Height(C[0]) - ih) / 2;
    for (LONG k = 0; k < pages; ++k) I[k] = {C[k].left + ox, C[k].top + oy, C[k].right - ox, C[k].bottom - oy};
  }
  if (L & 0x8) {
    LONG f = 100;
    // With equal papers f stays 100, since the percentage was applied above and must not count
    // twice.
    if (!samePaper) {
      SIZE R{}, Rr{};
      settings->GetResolution(&R);
      settings->GetBaseResolution(&Rr);
      SIZE E{}, O{};
      RECT EM{}, OM{};
      settings->GetAreaExtent(&E);
      settings->GetAreaRectA(&EM);
      settings->GetAreaExtent2(&O);
      settings->GetAreaRect2(&OM);
      const LONG pw = O.cx - OM.left - OM.right, ph = O.cy - OM.top - OM.bottom;
      if (R.cx > 0 && R.cy > 0 && pw != 0 && ph != 0) {
        const LONG sx = ((Rr.cx * 100) / R.cx) * (E.cx - EM.left - EM.right) / pw;
        const LONG sy = ((Rr.cy * 100) / R.cy) * (E.cy - EM.top - EM.bottom) / ph;
        const LONG smaller = std::min(sx, sy);
        if (smaller != 0) f = (s * 100) / smaller;
      }
    }
    const LONG iw = Width(I[0]), ih = Height(I[0]);
    for (LONG k = 0; k < pages; ++k) I[k] = {C[k].left, C[k].top, C[k].left + (iw * f) / 100, C[k].top + (ih * f) / 100};
  }
}

// Returns 1 even when a paper is not found; the size fields then keep what the caller put there,
// so the layout should be initialised beforehand.
BOOL ComputeSketchLayout(const SheetContext* context, PreviewLayout* layout, BOOL square) {
  CDriverSettings* settings = Settings(context);
  const bool booklet = settings->IsBookletDuplex() != 0;
  const LONG output = settings->GetOutputPaperSize();
  ComputeSketchPaperFrame(context, output, layout);
  ComputeSketchMargins(context, output, layout);
  ComputeSketchDocumentFrame(context, settings->GetPaperSize(), layout);
  if (square) {
    const LONG w = Width(layout->frame), h = Height(layout->frame);
    layout->area.left = layout->frame.left + (w * 2) / 10 - 8;
    layout->area.right = layout->area.left + (w * 8) / 10;
    layout->area.top = h / 10;
    layout->area.bottom = layout->area.top + (w * 8) / 10;
  } else {
    ComputePanelSketchArea(context, layout);
  }
  // The same choice is made again for the printable area below, and the two must agree, since a
  // booklet fills just cells[0][0].
  if (booklet) ComputeBookletSheet(context, layout);
  else ComputeSheetAndTiles(context, layout);
  BuildPageOutlines(context, layout);
  if (booklet) ComputeBookletPrintableArea(context, layout);
  else ComputePrintableAreas(context, layout);
  // In each branch the content comes first, because the image rectangles are fitted into it.
  if (Mode(context) < 0) {
    ComputePosterExtent(context, layout);
    ComputePosterImageRect(context, layout);
  } else {
    ComputeNupContentRects(context, layout);
    ComputeNupImageRects(context, layout);
  }
  return 1;
}
