/*
 * Works out from the job's settings how pages and poster tiles share a sheet, without changing the
 * job. JcSheetResolutionOf decides which resolution belongs to which sheet axis, and the length
 * conversions for margins and tiles build on it. JcPosterTileOffset takes the overlap and trim
 * from JcPosterMarginsOf off the sheet to get the step from one tile to the next.
 */
#include "driver/jobctl/job/flow/JcSheetLayout.h"

#include <cmath>
#include <cstdint>

#include "driver/jobctl/job/pages/JcJobContext.h"

JcSheetResolution JcSheetResolutionOf(const JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  const LONG rx = s.U16(jcs::kResolutionX), ry = s.U16(jcs::kResolutionY);
  // As the output module turns the sheet onto the device at page start
  // (and would turn the preview's).
  const bool portrait = s.U16(jcs::kOrientation) == 1;
  // Rotation and sheetTurned each flip the orientation, so together they cancel. Landscape at 1440
  // x 720 with neither set gives x 720 and y 1440.
  const bool upright = (s.U16(jcs::kRotate) != 0 ? !portrait : portrait) != job->sheetTurned;
  return upright ? JcSheetResolution{rx, ry} : JcSheetResolution{ry, rx};
}

LONG JcSheetPixels(LONG value360, LONG resolution) {
  return static_cast<LONG>(static_cast<std::int64_t>(value360) * resolution / 360);
}

// Compares across / r.x with down / r.y by cross-multiplying, which loses no fractions. At 1440 x
// 720, 2000 across against 1100 down is 1440000 against 1584000, so false; equal lengths are false
// too.
bool JcLongerAcross(const JcSheetResolution& r, std::int64_t across, std::int64_t down) {
  return across * r.y > down * r.x;
}

JcSheetPixelPair JcDeviceAcrossOnSheet(const JcJobContext* job, LONG pixels) {
  const LONG across = JcSettings(job).U16(jcs::kResolutionX);
  if (across <= 0) return JcSheetPixelPair{pixels, pixels};
  const JcSheetResolution r = JcSheetResolutionOf(job);
  // With 1440 across the device and a turned sheet of 720 x 1440, 100 pixels become 50 along x and
  // 100 along y.
  return JcSheetPixelPair{static_cast<LONG>(std::int64_t{pixels} * r.x / across),
                       static_cast<LONG>(std::int64_t{pixels} * r.y / across)};
}

DWORD JcPagesPerSheet(const JcJobContext* job) {
  const CByteFields s = JcSettings(job);
  if (!(s.U16(jcs::kLayoutFlags) & kLayoutNup)) return 1;
  return s.U16(jcs::kNupKind) == 3 ? 4 : 2;
}

DWORD JcSlotOfPosition(const JcJobContext* job, DWORD position, DWORD pages) {
  const SHORT order = JcSettings(job).I16(jcs::kPageOrder);
  if (pages == 4) {
    // Indexed by position, giving the slot: under order 0 the second page goes to slot 2.
    static constexpr DWORD kOrder0[4] = {0, 2, 1, 3};
    static constexpr DWORD kOrder1[4] = {2, 0, 3, 1};
    static constexpr DWORD kOrder3[4] = {2, 3, 0, 1};
    const DWORD p = position & 3;
    switch (order) {
      case 0: return kOrder0[p];
      case 1: return kOrder1[p];
      case 3: return kOrder3[p];
      default: return p;
    }
  }
  if (pages == 2) return order == 5 ? 1 - (position & 1) : (position & 1);
  return 0;
}

DWORD JcTileCountOfPosterKind(SHORT kind) {
  switch (kind) {
    case -1: return 4;
    case -2: return 9;
    case -3: return 16;
    case -4: return 2;
    default: return 1;
  }
}

DWORD JcTileColumns(DWORD tileCount) { return static_cast<DWORD>(std::sqrt(static_cast<double>(tileCount))); }

JcPosterMargins JcPosterMarginsOf(const JcJobContext* job, bool withGuides) {
  const DWORD flags = JcSettings(job).U32(jcs::kPosterFlags);
  LONG overlap = 0, trim = 0;
  if ((flags & kPosterMargins) && (flags & kPosterWideMargins)) {
    overlap = 142;
    trim = 196;
  } else if (flags & kPosterMargins) {
    overlap = 100;
  }
  const JcSheetResolution r = JcSheetResolutionOf(job);
  // At 720 dpi the wide margins give an overlap of 284 pixels and a trim of 392; the guides add 12
  // to the overlap and leave the trim alone.
  JcPosterMargins m{JcSheetPixels(overlap, r.x), JcSheetPixels(overlap, r.y), JcSheetPixels(trim, r.x),
                    JcSheetPixels(trim, r.y)};
  if (withGuides && (flags & kPosterGuides)) {
    m.overlapX += JcSheetPixels(6, r.x);
    m.overlapY += JcSheetPixels(6, r.y);
  }
  return m;
}

void JcPosterTileOffset(const JcJobContext* job, DWORD tile, LONG offset[2]) {
  offset[0] = offset[1] = 0;
  if (!JcHasJobFlag(job, kJobPoster)) return;
  const CByteFields s = JcSettings(job);
  const JcPosterMargins m = JcPosterMarginsOf(job, true);
  const DWORD W = s.U32(jcs::kSheetWidth), H = s.U32(jcs::kSheetHeight);
  LONG tw = static_cast<LONG>(W) - m.trimX - m.overlapX;
  LONG th = static_cast<LONG>(H) - m.trimY - m.overlapY;
  // A set sheet area gives the step directly, with no overlap or trim taken off.
  if (s.U32(jcs::kSheetFlags) & kSheetArea) {
    const bool portrait = s.I16(jcs::kOrientation) == 1;
    tw = portrait ? s.I32(jcs::kAreaWidth) : s.I32(jcs::kAreaHeight);
    th = portrait ? s.I32(jcs::kAreaHeight) : s.I32(jcs::kAreaWidth);
  }
  if (job->tileCount == 2) {
    // Two tiles follow each other along the sheet's shorter side on paper. This case comes first
    // because JcTileColumns(2) is 1.
    if (JcLongerAcross(JcSheetResolutionOf(job), W, H)) {
      offset[1] = static_cast<LONG>(tile & 1) * th;
    } else {
      offset[0] = static_cast<LONG>(tile & 1) * tw;
    }
    return;
  }
  const DWORD n = JcTileColumns(job->tileCount);
  if (n == 0) return;
  // Tiles run row by row: tile 5 of 9 lies in column 2, row 1, counted from 0.
  offset[0] = static_cast<LONG>(tile % n) * tw;
  offset[1] = static_cast<LONG>(tile / n) * th;
}
