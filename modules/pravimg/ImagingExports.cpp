// libpravimg.so, the imaging module: its entry points, bound by ordinal.
// A handle is an ImagingPage; every entry answers a 16-bit code.

#include <new>

#include "modules/pravimg/ImagingPage.h"
#include "platform/system/ModuleOrdinals.h"

KAVELO_MODULE_ORDINALS({1000, "ImgOpen"}, {1001, "ImgClose"}, {1100, "ImgPageStart"}, {1101, "ImgPageEnd"},
                       {1102, "ImgPageAbandon"}, {1103, "ImgBandStart"}, {1104, "ImgPageOptions"},
                       {1200, "ImgDiscardPath"}, {1201, "ImgMoveTo32"}, {1203, "ImgLineTo32"}, {1207, "ImgBezierTo32"},
                       {1209, "ImgArcValues"}, {1210, "ImgCloseFigure"}, {1211, "ImgRectangle"},
                       {1212, "ImgRoundRect"}, {1213, "ImgEllipseValues"}, {1214, "ImgPieValues"},
                       {1215, "ImgChordValues"}, {1216, "ImgSpans32"}, {1218, "ImgKeepPath"},
                       {1300, "ImgPenWidth"}, {1301, "ImgDashes"}, {1302, "ImgEndCap"}, {1303, "ImgJoin"},
                       {1304, "ImgMiterLimit"}, {1305, "ImgColour"}, {1306, "ImgPattern"}, {1308, "ImgRasterCode"},
                       {1309, "ImgPenHeight"},
                       {1400, "ImgSetTransform"}, {1401, "ImgMoveOrigin"}, {1402, "ImgScale"},
                       {1500, "ImgClipPath"}, {1502, "ImgSaveClip"}, {1503, "ImgRestoreClip"}, {1600, "ImgStroke"},
                       {1601, "ImgFill"}, {1602, "ImgPixel"}, {1700, "ImgImage"}, {1701, "ImgGlyph"},
                       {1702, "ImgPalette"});

namespace {

ImagingPage* Page(ImgHandle handle) { return static_cast<ImagingPage*>(handle); }

template <class Fn>
WORD With(ImgHandle handle, Fn fn) {
  ImagingPage* page = Page(handle);
  if (!page) return kImgBadArgument;
  try {
    return fn(*page);
  } catch (const std::bad_alloc&) {
    return kImgNoMemory;
  }
}

}  // namespace

#define KAVELO_IMG_EXPORT extern "C" __attribute__((visibility("default")))

KAVELO_IMG_EXPORT ImgHandle ImgOpen(const ImgOpenParams* params, const ImgPageSize* size) {
  if (!params || !size || !params->bandOut || size->width == 0 || size->height == 0 || size->unit != kImgUnitRows ||
      size->width > 1u << 20 || size->height > 1u << 20) {
    return nullptr;
  }
  return new (std::nothrow) ImagingPage(*params, *size);
}

KAVELO_IMG_EXPORT WORD ImgClose(ImgHandle handle) {
  if (!handle) return kImgBadArgument;
  delete Page(handle);
  return kImgOk;
}

