// The state records of the output module and the selection of the pen and
// the brush into the imaging module.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputDraw.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/flow/JcSheetLayout.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Keeps the mix, pen, brush and text colour of the latest state records and brings pen and brush
// into the imaging module when something is drawn. The record operations only store values in
// JcOutputState; JcSelectPen and JcSelectBrush later compare them with the cache and send what
// differs. Pen and brush share one colour slot and the pattern setting, so a caller must select
// the one it needs right before painting. JcOutputService supplies hatch bitmaps and dash lengths,
// and the two converters turn pattern bitmaps into tightly packed rows.
constexpr BYTE kTernaryOfBinary[16] = {0x00, 0x05, 0x0A, 0x0F, 0x50, 0x55, 0x5A, 0x5F,
                                       0xA0, 0xA5, 0xAA, 0xAF, 0xF0, 0xF5, 0xFA, 0xFF};

// Codes 1 to 16 index the table; anything else, 0 included, gives 0xF0, the same as code 13.
WORD Ternary(BYTE binary) { return binary >= 1 && binary <= 16 ? kTernaryOfBinary[binary - 1] : 0xF0; }

bool Ok(WORD code) { return code == kImgOk; }

// Sends a colour word (three bytes, lowest first) when the cache differs.
bool SendColour(JcOutputModule* m, DWORD colour, DWORD selector) {
  // Selector 0 is the slot that pens, brushes and single pixels share; the cache therefore
  // describes what the module holds, not whose colour it is.
  LONG& cached = selector == 0 ? m->state.cache.fillColour : m->state.cache.backColour;
  // The top byte is dropped before comparing, so that stray bits there cannot cause a needless
  // send. 0x112233 goes out as the bytes 0x33, 0x22, 0x11.
  colour &= 0xFFFFFF;
  if (cached == static_cast<LONG>(colour)) return true;
  const BYTE bytes[3] = {static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour >> 16)};
  if (!Ok(m->img.colour(bytes, selector, m->imaging))) return false;
  cached = static_cast<LONG>(colour);
  return true;
}

// The cached field must be the one that belongs to fn, since it stands for the module's current
// value. It changes only on success, so a refused value is sent again next time.
bool SendValue(JcOutputModule* m, ImgValueFn fn, LONG& cached, LONG value) {
  if (cached == value) return true;
  if (!Ok(fn(value, m->imaging))) return false;
  cached = value;
  return true;
}

// The pen's extent down the page, in page pixels, for the pen of a record
// whose width counts pixels across the page: pens are round on paper, so
// where the page's two resolutions differ (1440 x 720 dpi) the pen is an
// ellipse in pixels. A page turned a quarter onto the paper has the
// device's resolutions the other way round, also in the preview, which
// draws the sheet unturned. 0 (as high as wide) for thin pens and square
// pixels.
LONG PenHeight(const JcJobContext* job, LONG width) {
  const JcSheetResolution r = JcSheetResolutionOf(job);
  if (width <= 1 || r.x <= 0 || r.y <= 0 || r.x == r.y) return 0;
  // Rounded to the nearest pixel and at least 1; the product is formed in 64 bits so that it
  // cannot overflow. A width of 6 at 1440 x 720 gives (6 * 720 + 720) / 1440 = 3.
  return std::max<LONG>(1, static_cast<LONG>((std::int64_t{width} * r.y + r.x / 2) / r.x));
}

// A palette entry (blue, green, red, 0) as a record colour word.
DWORD PaletteColour(const BYTE* bitmap, DWORD index) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  // An index beyond the palette gives black instead of reading into the pixel rows.
  if (4 * (index + 1) > h.paletteBytes) return 0;
  const BYTE* e = bitmap + kBitmapHeaderSize + 4 * index;
  return e[2] | (e[1] << 8) | (static_cast<DWORD>(e[0]) << 16);
}

int OpMix(JcJobContext* job, const BYTE* record) {
  JcOutputState& s = job->outputModule->state;
  s.mix = LoadLE16(record + 2);
  // The low byte is the foreground mix, the high byte the background mix: 0x0B0D gives the codes
  // 0xF0 and 0xAA. Drawing compares the two codes to decide whether a brush paints its second
  // colour too.
  s.foregroundCode = Ternary(static_cast<BYTE>(s.mix));
  s.backgroundCode = Ternary(static_cast<BYTE>(s.mix >> 8));
  return 1;
}

