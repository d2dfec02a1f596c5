// The item model's dispatch of item reads and writes, and the converter of
// each item between its value and the driver settings, with the follow-up
// rules of a source or paper change.

#include <algorithm>

#include "driver/ui/tvq/definitions/MulDivRound.h"
#include "driver/ui/tvq/itemmodel/TvqItemModel.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// WritePaper takes the caller's own length and width for this paper code instead of keeping the
// size from the paper table.
constexpr LONG kUserPaperCode = 256;
// Largest value that fits the signed 16-bit length and width members of a DEVMODE. WritePaper
// zeroes both when either side of a user size exceeds it.
constexpr LONG kPublicSizeLimit = 0x7FFF;
// Paper table sizes are in 1/360 inch and the public fields in 0.1 mm, so a size is multiplied by
// 254 and divided by this.
constexpr LONG kInch360 = 360;

// Throws a failed code so that the operation's guard answers it.
void Check(LONG code) {
  // The code is thrown as a plain LONG, so Check belongs in code that runs beneath a Guard, as
  // ReadItem and StoreItem arrange for the converters.
  if (code != tvqitem::kOk) throw code;
}

}  // namespace

// ---- model rows --------------------------------------------------------------------

LONG CTvqItemModel::SourceCount() {
  LONG count = 0;
  // An unreadable table counts as empty here, so loops over the rows do nothing. FindSourceRow
  // reads the count itself because it has to report that failure.
  return S().GetRow64Count(&count) ? count : 0;
}

LONG CTvqItemModel::SourceRowOfCode(LONG code) {
  const LONG count = SourceCount();
  for (LONG i = 0; i < count; ++i)
    if (SourceCodeOfRow(i) == code) return i;
  return -1;
}

LONG CTvqItemModel::SourceCodeOfRow(LONG row) {
  LONG code = 0;
  // The answer 0 stands for a negative or unreadable row, so a caller cannot tell it from a row
  // whose code is 0.
  if (row < 0 || !S().GetRow64Word0(static_cast<UINT>(row), &code)) return 0;
  return code;
}

// A negative row answers false, which lets callers pass on the -1 of a failed lookup without
// testing it first.
bool CTvqItemModel::SourceA(LONG row, DWORD mask) {
  return row >= 0 && S().TestRow64Flags8(static_cast<UINT>(row), mask);
}
bool CTvqItemModel::SourceB(LONG row, DWORD mask) {
  return row >= 0 && S().TestRow64Flags12(static_cast<UINT>(row), mask);
}
LONG CTvqItemModel::CurrentSourceRow() { return S().GetSourceIndex(); }
DWORD CTvqItemModel::CurrentSourceMask() { return S().GetSourceMask(); }
// Feature words 1, 2 and 3 of the model are the flag words at 20, 24 and 28
// of its model block.
bool CTvqItemModel::Feature1(DWORD mask) { return S().TestModelFlags20(mask) != FALSE; }
bool CTvqItemModel::Feature2(DWORD mask) { return S().TestModelFlags24(mask) != FALSE; }
bool CTvqItemModel::Feature3(DWORD mask) { return S().TestModelFlags28(mask) != FALSE; }

// Unlike SourceRowOfCode, this keeps two failures apart: kModelData when the table cannot be read,
// kInvalid when no row has the code. The row is written only on success.
LONG CTvqItemModel::FindSourceRow(LONG code, LONG* row) {
  LONG count = 0;
  if (!S().GetRow64Count(&count)) return tvqitem::kModelData;
  for (LONG i = 0; i < count; ++i) {
    LONG rowCode = 0;
    if (!S().GetRow64Word0(static_cast<UINT>(i), &rowCode)) return tvqitem::kModelData;
    if (rowCode == code) {
      *row = i;
      return tvqitem::kOk;
    }
  }
  return tvqitem::kInvalid;
}

// Several rows may carry the same paper code. The first one that passes the test against the
// current source mask wins. If rows 3 and 7 carry the code and only 7 passes, the answer is 7; if
// neither passes, a strict search answers kInvalid and a lenient one answers 7, the last row seen.
LONG CTvqItemModel::FindPaperRow(LONG code, bool lenient, LONG* row) {
  LONG count = 0;
  if (!S().GetRow56Count(&count)) return tvqitem::kModelData;
  const DWORD mask = CurrentSourceMask();
  LONG last = -1;
  for (LONG i = 0; i < count; ++i) {
    LONG rowCode = 0;
    if (!S().GetRow56Word0(static_cast<UINT>(i), &rowCode)) return tvqitem::kModelData;
    if (rowCode != code) continue;
    if (S().TestRow56Flags16(static_cast<UINT>(i), mask)) {
      *row = i;
      return tvqitem::kOk;
    }
    last = i;
  }
  if (lenient && last >= 0) {
    *row = last;
    return tvqitem::kOk;
  }
  return tvqitem::kInvalid;
}

LONG CTvqItemModel::FindMediaRow(LONG code, LONG* row) {
  LONG count = 0;
  if (!S().GetRow48Count(&count)) return tvqitem::kModelData;
  for (LONG i = 0; i < count; ++i) {
    LONG rowCode = 0;
    if (!S().GetRow48Dword0(static_cast<UINT>(i), &rowCode)) return tvqitem::kModelData;
    if (rowCode == code) {
      *row = i;
      return tvqitem::kOk;
    }
  }
  return tvqitem::kInvalid;
}

LONG CTvqItemModel::MediaRowOfModeCode() {
  LONG row = -1;
  // Both an unreadable table and an unknown medium end as -1, for which MediaFlag answers false.
  return FindMediaRow(S().GetMediaId(), &row) == tvqitem::kOk ? row : -1;
}

bool CTvqItemModel::MediaFlag(LONG row, DWORD mask) {
  return row >= 0 && S().TestRow48Flags8(static_cast<UINT>(row), mask);
}

bool CTvqItemModel::SourceHasFlagA(LONG code, DWORD mask) {
  // The default source is answered from the stored source index. Any other code is searched, and
  // an unknown one becomes row -1 and so false.
  const LONG row = code == S().GetDefaultSource() ? CurrentSourceRow() : SourceRowOfCode(code);
  return SourceA(row, mask);
}

