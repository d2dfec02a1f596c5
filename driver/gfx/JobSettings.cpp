/*
 * Translates the driver's DEVMODE into the job settings record. GfxDevModeHasGeometry has to pass
 * first, because GfxBuildJobSettings divides by the resolutions. The builder runs in numbered
 * steps whose order matters: enlargement and long paper rewrite the DEVMODE in place, and later
 * steps read the rescaled values back. Flag bits gather in F, O and P, which some steps also test,
 * and are stored at the end together with the lengths.
 */
#include "driver/gfx/JobSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver/gfx/ByteFields.h"
#include "driver/ui/settings/DevModeFields.h"
#include "platform/base/types/ByteOrder.h"

namespace {

using Int = std::int64_t;

constexpr DWORD Bit(int n) { return 1u << n; }

// Integer division that truncates towards zero; a zero divisor gives 0
// (the DEVMODE's divisors are checked before the conversion runs).
Int Div(Int a, Int b) { return b == 0 ? 0 : a / b; }
// a / b plus 1 when the remainder exceeds half the divisor.
Int DivRoundUpHalf(Int a, Int b) {
  // A remainder of exactly half is dropped: 11 / 4 gives 3, but 10 / 4 gives 2.
  if (b == 0) return 0;
  return a / b + ((a % b) > b / 2 ? 1 : 0);
}
// Tells whether DivRoundUpHalf would round up, so that the printable lengths can follow the page
// lengths.
bool RemainderOverHalf(Int a, Int b) { return b != 0 && (a % b) > b / 2; }

// Copies a wide name of at most `chars` characters, its NUL included;
// false when no NUL ends it in time.
bool CopyName(const WCHAR* from, BYTE* to, std::size_t chars) {
  // Characters are read and written bytewise because the record gives no alignment. On false the
  // characters are already copied but have no NUL, so the caller must give up the record.
  const auto* bytes = reinterpret_cast<const BYTE*>(from);
  for (std::size_t i = 0; i < chars; ++i) {
    const WORD c = LoadLE16(bytes + 2 * i);
    StoreLE16(to + 2 * i, c);
    if (c == 0) return true;
  }
  return false;
}

// The DEVMODE values that enlargement and long paper rescale together:
// the scaled page size, the resolution the geometry is given in and the
// second area, each a horizontal or a vertical value.
struct ScaledGeometry {
  LONG scaledX = 0, scaledY = 0;
  SIZE base{};
  SIZE extent2{};
  RECT rect2{};

  // Works on values held in memory: the constructor loads them, Rescale changes them, and nothing
  // reaches the DEVMODE until Store.
  explicit ScaledGeometry(CDevModeFields& d) {
    scaledX = d.GetDword792();
    scaledY = d.GetDword796();
    d.GetBaseResolution(&base);
    d.GetAreaExtent2(&extent2);
    d.GetAreaRect2(&rect2);
  }
  void Store(CDevModeFields& d) const {
    d.SetDword792(scaledX);
    d.SetDword796(scaledY);
    d.SetBaseResolution(&base);
    d.SetAreaExtent2(&extent2);
    d.SetAreaRect2(&rect2);
  }
  // Replaces each horizontal value v by x(v) and each vertical one by y(v).
  template <class X, class Y>
  void Rescale(X x, Y y) {
    for (LONG* v : {&scaledX, &base.cx, &extent2.cx, &rect2.left, &rect2.right}) *v = static_cast<LONG>(x(*v));
    for (LONG* v : {&scaledY, &base.cy, &extent2.cy, &rect2.top, &rect2.bottom}) *v = static_cast<LONG>(y(*v));
  }
};

// The user paper size divided by the long-paper divisor, stored whatever
// the result (the accessor keeps only sizes above 0).
void DivideUserPaper(BYTE* devMode, Int n) {
  // Divides as signed values and truncates; n must not be 0.
  for (std::size_t at : {offsetof(DriverDevMode, UserPaperWidth), offsetof(DriverDevMode, UserPaperLength)}) {
    StoreLE32(devMode + at, static_cast<DWORD>(static_cast<LONG>(LoadLE32(devMode + at)) / n));
  }
}

}  // namespace

