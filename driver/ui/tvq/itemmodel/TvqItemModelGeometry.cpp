// The paper geometry of the current settings in device terms, and item 3,
// the user-defined paper size. Every pair here is (vertical, horizontal).

#include <algorithm>
#include <cstdint>
#include <utility>

#include "driver/ui/tvq/definitions/MulDivRound.h"
#include "driver/ui/tvq/itemmodel/TvqItemModel.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/gdi/api/Gdi.h"
#include "platform/gdi/api/GdiConstants.h"
#include "platform/print/dc/PrinterDevice.h"

namespace {

// Paper codes fall into ranges that decide where a size is read: 256 is the user-defined size held
// in the settings, codes from 768 up are looked up as user paper entries with their own unit, and
// lower codes are model rows with sizes in 1/360 inch.
constexpr LONG kUserPaperCode = 256;
constexpr LONG kFirstSavedPaperCode = 768;

// Throws the failing code as a plain LONG, which Guard turns back into a return value, so callers
// must run inside a Guard body.
void Check(LONG code) {
  if (code != tvqitem::kOk) throw code;
}

// A multiply-divide whose failure is the item model's overflow (6).
LONG Scaled(LONG a, LONG b, LONG c) {
  LONG out = 0;
  if (MulDivRound(&out, a, b, c, 2)) throw tvqitem::kOverflow;
  return out;
}

// These converters add half the divisor before dividing, which rounds to nearest for non-negative
// values: 90 at 600 dpi gives 54180 / 360 = 150 pixels, and 2100 tenths of a millimetre give
// 756127 / 254 = 2976. The product is formed in a LONG and has to fit it.
LONG Inch360ToPixels(LONG v, LONG dpi) { return (v * dpi + 180) / 360; }
LONG TenthMmToInch360(LONG v) { return (v * 360 + 127) / 254; }
LONG HundredthInchToInch360(LONG v) { return (v * 360 + 50) / 100; }

template <std::size_t N>
bool OneOf(LONG code, const LONG (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

}  // namespace

bool CTvqItemModel::Landscape() { return S().GetOrientation() == 2; }

// Clears the output before anything can fail, then fills it in stages. A failure part way leaves
// the stages already done in place and the rest zero, so the values count only with kOk.
LONG CTvqItemModel::GetPaperGeometry(TvqPaperGeometry* out) {
  *out = TvqPaperGeometry{};
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    LONG source = -1, paired = -1, attributes = 0;
    Check(GetValue(TVQ_ITEM_SOURCE, &source));
    Check(GetSourceAttributes(source, &paired, &attributes));
    const bool landscape = Landscape();
    // Stored portrait (horizontal, vertical) to (vertical, horizontal).
    auto pair = [&](LONG* target, LONG x, LONG y) {
      // A stored 4800 by 6800 becomes (6800, 4800) in portrait and (4800, 6800) in landscape.
      // Resolutions go through the same turn, so each one stays with its own axis.
      target[0] = landscape ? x : y;
      target[1] = landscape ? y : x;
    };
    SIZE logical{}, device{};
    S().GetBaseResolution(&logical);
    S().GetResolution(&device);
    pair(out->physical, S().GetAreaExtent2X(), S().GetAreaExtent2Y());
    pair(out->printable, S().GetDword792(), S().GetDword796());
    pair(out->logical, logical.cx, logical.cy);
    pair(out->device, device.cx, device.cy);
    // Without a device resolution the origin and paper pixels stay zero. GetUserPaperSize tests
    // the same zero and falls back to the logical resolution and physical size.
    if (out->device[1] != 0) {
      LONG origin[2] = {};
      Check(PrintableOrigin(out->device, origin));
      // PrintableOrigin answers horizontal first, so the two are crossed here to match the order
      // of the other outputs.
      out->origin[0] = origin[1];
      out->origin[1] = origin[0];
      if (attributes & (4 | 8)) {
        Check(VariantPaperSize(out->device, out->paperPixels));
        if (UsesVariantArea()) Check(ScaleByLayout(out->paperPixels));
      } else {
        // For sources without attribute bits 4 and 8 the origin is brought from logical to device
        // resolution, and the physical size serves as the paper size. This has to come before the
        // device context below replaces the physical and logical values.
        for (int i = 0; i < 2; ++i) out->origin[i] = Scaled(out->origin[i], out->device[i], out->logical[i]);
        std::copy_n(out->physical, 2, out->paperPixels);
      }
    }
    // With the variant area, the driver's own device context for the current DEVMODE supplies the
    // physical, printable and logical values. Origin, paper pixels and device resolution keep what
    // was computed above.
    if (UsesVariantArea()) {
      const auto* devMode = reinterpret_cast<const DEVMODEW*>(S().GetDevMode());
      HDC dc = CreatePrinterDC(S().GetPrinterName(), devMode);
      if (!dc) return tvqitem::kModelData;
      out->physical[0] = GetDeviceCaps(dc, PHYSICALHEIGHT);
      out->physical[1] = GetDeviceCaps(dc, PHYSICALWIDTH);
      out->printable[0] = GetDeviceCaps(dc, VERTRES);
      out->printable[1] = GetDeviceCaps(dc, HORZRES);
      out->logical[0] = GetDeviceCaps(dc, LOGPIXELSY);
      out->logical[1] = GetDeviceCaps(dc, LOGPIXELSX);
      DeleteDC(dc);
    }
    if (attributes & 0x400) {
      LONG area[2] = {};
      Check(SpecialArea(area));
      // Uses the logical resolution as it stands after the possible replacement above: a length of
      // 720 at 600 dpi becomes 1200 pixels. The area is in portrait order until the landscape swap
      // that follows.
      for (int i = 0; i < 2; ++i) area[i] = Scaled(area[i], out->logical[i], 360);
      if (landscape) std::swap(area[0], area[1]);
      std::copy_n(area, 2, out->specialArea);
    }
    return CutOffsets(&out->cut1, &out->cut2);
  });
}