bool CTvqItemModel::UsesVariantArea() {
  const LONG row = CurrentSourceRow();
  return SourceA(row, 0x400000) && !(S().GetOptionFlagsD() & (2 | 8)) && S().GetWord478() != 1 && SourceA(row, 2048);
}

LONG CTvqItemModel::GetDuplexClass() { return S().GetDuplexMode(); }

bool CTvqItemModel::SourceRowFitsDuplex(LONG row, LONG duplexClass) {
  return duplexClass == 0 || S().IsSourceOptionBlocked(row, duplexClass);
}

// Class 3 (booklet) asks both the plain and the edge tests of the paper.
bool CTvqItemModel::PaperRowFitsDuplex(LONG row, LONG duplexClass) {
  // The row must be a real index. The cast would turn -1 into a huge number, and there is no sign
  // test here as there is in MediaFlag.
  const UINT r = static_cast<UINT>(row);
  switch (duplexClass) {
    case 0: return true;
    case 1: return !S().TestRow56Flags20(r, 0x10000);
    case 2: return !S().TestRow56Flags20(r, 16);
    default: return !S().TestRow56Flags20(r, 0x10000 | 16);
  }
}

// A set flag excludes the medium from the class. Row -1 fits every class, because MediaFlag
// answers false for it.
bool CTvqItemModel::MediaRowFitsDuplex(LONG row, LONG duplexClass) {
  switch (duplexClass) {
    case 0: return true;
    case 1: return !MediaFlag(row, 1024);
    case 2: return !MediaFlag(row, 512);
    default: return !MediaFlag(row, 1024 | 512);
  }
}

// Gives where the block of a colour mode starts within a print mode row; the blocks do not lie in
// the order of the mode numbers. ApplyAdjustmentCode adds 24 to reach one word, so colour mode 1
// leads to 56 + 24 = 80. The -1 for an unknown mode must be tested before anything is added.
LONG CTvqItemModel::ColourBlockOffset(LONG colourMode) {
  switch (colourMode) {
    case 0: return 120;
    case 1: return 56;
    case 2: return 184;
    default: return -1;
  }
}

LONG CTvqItemModel::CurrentColourRow() {
  const LONG row = S().GetModeIndex();
  switch (S().GetColourMode()) {
    case 0: return S().GetSiblingForMonochrome(row);
    case 1: return S().GetSiblingForColour(row);
    case 2: return S().GetSiblingForThirdColour(row);
    default: return -1;
  }
}

// ---- reading ---------------------------------------------------------------------------

LONG CTvqItemModel::GetValue(LONG item, LONG* value) {
  LONG extra = 0;
  *value = -1;
  // Part selection has a second result, the mask, which this form cannot hand back, so it is
  // refused here and read through GetValueEx. Missing settings are still reported as kNotBound.
  if (item == TVQ_ITEM_PART_SELECTION) return m_settings ? tvqitem::kInvalid : tvqitem::kNotBound;
  return ReadItem(item, value, &extra, false, false);
}

LONG CTvqItemModel::GetValueEx(LONG item, LONG* value, LONG* extra) {
  return ReadItem(item, value, extra, false, true);
}

LONG CTvqItemModel::GetDefaultValue(LONG item, LONG* value) {
  LONG extra = 0;
  *value = -1;
  if (item == TVQ_ITEM_PART_SELECTION) return m_settings ? tvqitem::kInvalid : tvqitem::kNotBound;
  return ReadItem(item, value, &extra, true, false);
}

LONG CTvqItemModel::GetDefaultValueEx(LONG item, LONG* value, LONG* extra) {
  return ReadItem(item, value, extra, true, true);
}

// Common gate of the four read entries. Both results are preset, so a refused call leaves -1 and 0
// behind. The value pointer must not be null, while a null extra is replaced by a local.
LONG CTvqItemModel::ReadItem(LONG item, LONG* value, LONG* extra, bool defaultMode, bool extraFlag) {
  *value = -1;
  if (extra) *extra = 0;
  if (!m_settings) return tvqitem::kNotBound;
  // The flag says which kind of entry was used: part selection must come through an Ex entry and
  // every other item through a plain one.
  if (extraFlag != (item == TVQ_ITEM_PART_SELECTION)) return tvqitem::kInvalid;
  LONG dummy = 0;
  return Guard([&] { return ReadConverted(item, value, extra ? extra : &dummy, defaultMode); });
}

LONG CTvqItemModel::ReadConverted(LONG item, LONG* value, LONG* extra, bool defaultMode) {
  // Items without a default answer 11 in default mode before reading.
  auto current = [&](LONG v) {
    if (defaultMode) return tvqitem::kNotApplicable;
    *value = v;
    return tvqitem::kOk;
  };
  switch (item) {
    case TVQ_ITEM_SOURCE: return current(S().GetDefaultSource());
    case TVQ_ITEM_PAPER: return current(S().GetPaperSize());
    case TVQ_ITEM_SOURCE_VARIANT: return ReadSourceVariant(value, defaultMode);
    case TVQ_ITEM_OPTION_884_2: return ReadOption884(value, defaultMode);
    // Copies do have a default, the constant 1, so this item answers in default mode instead of
    // reporting kNotApplicable.
    case TVQ_ITEM_COPIES: *value = defaultMode ? 1 : S().GetCopies(); return tvqitem::kOk;
    case TVQ_ITEM_ORIENTATION: {
      const LONG orientation = S().GetOrientation();
      return current(orientation == 1 || orientation == 2 ? orientation : -1);
    }
    case TVQ_ITEM_COLOR: return ReadColour(value, defaultMode);
    case TVQ_ITEM_MEDIA: return current(S().GetMediaType());
    case TVQ_ITEM_QUALITY: return ReadQuality(value, defaultMode);
    case TVQ_ITEM_COLOR_MANAGEMENT:
    case TVQ_ITEM_COLOR_MANAGEMENT_EX: return ReadColourManagement(item, value, defaultMode);
    case TVQ_ITEM_AUTO_CUT: return ReadAutoCut(value, defaultMode);
    case TVQ_ITEM_VARIANT_NUMBER: return ReadVariantNumber(value, defaultMode);
    case TVQ_ITEM_BIDIRECTIONAL: return ReadBidirectional(value, defaultMode);
    case TVQ_ITEM_LAYOUT: {
      // The item value is the position in this table plus one: layout mode -2 is found at index 2
      // and reads as 3. A mode outside the table reads as -1. WriteConverted holds the same table
      // for the way back, so the two must keep the same order.
      static constexpr LONG kModes[] = {1, -1, -2, -3, -4};
      const LONG mode = S().GetLayoutMode();
      const auto found = std::find(std::begin(kModes), std::end(kModes), mode);
      return current(found == std::end(kModes) ? -1 : static_cast<LONG>(found - std::begin(kModes)) + 1);
    }
    case TVQ_ITEM_PART_SELECTION: return ReadPartSelection(value, extra, defaultMode);
    case TVQ_ITEM_OPTION_468_100: return current(S().TestPrintFlagsC(0x100) ? 1 : 2);
    // Reads as -1 with success in both modes, while a write that reaches WriteConverted is refused
    // as kInvalid.
    case TVQ_ITEM_RESERVED: *value = -1; return tvqitem::kOk;
    case TVQ_ITEM_COLOR_MANAGEMENT_CLASS: return ReadColourClass(value, defaultMode);
    default: return tvqitem::kInvalid;
  }
}

