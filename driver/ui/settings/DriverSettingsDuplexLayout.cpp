// Duplex kinds with the binding edge and margin that follow them, the page
// layout mode, and the watermark switch.
//
// Not built yet: the binding-margin range of booklet duplex (it needs the
// paper margins; the plain range stands for it) and the watermark kind bit
// of SetWatermarkOn (it needs the watermark list).

#include "driver/ui/settings/DriverSettings.h"

namespace {

// These bits share the unit flags word with kMetricMargin. Code that drops the duplex kind
// therefore lists the four duplex bits instead of zeroing the word, which would also turn a metric
// margin into an inch one.
constexpr DWORD kBooklet = 1;
constexpr DWORD kDuplexKind2 = 4;
constexpr DWORD kDuplexKind3 = 32;
constexpr DWORD kSubMode2 = 64;
constexpr DWORD kMetricMargin = 16;

}  // namespace

// ---- duplex questions --------------------------------------------------------

BOOL CDriverSettings::IsDuplexOn() {
  // Of the dmDuplex values, 2 and 3 print on both sides. Simplex (1) and anything else count as
  // off.
  const LONG duplex = GetDuplex();
  return duplex == 2 || duplex == 3;
}

BOOL CDriverSettings::IsPlainDuplex() { return IsDuplexOn() && !TestUnitFlags(kBooklet); }
BOOL CDriverSettings::IsBookletDuplex() { return IsDuplexOn() && TestUnitFlags(kBooklet); }
BOOL CDriverSettings::IsAutoDuplexKind() { return IsDuplexOn() && TestUnitFlags(kDuplexKind2 | kDuplexKind3); }
BOOL CDriverSettings::IsMarginInch() { return !TestUnitFlags(kMetricMargin); }

// Returns 0 when duplex is off, whatever kind bits are still stored. kDuplexKind3 is tested first,
// so with both kind bits set the answer is 3, not 2.
LONG CDriverSettings::GetDuplexMode() {
  if (!IsDuplexOn()) return 0;
  if (TestUnitFlags(kDuplexKind3)) return 3;
  return TestUnitFlags(kDuplexKind2) ? 2 : 1;
}

LONG CDriverSettings::GetDuplexSubMode() {
  if (!IsDuplexOn() || !TestUnitFlags(kDuplexKind3)) return 0;
  return TestUnitFlags(kSubMode2) ? 2 : 1;
}

// ---- binding -----------------------------------------------------------------------

LONG CDriverSettings::GetBindingMarginRange() {
  // (low, high) in the margin's unit: 0.1 mm or 0.01 inch.
  const LONG low = IsMarginInch() ? 12 : 30;
  const LONG high = IsMarginInch() ? 118 : 300;
  // Packed as low word and high word: inches give 12 | 118 << 16 = 0x0076000C, millimetres 30 |
  // 300 << 16 = 0x012C001E. Callers unpack it with the same masks.
  return low | high << 16;
}

// The range follows kMetricMargin, so the unit must be set before this call; the value is clamped,
// not converted. For example, 150 becomes 118 in the inch unit but stays 150 in the metric one.
void CDriverSettings::SetBindingMarginClamped(LONG value) {
  const LONG range = GetBindingMarginRange();
  const LONG low = range & 0xFFFF, high = (range >> 16) & 0xFFFF;
  SetBindingMargin(value < low ? low : value > high ? high : value);
}

// Edges 0 and 1 bind along the long side (dmDuplex 3), edge 2 along the
// short side (dmDuplex 2).
void CDriverSettings::SetBindingEdge0() {
  CDevModeFields::SetBindingEdge(0);
  SetDuplex(3);
}

void CDriverSettings::SetBindingEdge1() {
  CDevModeFields::SetBindingEdge(1);
  SetDuplex(3);
}

// Edge and duplex have to change together. With only the edge stored, AfterDuplexChange would put
// back the edge that the old dmDuplex implies, for instance 0 under dmDuplex 2 would become 2
// again.
void CDriverSettings::SetBindingEdge2() {
  CDevModeFields::SetBindingEdge(2);
  SetDuplex(2);
}

void CDriverSettings::SetDuplexKind(LONG kind) {
  const LONG low = GetBindingMarginRange() & 0xFFFF;
  // Asking for the kind already set runs no paper or source rules and only repairs what hangs on
  // it. This also ends a nested request for simplex once simplex has been stored.
  if (kind == GetDuplex()) {
    if (kind == 2 || kind == 3)
      SetCollate(1);
    else
      ChangeUnitFlags(kBooklet | kDuplexKind2 | kDuplexKind3 | kSubMode2, 0);
    return;
  }
  ApplyPaperKindRules();
  // A source that cannot print both sides, or a paper that must not, ends
  // in simplex: the kind asked for is not taken over it.
  auto simplex = [&] {
    SetDuplex(1);
    SetBindingMarginClamped(low);
    AfterDuplexChange();
  };
  if (CurrentSourceHas(8192)) {
    // Simplex before the scaling reset, which runs the paper rules that may
    // ask for simplex again.
    SetDuplex(1);
    SetScalingMode(-2);
    simplex();
    return;
  }
  if (!CurrentSourceHas(0x100000) || !IsSourceOptionBlocked(GetSourceIndex(), GetDuplexMode())) {
    simplex();
    return;
  }
  LONG index = 0;
  // The index belongs to whichever list matched, the model's table or the user papers, so each
  // list has its own flag test. A paper found in neither leaves the requested kind alone.
  const bool simplexPaper = FindPaperEntry(0, GetOutputPaperSize(), &index)
                                ? TestRow56Flags20(static_cast<UINT>(index), 0x10000) != FALSE
                                : FindUserPaperEntry(0, GetOutputPaperSize(), &index) && TestPaperFlags20(index, 0x10000);
  if (simplexPaper) kind = 1;
  if (kind < 1 || kind > 3) {
    simplex();
    return;
  }
  SetDuplex(kind);
  // Simplex resets the margin to its lowest value. For kinds 2 and 3 the current margin is left
  // for AfterDuplexChange to check.
  if (kind == 1) SetBindingMarginClamped(low);
  AfterDuplexChange();
}

