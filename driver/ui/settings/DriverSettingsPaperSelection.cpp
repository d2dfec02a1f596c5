// The three names of the paper kept consistent: dmPaperSize with the public
// size fields, PaperIndex (the model's papers, then the user papers) and
// OutputPaperSize; the default paper by the user's measurement system, the
// custom size within the source's limits, and the binding margin's range.

#include <limits>

#include "driver/ui/config/modeldata/DriverUnits.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/UserLanguage.h"

namespace {

// Keeps the fields that name the current paper in step with one another and with what the chosen
// source can feed. The repair methods test a paper against a source mask, looking through the
// model's rows and mostly the user papers after them, and write a replacement when the test fails.
// PaperIndex spans both lists: below ModelPaperCount() it is a model row, from there on a user
// paper offset by that count. Index and code have to be set before SyncPaperDimensions, which
// derives the public size from them. Model rows hold 1/360 inch, the public fields 0.1 mm, and
// user sizes either 0.1 mm or 0.01 inch, depending on their unit.
constexpr LONG kUserSizeCode = 256;
// The largest value of a signed 16-bit field: 32767 tenths of a millimetre, about 3.28 m.
constexpr LONG kPublicSizeLimit = 0x7FFF;
constexpr DWORD kPaperLengthField = 0x4;  // DM_PAPERLENGTH
constexpr DWORD kPaperWidthField = 0x8;   // DM_PAPERWIDTH

// LOCALE_IMEASURE of the user's locale: "0" metric, "1" US.
WCHAR MeasureOfLocale() {
  // Zeroed, so that a call that writes nothing yields neither digit. IsMetricLocale then answers
  // metric, while the methods that reselect a paper by locale return without a change.
  WCHAR measure[4] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 4);
  return measure[0];
}

}  // namespace

BOOL CDriverSettings::IsMetricLocale() { return MeasureOfLocale() != u'1'; }

// dmPaperWidth and dmPaperLength in 0.1 mm; a size the 16-bit fields cannot
// hold leaves both 0 and out of dmFields.
void CDriverSettings::StorePublicPaperSize(LONG width, LONG length) {
  DWORD fields = static_cast<DWORD>(GetFields());
  // One oversized side drops both: 2100 x 40000 stores 0 x 0 and clears both field bits, while
  // 2100 x 2970 is stored and sets them.
  if (width > kPublicSizeLimit || length > kPublicSizeLimit) {
    SetPaperWidth(0);
    SetPaperLength(0);
    fields &= ~(kPaperLengthField | kPaperWidthField);
  } else {
    SetPaperWidth(width);
    SetPaperLength(length);
    fields |= kPaperLengthField | kPaperWidthField;
  }
  SetFields(static_cast<LONG>(fields));
}

// ---- classes and availability of the current paper ---------------------------

LONG CDriverSettings::GetPaperClass() {
  const LONG papers = ModelPaperCount();
  const LONG index = GetPaperIndex();
  LONG value = 0;
  if (index < papers) {
    GetRow56Word6(static_cast<UINT>(index), &value);
    return value;
  }
  // For a user paper the landscape value of its entry serves as the class. If the entry cannot be
  // read, the model's row for the custom size (code 256) stands in.
  if (GetPaperLandscape(index - papers, &value)) return value;
  const LONG row = PaperRowOfCode(kUserSizeCode);
  if (row >= 0) GetRow56Word6(static_cast<UINT>(row), &value);
  return value;
}

// Looks the paper up by code, because the output paper has no index field of its own here. Unlike
// GetPaperClass it does not fall back to the custom-size row; a code in neither list gives 0.
LONG CDriverSettings::GetOutputPaperClass() {
  LONG index = 0, value = 0;
  if (FindPaperEntry(0, GetOutputPaperSize(), &index)) {
    GetRow56Word6(static_cast<UINT>(index), &value);
    return value;
  }
  if (FindUserPaperEntry(0, GetOutputPaperSize(), &index)) {
    GetPaperLandscape(index, &value);
    return value;
  }
  return 0;
}

LONG CDriverSettings::GetPaperAvailabilityBits() {
  const LONG papers = ModelPaperCount();
  const LONG index = GetPaperIndex();
  LONG bits = 0;
  if (index < papers) {
    GetRow56Dword16(static_cast<UINT>(index), &bits);
    return bits;
  }
  // The same order as in GetPaperClass: the user paper's own mask first, then the custom-size
  // row's bits.
  if (GetPaperSourceMask(index - papers, &bits)) return bits;
  const LONG row = PaperRowOfCode(kUserSizeCode);
  if (row >= 0) GetRow56Dword16(static_cast<UINT>(row), &bits);
  return bits;
}