// ---- writing -----------------------------------------------------------------------------

LONG CTvqItemModel::SetValue(LONG item, LONG value) { return StoreItem(item, value, 0, false); }

LONG CTvqItemModel::SetValueEx(LONG item, LONG value, LONG partMask) { return StoreItem(item, value, partMask, true); }

// Common gate of both write entries. The value is checked against the list that the current
// settings allow, and only then handed to the converter, whose failures come back through Guard.
LONG CTvqItemModel::StoreItem(LONG item, LONG value, LONG mask, bool maskFlag) {
  if (!m_settings) return tvqitem::kNotBound;
  if (maskFlag != (item == TVQ_ITEM_PART_SELECTION)) return tvqitem::kInvalid;
  return Guard([&]() -> LONG {
    // This item bypasses the value list. While the switch is not allowed, a write of any value is
    // accepted and ignored; otherwise WriteBidirectional checks the value itself.
    if (item == TVQ_ITEM_BIDIRECTIONAL) return BidirectionalAllowed() ? WriteBidirectional(value) : tvqitem::kOk;
    TvqValueList list;
    LONG allowed = 0;
    Check(BuildValueList(item, &list, &allowed, false));
    if (item == TVQ_ITEM_COPIES) {
      // For copies the list is not an enumeration but a range of exactly two entries, lowest and
      // highest, both inclusive. Any other length means the model data cannot be used.
      if (list.size() != 2) return tvqitem::kModelData;
      if (value < list[0] || value > list[1]) return tvqitem::kInvalid;
    } else if (std::find(list.begin(), list.end(), value) == list.end()) {
      return tvqitem::kInvalid;
    }
    // The mask may name only parts that the layout has. With 15 allowed, mask 5 passes because 5 |
    // 15 is 15, while mask 16 gives 31 and is refused.
    if (item == TVQ_ITEM_PART_SELECTION && (mask | allowed) != allowed) return tvqitem::kInvalid;
    // This entry has no user size to offer, so it passes zeros. WritePaper reads the pair only for
    // paper code 256.
    static constexpr LONG kNoUserPair[2] = {0, 0};
    return WriteConverted(item, value, mask, kNoUserPair);
  });
}

// Expects a value that has already passed the list check, since several cases store it unchecked.
// The pair matters for paper alone and holds length first, width second. It must run beneath a
// Guard because the converters throw.
LONG CTvqItemModel::WriteConverted(LONG item, LONG value, LONG mask, const LONG userPair[2]) {
  switch (item) {
    case TVQ_ITEM_SOURCE: return WriteSource(value);
    case TVQ_ITEM_PAPER: return WritePaper(value, userPair);
    case TVQ_ITEM_SOURCE_VARIANT: return WriteSourceVariant(value);
    case TVQ_ITEM_OPTION_884_2:
      if (value != 1 && value != 2) return tvqitem::kInvalid;
      // Code 3 goes with item value 2 and code 2 with item value 1; ApplyOption884Rule uses the
      // same two codes.
      SetOption884Bit(value == 2 ? 3 : 2);
      return tvqitem::kOk;
    case TVQ_ITEM_COPIES: S().SetCopies(value); return tvqitem::kOk;
    case TVQ_ITEM_ORIENTATION:
      if (value != 1 && value != 2) return tvqitem::kInvalid;
      S().SetOrientation(value);
      S().RecomputeGeometry();
      return tvqitem::kOk;
    case TVQ_ITEM_COLOR: return WriteColour(value);
    case TVQ_ITEM_MEDIA: return WriteMedia(value);
    case TVQ_ITEM_QUALITY: return WriteQuality(value);
    case TVQ_ITEM_COLOR_MANAGEMENT:
    case TVQ_ITEM_COLOR_MANAGEMENT_EX: return WriteColourManagement(item, value);
    case TVQ_ITEM_AUTO_CUT: return WriteAutoCut(value);
    case TVQ_ITEM_VARIANT_NUMBER:
      // The item counts from 1 and the stored word from 0, so value 1 is stored as 0.
      // ReadVariantNumber adds the 1 back.
      S().SetWord476(value - 1);
      RefreshAll();
      return tvqitem::kOk;
    case TVQ_ITEM_BIDIRECTIONAL: return WriteBidirectional(value);
    case TVQ_ITEM_LAYOUT: {
      static constexpr LONG kModes[] = {1, -1, -2, -3, -4};
      if (value < 1 || value > 5) return tvqitem::kInvalid;
      S().SetLayoutMode(kModes[value - 1]);
      return tvqitem::kOk;
    }
    case TVQ_ITEM_PART_SELECTION: return WritePartSelection(value, mask);
    case TVQ_ITEM_OPTION_468_100:
      if (value != 1 && value != 2) return tvqitem::kInvalid;
      S().ChangePrintFlagsC(0x100, value == 1 ? 1 : 0);
      S().RecomputeGeometry();
      return tvqitem::kOk;
    default: return tvqitem::kInvalid;
  }
}

// ---- the follow-up rules -------------------------------------------------------------------