// Stores the pen without sending anything; the imaging module learns of it when JcSelectPen runs.
int OpPen(JcJobContext* job, const BYTE* record) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  s.penStyle = LoadLE16(record + 2);
  s.miterLimit = LoadLE16(record + 4);
  s.penWidth = LoadLE16(record + 6);
  s.penColourA = LoadLE32(record + 8) & 0xFFFFFF;
  s.penColourB = LoadLE32(record + 12) & 0xFFFFFF;
  // Lengths of an earlier pen must not outlive it; only style 7 brings its own.
  s.dashes.clear();
  if ((s.penStyle & 0xF) == 7) {
    const DWORD count = LoadLE32(record + 16);
    // A thin pen's dashes count 1/72 inch along the line, given in pixels
    // across the page (as the imaging module counts them).
    const DWORD unit = (s.penStyle & 0x70) ? 1 : static_cast<DWORD>(JcSheetResolutionOf(job).x) / 72;
    try {
      // The count comes from the record, so a failed allocation is reported as 0 instead of
      // letting the exception leave through the operation table.
      s.dashes.resize(count);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    // At 1440 pixels per inch a thin pen's unit is 20, so a length of 3 becomes 60 pixels.
    for (DWORD i = 0; i < count; ++i) s.dashes[i] = LoadLE32(record + 20 + 4 * i) * unit;
  }
  return 1;
}

int OpBrush(JcJobContext* job, const BYTE* record) {
  JcOutputState& s = job->outputModule->state;
  s.brushStyle = record[2];
  s.hatch = record[3];
  s.brushColourA = LoadLE32(record + 4) & 0xFFFFFF;
  s.brushColourB = LoadLE32(record + 8) & 0xFFFFFF;
  s.pattern.clear();
  if (s.brushStyle == 3) {
    const DWORD size = LoadLE32(record + 12);
    try {
      // The bitmap is copied because JcSelectBrush reads it later, when the record itself may be
      // gone.
      s.pattern.assign(record + 16, record + 16 + size);
    } catch (const std::bad_alloc&) {
      return 0;
    }
  }
  return 1;
}

int OpTextColour(JcJobContext* job, const BYTE* record) {
  // Bytes 1 to 3 of the record form the colour word, lowest first, in the same layout as the pen
  // and brush colours.
  job->outputModule->state.textColour = record[1] | (record[2] << 8) | (static_cast<DWORD>(record[3]) << 16);
  return 1;
}

}  // namespace

