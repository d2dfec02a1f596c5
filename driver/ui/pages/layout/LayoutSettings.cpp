/*
 * Translates between the terms of the dialogs and the fields of the settings object. The functions
 * keep no state of their own: whatever they read or change lives in the CDriverSettings passed in,
 * which must not be null. Many are a single call that turns a flag test into 0 or 1 or an out
 * parameter into a return value. Others carry a rule, such as the printable-area change that also
 * refreshes the geometry and checks the scale limit, which ApplySourceRules relies on.
 */
#include "driver/ui/pages/layout/LayoutSettings.h"

#include <algorithm>

#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"

namespace {
constexpr DWORD kJobNupBorder = 64;
constexpr DWORD kJobRotation = 256;
constexpr DWORD kJobRotationBase = 2048;
constexpr LONG kLargestHeadCount = 8;
constexpr LONG kLargestGroupCount = 4;

// The lower bound is 0, so a negative count reads as none: with a largest of 4, -1 gives 0 and 9
// gives 4.
LONG Clamp(LONG value, LONG largest) { return std::clamp<LONG>(value, 0, largest); }
}  // namespace

DWORD GetScaleFlags(CDriverSettings* s) { return static_cast<DWORD>(s->GetOptionFlagsD()); }
// Bit 1 alone, an output paper in use, does not count as scaling; it takes fit or percentage.
BOOL IsScalingOn(CDriverSettings* s) { return (GetScaleFlags(s) & (2 | 8)) ? 1 : 0; }
void SetScaleKind(CDriverSettings* s, LONG kind) { s->SetScalingMode(kind); }

DWORD GetPrintableAreaOptions(CDriverSettings* s) { return static_cast<DWORD>(s->GetOptionFlagsC()); }

// The request holds two answers: below 2 it means option 1, otherwise option 2, and its lowest bit
// is the new state. Request 3 thus sets option 2. Anything outside 0 to 3 changes nothing. The
// geometry is refreshed before the limit is checked against it.
void SetPrintableAreaOption(CDriverSettings* s, LONG request) {
  if (request < 0 || request > 3) return;
  s->ChangeOptionFlagsC(request < 2 ? 1 : 2, request & 1);
  s->RefreshPageGeometry();
  CheckScaleLimit(s);
}

// The page is turned when exactly one of the two flags is set. Both tests are cut down to 0 or 1
// first, since the exclusive or of two different nonzero values would not be 0.
BOOL IsRotate180(CDriverSettings* s) {
  return (s->TestPrintFlags(kJobRotationBase) ? 1 : 0) ^ (s->TestPrintFlags(kJobRotation) ? 1 : 0);
}
void SetRotate180(CDriverSettings* s, BOOL on) { s->SetPrintFlag256(on ? 1 : 0); }
void SetJobFlag(CDriverSettings* s, DWORD bits, BOOL on) { s->ChangePrintFlags(bits, on ? 1 : 0); }
BOOL HasNupBorder(CDriverSettings* s) { return s->TestPrintFlags(kJobNupBorder) ? 1 : 0; }
void SetNupBorder(CDriverSettings* s, BOOL on) { SetJobFlag(s, kJobNupBorder, on); }

BOOL IsDuplexNotBooklet(CDriverSettings* s) { return s->IsDuplexOn() && !s->IsBookletDuplex() ? 1 : 0; }
void SetBookletOn(CDriverSettings* s) { s->SetBookletDuplex(); }

// Binding edge 2 asks for duplex kind 2, any other edge for kind 3.
void SetBookletOff(CDriverSettings* s) {
  // Switching the booklet off leaves two-sided printing on with the edge
  // the settings hold; from one-sided printing that is the model's edge.
  // The kind is asked through the source rules, which keep one-sided
  // printing where the source or the paper cannot print both sides.
  if (!s->IsDuplexOn()) s->SetDuplexKind(s->GetBindingEdge() == 2 ? 2 : 3);
  s->ClearBookletDuplex();
}

void SetOneSided(CDriverSettings* s) { s->SetDuplexKind(1); }

void ApplySourceRules(CDriverSettings* s) {
  // The alternative margin set needs both the model's feature and the flag of the current source.
  const bool alternative = TestModelFeature(s, 0x800000) && TestSourceEntryFlags(s, GetClassGroupIndex(s), 256);
  // The option is changed only when it differs from what the source calls for, which spares a
  // needless geometry refresh and limit check.
  if (((GetPrintableAreaOptions(s) & 2) != 0) != alternative) SetPrintableAreaOption(s, alternative ? 3 : 2);
}