// Recomputes the derived geometry, then checks that the current print mode
// still exists (an option change of no type runs only that check).
void CTvqItemModel::RefreshAll() {
  S().RecomputeGeometry();
  S().SetOption(0, 0);
}

void CTvqItemModel::SetOption884Bit(LONG code) {
  S().SetOptionFlagsCBit(code);
  RefreshAll();
}

void CTvqItemModel::ApplyMedia512Rule() {
  // The rule works in one direction: a medium with this flag clears the unit flag, but a medium
  // without it does not set the flag again.
  if (MediaFlag(MediaRowOfModeCode(), 512)) S().ChangeUnitFlags(4, 0);
}

// The conditions are in order of precedence, and the first that decides ends the rule: the
// source's own flag, then the model feature, then the combined source and medium tests, and last
// the paper. If none decides, the option keeps its state.
void CTvqItemModel::ApplyOption884Rule() {
  const LONG row = CurrentSourceRow();
  if (SourceB(row, 256)) return SetOption884Bit(2);
  if (Feature1(0x800000)) return SetOption884Bit(3);
  if (Feature3(512)) {
    // A source that cannot print with the option drops it (item 5 reads 1
    // there, so the write agrees with the read); a variant source without
    // the roll flag takes it; a medium that forbids it drops it.
    if (S().SourceForcesOptionOff(S().GetDefaultSource())) return SetOption884Bit(2);
    if (!SourceA(row, 0x4000) && (SourceA(row, 0x400000) || SourceA(row, 0x40000))) return SetOption884Bit(3);
    if (MediaFlag(MediaRowOfModeCode(), 0x200000)) return SetOption884Bit(2);
  }
  // The paper decides only if its row carries flag 1024. Byte 46 then takes the option for 1 and
  // drops it for 2; other values leave it alone.
  const UINT paper = static_cast<UINT>(S().GetPaperIndex());
  if (!S().TestRow56Flags20(paper, 1024)) return;
  LONG byte46 = 0;
  S().GetRow56Byte46(paper, &byte46);
  if (byte46 == 1) SetOption884Bit(3);
  if (byte46 == 2) SetOption884Bit(2);
}

// Tells whether the current medium and print mode can be used from a source row. A misfit is not
// an error: it returns kOk with fits left false, while kModelData means the medium or the print
// mode could not be found.
LONG CTvqItemModel::MediaFitsSource(LONG sourceRow, bool* fits) {
  *fits = false;
  const LONG media = MediaRowOfModeCode();
  const LONG mode = S().GetModeIndex();
  LONG modeCount = 0;
  if (media < 0 || !S().GetRow240Count(&modeCount) || mode < 0 || mode >= modeCount) return tvqitem::kModelData;
  const bool monochrome = S().GetColourMode() == 0;
  if (monochrome && (S().TestRow240Flags24(static_cast<UINT>(mode), 32) || MediaFlag(media, 128))) return tvqitem::kOk;
  // Each source row owns two bits of the mask, and this is the lower one: row 3 gives 1 << 6 = 64.
  // From row 16 on the shift would leave the 32-bit word, so the mask is 0.
  const DWORD bit = sourceRow < 16 ? 1u << (2 * sourceRow) : 0;
  if (!S().TestRow48Flags4(static_cast<UINT>(media), bit)) return tvqitem::kOk;
  if (SourceA(sourceRow, 0x400000) && MediaFlag(media, 0x10000) && monochrome) return tvqitem::kOk;
  *fits = S().TestRow240Flags16(static_cast<UINT>(mode), bit) != FALSE;
  return tvqitem::kOk;
}

// ---- item 1, paper source ----------------------------------------------------------------

LONG CTvqItemModel::WriteSource(LONG value) {
  // Read before the new source is stored, because the paper group below is refreshed only if the
  // source really changes.
  const LONG previous = S().GetDefaultSource();
  S().SetDefaultSource(value, 1);
  ApplyOption884Rule();
  const LONG row = CurrentSourceRow();
  bool fits = false;
  Check(MediaFitsSource(row, &fits));
  if (!fits) {
    // The new source's first medium that a source starts with, else its
    // first medium at all.
    LONG media = -1;
    Check(GetValue(TVQ_ITEM_MEDIA, &media));
    TvqValueList list;
    LONG extra = 0;
    // The source is already stored, so this list holds the media of the new source, not of the
    // previous one.
    Check(BuildValueList(TVQ_ITEM_MEDIA, &list, &extra, false));
    if (list.empty()) return tvqitem::kModelData;
    LONG chosen = list.front();
    // The list order decides between several flagged media. If the second and fourth entries carry
    // the flag, the second is chosen; if none does, the front entry set above stays.
    for (LONG code : list) {
      LONG mediaRow = -1;
      if (FindMediaRow(code, &mediaRow) == tvqitem::kOk && MediaFlag(mediaRow, 0x20000000)) {
        chosen = code;
        break;
      }
    }
    Check(WriteMedia(chosen));
  }
  if (Feature1(0x8000) && value != previous) S().RefreshPaperGroup();
  if (SourceA(row, 0x2000000)) {
    for (DWORD bit : {1u, 2u, 8u, 4u}) S().ChangePrintFlagsD(bit, 0);
    S().RecomputeGeometry();
  }
  // These are the two source flags for which ReadAutoCut reports a state. Clearing bit 1 makes
  // item 13 read 1 after the switch to such a source.
  if (SourceA(row, 0x4000) || SourceA(row, 0x80000)) S().ChangePrintFlagsD(1, 0);
  ApplyMedia512Rule();
  if (SourceA(row, 8192)) S().SetOptionFlagsD(0);
  if (!SourceA(row, 0x100000)) S().SetDuplexKind(1);
  S().RefreshSourceOptionKind();
  RefreshAll();
  return tvqitem::kOk;
}

// ---- item 2, paper size --------------------------------------------------------------------

