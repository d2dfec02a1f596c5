// Two-sided printing: the duplex kinds held in dmDuplex and UnitFlags, the
// binding edge and margin that follow them, page order and collating, the
// orientation, and the page margins of a paper with the binding's share.

#include <algorithm>
#include <utility>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/config/files/UcfFileRecords.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Keeps the two-sided settings consistent and works out page margins from them. dmDuplex says
// whether duplex is on, and bits in UnitFlags say which kind, so most questions test both. Setters
// change the bits first and then call AfterDuplexChange, which brings edge, margin, collating and
// page order into line. The margin methods build on one another: GetPaperMargins reads the paper,
// GetMarginsWithBinding evens out or mirrors the sides, and GetPageMargins adds the binding's
// share through AdjustBindingMargin.
constexpr DWORD kBooklet = 1;
constexpr DWORD kDuplexKind2 = 4;
constexpr DWORD kDuplexKind3 = 32;
constexpr DWORD kSubMode2 = 64;
constexpr DWORD kMetricMargin = 16;

// Packs both ends into one LONG, the low end in the low word: Range(30, 300) is 19660830. Callers
// unpack it with & 0xFFFF and >> 16.
constexpr LONG Range(LONG low, LONG high) { return low | high << 16; }

}  // namespace

// ---- questions ------------------------------------------------------------------

BOOL CDriverSettings::IsDuplexOn() {
  const LONG duplex = GetDuplex();
  return duplex == 2 || duplex == 3;
}

BOOL CDriverSettings::IsPlainDuplex() { return IsDuplexOn() && !TestUnitFlags(kBooklet); }
BOOL CDriverSettings::IsBookletDuplex() { return IsDuplexOn() && TestUnitFlags(kBooklet); }
BOOL CDriverSettings::IsAutoDuplexKind() { return IsDuplexOn() && TestUnitFlags(kDuplexKind2 | kDuplexKind3); }

// Kind 3 is tested first, so it wins if both kind bits are set. Mode 1 means duplex is on with
// neither bit.
LONG CDriverSettings::GetDuplexMode() {
  if (!IsDuplexOn()) return 0;
  if (TestUnitFlags(kDuplexKind3)) return 3;
  return TestUnitFlags(kDuplexKind2) ? 2 : 1;
}

LONG CDriverSettings::GetDuplexSubMode() {
  if (!IsDuplexOn() || !TestUnitFlags(kDuplexKind3)) return 0;
  return TestUnitFlags(kSubMode2) ? 2 : 1;
}

BOOL CDriverSettings::IsBindingEdge0() { return IsDuplexOn() && GetBindingEdge() == 0; }
BOOL CDriverSettings::IsBindingEdge1() { return IsDuplexOn() && GetBindingEdge() == 1; }
BOOL CDriverSettings::IsBindingEdge2() { return IsDuplexOn() && GetBindingEdge() == 2; }
BOOL CDriverSettings::IsMarginMetric() { return TestUnitFlags(kMetricMargin); }
BOOL CDriverSettings::IsMarginInch() { return !TestUnitFlags(kMetricMargin); }
BOOL CDriverSettings::IsReverseOrder() { return TestPrintFlags(128); }
BOOL CDriverSettings::IsCollate() { return GetCollate() == 1; }
// Mirrored means that the two flag tests disagree, so turning on the second flag undoes the first.
BOOL CDriverSettings::IsMarginMirrored() { return TestPrintFlags(2048) != TestPrintFlags(256); }
BOOL CDriverSettings::IsDuplexOptionSet() { return TestPrintFlags(256); }

// ---- setters --------------------------------------------------------------------------

void CDriverSettings::SetDuplexMode(LONG mode) {
  // Modes outside 0 to 3 are ignored and change nothing.
  if (mode < 0 || mode > 3) return;
  if (mode == 0) {
    SetDuplexKind(1);
    return;
  }
  SetDuplexKind(2);
  // Both kind bits are cleared before one is set, so switching from mode 2 to mode 3 does not
  // leave the old bit behind. Mode 1 ends with neither.
  ChangeUnitFlags(kDuplexKind2 | kDuplexKind3, 0);
  if (mode == 2) ChangeUnitFlags(kDuplexKind2, 1);
  if (mode == 3) ChangeUnitFlags(kDuplexKind3, 1);
}

BOOL CDriverSettings::SetDuplexSubMode(LONG mode) {
  // The sub-mode exists only under kind 3, so SetDuplexMode(3) has to come first; otherwise this
  // returns FALSE.
  if (!TestUnitFlags(kDuplexKind3) || (mode != 1 && mode != 2)) return FALSE;
  ChangeUnitFlags(kSubMode2, mode == 2 ? 1 : 0);
  return TRUE;
}