// For a hatch the result is the width in the high word and the height in the low word, for dashes
// the number of lengths, and 0 for a dash index or kind it does not know. With a null output it
// only reports the size, so a caller can ask first and allocate then.
DWORD JcOutputService(const JcServiceRequest* request) {
  if (request->kind == 1) {
    // A hatch is drawn on a grid of 16 by 16 cells, each enlarged to e by g pixels. At 1440 x 720
    // that is 4 by 2, so the bitmap is 64 by 32 pixels with rows of 8 bytes and the result is
    // 0x00400020.
    const DWORD e = std::max<DWORD>(request->resolutionX / 360, 1), g = std::max<DWORD>(request->resolutionY / 360, 1);
    const DWORD width = 16 * e, height = 16 * g, rowBytes = (width + 7) / 8;
    if (auto* out = static_cast<BYTE*>(request->output)) {
      std::memset(out, 0, static_cast<std::size_t>(rowBytes) * height);
      for (DWORD r = 0; r < 16; ++r) {
        for (DWORD c = 0; c < 16; ++c) {
          bool on = false;
          switch (request->index) {
            case 0: on = r == 7 || r == 8; break;
            case 1: on = c == 7 || c == 8; break;
            // Diagonals are two cells thick, and the modulo wraps them round the edge so that
            // neighbouring tiles join without a break.
            case 2: on = c == r || c == (r + 1) % 16; break;
            case 3: on = c == (14 + 16 - r) % 16 || c == (15 + 16 - r) % 16; break;
            case 4: on = r == 7 || r == 8 || c == 7 || c == 8; break;
            case 5:
              on = c == r || c == (r + 1) % 16 || c == (15 + 16 - r) % 16 || c == (16 + 16 - r) % 16;
              break;
            default: break;
          }
          if (!on) continue;
          for (DWORD y = r * g; y < (r + 1) * g; ++y) {
            // The highest bit of a byte is its leftmost pixel, so pixel 0 sets 0x80 and pixel 7
            // sets 0x01.
            for (DWORD x = c * e; x < (c + 1) * e; ++x) out[y * rowBytes + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
          }
        }
      }
    }
    return (width << 16) | height;
  }
  if (request->kind == 2) {
    const DWORD res = request->resolutionX;
    // Lengths grow with the resolution: at 1440 a dot is 60 and a dash 180 pixels, plus the pen
    // width. Below 360 they stay at 15 and 45, the values that 360 itself gives.
    const DWORD dot = (res >= 360 ? res / 24 : 15) + request->penWidth;
    const DWORD dash = (res >= 360 ? res / 8 : 45) + request->penWidth;
    std::vector<DWORD> lengths;
    // No style yields more than six lengths, which is the size of the buffer JcSelectPen passes; a
    // longer pattern would need a larger buffer there.
    switch (request->index) {
      case 1: lengths = {dash, dot}; break;
      case 2: lengths = {dot, dot}; break;
      case 3: lengths = {dash, dot, dot, dot}; break;
      case 4: lengths = {dash, dot, dot, dot, dot, dot}; break;
      default: return 0;
    }
    if (request->output) std::memcpy(request->output, lengths.data(), lengths.size() * sizeof(DWORD));
    return static_cast<DWORD>(lengths.size());
  }
  return 0;
}

// Sends the stored pen, with its second colour if colourB is set. Returns -1 on failure, 5 for an
// invisible pen and otherwise the style, with styles above 8 reported as 0 because they are drawn
// solid.
int JcSelectPen(JcJobContext* job, int colourB) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  const int style = s.penStyle & 0xF;
  JcOutputCache& cache = s.cache;
  // Style 7 is sent each time because its lengths can change while the style number stays the
  // same.
  if (style == 7 || style != cache.penStyle || colourB == 1) {
    if (style == 5) {
      // Nothing is sent for an invisible pen, but noting the 5 makes the next visible style send
      // its dashes again.
      cache.penStyle = style;
      return 5;
    }
    std::vector<DWORD> lengths;
    if (style >= 1 && style <= 4) {
      // Dash lengths count pixels across the page.
      DWORD buffer[6];
      const JcSheetResolution r = JcSheetResolutionOf(job);
      const JcServiceRequest request{m->modelHigh, m->modelLow, static_cast<DWORD>(r.x), static_cast<DWORD>(r.y),
                                     s.penWidth, 2, static_cast<DWORD>(style), buffer};
      lengths.assign(buffer, buffer + JcOutputService(&request));
    } else if (style == 7) {
      lengths = s.dashes;
    } else if (style == 8) {
      lengths = {1, 1};
    }
    if ((style == 7 || style == 8) && ((s.penStyle & 0x80) || colourB == 1)) {
      // An empty dash in front and an empty gap behind make the line begin with a gap: {1, 1}
      // becomes {0, 1, 1, 0}.
      lengths.insert(lengths.begin(), 0);
      lengths.push_back(0);
    }
    if (!Ok(m->img.dashes(lengths.empty() ? nullptr : lengths.data(), static_cast<DWORD>(lengths.size()), 0,
                          m->imaging))) {
      return -1;
    }
    cache.penStyle = style;
  }
  // A pattern left by a brush would also colour the stroke. Once it is off, the cached brush style
  // of -1 forces the next JcSelectBrush to send its pattern again.
  if (s.patternActive) {
    if (!Ok(m->img.pattern(nullptr, 1, m->imaging))) return -1;
    s.patternActive = false;
    cache.twoColours = 1;
    cache.brushStyle = -1;
  }
  // A pen one pixel wide is sent as width 0, and PenHeight then gives 0 for it as well.
  const LONG width = s.penWidth == 1 ? 0 : s.penWidth;
  const DWORD cap = (s.penStyle >> 8) & 0xF;
  const DWORD join = (s.penStyle >> 12) & 0xF;
  // Cap and join sit in the two nibbles above the low byte of the style. Style 0x2207 is thus
  // style 7 with cap 2, sent as 0, and join 2, sent as 2, the one join for which the miter limit
  // matters.
  const LONG capCode = cap == 1 ? 2 : cap == 2 ? 0 : 1;
  const LONG joinCode = join == 1 ? 1 : join == 2 ? 2 : 0;
  if (!SendValue(m, m->img.penWidth, cache.penWidth, width) || !SendValue(m, m->img.endCap, cache.endCap, capCode) ||
      !SendValue(m, m->img.join, cache.join, joinCode)) {
    return -1;
  }
  // An imaging module without the pen's height draws every pen round.
  if (m->img.penHeight && !SendValue(m, m->img.penHeight, cache.penHeight, PenHeight(job, width))) return -1;
  // Dash lengths count pixels across the page; with the page's two
  // resolutions the imaging module gives a line down the page its dashes
  // as long on paper.
  if (m->img.pageResolution) {
    const JcSheetResolution r = JcSheetResolutionOf(job);
    // Both resolutions are packed into one value so that a single comparison notices a change in
    // either: 1440 x 720 becomes 0x05A002D0.
    const LONG both = static_cast<LONG>((static_cast<DWORD>(r.x & 0xFFFF) << 16) | static_cast<DWORD>(r.y & 0xFFFF));
    if (cache.pageResolution != both) {
      if (!Ok(m->img.pageResolution(r.x, r.y, m->imaging))) return -1;
      cache.pageResolution = both;
    }
  }
  if (joinCode == 2 && s.miterLimit != 0 && !SendValue(m, m->img.miterLimit, cache.miterLimit, s.miterLimit)) return -1;
  if (!SendColour(m, colourB ? s.penColourB : s.penColourA, 0)) return -1;
  return style > 8 ? 0 : style;
}