LONG CTvqItemModel::WritePaper(LONG value, const LONG userPair[2]) {
  S().SetPaperSize(value);
  LONG row = 0;
  // The strict search demands a row that suits the current source, so a paper known only for other
  // sources ends the write with kInvalid.
  Check(FindPaperRow(value, false, &row));
  S().SetPaperIndex(row);
  // Two little-endian 32-bit numbers, width first and length second.
  BYTE size[8] = {};
  if (!S().GetRow56Qword8(static_cast<UINT>(row), size, sizeof size)) return tvqitem::kModelData;
  LONG width = 0, length = 0;
  // Converts to 0.1 mm: a width of 3060 units is 8.5 inches and becomes 3060 * 254 / 360 = 2159. A
  // nonzero answer means that the result could not be represented.
  if (MulDivRound(&width, static_cast<LONG>(LoadLE32(size)), 254, kInch360, 2) ||
      MulDivRound(&length, static_cast<LONG>(LoadLE32(size + 4)), 254, kInch360, 2))
    return tvqitem::kOverflow;
  S().SetPaperLength(length);
  S().SetPaperWidth(width);
  if (value == kUserPaperCode) {
    // The user-defined size (length, width) in 0.1 mm.
    S().SetUserPaperUnit(1);
    S().SetPaperSize(kUserPaperCode);
    const LONG userLength = userPair[0], userWidth = userPair[1];
    DWORD fields = static_cast<DWORD>(S().GetFields());
    // One side over the limit drops both public sizes and their field bits: with a length of 40000
    // and a width of 2100, both are stored as 0. SetUserPaperSize below still receives the full
    // pair, with the width as its first argument.
    if (userLength > kPublicSizeLimit || userWidth > kPublicSizeLimit) {
      S().SetPaperLength(0);
      S().SetPaperWidth(0);
      fields &= ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
    } else {
      S().SetPaperLength(userLength);
      S().SetPaperWidth(userWidth);
      fields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
    }
    S().SetFields(static_cast<LONG>(fields));
    S().CDevModeFields::SetUserPaperSize(userWidth, userLength);
  }
  S().SetOptionFlagsD(0);
  S().RefreshModeDependents();
  RefreshAll();
  ApplyMedia512Rule();
  // Must follow SetPaperIndex, since the rule reads the flags and byte 46 of the current paper
  // row.
  ApplyOption884Rule();
  return tvqitem::kOk;
}

// ---- item 4, source variant ------------------------------------------------------------------

LONG CTvqItemModel::ReadSourceVariant(LONG* value, bool defaultMode) {
  if (defaultMode) return tvqitem::kNotApplicable;
  LONG paired = -1, bits = 0;
  Check(GetSourceAttributes(S().GetDefaultSource(), &paired, &bits));
  *value = (bits & (4 | 8)) ? 2 : 1;
  return tvqitem::kOk;
}

// The variant is not a setting of its own: changing it selects the paired source, with all the
// follow-up rules of WriteSource. Writing the present value succeeds even without a pair, while a
// real change then answers kInvalid.
LONG CTvqItemModel::WriteSourceVariant(LONG value) {
  LONG current = -1;
  Check(ReadSourceVariant(&current, false));
  if (current == value) return tvqitem::kOk;
  LONG paired = -1, bits = 0;
  Check(GetSourceAttributes(S().GetDefaultSource(), &paired, &bits));
  if (paired < 0) return tvqitem::kInvalid;
  return WriteSource(paired);
}

// ---- item 5, option bit 2 of word 884 -------------------------------------------------------

LONG CTvqItemModel::ReadOption884(LONG* value, bool defaultMode) {
  if (defaultMode) return tvqitem::kNotApplicable;
  const LONG row = CurrentSourceRow();
  *value = 1;
  if (SourceB(row, 256) || SourceA(row, 0x20000)) return tvqitem::kOk;
  if (Feature1(0x800000)) {
    *value = 2;
    return tvqitem::kOk;
  }
  const UINT paper = static_cast<UINT>(S().GetPaperIndex());
  if (S().TestRow56Flags20(paper, 1024)) {
    LONG byte46 = 0;
    if (!S().GetRow56Byte46(paper, &byte46)) return tvqitem::kUnexpected;
    if (byte46 == 1) {
      *value = 2;
      return tvqitem::kOk;
    }
    // Byte 46 values 0 and 3 leave the decision to the stored bit. Any other value that gets here
    // keeps the answer 1.
    if (byte46 != 0 && byte46 != 3) return tvqitem::kOk;
  }
  if (S().TestOptionFlagsC(2)) {
    const bool forcedOff =
        Feature3(512) && SourceA(row, 0x40000) && SourceB(row, 4 | 16) && MediaFlag(MediaRowOfModeCode(), 0x200000);
    *value = forcedOff ? 1 : 2;
  }
  return tvqitem::kOk;
}

// ---- item 8, colour mode ----------------------------------------------------------------------

LONG CTvqItemModel::ReadColour(LONG* value, bool defaultMode) {
  if (defaultMode) return tvqitem::kNotApplicable;
  switch (S().GetColourMode()) {
    case 0: *value = 2; break;
    case 1: *value = 1; break;
    case 2: *value = 4; break;
    default: *value = -1; break;
  }
  return tvqitem::kOk;
}

LONG CTvqItemModel::WriteColour(LONG value) {
  LONG mode = 0;
  switch (value) {
    case 1: mode = 1; break;
    case 2: mode = 0; break;
    case 4: mode = 2; break;
    default: return tvqitem::kInvalid;
  }
  // This field distinguishes two states, so colour modes 1 and 2 both store 2. Option 21 carries
  // the exact mode.
  S().SetColor(mode == 0 ? 1 : 2);
  S().SetOption(21, mode);
  return tvqitem::kOk;
}

// ---- item 9, media type ----------------------------------------------------------------------------

LONG CTvqItemModel::WriteMedia(LONG value) {
  LONG row = 0;
  Check(FindMediaRow(value, &row));
  // The option takes the row of the media table, not the media code, hence the lookup first.
  S().SetOption(5, row);
  return tvqitem::kOk;
}

// ---- item 10, quality ------------------------------------------------------------------------------

