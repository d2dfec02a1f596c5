// The value lists of the items: the values that may be chosen now, and
// every value the printer model supports.

#include <algorithm>
#include <iterator>

#include "driver/ui/tvq/itemmodel/TvqItemModel.h"
#include "driver/ui/tvq/interface/TvqResult.h"

namespace {

// A table row that turns a flag bit into a list value, value first: Pair{2, 1} lists 2 when bit 1
// is set. Table order becomes list order, and several rows may share one value.
struct Pair {
  LONG value;
  LONG bit;
};

// Appends the value of every pair whose bit is in bits, once.
template <std::size_t N>
void AppendPairs(const Pair (&pairs)[N], LONG bits, TvqValueList* list) {
  for (const Pair& pair : pairs)
    if ((bits & pair.bit) && std::find(list->begin(), list->end(), pair.value) == list->end())
      list->push_back(pair.value);
}

// std::unique drops equal neighbours only, so the sort has to come first.
void SortUnique(TvqValueList* list) {
  std::sort(list->begin(), list->end());
  list->erase(std::unique(list->begin(), list->end()), list->end());
}

// Gives a source row its place in a source mask, two bits apart: row 0 is 1, row 1 is 4, row 3 is
// 64. Row 15 lands on bit 30, the last that fits a DWORD; rows outside 0 to 15 give 0, which adds
// nothing to a mask.
DWORD SourceBitOf(LONG row) { return row >= 0 && row < 16 ? 1u << (2 * row) : 0; }

}  // namespace

LONG CTvqItemModel::GetValueList(LONG item, TvqValueList* list) {
  LONG extra = 0;
  return BuildValueList(item, list, &extra, false);
}

LONG CTvqItemModel::GetValueListEx(LONG item, TvqValueList* list, LONG* extra) {
  return BuildValueList(item, list, extra, false);
}

LONG CTvqItemModel::GetModelValueList(LONG item, TvqValueList* list) {
  LONG extra = 0;
  return BuildValueList(item, list, &extra, true);
}

LONG CTvqItemModel::GetStandardQualityList(TvqValueList* list) {
  *list = {1, 2, 3};
  return tvqitem::kOk;
}