// Brings collate, layout, binding edge and margin into line with the dmDuplex already stored, so
// callers must call SetDuplex first.
void CDriverSettings::AfterDuplexChange() {
  const LONG duplex = GetDuplex();
  if (duplex == 2 || duplex == 3) {
    SetCollate(1);
    if (!(TestUnitFlags(kDuplexKind3) && GetOrientation() == 2)) SetPrintFlag256(0);
    ChangePrintFlags(128, 0);
    // Negative modes are the posters, which are not combined with two-sided printing;
    // SetLayoutMode also refreshes the page geometry for the new mode.
    if (IsMultiPageLayout()) SetLayoutMode(1);
    if (IsBookletDuplex()) {
      const LONG edge = GetBindingEdge();
      const bool upright = IsPrintableShapeUpright() != FALSE;
      bool changed = false;
      // A booklet's edge must suit the shape of the page: edge 2 when it is not upright, edge 0 or
      // 1 when it is. An upright page with edge 1 keeps it, while edge 2 becomes 0.
      if (!upright && (edge == 0 || edge == 1)) {
        SetBindingEdge2();
        changed = true;
      } else if (upright && edge == 2) {
        SetBindingEdge0();
        changed = true;
      }
      if (changed) SetBindingMarginClamped(GetBindingMarginRange() & 0xFFFF);
    }
    // Read again rather than taken from the local value, because the booklet step may just have
    // swapped dmDuplex 2 and 3. The base setter stores the edge without touching dmDuplex.
    if (GetDuplex() == 3)
      CDevModeFields::SetBindingEdge(GetBindingEdge() == 1 ? 1 : 0);
    else
      CDevModeFields::SetBindingEdge(2);
    const LONG range = GetBindingMarginRange();
    const LONG margin = GetBindingMargin();
    // Both bounds are allowed, and a margin within them keeps its value and its unit.
    if (margin >= (range & 0xFFFF) && margin <= ((range >> 16) & 0xFFFF)) return;
    SetBindingMarginClamped(range & 0xFFFF);
    ChangeUnitFlags(kMetricMargin, IsMetricLocale() ? 1 : 0);
    return;
  }
  ChangeUnitFlags(kBooklet | kDuplexKind2 | kDuplexKind3 | kSubMode2, 0);
  LONG flags = 0;
  GetRow64Dword8(static_cast<UINT>(GetSourceIndex()), &flags);
  // The flags start at 0, so a row lookup that writes nothing also clears the C bit; only the
  // pattern 0x300 keeps it.
  if ((flags & 0xF00) != 0x300) SetOptionFlagsCBit(0);
  SetCollate(0);
}

// ---- page layout ---------------------------------------------------------------------

BOOL CDriverSettings::IsMultiPageLayout() { return GetLayoutMode() < 0; }

void CDriverSettings::SetLayoutMode(LONG mode) {
  // The old mode is read before the store because AfterLayoutChange needs it. Setting the same
  // mode again refreshes nothing.
  const LONG previous = GetLayoutMode();
  if (mode == previous) return;
  CDevModeFields::SetLayoutMode(mode);
  AfterLayoutChange(previous);
}

void CDriverSettings::AfterLayoutChange(LONG previous) {
  const LONG mode = GetLayoutMode();
  const LONG arrangement = GetWord874() & 15;
  if (mode >= -4 && mode < 0) {
    SetDword876(0);
    ChangePrintFlags(64, 0);
    RefreshPageGeometry();
    ShrinkOversizedArea();
  } else if (mode == 1) {
    ChangePrintFlags(64, 0);
    // Arrangement 2 is given only to a two-up page that is not upright, so it is dropped when
    // two-up is left.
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
    RefreshPageGeometry();
    ApplyPaperSourceLayoutRules();
  }
}

// Tells whether the area inside the margins agrees with the orientation, not whether it is tall:
// 4000 x 6000 is upright in orientation 1, 6000 x 4000 in orientation 2. A square counts only in
// orientation 1.
BOOL CDriverSettings::IsPrintableShapeUpright() {
  RECT area{};
  GetAreaRectA(&area);
  const LONG width = GetAreaExtentX() - area.left - area.right;
  const LONG height = GetAreaExtentY() - area.top - area.bottom;
  const LONG orientation = GetOrientation();
  return (width < height && orientation == 1) || (height < width && orientation == 2) ||
         (width == height && orientation == 1);
}

// The limit is strict: 3000 x 2000 gives TRUE, 4000 x 2000 gives FALSE. A square is excluded as
// well, although its ratio is below two.
BOOL CDriverSettings::IsAspectBelowDouble() {
  const LONG x = GetAreaExtentX(), y = GetAreaExtentY();
  if (x == y) return FALSE;
  const LONG larger = x > y ? x : y, smaller = x > y ? y : x;
  return larger < 2 * smaller;
}

// ---- watermark ---------------------------------------------------------------------

BOOL CDriverSettings::IsWatermarkOn() { return TestWatermarkFlags(1); }

void CDriverSettings::SetWatermarkOn(LONG on) { SetWatermarkFlags(on); }
