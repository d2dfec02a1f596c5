// The page numbers and device capabilities a PDEV derives from its job
// settings: page size and offsets in pixels, the logical resolution after
// fitting, several pages per sheet and posters, GDIINFO and DEVINFO.

#include <algorithm>
#include <cstring>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/Gfx.h"
#include "platform/base/strings/CodePage.h"

namespace {

using Int = long long;
using UInt = unsigned long long;

Int Div(Int a, Int b) { return b == 0 ? 0 : a / b; }
UInt UDiv(UInt a, UInt b) { return b == 0 ? 0 : a / b; }

BYTE CharSetOf(UINT codePage) {
  switch (codePage) {
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 950: return 136;
    default: return 0;
  }
}

struct Geometry {
  const CByteFields s;
  Int Rx, Ry;
  bool portrait;
  DWORD F() const { return s.U16(js::kFlags); }
  DWORD O() const { return s.U32(js::kOptions); }
  bool Scaling() const { return s.U32(js::kPrivateFlags) & kJsPrivateScaling; }
};

// The fit factor of a resolution `a` (scale the x or the y value).
Int FitFactor(const Geometry& g, Int a, std::size_t scaleAt) {
  const DWORD F = g.F();
  if (!(F & 1) || (F & 2)) return a * g.s.U16(scaleAt) / 100;
  const Int pw = g.s.U32(js::kPrintableWidth), ph = g.s.U32(js::kPrintableLength);
  if (pw == 0) return a;
  Int rx = 0, ry = 0;
  if ((F & 4) && g.s.U16(js::kLayoutKind) != 2) {
    // The binding margin is counted in pixels across the device, whichever
    // side of the paper it lies on.
    const Int margin = Div(g.s.I16(js::kBindingMargin) * Int{360}, g.Rx);
    if ((g.s.U16(js::kBindingEdge) == 1) != !g.portrait) {
      ry = margin;
    } else {
      rx = margin;
    }
  }
  const Int nx = static_cast<Int>(static_cast<LONG>(g.s.U32(js::kPaperWidth))) - rx;
  const Int ny = static_cast<Int>(static_cast<LONG>(g.s.U32(js::kPaperLength))) - ry;
  if (g.O() & ((1u << 12) | (1u << 17))) {
    const Int ex = pw == 0 ? 0 : (nx * a - 1) / pw + 1, ey = ph == 0 ? 0 : (ny * a - 1) / ph + 1;
    return std::max(ex, ey);
  }
  return std::min(Div(nx * a, pw), Div(ny * a, ph));
}

Int TwoUp(const Geometry& g, const GfxPageNumbers& page, Int fx, Int fy) {
  const DWORD F = g.F();
  const Int Rx = g.Rx, Ry = g.Ry;
  const Int w1 = g.s.U32(js::kPageWidth), h1 = g.s.U32(js::kPageLength);
  const Int pw = g.s.U32(js::kPrintableWidth), ph = g.s.U32(js::kPrintableLength);
  const Int c = g.portrait ? g.s.U32(js::kPaperWidth) : g.s.U32(js::kPaperLength);
  const Int d = g.portrait ? g.s.U32(js::kPaperLength) : g.s.U32(js::kPaperWidth);
  Int Fw = Rx * d / 360, Fh = Ry * c / 360;
  Int E = 0, G = 0;
  const bool fromPrintable = (F & 1) && !(F & 2);
  auto even = [](Int v) { return (v + 1) / 2 * 2; };
  if (fromPrintable) {
    Fw = even(Fw);
    Fh = even(Fh);
    const Int J = g.portrait ? Div(pw * fx, Rx) : Div(ph * fy, Ry);
    const Int K = g.portrait ? Div(ph * fy, Ry) : Div(pw * fx, Rx);
    E = even(J * Ry / 360);
    G = even(K * Rx / 360);
  } else {
    E = Fh;
    G = Fw;
  }
  Int I = Rx * 42 / 360;
  const WORD kind = g.s.U16(js::kLayoutKind);
  if (F & 4) {
    const Int M1 = page.margin1, M2 = page.margin2;
    if (M1 > 0 || M2 > 0) {
      if (g.portrait) {
        Fh -= M1;
        Fw -= M2;
      } else {
        Fw -= M1;
        Fh -= M2;
      }
    }
    const Int margin = g.s.I16(js::kBindingMargin);
    const bool edgeOne = g.s.U16(js::kBindingEdge) == 1;
    if (kind == 1 || kind == 3) {
      if (kind == 1) {
        (edgeOne ? Fh : Fw) -= margin;
      } else {
        (edgeOne ? Fw : Fh) -= margin;
      }
      if (!fromPrintable) {
        E = Fh;
        G = Fw;
      }
    } else if (kind == 2) {
      I = 2 * margin;
    }
  }
  const bool tall = h1 >= w1;
  const bool hOverW = Fh > Fw;
  switch (kind) {
    case 1:
      if (tall || hOverW) {
        if (hOverW) return std::min(Div((Fw - I) * Rx, E), Div((Fh / 2 - I / 2) * Rx, G));
        return std::min(Div((Fw / 2 - I / 2) * Rx, E), Div((Fh - I) * Rx, G));
      }
      return std::min(Div((Fh - I) * Ry, G), Div((Fw / 2 - I / 2) * Ry, E));
    case 2:
      if (tall || hOverW) {
        if (hOverW) return std::min(Div(Fw * Rx, E), Div((Fh / 2 - I / 2) * Rx, G));
        return std::min(Div((Fw / 2 - I / 2) * Rx, E), Div(Fh * Rx, G));
      }
      return std::min(Div(Fh * Ry, G), Div((Fw / 2 - I / 2) * Ry, E));
    case 3:
      if (tall) return std::min(Div((Fh / 2 - I / 2) * Rx, E), Div((Fw / 2 - I / 2) * Rx, G));
      return std::min(Div((Fh / 2 - I / 2) * Rx, E), Div((Fw / 2 - I / 2) * Ry, G));
    default:
      return Rx;
  }
}

Int Poster(const Geometry& g, Int* fx, Int* fy) {
  const DWORD t = g.s.U32(js::kPosterFlags);
  Int o1 = 0, o2 = 0, b = 0;
  if ((t & 2) && (t & 4)) {
    o1 = 142, o2 = 4, b = 196;
  } else if (t & 2) {
    o1 = 100, o2 = 6, b = 0;
  }
  const bool fromPage = g.O() & (1u << 12);
  const Int paperW = g.s.U32(js::kPaperWidth), paperL = g.s.U32(js::kPaperLength);
  const Int sw = fromPage ? g.s.U32(js::kPageWidth) : paperW, sh = fromPage ? g.s.U32(js::kPageLength) : paperL;
  const Int ew = fromPage ? paperW - sw : 0, eh = fromPage ? paperL - sh : 0;
  const Int o = o1 + o2;
  const Int code = g.s.I16(js::kPosterCode);
  Int I = 0, J = 0;
  if (code == -4) {
    if (sw < sh) {
      I = b - eh - sh;
      J = -(g.Ry * (o + 2 * b - ew - 2 * sw));
    } else {
      I = o + 2 * b - 2 * sh - eh;
      J = (sw + ew - b) * g.Ry;
    }
  } else if (code == -3) {
    I = 3 * o + 4 * b - ew - 4 * sw;
    J = (4 * (sh - b) + eh - 3 * o) * g.Ry;
  } else if (code == -2) {
    I = 2 * o + 3 * b - ew - 3 * sw;
    J = (3 * sh - 3 * b + eh - 2 * o) * g.Ry;
  } else {
    I = o + 2 * b - ew - 2 * sw;
    J = (2 * (sh - b) + eh - o) * g.Ry;
  }
  const Int L = Div(-(g.Rx * I), sw);
  J = Div(J, sh);
  if (fromPage) {
    *fx = g.Rx;
    *fy = g.Ry;
    return std::max(J, L) + 1;
  }
  return std::min(L, J);
}

// The page at a layouts' scale U: its two logical resolutions, the factors
// (in 1/10000) from the device's pixels to its own, and its printable size
// in its own pixels. Px and Py are the resolutions its axes print at, fx
// and fy its fit factors.
struct ScaledPage {
  Int Lx, Ly, kx, ky, horzRes, vertRes;
};

struct PageScale {
  const Geometry& g;
  const GfxPageNumbers& page;
  Int Px, Py, fx, fy;