KAVELO_IMG_EXPORT WORD ImgPageStart(LONG mode, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.StartPage(mode); }); }
KAVELO_IMG_EXPORT WORD ImgPageEnd(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.EndPage(); }); }
KAVELO_IMG_EXPORT WORD ImgPageAbandon(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.AbandonPage(); }); }
KAVELO_IMG_EXPORT WORD ImgBandStart(LONG units, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.StartBand(units); }); }
KAVELO_IMG_EXPORT WORD ImgPageOptions(LONG value, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.PageOptions(value); }); }
KAVELO_IMG_EXPORT WORD ImgDiscardPath(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.DiscardPath(); }); }
KAVELO_IMG_EXPORT WORD ImgMoveTo32(LONG x, LONG y, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.MoveTo(x, y); }); }
KAVELO_IMG_EXPORT WORD ImgLineTo32(const LONG* xy, DWORD count, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.LinesTo(xy, count); });
}
KAVELO_IMG_EXPORT WORD ImgBezierTo32(const LONG* xy, DWORD count, DWORD, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.BeziersTo(xy, count); });
}
KAVELO_IMG_EXPORT WORD ImgArcValues(const LONG* v, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return v ? p.Arc(v, 3) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgCloseFigure(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.CloseFigure(); }); }
KAVELO_IMG_EXPORT WORD ImgRectangle(LONG x, LONG y, LONG w, LONG hh, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.Rectangle(x, y, w, hh); });
}
KAVELO_IMG_EXPORT WORD ImgRoundRect(LONG x, LONG y, LONG w, LONG hh, LONG cw, LONG ch, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.RoundRect(x, y, w, hh, cw, ch); });
}
KAVELO_IMG_EXPORT WORD ImgEllipseValues(const LONG* v, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return v ? p.Ellipse(v) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgPieValues(const LONG* v, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return v ? p.Arc(v, 23) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgChordValues(const LONG* v, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return v ? p.Arc(v, 39) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgSpans32(const LONG* pairs, LONG y, DWORD count, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return pairs || !count ? p.Spans(pairs, y, count) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgKeepPath(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.KeepPath(); }); }
KAVELO_IMG_EXPORT WORD ImgPenWidth(LONG width, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.PenWidth(width); }); }
KAVELO_IMG_EXPORT WORD ImgPenHeight(LONG height, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.PenHeight(height); });
}
KAVELO_IMG_EXPORT WORD ImgDashes(const DWORD* lengths, DWORD count, DWORD, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.Dashes(lengths, count); });
}
KAVELO_IMG_EXPORT WORD ImgEndCap(LONG code, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.EndCap(code); }); }
KAVELO_IMG_EXPORT WORD ImgJoin(LONG code, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.Join(code); }); }
KAVELO_IMG_EXPORT WORD ImgMiterLimit(LONG limit, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.MiterLimit(limit); }); }
KAVELO_IMG_EXPORT WORD ImgColour(const BYTE* colour, DWORD selector, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.Colour(colour, selector); });
}
KAVELO_IMG_EXPORT WORD ImgPattern(const ImgPixels* pattern, DWORD twoColours, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.Pattern(pattern, twoColours); });
}
KAVELO_IMG_EXPORT WORD ImgRasterCode(LONG code, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.RasterCode(code); }); }
KAVELO_IMG_EXPORT WORD ImgSetTransform(const ImgTransform* t, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return t ? p.SetTransform(*t) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgMoveOrigin(LONG dx, LONG dy, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.MoveOrigin(dx, dy); }); }
KAVELO_IMG_EXPORT WORD ImgScale(float scale, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.Scale(scale); }); }
KAVELO_IMG_EXPORT WORD ImgClipPath(LONG mode, LONG, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.ClipPath(mode); }); }
KAVELO_IMG_EXPORT WORD ImgSaveClip(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.SaveClip(); }); }
KAVELO_IMG_EXPORT WORD ImgRestoreClip(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.RestoreClip(); }); }
KAVELO_IMG_EXPORT WORD ImgStroke(ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.Stroke(); }); }
KAVELO_IMG_EXPORT WORD ImgFill(LONG mode, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.Fill(mode); }); }
KAVELO_IMG_EXPORT WORD ImgPixel(LONG x, LONG y, ImgHandle h) { return With(h, [&](ImagingPage& p) { return p.Pixel(x, y); }); }
KAVELO_IMG_EXPORT WORD ImgImage(const ImgPixels* image, LONG x, LONG y, LONG w, LONG hh, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return image ? p.Image(*image, x, y, w, hh) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgGlyph(const ImgPixels* glyph, LONG x, LONG y, DWORD, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return glyph ? p.Glyph(*glyph, x, y) : kImgBadArgument; });
}
KAVELO_IMG_EXPORT WORD ImgPalette(DWORD count, const BYTE* entries, void** result, ImgHandle h) {
  return With(h, [&](ImagingPage& p) { return p.Palette(count, entries, result); });
}