// ---- default papers ------------------------------------------------------------------

LONG CDriverSettings::FindDefaultPaperRow(DWORD mask) {
  const LONG measure = IsMetricLocale() ? 1 : 2;
  const LONG papers = ModelPaperCount();
  LONG firstAvailable = -1;
  // A row that fits the measurement system wins over an earlier one that is merely available: with
  // rows 1, 3 and 4 available and only 3 fitting, the result is 3. If none fits it is 1. The
  // result is never negative, so 0 can also mean that no row was available.
  for (LONG i = 0; i < papers; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    if (IsPaperForMeasure(i, measure)) return i;
    if (firstAvailable < 0) firstAvailable = i;
  }
  return firstAvailable < 0 ? 0 : firstAvailable;
}

void CDriverSettings::SetDefaultPaperByLocale() {
  const WCHAR measure = MeasureOfLocale();
  // Locales report only "0" and "1"; any other answer changes nothing.
  if (measure != u'0' && measure != u'1') return;
  const bool inch = measure == u'1';
  const DWORD mask = GetSourceMask();
  const LONG papers = ModelPaperCount();
  LONG row = -1, firstAvailable = -1;
  for (LONG i = 0; i < papers && row < 0; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    if (firstAvailable < 0) firstAvailable = i;
    if (IsPaperForMeasure(i, inch ? 2 : 1)) row = i;
  }
  if (row < 0) row = firstAvailable;
  // With no available row every field stays as it was, where FindDefaultPaperRow would answer 0.
  if (row < 0) return;
  const LONG code = GetPaperCodeAt(row);
  CDevModeFields::SetOutputPaperSize(code);
  CDevModeFields::SetPaperSize(code);
  BYTE extent[8] = {};
  GetRow56Qword8(static_cast<UINT>(row), extent, sizeof extent);
  // The row holds width, then length, as little-endian 1/360 inch. A width of 3060 becomes 2159
  // tenths of a millimetre, and in an inch locale 850 hundredths of an inch for the user size
  // below.
  const LONG width = Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent)));
  const LONG length = Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent + 4)));
  StorePublicPaperSize(width, length);
  CDevModeFields::SetPaperIndex(row);
  const LONG userWidth = inch ? TenthMmToHundredthInch(width) : width;
  const LONG userLength = inch ? TenthMmToHundredthInch(length) : length;
  if (userWidth > 0) CDevModeFields::SetUserPaperWidth(userWidth);
  if (userLength > 0) CDevModeFields::SetUserPaperLength(userLength);
  // The unit must match the conversion chosen above, since later readers interpret the user width
  // and length by it.
  CDevModeFields::SetUserPaperUnit(inch ? 2 : 1);
}

void CDriverSettings::CheckCustomSizeWithinSourceLimits() {
  // GetSourceCustomSizeLimits returns before writing anything when the source has no row, so these
  // starting values then admit any size that is not negative.
  constexpr LONG kNoLimit = std::numeric_limits<LONG>::max();
  LONG minWidth = 0, maxWidth = kNoLimit, minLength = 0, maxLength = kNoLimit;
  GetCurrentSourceCustomSizeLimits(&minWidth, &maxWidth, &minLength, &maxLength);
  LONG width = 0, length = 0;
  if (IsUserPaperIndex()) {
    BYTE extent[8] = {};
    if (!CopyPaperExtent(GetUserPaperIndex(), extent, sizeof extent)) return;
    width = static_cast<LONG>(LoadLE32(extent));
    length = static_cast<LONG>(LoadLE32(extent + 4));
  } else {
    // An ordinary model paper has no custom size to check and is left alone.
    if (!IsPaperCodeAt(kUserSizeCode, GetPaperIndex())) return;
    width = GetUserPaperWidth();
    length = GetUserPaperLength();
  }
  const bool inside = minWidth <= width && width <= maxWidth && minLength <= length && length <= maxLength;
  if (!inside) SetDefaultPaperByLocale();
}

// ---- papers the source offers -----------------------------------------------------------

void CDriverSettings::EnsurePaperAvailableForSource() {
  // Under these same two bits EnsureOutputPaperForScaling works from the output paper instead of
  // the page's, and here the page's paper is kept whatever the source offers.
  if (TestOptionFlagsD(2) || TestOptionFlagsD(8)) return;
  const DWORD mask = GetSourceMask();
  if (IsUserPaperIndex() ? IsUserPaperAvailable(GetUserPaperIndex(), mask) : IsPaperAvailable(GetPaperIndex(), mask))
    return;
  const LONG row = GetDefaultPaperRowForSource();
  // The replacement is a model row, so it goes in as the index without the user paper offset.
  // Index, code and public size are all rewritten together to keep naming one paper.
  CDevModeFields::SetPaperIndex(row);
  CDevModeFields::SetPaperSize(GetPaperCodeAt(row));
  BYTE extent[8] = {};
  GetRow56Qword8(static_cast<UINT>(row), extent, sizeof extent);
  StorePublicPaperSize(Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent))),
                       Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent + 4))));
}