// ---- the printable-area origin ---------------------------------------------------------------

// The model paper row the geometry paper code stands for (also the row of
// code 256 for a user size), or -1.
LONG CTvqItemModel::GeometryPaperRow() {
  LONG row = 0;
  if (S().FindPaperEntry(2, S().GetOutputPaperSize(), &row)) return row;
  if (S().FindPaperEntry(2, kUserPaperCode, &row)) return row;
  return -1;
}

// Answers (horizontal, vertical).
LONG CTvqItemModel::PrintableOrigin(const LONG device[2], LONG origin[2]) {
  const LONG sourceRow = CurrentSourceRow();
  const bool landscape = Landscape();
  // With neither source flag the stored margins are the answer, without the negation applied at
  // the end of the other path. In landscape the top margin becomes the horizontal offset and the
  // right margin the vertical one.
  if (!SourceA(sourceRow, 0x400000) && !SourceA(sourceRow, 0x40000)) {
    RECT margins{};
    S().GetAreaRect2(&margins);
    origin[0] = landscape ? margins.top : margins.left;
    origin[1] = landscape ? margins.right : margins.top;
    return tvqitem::kOk;
  }
  // device is (vertical, horizontal).
  const LONG rx = landscape ? device[0] : device[1], ry = landscape ? device[1] : device[0];
  const LONG pw = S().GetAreaExtent2X(), ph = S().GetAreaExtent2Y();
  const LONG code = S().GetOutputPaperSize();
  LONG paperRow = -1, userPaper = -1, w = 0, h = 0;
  LONG index = 0;
  // The order matters: an exact model row wins, then a user paper entry, and the row of code 256
  // is the last resort.
  if (S().FindPaperEntry(2, code, &index))
    paperRow = index;
  else if (S().FindUserPaperEntry(2, code, &index))
    userPaper = index;
  else if (S().FindPaperEntry(2, kUserPaperCode, &index))
    paperRow = index;
  auto fromUnit = [](LONG v, bool metric) { return metric ? TenthMmToInch360(v) : HundredthInchToInch360(v); };
  // Brings the paper size to 1/360 inch whatever its source. User sizes are in 0.1 mm when their
  // unit is 1 and in 0.01 inch otherwise, while model rows need no conversion.
  if ((paperRow < 0 && userPaper < 0) || code == kUserPaperCode) {
    const bool metric = S().GetUserPaperUnit() == 1;
    w = fromUnit(S().GetUserPaperWidth(), metric);
    h = fromUnit(S().GetUserPaperLength(), metric);
  } else if (code < kFirstSavedPaperCode && paperRow >= 0) {
    BYTE size[8] = {};
    S().GetRow56Qword8(static_cast<UINT>(paperRow), size, sizeof size);
    w = static_cast<LONG>(LoadLE32(size));
    h = static_cast<LONG>(LoadLE32(size + 4));
  } else if (userPaper >= 0) {
    BYTE size[8] = {};
    LONG unit = 0;
    S().CopyPaperExtent(userPaper, size, sizeof size);
    S().GetPaperUnit(userPaper, &unit);
    w = fromUnit(static_cast<LONG>(LoadLE32(size)), unit == 1);
    h = fromUnit(static_cast<LONG>(LoadLE32(size + 4)), unit == 1);
  }
  // A user paper entry has no model row of its own, so the last row lends its margins. With no
  // rows at all the index becomes -1 and the margins stay zero.
  if (paperRow < 0) {
    LONG papers = 0;
    S().GetRow56Count(&papers);
    paperRow = papers - 1;
  }
  // The variant number counts only if both the source and the model feature support it; otherwise
  // variant 0 is used. A number outside 0 to 4 selects no margin row, which leaves the frame at
  // zero.
  const LONG variant = SourceA(sourceRow, 0x400000) && Feature1(0x8000) ? S().GetWord476() : 0;
  LONG marginIndex = -1;
  if (paperRow >= 0 && variant >= 0 && variant <= 4) {
    const UINT r = static_cast<UINT>(paperRow);
    switch (variant) {
      case 0: S().GetRow56Word32(r, &marginIndex); break;
      case 1: S().GetRow56Word34(r, &marginIndex); break;
      case 2: S().GetRow56Word36(r, &marginIndex); break;
      case 3: S().GetRow56Word38(r, &marginIndex); break;
      default: S().GetRow56Word40(r, &marginIndex); break;
    }
  }
  BYTE frame[16] = {};
  if (marginIndex >= 0) S().CopyRow16a(static_cast<UINT>(marginIndex), frame, sizeof frame);
  LONG l = static_cast<LONG>(LoadLE32(frame)), t = static_cast<LONG>(LoadLE32(frame + 4));
  LONG r = static_cast<LONG>(LoadLE32(frame + 8)), b = static_cast<LONG>(LoadLE32(frame + 12));
  const bool flag40000 = SourceA(sourceRow, 0x40000);
  const bool option100 = S().TestPrintFlagsC(0x100) != FALSE;
  const bool cut2 = S().TestPrintFlagsD(2) != FALSE;
  // Centres paper plus margins in the area while the sizes are still in 1/360 inch, so this must
  // precede the pixel conversions below. With w = 2880, both margins 90, 600 dpi and pw = 5300,
  // the total is 5100 pixels and x is 100.
  LONG x = (pw - ((l + r + w) * rx + 180) / 360) / 2;
  // With both flags the vertical margins are left out of the centred length.
  const LONG g = flag40000 && option100 ? h : t + b + h;
  LONG y = (ph - (g * ry + 180) / 360) / 2;
  w = Inch360ToPixels(w, rx);
  l = Inch360ToPixels(l, rx);
  r = Inch360ToPixels(r, rx);
  h = Inch360ToPixels(h, ry);
  t = Inch360ToPixels(t, ry);
  b = Inch360ToPixels(b, ry);
  // Here the left margin, already in pixels, takes the place of the top margin, and addTop lets it
  // count.
  if (flag40000 && option100 && cut2) {
    t = l;
    b = r;
  }
  const bool addTop = !flag40000 || !option100 || cut2;
  if (!landscape) {
    x += l;
    if (addTop) y += t;
  } else {
    if (addTop) y += t;
    // Turning the page makes the portrait vertical offset the horizontal one. The new vertical
    // offset is measured from the right edge of the portrait page, hence the right margin instead
    // of the left.
    const LONG nx = y, ny = x + r;
    x = nx;
    y = ny;
  }
  // Measures the offsets from the opposite edges, as for a page turned by 180 degrees. In
  // landscape x already runs along the paper length, so it pairs with ph and h, and y with pw and
  // w.
  if (S().TestPrintFlags(0x100)) {
    if (!landscape) {
      y = ph - y - h;
      x = pw - x - w;
    } else {
      y = pw - y - w;
      x = ph - x - h;
    }
  }
  origin[0] = -x;
  origin[1] = -y;
  return tvqitem::kOk;
}