  ScaledPage At(Int U) const {
    ScaledPage p{};
    p.Lx = Div(Div(U * Px, g.Rx) * fx, g.Rx);
    p.Ly = Div(Div(U * Py, g.Rx) * fy, g.Ry);
    // The page numbers count pixels of the device's axes as the page lies:
    // in landscape its width runs down the paper.
    p.kx = Div(p.Lx * 10000, g.portrait ? g.Rx : g.Ry);
    p.ky = Div(p.Ly * 10000, g.portrait ? g.Ry : g.Rx);
    p.horzRes = static_cast<Int>(page.printableX) * p.kx / 10000;
    p.vertRes = static_cast<Int>(page.printableY) * p.ky / 10000;
    return p;
  }
};

}  // namespace

void GfxComputeDevice(GfxPdev* pdev, LONG margin1, LONG margin2, GDIINFO* gdi, DEVINFO* devInfo) {
  const CByteFields s(pdev->jobSettings);
  GfxPageNumbers& page = pdev->page;
  const bool portrait = s.I16(js::kOrientation) == DMORIENT_PORTRAIT;
  const UInt Rx = s.U16(js::kResolutionX), Ry = s.U16(js::kResolutionY);
  const UInt w1 = s.U32(js::kPageWidth), h1 = s.U32(js::kPageLength);
  const UInt pw = s.U32(js::kPrintableWidth), ph = s.U32(js::kPrintableLength);
  const UInt al = s.U32(js::kOffsetLeft), at = s.U32(js::kOffsetTop), ar = s.U32(js::kOffsetRight);
  page.version = 16384;
  page.orientation = static_cast<DWORD>(s.I16(js::kOrientation));
  page.defaultSource = static_cast<DWORD>(s.I16(js::kDefaultSource));
  page.paperSize = static_cast<DWORD>(s.I16(js::kPaperSize));
  page.margin1 = static_cast<DWORD>(margin1);
  page.margin2 = static_cast<DWORD>(margin2);
  if (portrait) {
    page.width = static_cast<DWORD>(Rx * w1 / 360);
    page.height = static_cast<DWORD>(Ry * h1 / 360);
    page.offsetX = static_cast<DWORD>(Rx * al / 360);
    page.offsetY = static_cast<DWORD>(Ry * at / 360);
    page.printableX = static_cast<DWORD>(Rx * pw / 360);
    page.printableY = static_cast<DWORD>(Ry * ph / 360);
  } else {
    page.width = static_cast<DWORD>(Ry * h1 / 360);
    page.height = static_cast<DWORD>(Rx * w1 / 360);
    page.offsetX = static_cast<DWORD>(Ry * at / 360);
    page.offsetY = static_cast<DWORD>(Rx * ar / 360);
    page.printableX = static_cast<DWORD>(Ry * ph / 360);
    page.printableY = static_cast<DWORD>(Rx * pw / 360);
  }
  page.paperCode = s.U16(js::kPaperCode);
  page.scaleX10 = s.U16(js::kScaleX) * 10u;
  page.scaleY10 = s.U16(js::kScaleY) * 10u;
  page.unitX = page.unitY = 360;
  page.resolutionX = static_cast<DWORD>(Rx);
  page.resolutionY = static_cast<DWORD>(Ry);
  page.copies = static_cast<DWORD>(s.I16(js::kCopies));
  page.percentage = 100;
  page.documentValue = 2000;

  const DWORD F = s.U16(js::kFlags), O = s.U32(js::kOptions);
  if (F & 1) pdev->flags |= kPdevFitting;
  if (F & 8) pdev->flags |= kPdevPagesPerSheet;
  if (O & 1) pdev->flags |= kPdevPoster;

  GDIINFO info{};
  info.ulVersion = 0x420;
  info.ulTechnology = DT_RASPRINTER;
  info.flTextCaps = 0x1BD5;
  info.xStyleStep = info.yStyleStep = 1;
  const UInt percentage = page.percentage;
  info.ulHorzSize = static_cast<ULONG>((UDiv(5 * Rx + 254 * page.printableX, 10 * Rx) * percentage + 50) / 100);
  info.ulVertSize = static_cast<ULONG>((UDiv(5 * Ry + 254 * page.printableY, 10 * Ry) * percentage + 50) / 100);

  const Geometry g{s, static_cast<Int>(Rx), static_cast<Int>(Ry), portrait};
  Int fx = g.Rx, fy = g.Ry;
  const bool scaling = g.Scaling();
  if ((pdev->flags & kPdevFitting) && !scaling) {
    fx = FitFactor(g, g.Rx, js::kScaleX);
    fy = FitFactor(g, g.Ry, js::kScaleY);
  }
  // The resolutions the page's axes print at: job control turns the page
  // a quarter onto the paper in landscape, for two pages a sheet and for
  // two-tile posters, and once more when the settings swap the
  // orientation. Where the device's two resolutions differ (1440 x 720
  // dpi), a turned page's pixels across are the device's pixels down.
  const bool turned = !portrait != (((pdev->flags & kPdevPagesPerSheet) && s.U16(js::kLayoutKind) != 3) !=
                                    ((s.I16(js::kPosterCode) == -4) != ((g.F() & (1u << 6)) != 0)));
  const Int Px = turned ? g.Ry : g.Rx, Py = turned ? g.Rx : g.Ry;
  // The layouts' scale of the page, as a resolution across: the device's
  // own leaves the page at its size.
  Int U = g.Rx;
  if ((pdev->flags & kPdevPagesPerSheet) || ((pdev->flags & kPdevPoster) && !scaling)) {
    // The layouts' scale, worked out as if both axes had the resolution
    // across, so that every length compares with every other as on paper;
    // the page's two resolutions are that scale of Px and Py.
    const Geometry square{s, g.Rx, g.Rx, portrait};
    GfxPageNumbers squarePage = page;
    squarePage.margin2 = static_cast<DWORD>(Div(static_cast<Int>(page.margin2) * g.Rx, g.Ry));
    Int fySquare = Div(fy * g.Rx, g.Ry);
    U = (pdev->flags & kPdevPagesPerSheet) ? TwoUp(square, squarePage, fx, fySquare)
                                           : Poster(square, &fx, &fySquare);
    fy = Div(fySquare * g.Ry, g.Rx);
  }
  const PageScale scale{g, page, Px, Py, fx, fy};
  ScaledPage scaled = scale.At(U);
  if ((pdev->flags & kPdevPagesPerSheet) && s.U16(js::kLayoutKind) != 2) {
    // Two and four pages a sheet keep 10/360 inch of the sheet free at
    // each page's right and bottom. The page is made that much smaller,
    // whole: a page cut short there would lose what it prints along its
    // printable edges, which a page of its own prints.
    const Int roomX = scaled.horzRes - Px * 10 / 360, roomY = scaled.vertRes - Py * 10 / 360;
    U = std::min(Div(U * roomX, scaled.horzRes), Div(U * roomY, scaled.vertRes));
    scaled = scale.At(U);
    // The estimate may miss by the truncations of one step.
    while (U > 1 && (scaled.horzRes > roomX || scaled.vertRes > roomY)) scaled = scale.At(--U);
  }
  const Int kx = scaled.kx, ky = scaled.ky;
  info.ulLogPixelsX = static_cast<ULONG>((scaled.Lx * static_cast<Int>(percentage) + 50) / 100);
  info.ulLogPixelsY = static_cast<ULONG>((scaled.Ly * static_cast<Int>(percentage) + 50) / 100);
  info.denStyleStep = static_cast<LONG>(std::max<Int>(kx * g.Rx / 10000 / 50, 1));
  info.ptlPhysOffset = POINTL{static_cast<LONG>(static_cast<Int>(page.offsetX) * kx / 10000),
                              static_cast<LONG>(static_cast<Int>(page.offsetY) * ky / 10000)};
  info.szlPhysSize = SIZEL{static_cast<LONG>(static_cast<Int>(page.width) * kx / 10000),
                           static_cast<LONG>(static_cast<Int>(page.height) * ky / 10000)};
  info.ulHorzRes = static_cast<ULONG>(scaled.horzRes);
  info.ulVertRes = static_cast<ULONG>(scaled.vertRes);
  page.printableX = info.ulHorzRes;
  page.printableY = info.ulVertRes;
  info.ulAspectX = info.ulAspectY = 507;
  info.ulAspectXY = 717;
  *gdi = info;

  DEVINFO caps{};
  caps.flGraphicsCaps = 0x0200053F | ((O & 2) ? 0x2000 : 0);
  const LONG height = static_cast<LONG>(g.Rx * 96 / 720);
  pdev->codePage = GetACP();
  pdev->charSet = CharSetOf(pdev->codePage);
  for (LOGFONTW* font : {&caps.lfDefaultFont, &caps.lfAnsiVarFont, &caps.lfAnsiFixFont}) font->lfHeight = height;
  caps.lfDefaultFont.lfCharSet = GetACP() == pdev->codePage ? pdev->charSet : 0;
  caps.lfDefaultFont.lfPitchAndFamily = 0x12;
  caps.lfAnsiVarFont.lfPitchAndFamily = 0x12;
  caps.lfAnsiFixFont.lfPitchAndFamily = 0x31;
  *devInfo = caps;
}
