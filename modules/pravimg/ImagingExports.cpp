// libpravimg.so, the imaging module: its entry points, bound by ordinal.
// A handle is a BandPipeline; every entry answers a 16-bit code. The calls
// that draw or change the drawing state own copies of what they point to,
// so that a band can be painted after the call has returned.

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "modules/pravimg/BandPipeline.h"
#include "modules/pravimg/OwnedPixels.h"
#include "platform/system/modules/ModuleOrdinals.h"

// Job control binds these entries by number, so a number must keep its meaning once given out. The
// names must match the extern "C" functions below. 1214 and 1215 differ only in the kind they hand
// to ImagingPage::Arc: 23 closes through the centre, 39 straight across.
KAVELO_MODULE_ORDINALS({1000, "ImgOpen"}, {1001, "ImgClose"}, {1100, "ImgPageStart"}, {1101, "ImgPageEnd"},
                       {1102, "ImgPageAbandon"}, {1103, "ImgBandStart"}, {1104, "ImgPageOptions"},
                       {1200, "ImgDiscardPath"}, {1201, "ImgMoveTo32"}, {1203, "ImgLineTo32"}, {1207, "ImgBezierTo32"},
                       {1209, "ImgArcValues"}, {1210, "ImgCloseFigure"}, {1211, "ImgRectangle"},
                       {1212, "ImgRoundRect"}, {1213, "ImgEllipseValues"}, {1214, "ImgPieValues"},
                       {1215, "ImgChordValues"}, {1216, "ImgSpans32"}, {1218, "ImgKeepPath"},
                       {1300, "ImgPenWidth"}, {1301, "ImgDashes"}, {1302, "ImgEndCap"}, {1303, "ImgJoin"},
                       {1304, "ImgMiterLimit"}, {1305, "ImgColour"}, {1306, "ImgPattern"}, {1308, "ImgRasterCode"},
                       {1309, "ImgPenHeight"}, {1310, "ImgPageResolution"},
                       {1400, "ImgSetTransform"}, {1401, "ImgMoveOrigin"}, {1402, "ImgScale"},
                       {1500, "ImgClipPath"}, {1502, "ImgSaveClip"}, {1503, "ImgRestoreClip"}, {1600, "ImgStroke"},
                       {1601, "ImgFill"}, {1602, "ImgPixel"}, {1700, "ImgImage"}, {1701, "ImgGlyph"},
                       {1702, "ImgPalette"});

namespace {

// The handle is simply the address ImgOpen answered. The cast checks nothing, so a handle must not
// be used after ImgClose.
BandPipeline* Pipeline(ImgHandle handle) { return static_cast<BandPipeline*>(handle); }

// The common way from a handle to its pipeline. A null handle answers kImgBadArgument, and a
// bad_alloc thrown inside fn becomes kImgNoMemory instead of leaving through the C interface.
template <class Fn>
WORD With(ImgHandle handle, Fn fn) {
  BandPipeline* pipeline = Pipeline(handle);
  if (!pipeline) return kImgBadArgument;
  try {
    return fn(*pipeline);
  } catch (const std::bad_alloc&) {
    return kImgNoMemory;
  }
}

// Runs a call that owns its arguments on the handle's page (and keeps it
// for the band while the handle keeps the bands' calls).
template <class Call>
WORD Run(ImgHandle handle, Call call, std::size_t copied = 0) {
  // While the pipeline keeps calls, the call is moved into it and may run again later, so its
  // captures must hold values or copies, never references to the entry's arguments. Otherwise it
  // runs once on the handle's page and is dropped. `copied` is passed along only in the keeping
  // case.
  return With(handle, [&](BandPipeline& p) { return p.Keeping() ? p.Run(std::move(call), copied) : call(p.Page()); });
}

// A call on points the caller holds: run on them at once, or, while the
// handle keeps the bands' calls, as the call `owning()` makes with copies
// of them. Paths come by the thousand a band (a label's shape), and most
// handles keep nothing.
template <class Now, class MakeOwning>
WORD RunOnPoints(ImgHandle handle, Now now, MakeOwning owning) {
  // Only one of the two is used: `owning` is not even invoked unless calls are being kept, which
  // is what saves the copy. Both must therefore do the same work on the page, or a kept band would
  // differ from one drawn at once.
  return With(handle, [&](BandPipeline& p) { return p.Keeping() ? p.Run(owning()) : now(p.Page()); });
}

// A null pointer gives an empty vector, which looks the same as a count of 0. Entries whose page
// method tells the two apart carry a separate `null` flag and turn it back into nullptr when the
// call runs.
template <class T>
std::vector<T> Copy(const T* values, std::size_t count) {
  return values ? std::vector<T>(values, values + count) : std::vector<T>();
}

}  // namespace