// Reads the selected paper's size and scales it to device pixels. The variable unit holds units
// per inch: 254 for 0.1 mm, 100 for 0.01 inch and 360 for model rows, so a width of 2100 in 0.1 mm
// at 600 dpi comes to about 4961 pixels.
LONG CTvqItemModel::VariantPaperSize(const LONG device[2], LONG out[2]) {
  const LONG code = S().GetPaperSize();
  LONG w = 0, l = 0, unit = 360;
  if (code == kUserPaperCode) {
    w = S().GetUserPaperWidth();
    l = S().GetUserPaperLength();
    unit = (S().GetUserPaperUnit() & 1) ? 254 : 100;
  } else if (code < kFirstSavedPaperCode) {
    LONG row = 0;
    if (FindPaperRow(code, false, &row) != tvqitem::kOk) return tvqitem::kModelData;
    BYTE size[8] = {};
    if (!S().GetRow56Qword8(static_cast<UINT>(row), size, sizeof size)) return tvqitem::kModelData;
    w = static_cast<LONG>(LoadLE32(size));
    l = static_cast<LONG>(LoadLE32(size + 4));
  } else {
    LONG index = 0, flag = 0;
    BYTE size[8] = {};
    if (!S().FindUserPaperEntry(2, code, &index) || !S().CopyPaperExtent(index, size, sizeof size) ||
        !S().GetPaperUnit(index, &flag))
      return tvqitem::kModelData;
    w = static_cast<LONG>(LoadLE32(size));
    l = static_cast<LONG>(LoadLE32(size + 4));
    unit = flag == 1 ? 254 : 100;
  }
  out[0] = Scaled(l, device[0], unit);
  out[1] = Scaled(w, device[1], unit);
  if (Landscape()) std::swap(out[0], out[1]);
  return tvqitem::kOk;
}

