// Paper sizes from the model's rows, the user paper sizes and the custom
// size behind paper code 256: a caller's custom size clamped to the
// source's limits, the two user units, paper extents, shape questions, and
// the saved settings that must change when a user paper size is deleted.

#include <cstdint>
#include <vector>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// The code for a size held in the settings' own user paper fields. GetPaperExtent360 tests for it
// before it searches the paper lists.
constexpr LONG kUserSizeCode = 256;
constexpr DWORD kPaperLengthField = 0x4;  // DM_PAPERLENGTH
constexpr DWORD kPaperWidthField = 0x8;   // DM_PAPERWIDTH

// Reads two little-endian 32-bit values, width first, so the caller must supply eight bytes.
SIZE PairAt(const BYTE* bytes) {
  return {static_cast<LONG>(LoadLE32(bytes)), static_cast<LONG>(LoadLE32(bytes + 4))};
}

}  // namespace

// ---- the custom size ---------------------------------------------------------

BOOL CDriverSettings::GetCustomSizeLimit(LONG which, SIZE* size) {
  // Fills size with a limit of the current source: the smallest size for which 0, the largest
  // otherwise. A null pointer or a source code without a row gives FALSE and leaves size
  // untouched.
  const LONG source = SourceRowOfCode(GetDefaultSource());
  if (!size || source < 0) return FALSE;
  const LONG paper = GetPaperSize();
  const bool known = PaperRowOfCode(paper) >= 0 || UserPaperOfCode(paper) >= 0;
  BYTE pair[8] = {};
  // A paper of neither list only ever gets the largest size.
  if (known && which == 0)
    GetRow64Qword40(static_cast<UINT>(source), pair, sizeof pair);
  else
    GetRow64Qword32(static_cast<UINT>(source), pair, sizeof pair);
  *size = PairAt(pair);
  return TRUE;
}

// Works in a fixed order: store the caller's values, clamp them, drop an unusable pair, then bring
// the user paper fields and the public fields into step. Here c is the length and d the width,
// both in tenths of a millimetre.
BOOL CDriverSettings::MergeCustomPaperSize(CDevModeFields& caller) {
  const LONG c = caller.GetPaperLength(), d = caller.GetPaperWidth();
  const DWORD callerFields = static_cast<DWORD>(caller.GetFields());
  if ((callerFields & kPaperLengthField) && c != GetPaperLength()) SetPaperLength(c);
  if ((callerFields & kPaperWidthField) && d != GetPaperWidth()) SetPaperWidth(d);
  SIZE largest{}, smallest{};
  // With width limits of 890 and 2160, a caller's width of 3000 is stored as 2160 and one of 500
  // as 890. For a paper in neither list both calls return the same pair, so a differing size ends
  // at the largest.
  if (GetCustomSizeLimit(1, &largest) && GetCustomSizeLimit(0, &smallest)) {
    // Compared with the caller's values, not with the ones just stored.
    if (largest.cx < d) SetPaperWidth(largest.cx);
    if (d < smallest.cx) SetPaperWidth(smallest.cx);
    if (largest.cy < c) SetPaperLength(largest.cy);
    if (c < smallest.cy) SetPaperLength(smallest.cy);
  }
  DWORD fields = static_cast<DWORD>(GetFields());
  // One missing side makes the pair useless, so both sides are zeroed and both field bits cleared
  // together.
  if (c < 1 || d < 1) {
    SetPaperWidth(0);
    SetPaperLength(0);
    fields &= ~(kPaperLengthField | kPaperWidthField);
  } else {
    fields |= kPaperLengthField | kPaperWidthField;
  }
  SetFields(static_cast<LONG>(fields));
  const bool inch = GetUserPaperUnit() == 2;
  // This option bit decides the direction of the copy. When set, the user paper size overwrites
  // the public size, so 1000 hundredths of an inch become 2540 tenths of a millimetre; when clear,
  // the clamped public size becomes the user size, provided neither side is 0.
  if (TestOptionFlagsA(2)) {
    SetPaperLength(inch ? HundredthInchToTenthMm(GetUserPaperLength()) : GetUserPaperLength());
    SetPaperWidth(inch ? HundredthInchToTenthMm(GetUserPaperWidth()) : GetUserPaperWidth());
  } else if (GetPaperWidth() >= 1 && GetPaperLength() >= 1) {
    const LONG width = inch ? TenthMmToHundredthInch(GetPaperWidth()) : GetPaperWidth();
    const LONG length = inch ? TenthMmToHundredthInch(GetPaperLength()) : GetPaperLength();
    if (width > 0 && length > 0) SetUserPaperSize(width, length);
  }
  return TRUE;
}