// Sizes start at zero, so one that is not filled in is refused like a zero or negative one. The
// fields are only read, which makes the const_cast acceptable.
bool GfxDevModeHasGeometry(const BYTE* devMode) {
  CDevModeFields d(const_cast<BYTE*>(devMode));
  SIZE resolution{}, base{}, extent{}, extent2{};
  d.GetResolution(&resolution);
  d.GetBaseResolution(&base);
  d.GetAreaExtent(&extent);
  d.GetAreaExtent2(&extent2);
  for (const SIZE& s : {resolution, base, extent, extent2}) {
    if (s.cx <= 0 || s.cy <= 0) return false;
  }
  return true;
}

// Returns 1 on success and 0 when a name has no NUL in its space; the record is then incomplete
// and the DEVMODE may already be rescaled. The two margins stay 0 except for some booklets.
int GfxBuildJobSettings(BYTE* record, BYTE* devMode, HANDLE, LONG* margin1, LONG* margin2) {
  CDevModeFields d(devMode);
  const CByteFields r(record);
  *margin1 = 0;
  *margin2 = 0;
  std::memset(record, 0, kJobSettingsSize);

  // 1. The public part and the constant words.
  std::memcpy(record, devMode, kDriverPublicSize);
  r.SetU16(js::kLength, kJobSettingsPrivateSize);
  r.SetU16(224, 1);
  r.SetU16(226, 3);
  r.SetU16(230, 20);
  // Bit 4 of F is a parity bit: several steps flip it with XOR, so two reasons to turn cancel out.
  // The other bits are only ever set.
  DWORD F = 0, O = 0, P = 0;
  auto f = [&F](int bit) { F |= 1u << bit; };
  auto o = [&O](int bit) { O |= 1u << bit; };
  auto p = [&P](int bit) { P |= 1u << bit; };
  SIZE resolution{}, base{};
  d.GetResolution(&resolution);
  d.GetBaseResolution(&base);
  if (d.TestPrintFlagsB(Bit(11))) p(9);
  // The ratio of the two resolutions as they arrive: base 600 against 300 gives 2.0. Steps 2 and 3
  // replace or multiply it.
  double sx = static_cast<double>(base.cx) / resolution.cx;
  double sy = static_cast<double>(base.cy) / resolution.cy;
  // The cast to a signed 16-bit value matters: the poster layouts are -1 to -4.
  const SHORT layout = static_cast<SHORT>(d.GetLayoutMode());
  const bool landscape = d.GetOrientation() == DMORIENT_LANDSCAPE;

  // 2. Enlargement.
  const bool keep =
      (layout <= 0 || (layout == 1 && d.TestOptionFlagsD(Bit(0)) && d.GetScalePercent() > 100)) && sx > 1.0 && sy > 1.0;
  // Enlargement needs both ratios above 1 and no layout of several pages; layout 1 passes only
  // with scaling above 100 percent. Otherwise the flag is cleared in the DEVMODE too.
  if (d.TestPrintFlagsB(Bit(14)) && keep) {
    f(0);
    p(7);
    if (d.TestOptionFlagsD(Bit(0)) && !d.TestOptionFlagsD(Bit(1))) {
      f(1);
    } else {
      f(12);
    }
    const Int scale = d.GetScalePercent();
    ScaledGeometry geometry(d);
    if (layout >= -4 && layout <= -1) {
      double h = 1;
      if (d.TestPrintFlags(Bit(2))) {
        if (layout == -4) {
          const double a = geometry.scaledX, b = geometry.scaledY;
          const double longer = std::max(a, b), shorter = std::min(a, b);
          // The larger of the two ratios lets the page fill two sheets in one direction: 300 by
          // 200 gives max(1.5, 1.33) = 1.5.
          h = shorter > 0 && longer > 0 ? std::max(longer / shorter, 2 * shorter / longer) : 1;
        } else {
          h = 1 - layout;  // -1, -2, -3 give 2, 3, 4
        }
      }
      // Taken before Rescale, which changes the base resolution these factors are computed from.
      sx = geometry.base.cx * h / resolution.cx;
      sy = geometry.base.cy * h / resolution.cy;
      // With h = 2 and 200 percent a value stays as it is; at 100 percent it doubles. A zero
      // percentage gives 0 instead of a division by zero.
      auto enlarge = [h, scale](LONG v) { return scale == 0 ? 0 : static_cast<Int>(v * h * 100 / scale); };
      geometry.Rescale(enlarge, enlarge);
    } else {
      // Brings the geometry down to the printing resolution: with base 600 and resolution 300, sx
      // is 2 and the base becomes 300.
      geometry.Rescale([sx](LONG v) { return static_cast<Int>(v / sx); },
                       [sy](LONG v) { return static_cast<Int>(v / sy); });
    }
    geometry.Store(d);
  } else {
    d.ChangePrintFlagsB(Bit(14), FALSE);
  }

  // 3. Long paper.
  Int n = 1;
  if (d.TestPrintFlagsB(Bit(15))) {
    SIZE extent2{};
    d.GetAreaExtent2(&extent2);
    // The divisor follows the longer side, as enlargement left it. J = 30000 gives 1 + 1 = 2; J =
    // 300000 gives 1 + 9 = 10, which is raised to 12. The divisors 7, 10 and 11 are never used.
    const Int J = std::max(extent2.cx, extent2.cy);
    if (J < 226768) {
      n = J / 28346 + 1;
      if (n == 7) n = 8;
    } else {
      n = (J - 226768) / 56692 + 9;
      if (n == 10) {
        n = 12;
      } else if (n == 11 || n == 12) {
        n = 15;
      }
    }
  }
  if (n > 1) {
    p(7);
    sx *= static_cast<double>(n);
    sy *= static_cast<double>(n);
    // Lengths and resolution shrink by n while the percentage grows by it, so the print keeps its
    // size: with n = 2, resolution 600 and 100 percent become 300 and 200. Divisions truncate.
    d.SetScalePercent(static_cast<LONG>(d.GetScalePercent() * n));
    d.GetResolution(&resolution);
    d.SetResolution(static_cast<LONG>(resolution.cx / n), static_cast<LONG>(resolution.cy / n));
    ScaledGeometry geometry(d);
    auto divide = [n](LONG v) { return v / n; };
    geometry.Rescale(divide, divide);
    geometry.Store(d);
    DivideUserPaper(devMode, n);
  }
  // Stays 1 when the paper is not divided, so readers can multiply by it without a test.
  r.SetU32(js::kLongPaperDivisor, static_cast<DWORD>(n));

  // 4. Resolution.
  d.GetResolution(&resolution);
  // Read again after step 3, so these are the divided values; the later conversions depend on
  // that.
  const Int Rx = resolution.cx, Ry = resolution.cy;
  r.SetU16(js::kResolutionX, static_cast<DWORD>(Rx));
  r.SetU16(js::kResolutionY, static_cast<DWORD>(Ry));
  r.SetU16(296, static_cast<DWORD>(Rx));
  r.SetU16(298, static_cast<DWORD>(Ry));
  const bool scaling = (P & kJsPrivateScaling) != 0;

  // 5. Bits.
  if (d.TestOptionFlagsD(Bit(5))) o(12), o(22);
  if (d.TestOptionFlagsD(Bit(4))) o(12), o(25);
  if (d.TestPrintFlagsB(Bit(10))) p(0);
  if (d.TestPrintFlagsB(Bit(13))) p(4);
  if (d.TestPrintFlagsB(Bit(7))) p(10);
  if (d.TestOptionFlagsD(Bit(0))) {
    f(0);
    if (d.TestOptionFlagsD(Bit(1))) {
      f(12);
    } else {
      f(1);
    }
  } else if (d.TestOptionFlagsD(Bit(6))) {
    f(0);
    f(12);
  }
  if (d.TestPrintFlags(Bit(12))) p(8);
  // True when exactly one of the two flags is set. Bit 4 is set here, before the flips below,
  // because setting it later would wipe out their parity.
  if (d.TestPrintFlags(Bit(8)) != d.TestPrintFlags(Bit(11))) f(4), o(2);
  if (d.TestPrintFlagsC(Bit(6))) o(3);

  // 6. Layout bits.
  if (layout > 1) {
    f(3);
    if (d.TestPrintFlags(Bit(6))) f(7);
    if (layout == 2) F ^= 1u << 4;
  }
  // Landscape with two pages per sheet flips bit 4 twice and leaves it as it was; either alone
  // changes it.
  if (layout == -4) F ^= 1u << 4;
  if (landscape) F ^= 1u << 4;
  const bool watermark = d.TestWatermarkFlags(Bit(0));
  if (watermark) f(8);
  if (d.TestPrintFlags(Bit(7))) f(11);
  if (d.TestSizeRowDword428Flags(Bit(3))) f(13);
  if (d.TestSizeRowDword428Flags(Bit(10)) || d.GetSizeRowWord396() == 2) p(2);

  // 7.
  const bool flagsC0 = d.TestPrintFlagsC(Bit(0));
  if (flagsC0) {
    if (!d.TestPrintFlagsC(Bit(7))) f(10);
    if (d.TestPrintFlagsC(Bit(4))) p(6);
  }

  // 8. Copies.
  const SHORT copies = static_cast<SHORT>(d.GetCopies());
  SIZE extent{};
  d.GetAreaExtent(&extent);
  // Only the record's count becomes 1; the local copies value keeps the requested number for the
  // tests below.
  if (d.TestPrintFlagsB(Bit(0))) r.SetU16(js::kCopies, 1);
  if (copies <= 1) r.SetU16(js::kCollate, 0);
  // Both outcomes are written back to the DEVMODE, so a flag left from an earlier job cannot
  // survive.
  if (d.TestPrintFlagsB(Bit(4)) && copies >= 2 && !flagsC0 && extent.cx <= 32598 && extent.cy <= 32598) {
    f(14);
    d.ChangePrintFlagsB(Bit(2), TRUE);
  } else {
    d.ChangePrintFlagsB(Bit(2), FALSE);
  }
  if (d.TestPrintFlagsB(Bit(6))) f(15);
  if (d.TestPrintFlagsB(Bit(9))) {
    f(6);
    // Landscape has already flipped bit 4 in step 6; flipping it here for portrait gives both
    // orientations the same state. Bit 13, settled earlier, flips it once more.
    if (!landscape) F ^= 1u << 4;
    if (F & (1u << 13)) F ^= 1u << 4;
  }

  // 9. Offsets 240 to 376.
  r.SetU16(js::kUserUnit, d.GetUserPaperUnit() == 1 ? 1 : 0);
  r.SetU16(js::kScaleX, static_cast<DWORD>(d.GetScalePercent()));
  r.SetU16(js::kScaleY, static_cast<DWORD>(d.GetScalePercent()));
  const SHORT paper = static_cast<SHORT>(d.GetPaperSize());
  r.SetU16(js::kPaperCode, paper >= 768 && paper <= 777 ? 256 : static_cast<WORD>(paper));
  r.SetU16(290, 1);
  r.SetU16(294, 3);
  r.SetU16(js::kColor, static_cast<WORD>(d.GetColor()));
  r.SetU16(302, 1);
  r.SetU16(304, 3);
  static const std::pair<WORD, WORD> kMedia[] = {{0, 3}, {2, 2}, {3, 0}, {4, 5}, {5, 4},
                                                 {6, 6}, {7, 7}, {8, 8}, {9, 8}, {10, 10}};
  // Values outside the table keep 1: 4 becomes 5, while 1 stays 1.
  WORD media = 1;
  for (const auto& [from, to] : kMedia) {
    if (d.GetSizeRowWord346() == from) media = to;
  }
  r.SetU16(306, media);
  const LONG adjust = d.GetColourAdjustment();
  Int mode = adjust == 1 ? 3 : (adjust == 2 || adjust == 6) ? 2 : 1;
  Int sub = 0, optionA = 0, optionB = 0, bits = 0;
  if (mode == 2) {
    const LONG code = d.GetSizeRowDword352();
    // Codes 2 and 3 trade places, 5 to 12 pass through below, and anything else unlisted gives 0.
    static const std::pair<LONG, LONG> kSub[] = {{1, 1}, {2, 3}, {3, 2}, {4, 4}, {-1, -1}};
    sub = 0;
    for (const auto& [from, to] : kSub) {
      if (code == from) sub = to;
    }
    if (code >= 5 && code <= 12) sub = code;
    if ((sub == 4 || sub == 7) && d.TestPrintFlagsB(Bit(12))) p(5);
    const LONG a = d.GetSizeRowDword356();
    optionA = (a >= 0 && a <= 3) ? a : -1;
    const LONG b = d.GetSizeRowDword360();
    optionB = (b == 1 || b == 3) ? b : 2;
    const LONG optionKind = d.GetSizeRowDword364();
    bits = optionKind == 1 ? 1 : optionKind == 2 ? 0x41 : 0;
    if (d.TestSizeRowWord368Flags(Bit(0))) bits |= 0x10;
    if (d.TestSizeRowWord368Flags(Bit(1))) bits |= 0x20;
    if (d.TestSizeRowWord368Flags(Bit(2))) bits |= 0x04;
  } else if (d.TestSizeRowWord370Flags(Bit(1))) {
    mode = 2, sub = 3, optionA = -1, optionB = 2, bits = 0;
  } else if (d.TestSizeRowWord370Flags(Bit(0))) {
    o(9);
    mode = 1, sub = -1, optionA = -1, optionB = 2, bits = 0;
  }
  // Comes last because this adjustment replaces whatever values the branches above chose.
  if (adjust == 5) mode = 2, sub = 1, optionA = 0, optionB = 2, bits = 0;
  r.SetU16(356, static_cast<DWORD>(mode));
  r.SetU16(js::kClipOptions, d.TestPrintFlagsB(Bit(16)) ? 0 : 2);
  r.SetU16(360, 1);
  r.SetU16(362, static_cast<DWORD>(sub));
  r.SetU16(364, static_cast<DWORD>(bits));
  r.SetU16(368, static_cast<DWORD>(d.GetSizeRowWord348()));
  r.SetU16(370, static_cast<DWORD>(d.GetSizeRowWord350()));
  r.SetI32(372, optionA);
  r.SetI32(376, optionB);
  if (d.GetColourMode() == 2) p(5);
  if (d.TestPrintFlags(Bit(2))) o(12);
  const bool threeBits = flagsC0 && d.TestPrintFlagsC(Bit(3)) && d.TestPrintFlagsC(Bit(4));
  if (threeBits) o(17);
  r.SetU32(1140, LoadLE16(devMode + offsetof(DriverDevMode, Word302)));

  // 10. Watermark.
  if (watermark) {
    r.SetU16(380, static_cast<DWORD>(d.GetWatermarkIndex()));
    r.SetU16(384, d.TestWatermarkFlags(Bit(1)) ? 4 : 0);
    // Stored blue, green, red, 0; carried as 0, blue, green, red from the top.
    DWORD colour = 0;
    d.GetWatermarkColor(&colour);
    // Exchanges the lowest and third bytes and leaves the others: 0x00112233 becomes 0x00332211.
    r.SetU32(912, (colour & 0xFF000000u) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu));
    r.SetU16(916, static_cast<DWORD>(d.GetWord934()));
    static const WORD kSizes[] = {0, 1, 5, 2, 6, 7, 3, 8, 4};
    // As an unsigned word a negative value is large and takes the else branch, so the table is
    // indexed with 0 to 8 only. Size 2, for example, is carried as 5.
    const WORD size = static_cast<WORD>(d.GetWord906());
    if (size < 9) {
      r.SetU16(920, kSizes[size]);
    } else {
      r.SetU16(920, 1);
      r.SetU16(924, LoadLE16(devMode + kOffWatermarkWord912));
      r.SetU16(926, LoadLE16(devMode + kOffWatermarkWord916));
    }
    r.SetU16(922, static_cast<DWORD>(d.GetWatermarkSize()));
  }

  // 11. Names.
  if (static_cast<DWORD>(d.GetDword752()) >= 2) {
    using TextString = WCHAR* (CDevModeFields::*)();
    static const TextString kNames[] = {&CDevModeFields::GetTextString1Pointer, &CDevModeFields::GetTextString2Pointer,
                                        &CDevModeFields::GetTextString3Pointer, &CDevModeFields::GetTextString4Pointer,
                                        &CDevModeFields::GetTextString5Pointer, &CDevModeFields::GetTextString6Pointer};
    for (std::size_t i = 0; i < 6; ++i) {
      // Names lie 32 bytes apart, room for 16 characters with the NUL; a longer limit would run
      // into the next one.
      if (!CopyName((d.*kNames[i])(), record + js::kNames + 32 * i, kTextStringChars)) return 0;
    }
    const LONG values[] = {d.GetDword736(), d.GetDword740(), d.GetDword744(), d.GetDword748()};
    for (std::size_t i = 0; i < 4; ++i) r.SetU32(1336 + 4 * i, static_cast<DWORD>(values[i]));
  }
  if (!CopyName(d.GetDriverName(), record + js::kDriverName, 32)) return 0;

  // 12. Poster and page geometry.
  if (layout >= -4 && layout <= -1) {
    o(0);
    r.SetU16(js::kPosterCode, static_cast<DWORD>(static_cast<LONG>(layout)));
    r.SetU32(js::kPosterParts, ~static_cast<DWORD>(d.GetDword876()));
    const DWORD poster = static_cast<DWORD>(d.GetOptionFlagsB());
    // Bits 0 and 1 stay in place and bit 3 moves down to bit 2: binary 1011 becomes 111.
    r.SetU32(js::kPosterFlags, (poster & 1) | (poster & 2) | ((poster >> 1) & 4));
  }
  // Read again because steps 2 and 3 may have rescaled them.
  d.GetBaseResolution(&base);
  d.GetAreaExtent(&extent);
  SIZE extent2{};
  d.GetAreaExtent2(&extent2);
  RECT a{}, b{}, m{};  // AreaRectA, AreaRectB, AreaRect2
  d.GetAreaRectA(&a);
  d.GetAreaRectB(&b);
  d.GetAreaRect2(&m);
  // Lengths become v * 360 / resolution: 1200 dots at 600 give 720. The second area's values go
  // with the base resolution X, Y, the others mostly with X2, Y2.
  const Int X = base.cx, Y = base.cy, X2 = Rx, Y2 = Ry;
  const bool areaFlags = d.TestOptionFlagsD(Bit(0)) || d.TestOptionFlagsD(Bit(1));
  const bool fromArea = d.TestPrintFlags(Bit(2)) || d.TestPrintFlags(Bit(10));
  Int left = 0, top = 0, right = 0, bottom = 0;
  if (!areaFlags && !scaling) {
    left = Div((Int{m.left} - b.left) * 360, X);
    top = Div((Int{m.top} - b.top) * 360, Y);
    right = Div((Int{m.right} - b.right) * 360, X);
    bottom = Div((Int{m.bottom} - b.bottom) * 360, Y);
  }
  Int pageW = 0, pageL = 0;
  const Int areaW = Int{extent2.cx} * 360, areaL = Int{extent2.cy} * 360;
  // The second area gives a rounded page size; otherwise the first area gives a truncated one.
  if (fromArea || areaFlags || scaling || threeBits) {
    pageW = DivRoundUpHalf(areaW, X);
    pageL = DivRoundUpHalf(areaL, Y);
  } else {
    pageW = Div(Int{extent.cx} * 360, X2);
    pageL = Div(Int{extent.cy} * 360, Y2);
  }
  Int printW = Div((Int{extent2.cx} - m.right - m.left) * 360, X);
  Int printL = Div((Int{extent2.cy} - m.bottom - m.top) * 360, Y);
  if (!areaFlags && !scaling) {
    printW += Div((Int{b.right} + b.left) * 360, X2);
    printL += Div((Int{b.bottom} + b.top) * 360, Y2);
  }
  if (fromArea || threeBits) {
    f(0);
    f(12);
    // Follows the rounding of the page size above, so that the printable length does not fall one
    // unit behind.
    if (RemainderOverHalf(areaW, X)) ++printW;
    if (RemainderOverHalf(areaL, Y)) ++printL;
  }
  const Int paperW = Div((Int{extent.cx} + b.left + b.right - a.right - a.left) * 360, X2);
  const Int paperL = Div((Int{extent.cy} + b.top + b.bottom - a.bottom - a.top) * 360, Y2);
  // Reads the collation back from the record, since step 8 may have cleared it.
  if (d.TestPrintFlags(Bit(9)) && !((F & kJsDriverCopies) && r.I16(js::kCollate) == 1)) r.SetU16(js::kDetection, 8);
  if (d.TestPrintFlagsB(Bit(5))) o(1);
  if (d.TestDword464Flags(Bit(1)) || d.TestDword464Flags(Bit(2))) o(8);
  if (d.TestDword464Flags(Bit(3))) o(10);
  if (d.TestPrintFlagsD(Bit(0))) {
    o(14);
    o(d.TestPrintFlagsD(Bit(1)) ? 16 : 15);
  }
  if (d.TestDword464Flags(Bit(4))) o(18);
  if (d.TestDword464Flags(Bit(5))) o(20);
  if (d.TestTextBlockFlags(Bit(0))) o(21);
  if (d.TestDword464Flags(Bit(6))) o(26);
  if (d.TestDword464Flags(Bit(7))) o(27);
  if (d.TestDword464Flags(Bit(9))) o(29);
  if (d.TestDword464Flags(Bit(8))) o(30);
  if (d.TestDword464Flags(Bit(13))) o(31);
  if (d.TestDword464Flags(Bit(14))) p(1);
  if (d.TestDword464Flags(Bit(12))) p(3);

  // Layout kinds of several pages per sheet.
  WORD kind = 0;
  if (layout == 2) {
    kind = 1;
    const WORD arrangement = static_cast<WORD>(d.GetWord874());
    r.SetU16(js::kLayoutVariant, arrangement <= 2 ? 4 + arrangement : 0);
  } else if (layout == 3) {
    kind = 3;
    r.SetU16(js::kLayoutVariant, std::min<WORD>(static_cast<WORD>(d.GetWord874()), 3));
  }

  // 13. Duplex.
  Int margin = 0;
  const SHORT duplex = static_cast<SHORT>(d.GetDuplex());
  const bool isDuplex = duplex == DMDUP_VERTICAL || duplex == DMDUP_HORIZONTAL;
  const WORD edgeCode = static_cast<WORD>(d.GetBindingEdge());
  const bool plain = !d.TestOptionFlagsC(Bit(0));
  WORD edge = 0;
  if (isDuplex) {
    f(2);
    o(6);
    const Int bindingMargin = d.GetBindingMargin();
    // The flag selects the margin's unit, 254 or 100 to every 360: a margin of 50 gives 70 with it
    // and 180 without.
    margin = d.TestUnitFlags(Bit(4)) ? bindingMargin * 360 / 254 : bindingMargin * 360 / 100;
    // A booklet replaces the layout kind chosen above and skips step 14, so its margin stays
    // whole.
    if (d.TestUnitFlags(Bit(0))) {
      kind = 2;
      f(2);
      f(3);
      F ^= 1u << 4;
      r.SetU16(js::kLayoutVariant, edgeCode == 2 ? 6 : 4);
      r.SetU16(js::kBookletBinding, edgeCode == 1 ? 0 : edgeCode == 2 ? 3 : 1);
      // The margins are the differences between opposite sides' offsets, times the resolution over
      // 360: offsets of 60 and 20 at 600 give 40 * 600 / 360 = 66.
      if (plain) {
        *margin1 = static_cast<LONG>(std::llabs((Int{a.left} - b.left) - (Int{a.right} - b.right)) * Rx / 360);
        const Int inner = Int{a.bottom} - b.bottom;
        *margin2 = static_cast<LONG>(
            std::llabs(d.TestUnitFlags(Bit(3)) ? inner - 42 : inner - (Int{a.top} - b.top)) * Ry / 360);
      }
    } else {
      edge = edgeCode == 1 ? 2 : edgeCode == 2 ? 1 : 0;
      r.SetU16(js::kBindingEdge, edge);
    }
  }
  r.SetU16(js::kLayoutKind, kind);

  // 14. The binding margin against the printing offsets.
  if (isDuplex && kind != 2) {
    // True when exactly one of landscape and two pages per sheet applies; together they cancel
    // out. It decides which side of the paper each name below stands for.
    const bool rot = landscape != (kind == 1);
    const Int toLeft = Div((Int{a.left} - b.left) * 360, X2), toTop = Div((Int{a.top} - b.top) * 360, Y2);
    const Int toRight = Div((Int{a.right} - b.right) * 360, X2);
    const Int toBottom = Div((Int{a.bottom} - b.bottom) * 360, Y2);
    const Int l = rot ? toLeft : toBottom, h = rot ? toTop : toLeft;
    const Int g = rot ? toRight : toTop, fm = rot ? toBottom : toRight;
    // When the sides are not plain, the larger of two opposite offsets counts, so the margin holds
    // on either side.
    const Int q = std::max(fm, h);
    const bool f13 = (F >> 13) & 1;
    const Int rest = f13 ? (plain ? fm : q) : (plain ? h : q);
    const Int restOther = f13 ? (plain ? h : q) : (plain ? fm : q);
    if (d.TestOptionFlagsA(Bit(2)) && (rot || edgeCode == 2)) F ^= 1u << 4;
    Int changed = 0;
    Int* offset = nullptr;
    Int* length = nullptr;
    if (edge == 1) {
      // The margin already includes the unprintable strip, so only the excess shortens the page.
      // With margin 36 and a top offset of 20, changed is 16, the offset becomes 36 and the length
      // loses 16.
      changed = margin - (plain ? g : std::max(l, g));
      offset = rot ? &right : &top;
      length = rot ? &printW : &printL;
    } else if (edge == 2) {
      changed = margin - restOther;
      offset = rot ? &bottom : &right;
      length = rot ? &printL : &printW;
    } else {
      changed = margin - rest;
      offset = rot ? &top : &left;
      length = rot ? &printL : &printW;
    }
    // Under fitting the offset and length stay untouched, but the excess is still passed on as the
    // pixel margin.
    if (!(F & kJsFitting)) {
      *offset = margin;
      *length -= changed;
    }
    margin = changed;
  }

  // 15. The binding margin in pixels.
  r.SetU16(js::kBindingMargin, static_cast<DWORD>(margin * Rx / 360));

  // 16. Duplex extras.
  if (isDuplex) {
    if (d.TestUnitFlags(Bit(2))) o(23), f(12);
    if (d.GetWord760() == 2) r.SetU16(js::kDuplexValue, 300);
    if (d.TestOptionFlagsA(Bit(2))) o(24);
  }

  // Stored only now because step 14 may still move an offset and shorten a length.
  r.SetU32(js::kOffsetLeft, static_cast<DWORD>(left));
  r.SetU32(js::kOffsetTop, static_cast<DWORD>(top));
  r.SetU32(js::kOffsetRight, static_cast<DWORD>(right));
  r.SetU32(js::kOffsetBottom, static_cast<DWORD>(bottom));
  r.SetU32(js::kPageWidth, static_cast<DWORD>(pageW));
  r.SetU32(js::kPageLength, static_cast<DWORD>(pageL));
  r.SetU32(js::kPrintableWidth, static_cast<DWORD>(printW));
  r.SetU32(js::kPrintableLength, static_cast<DWORD>(printL));
  r.SetU32(js::kPaperWidth, static_cast<DWORD>(paperW));
  r.SetU32(js::kPaperLength, static_cast<DWORD>(paperL));
  // Sixteen bits are enough: the highest bit set in F is 15.
  r.SetU16(js::kFlags, F);
  r.SetU32(js::kOptions, O);
  r.SetU32(js::kPrivateFlags, P);
  r.SetDouble(js::kScaleFactorX, sx);
  r.SetDouble(js::kScaleFactorY, sy);
  return 1;
}