LONG CTvqItemModel::ScaleByLayout(LONG size[2]) {
  switch (S().GetLayoutMode()) {
    case -1: size[0] *= 2, size[1] *= 2; break;
    case -2: size[0] *= 3, size[1] *= 3; break;
    case -3: size[0] *= 4, size[1] *= 4; break;
    case -4: {
      LONG d = std::max(size[0], size[1]), e = std::min(size[0], size[1]);
      // Picks the larger of d / e and 2e / d, the factor at which two pages side by side fit the
      // sheet. For 6600 by 5100, 43560000 is below 52020000, so the factor is 10200 / 6600 and the
      // size becomes 10200 by about 7882. The squares need 64 bits.
      if (static_cast<std::int64_t>(d) * d < 2 * static_cast<std::int64_t>(e) * e) {
        const LONG twice = 2 * e;
        e = d;
        d = twice;
      }
      for (int i = 0; i < 2; ++i) size[i] = Scaled(size[i], d, e);
      break;
    }
    default: break;
  }
  return tvqitem::kOk;
}

// (length, width) of the source's special area in 1/360 inch.
LONG CTvqItemModel::SpecialArea(LONG out[2]) {
  out[0] = out[1] = 0;
  LONG paper = -1, media = -1, paperBits = 0, mediaBits = 0;
  LONG code = GetValue(TVQ_ITEM_PAPER, &paper);
  // A paper or media item that does not apply means there is no special area, which is a success
  // with zeros. Unreadable attributes likewise count as no bits, and both paper and media must
  // carry bit 0x100.
  if (code == tvqitem::kNotApplicable) return tvqitem::kOk;
  Check(code);
  if (GetPaperAttributes(paper, &paperBits) != tvqitem::kOk) paperBits = 0;
  code = GetValue(TVQ_ITEM_MEDIA, &media);
  if (code == tvqitem::kNotApplicable) return tvqitem::kOk;
  Check(code);
  if (GetMediaAttributes(media, &mediaBits) != tvqitem::kOk) mediaBits = 0;
  if (!(paperBits & 0x100) || !(mediaBits & 0x100)) return tvqitem::kOk;
  BYTE size[8] = {};
  if (!S().GetRow64Qword56(static_cast<UINT>(CurrentSourceRow()), size, sizeof size)) return tvqitem::kModelData;
  // The row stores width before length, so the halves are crossed.
  out[0] = static_cast<LONG>(LoadLE32(size + 4));
  out[1] = static_cast<LONG>(LoadLE32(size));
  return tvqitem::kOk;
}