// Returns -1 on failure, 1 for a brush that paints nothing, and otherwise the style used. With
// background 1 the second brush colour is sent too.
int JcSelectBrush(JcJobContext* job, int background) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  JcOutputCache& cache = s.cache;
  int style = s.brushStyle;
  // JcOutputService draws hatches 0 to 5 only; a higher number is treated as a solid brush, since
  // it would give an empty bitmap.
  if (style == 2 && s.hatch > 5) style = 0;
  DWORD fore = s.brushColourA, back = s.brushColourB;
  LONG flag = background;
  if (style == 3 && s.pattern.size() >= kBitmapHeaderSize && JcBitmapHeader::Read(s.pattern.data()).kind == kBitmap1) {
    // A one-bit pattern brings its colours in its own palette: entry 1 for set bits, entry 0 for
    // clear ones. Both are needed, so the caller's background choice is overridden.
    fore = PaletteColour(s.pattern.data(), 1);
    back = PaletteColour(s.pattern.data(), 0);
    flag = 1;
  }
  if (style == 1) flag = 0;
  const bool changed = cache.brushStyle != style || cache.twoColours != flag || (style == 2 && cache.hatch != s.hatch);
  // The cache does not record which bitmap a style 3 brush used, so such a pattern is sent at each
  // selection.
  if (changed || style == 3) {
    std::vector<BYTE> pixels;
    ImgPixels record{};
    bool withPattern = false;
    if (style == 2) {
      const JcServiceRequest size{m->modelHigh, m->modelLow, m->resolutionX, m->resolutionY, s.penWidth, 1, s.hatch,
                                  nullptr};
      // The first call asks for the dimensions alone, the second fills the buffer sized from them.
      const DWORD dims = JcOutputService(&size);
      const DWORD width = dims >> 16, height = dims & 0xFFFF, rowBytes = (width + 7) / 8;
      pixels.resize(static_cast<std::size_t>(rowBytes) * height);
      JcServiceRequest fill = size;
      fill.output = pixels.data();
      JcOutputService(&fill);
      record = ImgPixels{pixels.data(), width, height, rowBytes, 1};
      withPattern = true;
    } else if (style == 3) {
      // The header's sizes must be checked against the bytes at hand before any row is read.
      if (s.pattern.size() < kBitmapHeaderSize || !JcBitmapFits(s.pattern.data(), s.pattern.size())) return -1;
      const JcBitmapHeader h = JcBitmapHeader::Read(s.pattern.data());
      DWORD rowBytes = 0;
      if (h.kind == kBitmap1) {
        rowBytes = (h.width + 7) / 8;
        const BYTE* rows = s.pattern.data() + kBitmapHeaderSize + h.paletteBytes;
        pixels.resize(static_cast<std::size_t>(rowBytes) * h.height);
        // Source rows are h.stride bytes apart, while the record describes rows without padding,
        // so they are copied one by one. A width of 10 pixels needs 2 bytes a row.
        for (DWORD y = 0; y < h.height; ++y) std::memcpy(pixels.data() + y * rowBytes, rows + std::size_t{h.stride} * y, rowBytes);
        record = ImgPixels{pixels.data(), h.width, h.height, rowBytes, 1};
      } else if (h.kind == kBitmap8Grey) {
        pixels = JcPatternToGrey(s.pattern.data(), &rowBytes);
        record = ImgPixels{pixels.data(), h.width, h.height, rowBytes, kImgGrey8};
      } else {
        pixels = JcPatternToRgb(s.pattern.data(), &rowBytes);
        record = ImgPixels{pixels.data(), h.width, h.height, rowBytes, 24};
      }
      // Empty pixels mean a bitmap kind the converter does not handle, or one without width or
      // height.
      if (pixels.empty()) return -1;
      withPattern = true;
    }
    // A solid or empty brush passes null, which switches off the pattern of the brush before.
    if (!Ok(m->img.pattern(withPattern ? &record : nullptr, static_cast<DWORD>(flag), m->imaging))) return -1;
    // JcSelectPen relies on this flag to know that it must remove the pattern before a stroke.
    s.patternActive = withPattern;
    cache.brushStyle = style;
    cache.hatch = s.hatch;
    cache.twoColours = flag;
  }
  if (style == 1) return 1;
  // The colours are checked even when the pattern was unchanged, because a pen or a single pixel
  // may have used slot 0 in between.
  if (!SendColour(m, fore, 0)) return -1;
  if (flag == 1 && !SendColour(m, back, 1)) return -1;
  return style;
}