// C linkage keeps the names unmangled, so they agree with the ordinal table; default visibility
// exports them even when the library is built with hidden symbols.
#define KAVELO_IMG_EXPORT extern "C" __attribute__((visibility("default")))

// Answers null for any unusable parameter. Width and height may be up to 1048576 pixels inclusive,
// which keeps a row of 4-byte pixels at 4 MiB and its byte count well inside 32 bits. The unit
// must be 64 rows, since the page code divides bands by that constant and not by this field.
KAVELO_IMG_EXPORT ImgHandle ImgOpen(const ImgOpenParams* params, const ImgPageSize* size) {
  if (!params || !size || !params->bandOut || size->width == 0 || size->height == 0 || size->unit != kImgUnitRows ||
      size->width > 1u << 20 || size->height > 1u << 20) {
    return nullptr;
  }
  try {
    return new BandPipeline(*params, *size, BandPipeline::DefaultPlan());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Ends the life of the pipeline, which the handle owned. It does not go through With, because
// there is no result from the pipeline to answer.
KAVELO_IMG_EXPORT WORD ImgClose(ImgHandle handle) {
  if (!handle) return kImgBadArgument;
  delete Pipeline(handle);
  return kImgOk;
}

// Page and band control goes to the pipeline itself, not through Run, which is for calls made on a
// single page.
KAVELO_IMG_EXPORT WORD ImgPageStart(LONG mode, ImgHandle h) { return With(h, [&](BandPipeline& p) { return p.StartPage(mode); }); }
KAVELO_IMG_EXPORT WORD ImgPageEnd(ImgHandle h) { return With(h, [&](BandPipeline& p) { return p.EndPage(); }); }
KAVELO_IMG_EXPORT WORD ImgPageAbandon(ImgHandle h) { return With(h, [&](BandPipeline& p) { return p.AbandonPage(); }); }
KAVELO_IMG_EXPORT WORD ImgBandStart(LONG units, ImgHandle h) { return With(h, [&](BandPipeline& p) { return p.StartBand(units); }); }
KAVELO_IMG_EXPORT WORD ImgPageOptions(LONG value, ImgHandle h) {
  return Run(h, [value](ImagingPage& p) { return p.PageOptions(value); });
}
KAVELO_IMG_EXPORT WORD ImgDiscardPath(ImgHandle h) { return Run(h, [](ImagingPage& p) { return p.DiscardPath(); }); }
KAVELO_IMG_EXPORT WORD ImgMoveTo32(LONG x, LONG y, ImgHandle h) { return Run(h, [x, y](ImagingPage& p) { return p.MoveTo(x, y); }); }
KAVELO_IMG_EXPORT WORD ImgLineTo32(const LONG* xy, DWORD count, ImgHandle h) {
  return RunOnPoints(
      h, [&](ImagingPage& p) { return p.LinesTo(xy, count); },
      [&] {
        // A point is two LONGs, so 3 points copy 6 values. The count is widened before doubling,
        // so a large one does not wrap in 32 bits. With a null array the flag makes LinesTo refuse
        // a nonzero count, just as it does when run at once.
        return [v = Copy(xy, 2 * std::size_t{count}), null = !xy, count](ImagingPage& p) {
          return p.LinesTo(null ? nullptr : v.data(), count);
        };
      });
}
// The count is in points, three to a curve; the separate number of triples is ignored.
KAVELO_IMG_EXPORT WORD ImgBezierTo32(const LONG* xy, DWORD count, DWORD, ImgHandle h) {
  return RunOnPoints(
      h, [&](ImagingPage& p) { return p.BeziersTo(xy, count); },
      [&] {
        return [v = Copy(xy, 2 * std::size_t{count}), null = !xy, count](ImagingPage& p) {
          return p.BeziersTo(null ? nullptr : v.data(), count);
        };
      });
}
// Nine values: the ellipse's box (0 to 3), a point on the start ray (4, 5), one on the end ray (6,
// 7) and the direction (8), nonzero for clockwise.
KAVELO_IMG_EXPORT WORD ImgArcValues(const LONG* v, ImgHandle h) {
  if (!v) return kImgBadArgument;
  return Run(h, [a = Copy(v, 9)](ImagingPage& p) { return p.Arc(a.data(), 3); });
}
KAVELO_IMG_EXPORT WORD ImgCloseFigure(ImgHandle h) { return Run(h, [](ImagingPage& p) { return p.CloseFigure(); }); }
KAVELO_IMG_EXPORT WORD ImgRectangle(LONG x, LONG y, LONG w, LONG hh, ImgHandle h) {
  return Run(h, [=](ImagingPage& p) { return p.Rectangle(x, y, w, hh); });
}
KAVELO_IMG_EXPORT WORD ImgRoundRect(LONG x, LONG y, LONG w, LONG hh, LONG cw, LONG ch, ImgHandle h) {
  return Run(h, [=](ImagingPage& p) { return p.RoundRect(x, y, w, hh, cw, ch); });
}
KAVELO_IMG_EXPORT WORD ImgEllipseValues(const LONG* v, ImgHandle h) {
  if (!v) return kImgBadArgument;
  return Run(h, [a = Copy(v, 4)](ImagingPage& p) { return p.Ellipse(a.data()); });
}
// Eight values are enough here and for the chord, because Arc reads the ninth, the direction, for
// kind 3 alone.
KAVELO_IMG_EXPORT WORD ImgPieValues(const LONG* v, ImgHandle h) {
  if (!v) return kImgBadArgument;
  return Run(h, [a = Copy(v, 8)](ImagingPage& p) { return p.Arc(a.data(), 23); });
}
KAVELO_IMG_EXPORT WORD ImgChordValues(const LONG* v, ImgHandle h) {
  if (!v) return kImgBadArgument;
  return Run(h, [a = Copy(v, 8)](ImagingPage& p) { return p.Arc(a.data(), 39); });
}
// Null is refused here when there are pairs to read, because Spans does not check the pointer.
// Null with a count of 0 passes and adds nothing.
KAVELO_IMG_EXPORT WORD ImgSpans32(const LONG* pairs, LONG y, DWORD count, ImgHandle h) {
  if (!pairs && count) return kImgBadArgument;
  return RunOnPoints(
      h, [&](ImagingPage& p) { return p.Spans(pairs, y, count); },
      [&] {
        return [v = Copy(pairs, 2 * std::size_t{count}), y, count](ImagingPage& p) { return p.Spans(v.data(), y, count); };
      });
}
KAVELO_IMG_EXPORT WORD ImgKeepPath(ImgHandle h) { return Run(h, [](ImagingPage& p) { return p.KeepPath(); }); }
KAVELO_IMG_EXPORT WORD ImgPenWidth(LONG width, ImgHandle h) { return Run(h, [width](ImagingPage& p) { return p.PenWidth(width); }); }
KAVELO_IMG_EXPORT WORD ImgPenHeight(LONG height, ImgHandle h) {
  return Run(h, [height](ImagingPage& p) { return p.PenHeight(height); });
}
KAVELO_IMG_EXPORT WORD ImgPageResolution(LONG across, LONG down, ImgHandle h) {
  return Run(h, [across, down](ImagingPage& p) { return p.PageResolution(across, down); });
}
// A null array and a count of 0 both end in a solid pen.
KAVELO_IMG_EXPORT WORD ImgDashes(const DWORD* lengths, DWORD count, DWORD, ImgHandle h) {
  return Run(h, [v = Copy(lengths, count), count, null = lengths == nullptr](ImagingPage& p) {
    return p.Dashes(null ? nullptr : v.data(), count);
  });
}
KAVELO_IMG_EXPORT WORD ImgEndCap(LONG code, ImgHandle h) { return Run(h, [code](ImagingPage& p) { return p.EndCap(code); }); }
KAVELO_IMG_EXPORT WORD ImgJoin(LONG code, ImgHandle h) { return Run(h, [code](ImagingPage& p) { return p.Join(code); }); }
KAVELO_IMG_EXPORT WORD ImgMiterLimit(LONG limit, ImgHandle h) { return Run(h, [limit](ImagingPage& p) { return p.MiterLimit(limit); }); }
// Three bytes are copied: red, green, blue. A null colour is left for the page to refuse, so the
// answer is the same whether or not the call is kept.
KAVELO_IMG_EXPORT WORD ImgColour(const BYTE* colour, DWORD selector, ImgHandle h) {
  return Run(h, [v = Copy(colour, 3), selector, null = colour == nullptr](ImagingPage& p) {
    return p.Colour(null ? nullptr : v.data(), selector);
  });
}
// A null pattern is a valid call: it switches the pattern off, and there are no pixels to copy.
KAVELO_IMG_EXPORT WORD ImgPattern(const ImgPixels* pattern, DWORD twoColours, ImgHandle h) {
  if (!pattern) return Run(h, [twoColours](ImagingPage& p) { return p.Pattern(nullptr, twoColours); });
  const OwnedPixels owned(*pattern);
  return Run(h, [owned, twoColours](ImagingPage& p) { return p.Pattern(&owned.pixels, twoColours); }, owned.copied);
}
KAVELO_IMG_EXPORT WORD ImgRasterCode(LONG code, ImgHandle h) { return Run(h, [code](ImagingPage& p) { return p.RasterCode(code); }); }
KAVELO_IMG_EXPORT WORD ImgSetTransform(const ImgTransform* t, ImgHandle h) {
  if (!t) return kImgBadArgument;
  return Run(h, [t = *t](ImagingPage& p) { return p.SetTransform(t); });
}
KAVELO_IMG_EXPORT WORD ImgMoveOrigin(LONG dx, LONG dy, ImgHandle h) { return Run(h, [dx, dy](ImagingPage& p) { return p.MoveOrigin(dx, dy); }); }
KAVELO_IMG_EXPORT WORD ImgScale(float scale, ImgHandle h) { return Run(h, [scale](ImagingPage& p) { return p.Scale(scale); }); }
KAVELO_IMG_EXPORT WORD ImgClipPath(LONG mode, LONG, ImgHandle h) { return Run(h, [mode](ImagingPage& p) { return p.ClipPath(mode); }); }
KAVELO_IMG_EXPORT WORD ImgSaveClip(ImgHandle h) { return Run(h, [](ImagingPage& p) { return p.SaveClip(); }); }
KAVELO_IMG_EXPORT WORD ImgRestoreClip(ImgHandle h) { return Run(h, [](ImagingPage& p) { return p.RestoreClip(); }); }
KAVELO_IMG_EXPORT WORD ImgStroke(ImgHandle h) { return Run(h, [](ImagingPage& p) { return p.Stroke(); }); }
KAVELO_IMG_EXPORT WORD ImgFill(LONG mode, ImgHandle h) { return Run(h, [mode](ImagingPage& p) { return p.Fill(mode); }); }
KAVELO_IMG_EXPORT WORD ImgPixel(LONG x, LONG y, ImgHandle h) { return Run(h, [x, y](ImagingPage& p) { return p.Pixel(x, y); }); }
// The image is passed on with the caller's own descriptor instead of being copied whole here as
// patterns and glyphs are; RunImage takes the place of Run for it.
KAVELO_IMG_EXPORT WORD ImgImage(const ImgPixels* image, LONG x, LONG y, LONG w, LONG hh, ImgHandle h) {
  if (!image) return kImgBadArgument;
  return With(h, [&](BandPipeline& p) { return p.RunImage(*image, x, y, w, hh); });
}
KAVELO_IMG_EXPORT WORD ImgGlyph(const ImgPixels* glyph, LONG x, LONG y, DWORD, ImgHandle h) {
  if (!glyph) return kImgBadArgument;
  const OwnedPixels owned(*glyph);
  return Run(h, [owned, x, y](ImagingPage& p) { return p.Glyph(owned.pixels, x, y); }, owned.copied);
}
// Entries are 4 bytes each, so 16 colours copy 64 bytes. A count above 256 copies nothing, because
// Palette refuses it before reading an entry.
KAVELO_IMG_EXPORT WORD ImgPalette(DWORD count, const BYTE* entries, void** result, ImgHandle h) {
  // The caller's result is answered by the first run of the call, on the
  // handle's own page, before this returns.
  return Run(h, [v = Copy(entries, count <= 256 ? 4 * std::size_t{count} : 0), null = !entries, count, result,
                 answer = true](ImagingPage& p) mutable {
    // Later runs of a kept call pass null, so they neither overwrite the caller's answer with
    // another page's table nor write through a pointer that may be gone by then.
    void** to = answer ? result : nullptr;
    answer = false;
    return p.Palette(count, null ? nullptr : v.data(), to);
  });
}