LONG CTvqItemModel::ReadQuality(LONG* value, bool defaultMode) {
  *value = -1;
  if (defaultMode) return tvqitem::kNotApplicable;
  // Only these kinds use the preset level, which runs against the item: level 1 reads as 3 and
  // level 3 as 1. For an unknown level, kinds 0 and 6 read as 3, while kinds 1 and 4 stay at -1
  // and go on to the mode selector.
  const LONG kind = S().GetSettingsKind();
  const bool k1 = kind == 1 || kind == 4, k2 = kind == 0 || kind == 6;
  if (k1 || k2) {
    switch (S().GetPresetLevel()) {
      case 1: *value = 3; break;
      case 2: *value = 2; break;
      case 3: *value = 1; break;
      default:
        if (!k1) *value = 3;
        break;
    }
  }
  if (*value == -1) {
    // The top bit of the 16-bit selector is masked off before the comparison, so 0x8006 counts as
    // 6 and reads as quality 4.
    const LONG code = S().GetModeSelector() & 0x7FFF;
    if (code == 6) *value = 4;
    if (code == 15) *value = 5;
  }
  return tvqitem::kOk;
}

LONG CTvqItemModel::WriteQuality(LONG value) {
  switch (value) {
    case 1:
    case 2:
    // Inverse of the level mapping in ReadQuality: item value 1 selects level 3 and item value 3
    // selects level 1.
    case 3: S().SetOption(2, 4 - value); break;
    case 4:
    case 5: {
      LONG colour = -1;
      Check(ReadColour(&colour, false));
      if (Feature2(2048) && colour == 2) return tvqitem::kInvalid;
      S().SetSettingsMode(0);
      S().SelectPresetModeRow(value == 4 ? 6 : 15, 3);
      break;
    }
    default: return tvqitem::kInvalid;
  }
  // Brings the selector in line with the row just chosen; ReadQuality looks at it to recognise
  // values 4 and 5.
  S().SetModeSelector(S().GetSizeRowWord328());
  return tvqitem::kOk;
}

// ---- items 11 and 12, colour management ------------------------------------------------------------

bool CTvqItemModel::FindDefaultAdjustPair(LONG* kind, LONG* mode) {
  LONG start = 0, count = 0;
  // Despite its name, the first number is used as the index of the first row; the second is the
  // number of rows, so 100 and 20 cover rows 100 to 119.
  S().GetCount1(&start);
  S().GetCount2(&count);
  const LONG media = S().GetMediaId(), colour = S().GetColourMode();
  const LONG printMode = S().GetSizeRowWord328(), word334 = S().GetQualityCode();
  const DWORD sources = CurrentSourceMask();
  auto field = [&](LONG row, UINT offset) {
    LONG v = 0;
    switch (offset) {
      case 0: S().GetRow128Word0(static_cast<UINT>(row), &v); break;
      case 2: S().GetRow128Word2(static_cast<UINT>(row), &v); break;
      case 6: S().GetRow128Word6(static_cast<UINT>(row), &v); break;
      case 8: S().GetRow128Dword8(static_cast<UINT>(row), &v); break;
      case 12: S().GetRow128Word12(static_cast<UINT>(row), &v); break;
      case 16: S().GetRow128Word16(static_cast<UINT>(row), &v); break;
      case 18: S().GetRow128Word18(static_cast<UINT>(row), &v); break;
      default: S().GetRow128Word124(static_cast<UINT>(row), &v); break;
    }
    return v;
  };
  // Conditions shared by all passes: the same medium, the same colour mode and a source mask that
  // passes the row's flag test.
  auto matches = [&](LONG row) {
    return field(row, 8) == media && field(row, 12) == colour && S().TestRow128Flags96(static_cast<UINT>(row), sources);
  };
  auto take = [&](LONG row) {
    *kind = field(row, 16) & 0xFFFF;
    *mode = field(row, 18) & 0xFFFF;
    return true;
  };
  const LONG end = start + count;
  if (S().GetSettingsMode() == 0) {
    for (LONG row = start; row < end; ++row) {
      if (!matches(row) || field(row, 0) != printMode) continue;
      take(row);
      LONG mediaRow = -1;
      // A medium without flag 256 overrides the row's pair with 2 and 8 for these print modes in
      // colour mode 1. ReadColourManagement then gives 4 for it.
      if (colour == 1 && FindMediaRow(media, &mediaRow) == tvqitem::kOk && !MediaFlag(mediaRow, 256) &&
          (printMode == 1 || printMode == 6 || printMode == 15)) {
        *kind = 2;
        *mode = 8;
      }
      return true;
    }
  }
  if (S().GetSettingsMode() == 0 && S().GetSettingsKind() == 1) {
    for (LONG row = start; row < end; ++row)
      if (field(row, 124) == 1 && matches(row) && field(row, 0) == printMode &&
          S().TestRow128Flags(static_cast<UINT>(row), 1))
        return take(row);
  }
  // The kind-6 row of the smallest level below 4 (the first on a tie).
  auto lowestKind6 = [&](bool byWord6) {
    // Starting at 4 leaves out rows of level 4 and above, and the strict comparison below keeps
    // the earlier row on a tie.
    LONG best = -1, bestLevel = 4;
    for (LONG row = start; row < end; ++row) {
      if (field(row, 124) != 6 || !matches(row) || (byWord6 && field(row, 6) != word334)) continue;
      const LONG level = field(row, 2);
      if (level < bestLevel) {
        best = row;
        bestLevel = level;
      }
    }
    return best;
  };
  // Rows that match the current quality code come first, then a flagged row of kind 1, and last a
  // kind-6 row of any quality code.
  if (const LONG row = lowestKind6(true); row >= 0) return take(row);
  for (LONG row = start; row < end; ++row)
    if (field(row, 124) == 1 && matches(row) && S().TestRow128Flags(static_cast<UINT>(row), 1)) return take(row);
  if (const LONG row = lowestKind6(false); row >= 0) return take(row);
  return false;
}