void CDriverSettings::SetDuplexKind2Flag(LONG on) { ChangeUnitFlags(kDuplexKind2, on); }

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

void CDriverSettings::SetBindingEdge2() {
  CDevModeFields::SetBindingEdge(2);
  SetDuplex(2);
}

void CDriverSettings::SetBookletDuplex() {
  // The booklet bit has to be set before AfterDuplexChange, which tests it to choose the edge that
  // fits the paper's shape.
  ChangeUnitFlags(kBooklet, 1);
  SetPrintFlag256(0);
  SetLayoutMode(1);
  NormaliseBindingEdge();
  AfterDuplexChange();
}

void CDriverSettings::ClearBookletDuplex() {
  if (IsBookletDuplex()) ChangeUnitFlags(kBooklet, 0);
  // The edge is applied again only while duplex is on: applying edge 0 to
  // simplex settings would switch duplex on.
  if (IsDuplexOn()) {
    switch (GetBindingEdge()) {
      case 1: SetBindingEdge1(); break;
      case 2: SetBindingEdge2(); break;
      default: SetBindingEdge0(); break;
    }
  }
  // Runs with duplex off as well; there it clears the remaining kind bits and collating.
  AfterDuplexChange();
}

// The argument is in the old unit, tenths of a millimetre: 254 becomes 100. The unit flag changes
// first because the permitted range is given in the unit it names.
void CDriverSettings::SetMarginInInch(LONG tenthMm) {
  ChangeUnitFlags(kMetricMargin, 0);
  SetBindingMarginClamped(TenthMmToHundredthInch(tenthMm));
}

void CDriverSettings::SetMarginInMetric(LONG hundredthInch) {
  ChangeUnitFlags(kMetricMargin, 1);
  SetBindingMarginClamped(HundredthInchToTenthMm(hundredthInch));
}

BOOL CDriverSettings::SetDuplexOption(LONG on) {
  ChangePrintFlags(256, on != 0 ? 1 : 0);
  RecomputeGeometry();
  return TRUE;
}

void CDriverSettings::ResetDuplexForModel() {
  // IsAutoDuplexKind is true only while duplex is on, so this comes before the switch to one-sided
  // below.
  if (IsAutoDuplexKind()) ChangeUnitFlags(kDuplexKind2, 0);
  if (IsDuplexOn()) {
    ClearBookletDuplex();
    SetDuplexKind(1);
  }
  if (TestModelFlags28(128)) {
    SetCollate(0);
    SetPrintFlag256(0);
    ChangePrintFlags(128, 0);
  }
}

void CDriverSettings::AfterDuplexChange() {
  const LONG duplex = GetDuplex();
  if (duplex == 2 || duplex == 3) {
    SetCollate(1);
    // Print flag 256 survives only for kind 3 with orientation 2; in other duplex settings it is
    // cleared.
    if (!(TestUnitFlags(kDuplexKind3) && GetOrientation() == 2)) SetPrintFlag256(0);
    ChangePrintFlags(128, 0);
    if (IsMultiPageLayout()) SetLayoutMode(1);
    if (IsBookletDuplex()) {
      const LONG edge = GetBindingEdge();
      const bool upright = IsPrintableShapeUpright() != FALSE;
      bool changed = false;
      // A booklet binds on edge 2 when the printable shape is not upright and on edge 0 or 1 when
      // it is. An edge that already fits is kept, so an upright booklet on edge 1 stays there.
      if (!upright && (edge == 0 || edge == 1)) {
        SetBindingEdge2();
        changed = true;
      } else if (upright && edge == 2) {
        SetBindingEdge0();
        changed = true;
      }
      // A new edge brings a different minimum margin, so the margin restarts at the low end of the
      // new range.
      if (changed) SetBindingMarginClamped(GetBindingMarginRange() & 0xFFFF);
    }
    // Brings the edge into line with dmDuplex: with 3, edge 1 stays and other values become 0;
    // with 2, the edge is always 2.
    if (GetDuplex() == 3)
      CDevModeFields::SetBindingEdge(GetBindingEdge() == 1 ? 1 : 0);
    else
      CDevModeFields::SetBindingEdge(2);
    const LONG range = GetBindingMarginRange();
    const LONG margin = GetBindingMargin();
    if (margin >= (range & 0xFFFF) && margin <= ((range >> 16) & 0xFFFF)) return;
    SetBindingMarginClamped(range & 0xFFFF);
    ChangeUnitFlags(kMetricMargin, IsMetricLocale() ? 1 : 0);
    return;
  }
  // One-sided settings carry no booklet, kind or sub-mode bits, so duplex switched on later does
  // not inherit an old kind.
  ChangeUnitFlags(kBooklet | kDuplexKind2 | kDuplexKind3 | kSubMode2, 0);
  LONG flags = 0;
  GetRow64Dword8(static_cast<UINT>(GetSourceIndex()), &flags);
  // Compares the four bits as one number: 0x1300 matches 0x300, but 0x700 does not, although it
  // contains the same bits.
  if ((flags & 0xF00) != 0x300) SetOptionFlagsCBit(0);
  SetCollate(0);
}

