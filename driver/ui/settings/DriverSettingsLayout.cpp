// The page layout (normal, two-up, four-up, posters), the option bits that
// print to the paper's edge, the layout code that sums them, and the page
// geometry refresh: the logical page scaled onto the printable area of the
// paper in device dots, stored in the DEVMODE's area fields for the
// graphics driver and job control, with the scale percentage.

#include <algorithm>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/LayoutScale.h"

namespace {

template <std::size_t N>
bool OneOf(LONG code, const LONG (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

// Layout codes whose page is fitted into the printable area, and those
// whose page covers it (printing past the paper's edge).
constexpr LONG kFitCodes[] = {0,     1,     0x80,  0x180,  0x280,  0x480,  0x580,  0x680,  0x880, 0x980,
                              0xA80, 0x1080, 0x1180, 0x1280, 0x4040, 0x4380, 0x4780, 0x4B80, 0x5380};
// The values are sums built by GetLayoutCode. 0x380 is 0x80 + 0x100 + 0x200 and covers the area,
// while 0x180 and 0x280 each lack one of those parts and are fitted. A new bit in the code needs
// entries here or in the switch of ScaleToLayout.
constexpr LONG kFillCodes[] = {0x40, 0x41, 0x48, 0x380, 0x381, 0x780, 0x781, 0xB80, 0xB81, 0x1380, 0x1381, 0x2050};
// Layout codes whose scale percentage is measured against the same page
// scaled by 100 percent.
constexpr LONG kCellAndPosterCodes[] = {4, 5, 8, 9, 0x14, 0x15, 0x18, 0x19, 0x20, 0x21};
// Layout codes whose scaled page leaves no right and bottom margin.
constexpr LONG kOpenEndedCodes[] = {6, 0x16, 0x21, 0x22};

SIZE PrintableOf(const SIZE& size, const RECT& margins) {
  return {size.cx - margins.left - margins.right, size.cy - margins.top - margins.bottom};
}

}  // namespace

// ---- option bits ---------------------------------------------------------------

void CDriverSettings::SetPrintFlagD1(LONG on) { ChangePrintFlagsD(1, on != 0 ? 1 : 0); }
void CDriverSettings::SetPrintFlagD2(LONG on) { ChangePrintFlagsD(2, on != 0 ? 1 : 0); }
void CDriverSettings::SetPrintFlagD8(LONG on) { ChangePrintFlagsD(8, on != 0 ? 1 : 0); }
void CDriverSettings::SetPrintFlagC2(LONG on) { ChangePrintFlagsC(2, on != 0 ? 1 : 0); }
void CDriverSettings::SetPrintFlagC4(LONG on) { ChangePrintFlagsC(4, on != 0 ? 1 : 0); }
void CDriverSettings::SetPrintFlagC64(LONG on) { ChangePrintFlagsC(64, on != 0 ? 1 : 0); }
void CDriverSettings::SetPrintFlagC32(LONG on) { ChangePrintFlagsC(32, on != 0 ? 1 : 0); }

// The bit is stored inverted: a nonzero argument clears it, zero sets it. Bits 32 and 64 are
// dropped only when the bit really changes, so a repeated call keeps them.
void CDriverSettings::SetPrintFlagCInverse256(LONG on) {
  const bool wanted = on == 0;
  if ((TestPrintFlagsC(256) != FALSE) == wanted) return;
  ChangePrintFlagsC(256, wanted ? 1 : 0);
  ChangePrintFlagsC(32 | 64, 0);
}

void CDriverSettings::SetPrintFlag64(LONG on) { ChangePrintFlags(64, on != 0 ? 1 : 0); }
BOOL CDriverSettings::IsPrintFlag64() { return TestPrintFlags(64); }
BOOL CDriverSettings::IsPrintFlag16() { return TestPrintFlags(16); }
BOOL CDriverSettings::IsPrintFlag32() { return TestPrintFlags(32); }
BOOL CDriverSettings::IsPrintFlagB256() { return TestPrintFlagsB(256); }
BOOL CDriverSettings::IsMultiPageLayout() { return GetLayoutMode() < 0; }
BOOL CDriverSettings::IsOption11Set() { return GetSizeRowDword364() != 0; }

// ---- layout mode --------------------------------------------------------------------

void CDriverSettings::SetLayoutMode(LONG mode) {
  // Kept for AfterLayoutChange, which treats leaving two-up differently from leaving other modes.
  const LONG previous = GetLayoutMode();
  if (mode == previous) return;
  CDevModeFields::SetLayoutMode(mode);
  AfterLayoutChange(previous);
}

void CDriverSettings::AfterLayoutChange(LONG previous) {
  const LONG mode = GetLayoutMode();
  const LONG arrangement = GetWord874() & 15;
  // Only -4 to -1, 1, 2 and 3 are handled. With another value the mode is stored but no dependent
  // field or geometry is refreshed.
  if (mode >= -4 && mode < 0) {
    SetDword876(0);
    ChangePrintFlags(64, 0);
    RefreshPageGeometry();
    ShrinkOversizedArea();
  } else if (mode == 1) {
    ChangePrintFlags(64, 0);
    if (previous == 2 && arrangement == 2) SetWord874(0);
    CDevModeFields::SetOptionFlagsB(0);
    SetDword876(0);
    ApplyPaperSourceLayoutRules();
    RefreshPageGeometry();
    ShrinkOversizedArea();
  } else if (mode == 2 || mode == 3) {
    if (mode == 2)
      SetWord874(!IsPrintableShapeUpright() ? 2 : (arrangement == 3 || arrangement == 1) ? 1 : 0);
    else if (previous == 2 && arrangement == 2)
      SetWord874(0);
    // Here the geometry is refreshed before the source rules run, the reverse of mode 1, and the
    // area is not shrunk afterwards.
    RefreshPageGeometry();
    ApplyPaperSourceLayoutRules();
  }
}

// For modes -1 to -3 this is the square of GetPosterSheetsPerSide: 2, 3 and 4 per side give 4, 9
// and 16. Mode -4 is the exception, with two sheets but 1 per side.
LONG CDriverSettings::GetPosterSheetCount() {
  switch (GetLayoutMode()) {
    case -4: return 2;
    case -3: return 16;
    case -2: return 9;
    case -1: return 4;
    default: return 0;
  }
}

LONG CDriverSettings::GetPosterSheetsPerSide() {
  switch (GetLayoutMode()) {
    case -4: return 1;
    case -3: return 4;
    case -2: return 3;
    case -1: return 2;
    default: return 0;
  }
}

// Sums one distinct value per property, so the parts never carry into each other. Two-up with
// plain automatic duplex and no other option is 4 + 16 + 0x2000 = 0x2014, the value ScaleToLayout
// looks for.
LONG CDriverSettings::GetLayoutCode() {
  const LONG d = GetOptionFlagsD();
  const bool rollModel = TestModelFlags28(512) != FALSE;
  LONG code = 0;
  // Bit 1 of the options turns scaling on and bit 2 picks fitting (1) over a percentage (2).
  // Without bit 1, bit 2 has no effect on the code.
  if (d & 1) code += (d & 2) ? 1 : 2;
  if (GetLayoutMode() != 1) code += GetLayoutMode() > 0 ? 4 : 8;
  if (IsPlainDuplex()) code += IsAutoDuplexKind() ? 16 + 0x2000 : 16;
  if (IsBookletDuplex()) code += 32;
  const bool c1 = TestPrintFlagsC(1), c8 = TestPrintFlagsC(8), c128 = TestPrintFlagsC(128);
  bool edge = false;
  // Models with flag 512 take the 64 from the C flags, the others from print flag 4. The two parts
  // must stay apart, as the rest of the sum depends on which one applied.
  if (rollModel) {
    if (c8 && !c1 && !c128) {
      edge = true;
      code += 64;
      if (GetWord478() == 1) code += 0x4000;
    }
    // Once 64 has been added on such a model the code is complete, so the later 0x4000 can never
    // be added a second time.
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
  // Bit 1 of these flags is the switch, and bits 2 and 8 choose the variant: neither adds 0x400,
  // bit 2 alone 0x800, bit 8 alone 0x1000. With both set nothing is added.
  if ((flagsD & 1) && !(flagsD & (2 | 8))) code += 0x400;
  if ((flagsD & 1) && (flagsD & 2) && !(flagsD & 8)) code += 0x800;
  if ((flagsD & 1) && (flagsD & 8) && !(flagsD & 2)) code += 0x1000;
  return code;
}

// ---- scaling onto the printable area -------------------------------------------------------

void CDriverSettings::ScaleToLayout(const SIZE& logical, const SIZE& physical, const SIZE& /*extent*/,
                                    SIZE* resolution, SIZE* size) {
  SIZE r{};
  GetResolution(&r);
  const LONG code = GetLayoutCode();
  if (OneOf(code, kFitCodes)) {
    ScaleToFit(logical, physical, resolution, size);
  } else if (OneOf(code, kFillCodes)) {
    // The page covers the area: the larger of the two scales, rounded up.
    auto ceilDiv = [](std::int64_t a, std::int64_t b) { return b == 0 ? 0 : units::Narrow((a + b - 1) / b); };
    // Rounding up keeps the page from falling short of the edge. For 4800 dots of paper, a 4700
    // dot page and 600 dpi the scale is 612.8: 612 would cover only 4794 dots, 613 covers the full
    // 4800. The products are 64-bit because dots times resolution can exceed a LONG.
    const SIZE e = LargerScale(ceilDiv(std::int64_t{physical.cx} * r.cx, logical.cx),
                               ceilDiv(std::int64_t{physical.cy} * r.cy, logical.cy), r);
    *resolution = e;
    *size = {units::Divide(std::int64_t{e.cx} * logical.cx, r.cx), units::Divide(std::int64_t{logical.cy} * e.cy, r.cy)};
  } else {
    // Plain duplex (0x10) and its automatic form (0x2000) do not change the scaling, so they share
    // a case with the one-sided code. The booklet part (0x20) does, and brings in the binding
    // variants.
    switch (code) {
      case 2: case 0x12: case 0x2012: ScaleByPercent(logical, physical, resolution, size); break;
      case 4: case 5: case 0x14: case 0x15: case 0x2014: case 0x2015:
        ScaleIntoCell(logical, physical, resolution, size);
        break;
      case 6: case 0x16: case 0x2016: ScaleIntoCellByPercent(logical, physical, resolution, size); break;
      case 8: case 9: ScaleForPoster(logical, physical, resolution, size); break;
      case 10: ScaleForPosterByPercent(logical, physical, resolution, size); break;
      case 0x10: case 0x11: case 0x2010: case 0x2011: ScaleToFit(logical, physical, resolution, size); break;
      case 0x20: case 0x21: case 0x2020: case 0x2021: ScaleToFitWithBinding(logical, physical, resolution, size); break;
      case 0x22: case 0x2022: ScaleToFitWithBindingByPercent(logical, physical, resolution, size); break;
      // A combination without a rule, such as booklet with two-up (0x24), keeps the full
      // resolution and gets an empty size. ComputePageGeometry then copies the logical page
      // unscaled.
      default:
        *resolution = r;
        *size = {0, 0};
        break;
    }
  }
}

BOOL CDriverSettings::ComputePageGeometry(PageGeometryRecord* record) {
  if (!record) return FALSE;
  *record = {};
  RECT unusedExtra{};
  LONG unusedRaised = 0;
  GetPageGeometryDots(&record->logicalSize, &record->logicalMargins, &unusedExtra, &unusedRaised, 0);
  // The last argument selects the page: 0 gives the logical one, 1 the paper. Only the paper's
  // binding extra and raised top are kept.
  GetPageGeometryDots(&record->physicalExtent, &record->physicalMargins, &record->bindingExtra, &record->raisedTop, 1);
  const SIZE logical = PrintableOf(record->logicalSize, record->logicalMargins);
  const SIZE physical = PrintableOf(record->physicalExtent, record->physicalMargins);
  ScaleToLayout(logical, physical, record->physicalExtent, &record->effectiveResolution, &record->scaledSize);
  SIZE r{};
  GetResolution(&r);
  const SIZE& e = record->effectiveResolution;
  // At full resolution the logical values are copied as they are. Both axes must match, otherwise
  // everything is scaled.
  if (e.cx == r.cx && e.cy == r.cy) {
    record->scaledExtent = record->logicalSize;
    record->scaledMargins = record->logicalMargins;
    return TRUE;
  }
  record->scaledExtent = {units::Divide(std::int64_t{e.cx} * record->logicalSize.cx, r.cx),
                          units::Divide(std::int64_t{e.cy} * record->logicalSize.cy, r.cy)};
  RECT& m = record->scaledMargins;
  m.left = units::DivideRounded(std::int64_t{e.cx} * record->logicalMargins.left, r.cx);
  m.top = units::DivideRounded(std::int64_t{e.cy} * record->logicalMargins.top, r.cy);
  if (OneOf(GetLayoutCode(), kOpenEndedCodes)) {
    m.right = m.bottom = 0;
  } else {
    // Right and bottom take what remains, so margins and page add up to the extent: 2550 - 2400 -
    // 75 leaves 75. Rounding or a page larger than the extent could make this negative, hence the
    // floor of 0.
    m.right = std::max<LONG>(0, record->scaledExtent.cx - record->scaledSize.cx - m.left);
    m.bottom = std::max<LONG>(0, record->scaledExtent.cy - record->scaledSize.cy - m.top);
  }
  return TRUE;
}

// Recomputes the stored resolution, area fields and scale percentage from the current settings.
// Call it after the mode, paper or options have been stored, since it reads them all back.
void CDriverSettings::RefreshPageGeometry() {
  LONG x = 0, y = 0;
  // The resolution goes in first because ComputePageGeometry scales with it. If the mode has none,
  // the current one stays.
  if (ModeResolution(&x, &y)) {
    // A poster prints a 720 x 720 mode at half the resolution.
    if (GetLayoutMode() < 0 && x == 720 && y == 720) x = y = 360;
    SetPrintQuality(x);
    SetYResolution(y);
    SetResolution(x, y);
  }
  PageGeometryRecord geometry{};
  ComputePageGeometry(&geometry);
  SetDword792(geometry.scaledSize.cx);
  SetDword796(geometry.scaledSize.cy);
  SetAreaExtent(&geometry.physicalExtent);
  SetAreaRectA(&geometry.physicalMargins);
  SetDword780(geometry.raisedTop);
  SetAreaRectB(&geometry.bindingExtra);
  SetAreaExtent2(&geometry.scaledExtent);
  SetAreaRect2(&geometry.scaledMargins);
  SetBaseResolution(&geometry.effectiveResolution);

  // With option bit 8 the percentage is an input, so it is only limited to 10 to 400 (5 becomes
  // 10) and not derived from the geometry.
  if (TestOptionFlagsD(8)) {
    SetScalePercent(std::clamp<LONG>(GetScalePercent(), 10, 400));
    return;
  }
  LONG f = 0, g = 0;
  if (OneOf(GetLayoutCode(), kCellAndPosterCodes)) {
    // The same page at 100 percent; ComputePageGeometry only reads the
    // settings, so the two fields it depends on are changed for the call
    // and put back (a nested exchange of the buffer is not needed).
    const LONG flags = GetOptionFlagsD(), scale = GetScalePercent();
    // Clearing bit 2 moves a fitted two-up page from code 5 to 6, the percentage path, which then
    // runs at 100.
    CDevModeFields::SetOptionFlagsD((flags & ~(2 | 4)) | 8);
    SetScalePercent(100);
    PageGeometryRecord full{};
    ComputePageGeometry(&full);
    // Both fields must be back before anything else reads the settings, so a new early exit
    // between the change and this point has to restore them too.
    CDevModeFields::SetOptionFlagsD(flags);
    SetScalePercent(scale);
    const SIZE& b = geometry.effectiveResolution;
    const SIZE& e = full.effectiveResolution;
    // An effective 300 dpi against 600 dpi for the full-size page gives 50 percent.
    f = units::DivideRounded(std::int64_t{b.cx} * 100, e.cx);
    g = units::DivideRounded(std::int64_t{b.cy} * 100, e.cy);
  } else {
    SIZE r{};
    GetResolution(&r);
    const SIZE& er = geometry.effectiveResolution;
    f = units::DivideRounded(std::int64_t{er.cx} * 100, r.cx);
    g = units::DivideRounded(std::int64_t{er.cy} * 100, r.cy);
  }
  // The smaller axis counts, so 71 and 70 give 70. A result of zero or less is stored as 1.
  const LONG scale = std::min(f, g);
  SetScalePercent(scale > 0 ? std::min<LONG>(scale, 0xFFFF) : 1);
}

void CDriverSettings::ComputeFitScale() {
  if (!TestOptionFlagsD(2)) return;
  RECT a{}, b{};
  GetAreaRectA(&a);
  GetAreaRectB(&b);
  SIZE r{};
  GetResolution(&r);
  // Each axis takes the area, adds the extra of the second rectangle, removes the margins, and is
  // converted with its own resolution, as X and Y may differ.
  const LONG px = DotsToInch360(GetAreaExtentX() + b.left + b.right - a.left - a.right, r.cx);
  const LONG py = DotsToInch360(GetAreaExtentY() + b.top + b.bottom - a.top - a.bottom, r.cy);
  // The width against the second extent's Y value, the height against its X.
  const LONG sx = units::DivideRounded(std::int64_t{px} * 100, GetAreaExtent2Y());
  const LONG sy = units::DivideRounded(std::int64_t{py} * 100, GetAreaExtent2X());
  // The smaller percentage is the one at which both axes fit: 70 and 80 store 70.
  SetScalePercent(sx < sy ? sx : sy);
}