void CDriverSettings::EnsureOutputPaperAvailableForSource() {
  const DWORD mask = GetSourceMask();
  const LONG code = GetOutputPaperSize();
  const LONG papers = ModelPaperCount();
  // Matches by code and availability together: a row with the right code that the source cannot
  // feed does not count, and the search goes on.
  for (LONG i = 0; i < papers; ++i)
    if (IsPaperCodeAt(code, i) && IsPaperAvailable(i, mask)) return;
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG j = 0; j < users; ++j) {
    LONG id = 0;
    if (GetPaperId(j, &id) && id == code && IsUserPaperAvailable(j, mask)) return;
  }
  CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(GetDefaultPaperRowForSource()));
  // Only reached when the output paper was replaced; the early returns leave the geometry
  // untouched.
  RefreshPageGeometry();
}

void CDriverSettings::SelectPaperIndexForPaperSize() {
  DWORD mask = GetSourceMask();
  // Widens the mask to the neighbouring bit as well, so 0x10 becomes 0x30 and a paper offered
  // under either bit is accepted.
  if (TestDialogFlags(8)) mask |= mask << 1;
  const LONG code = GetPaperSize();
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    if (IsPaperCodeAt(code, i) && IsPaperAvailable(i, mask)) {
      CDevModeFields::SetPaperIndex(i);
      return;
    }
  }
  LONG users = 0;
  GetUsedPaperCount(&users);
  for (LONG j = 0; j < users; ++j) {
    LONG id = 0;
    if (GetPaperId(j, &id) && id == code && IsUserPaperAvailable(j, mask)) {
      // User papers follow the model's rows: with 40 rows, the third user paper (j = 2) gets index
      // 42.
      CDevModeFields::SetPaperIndex(papers + j);
      return;
    }
  }
  // Nothing matched, so the code has to change along with the index, or the two would name
  // different papers.
  const LONG row = GetDefaultPaperRowForSource();
  CDevModeFields::SetPaperIndex(row);
  CDevModeFields::SetPaperSize(GetPaperCodeAt(row));
}

bool CDriverSettings::IsRollPaperCase() {
  return (GetDefaultSource() == 257 && TestPrintFlagsC(256)) || GetWord478() == 1;
}

void CDriverSettings::SyncPaperDimensions() {
  SIZE size{};
  GetPaperSizeTenthMm(&size);
  LONG width = size.cx;
  // GetPaperSize360 may have added the edge extension to the width for some layouts. On a roll the
  // width is therefore read again from the stored size, and only the length is kept from above.
  if (IsRollPaperCase()) {
    // A roll: the width is the paper's, the length the page's.
    const bool inch = GetUserPaperUnit() == 2;
    if (GetPaperSize() == kUserSizeCode) {
      width = inch ? HundredthInchToTenthMm(GetUserPaperWidth()) : GetUserPaperWidth();
    } else if (IsUserPaperIndex()) {
      BYTE extent[8] = {};
      CopyPaperExtent(GetUserPaperIndex(), extent, sizeof extent);
      const LONG w = static_cast<LONG>(LoadLE32(extent));
      width = inch ? HundredthInchToTenthMm(w) : w;
    } else {
      BYTE extent[8] = {};
      // Read by index, whereas the size above was found by code, so PaperIndex must already be in
      // step with the paper size.
      GetRow56Qword8(static_cast<UINT>(GetPaperIndex()), extent, sizeof extent);
      width = Inch360ToTenthMm(static_cast<LONG>(LoadLE32(extent)));
    }
  }
  StorePublicPaperSize(width, size.cy);
  if (IsUserPaperIndex()) {
    LONG unit = 0;
    GetPaperUnit(GetUserPaperIndex(), &unit);
    SetUserPaperUnit(unit == 1 ? 1 : 2);
  }
}

