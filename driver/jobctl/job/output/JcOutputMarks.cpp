// Clips, opaque text boxes and glyphs of the output module.

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputDraw.h"
#include "platform/base/types/ByteOrder.h"

namespace {

bool Ok(WORD code) { return code == kImgOk; }

// The cache is the module's own, so a code sent while drawing an image is also known here, and the
// other way round.
bool SendCode(JcOutputModule* m, WORD code) {
  if (m->state.cache.rasterCode == code) return true;
  if (!Ok(m->img.rasterCode(code, m->imaging))) return false;
  m->state.cache.rasterCode = code;
  return true;
}

// The top byte is cut off before the comparison, so a negative cached value never matches and
// forces a send. The low byte goes first: 0x123456 is sent as 0x56, 0x34, 0x12.
bool SendFill(JcOutputModule* m, DWORD colour) {
  colour &= 0xFFFFFF;
  if (m->state.cache.fillColour == static_cast<LONG>(colour)) return true;
  const BYTE bytes[3] = {static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8), static_cast<BYTE>(colour >> 16)};
  if (!Ok(m->img.colour(bytes, 0, m->imaging))) return false;
  m->state.cache.fillColour = static_cast<LONG>(colour);
  return true;
}

// The cached brush style is dropped along with the pattern, since it described what has just been
// cleared. Nothing in the state changes if the imaging call fails.
bool ClearPattern(JcOutputModule* m) {
  if (!m->state.patternActive) return true;
  if (!Ok(m->img.pattern(nullptr, 1, m->imaging))) return false;
  m->state.patternActive = false;
  m->state.cache.brushStyle = -1;
  return true;
}

// Bit 0x01 of the second byte sets a clip rectangle, and without it the clip is removed. Bit 0x80
// says that the coordinates are 32-bit.
int OpClip(JcJobContext* job, const BYTE* record) {
  JcOutputModule* m = job->outputModule;
  JcOutputState& s = m->state;
  if (!(record[1] & 0x01)) {
    if (s.outstandingClips > 0) {
      // Restoring takes the clip away but also uses up the saved level, so a new one is saved at
      // once. outstandingClips thus stays right for the code that later undoes the clips.
      if (!Ok(m->img.restoreClip(m->imaging)) || !Ok(m->img.saveClip(m->imaging))) return 0;
    }
    s.clipState = kClipRemoved;
    s.lastPoint[0] = s.lastPoint[1] = 0;
    return 1;
  }
  const bool wide = record[1] & 0x80;
  auto at = [&](int i) -> LONG {
    return wide ? static_cast<LONG>(LoadLE32(record + 4 + 4 * i)) : static_cast<SHORT>(LoadLE16(record + 4 + 2 * i));
  };
  const JcRect r{at(0), at(1), at(2), at(3)};
  // An all-zero rectangle is ignored, and so is a repeat of the current one. After a removal the
  // state is no longer kClipRectangle, so the same rectangle is sent again.
  if (r == JcRect{} || (s.clipState == kClipRectangle && r == s.lastClip)) return 1;
  const LONG width = r.right - r.left, height = r.bottom - r.top;
  if (width != 0 && height != 0) {
    if (!Ok(m->img.rectangle(r.left, r.top, width, height, m->imaging))) return 0;
  } else {
    // A rectangle without width or height becomes a closed figure of one point, so that clipPath
    // still has a path to work on: 10, 20, 10, 50 gives the point 10, 20.
    const LONG point[2] = {r.left, r.top};
    if (!Ok(m->img.moveTo32(r.left, r.top, m->imaging)) || !Ok(m->img.lineTo32(point, 1, m->imaging)) ||
        !Ok(m->img.closeFigure(m->imaging))) {
      return 0;
    }
  }
  if (!Ok(m->img.clipPath(0, 0, m->imaging))) return 0;
  // Recorded only after clipPath has succeeded; otherwise a repeat of the record would be skipped
  // though its clip was not set.
  s.clipState = kClipRectangle;
  s.lastClip = r;
  return 1;
}