LONG GetNupPageOrder(CDriverSettings* s) { return s->GetWord874(); }
void SetNupPageOrder(CDriverSettings* s, LONG order) { s->SetWord874(order); }
DWORD GetPosterTileMask(CDriverSettings* s) { return static_cast<DWORD>(s->GetDword876()); }
void SetPosterTileMask(CDriverSettings* s, DWORD mask) { s->SetDword876(static_cast<LONG>(mask)); }
DWORD GetPosterOptions(CDriverSettings* s) { return static_cast<DWORD>(s->GetOptionFlagsB()); }
void SetPosterOption(CDriverSettings* s, DWORD mask, BOOL on) {
  s->SetOptionFlagsBBits(static_cast<LONG>(mask), on ? 1 : 0);
}

LONG GetPosterTileCount(CDriverSettings* s) {
  switch (s->GetLayoutMode()) {
    case -4: return 2;
    case -3: return 16;
    case -2: return 9;
    case -1: return 4;
    default: return 0;
  }
}

// For modes -3 to -1 the square of this is the tile count, as 4 and 16. Mode -4 is the exception,
// with two tiles and 1 per side.
LONG GetPosterTilesPerSide(CDriverSettings* s) {
  switch (s->GetLayoutMode()) {
    case -4: return 1;
    case -3: return 4;
    case -2: return 3;
    case -1: return 2;
    default: return 0;
  }
}

DWORD GetWatermarkState(CDriverSettings* s) { return static_cast<DWORD>(s->GetWatermarkFlags()); }
void SetWatermarkState(CDriverSettings* s, LONG state) { s->SetWatermarkOn(state); }
void SelectWatermark(CDriverSettings* s, LONG index) { s->ApplyWatermarkRecord(index); }

LONG GetPaperEntryCount(CDriverSettings* s) {
  // The count starts at 0, so a query that writes nothing leaves the callers' loops with no
  // entries to visit.
  LONG count = 0;
  s->GetRow56Count(&count);
  return count;
}

LONG GetPaperEntryValue(CDriverSettings* s, LONG entry) {
  LONG code = 0;
  s->GetRow56Word0(static_cast<UINT>(entry), &code);
  return code;
}

DWORD GetClassGroupMask(CDriverSettings* s) {
  const LONG entry = GetClassGroupIndex(s);
  // Each group takes two bits, and this is the lower one: entry 3 gives 1 << 6, or 64. Sixteen
  // entries fill the 32 bits, so an index outside 0 to 15 gives an empty mask instead of an
  // invalid shift.
  return entry >= 0 && entry < 16 ? 1u << (2 * entry) : 0;
}

BOOL IsOutputPaperAllowed(CDriverSettings* s, LONG entry, DWORD mask) {
  // The range is tested first, so IsPaperAvailable is asked only about entries that exist.
  return entry >= 0 && entry < GetPaperEntryCount(s) && s->IsPaperAvailable(entry, mask) ? 1 : 0;
}

LONG GetOutputPaperEntryValue(CDriverSettings* s, LONG position) { return s->GetPaperCodeAt(position); }

BOOL TestStatusOptionFlag(CDriverSettings* s, DWORD mask) { return s->TestOptionValueAFlags(mask) ? 1 : 0; }
BOOL TestDriverOptionFlags(CDriverSettings* s, DWORD mask) { return s->TestOptionFlagsA(mask) ? 1 : 0; }

LONG GetHeadEntryCount(CDriverSettings* s) {
  LONG word = 0;
  s->GetModelDword72(&word);
  // Only the low byte is the count. A word of 0x0109 gives 9, which is then cut to 8.
  return Clamp(word & 0xFF, kLargestHeadCount);
}

LONG GetIwfCount(CDriverSettings* s) {
  LONG count = 0;
  s->GetModelByte77(&count);
  return Clamp(count, kLargestGroupCount);
}

LONG GetHtCount(CDriverSettings* s) {
  LONG count = 0;
  s->GetModelByte78(&count);
  return Clamp(count, kLargestGroupCount);
}

BOOL TestModelCapability2(CDriverSettings* s, DWORD mask) { return s->TestModelFlags40(mask) ? 1 : 0; }
BOOL HasPlatenOptionA(CDriverSettings* s) { return TestModelFeature2(s, 8 | 16); }
BOOL HasPlatenOptionB(CDriverSettings* s) { return TestModelFeature2(s, 32 | 64); }