LONG CTvqItemModel::ReadColourManagement(LONG item, LONG* value, bool defaultMode) {
  *value = 1;
  // Outside colour mode 1 the item reads 1, in default mode too, and WriteColourManagement accepts
  // and ignores writes there.
  if (S().GetColourMode() != 1) return tvqitem::kOk;
  LONG a = S().GetColourAdjustment(), b = S().GetSizeRowWord346();
  // Default mode replaces the stored pair by the one from the adjustment table, after which both
  // modes share the same translation.
  if (defaultMode && !FindDefaultAdjustPair(&a, &b)) {
    *value = -1;
    return tvqitem::kModelData;
  }
  // Holds the value on the scale of the extended item, 1 to 7. The plain item knows 1 to 5, so 6
  // and 7 read as -1 through it.
  LONG ex = -1;
  if (a == 2) {
    ex = 4;
  } else if (a == 4) {
    ex = 2;
  } else if (a == 0) {
    switch (b) {
      case 0:
      case 1:
      case 2:
      case 4:
      case 5: {
        TvqValueList list;
        // These words all mean the ordinary adjustment. It is reported as 5 if the extended item
        // offers that value at present, else as 1.
        Check(ColourManagementList(TVQ_ITEM_COLOR_MANAGEMENT_EX, false, &list));
        ex = std::find(list.begin(), list.end(), 5) != list.end() ? 5 : 1;
        break;
      }
      case 3: ex = 2; break;
      case 6: ex = 3; break;
      case 8: ex = 6; break;
      case 10: ex = 7; break;
      default: ex = -1; break;
    }
  }
  *value = item == TVQ_ITEM_COLOR_MANAGEMENT && (ex < 1 || ex > 5) ? -1 : ex;
  return tvqitem::kOk;
}

LONG CTvqItemModel::ApplyAdjustmentCode(LONG code) {
  // Code 8 stands for a code kept in the current print mode row, at the colour block plus 24. It
  // is replaced before the tests below, so if the row holds 3, the branch for 3 is taken.
  if (code == 8) {
    const LONG block = ColourBlockOffset(S().GetColourMode());
    LONG value = 0;
    if (block < 0 || !S().GetRow240WordAt(static_cast<UINT>(S().GetModeIndex()), static_cast<UINT>(block + 24), &value))
      return tvqitem::kModelData;
    code = value;
  }
  // Stores the pair 4 and 3, which ReadColourManagement translates back to 2. The remaining codes
  // go with adjustment 0.
  if (code == 3) {
    S().SetColourAdjustment(4);
    S().SetSizeRowWord346(3);
    return tvqitem::kOk;
  }
  S().SetColourAdjustment(0);
  S().SetSizeRowWord346(code);
  if (code == 6 || code == 8 || code == 9) {
    S().SetSizeRowWord372(0);
    S().SetSizeRowWord374(0);
    S().SetSizeRowWord376(0);
    S().SetSizeRowWord378(0);
    S().SetSizeRowWord380(0);
    S().SetSizeRowWord382(0);
  }
  return tvqitem::kOk;
}

void CTvqItemModel::ResetAdjustment() {
  S().ChangeSizeRowWord370Flags(2, 0);
  S().SetSettingsMode(0);
  S().SetColourAdjustment(0);
  S().ApplyAdjustmentOption();
  S().MarkSettingsChanged();
}

LONG CTvqItemModel::WriteColourManagement(LONG item, LONG value) {
  LONG colour = -1;
  Check(ReadColour(&colour, false));
  if (colour != 1) return tvqitem::kOk;
  if (item == TVQ_ITEM_COLOR_MANAGEMENT && (value < 1 || value > 5)) return tvqitem::kInvalid;
  // Value 1 asks for the default, so it is replaced by the extended item's default: if that is 4,
  // case 4 below runs. A default that is itself 1 ends in the reset.
  if (value == 1) Check(GetDefaultValue(TVQ_ITEM_COLOR_MANAGEMENT_EX, &value));
  if (value < 1 || value > 7) return tvqitem::kInvalid;
  switch (value) {
    case 1:
    case 5: ResetAdjustment(); return tvqitem::kOk;
    case 2: Check(ApplyAdjustmentCode(3)); break;
    case 3: Check(ApplyAdjustmentCode(6)); break;
    case 6: Check(ApplyAdjustmentCode(8)); break;
    case 4:
      S().SetColourAdjustment(2);
      S().SetICMMethod(3);
      S().ApplyAdjustmentOption();
      break;
    // Value 7 alone gets here. Code 10 is applied after the reset, because the reset would
    // otherwise come on top of it; word 346 then reads back as 7.
    default:
      ResetAdjustment();
      Check(ApplyAdjustmentCode(10));
      break;
  }
  S().SetSettingsMode(0);
  S().MarkSettingsChanged();
  return tvqitem::kOk;
}

// ---- item 13, auto cut ------------------------------------------------------------------------------

LONG CTvqItemModel::ReadAutoCut(LONG* value, bool defaultMode) {
  if (defaultMode) return tvqitem::kNotApplicable;
  const LONG row = CurrentSourceRow();
  if (!SourceA(row, 0x4000) && !SourceA(row, 0x80000)) {
    *value = -1;
    return tvqitem::kOk;
  }
  // Bit 1 is the main switch and without it the others do not count. Bits 2 and 4 refine it: flags
  // 5 have bits 1 and 4 and read as 4, which is what WriteAutoCut stores for 4.
  const LONG flags = S().GetPrintFlagsD();
  if (!(flags & 1))
    *value = 1;
  else if ((flags & 2) && (flags & 4))
    *value = 5;
  else if (flags & 2)
    *value = 3;
  else if (flags & 4)
    *value = 4;
  else
    *value = 2;
  return tvqitem::kOk;
}

LONG CTvqItemModel::WriteAutoCut(LONG value) {
  if (value < 1 || value > 5) return tvqitem::kInvalid;
  const bool bit1 = value != 1, bit2 = value == 3 || value == 5, bit4 = value == 4 || value == 5;
  S().ChangePrintFlagsD(1, bit1 ? 1 : 0);
  S().ChangePrintFlagsD(2, bit2 ? 1 : 0);
  // Bit 8 is cleared for every value, and ReadAutoCut does not look at it.
  S().ChangePrintFlagsD(8, 0);
  S().ChangePrintFlagsD(4, bit4 ? 1 : 0);
  S().RecomputeGeometry();
  return tvqitem::kOk;
}

// ---- item 14, variant number ---------------------------------------------------------------------------

bool CTvqItemModel::VariantNumberApplies() {
  const LONG row = CurrentSourceRow();
  return Feature1(0x8000) && (SourceA(row, 0x400000) || (Feature3(512) && SourceA(row, 0x40000)));
}