void CDriverSettings::SetUserPaperUnit(LONG unit) {
  if (unit == GetUserPaperUnit()) return;
  // The conversion must run before the new unit is stored, because ConvertUserPaperSize compares
  // against the current unit and does nothing once the two agree.
  ConvertUserPaperSize(unit);
  CDevModeFields::SetUserPaperUnit(unit);
}

void CDriverSettings::ConvertUserPaperSize(LONG unit) {
  if (unit == GetUserPaperUnit()) return;
  // Unit 1 is tenths of a millimetre and anything else is taken as hundredths of an inch: 2540
  // becomes 1000 on a change to unit 2. The unit field itself is left to the caller.
  auto convert = [unit](LONG v) { return unit == 1 ? HundredthInchToTenthMm(v) : TenthMmToHundredthInch(v); };
  const LONG width = convert(GetUserPaperWidth()), length = convert(GetUserPaperLength());
  if (width > 0) CDevModeFields::SetUserPaperWidth(width);
  if (length > 0) CDevModeFields::SetUserPaperLength(length);
}

// ---- extents ------------------------------------------------------------------------

BOOL CDriverSettings::GetOutputPaperFrame(RECT* frame) {
  // Model rows are searched before user papers, and the flag passed to PaperFrame tells which list
  // the index belongs to. A code in neither list gives FALSE.
  if (!frame) return FALSE;
  const LONG code = GetOutputPaperSize();
  const LONG row = PaperRowOfCode(code);
  if (row >= 0) return PaperFrame(row, true, frame);
  const LONG user = UserPaperOfCode(code);
  return user >= 0 && PaperFrame(user, false, frame);
}

BOOL CDriverSettings::GetPaperExtent360(LONG paperCode, SIZE* size) {
  // The result is in 1/360 inch. A code found in no branch leaves size as it came in but still
  // returns TRUE, so callers should pass a zeroed SIZE, as RefreshLengthLimitFlag does.
  if (!size) return FALSE;
  // Unit 1 is metric and unit 2 is inches, so the low bit is enough to tell them apart.
  const bool metricUnit = (GetUserPaperUnit() & 1) != 0;
  LONG index = 0;
  if (paperCode == kUserSizeCode && TestOptionFlagsD(1) && GetPaperSize() == kUserSizeCode) {
    // A custom size printed on another paper: that paper's area plus the
    // frame of the first paper row.
    LONG frameIndex = 0;
    if (TestOptionFlagsC(2))
      GetRow56Word30(0, &frameIndex);
    else
      GetRow56Word28(0, &frameIndex);
    BYTE frame[16] = {};
    CopyRow16a(static_cast<UINT>(frameIndex), frame, sizeof frame);
    RECT a{}, b{};
    GetAreaRectA(&a);
    GetAreaRectB(&b);
    SIZE resolution{};
    GetResolution(&resolution);
    // Area A's margins are taken off the extent and area B's added, all in dots, before each axis
    // is converted with its own resolution: 7200 dots at 720 dpi are 10 inches, or 3600.
    const LONG ex = DotsToInch360(b.left + b.right + GetAreaExtentX() - a.left - a.right, resolution.cx);
    const LONG ey = DotsToInch360(b.top + b.bottom + GetAreaExtentY() - a.top - a.bottom, resolution.cy);
    // The four frame values lie in the order left, top, right, bottom, so offsets 0 and 8 widen
    // the paper and 4 and 12 lengthen it.
    size->cx = static_cast<LONG>(LoadLE32(frame)) + static_cast<LONG>(LoadLE32(frame + 8)) + ex;
    size->cy = static_cast<LONG>(LoadLE32(frame + 12)) + static_cast<LONG>(LoadLE32(frame + 4)) + ey;
  } else if (paperCode == kUserSizeCode) {
    size->cx = metricUnit ? TenthMmToInch360Truncated(GetUserPaperWidth()) : HundredthInchToInch360Truncated(GetUserPaperWidth());
    size->cy = metricUnit ? TenthMmToInch360Truncated(GetUserPaperLength()) : HundredthInchToInch360Truncated(GetUserPaperLength());
  } else if (FindPaperEntry(0, paperCode, &index)) {
    // Extents in the model's rows are already in 1/360 inch and need no conversion.
    BYTE extent[8] = {};
    GetRow56Qword8(static_cast<UINT>(index), extent, sizeof extent);
    *size = PairAt(extent);
  } else if (FindUserPaperEntry(0, paperCode, &index)) {
    BYTE extent[8] = {};
    CopyPaperExtent(index, extent, sizeof extent);
    // Each user paper carries its own unit, which may differ from the unit of the custom size read
    // above.
    LONG unit = 0;
    GetPaperUnit(index, &unit);
    const SIZE stored = PairAt(extent);
    size->cx = unit == 1 ? TenthMmToInch360Truncated(stored.cx) : HundredthInchToInch360Truncated(stored.cx);
    size->cy = unit == 1 ? TenthMmToInch360Truncated(stored.cy) : HundredthInchToInch360Truncated(stored.cy);
  }
  RECT frame{};
  // The frame added here belongs to the output paper, whatever paperCode was asked for, and it
  // changes the width alone.
  if (TestPrintFlagsC(8) && GetOutputPaperFrame(&frame)) size->cx += frame.left + frame.right;
  return TRUE;
}