// ---- cut offsets and the margins they use ------------------------------------------------------

// (L, T, R, B) in 1/360 inch: the margin row of the geometry paper's row for
// the current variant number, or the model's own record of the row.
void CTvqItemModel::VariantMargins(LONG margins[4]) {
  // Zeros are set first and the margins are written last, so each early return answers zero
  // margins.
  std::fill_n(margins, 4, 0);
  LONG row = GeometryPaperRow();
  if (row < 0) {
    LONG papers = 0;
    S().GetRow56Count(&papers);
    row = papers - 1;
  }
  if (row < 0) return;
  BYTE frame[16] = {};
  // Layout code 0x4040 without feature 512 takes its margins from the model entry record for the
  // row's paper code. Otherwise the variant number picks the margin row, and here a number outside
  // 1 to 4 falls back to the index of variant 0.
  if (Feature3(512) || S().GetLayoutCode() != 0x4040) {
    LONG index = -1;
    const UINT r = static_cast<UINT>(row);
    switch (S().GetWord476()) {
      case 1: S().GetRow56Word34(r, &index); break;
      case 2: S().GetRow56Word36(r, &index); break;
      case 3: S().GetRow56Word38(r, &index); break;
      case 4: S().GetRow56Word40(r, &index); break;
      default: S().GetRow56Word32(r, &index); break;
    }
    if (index < 0 || !S().CopyRow16a(static_cast<UINT>(index), frame, sizeof frame)) return;
  } else {
    LONG code = 0;
    S().GetRow56Word0(static_cast<UINT>(row), &code);
    if (!S().GetModelEntryRecord(code, frame)) return;
  }
  for (int i = 0; i < 4; ++i) margins[i] = static_cast<LONG>(LoadLE32(frame + 4 * i));
}

