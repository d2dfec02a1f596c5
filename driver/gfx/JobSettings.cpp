#include "driver/gfx/JobSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "driver/gfx/ByteFields.h"

namespace {

using Int = std::int64_t;

// Integer division that truncates towards zero; a zero divisor gives 0
// (the DEVMODE's divisors are checked before the conversion runs).
Int Div(Int a, Int b) { return b == 0 ? 0 : a / b; }
// a / b plus 1 when the remainder exceeds half the divisor.
Int DivRoundUpHalf(Int a, Int b) {
  if (b == 0) return 0;
  return a / b + ((a % b) > b / 2 ? 1 : 0);
}
bool RemainderOverHalf(Int a, Int b) { return b != 0 && (a % b) > b / 2; }

// Copies a wide name of at most `chars` characters, its NUL included;
// false when no NUL ends it in time.
bool CopyName(const BYTE* from, BYTE* to, std::size_t chars) {
  for (std::size_t i = 0; i < chars; ++i) {
    const WORD c = LoadLE16(from + 2 * i);
    StoreLE16(to + 2 * i, c);
    if (c == 0) return true;
  }
  return false;
}

constexpr std::size_t kGeometry[] = {848, 852, 856, 860, 864, 868};

}  // namespace

bool GfxDevModeHasGeometry(const BYTE* devMode) {
  const CByteFields d(const_cast<BYTE*>(devMode));
  for (std::size_t at : {784, 788, 800, 804, 808, 812, 848, 852}) {
    if (d.I32(at) <= 0) return false;
  }
  return true;
}