void CDriverSettings::GetAreaPair(SIZE* extent, RECT* rect, LONG which) {
  // A nonzero which selects the first extent and rectangle, 0 the second. Either pointer may be
  // null when one half is not wanted.
  if (which) {
    if (extent) GetAreaExtent(extent);
    if (rect) GetAreaRectA(rect);
  } else {
    if (extent) GetAreaExtent2(extent);
    if (rect) GetAreaRect2(rect);
  }
}

void CDriverSettings::GetResolutionPair(SIZE* pair, LONG which) {
  if (!pair) return;
  SIZE value{};
  if (which)
    GetResolution(&value);
  else
    GetBaseResolution(&value);
  pair->cx = static_cast<SHORT>(value.cx);
  pair->cy = static_cast<SHORT>(value.cy);
}

// ---- shapes -----------------------------------------------------------------------------

BOOL CDriverSettings::IsPrintableShapeUpright() {
  RECT area{};
  GetAreaRectA(&area);
  // The area's sides compared on paper: they are dots of the two
  // resolutions, which differ in a 1440 x 720 dpi mode.
  SIZE r{};
  GetResolution(&r);
  // Without a usable resolution the sides are compared as plain dots.
  if (r.cx <= 0 || r.cy <= 0) r = {1, 1};
  // Multiplying each side by the other axis's resolution compares real lengths without dividing.
  // At 1440 x 720 dpi, 11520 x 7200 dots are 8 x 10 inches: 11520 * 720 is below 7200 * 1440, so
  // the area is upright although its dot count is wider. The 64-bit type keeps the products from
  // overflowing.
  const std::int64_t width = std::int64_t{GetAreaExtentX() - area.left - area.right} * r.cy;
  const std::int64_t height = std::int64_t{GetAreaExtentY() - area.top - area.bottom} * r.cx;
  const LONG orientation = GetOrientation();
  return (width < height && orientation == 1) || (height < width && orientation == 2) ||
         (width == height && orientation == 1);
}

BOOL CDriverSettings::IsPaperPortraitShaped() {
  // A complete custom size takes precedence over the looked-up size. A square paper counts as
  // portrait.
  if (GetPaperWidth() > 0 && GetPaperLength() > 0) return GetPaperLength() >= GetPaperWidth();
  SIZE size{};
  GetPaperSizeTenthMm(&size);
  return size.cy >= size.cx;
}

BOOL CDriverSettings::IsAspectBelowDouble() {
  const LONG x = GetAreaExtentX(), y = GetAreaExtentY();
  if (x == y) return FALSE;
  // The test is strict: 3000 x 2000 passes because 3000 is below 4000, while 4000 x 2000 fails. A
  // square was already refused above. AfterPaperChange and ResetScaling use the answer to leave
  // layout mode -4.
  const std::int64_t larger = x > y ? x : y, smaller = x > y ? y : x;
  return larger < 2 * smaller;
}

BOOL CDriverSettings::IsShapeAcrossOrientation() {
  if (GetOrientation() == 2) return GetAreaExtentX() < GetAreaExtentY();
  return GetAreaExtentY() < GetAreaExtentX();
}

void CDriverSettings::RefreshLengthLimitFlag(LONG limit) {
  SIZE extent{};
  GetPaperExtent360(GetOutputPaperSize(), &extent);
  RECT frame{};
  GetOutputPaperFrame(&frame);
  const LONG w = Inch360ToTenthMm(extent.cx - frame.right - frame.left);
  const LONG h = Inch360ToTenthMm(extent.cy - frame.bottom - frame.top);
  // The flag is set for a paper taller than wide whose height, without its frame, is within limit
  // in tenths of a millimetre, and cleared otherwise. A frameless height of 5400 is 15 inches or
  // 3810, so a limit of 3810 sets it and 3809 clears it.
  ChangePrintFlagsB(512, w < h && TestPrintFlagsC(4) && limit >= h ? 1 : 0);
}

// ---- deleting a user paper -----------------------------------------------------------------