LONG CTvqItemModel::ReadVariantNumber(LONG* value, bool defaultMode) {
  *value = -1;
  // An item that does not apply is no error: it reads as -1 with success. Otherwise the default
  // comes from the paper group and the current value from word 476.
  if (!VariantNumberApplies()) return tvqitem::kOk;
  *value = (defaultMode ? S().GetPaperGroup() : S().GetWord476()) + 1;
  return tvqitem::kOk;
}

// ---- item 15, bidirectional printing -------------------------------------------------------------------

LONG CTvqItemModel::ReadBidirectional(LONG* value, bool defaultMode) {
  if (defaultMode) return tvqitem::kNotApplicable;
  *value = SourceB(CurrentSourceRow(), 512) ? 1 : S().TestSizeRowDword428Flags(4) ? 2 : 1;
  return tvqitem::kOk;
}

bool CTvqItemModel::BidirectionalAllowed() { return !SourceB(CurrentSourceRow(), 512) && S().IsModeOptionSwitchFree(); }

LONG CTvqItemModel::WriteBidirectional(LONG value) {
  if (value != 1 && value != 2) return tvqitem::kInvalid;
  S().ChangeSizeRowDword428Flags(4, value == 2 ? 1 : 0);
  S().SetSettingsMode(0);
  S().MarkSettingsChanged();
  return tvqitem::kOk;
}

// ---- item 17, part selection ----------------------------------------------------------------------------

LONG CTvqItemModel::AllPartsMask() {
  switch (S().GetLayoutMode()) {
    case -1: return 15;
    case -2: return 511;
    case -3: return 0xFFFF;
    case -4: return 3;
    default: return 0;
  }
}

LONG CTvqItemModel::ReadPartSelection(LONG* value, LONG* extra, bool defaultMode) {
  *value = 1;
  *extra = AllPartsMask();
  // Layouts without parts, and default mode, read as 1 with the full mask. Otherwise the word at
  // 876 holds the parts left out, so its bits are removed from the mask.
  if (defaultMode || S().GetLayoutMode() >= 0) return tvqitem::kOk;
  const LONG mode = S().GetOptionFlagsB();
  if (mode & 1)
    *value = 2;
  else if (mode & 2)
    *value = 3;
  *extra &= ~(S().GetDword876() & 0xFFFF);
  return tvqitem::kOk;
}

LONG CTvqItemModel::WritePartSelection(LONG value, LONG mask) {
  // The last entry, 10, is bits 8 and 2 together. ReadPartSelection finds bit 1 clear and bit 2
  // set, and so reads 3 again.
  static constexpr LONG kModes[] = {0, 1, 10};
  if (value < 1 || value > 3) return tvqitem::kInvalid;
  S().SetOptionFlagsB(kModes[value - 1]);
  RefreshAll();
  // Stores the complement of the selection. In layout mode -1, mask 5 is stored as 15 & ~5 = 10,
  // and the read gives 15 & ~10 = 5 again.
  S().SetDword876(AllPartsMask() & ~(mask & 0xFFFF));
  return tvqitem::kOk;
}

// ---- item 50, colour management class ---------------------------------------------------------------------

LONG CTvqItemModel::ReadColourClass(LONG* value, bool defaultMode) {
  if (defaultMode) return tvqitem::kInvalid;
  if (S().GetColourMode() != 1) {
    *value = 1;
    return tvqitem::kOk;
  }
  // The adjustment is judged first and word 346 second: 0 with 6 gives 4, while 2 with 6 gives 1,
  // because a nonzero adjustment ignores every word except 3.
  const LONG a = S().GetColourAdjustment(), b = S().GetSizeRowWord346();
  if (a != 0)
    *value = a == 4 || b == 3 ? 2 : 1;
  else if (b == 3)
    *value = 2;
  else if (b == 6 || b == 10)
    *value = 4;
  else if (b == 8 || b == 9)
    *value = 5;
  else
    *value = 3;
  return tvqitem::kOk;
}

// ---- attributes of codes ------------------------------------------------------------------------------------

LONG CTvqItemModel::GetSourceAttributes(LONG sourceCode, LONG* pairedSource, LONG* bits) {
  *pairedSource = -1;
  *bits = 0;
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    LONG row = 0;
    Check(FindSourceRow(sourceCode, &row));
    const LONG count = SourceCount();
    for (LONG j = 0; j < count; ++j) {
      if (j == row || !S().AreSourcesCompatible(row, j)) continue;
      LONG code = 0;
      if (!S().GetRow64Word0(static_cast<UINT>(j), &code)) return tvqitem::kModelData;
      *pairedSource = code;
      break;
    }
    // Starts from 1 or 2 and adds the rest as bits: flags 0x4000 and 0x400000 together give 2 | 4
    // = 6.
    LONG result = SourceA(row, 0x4000) ? 2 : 1;
    if (SourceA(row, 0x400000)) result |= 4;
    if (SourceA(row, 0x40000)) result |= 8;
    if (SourceB(row, 1024)) result |= 0x400;
    if (Feature3(512)) {
      // The source's print-area bits, folded into the two attribute bits
      // that the record layer reads.
      const LONG areas = S().GetSourceAreaBits(row);
      // Either bit of a group is enough: area bits 4 or 8 give 0x100, and 0x200 or 0x400 give
      // 0x200.
      if (areas & 0xC) result |= 0x100;
      if (areas & 0x600) result |= 0x200;
    }
    *bits = result;
    return tvqitem::kOk;
  });
}

LONG CTvqItemModel::GetPaperAttributes(LONG paperCode, LONG* bits) {
  *bits = 0;
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    LONG row = 0;
    // The strict search ties the answer to the current source: a paper that this source does not
    // offer answers kInvalid with bits 0.
    Check(FindPaperRow(paperCode, false, &row));
    if (S().TestRow56Flags20(static_cast<UINT>(row), 0x4000)) *bits = 0x100;
    return tvqitem::kOk;
  });
}

LONG CTvqItemModel::GetMediaAttributes(LONG mediaCode, LONG* bits) {
  *bits = 0;
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    LONG row = 0;
    // The media search takes no account of the source, so attributes are given for any medium in
    // the table.
    Check(FindMediaRow(mediaCode, &row));
    if (MediaFlag(row, 0x10000000)) *bits = 0x100;
    return tvqitem::kOk;
  });
}