void CDriverSettings::SyncPaperSelection() {
  const DWORD single = GetSourceMask();
  // The page's paper may be offered under either bit, but the output paper must be offered under
  // the source's own mask.
  const DWORD both = single | single << 1;
  const LONG code = GetPaperSize(), output = GetOutputPaperSize();
  const LONG papers = ModelPaperCount();
  LONG found = -1;
  bool outputAvailable = false;
  for (LONG i = 0; i < papers; ++i) {
    // The loop runs to the end because it also looks for the output paper, so among several
    // matching rows the last one becomes the index.
    if (IsPaperCodeAt(code, i) && IsPaperAvailable(i, both)) found = i;
    if (IsPaperCodeAt(output, i) && IsPaperAvailable(i, single)) outputAvailable = true;
  }
  if (found >= 0) {
    CDevModeFields::SetPaperIndex(found);
  } else {
    const LONG user = UserPaperOfCode(code);
    if (user >= 0 && IsUserPaperAvailable(user, both)) {
      CDevModeFields::SetPaperIndex(papers + user);
      SyncPaperDimensions();
    } else {
      for (LONG i = 0; i < papers; ++i) {
        if (!IsPaperAvailable(i, both)) continue;
        CDevModeFields::SetPaperIndex(i);
        CDevModeFields::SetPaperSize(GetPaperCodeAt(i));
        // Called after index and code are set, as it reads both. If no row is available at all,
        // the loop ends and the selection stays as it was.
        SyncPaperDimensions();
        break;
      }
    }
  }
  if (outputAvailable) return;
  const LONG user = UserPaperOfCode(output);
  if (user >= 0 && IsUserPaperAvailable(user, single)) return;
  for (LONG i = 0; i < papers; ++i) {
    if (IsPaperAvailable(i, single)) {
      CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(i));
      return;
    }
  }
}

// Changes the output paper's code only; index, page paper and sizes stay. If no available row fits
// the measurement system, nothing is written.
void CDriverSettings::ReselectOutputPaperByLocale() {
  const WCHAR measure = MeasureOfLocale();
  if (measure != u'0' && measure != u'1') return;
  const DWORD mask = GetSourceMask();
  const LONG papers = ModelPaperCount();
  for (LONG i = 0; i < papers; ++i) {
    if (!IsPaperAvailable(i, mask)) continue;
    if (measure == u'1' && IsPaperForMeasure(i, 2)) {
      CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(i));
      return;
    }
    // Metric: every matching row in turn, so the last one stays.
    if (measure == u'0' && IsPaperForMeasure(i, 1)) CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(i));
  }
}

void CDriverSettings::SyncSourceSelection(LONG kind) {
  LONG count = 0;
  GetRow64Count(&count);
  if (kind == 15 && GetSourceIndex() >= count) CDevModeFields::SetSourceIndex(FindSourceForMedia());
  if (kind == 11) {
    // For this kind the source code leads: the index follows it when the model has a row for it,
    // otherwise the code itself is replaced.
    const LONG row = SourceRowOfCode(GetDefaultSource());
    if (row >= 0) {
      CDevModeFields::SetSourceIndex(row);
    } else {
      LONG code = 0;
      GetRow64Word0(static_cast<UINT>(FindSourceForMedia()), &code);
      CDevModeFields::SetDefaultSource(code);
    }
  }
}

void CDriverSettings::EnsureOutputPaperForScaling(CDevModeFields& other) {
  // The code comes from the other settings, but the lookups, flags and the output paper written
  // below are those of this object.
  const LONG code = (other.TestOptionFlagsD(2) || other.TestOptionFlagsD(8)) ? other.GetOutputPaperSize()
                                                                              : other.GetPaperSize();
  auto found = [&](LONG kind) {
    // Codes from 768 up belong to user papers and are looked up in that list.
    return code < 768 ? FindPaperEntry(kind, code, nullptr) : FindUserPaperEntry(kind, code, nullptr);
  };
  if (found(2)) return;
  if (CurrentSourceHas(8192)) {
    ChangeOptionFlagsDExact(1 | 2 | 4 | 8, 0);
  } else if (found(1)) {
    if (!TestDialogFlags(8)) return;
    ChangeOptionFlagsDExact(1 | 2 | 4, 1);
    ChangeOptionFlagsDExact(8, 0);
  }
  // Also reached when neither lookup finds the code; the option flags then stay as they are and
  // only the output paper is replaced.
  CDevModeFields::SetOutputPaperSize(GetPaperCodeAt(GetDefaultPaperRowForSource()));
}

void CDriverSettings::SetBindingMarginClamped(LONG value) {
  const LONG range = GetBindingMarginRange();
  // The range packs the minimum in the low 16 bits and the maximum in the high 16. 0x012C001E
  // means 30 to 300, so 10 becomes 30 and 500 becomes 300. The mask after the shift removes the
  // sign bits a negative range would bring in.
  const LONG low = range & 0xFFFF, high = (range >> 16) & 0xFFFF;
  SetBindingMargin(value < low ? low : value > high ? high : value);
}