// Shared body of the three public list calls. The outputs are emptied before the first check, so
// an early return leaves no old values behind. With allValues the answer comes from the model
// tables; without it, the current source, media and duplex state narrow it.
LONG CTvqItemModel::BuildValueList(LONG item, TvqValueList* list, LONG* extra, bool allValues) {
  list->clear();
  *extra = 0;
  if (!m_settings) return tvqitem::kNotBound;
  if (item == TVQ_ITEM_COPIES && allValues) return tvqitem::kInvalid;
  const LONG code = Guard([&]() -> LONG {
    switch (item) {
      case TVQ_ITEM_SOURCE: return ScanRows(&CTvqItemModel::ScanSources, allValues, list);
      case TVQ_ITEM_PAPER: return ScanRows(&CTvqItemModel::ScanPapers, allValues, list);
      case TVQ_ITEM_SOURCE_VARIANT: {
        LONG bits = 0;
        if (allValues) {
          for (LONG row = 0, count = SourceCount(); row < count; ++row) bits |= SourceVariantBits(row);
        } else {
          const LONG row = CurrentSourceRow();
          bits = SourceVariantBits(row);
          // The source may have a partner row. When that is a different row and fits the duplex
          // class, its variant is offered too: a current row giving 1 and a partner giving 2 list
          // both values.
          const LONG paired = S().FindCompatibleEntry(row);
          if (paired != row && SourceRowFitsDuplex(paired, GetDuplexClass())) bits |= SourceVariantBits(paired);
        }
        AppendPairs({Pair{1, 1}, Pair{2, 2}}, bits, list);
        return tvqitem::kOk;
      }
      case TVQ_ITEM_OPTION_884_2: {
        LONG bits = 0;
        if (allValues) {
          // One matching source is enough to support value 1, so the loop stops at the first.
          for (LONG row = 0, count = SourceCount(); row < count; ++row)
            if (SourceA(row, 0x20000) || SourceB(row, 256)) {
              bits |= 1;
              break;
            }
          if (Feature1(0x800000)) bits |= 2;
        } else {
          // The result may also carry bit 4, which has no pair in the table below and so adds no
          // value.
          bits = Option884ForcedBits();
        }
        AppendPairs({Pair{1, 1}, Pair{2, 2}}, bits, list);
        return tvqitem::kOk;
      }
      case TVQ_ITEM_COPIES: *list = {kFewestCopies, kMostCopies}; return tvqitem::kOk;
      case TVQ_ITEM_ORIENTATION: *list = {1, 2}; return tvqitem::kOk;
      case TVQ_ITEM_COLOR:
        // Bits and values are numbered differently here: bit 1 is value 2, bit 2 is value 1 and
        // bit 8 is value 4. Bits 1 and 2 together give {2, 1}; the list is left in table order.
        AppendPairs({Pair{2, 1}, Pair{1, 2}, Pair{4, 8}}, ColourBits(allValues), list);
        return tvqitem::kOk;
      case TVQ_ITEM_MEDIA: return ScanRows(&CTvqItemModel::ScanMedia, allValues, list);
      case TVQ_ITEM_QUALITY: return QualityScan(allValues, list);
      case TVQ_ITEM_COLOR_MANAGEMENT:
      case TVQ_ITEM_COLOR_MANAGEMENT_EX: return ColourManagementList(item, allValues, list);
      case TVQ_ITEM_AUTO_CUT:
        AppendPairs({Pair{2, 1}, Pair{3, 2}, Pair{4, 8}, Pair{5, 16}}, AutoCutBits(allValues), list);
        // Value 1 joins only when some cut is possible, so a source without cuts gets an empty
        // list and kOk. Bits 1 and 8 give {1, 2, 4}.
        if (!list->empty()) list->insert(list->begin(), 1);
        return tvqitem::kOk;
      case TVQ_ITEM_VARIANT_NUMBER: {
        LONG count = 0;
        const LONG row = CurrentSourceRow();
        const bool applies = Feature1(0x8000) && (SourceA(row, 0x400000) || (SourceA(row, 0x40000) && Feature3(512))) &&
                             S().GetWord478() != 1;
        // When the item does not apply to the current source, count stays 0 and the list is empty,
        // still with kOk. Otherwise a count of 3 gives {1, 2, 3}.
        if (allValues || applies) S().GetModelByte76(&count);
        for (LONG n = 1; n <= count; ++n) list->push_back(n);
        return tvqitem::kOk;
      }
      case TVQ_ITEM_LAYOUT:
        list->push_back(1);
        // Value 1 needs no bit. Bits 7 from LayoutBits give 1 to 4, and 15 adds 5.
        AppendPairs({Pair{2, 1}, Pair{3, 2}, Pair{4, 4}, Pair{5, 8}}, LayoutBits(allValues), list);
        return tvqitem::kOk;
      case TVQ_ITEM_PART_SELECTION: {
        // Both bits come or go together, so after the sort the list is either {1} or {1, 2, 3}.
        // For the current settings, an active layout mode or the variant area leaves just 1.
        const LONG bits =
            allValues ? (LayoutBits(true) ? 3 : 0) : (S().GetLayoutMode() > 0 || UsesVariantArea() ? 0 : 3);
        AppendPairs({Pair{2, 2}, Pair{3, 1}}, bits, list);
        list->push_back(1);
        std::sort(list->begin(), list->end());
        // The extra result is set for this item alone, and not for the model list, where it stays
        // 0.
        if (!allValues) *extra = AllPartsMask();
        return tvqitem::kOk;
      }
      case TVQ_ITEM_OPTION_468_100: {
        LONG bits = 0;
        if (allValues)
          for (LONG row = 0, count = SourceCount(); row < count; ++row) bits |= Option468Bits(row);
        else
          bits = Option468Bits(CurrentSourceRow());
        AppendPairs({Pair{1, 1}, Pair{2, 2}}, bits, list);
        return tvqitem::kOk;
      }
      case TVQ_ITEM_RESERVED: return tvqitem::kOk;
      default: return tvqitem::kInvalid;
    }
  });
  // A case may fail after it has added values, as QualityScan can in the middle of its rows.
  // Clearing here keeps a caller from seeing half a list.
  if (code != tvqitem::kOk) {
    list->clear();
    *extra = 0;
  }
  return code;
}

// ---- row scans ------------------------------------------------------------------------

// A scan answers its count without a buffer; with one it also fills it and
// must answer the same count.
LONG CTvqItemModel::ScanRows(RowScan scan, bool allValues, TvqValueList* list) {
  // The scan runs twice, so it must not change what it reads. With a count of 0 the vector's
  // data() may be null, and the second run then simply counts again.
  const LONG count = (this->*scan)(nullptr, allValues);
  TvqValueList buffer(static_cast<std::size_t>(std::max<LONG>(count, 0)));
  if ((this->*scan)(buffer.data(), allValues) != count) return tvqitem::kModelData;
  *list = std::move(buffer);
  return tvqitem::kOk;
}

