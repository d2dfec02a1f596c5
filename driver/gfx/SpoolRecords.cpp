/*
 * Turns the PDEV's page numbers, job settings and drawing calls into the binary records of the
 * spool stream. Each writer lays out a whole record and passes it to GfxWrite; a result of 0 means
 * the bytes did not go out, and callers stop there. Colour and mix are remembered in the PDEV
 * state, so a record goes out only on a change. Drawing records are counted there too: page start
 * clears the count and page end condenses it into a size class.
 */
#include "driver/gfx/SpoolRecords.h"

#include <cmath>
#include <cstring>

#include "driver/gfx/ByteFields.h"
#include "driver/gfx/RecordBuilder.h"
#include "driver/ui/settings/DevModeFields.h"
#include "platform/print/engine/EngServices.h"

namespace {

// Fills a field of exactly 2 * `chars` bytes. At most `chars` - 1 characters are copied, so a
// 64-character field holds 63 and still ends in a zero. Null text gives a field of zeros.
void PutWide(CRecordBuilder& record, const WCHAR* text, std::size_t chars) {
  std::size_t i = 0;
  for (; i + 1 < chars && text && text[i]; ++i) record.U16(text[i]);
  record.Zeros(2 * (chars - i));
}

// Passes the write result through and counts only records that went out. Page, job, image header
// and pass-through records bypass it.
DWORD Count(GfxPdev* pdev, DWORD written, DWORD records = 1) {
  if (written) pdev->state.records += records;
  return written;
}

// 2.5 gives 3 and -2.5 gives -3, where a plain cast would cut both to 2 and -2.
LONG RoundHalfAway(double v) { return static_cast<LONG>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

}  // namespace

bool GfxScaling(const GfxPdev* pdev) {
  return CByteFields(const_cast<BYTE*>(pdev->jobSettings)).U32(js::kPrivateFlags) & kJsPrivateScaling;
}
double GfxScaleX(const GfxPdev* pdev) { return CByteFields(const_cast<BYTE*>(pdev->jobSettings)).Double(js::kScaleFactorX); }
double GfxScaleY(const GfxPdev* pdev) { return CByteFields(const_cast<BYTE*>(pdev->jobSettings)).Double(js::kScaleFactorY); }

LONG GfxFixToX(const GfxPdev* pdev, FIX value) {
  return (GfxScaling(pdev) ? static_cast<LONG>(value * GfxScaleX(pdev)) : value) >> 4;
}
LONG GfxFixToY(const GfxPdev* pdev, FIX value) {
  return (GfxScaling(pdev) ? static_cast<LONG>(value * GfxScaleY(pdev)) : value) >> 4;
}
LONG GfxScalePixelX(const GfxPdev* pdev, LONG value) {
  return GfxScaling(pdev) ? static_cast<LONG>(value * GfxScaleX(pdev)) : value;
}
LONG GfxScalePixelY(const GfxPdev* pdev, LONG value) {
  return GfxScaling(pdev) ? static_cast<LONG>(value * GfxScaleY(pdev)) : value;
}

// Gives records / 13000, capped at 127, by binary subtraction from the highest bit down. For 40000
// records, 26000 sets bit 1, the remaining 14000 sets bit 0, and the class is 3.
BYTE GfxSizeClass(DWORD records) {
  BYTE size = 0;
  for (int bit = 6; bit >= 0; --bit) {
    const DWORD threshold = 13000u << bit;
    if (records >= threshold) {
      size |= static_cast<BYTE>(1u << bit);
      records -= threshold;
    }
  }
  return size;
}

DWORD GfxWrite(GfxPdev* pdev, const void* bytes, std::size_t length) {
  return pdev->stream ? OstWrite(pdev->stream, bytes, static_cast<DWORD>(length)) : 0;
}

// Also updates the PDEV: the kept paper size and the header paper size in `page` change with each
// build.
std::vector<BYTE> GfxBuildJobRecord(GfxPdev* pdev, int first) {
  const CByteFields settings(pdev->jobSettings);
  const bool scaling = GfxScaling(pdev);
  const double sx = GfxScaleX(pdev), sy = GfxScaleY(pdev);
  const bool ownDevMode = pdev->devModeExtra == kDriverExtraSize;
  GfxPageNumbers& page = pdev->page;

  // The paper in pixels, in the page's orientation.
  DWORD paperWidth = 0, paperHeight = 0;
  // Only a DEVMODE with the driver's own extra size lets the paper be worked out from the
  // settings; the same test decides whether the DEVMODE copy is appended below.
  if (ownDevMode) {
    // Multiplying before dividing keeps the precision: 2976 units at resolution 600 give 1785600 /
    // 360 = 4960 pixels.
    DWORD width = page.resolutionX * settings.U32(js::kPaperWidth) / 360;
    DWORD height = page.resolutionY * settings.U32(js::kPaperLength) / 360;
    // The booklet margins come off before the orientation swap, so margin1 belongs to the
    // unrotated width.
    if (settings.U16(js::kLayoutKind) == 2) {
      width -= page.margin1;
      height -= page.margin2;
    }
    const bool portrait = settings.I16(js::kOrientation) == DMORIENT_PORTRAIT;
    paperWidth = portrait ? width : height;
    paperHeight = portrait ? height : width;
    // Kept for a later record built from a DEVMODE without the driver's extra size while fitting
    // is on; that branch cannot derive the paper itself and sends 0 if none was kept.
    pdev->state.keptPaper = true;
    pdev->state.keptPaperWidth = paperWidth;
    pdev->state.keptPaperHeight = paperHeight;
  } else if (pdev->flags & kPdevFitting) {
    paperWidth = pdev->state.keptPaper ? pdev->state.keptPaperWidth : 0;
    paperHeight = pdev->state.keptPaper ? pdev->state.keptPaperHeight : 0;
  } else {
    paperWidth = page.width - 2 * page.offsetX;
    paperHeight = page.height - 2 * page.offsetY;
  }
  page.headerPaperWidth = paperWidth;
  page.headerPaperHeight = paperHeight;

  const WORD devModeLength = ownDevMode ? kDriverDevModeSize : 0;
  CRecordBuilder record;
  record.U8(first ? kRecJobHeader : kRecSettingsChange).U8(0).U16(devModeLength);
  record.U16(16384).U16(0);
  record.U32(scaling ? static_cast<DWORD>(RoundHalfAway(page.printableX * sx)) : page.printableX);
  record.U32(scaling ? static_cast<DWORD>(RoundHalfAway(page.printableY * sy)) : page.printableY);
  record.U32(paperWidth).U32(paperHeight).U32(0).U32(0).U32(page.documentValue).U32(0);
  for (std::size_t at : {js::kOrientation, js::kPaperSize, js::kCopies, js::kDefaultSource, js::kPublicColor,
                         js::kCollate}) {
    record.U16(settings.U16(at));
  }
  record.U16(settings.U16(js::kMediaType)).U16(1).U32(0);
  PutWide(record, pdev->dataFile, 260);
  // A settings change sends this field as zeros instead of dropping it, so the private block
  // starts at byte 1228 in both kinds of record.
  PutWide(record, first ? pdev->documentName : nullptr, 64);
  PutWide(record, pdev->printerName, 260);
  const std::size_t privateStart = record.Size();
  record.Bytes(pdev->jobSettings + 220, kJobSettingsPrivateSize);
  if (scaling) {
    // The base is moved back 220 bytes so that the js offsets, which count from the start of the
    // full settings, work on the private part alone. Printable and paper sizes are scaled in the
    // record only; the PDEV's settings stay unscaled. The pointer must not outlive this block, as
    // appending the DEVMODE may move the buffer.
    const CByteFields block(record.Data() + privateStart - 220);
    const double factors[] = {sx, sy, sx, sy};
    for (int i = 0; i < 4; ++i) {
      const std::size_t at = js::kPrintableWidth + 4 * i;
      block.SetU32(at, static_cast<DWORD>(block.U32(at) * factors[i]));
    }
  }
  if (ownDevMode) {
    const std::size_t devModeStart = record.Size();
    record.Bytes(pdev->devMode, kDriverDevModeSize);
    if (scaling) {
      // The header's copy carries the resolution before the long-paper division.
      CDevModeFields copy(record.Data() + devModeStart);
      const DWORD divisor = settings.U32(js::kLongPaperDivisor);
      // With a divisor of 2, a resolution of 300 goes out as 600.
      auto undivided = [divisor](LONG v) {
        return static_cast<LONG>(static_cast<DWORD>(static_cast<double>(static_cast<DWORD>(v)) * divisor));
      };
      SIZE resolution{};
      copy.GetResolution(&resolution);
      copy.SetResolution(undivided(resolution.cx), undivided(resolution.cy));
    }
  }
  record.Pad4();
  return record.Get();
}

DWORD GfxWriteJobRecord(GfxPdev* pdev, int first) {
  // Alone in its block: the job module takes it as one write of its own.
  if (!pdev->stream || !OstFlush(pdev->stream)) return 0;
  const std::vector<BYTE> record = GfxBuildJobRecord(pdev, first);
  if (!GfxWrite(pdev, record.data(), record.size())) return 0;
  return OstFlush(pdev->stream);
}

// The remembered colour and mix are not reset here, so they carry over from page to page.
DWORD GfxWritePageStart(GfxPdev* pdev) {
  const BYTE record[4] = {kRecPageStart, 0, 0, 0};
  pdev->state.records = 0;
  pdev->state.imageBlocks = 0;
  return GfxWrite(pdev, record, sizeof(record));
}

// A "seen" bit is sent only together with its detection bit: colour detection alone gives 0x02,
// with colour seen 0x06. Matching uses 0x20 and 0x40 the same way.
DWORD GfxWritePageEnd(GfxPdev* pdev) {
  const DWORD s = pdev->state.flags;
  BYTE flags = 0;
  if (s & kDlDetectColour) flags |= 0x02;
  if ((s & kDlDetectColour) && (s & kDlColourSeen)) flags |= 0x04;
  if (pdev->state.imageBlocks >= 5000) flags |= 0x10;
  if (s & kDlDetectMatching) flags |= 0x20;
  if ((s & kDlDetectMatching) && (s & kDlMatchingSeen)) flags |= 0x40;
  const BYTE record[4] = {kRecPageEnd, flags, GfxSizeClass(pdev->state.records), 0};
  return GfxWrite(pdev, record, sizeof(record));
}

DWORD GfxWriteColorRecord(GfxPdev* pdev, DWORD colour) {
  colour &= 0xFFFFFF;
  if (colour == pdev->state.lastColour) return 1;
  const BYTE record[4] = {kRecColour, static_cast<BYTE>(colour), static_cast<BYTE>(colour >> 8),
                          static_cast<BYTE>(colour >> 16)};
  if (!Count(pdev, GfxWrite(pdev, record, sizeof(record)))) return 0;
  // Remembered only after a successful write; otherwise a failed record would be taken as sent and
  // the next call with this colour would skip it.
  pdev->state.lastColour = colour;
  return 1;
}

DWORD GfxWriteMixRecord(GfxPdev* pdev, MIX mix) {
  mix &= 0xFFFF;
  if (mix == pdev->state.lastMix) return 1;
  const BYTE record[4] = {kRecMix, 0, static_cast<BYTE>(mix), static_cast<BYTE>(mix >> 8)};
  if (!Count(pdev, GfxWrite(pdev, record, sizeof(record)))) return 0;
  pdev->state.lastMix = mix;
  return 1;
}

// `wide` must be true if any edge fails Fits16, since the narrow form keeps only the low 16 bits.
// The record is 12 bytes narrow, 20 wide.
DWORD GfxWriteImageHeader(GfxPdev* pdev, BYTE parts, ROP4 rop4, const RECTL& rect, bool wide) {
  CRecordBuilder record;
  record.U8(wide ? kRecImage32 : kRecImage16).U8(parts).U16(rop4 & 0xFFFF);
  record.Coord(rect.left, wide).Coord(rect.top, wide).Coord(rect.right, wide).Coord(rect.bottom, wide);
  return GfxWrite(pdev, record.Data(), record.Size());
}

// The mix goes first, ahead of the path it applies to. All-zero bounds mean none: the record is
// then 4 bytes, with flags 0x01 and 0x80 left clear.
DWORD GfxWritePathStart(GfxPdev* pdev, const RECTL& bounds, BYTE flags, MIX mix) {
  if (!GfxWriteMixRecord(pdev, mix)) return 0;
  const bool any = bounds.left || bounds.top || bounds.right || bounds.bottom;
  const bool wide = !(Fits16(bounds.left) && Fits16(bounds.top) && Fits16(bounds.right) && Fits16(bounds.bottom));
  CRecordBuilder record;
  record.U8(kRecPathStart).U8(flags | (any ? 0x01 : 0) | (any && wide ? 0x80 : 0)).U16(0);
  if (any) record.Coord(bounds.left, wide).Coord(bounds.top, wide).Coord(bounds.right, wide).Coord(bounds.bottom, wide);
  return Count(pdev, GfxWrite(pdev, record.Data(), record.Size()));
}

DWORD GfxWritePathPoints(GfxPdev* pdev, PATHOBJ* path, bool keep) {
  RECTFX fx{};
  PATHOBJ_vGetBounds(path, &fx);
  const LONG bounds[] = {GfxFixToX(pdev, fx.xLeft), GfxFixToY(pdev, fx.yTop), GfxFixToX(pdev, fx.xRight),
                         GfxFixToY(pdev, fx.yBottom)};
  bool wide = false;
  // One form is chosen from the bounds of the whole path, so all its sub-path records share the
  // same coordinate width.
  for (LONG b : bounds) wide = wide || !Fits16(b);
  if (keep) {
    pdev->state.clipPath.bounds = fx;
    pdev->state.clipPath.figures.clear();
    pdev->state.clipPath.kept = true;
  }
  PATHOBJ_vEnumStart(path);
  PATHDATA data{};
  BOOL more = TRUE;
  while (more) {
    // The call returns FALSE along with the last batch, so the data is handled before `more` is
    // tested again.
    more = PATHOBJ_bEnum(path, &data);
    if (data.count == 0) continue;
    BYTE flags = 0;
    if (data.flags & PD_BEGINSUBPATH) flags |= 0x01;
    if (data.flags & PD_ENDSUBPATH) flags |= 0x02;
    if (data.flags & PD_CLOSEFIGURE) flags |= 0x10;
    if (wide) flags |= 0x80;
    CRecordBuilder record;
    record.U8(kRecSubPath).U8(flags).U16((data.flags & PD_BEZIERS) ? kSubPathBezier : kSubPathPolyline).U32(data.count);
    for (ULONG i = 0; i < data.count; ++i) {
      record.Coord(GfxFixToX(pdev, data.pptfx[i].x), wide).Coord(GfxFixToY(pdev, data.pptfx[i].y), wide);
    }
    if (!Count(pdev, GfxWrite(pdev, record.Data(), record.Size()))) return 0;
    // Points are kept as unscaled FIX values and copied, because the batch memory belongs to the
    // path object.
    if (keep) {
      pdev->state.clipPath.figures.push_back(
          GfxClipPath::Figure{data.flags, std::vector<POINTFIX>(data.pptfx, data.pptfx + data.count)});
    }
  }
  return 1;
}

DWORD GfxWriteGlyphBitmap(GfxPdev* pdev, LONG x, LONG y, DWORD colour, const GLYPHBITS* glyph) {
  if (!GfxWriteColorRecord(pdev, colour)) return 0;
  const LONG cx = glyph->sizlBitmap.cx, cy = glyph->sizlBitmap.cy;
  // `bits` counts bytes: one bit per pixel, each row filled to a whole byte. A 9 by 5 glyph takes
  // 2 * 5 = 10 bytes, padded to 12.
  const DWORD bits = static_cast<DWORD>((cx + 7) / 8) * static_cast<DWORD>(cy);
  const DWORD padded = (bits + 3) / 4 * 4;
  // A large bitmap also forces the wide form, even when its position and size fit 16 bits, because
  // the narrow length field has only 16 bits.
  const bool wide = !(Fits16(x) && Fits16(y) && Fits16(cx) && Fits16(cy)) || 8 + padded > 32764;
  CRecordBuilder record;
  if (!wide) {
    // The length counts what follows x and y: 8 bytes of fields plus the padded bitmap, 20 for the
    // 9 by 5 glyph. The wide form has 16 bytes of fields there.
    record.U8(kRecGlyph16).U8(0).U16(8 + padded).I16(x).I16(y);
    record.U16(0).U16(bits).U16(cx).U16(cy);
  } else {
    record.U8(kRecGlyph32).U8(0).U16(0).U32(16 + padded).I32(x).I32(y);
    record.U16(0).U16(0).U32(bits).I32(cx).I32(cy);
  }
  record.Bytes(glyph->aj, bits).Pad4();
  return Count(pdev, GfxWrite(pdev, record.Data(), record.Size()));
}

// Writes the head alone; the `length` bytes it announces must follow in the stream.
DWORD GfxWritePassThroughHead(GfxPdev* pdev, DWORD length) {
  CRecordBuilder record;
  record.U8(kRecPassThrough).Zeros(3).U32(length).Bytes(kPassThroughTag, sizeof(kPassThroughTag)).Zeros(2);
  return GfxWrite(pdev, record.Data(), record.Size());
}