int GfxBuildJobSettings(BYTE* record, BYTE* devMode, HANDLE, LONG* margin1, LONG* margin2) {
  const CByteFields d(devMode);
  const CByteFields r(record);
  *margin1 = 0;
  *margin2 = 0;
  std::memset(record, 0, kJobSettingsSize);

  // 1. The public part and the constant words.
  std::memcpy(record, devMode, 220);
  r.SetU16(220, kJobSettingsPrivateSize);
  r.SetU16(224, 1);
  r.SetU16(226, 3);
  r.SetU16(230, 20);
  DWORD F = 0, O = 0, P = 0;
  auto f = [&F](int bit) { F |= 1u << bit; };
  auto o = [&O](int bit) { O |= 1u << bit; };
  auto p = [&P](int bit) { P |= 1u << bit; };
  if (d.Bit(460, 11)) p(9);
  double sx = static_cast<double>(d.I32(800)) / d.I32(784);
  double sy = static_cast<double>(d.I32(804)) / d.I32(788);
  const SHORT layout = d.I16(872);
  const bool landscape = d.I16(76) == 2;

  // 2. Enlargement.
  const bool keep = (layout <= 0 || (layout == 1 && d.Bit(888, 0) && d.U16(892) > 100)) && sx > 1.0 && sy > 1.0;
  if (d.Bit(460, 14) && keep) {
    f(0);
    p(7);
    if (d.Bit(888, 0) && !d.Bit(888, 1)) {
      f(1);
    } else {
      f(12);
    }
    const Int scale = d.U16(892);
    if (layout >= -4 && layout <= -1) {
      double h = 1;
      if (d.ByteBit(456, 2)) {
        if (layout == -4) {
          const double a = d.I32(792), b = d.I32(796);
          const double longer = std::max(a, b), shorter = std::min(a, b);
          h = shorter > 0 && longer > 0 ? std::max(longer / shorter, 2 * shorter / longer) : 1;
        } else {
          h = 1 - layout;  // -1, -2, -3 give 2, 3, 4
        }
      }
      sx = d.I32(800) * h / d.I32(784);
      sy = d.I32(804) * h / d.I32(788);
      for (std::size_t at : {792, 796, 800, 804, 848, 852, 856, 860, 864, 868}) {
        d.SetI32(at, scale == 0 ? 0 : static_cast<Int>(d.I32(at) * h * 100 / scale));
      }
    } else {
      for (std::size_t at : {792, 800, 848, 856, 864}) d.SetI32(at, static_cast<Int>(d.I32(at) / sx));
      for (std::size_t at : {796, 804, 852, 860, 868}) d.SetI32(at, static_cast<Int>(d.I32(at) / sy));
    }
  } else {
    d.SetBit(460, 14, false);
  }

  // 3. Long paper.
  Int n = 1;
  if (d.Bit(460, 15)) {
    const Int J = std::max(d.I32(848), d.I32(852));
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
    d.SetU16(892, static_cast<DWORD>(d.U16(892) * n));
    for (std::size_t at : {784, 788, 792, 796, 800, 804, 848, 852, 856, 860, 864, 868, 768, 772}) {
      d.SetI32(at, d.I32(at) / n);
    }
  }
  r.SetU32(js::kLongPaperDivisor, static_cast<DWORD>(n));

  // 4. Resolution.
  const Int Rx = d.I32(784), Ry = d.I32(788);
  r.SetU16(js::kResolutionX, static_cast<DWORD>(Rx));
  r.SetU16(js::kResolutionY, static_cast<DWORD>(Ry));
  r.SetU16(296, static_cast<DWORD>(Rx));
  r.SetU16(298, static_cast<DWORD>(Ry));
  const bool scaling = (P & kJsPrivateScaling) != 0;

  // 5. Bits.
  if (d.ByteBit(888, 5)) o(12), o(22);
  if (d.ByteBit(888, 4)) o(12), o(25);
  if (d.Bit(460, 10)) p(0);
  if (d.Bit(460, 13)) p(4);
  if (d.ByteBit(460, 7)) p(10);
  if (d.Bit(888, 0)) {
    f(0);
    if (d.Bit(888, 1)) {
      f(12);
    } else {
      f(1);
    }
  } else if (d.Bit(888, 6)) {
    f(0);
    f(12);
  }
  if (d.Bit(456, 12)) p(8);
  if (d.Bit(456, 8) != d.Bit(456, 11)) f(4), o(2);
  if (d.ByteBit(468, 6)) o(3);

  // 6. Layout bits.
  if (layout > 1) {
    f(3);
    if (d.ByteBit(456, 6)) f(7);
    if (layout == 2) F ^= 1u << 4;
  }
  if (layout == -4) F ^= 1u << 4;
  if (landscape) F ^= 1u << 4;
  if (d.Bit(908, 0)) f(8);
  if (d.ByteBit(456, 7)) f(11);
  if (d.ByteBit(428, 3)) f(13);
  if (d.Bit(428, 10) || d.I16(396) == 2) p(2);

  // 7.
  if (d.Bit(468, 0)) {
    if (!d.ByteBit(468, 7)) f(10);
    if (d.ByteBit(468, 4)) p(6);
  }

  // 8. Copies.
  const SHORT copies = d.I16(86);
  if (d.ByteBit(460, 0)) r.SetU16(js::kCopies, 1);
  if (copies <= 1) r.SetU16(js::kCollate, 0);
  if (d.Bit(460, 4) && copies >= 2 && !d.Bit(468, 0) && d.I32(808) <= 32598 && d.I32(812) <= 32598) {
    f(14);
    d.SetBit(460, 2, true);
  } else {
    d.SetBit(460, 2, false);
  }
  if (d.ByteBit(460, 6)) f(15);
  if (d.Bit(460, 9)) {
    f(6);
    if (!landscape) F ^= 1u << 4;
    if (F & (1u << 13)) F ^= 1u << 4;
  }

  // 9. Offsets 240 to 376.
  r.SetU16(js::kUserUnit, d.U16(776) == 1 ? 1 : 0);
  r.SetU16(js::kScaleX, d.U16(892));
  r.SetU16(js::kScaleY, d.U16(892));
  const SHORT paper = d.I16(78);
  r.SetU16(js::kPaperCode, paper >= 768 && paper <= 777 ? 256 : static_cast<WORD>(paper));
  r.SetU16(290, 1);
  r.SetU16(294, 3);
  r.SetU16(js::kColor, static_cast<WORD>(d.I16(92)));
  r.SetU16(302, 1);
  r.SetU16(304, 3);
  static const std::pair<WORD, WORD> kMedia[] = {{0, 3}, {2, 2}, {3, 0}, {4, 5}, {5, 4},
                                                 {6, 6}, {7, 7}, {8, 8}, {9, 8}, {10, 10}};
  WORD media = 1;
  for (const auto& [from, to] : kMedia) {
    if (d.U16(346) == from) media = to;
  }
  r.SetU16(306, media);
  const WORD adjust = d.U16(344);
  Int mode = adjust == 1 ? 3 : (adjust == 2 || adjust == 6) ? 2 : 1;
  Int sub = 0, optionA = 0, optionB = 0, bits = 0;
  if (mode == 2) {
    const LONG code = d.I32(352);
    static const std::pair<LONG, LONG> kSub[] = {{1, 1}, {2, 3}, {3, 2}, {4, 4}, {-1, -1}};
    sub = 0;
    for (const auto& [from, to] : kSub) {
      if (code == from) sub = to;
    }
    if (code >= 5 && code <= 12) sub = code;
    if ((sub == 4 || sub == 7) && d.Bit(460, 12)) p(5);
    const LONG a = d.I32(356);
    optionA = (a >= 0 && a <= 3) ? a : -1;
    const LONG b = d.I32(360);
    optionB = (b == 1 || b == 3) ? b : 2;
    bits = d.U32(364) == 1 ? 1 : d.U32(364) == 2 ? 0x41 : 0;
    if (d.ByteBit(368, 0)) bits |= 0x10;
    if (d.ByteBit(368, 1)) bits |= 0x20;
    if (d.ByteBit(368, 2)) bits |= 0x04;
  } else if (d.U16(370) & 2) {
    mode = 2, sub = 3, optionA = -1, optionB = 2, bits = 0;
  } else if (d.U16(370) & 1) {
    o(9);
    mode = 1, sub = -1, optionA = -1, optionB = 2, bits = 0;
  }
  if (adjust == 5) mode = 2, sub = 1, optionA = 0, optionB = 2, bits = 0;
  r.SetU16(356, static_cast<DWORD>(mode));
  r.SetU16(js::kClipOptions, d.Bit(460, 16) ? 0 : 2);
  r.SetU16(360, 1);
  r.SetU16(362, static_cast<DWORD>(sub));
  r.SetU16(364, static_cast<DWORD>(bits));
  r.SetU16(368, d.U16(348));
  r.SetU16(370, d.U16(350));
  r.SetI32(372, optionA);
  r.SetI32(376, optionB);
  if (d.I16(340) == 2) p(5);
  if (d.ByteBit(456, 2)) o(12);
  if (d.Bit(468, 0) && d.Bit(468, 3) && d.Bit(468, 4)) o(17);
  r.SetU32(1140, d.U32(302) & 0xFFFF);

  // 10. Watermark.
  if (d.Bit(908, 0)) {
    r.SetU16(380, d.U16(904));
    r.SetU16(384, d.Bit(908, 1) ? 4 : 0);
    r.SetU32(912, (static_cast<DWORD>(d.U8(931)) << 24) | (static_cast<DWORD>(d.U8(928)) << 16) |
                      (static_cast<DWORD>(d.U8(929)) << 8) | d.U8(930));
    r.SetU16(916, d.U16(934));
    static const WORD kSizes[] = {0, 1, 5, 2, 6, 7, 3, 8, 4};
    const WORD size = d.U16(906);
    if (size < 9) {
      r.SetU16(920, kSizes[size]);
    } else {
      r.SetU16(920, 1);
      r.SetU16(924, d.U16(912));
      r.SetU16(926, d.U16(916));
    }
    r.SetU16(922, d.U16(932));
  }

  // 11. Names.
  if (d.U32(752) >= 2) {
    for (std::size_t i = 0; i < 6; ++i) {
      if (!CopyName(devMode + 544 + 32 * i, record + js::kNames + 32 * i, 16)) return 0;
    }
    for (std::size_t i = 0; i < 4; ++i) r.SetU32(1336 + 4 * i, d.U32(736 + 4 * i));
  }
  if (!CopyName(devMode + 224, record + js::kDriverName, 32)) return 0;

  // 12. Poster and page geometry.
  if (layout >= -4 && layout <= -1) {
    o(0);
    r.SetU16(js::kPosterCode, static_cast<DWORD>(static_cast<LONG>(layout)));
    r.SetU32(js::kPosterParts, ~d.U32(876));
    const DWORD poster = d.U32(880);
    r.SetU32(js::kPosterFlags, (poster & 1) | (poster & 2) | ((poster >> 1) & 4));
  }
  const Int X = d.I32(800), Y = d.I32(804), X2 = d.I32(784), Y2 = d.I32(788);
  const bool areaFlags = d.Bit(888, 0) || d.Bit(888, 1);
  const bool threeBits = d.Bit(468, 0) && d.Bit(468, 3) && d.Bit(468, 4);
  const bool fromArea = d.Bit(456, 2) || d.Bit(456, 10);
  Int left = 0, top = 0, right = 0, bottom = 0;
  if (!areaFlags && !scaling) {
    left = Div((Int{d.I32(856)} - d.I32(832)) * 360, X);
    top = Div((Int{d.I32(860)} - d.I32(836)) * 360, Y);
    right = Div((Int{d.I32(864)} - d.I32(840)) * 360, X);
    bottom = Div((Int{d.I32(868)} - d.I32(844)) * 360, Y);
  }
  Int pageW = 0, pageL = 0;
  const Int areaW = Int{d.I32(848)} * 360, areaL = Int{d.I32(852)} * 360;
  if (fromArea || areaFlags || scaling || threeBits) {
    pageW = DivRoundUpHalf(areaW, X);
    pageL = DivRoundUpHalf(areaL, Y);
  } else {
    pageW = Div(Int{d.I32(808)} * 360, X2);
    pageL = Div(Int{d.I32(812)} * 360, Y2);
  }
  Int printW = Div((Int{d.I32(848)} - d.I32(864) - d.I32(856)) * 360, X);
  Int printL = Div((Int{d.I32(852)} - d.I32(868) - d.I32(860)) * 360, Y);
  if (!areaFlags && !scaling) {
    printW += Div((Int{d.I32(840)} + d.I32(832)) * 360, X2);
    printL += Div((Int{d.I32(844)} + d.I32(836)) * 360, Y2);
  }
  if (fromArea || threeBits) {
    f(0);
    f(12);
    if (RemainderOverHalf(areaW, X)) ++printW;
    if (RemainderOverHalf(areaL, Y)) ++printL;
  }
  const Int paperW = Div((Int{d.I32(808)} + d.I32(832) + d.I32(840) - d.I32(824) - d.I32(816)) * 360, X2);
  const Int paperL = Div((Int{d.I32(812)} + d.I32(836) + d.I32(844) - d.I32(828) - d.I32(820)) * 360, Y2);
  if (d.Bit(456, 9) && !((F & kJsDriverCopies) && r.I16(js::kCollate) == 1)) r.SetU16(js::kDetection, 8);
  if (d.ByteBit(460, 5)) o(1);
  if (d.ByteBit(464, 1) || d.ByteBit(464, 2)) o(8);
  if (d.ByteBit(464, 3)) o(10);
  if (d.ByteBit(472, 0)) {
    o(14);
    o(d.ByteBit(472, 1) ? 16 : 15);
  }
  if (d.ByteBit(464, 4)) o(18);
  if (d.ByteBit(464, 5)) o(20);
  if (d.ByteBit(748, 0)) o(21);
  if (d.ByteBit(464, 6)) o(26);
  if (d.ByteBit(464, 7)) o(27);
  if (d.Bit(464, 9)) o(29);
  if (d.Bit(464, 8)) o(30);
  if (d.Bit(464, 13)) o(31);
  if (d.Bit(464, 14)) p(1);
  if (d.Bit(464, 12)) p(3);

  // Layout kinds of several pages per sheet.
  WORD kind = 0;
  if (layout == 2) {
    kind = 1;
    const WORD arrangement = d.U16(874);
    r.SetU16(js::kLayoutVariant, arrangement <= 2 ? 4 + arrangement : 0);
  } else if (layout == 3) {
    kind = 3;
    r.SetU16(js::kLayoutVariant, std::min<WORD>(d.U16(874), 3));
  }

  // 13. Duplex.
  Int margin = 0;
  const SHORT duplex = d.I16(90);
  const bool isDuplex = duplex == 2 || duplex == 3;
  const WORD edgeCode = d.U16(900);
  WORD edge = 0;
  if (isDuplex) {
    f(2);
    o(6);
    margin = d.Bit(896, 4) ? Int{d.U16(902)} * 360 / 254 : Int{d.U16(902)} * 360 / 100;
    if (d.Bit(896, 0)) {
      kind = 2;
      f(2);
      f(3);
      F ^= 1u << 4;
      r.SetU16(js::kLayoutVariant, edgeCode == 2 ? 6 : 4);
      r.SetU16(js::kBookletBinding, edgeCode == 1 ? 0 : edgeCode == 2 ? 3 : 1);
      if (!d.Bit(884, 0)) {
        *margin1 = static_cast<LONG>(std::llabs((Int{d.I32(816)} - d.I32(832)) - (Int{d.I32(824)} - d.I32(840))) *
                                     Rx / 360);
        const Int inner = Int{d.I32(828)} - d.I32(844);
        *margin2 = static_cast<LONG>(
            std::llabs(d.Bit(896, 3) ? inner - 42 : inner - (Int{d.I32(820)} - d.I32(836))) * Ry / 360);
      }
    } else {
      edge = edgeCode == 1 ? 2 : edgeCode == 2 ? 1 : 0;
      r.SetU16(js::kBindingEdge, edge);
    }
  }
  r.SetU16(js::kLayoutKind, kind);

  // 14. The binding margin against the printing offsets.
  if (isDuplex && kind != 2) {
    const bool rot = landscape != (kind == 1);
    Int l, h, g, fm;
    if (rot) {
      l = Div((Int{d.I32(816)} - d.I32(832)) * 360, X2);
      h = Div((Int{d.I32(820)} - d.I32(836)) * 360, Y2);
      g = Div((Int{d.I32(824)} - d.I32(840)) * 360, X2);
      fm = Div((Int{d.I32(828)} - d.I32(844)) * 360, Y2);
    } else {
      l = Div((Int{d.I32(828)} - d.I32(844)) * 360, Y2);
      h = Div((Int{d.I32(816)} - d.I32(832)) * 360, X2);
      g = Div((Int{d.I32(820)} - d.I32(836)) * 360, Y2);
      fm = Div((Int{d.I32(824)} - d.I32(840)) * 360, X2);
    }
    const bool plain = !d.Bit(884, 0);
    const Int q = std::max(fm, h);
    const bool f13 = (F >> 13) & 1;
    const Int rest = f13 ? (plain ? fm : q) : (plain ? h : q);
    const Int restOther = f13 ? (plain ? h : q) : (plain ? fm : q);
    if (d.Bit(288, 2) && (rot || edgeCode == 2)) F ^= 1u << 4;
    Int changed = 0;
    Int* offset = nullptr;
    Int* length = nullptr;
    if (edge == 1) {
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
    if (d.Bit(896, 2)) o(23), f(12);
    if (d.U16(760) == 2) r.SetU16(js::kDuplexValue, 300);
    if (d.Bit(288, 2)) o(24);
  }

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
  r.SetU16(js::kFlags, F);
  r.SetU32(js::kOptions, O);
  r.SetU32(js::kPrivateFlags, P);
  r.SetDouble(js::kScaleFactorX, sx);
  r.SetDouble(js::kScaleFactorY, sy);
  return 1;
}