// ---- orientation ---------------------------------------------------------------------------

void CDriverSettings::SetOrientation(LONG value) {
  if (value != 1 && value != 2) return;
  CDevModeFields::SetOrientation(value);
  AfterOrientationChange();
}

void CDriverSettings::AfterOrientationChange() {
  // Turning the page can change which edge suits a booklet, so the booklet settings are applied
  // again.
  if (IsBookletDuplex()) SetBookletDuplex();
  if (IsWatermarkOn()) FitWatermarkSize();
  // Only the low four bits count, so 0x12 gives 2. While the layout mode is 2, this value is
  // brought to 0 for an upright shape and to 2 for one that is not.
  const LONG n = GetWord874() & 15;
  const bool upright = IsPrintableShapeUpright() != FALSE;
  if (upright && n == 2 && GetLayoutMode() == n)
    SetWord874(0);
  else if (!upright && n != 2 && GetLayoutMode() == 2)
    SetWord874(2);
}

// ---- margins ----------------------------------------------------------------------------------

BOOL CDriverSettings::GetPaperMargins(RECT* margins, LONG paperCode, LONG /*forBinding*/) {
  if (!margins) return FALSE;
  LONG index = 0, sources = 0;
  BYTE row[ucf::kModelRowSize] = {};
  // The paper is looked up in the model's list, then among the user papers, and at last taken from
  // the custom-size row. TRUE comes only from the first case, when the WORD at byte 6 of the row
  // is 3.
  if (FindPaperEntry(0, paperCode, &index)) {
    const UINT r = static_cast<UINT>(index);
    CopyRow56(r, row, sizeof row);
    GetPaperFrameMargins(row, margins);
    GetRow56Dword16(r, &sources);
    LimitPrintableWidthBySource(static_cast<LONG>(LoadLE32(row + 8)), static_cast<DWORD>(sources), margins);
    return LoadLE16(row + 6) == 3;
  }
  // A user paper takes the sources of the custom-size row.
  const LONG customRow = PaperRowOfCode(256);
  if (customRow >= 0) GetRow56Dword16(static_cast<UINT>(customRow), &sources);
  if (FindUserPaperEntry(0, paperCode, &index)) {
    BYTE record[sizeof(ucf::PaperRecord)] = {};
    CopyPaperRecord(index, record, sizeof record);
    GetPaperFrameMargins(record, margins);
    LONG unit = 0;
    GetPaperUnit(index, &unit);
    // A user paper records its width in its own unit, so it is converted before the source's limit
    // is applied.
    const LONG width = UserUnitToInch360(static_cast<LONG>(LoadLE32(record + 8)), unit == 1);
    LimitPrintableWidthBySource(width, static_cast<DWORD>(sources), margins);
    return FALSE;
  }
  // With no custom row the margins stay as the caller passed them, which is why
  // GetBindingMarginRange starts from a zeroed RECT.
  if (customRow < 0) return FALSE;
  CopyRow56(static_cast<UINT>(customRow), row, sizeof row);
  GetPaperFrameMargins(row, margins);
  LimitPrintableWidthBySource(UserUnitToInch360(GetUserPaperWidth(), GetUserPaperUnit() == 1),
                              static_cast<DWORD>(sources), margins);
  return FALSE;
}

LONG CDriverSettings::GetMarginsWithBinding(RECT* margins, LONG paperCode, LONG forBinding) {
  if (!margins) return 0;
  const bool classThree = GetPaperMargins(margins, paperCode, forBinding) != FALSE;
  LONG raised = 0;
  if (TestOptionFlagsC(1) || (forBinding == 1 && IsBookletDuplex()) || IsAutoDuplexKind()) {
    // Both sides may become the binding side: each pair takes the larger.
    raised = margins->right - margins->left;
    // With left 10 and right 25 both become 25 and the returned value is 15. The result is signed:
    // with the two reversed it is -15.
    margins->left = margins->right = std::max(margins->left, margins->right);
    if (classThree) {
      // With top 20 and bottom 60, top becomes 38 and bottom stays 60. A bottom of 41 or less
      // takes the top's value instead.
      if (margins->bottom > 41)
        margins->top += margins->bottom - 42;
      else
        margins->bottom = margins->top;
    } else {
      margins->top = margins->bottom = std::max(margins->top, margins->bottom);
    }
  }
  // Mirroring comes after the evening out, so there it can still change top and bottom, while left
  // and right are already equal.
  if (IsMarginMirrored()) {
    std::swap(margins->left, margins->right);
    std::swap(margins->top, margins->bottom);
  }
  return raised;
}