// Both passes must apply the same filters, since the first one sizes the buffer. If the row count
// can't be read the scan answers 0, which ScanRows turns into an empty list with kOk.
LONG CTvqItemModel::ScanSources(LONG* buffer, bool allValues) {
  LONG count = 0, listed = 0;
  if (!S().GetRow64Count(&count)) return 0;
  const LONG duplexClass = GetDuplexClass();
  const bool flagged = S().IsHeadRecordEnabling() != FALSE;
  for (LONG row = 0; row < count; ++row) {
    if (!allValues) {
      if (!SourceRowFitsDuplex(row, duplexClass)) continue;
      // Rows with flag 0x8000 are offered only while IsHeadRecordEnabling holds; the model list
      // takes them regardless.
      if (!flagged && SourceA(row, 0x8000)) continue;
    }
    // Source codes are 16-bit and enter the list zero-extended.
    if (buffer) buffer[listed] = static_cast<WORD>(SourceCodeOfRow(row));
    ++listed;
  }
  return listed;
}

LONG CTvqItemModel::ScanPapers(LONG* buffer, bool allValues) {
  LONG count = 0, listed = 0;
  S().GetRow56Count(&count);
  DWORD mask = CurrentSourceMask();
  if (allValues) {
    mask = 0;
    // Joins the bits of the source rows so that a paper fitting one of them passes the mask test.
    // Three sources give 1 | 4 | 16 = 21.
    for (LONG row = 0, sources = SourceCount(); row < sources; ++row) mask |= SourceBitOf(row);
  }
  const LONG duplexClass = GetDuplexClass();
  // Local to one pass, so the counting and the filling pass drop the same repeats.
  TvqValueList seen;
  for (LONG row = 0; row < count; ++row) {
    const UINT r = static_cast<UINT>(row);
    LONG code = 0;
    S().GetRow56Word0(r, &code);
    if (!S().TestRow56Flags16(r, mask)) continue;
    // Code 0 and repeated codes are dropped from the model list only. The current list filters by
    // duplex class instead and keeps a code twice if two fitting rows carry it.
    if (allValues) {
      if (code == 0 || std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
      seen.push_back(code);
    } else if (!PaperRowFitsDuplex(row, duplexClass)) {
      continue;
    }
    if (buffer) buffer[listed] = code;
    ++listed;
  }
  return listed;
}

// For the model list each row is taken as it stands. For the current settings a row must fit the
// source and the duplex class, and the mode table must offer its code in the current colour mode.
LONG CTvqItemModel::ScanMedia(LONG* buffer, bool allValues) {
  LONG count = 0, modes = 0, listed = 0;
  S().GetRow48Count(&count);
  S().GetRow240Count(&modes);
  const DWORD mask = CurrentSourceMask();
  const LONG duplexClass = GetDuplexClass(), colourMode = S().GetColourMode();
  for (LONG row = 0; row < count; ++row) {
    const UINT r = static_cast<UINT>(row);
    LONG code = 0;
    S().GetRow48Dword0(r, &code);
    if (!allValues) {
      if (!S().TestRow48Flags4(r, mask) || !MediaRowFitsDuplex(row, duplexClass)) continue;
      // Joins the colour bits of the mode rows that fit the source and name this media code. If no
      // mode row matches, colours stays 0 and the media row is left out.
      LONG colours = 0;
      for (LONG mode = 0; mode < modes; ++mode) {
        LONG modeCode = 0, bits = 0;
        const UINT m = static_cast<UINT>(mode);
        if (!S().TestRow240Flags16(m, mask) || !S().GetRow240Dword12(m, &modeCode) || modeCode != code) continue;
        S().GetRow240Word40(m, &bits);
        colours |= bits;
      }
      bool offered = false;
      // Colour modes 0, 1 and 2 need bits 1, 2 and 8. Mode 0 also turns away rows with media flag
      // 128, and those with 0x10000 while the source has flag 0x400000. Other modes offer nothing.
      switch (colourMode) {
        case 0:
          offered = (colours & 1) && !MediaFlag(row, 128) &&
                    !(SourceA(CurrentSourceRow(), 0x400000) && MediaFlag(row, 0x10000));
          break;
        case 1: offered = (colours & 2) != 0; break;
        case 2: offered = (colours & 8) != 0; break;
        default: break;
      }
      if (!offered) continue;
    }
    if (buffer) buffer[listed] = code;
    ++listed;
  }
  return listed;
}

// ---- item 10, quality ------------------------------------------------------------------------

LONG CTvqItemModel::QualityScan(bool allValues, TvqValueList* list) {
  // The scan's filter values are kept in members, next to m_collectTexts and m_targetValue, which
  // QualityTextId sets before it calls. The same walk thus serves both the list and the text
  // lookup.
  m_scanAllValues = allValues;
  m_scanColourMode = S().GetColourMode();
  m_scanMediaCode = S().GetMediaType();
  m_scanSourceMask = CurrentSourceMask();
  LONG rows = 0;
  if (!S().GetCount1(&rows)) return tvqitem::kModelData;
  for (LONG i = 0; i < rows; ++i) {
    const UINT row = static_cast<UINT>(i);
    LONG kind = 0, level = 0, code = 0;
    // One unreadable field ends the whole scan, even in a row that the filter below would have
    // skipped.
    if (!S().GetRow128Word124(row, &kind) || !S().GetRow128Word2(row, &level) || !S().GetRow128Word0(row, &code) ||
        !S().GetRow128Dword8(row, &m_scanRowMediaCode) || !S().GetRow128Word12(row, &m_scanRowColourMode))
      return tvqitem::kModelData;
    if (!m_scanAllValues && (m_scanRowMediaCode != m_scanMediaCode || m_scanRowColourMode != m_scanColourMode ||
                             !S().TestRow128Flags96(row, m_scanSourceMask)))
      continue;
    LONG value = -1, text = -1;
    // Levels run against the values: 0 and 1 give 3, 2 gives 2 and 3 gives 1. Another level leaves
    // -1 and the row is skipped. The text depends on code instead, so rows with one value can have
    // different texts.
    if (kind == 0 || kind == 6) {
      if (level == 0 || level == 1) value = 3;
      if (level == 2) value = 2;
      if (level == 3) value = 1;
      static constexpr struct { LONG code, text; } kTexts[] = {{0, 2002}, {1, 2003}, {4, 2000}, {5, 2001}, {6, 2004}};
      for (const auto& t : kTexts)
        if (t.code == code) text = t.text;
    } else if (kind == 1 && S().TestRow128Flags(row, 1)) {
      if (code == 15) value = 5, text = 1414;
      if (code == 6) value = 4, text = 2004;
    }
    if (value < 0) continue;
    if (std::find(list->begin(), list->end(), value) == list->end()) list->push_back(value);
    // The last row that yields the wanted value names its text.
    if (m_collectTexts && value == m_targetValue) m_foundTextId = text;
  }
  SortUnique(list);
  return tvqitem::kOk;
}

// ---- bit sets of the pair-table items ------------------------------------------------------------

LONG CTvqItemModel::SourceVariantBits(LONG row) { return SourceA(row, 0x40000) || SourceA(row, 0x400000) ? 2 : 1; }

// Bit 1 takes precedence over bit 2, while bit 4 is added independently of both.
LONG CTvqItemModel::Option884ForcedBits() {
  const LONG row = CurrentSourceRow();
  LONG bits = 0;
  if (SourceB(row, 256) || SourceA(row, 0x20000))
    bits = 1;
  else if (Feature1(0x800000))
    bits = 2;
  LONG flags = 0;
  // A negative row would become a huge index once cast to UINT, so it is read as row 0.
  S().GetRow64Dword8(static_cast<UINT>(std::max<LONG>(row, 0)), &flags);
  // The four bits are compared as one number: 0x100 and 0x200 match, but 0x300, with both bits
  // set, does not.
  if ((flags & 0xF00) == 256 || (flags & 0xF00) == 512) bits |= 4;
  return bits;
}

LONG CTvqItemModel::ColourBits(bool allValues) {
  LONG modes = 0, bits = 0;
  S().GetRow240Count(&modes);
  const DWORD mask = CurrentSourceMask();
  for (LONG mode = 0; mode < modes; ++mode) {
    const UINT m = static_cast<UINT>(mode);
    if (!allValues && !S().TestRow240Flags16(m, mask)) continue;
    LONG colours = 0;
    S().GetRow240Word40(m, &colours);
    bits |= colours;
  }
  // Removes bit 1 in both modes, so value 2 disappears from the model's colour list as well.
  if (Feature2(2048)) bits &= ~1;
  return bits;
}

// Value 1 is there from the start. The current list stops at {1} unless the colour value read is
// 1; otherwise 5 follows, and the bits of the two words add the rest.
LONG CTvqItemModel::ColourManagementList(LONG item, bool allValues, TvqValueList* list) {
  *list = {1};
  if (!allValues) {
    LONG colour = -1;
    const LONG code = ReadColour(&colour, false);
    if (code != tvqitem::kOk) return code;
    if (colour != 1) return tvqitem::kOk;
  }
  list->push_back(5);
  LONG bitsA = 0, bitsB = 0;
  // Words block + 14 and block + 20 of a mode row hold the two bit sets. A negative row or block
  // adds nothing, so callers can pass on a failed lookup unchecked.
  auto readBlock = [&](LONG row, LONG block) {
    LONG a = 0, b = 0;
    if (row < 0 || block < 0) return;
    S().GetRow240WordAt(static_cast<UINT>(row), static_cast<UINT>(block + 14), &a);
    S().GetRow240WordAt(static_cast<UINT>(row), static_cast<UINT>(block + 20), &b);
    bitsA |= a;
    bitsB |= b;
  };
  if (allValues) {
    LONG modes = 0;
    S().GetRow240Count(&modes);
    for (LONG mode = 0; mode < modes; ++mode)
      for (LONG colourMode = 0; colourMode < 3; ++colourMode) readBlock(mode, ColourBlockOffset(colourMode));
  } else {
    readBlock(CurrentColourRow(), ColourBlockOffset(S().GetColourMode()));
  }
  AppendPairs({Pair{4, 2}, Pair{2, 256}}, bitsA, list);
  AppendPairs({Pair{5, 1}, Pair{5, 2}, Pair{5, 4}, Pair{5, 16}, Pair{5, 32}, Pair{2, 8}, Pair{3, 64}, Pair{7, 1024},
               Pair{6, 256}},
              bitsB, list);
  // The plain item keeps values 1 to 5; the EX item also shows 6 and 7. With bits 64 and 1024 in
  // bitsB, the plain list is {1, 3, 5} and the EX list {1, 3, 5, 7}.
  if (item == TVQ_ITEM_COLOR_MANAGEMENT)
    list->erase(std::remove_if(list->begin(), list->end(), [](LONG v) { return v < 1 || v > 5; }), list->end());
  SortUnique(list);
  return tvqitem::kOk;
}

// The model answer joins the low words of the source rows without looking at flags. The current
// answer is 0 unless source and media both permit cutting.
LONG CTvqItemModel::AutoCutBits(bool allValues) {
  if (allValues) {
    LONG bits = 0;
    for (LONG row = 0, count = SourceCount(); row < count; ++row) {
      LONG word = 0;
      S().GetRow64Word4(static_cast<UINT>(row), &word);
      bits |= word & 0xFFFF;
    }
    return bits;
  }
  const LONG row = CurrentSourceRow();
  const LONG media = MediaRowOfModeCode();
  if (!SourceA(row, 0x4000) || SourceA(row, 0x2000000) || MediaFlag(media, 4)) return 0;
  LONG bits = 0;
  S().GetRow64Word4(static_cast<UINT>(row), &bits);
  bits &= 0xFFFF;
  // This media flag takes away bits 1 and 8, which are values 2 and 4 of the item; 3 and 5 may
  // remain.
  if (MediaFlag(media, 0x2000000)) bits &= ~(1 | 8);
  return bits;
}

LONG CTvqItemModel::LayoutBits(bool allValues) {
  if (allValues) {
    LONG sources = SourceCount(), papers = 0;
    S().GetRow56Count(&papers);
    for (LONG row = 0; row < sources; ++row) {
      // The first source without flag 4096 settles the model answer: 15 if it takes a paper whose
      // kind is neither 2 nor 3, otherwise 0.
      if (SourceA(row, 4096)) continue;
      for (LONG paper = 0; paper < papers; ++paper) {
        LONG kind = 0;
        const UINT p = static_cast<UINT>(paper);
        if (!S().TestRow56Flags16(p, SourceBitOf(row)) || !S().GetRow56Word6(p, &kind)) continue;
        if (kind != 2 && kind != 3) return 15;
      }
      return 0;
    }
    return 0;
  }
  if (SourceA(CurrentSourceRow(), 4096) && !UsesVariantArea() && !S().IsMediaOptionEnabled()) return 0;
  const LONG paperKind = S().GetPaperClass(), outputKind = S().GetOutputPaperClass();
  if (paperKind == 2 || paperKind == 3 || outputKind == 2 || outputKind == 3 || S().IsDuplexOn()) return 0;
  // Bit 8, which is value 5, needs an aspect below double; without it 7 leaves values 2 to 4.
  return S().IsAspectBelowDouble() ? 15 : 7;
}

// Without source flag 0x4000 there is no choice. With it, both values are open unless
// Feature3(512) is set; then flag 0x80000 picks value 2, and its absence value 1.
LONG CTvqItemModel::Option468Bits(LONG row) {
  if (!SourceA(row, 0x4000)) return 0;
  if (!Feature3(512)) return 3;
  return SourceA(row, 0x80000) ? 2 : 1;
}