bool CDriverSettings::ReadDeletedUserPaper(LONG userPaper, DeletedUserPaper* paper) {
  // Must run while the user paper is still in the list, since its code, size and unit are read
  // from there. If the model has no row for code 256, its last row stands in.
  if (!FindPaperEntry(0, kUserSizeCode, &paper->row256)) paper->row256 = ModelPaperCount() - 1;
  paper->fallback = GetPaperCodeAt(GetDefaultPaperRowForSource());
  LONG unit = 0;
  BYTE extent[8] = {};
  if (!GetPaperId(userPaper, &paper->code) || !CopyPaperExtent(userPaper, extent, sizeof extent)) return false;
  GetPaperUnit(userPaper, &unit);
  paper->size = PairAt(extent);
  paper->unit = unit == 1 ? 1 : 2;
  return true;
}

bool CDriverSettings::ReplaceDeletedUserPaper(const DeletedUserPaper& paper) {
  // All three answers are taken before anything changes, because the setters below alter the codes
  // they are based on.
  const bool onPaper = GetPaperSize() == paper.code, onOutput = GetOutputPaperSize() == paper.code;
  if (!onPaper && !onOutput) return false;
  const bool custom = GetPaperSize() == kUserSizeCode || GetOutputPaperSize() == kUserSizeCode;
  // Without a custom size in use the deleted size becomes the custom
  // size; with one, the source's default paper takes its place.
  auto takeSize = [&] {
    SetUserPaperSize(paper.size.cx, paper.size.cy);
    // The base setter is needed here: this class's own SetUserPaperUnit would convert the numbers
    // just stored, which are already in the deleted paper's unit.
    CDevModeFields::SetUserPaperUnit(paper.unit);
  };
  if (onPaper) {
    if (custom) {
      SetPaperSize(paper.fallback);
    } else {
      // The base setters store code and row directly and so skip the AfterPaperChange chain,
      // unlike the fallback branch above.
      CDevModeFields::SetPaperSize(kUserSizeCode);
      CDevModeFields::SetPaperIndex(paper.row256);
      takeSize();
    }
  }
  if (onOutput) {
    if (custom) {
      SetOutputPaperSize(paper.fallback);
    } else {
      CDevModeFields::SetOutputPaperSize(kUserSizeCode);
      takeSize();
    }
  }
  return true;
}

void CDriverSettings::ReplaceUserPaperInSavedSettings(LONG userPaper) {
  DeletedUserPaper paper;
  if (!ReadDeletedUserPaper(userPaper, &paper)) return;
  LONG saved = 0;
  GetUsedSavedCount(&saved);
  std::vector<BYTE> devMode(kDriverDevModeSize);
  for (LONG i = 0; i < saved; ++i) {
    // Each saved block is made current for a moment, corrected and taken off again. Every
    // successful push needs exactly one pop on either path below, or the caller's own settings
    // would not come back.
    if (!CopySavedDevMode(i, devMode.data(), kDriverDevModeSize) || !PushDevMode(devMode.data())) continue;
    if (!ReplaceDeletedUserPaper(paper)) {
      PopDevMode(nullptr);
      continue;
    }
    PopDevMode(devMode.data());
    SetSavedDevMode(i, devMode.data(), kDriverDevModeSize);
  }
}

BOOL CDriverSettings::DeleteUserPaper(LONG code) {
  BOOL found = FALSE;
  LONG users = 0;
  GetUsedPaperCount(&users);
  const LONG papers = ModelPaperCount();
  LONG position = GetPaperIndex();
  bool currentReplaced = false;
  // Runs from the last entry down so that position can be compared with unshifted numbers. With 40
  // model papers, position 43 and entries 2 and 1 deleted, it goes to 42 and then 41; counting
  // upwards, the second test would be 42 > 42 and miss a step.
  for (LONG j = users - 1; j >= 0; --j) {
    LONG id = 0;
    if (!GetPaperId(j, &id) || id != code) continue;
    ReplaceUserPaperInSavedSettings(j);
    // The current settings are corrected as the saved ones are, so that
    // they never name a paper that is gone (its id is given to the next
    // user paper); a later user paper keeps its place in the list.
    DeletedUserPaper paper;
    if (!currentReplaced && ReadDeletedUserPaper(j, &paper)) currentReplaced = ReplaceDeletedUserPaper(paper);
    if (!currentReplaced && position > papers + j) --position;
    found = TRUE;
  }
  // Entries are removed after the loop, which still reads them. The class qualifier matters: this
  // class's DeletePaperById calls DeleteUserPaper, so an unqualified call would recurse without
  // end.
  CUcfFile::DeletePaperById(code);
  // A replaced paper already has its new index, so the shifted position applies just when the
  // current paper survived.
  if (found && !currentReplaced && position != GetPaperIndex()) CDevModeFields::SetPaperIndex(position);
  SaveUserSettingsFile();
  return found;
}

BOOL CDriverSettings::DeletePaperById(LONG id) { return DeleteUserPaper(id); }