// Gives the margin sums in pixels that CutOffsets takes off the extent. The layout code decides
// per axis whether they count, and an axis whose lists do not name the code stays zero.
void CTvqItemModel::ExtraMargins(LONG* horizontal, LONG* vertical) {
  *horizontal = *vertical = 0;
  LONG margins[4] = {};
  VariantMargins(margins);
  SIZE device{};
  S().GetResolution(&device);
  const LONG l = margins[0], t = margins[1], r = margins[2], b = margins[3];
  const LONG p = S().GetLayoutCode();
  const bool roll = Feature3(512);
  static constexpr LONG kHorizontal[] = {0x40,  0x4040, 0x41,  0x48,  0x280, 0x680, 0xA80,
                                         0x380, 0xB80,  0x780, 0x381, 0x781, 0xB81};
  static constexpr LONG kHorizontalRoll[] = {0x1280, 0x1380, 0x1381, 0x4380, 0x4B80, 0x4780, 0x5380};
  static constexpr LONG kVertical[] = {0x40, 0x4040, 0x41, 0x48, 0x380, 0x780, 0x381, 0x781};
  static constexpr LONG kVerticalRoll[] = {0xB80, 0x1380, 0xB81, 0x1381};
  if (OneOf(p, kHorizontal) || (roll && OneOf(p, kHorizontalRoll))) *horizontal = ((l + r) * device.cx + 180) / 360;
  if (OneOf(p, kVertical)) *vertical = ((t + b) * device.cy + 180) / 360;
  // Must follow the general vertical test, because 0x4040 is in that list and is reset here.
  // Without feature 512, codes 0xB80 and 0x4B80 get a negative amount that lengthens the extent:
  // at 600 dpi it is -(85380 / 360) = -237 pixels.
  if (roll) {
    if (p == 0x4040) *vertical = 0;
    if (OneOf(p, kVerticalRoll)) *vertical = ((t + b) * device.cy + 180) / 360;
  } else if (p == 0xB80 || p == 0x4B80) {
    *vertical = -((142 * device.cy + 180) / 360);
  }
}

LONG CTvqItemModel::CutOffsets(LONG* cut1, LONG* cut2) {
  *cut1 = *cut2 = 0;
  LONG cut = -1;
  const LONG code = GetValue(TVQ_ITEM_AUTO_CUT, &cut);
  if (code == tvqitem::kNotApplicable) return tvqitem::kOk;
  Check(code);
  // Cut positions exist for auto-cut values 3 and 5 without feature 512; in other cases both
  // offsets stay zero and the call succeeds.
  if ((cut != 3 && cut != 5) || Feature3(512)) return tvqitem::kOk;
  LONG horizontalExtra = 0, verticalExtra = 0;
  ExtraMargins(&horizontalExtra, &verticalExtra);
  const LONG extent =
      S().TestPrintFlagsB(512) ? S().GetAreaExtentX() - horizontalExtra : S().GetAreaExtentY() - verticalExtra;
  SIZE device{}, logical{};
  S().GetResolution(&device);
  S().GetBaseResolution(&logical);
  // The variant margins in pixels, all at the horizontal resolution.
  LONG margins[4] = {};
  VariantMargins(margins);
  const LONG l = Inch360ToPixels(margins[0], device.cx), t = Inch360ToPixels(margins[1], device.cx);
  const LONG b = Inch360ToPixels(margins[3], device.cx);
  LONG first = 0, second = 0;
  // For 0xB80 the extra cancels out when the extent comes from the Y side: with 7000 pixels, an
  // extra of -237 and b = 150, the extent is 7237 and second is 7237 - 387 = 6850. Layout codes
  // not listed leave both offsets zero.
  switch (S().GetLayoutCode()) {
    case 0x480:
    case 0x580:
    case 0x680:
    case 0x780: second = extent; break;
    case 0xA80: first = l, second = extent - l; break;
    case 0xB80: first = t, second = extent - (b - verticalExtra); break;
    default: break;
  }
  auto toLogical = [](LONG v, LONG logicalDpi, LONG deviceDpi) {
    // Rounds to nearest and passes the value through when the device resolution is zero, avoiding
    // a division by zero. At 1200 device and 600 logical dpi, 6850 becomes 3425.
    return v && deviceDpi ? (v * logicalDpi + deviceDpi / 2) / deviceDpi : v;
  };
  *cut1 = toLogical(first, logical.cx, device.cx);
  *cut2 = toLogical(second, logical.cy, device.cy);
  return tvqitem::kOk;
}

// ---- item 3, the user-defined paper size --------------------------------------------------------

