// The size questions of a page: the print mode's resolution, paper sizes in
// 1/360 inch with their edge extension, margins and the printable area in
// dots, the binding margin, custom-size and poster limits, the watermark
// rectangle, and the scale functions of the layouts.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/LayoutScale.h"
#include "platform/base/types/ByteOrder.h"

namespace {

constexpr LONG kUserSizeCode = 256;
constexpr LONG kFirstUserPaperCode = 768;

// Layout codes that print to the paper's edge across its width, and those
// that do so on every side when the extension is asked for.
constexpr LONG kWidthExtensionCodes[] = {640, 1664, 2688, 4736, 16448, 17280, 18304, 19328, 21376};
constexpr LONG kFullExtensionCodes[] = {64, 65, 72, 896, 897, 1920, 1921, 2944, 2945, 4992, 4993, 8272};

template <std::size_t N>
bool OneOf(LONG code, const LONG (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

SIZE PairAt(const BYTE* bytes) {
  return {static_cast<LONG>(LoadLE32(bytes)), static_cast<LONG>(LoadLE32(bytes + 4))};
}

// The fitted size of a page of s dots drawn at resolution e (fit rounding).
SIZE FittedSize(const SIZE& s, const SIZE& e, const SIZE& r) {
  return {units::DivideRounded(std::int64_t{e.cx} * s.cx, r.cx), units::DivideRounded(std::int64_t{s.cy} * e.cy, r.cy)};
}


}  // namespace

// ---- resolution -------------------------------------------------------------------

// The x and y resolution of the current print mode (the two 16-bit values
// at 32 of its row); false when the model has no such row.
bool CDriverSettings::ModeResolution(LONG* x, LONG* y) {
  BYTE pair[4] = {};
  if (!GetRow240Dword32(static_cast<UINT>(GetModeIndex()), pair, sizeof pair)) return false;
  *x = static_cast<SHORT>(LoadLE16(pair));
  *y = static_cast<SHORT>(LoadLE16(pair + 2));
  return true;
}

void CDriverSettings::ApplyModeResolution() {
  LONG x = 0, y = 0;
  if (!ModeResolution(&x, &y)) return;
  SetPrintQuality(x);
  SetYResolution(y);
  SetResolution(x, y);
  const SIZE base{x, y};
  SetBaseResolution(&base);
  // A poster prints a 720 x 720 mode at half the resolution; the private
  // fields keep the mode's own until the page geometry is refreshed.
  if (GetLayoutMode() < 0 && x == 720 && y == 720) {
    SetPrintQuality(360);
    SetYResolution(360);
  }
}

LONG CDriverSettings::ShrinkOversizedArea() { return 0; }

void CDriverSettings::RecomputeGeometry() {
  RefreshPageGeometry();
  ShrinkOversizedArea();
}

// ---- paper sizes --------------------------------------------------------------------

BOOL CDriverSettings::GetPaperSize360(LONG paperCode, SIZE* size, LONG withExtension) {
  if (!size) return FALSE;
  const LONG papers = ModelPaperCount();
  LONG index = 0, frameRow = papers - 1;
  if (paperCode == kUserSizeCode && FindPaperEntry(0, paperCode, &index)) {
    const bool metric = GetUserPaperUnit() == 1;
    *size = {UserUnitToInch360(GetUserPaperWidth(), metric), UserUnitToInch360(GetUserPaperLength(), metric)};
    frameRow = index;
  } else if (paperCode >= kFirstUserPaperCode && FindUserPaperEntry(0, paperCode, &index)) {
    BYTE extent[8] = {};
    CopyPaperExtent(index, extent, sizeof extent);
    LONG unit = 0;
    GetPaperUnit(index, &unit);
    const SIZE stored = PairAt(extent);
    *size = {UserUnitToInch360(stored.cx, unit == 1), UserUnitToInch360(stored.cy, unit == 1)};
  } else if (paperCode != kUserSizeCode && paperCode < kFirstUserPaperCode && FindPaperEntry(0, paperCode, &index)) {
    BYTE extent[8] = {};
    GetRow56Qword8(static_cast<UINT>(index), extent, sizeof extent);
    *size = PairAt(extent);
    frameRow = index;
  } else {
    *size = {TenthMmToInch360(GetUserPaperWidth()), TenthMmToInch360(GetUserPaperLength())};
  }
  const LONG layout = GetLayoutCode();
  const bool width = OneOf(layout, kWidthExtensionCodes);
  const bool full = withExtension == 1 && OneOf(layout, kFullExtensionCodes);
  RECT frame{};
  if ((width || full) && frameRow >= 0 && PaperFrame(frameRow, true, &frame)) {
    size->cx += frame.left + frame.right;
    if (full) size->cy += frame.top + frame.bottom;
  }
  return TRUE;
}

BOOL CDriverSettings::GetPaperSizeTenthMm(SIZE* size) {
  if (!size) return FALSE;
  SIZE inch360{};
  GetPaperSize360(GetPaperSize(), &inch360, 0);
  size->cx = Inch360ToTenthMm(inch360.cx);
  size->cy = Inch360ToTenthMm(inch360.cy);
  return TRUE;
}

// ---- margins and the printable area -------------------------------------------------------

void CDriverSettings::GetPageGeometryDots(SIZE* size, RECT* margins, RECT* extra, LONG* raised, LONG which) {
  SIZE s{};
  RECT m{}, x{};
  LONG up = 0;
  GetPageMargins(&s, &m, &x, &up, which);
  SIZE r{};
  GetResolution(&r);
  if (size) *size = {Inch360ToDots(s.cx, r.cx), Inch360ToDots(s.cy, r.cy)};
  if (margins)
    *margins = {Inch360ToDots(m.left, r.cx), Inch360ToDots(m.top, r.cy), Inch360ToDots(m.right, r.cx),
                Inch360ToDots(m.bottom, r.cy)};
  if (extra)
    *extra = {Inch360ToDots(x.left, r.cx), Inch360ToDots(x.top, r.cy), Inch360ToDots(x.right, r.cx),
              Inch360ToDots(x.bottom, r.cy)};
  if (raised) *raised = Inch360ToDots(up, r.cy);
}

LONG CDriverSettings::GetBindingMargin360() {
  const LONG margin = GetBindingMargin();
  return IsMarginInch() ? HundredthInchToInch360Truncated(margin) : TenthMmToInch360Truncated(margin);
}

void CDriverSettings::GetPaperFrameMargins(const BYTE* paperRow, RECT* margins) {
  if (!paperRow || !margins) return;
  const bool alternate = TestOptionFlagsC(2) || TestPrintFlagsC(128);
  const LONG index = static_cast<SHORT>(LoadLE16(paperRow + (alternate ? 30 : 28)));
  BYTE frame[16] = {};
  *margins = {};
  if (index >= 0 && CopyRow16a(static_cast<UINT>(index), frame, sizeof frame))
    *margins = {static_cast<LONG>(LoadLE32(frame)), static_cast<LONG>(LoadLE32(frame + 4)),
                static_cast<LONG>(LoadLE32(frame + 8)), static_cast<LONG>(LoadLE32(frame + 12))};
  const bool c1 = TestPrintFlagsC(1), c8 = TestPrintFlagsC(8), c128 = TestPrintFlagsC(128);
  const bool p4 = TestPrintFlags(4);
  if (c8 || p4) margins->left = margins->right = 0;
  bool noTopBottom = false;
  if (TestModelFlags28(512)) {
    const bool plain = GetWord478() == 0;
    noTopBottom = (c8 && plain) || (c8 && c128) || (c1 && !CurrentSourceHas(0x80000)) || (p4 && plain);
  } else {
    noTopBottom = c1 || p4;
  }
  if (noTopBottom) margins->top = margins->bottom = 0;
}

void CDriverSettings::LimitPrintableWidthBySource(LONG paperWidth, DWORD paperSourceBits, RECT* margins) {
  if (!margins) return;
  RECT frame{};
  GetOutputPaperFrame(&frame);
  const LONG code = GetDefaultSource();
  const LONG source = SourceRowOfCode(code);
  if (source < 0 || source >= 16) return;
  LONG maximum = 0;
  if (TestModelFlags28(768) && code == 530 && TestPrintFlagsC(4))
    GetLfpRowDword4(static_cast<UINT>(GetWord762()), &maximum);
  else
    GetRow64Dword48(static_cast<UINT>(source), &maximum);
  if (TestPrintFlagsC(8) || TestPrintFlags(4)) maximum += frame.left + frame.right;
  if ((paperSourceBits & (1u << (2 * source))) && maximum < paperWidth - margins->left - margins->right)
    margins->right = paperWidth - margins->left - maximum;
}

// ---- limits -------------------------------------------------------------------------------

BOOL CDriverSettings::GetSourceCustomSizeLimits(LONG* minWidth, LONG* maxWidth, LONG* minLength, LONG* maxLength,
                                                LONG sourceCode) {
  const LONG row = SourceRowOfCode(sourceCode);
  if (row < 0) return FALSE;
  BYTE largest[8] = {}, smallest[8] = {};
  GetRow64Qword32(static_cast<UINT>(row), largest, sizeof largest);
  GetRow64Qword40(static_cast<UINT>(row), smallest, sizeof smallest);
  SIZE high = PairAt(largest), low = PairAt(smallest);
  if (GetUserPaperUnit() != 1) {
    high = {TenthMmToHundredthInch(high.cx), TenthMmToHundredthInch(high.cy)};
    low = {TenthMmToHundredthInch(low.cx), TenthMmToHundredthInch(low.cy)};
  }
  if (minWidth) *minWidth = low.cx;
  if (minLength) *minLength = low.cy;
  if (maxWidth) *maxWidth = high.cx;
  if (maxLength) *maxLength = high.cy;
  return TRUE;
}

BOOL CDriverSettings::GetCurrentSourceCustomSizeLimits(LONG* minWidth, LONG* maxWidth, LONG* minLength,
                                                       LONG* maxLength) {
  return GetSourceCustomSizeLimits(minWidth, maxWidth, minLength, maxLength, GetDefaultSource());
}

LONG CDriverSettings::GetMaxPosterLayout() { return GetLayoutMode() >= 0 ? -3 : GetPosterLayoutLimit(); }

LONG CDriverSettings::GetPosterLayoutLimit() {
  const LONG w = TenthMmToInch360(GetPaperLength()), h = TenthMmToInch360(GetPaperWidth());
  if (w <= 0x1FFFFFFF && h <= 0x1FFFFFFF) return -3;
  if (w <= 0x2AAAAAAA && h <= 0x2AAAAAAA) return -2;
  if (w <= 0x3FFFFFFF && h <= 0x3FFFFFFF) return -1;
  return 1;
}

// ---- the watermark rectangle ----------------------------------------------------------------

BOOL CDriverSettings::PositionWatermark(LONG width, LONG height) {
  constexpr LONG kWhole = 10000;
  auto half = [](LONG v) { return v / 2; };
  BYTE bytes[16] = {};
  GetBytes912(bytes);
  RECT r{static_cast<LONG>(LoadLE32(bytes)), static_cast<LONG>(LoadLE32(bytes + 4)),
         static_cast<LONG>(LoadLE32(bytes + 8)), static_cast<LONG>(LoadLE32(bytes + 12))};
  const LONG centreX = half(kWhole - width), centreY = half(kWhole - height);
  switch (GetWord906()) {
    case 1: r = {0, 0, width, height}; break;
    case 2: r = {centreX, 0, kWhole - centreX, height}; break;
    case 3: r = {kWhole - width, 0, kWhole, height}; break;
    case 4: r = {0, centreY, width, kWhole - centreY}; break;
    case 5: r = {kWhole - width, centreY, kWhole, kWhole - centreY}; break;
    case 6: r = {0, kWhole - height, width, kWhole}; break;
    case 7: r = {centreX, kWhole - height, kWhole - centreX, kWhole}; break;
    case 8: r = {kWhole - width, kWhole - height, kWhole, kWhole}; break;
    case 9:
      // The current rectangle keeps its centre.
      r.left += half(r.right - r.left) - half(width);
      r.right = r.left + width;
      r.top += half(r.bottom - r.top) - half(height);
      r.bottom = r.top + height;
      break;
    default: r = {centreX, centreY, kWhole - centreX, kWhole - centreY}; break;
  }
  StoreLE32(bytes, static_cast<DWORD>(r.left));
  StoreLE32(bytes + 4, static_cast<DWORD>(r.top));
  StoreLE32(bytes + 8, static_cast<DWORD>(r.right));
  StoreLE32(bytes + 12, static_cast<DWORD>(r.bottom));
  SetBytes912(bytes);
  return TRUE;
}

// ---- the scale functions of the layouts ------------------------------------------------------

void CDriverSettings::ScaleToFit(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  *resolution = SmallerScale(units::Divide(std::int64_t{t.cx} * r.cx, s.cx), units::Divide(std::int64_t{t.cy} * r.cy, s.cy), r);
  *size = FittedSize(s, *resolution, r);
}

void CDriverSettings::ScaleByPercent(const SIZE& s, const SIZE& /*t*/, SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  const LONG percent = GetScalePercent();
  const LONG ex = units::DivideRounded(std::int64_t{percent} * r.cx, 100);
  const LONG ey = units::DivideRounded(std::int64_t{percent} * r.cy, 100);
  *resolution = {ex, ey};
  *size = {units::DivideRounded(std::int64_t{ex} * s.cx, r.cx), units::DivideRounded(std::int64_t{s.cy} * ey, r.cy)};
}

namespace {

// The cell of one page of a sheet of several, in dots, and the
// resolutions the page's axes print at in it.
struct Cell {
  LONG cx, cy;
  SIZE resolution;
};

// One cell of a two-up or four-up sheet: with two-up the target halved
// along its longer side on paper, else a quarter. A two-up page is turned
// onto the paper when that side is the target's height: its axes then
// print at the other one's resolution.
Cell CellOf(const SIZE& t, bool twoUp, const SIZE& r) {
  if (!twoUp) return {t.cx / 2, t.cy / 2, r};
  const bool tall = std::int64_t{t.cx} * r.cy < std::int64_t{t.cy} * r.cx;
  return tall ? Cell{t.cy / 2, t.cx, SIZE{r.cy, r.cx}} : Cell{t.cx / 2, t.cy, r};
}

}  // namespace

void CDriverSettings::ScaleIntoCell(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  const Cell cell = CellOf(t, GetLayoutMode() == 2, r);
  const SIZE& p = cell.resolution;
  const LONG gapX = units::Narrow(std::int64_t{p.cx} * 20 / 360), gapY = units::Narrow(std::int64_t{p.cy} * 20 / 360);
  *resolution = SmallerScale(units::Divide(std::int64_t{r.cx} * (cell.cx - gapX), s.cx),
                             units::Divide(std::int64_t{r.cy} * (cell.cy - gapY), s.cy), p);
  *size = FittedSize(s, *resolution, r);
}

void CDriverSettings::ScaleIntoCellByPercent(const SIZE& /*s*/, const SIZE& t, SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  const Cell cell = CellOf(t, GetLayoutMode() == 2, r);
  const SIZE& p = cell.resolution;
  const LONG gapX = units::Narrow(std::int64_t{p.cx} * 20 / 360), gapY = units::Narrow(std::int64_t{p.cy} * 20 / 360);
  const LONG percent = GetScalePercent();
  const LONG ex = units::DivideRounded(
      std::int64_t{percent} * units::Divide(std::int64_t{r.cx} * (cell.cx - gapX), t.cx), 100);
  const LONG ey = units::DivideRounded(
      std::int64_t{percent} * units::Divide(std::int64_t{r.cy} * (cell.cy - gapY), t.cy), 100);
  *resolution = SmallerScale(ex, ey, p);
  *size = {cell.cx - gapX, cell.cy - gapY};
}

namespace {

// The cell of one page of a bound booklet sheet, in dots: half the longer
// side on paper, less the binding (`binding360`, 1/360 inch) on the side
// it lies on; as (along the long side, along the short side). The binding
// lies along the target's height either way. The page is turned onto an
// upright sheet: its axes then print at the other one's resolution.
Cell BindingCellOf(const SIZE& t, LONG binding360, const SIZE& r) {
  const LONG binding = Inch360ToDots(binding360, r.cy);
  const bool wide = std::int64_t{t.cx} * r.cy >= std::int64_t{t.cy} * r.cx;
  if (wide) return {t.cx / 2, t.cy - binding, r};
  return {t.cy / 2 - binding, t.cx, SIZE{r.cy, r.cx}};
}

}  // namespace

void CDriverSettings::ScaleToFitWithBinding(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  const Cell cell = BindingCellOf(t, GetBindingMargin360(), r);
  *resolution = SmallerScale(units::Divide(std::int64_t{r.cx} * cell.cx, s.cx),
                             units::Divide(std::int64_t{r.cy} * cell.cy, s.cy), cell.resolution);
  *size = FittedSize(s, *resolution, r);
}

void CDriverSettings::ScaleToFitWithBindingByPercent(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  const Cell cell = BindingCellOf(t, GetBindingMargin360(), r);
  const LONG percent = GetScalePercent();
  const LONG ex = units::DivideRounded(std::int64_t{units::Divide(std::int64_t{r.cx} * cell.cx, s.cx)} * percent, 100);
  const LONG ey = units::DivideRounded(std::int64_t{units::Divide(std::int64_t{r.cy} * cell.cy, s.cy)} * percent, 100);
  *resolution = SmallerScale(ex, ey, cell.resolution);
  *size = {cell.cx, cell.cy};
}

void CDriverSettings::ScaleForPoster(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  const std::int64_t n = std::abs(GetLayoutMode());
  const DWORD b = static_cast<DWORD>(GetOptionFlagsB());
  // The gap between tiles (bits 1 and 8) and the paste margins (bits 2 and 8).
  const std::int64_t g = (b & 9) == 9 ? std::int64_t{r.cx} * 20 / 360 : 0;
  const bool paste = (b & 10) == 10;
  const std::int64_t c = paste ? std::int64_t{r.cx} * 142 / 360 : 0;
  const std::int64_t d = paste ? std::int64_t{r.cx} * 98 / 360 : 0;
  if (n == 4) {
    // Two sheets: the page spans the long side of both, turned onto the
    // paper when it is upright. Lengths are compared in 1/360 inch (the
    // gaps are dots across), so that the two resolutions of a 1440 x 720
    // dpi mode do not mix; at 360 dpi this is the scale in dots.
    const double rx = r.cx > 0 ? r.cx : 1, ry = r.cy > 0 ? r.cy : 1;
    const double tx = t.cx * 360 / rx, ty = t.cy * 360 / ry, sx = s.cx * 360 / rx, sy = s.cy * 360 / ry;
    const double a = static_cast<double>(2 * g + 2 * d) * 360 / rx, cc = static_cast<double>(c) * 360 / rx;
    auto ratio = [](double length, double over) { return over == 0 ? 0.0 : length / over * 360; };
    double x = 0, y = 0;
    if (ty < tx) {
      x = ratio(tx - a, sy);
      y = ratio(2 * (ty - a) - cc, sx);
    } else {
      x = ratio(ty - a, sx);
      y = ratio(2 * (tx - a) - cc, sy);
    }
    const bool turned = GetOrientation() != 2;
    const double e = std::min(x, y) / 360;
    auto clamped = [](double v) { return static_cast<LONG>(std::clamp(v, -2147483648.0, 2147483647.0)); };
    *resolution = {clamped(e * (turned ? ry : rx)), clamped(e * (turned ? rx : ry))};
  } else {
    const std::int64_t gaps = 2 * (n * g + (n + 1) * d) + n * c;
    const std::int64_t gapsY = r.cx > 0 ? gaps * r.cy / r.cx : gaps;
    *resolution = SmallerScale(units::Divide((t.cx * (n + 1) - gaps) * r.cx, s.cx),
                               units::Divide(r.cy * (t.cy * (n + 1) - gapsY), s.cy), r);
  }
  *size = {units::Divide(std::int64_t{s.cx} * resolution->cx, r.cx), units::Divide(std::int64_t{s.cy} * resolution->cy, r.cy)};
}

void CDriverSettings::ScaleForPosterByPercent(const SIZE& s, const SIZE& t, SIZE* resolution, SIZE* size) {
  ScaleForPoster(s, t, resolution, size);
  *resolution = {units::DivideRounded(std::int64_t{resolution->cx} * GetScalePercent(), 100),
                 units::DivideRounded(std::int64_t{resolution->cy} * GetScalePercent(), 100)};
}