LONG CDriverSettings::GetBindingMarginRange() {
  const bool inch = IsMarginInch() != FALSE;
  if (!IsBookletDuplex()) return inch ? Range(12, 118) : Range(30, 300);
  RECT margins{};
  // Passing 1 makes GetMarginsWithBinding even out the sides for a booklet, so the minimum holds
  // for whichever side is bound.
  GetMarginsWithBinding(&margins, GetOutputPaperSize(), 1);
  const LONG orientation = GetOrientation(), layout = GetLayoutMode();
  // Orientation 2 and layout mode 2 each turn the page, and both together cancel out.
  const bool turned = (orientation == 2 && layout != 2) || (orientation == 1 && layout == 2);
  LONG m = 0;
  switch (GetBindingEdge()) {
    case 1: m = turned ? margins.bottom : margins.right; break;
    case 2: m = turned ? margins.right : margins.top; break;
    default: m = turned ? margins.top : margins.left; break;
  }
  // The paper's own margin on the binding side is the least the binding
  // margin can be.
  const LONG s = Inch360ToTenthMm(m);
  if (!inch) {
    if (s < 30) return Range(30, 300);
    // A paper margin above 300 leaves one permitted value. For m of 180, s is 127 and the range is
    // 127 to 300; for m of 540, s is 381 and both ends are 381.
    return s <= 300 ? Range(s, 300) : Range(s, s);
  }
  const LONG t = TenthMmToHundredthInch(s);
  if (s < 30) return Range(12, 118);
  return s <= 300 ? Range(t, 118) : Range(t, t);
}

void CDriverSettings::GetPageMargins(SIZE* size, RECT* margins, RECT* extra, LONG* raised, LONG which) {
  if (raised) *raised = 0;
  if (extra) *extra = {};
  // A which of 255 or a missing output stops here, with raised and extra already zeroed.
  if (which == 255 || !size || !margins) return;
  LONG paper = 0;
  // 0 asks about the selected paper, other values about the output paper. The same value goes on
  // as forBinding, where 1 has a meaning of its own.
  if (which != 0) {
    GetPaperSize360(GetOutputPaperSize(), size, which);
    paper = GetOutputPaperSize();
  } else {
    GetPaperSize360(GetPaperSize(), size, 0);
    if ((TestOptionFlagsD(2) || TestOptionFlagsD(8)) && GetLayoutMode() > 0) {
      *margins = {};
      return;
    }
    paper = GetPaperSize();
  }
  const LONG up = GetMarginsWithBinding(margins, paper, which);
  if (raised) *raised = up;
  // AdjustBindingMargin writes through its last argument unconditionally, so a caller without
  // extra gets a local one.
  RECT unused{};
  AdjustBindingMargin(*size, margins, extra ? extra : &unused);
}

void CDriverSettings::AdjustBindingMargin(const SIZE& size, RECT* margins, RECT* extra) {
  *extra = {};
  if (!IsPlainDuplex() || IsAutoDuplexKind()) return;
  const LONG binding = GetBindingMargin360();
  const LONG printableWidth = size.cx - margins->left - margins->right;
  const LONG printableHeight = size.cy - margins->top - margins->bottom;
  // The binding side turns with the page: orientation 1 gives a flip unless layout mode 2 has a
  // printable area narrower than it is high. Edge 0 is then the left side, otherwise the top.
  const bool flip = (GetOrientation() == 1) != (GetLayoutMode() == 2 && printableWidth < printableHeight);
  // A pointer to a RECT member lets the same side be changed in both margins and extra.
  LONG RECT::*side = &RECT::left;
  switch (GetBindingEdge()) {
    case 0: side = flip ? &RECT::left : &RECT::top; break;
    case 1: side = flip ? &RECT::right : &RECT::bottom; break;
    case 2: side = flip ? &RECT::top : &RECT::right; break;
    default: side = &RECT::left; break;
  }
  // Only the shortfall is added: with a side of 20 and a binding of 45, extra gets 25 and the
  // margin 45. A side of 60 stays, and extra remains 0.
  if (margins->*side < binding) {
    extra->*side = binding - margins->*side;
    margins->*side = binding;
  }
}