LONG CTvqItemModel::GetUserPaperLimits(LONG item, LONG minimum[2], LONG maximum[2]) {
  minimum[0] = minimum[1] = maximum[0] = maximum[1] = 0;
  if (item != TVQ_ITEM_USER_PAPER) return tvqitem::kInvalid;
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    // A source without user sizes answers kOk with zero limits. GetUserPaperSize then clamps to
    // zero, and SetUserPaperSize rejects any pair other than zero.
    if (!S().SourceAllowsUserSize(S().GetDefaultSource())) return tvqitem::kOk;
    const UINT row = static_cast<UINT>(CurrentSourceRow());
    BYTE largest[8] = {}, smallest[8] = {};
    if (!S().GetRow64Qword32(row, largest, sizeof largest) || !S().GetRow64Qword40(row, smallest, sizeof smallest))
      return tvqitem::kModelData;
    minimum[0] = static_cast<LONG>(LoadLE32(smallest + 4));
    minimum[1] = static_cast<LONG>(LoadLE32(smallest));
    maximum[0] = static_cast<LONG>(LoadLE32(largest + 4));
    maximum[1] = static_cast<LONG>(LoadLE32(largest));
    return tvqitem::kOk;
  });
}

// Derives the size from the computed geometry and not from the stored user fields, so it also
// answers for papers other than code 256.
LONG CTvqItemModel::GetUserPaperSize(LONG item, LONG pair[2]) {
  pair[0] = pair[1] = 0;
  if (item != TVQ_ITEM_USER_PAPER) return tvqitem::kInvalid;
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    TvqPaperGeometry geometry;
    Check(GetPaperGeometry(&geometry));
    if (geometry.device[1] == 0) {
      std::copy_n(geometry.logical, 2, geometry.device);
      std::copy_n(geometry.physical, 2, geometry.paperPixels);
    }
    LONG width = 0, length = 0;
    // Turns pixels back into 0.1 mm: 4961 pixels at 600 dpi are about 2100. The landscape swap
    // after it restores portrait length and width, the order in which the limits are given.
    if (Mul254Div(&width, geometry.paperPixels[1], geometry.device[1], 2) ||
        Mul254Div(&length, geometry.paperPixels[0], geometry.device[0], 2))
      return tvqitem::kOverflow;
    if (Landscape()) std::swap(width, length);
    LONG minimum[2] = {}, maximum[2] = {};
    Check(GetUserPaperLimits(item, minimum, maximum));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    pair[0] = std::clamp(length, minimum[0], std::max(minimum[0], maximum[0]));
    pair[1] = std::clamp(width, minimum[1], std::max(minimum[1], maximum[1]));
    return tvqitem::kOk;
  });
}

// A user size has no default, so a bound model answers kNotApplicable.
LONG CTvqItemModel::GetDefaultUserPaperSize(LONG item, LONG pair[2]) {
  pair[0] = pair[1] = 0;
  if (item != TVQ_ITEM_USER_PAPER) return tvqitem::kInvalid;
  return m_settings ? tvqitem::kNotApplicable : tvqitem::kNotBound;
}

LONG CTvqItemModel::SetUserPaperSize(LONG item, const LONG pair[2]) {
  if (item != TVQ_ITEM_USER_PAPER) return tvqitem::kInvalid;
  if (!m_settings) return tvqitem::kNotBound;
  return Guard([&]() -> LONG {
    LONG minimum[2] = {}, maximum[2] = {};
    Check(GetUserPaperLimits(item, minimum, maximum));
    // The limits are inclusive, and a size outside them is refused before anything is written.
    if (pair[0] < minimum[0] || pair[0] > maximum[0] || pair[1] < minimum[1] || pair[1] > maximum[1])
      return tvqitem::kInvalid;
    // Stores the size through the paper item, so setting a user size also selects paper code 256.
    return WriteConverted(TVQ_ITEM_PAPER, kUserPaperCode, 0, pair);
  });
}