// Gives four bytes a pixel, red, green, blue and 0, in rows of 4 * width bytes. For other bitmap
// kinds the result is empty and rowBytes is left unset. The caller must have checked that the
// bitmap is complete.
std::vector<BYTE> JcPatternToRgb(const BYTE* bitmap, DWORD* rowBytes) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  const BYTE* palette = bitmap + kBitmapHeaderSize;
  const BYTE* rows = palette + h.paletteBytes;
  const DWORD entries = h.paletteBytes / 4;
  if (h.kind != kBitmap4 && h.kind != kBitmap8Palette && h.kind != kBitmap24 && h.kind != kBitmap24RedFirst &&
      h.kind != kBitmap32Fields) {
    return {};
  }
  *rowBytes = 4 * h.width;
  std::vector<BYTE> out(static_cast<std::size_t>(*rowBytes) * h.height, 0);
  for (DWORD y = 0; y < h.height; ++y) {
    const BYTE* row = rows + std::size_t{h.stride} * y;
    BYTE* to = out.data() + std::size_t{*rowBytes} * y;
    for (DWORD x = 0; x < h.width; ++x) {
      BYTE r = 0, g = 0, b = 0;
      if (h.kind == kBitmap4 || h.kind == kBitmap8Palette) {
        // Of two 4-bit pixels the left one is in the high half: byte 0xA3 holds index 10, then
        // index 3.
        const DWORD index = h.kind == kBitmap4 ? (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF) : row[x];
        // An index past the palette leaves the pixel black.
        if (index < entries) {
          b = palette[4 * index];
          g = palette[4 * index + 1];
          r = palette[4 * index + 2];
        }
      } else if (h.kind == kBitmap24) {
        b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
      } else if (h.kind == kBitmap24RedFirst) {
        r = row[3 * x], g = row[3 * x + 1], b = row[3 * x + 2];
      } else {
        b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2];
      }
      to[4 * x] = r;
      to[4 * x + 1] = g;
      to[4 * x + 2] = b;
    }
  }
  return out;
}

// Gives one byte a pixel in rows of exactly width bytes, without the source's padding. Kinds other
// than these three return an empty result and leave rowBytes unset.
std::vector<BYTE> JcPatternToGrey(const BYTE* bitmap, DWORD* rowBytes) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  const BYTE* palette = bitmap + kBitmapHeaderSize;
  const BYTE* rows = palette + h.paletteBytes;
  const DWORD entries = h.paletteBytes / 4;
  if (h.kind != kBitmap4 && h.kind != kBitmap8Palette && h.kind != kBitmap8Grey) return {};
  *rowBytes = h.width;
  std::vector<BYTE> out(static_cast<std::size_t>(h.width) * h.height, 0);
  for (DWORD y = 0; y < h.height; ++y) {
    const BYTE* row = rows + std::size_t{h.stride} * y;
    for (DWORD x = 0; x < h.width; ++x) {
      BYTE v = 0;
      if (h.kind == kBitmap8Grey) {
        v = row[x];
      } else {
        const DWORD index = h.kind == kBitmap4 ? (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF) : row[x];
        // Only the red byte of the palette entry is taken, so the result is a true grey just where
        // the entry's three colour bytes are equal.
        v = index < entries ? palette[4 * index + 2] : 0;
      }
      out[std::size_t{h.width} * y + x] = v;
    }
  }
  return out;
}

void JcFillStateOps(JcOutputOps* ops) {
  ops->mix = &OpMix;
  ops->pen = &OpPen;
  ops->brush = &OpBrush;
  ops->textColour = &OpTextColour;
}