// Fills the box behind text with its own colour. A missing or empty box is a success with nothing
// drawn, and the imaging state is left alone.
int TextBox(JcJobContext* job, const BYTE* box, bool wide) {
  if (!box) return 1;
  JcOutputModule* m = job->outputModule;
  auto at = [&](int i) -> LONG {
    return wide ? static_cast<LONG>(LoadLE32(box + 4 * i)) : static_cast<SHORT>(LoadLE16(box + 2 * i));
  };
  const LONG left = at(0), top = at(1), right = at(2), bottom = at(3);
  if (left == right || top == bottom) return 1;
  // The colour follows the four coordinates: 4 times 2 bytes, or 4 times 4.
  const DWORD colour = LoadLE32(box + (wide ? 16 : 8));
  if (!ClearPattern(m) || !SendFill(m, colour)) return 0;
  m->state.pathNesting = 0;
  if (!Ok(m->img.rectangle(left, top, right - left, bottom - top, m->imaging)) || !SendCode(m, 0xF0) ||
      !Ok(m->img.fill(0, m->imaging))) {
    return 0;
  }
  m->state.lastSegmentType = -1;
  return 1;
}

int OpTextBox16(JcJobContext* job, const BYTE*, const BYTE*, const BYTE* box, const BYTE*) {
  return TextBox(job, box, false);
}
int OpTextBox32(JcJobContext* job, const BYTE*, const BYTE*, const BYTE* box, const BYTE*) {
  return TextBox(job, box, true);
}

// A cached glyph carries its slot word in its first word; the bitmap is
// drawn whatever that word says.
int Glyphs(JcJobContext* job, const BYTE* record, const BYTE* glyph, bool wide) {
  JcOutputModule* m = job->outputModule;
  if (!glyph) return 0;
  if (!ClearPattern(m) || !SendFill(m, m->state.textColour)) return 0;
  // A nonzero size word means the short header: 16-bit width and height, with the bits from byte
  // 8. Zero means that size, width and height follow as 32-bit values and the bits start at byte
  // 16.
  const DWORD dataSize = LoadLE16(glyph + 2);
  DWORD bytes = 0, width = 0, height = 0;
  const BYTE* bits = nullptr;
  if (dataSize != 0) {
    bytes = dataSize;
    width = static_cast<SHORT>(LoadLE16(glyph + 4));
    height = static_cast<SHORT>(LoadLE16(glyph + 6));
    bits = glyph + 8;
  } else {
    bytes = LoadLE32(glyph + 4);
    width = LoadLE32(glyph + 8);
    height = LoadLE32(glyph + 12);
    bits = glyph + 16;
  }
  // The row length below is found by dividing by the height, so zero must be turned away first.
  if (height == 0) return 0;
  const LONG x = wide ? static_cast<LONG>(LoadLE32(record + 8)) : static_cast<SHORT>(LoadLE16(record + 4));
  const LONG y = wide ? static_cast<LONG>(LoadLE32(record + 12)) : static_cast<SHORT>(LoadLE16(record + 6));
  // The glyph has no stride of its own: 64 bytes in 16 rows make 4 bytes a row, one bit per pixel.
  const ImgPixels pixels{bits, width, height, bytes / height, 1};
  return Ok(m->img.glyph(&pixels, x, y, 0, m->imaging)) ? 1 : 0;
}

int OpGlyphs16(JcJobContext* job, const BYTE* record, const BYTE* glyph, JcOutputModule*) {
  return Glyphs(job, record, glyph, false);
}
int OpGlyphs32(JcJobContext* job, const BYTE* record, const BYTE* glyph, JcOutputModule*) {
  return Glyphs(job, record, glyph, true);
}

}  // namespace

// Called by JcFillDrawingOps; it sets just these five entries and leaves the rest of the table as
// it is.
void JcFillMarkOps(JcOutputOps* ops) {
  ops->clip = &OpClip;
  ops->textBox16 = &OpTextBox16;
  ops->textBox32 = &OpTextBox32;
  ops->glyphs16 = &OpGlyphs16;
  ops->glyphs32 = &OpGlyphs32;
}
