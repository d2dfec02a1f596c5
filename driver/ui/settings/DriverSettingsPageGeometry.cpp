// The resolution of the current print mode, the layout code, paper sizes in
// driver units and the page-geometry refresh.
//
// Not built yet: the page-geometry computation of the refresh (paper
// margins, the scaling per layout code and the area fields it fills) and
// the scale percentage derived from it; the refresh keeps the resolution
// fields in step with the print mode and the layout.

#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/ByteOrder.h"

namespace {

constexpr LONG kUserSizeCode = 256;
constexpr LONG kFirstUserPaperCode = 768;

LONG TenthMmToInch360(LONG v) { return (v * 360 + 127) / 254; }
LONG HundredthInchToInch360(LONG v) { return (v * 360 + 50) / 100; }
LONG Inch360ToTenthMm(LONG v) { return (v * 254 + 180) / 360; }

// Layout codes that print to the paper's edge across its width, and those
// that do so on every side when the extension is asked for.
constexpr LONG kWidthExtensionCodes[] = {640, 1664, 2688, 4736, 16448, 17280, 18304, 19328, 21376};
constexpr LONG kFullExtensionCodes[] = {64, 65, 72, 896, 897, 1920, 1921, 2944, 2945, 4992, 4993, 8272};

template <std::size_t N>
bool OneOf(LONG code, const LONG (&codes)[N]) {
  for (LONG c : codes)
    if (c == code) return true;
  return false;
}

}  // namespace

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

void CDriverSettings::RefreshPageGeometry() {
  LONG x = 0, y = 0;
  if (!ModeResolution(&x, &y)) return;
  if (GetLayoutMode() < 0 && x == 720 && y == 720) x = y = 360;
  SetPrintQuality(x);
  SetYResolution(y);
  SetResolution(x, y);
}

LONG CDriverSettings::ShrinkOversizedArea() { return 0; }

void CDriverSettings::RecomputeGeometry() {
  RefreshPageGeometry();
  ShrinkOversizedArea();
}

LONG CDriverSettings::GetLayoutCode() {
  const LONG d = GetOptionFlagsD();
  const bool rollModel = TestModelFlags28(512) != FALSE;
  LONG code = 0;
  if (d & 1) code += (d & 2) ? 1 : 2;
  if (GetLayoutMode() != 1) code += GetLayoutMode() > 0 ? 4 : 8;
  if (IsPlainDuplex()) code += IsAutoDuplexKind() ? 16 + 0x2000 : 16;
  if (IsBookletDuplex()) code += 32;
  const bool c1 = TestPrintFlagsC(1), c8 = TestPrintFlagsC(8), c128 = TestPrintFlagsC(128);
  bool edge = false;
  if (rollModel) {
    if (c8 && !c1 && !c128) {
      edge = true;
      code += 64;
      if (GetWord478() == 1) code += 0x4000;
    }
    if (edge || !((c1 && !c128) || c8)) return code;
  } else {
    if (TestPrintFlags(4)) code += 64;
    if (!(c1 || (c128 && c8))) return code;
  }
  code += 0x80;
  if (!TestPrintFlagsC(256)) code += 0x100;
  if (c8) code += 0x200;
  if (rollModel && (code & 0x100) && (code & 0x200) && GetWord478() == 1) code += 0x4000;
  const LONG flagsD = GetPrintFlagsD();
  if ((flagsD & 1) && !(flagsD & (2 | 8))) code += 0x400;
  if ((flagsD & 1) && (flagsD & 2) && !(flagsD & 8)) code += 0x800;
  if ((flagsD & 1) && (flagsD & 8) && !(flagsD & 2)) code += 0x1000;
  return code;
}

// The frame record of a model paper row that gives its edge extension: the
// word at 32 of the row, or the word of the paper group (34 to 40) on
// models whose papers have groups.
LONG CDriverSettings::PaperFrameIndex(LONG row) {
  const LONG group = TestModelFlags20(0x8000) ? GetWord476() : 0;
  LONG value = 0;
  const UINT r = static_cast<UINT>(row);
  switch (group) {
    case 1: GetRow56Word34(r, &value); break;
    case 2: GetRow56Word36(r, &value); break;
    case 3: GetRow56Word38(r, &value); break;
    case 4: GetRow56Word40(r, &value); break;
    default: GetRow56Word32(r, &value); break;
  }
  return value;
}

BOOL CDriverSettings::GetPaperSize360(LONG paperCode, SIZE* size, LONG withExtension) {
  if (!size) return FALSE;
  const LONG papers = ModelPaperCount();
  auto userSize = [&](LONG w, LONG l, bool metric) {
    size->cx = metric ? TenthMmToInch360(w) : HundredthInchToInch360(w);
    size->cy = metric ? TenthMmToInch360(l) : HundredthInchToInch360(l);
  };
  LONG index = 0, frameIndex = -1;
  if (paperCode == kUserSizeCode && FindPaperEntry(0, paperCode, &index)) {
    userSize(GetUserPaperWidth(), GetUserPaperLength(), GetUserPaperUnit() == 1);
    frameIndex = index;
  } else if (paperCode >= kFirstUserPaperCode && FindUserPaperEntry(0, paperCode, &index)) {
    BYTE extent[8] = {};
    CopyPaperExtent(index, extent, sizeof extent);
    LONG unit = 0;
    GetPaperUnit(index, &unit);
    userSize(static_cast<LONG>(LoadLE32(extent)), static_cast<LONG>(LoadLE32(extent + 4)), unit == 1);
    frameIndex = papers - 1;
  } else if (paperCode != kUserSizeCode && paperCode < kFirstUserPaperCode && FindPaperEntry(0, paperCode, &index)) {
    BYTE extent[8] = {};
    GetRow56Qword8(static_cast<UINT>(index), extent, sizeof extent);
    size->cx = static_cast<LONG>(LoadLE32(extent));
    size->cy = static_cast<LONG>(LoadLE32(extent + 4));
    frameIndex = index;
  } else {
    userSize(GetUserPaperWidth(), GetUserPaperLength(), true);
    frameIndex = papers - 1;
  }
  const LONG layout = GetLayoutCode();
  const bool width = OneOf(layout, kWidthExtensionCodes);
  const bool full = withExtension == 1 && OneOf(layout, kFullExtensionCodes);
  if ((width || full) && frameIndex >= 0) {
    BYTE frame[16] = {};
    if (CopyRow16a(static_cast<UINT>(PaperFrameIndex(frameIndex)), frame, sizeof frame)) {
      size->cx += static_cast<LONG>(LoadLE32(frame)) + static_cast<LONG>(LoadLE32(frame + 8));
      if (full) size->cy += static_cast<LONG>(LoadLE32(frame + 4)) + static_cast<LONG>(LoadLE32(frame + 12));
    }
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
