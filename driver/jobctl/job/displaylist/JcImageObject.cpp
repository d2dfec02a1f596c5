/*
 * Parses an image record with its optional bitmap and mask, and draws it cut to the part that is
 * wanted. The constructor walks the record to load both payloads and find its length; Prepare
 * checks the bitmap against the source rectangle, translates colours and enrols the object with
 * the page's corrector. Render cuts the geometry to the page and band, writes it into the record
 * for the draw call and puts the old values back afterwards. The record's bytes are therefore
 * working state, and its address is fetched again after bitmap lookups.
 */
#include "driver/jobctl/job/displaylist/JcImageObject.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "driver/jobctl/job/output/JcColourTranslation.h"
#include "driver/jobctl/job/pages/JcCorrector.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/WideString.h"

namespace {

// Stands for a scale of 1:1. Ratio gives source per destination in this unit and Scaled applies
// it: 100 source pixels over 400 make 12500, so cutting 100 destination pixels costs 25 source
// pixels.
constexpr LONG kScaleOne = 50000;

LONG Scaled(LONG value, LONG scale) {
  return static_cast<LONG>((static_cast<std::int64_t>(value) * scale + kScaleOne / 2) / kScaleOne);
}

LONG Ratio(LONG source, LONG destination) {
  // An empty destination gives 0 instead of a division by zero.
  if (destination == 0) return 0;
  const std::int64_t s = std::llabs(source), d = std::llabs(destination);
  return static_cast<LONG>((s * kScaleOne + d / 2) / d);
}

// One axis of an image: where its destination starts and how long it is,
// and the same of its source.
struct Span {
  LONG d, dsize, s, ssize;
};

// Whether `cut`, a part of the image along one axis, still lies where that
// part of the `whole` image lies, to within a pixel at both of its ends.
bool InPlace(const Span& whole, const Span& cut) {
  if (whole.ssize <= 0) return true;
  const auto at = [&](LONG source) {
    // Maps a source position by the whole image's ratio. With 10 source pixels over 100, cutting
    // 34 removes Scaled(34, 5000) = 3 source pixels, whose place is 30: four pixels off, so the
    // cut is refused. Cutting 30 is accepted.
    return whole.d + static_cast<LONG>((static_cast<std::int64_t>(source - whole.s) * whole.dsize + whole.ssize / 2) /
                                       whole.ssize);
  };
  return std::abs(at(cut.s) - cut.d) <= 1 && std::abs(at(cut.s + cut.ssize) - (cut.d + cut.dsize)) <= 1;
}

}  // namespace

JcImageObject::JcImageObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjImage;
  if (!Need(1)) return;
  m_wide = Record()[0] == 0x42;
  const std::uint64_t head = m_wide ? 20 : 12;
  // Set before the checks that follow, so that an early return leaves the fixed head as the
  // length.
  m_length = static_cast<DWORD>(head);
  if (!Need(head)) return;
  SetTransform(JcSettings(job).U8(jcs::kIcmFlags) & kIcmImage, job->imageTransform);
  if (job->errorWord & kErrorScanOnly) return;
  const BYTE flags = Record()[1];
  std::uint64_t length = head;
  if (flags & 0x01) {
    // The source rectangle follows the head, then the size word, then the bitmap. In a narrow
    // record with 1000 bitmap bytes, the size is at 20, the bitmap at 24 and the mask's head at
    // 1024.
    const std::uint64_t sizeAt = m_wide ? 36 : 20;
    if (!Need(sizeAt + 4)) return;
    // Kept apart from m_hasImage: the rectangle is in the record even when its bitmap cannot be
    // had, and ReadGeometry goes by this flag.
    m_hasSource = true;
    const DWORD size = LoadLE32(Record() + sizeAt);
    const std::uint64_t part = LoadImagePart(sizeAt + 4, size, &m_image);
    if (IsBad()) return;
    m_hasImage = JcImageBitmap(&m_image) != nullptr;
    length = sizeAt + 4 + part;
  }
  if (flags & 0x02) {
    const std::uint64_t maskHead = m_wide ? 8 : 4;
    if (!Need(length + maskHead + 4)) return;
    m_maskHead = length;
    const DWORD size = LoadLE32(Record() + length + maskHead);
    const std::uint64_t part = LoadImagePart(length + maskHead + 4, size, &m_mask);
    if (IsBad()) return;
    m_hasMask = JcImageBitmap(&m_mask) != nullptr;
    length += maskHead + 4 + part;
  }
  // The total is kept in 64 bits, so that one too large for m_length is caught here instead of
  // wrapping.
  if (!Need(length) || length > 0xFFFFFFFFu) {
    m_bad = true;
    return;
  }
  m_length = static_cast<DWORD>(length);
}

JcImageObject::~JcImageObject() {
  JcDestroyImageData(&m_image);
  JcDestroyImageData(&m_mask);
}

// Answers how many record bytes the part takes, which the constructor adds to reach what follows.
// When the part runs past the record it sets m_bad and answers 0.
std::uint64_t JcImageObject::LoadImagePart(std::uint64_t at, DWORD size, JcImageData* out) {
  *out = JcImageData{};
  const std::uint64_t left = m_available > at ? m_available - at : 0;
  std::uint64_t bytes = JcPad4(size);
  if (size == 1) {
    // A file name, padded to 4 with its terminator.
    const BYTE* name = Record() + at;
    std::uint64_t length = 0;
    while (length < left && name[length] != 0) ++length;
    if (length == left) {
      m_bad = true;
      return 0;
    }
    // A name of 5 characters takes 6 bytes with its terminator, so 8 in the record.
    bytes = JcPad4(length + 1);
  }
  if (bytes > left) {
    m_bad = true;
    return 0;
  }
  // The bytes are still counted, so that the record's length comes out right, but no payload is
  // made.
  if (m_job->list.pathDepth != 0 || size == 0) return bytes;
  const JcPageContext* page = Page();
  std::string folder;
  if (page) folder = std::filesystem::path(Utf16ToUtf8(page->pageFile)).parent_path().string();
  const bool lastUse = page && (page->pageFlags & kPageLastUse);
  const DWORD mode = JcHasJobFlag(m_job, kJobPreview) ? kImageModePreview : 0;
  JcMakeImageData(out, m_ref.chainSlot, m_ref.offset + at, m_ref.memory ? m_ref.memory + at : nullptr, size, left,
                  folder, lastUse, mode);
  if (m_ref.memory) out->chainSlot = nullptr;
  // A named file that cannot be had does not spoil the record; the object merely ends up without
  // that image or mask.
  if (size != 1 && !JcImageBitmap(out)) m_bad = true;  // a bitmap that does not hold what it says
  return bytes;
}

// Turns corners into an origin and sides: 10 and 60 give dx 10 and dw 50. Indices 0 to 3 are the
// destination and 4 to 7 the source, which stays zero when the record has none.
JcImageObject::Geometry JcImageObject::ReadGeometry(const BYTE* record) const {
  // Wide coordinates are held within +-2^29, far past any page, so that the
  // sides and far edges worked out of them stay ints whatever the record
  // says.
  constexpr LONG kLimit = 1 << 29;
  auto at = [&](std::size_t i) -> LONG {
    // Within the limit, dx is at most 2^29 and dw at most 2^30, so their sum stays below 2^31.
    return m_wide ? std::clamp(static_cast<LONG>(LoadLE32(record + 4 + 4 * i)), -kLimit, kLimit)
                  : static_cast<SHORT>(LoadLE16(record + 4 + 2 * i));
  };
  Geometry g{};
  g.dx = at(0);
  g.dy = at(1);
  g.dw = std::abs(at(0) - at(2));
  g.dh = std::abs(at(3) - at(1));
  if (m_hasSource) {
    g.sx = std::abs(at(4));
    g.sy = std::abs(at(5));
    g.sw = std::abs(at(4) - at(6));
    g.sh = std::abs(at(7) - at(5));
  }
  return g;
}

void JcImageObject::WriteGeometry(BYTE* record, const Geometry& g) const {
  const LONG v[8] = {g.dx, g.dy, g.dx + g.dw, g.dy + g.dh, g.sx, g.sy, g.sx + g.sw, g.sy + g.sh};
  // Without a source rectangle, other data may lie at those offsets, so they must not be written.
  const std::size_t n = m_hasSource ? 8 : 4;
  for (std::size_t i = 0; i < n; ++i) {
    if (m_wide) {
      StoreLE32(record + 4 + 4 * i, static_cast<DWORD>(v[i]));
    } else {
      StoreLE16(record + 4 + 2 * i, static_cast<WORD>(v[i]));
    }
  }
}

void JcImageObject::SourceSize(LONG size[2]) const {
  const BYTE* record = Usable();
  const Geometry g = record ? ReadGeometry(record) : Geometry{};
  size[0] = m_hasSource ? g.sw : 0;
  size[1] = m_hasSource ? g.sh : 0;
}

void JcImageObject::DestinationSize(LONG size[2]) const {
  const BYTE* record = Usable();
  const Geometry g = record ? ReadGeometry(record) : Geometry{};
  size[0] = g.dw;
  size[1] = g.dh;
}

void JcImageObject::SourceOrigin(LONG origin[2]) const {
  const BYTE* record = Usable();
  origin[0] = origin[1] = 0;
  if (!record || !m_hasSource) return;
  // Read with its sign, where ReadGeometry would give the absolute value.
  origin[0] = m_wide ? static_cast<LONG>(LoadLE32(record + 20)) : static_cast<SHORT>(LoadLE16(record + 12));
  origin[1] = m_wide ? static_cast<LONG>(LoadLE32(record + 24)) : static_cast<SHORT>(LoadLE16(record + 14));
}

void JcImageObject::DestinationOrigin(LONG origin[2]) const {
  const BYTE* record = Usable();
  const Geometry g = record ? ReadGeometry(record) : Geometry{};
  origin[0] = g.dx;
  origin[1] = g.dy;
}

void JcImageObject::Magnification(LONG scale[2]) const {
  const BYTE* record = Usable();
  scale[0] = scale[1] = 0;
  if (!record || !m_hasSource) return;
  const Geometry g = ReadGeometry(record);
  if (g.sw == 0 || g.sh == 0) return;
  // Destination over source, the inverse of Ratio: 100 source pixels over 400 give 200000.
  scale[0] = static_cast<LONG>((static_cast<std::int64_t>(g.dw) * kScaleOne + g.sw / 2) / g.sw);
  scale[1] = static_cast<LONG>((static_cast<std::int64_t>(g.dh) * kScaleOne + g.sh / 2) / g.sh);
}

BYTE JcImageObject::SecondRasterOperation() const {
  const BYTE* record = Usable();
  return record ? record[3] : 0;
}

DWORD JcImageObject::PayloadExtraWord() const {
  const BYTE* bitmap = m_hasImage ? JcImageBitmap(&m_image) : nullptr;
  return bitmap ? JcBitmapHeader::Read(bitmap).extra : 0;
}

bool JcImageObject::ExpandPalette() { return m_hasImage && !m_hasMask && JcExpandPalettePayload(&m_image); }

int JcImageObject::Prepare() {
  BYTE* record = Usable();
  if (!record) return 0;
  const Geometry g = ReadGeometry(record);
  // Must come before drawing: Render hands over the bitmap with this source rectangle, so one that
  // reaches past the pixels stops the object here.
  if (m_hasImage && !BitmapHoldsSource(record)) return 0;
  m_rect = JcRect{g.dx, g.dy, g.dx + g.dw, g.dy + g.dh};
  m_origin[0] = g.dx;
  m_origin[1] = g.dy;
  if (!JcHasJobFlag(m_job, kJobPreview) && m_colourTransformFlag == 1 && m_hasImage &&
      (record[2] == 0xCC || record[3] == 0xCC)) {
    BYTE* bitmap = JcImageBitmap(&m_image);
    if (bitmap && JcTranslateBitmap(bitmap, m_transform)) {
      // Fetched again before writing, since the bitmap lookup came in between.
      record = Usable();
      // A private copy was translated, not the record's own bitmap.
      if (record && !(m_image.flags & kImagePrivate)) record[1] |= 0x80;
    }
  }
  JcPageContext* page = Page();
  if (m_hasImage && page && page->corrector) page->corrector->Enrol(this);
  return 1;
}

bool JcImageObject::BitmapHoldsSource(const BYTE* record) const {
  const BYTE* bitmap = JcImageBitmap(&m_image);
  if (!bitmap) return false;
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  auto at = [&](std::size_t i) -> LONG {
    return m_wide ? static_cast<LONG>(LoadLE32(record + 20 + 4 * i)) : static_cast<SHORT>(LoadLE16(record + 12 + 2 * i));
  };
  // Corners may come in either order. Far edges are exclusive, so right may equal the width. Once
  // left and top are known not to be negative, right and bottom are not either, and the casts keep
  // their values.
  const LONG left = std::min(at(0), at(2)), right = std::max(at(0), at(2));
  const LONG top = std::min(at(1), at(3)), bottom = std::max(at(1), at(3));
  if (left < 0 || top < 0 || static_cast<DWORD>(right) > h.width || static_cast<DWORD>(bottom) > h.height) return false;
  return JcBitmapIndicesInPalette(bitmap);
}

// Answers false when no part of the image is on the sheet, and g is then unchanged. `scale` is
// source per destination, as Ratio gives it.
bool JcImageObject::CropToPage(Geometry& g, const LONG scale[2]) const {
  const BYTE* bitmap = m_hasImage ? JcImageBitmap(&m_image) : nullptr;
  const WORD compression = bitmap ? JcBitmapHeader::Read(bitmap).compression : 0;
  const CByteFields s = JcSettings(m_job);
  // In these cases the image goes on uncut: the answer is true and g stays as it was.
  if (compression == 5 || compression == 10 || compression == 11 ||
      (JcHasJobFlag(m_job, kJobBanding) && (s.U16(jcs::kLayoutFlags) & kLayoutPrintableOffsets)) ||
      JcHasJobFlag(m_job, kJobPreview) || JcHasJobFlag(m_job, kJobFaceModule)) {
    return true;
  }
  const JcPageContext* page = Page();
  const bool poster = JcHasJobFlag(m_job, kJobPoster);
  LONG width = static_cast<LONG>(s.U32(jcs::kSheetWidth)), height = static_cast<LONG>(s.U32(jcs::kSheetHeight));
  if (s.U8(jcs::kMarginFlags) & 0x10) {
    width = static_cast<LONG>(s.U32(jcs::kPageWidth));
    height = static_cast<LONG>(s.U32(jcs::kPageHeight));
  } else if (s.U32(jcs::kSheetFlags) & 0x1000) {
    width = std::max<LONG>(width, static_cast<LONG>(s.U32(jcs::kPageWidth)));
    height = std::max<LONG>(height, static_cast<LONG>(s.U32(jcs::kPageHeight)));
  }
  // A poster's sheet shows the page from its tile's origin on, so the far
  // limits lie a sheet past that origin, not past the page's.
  LONG left = page ? page->tileOrigin[0] : 0, top = page ? page->tileOrigin[1] : 0;
  LONG right = left + width, bottom = top + height;
  if (poster && page) {
    // The placement widens the window on both sides: a tile origin of 1000, a width of 5000 and a
    // placement of 50 give 950 to 6050.
    left -= page->placement[0];
    top -= page->placement[1];
    right += page->placement[0];
    bottom += page->placement[1];
  }
  auto cutStart = [&](LONG& d, LONG& dsize, LONG& src, LONG& ssize, LONG limit, LONG sc) {
    if (d >= limit) return;
    // Moves the near edge in step on both sides. With d -100, dsize 400, limit 0 and scale 12500,
    // 25 pixels leave the source and the rest lies at d 0 with dsize 300.
    const LONG over = limit - d;
    LONG cut = Scaled(over, sc);
    // A source of one pixel must not be cut to nothing, however large it is drawn.
    if (poster && ssize < 2) cut = std::min(cut, ssize - 1);
    src += cut;
    ssize -= cut;
    d = limit;
    dsize -= over;
  };
  auto cutEnd = [&](LONG d, LONG& dsize, LONG& ssize, LONG limit, LONG sc) {
    // The far edge moves alone: sizes shrink and the origins stay.
    if (d + dsize <= limit) return;
    const LONG over = d + dsize - limit;
    ssize -= Scaled(over, sc);
    dsize -= over;
  };
  Geometry cut = g;
  cutStart(cut.dx, cut.dw, cut.sx, cut.sw, left, scale[0]);
  cutStart(cut.dy, cut.dh, cut.sy, cut.sh, top, scale[1]);
  cutEnd(cut.dx, cut.dw, cut.sw, right, scale[0]);
  cutEnd(cut.dy, cut.dh, cut.sh, bottom, scale[1]);
  if (poster && m_hasSource) {
    // Rounding can use up the source while some destination is left. One pixel is kept, so that
    // the strip is not taken for an image off the sheet.
    if (cut.sw <= 0 && cut.dw > 0) cut.sw = 1;
    if (cut.sh <= 0 && cut.dh > 0) cut.sh = 1;
  }
  if (cut.dw <= 0 || cut.dh <= 0 || (m_hasSource && (cut.sw <= 0 || cut.sh <= 0))) return false;
  // A cut whose source rounds to whole pixels away from where its
  // destination was cut (an enlarged picture cut at a poster tile's edge)
  // would move and stretch the rest: it is not made, the image is drawn
  // whole and the imaging module clips it, so that the tiles of a picture
  // meet.
  if (!m_hasSource || (InPlace({g.dx, g.dw, g.sx, g.sw}, {cut.dx, cut.dw, cut.sx, cut.sw}) &&
                       InPlace({g.dy, g.dh, g.sy, g.sh}, {cut.dy, cut.dh, cut.sy, cut.sh}))) {
    g = cut;
  }
  return true;
}

void JcImageObject::CropToBand(Geometry& g, const LONG scale[2], LONG minimum) {
  const JcPageContext* page = Page();
  const CByteFields s = JcSettings(m_job);
  if (!page || !m_hasSource || (s.U16(jcs::kLayoutFlags) & kLayoutPrintableOffsets)) return;
  const bool quarter = page->rotationCode == 3 || page->rotationCode == 4;
  // With rotation codes 3 and 4 the band cuts along x instead of y. An image shorter than 512
  // along that axis is drawn whole.
  if ((quarter ? g.dw : g.dh) < 512) return;
  // Taking off the placement brings the band into the coordinates that g uses.
  const JcRect band = page->band.Moved(-page->placement[0], -page->placement[1]);
  Geometry cut = g;
  if (!quarter) {
    if (cut.dy < band.top) {
      const LONG over = band.top - cut.dy;
      const LONG sourceCut = Scaled(over, scale[1]);
      cut.sy += sourceCut;
      cut.sh -= sourceCut;
      cut.dy = band.top;
      cut.dh -= over;
    }
    if (cut.dy + cut.dh > band.bottom) {
      const LONG over = cut.dy + cut.dh - band.bottom;
      cut.sh -= Scaled(over, scale[1]);
      cut.dh -= over;
    }
  } else {
    if (cut.dx < band.left) {
      const LONG over = band.left - cut.dx;
      const LONG sourceCut = Scaled(over, scale[0]);
      cut.sx += sourceCut;
      cut.sw -= sourceCut;
      cut.dx = band.left;
      cut.dw -= over;
    }
    if (cut.dx + cut.dw > band.right) {
      const LONG over = cut.dx + cut.dw - band.right;
      cut.sw -= Scaled(over, scale[0]);
      cut.dw -= over;
    }
  }
  // The cut source must still map onto the cut destination to within one
  // pixel; otherwise the image is drawn whole and the imaging module clips.
  const LONG expectW = scale[0] ? static_cast<LONG>((static_cast<std::int64_t>(cut.sw) * kScaleOne + scale[0] / 2) / scale[0]) : cut.dw;
  const LONG expectH = scale[1] ? static_cast<LONG>((static_cast<std::int64_t>(cut.sh) * kScaleOne + scale[1] / 2) / scale[1]) : cut.dh;
  // At scale 5000, 34 destination pixels come from 3 source pixels, which should fill 30, so that
  // cut is dropped. `minimum` is the smallest source side accepted; Render passes 1 for enrolled
  // images and 1000 for others.
  if (cut.dw <= 0 || cut.dh <= 0 || cut.sw < minimum || cut.sh < minimum || std::abs(expectW - cut.dw) > 1 ||
      std::abs(expectH - cut.dh) > 1) {
    return;
  }
  // The source offsets are relative to g as it came in, after the page cut, so they must be taken
  // before g is replaced. The last two are far edges, not sides.
  m_bandCut[0] = cut.sx - g.sx;
  m_bandCut[1] = cut.sy - g.sy;
  m_bandCut[2] = cut.dx + cut.dw;
  m_bandCut[3] = cut.dy + cut.dh;
  g = cut;
}

int JcImageObject::Render() {
  BYTE* record = Usable();
  JcOutputModule* module = m_job->outputModule;
  if (!record || !module) return 0;
  auto draw = m_wide ? module->ops.image32 : module->ops.image16;
  JcPageContext* page = Page();
  const LONG noTile[2] = {0, 0};
  const LONG* tile = page ? page->tileOrigin : noTile;
  const BYTE* mask = m_hasMask ? JcImageBitmap(&m_mask) : nullptr;
  record = Usable();
  const BYTE* maskHead = m_hasMask && record ? record + m_maskHead : nullptr;
  const bool poster = JcHasJobFlag(m_job, kJobPoster) && page;
  const std::size_t sourceAt = m_wide ? 20 : 12;
  if (!m_hasImage || m_hasMask) {
    const BYTE* bitmap = m_hasImage ? JcImageBitmap(&m_image) : nullptr;
    record = Usable();
    if (!record) return 0;
    const Geometry saved = ReadGeometry(record);
    // This path passes no tile to the draw call, so a poster's tile origin is taken off in the
    // record itself and put back after drawing.
    if (poster) {
      Geometry moved = saved;
      moved.dx -= tile[0];
      moved.dy -= tile[1];
      WriteGeometry(record, moved);
    }
    const int result = draw(m_job, record, bitmap, m_hasSource ? record + sourceAt : nullptr, mask, maskHead, nullptr);
    if (poster) WriteGeometry(record, saved);
    return result;
  }
  const Geometry saved = ReadGeometry(record);
  Geometry g = saved;
  // Taken before any cut, so that the page and band cuts share one ratio and rounding in the first
  // does not alter the second.
  const LONG scale[2] = {Ratio(g.sw, g.dw), Ratio(g.sh, g.dh)};
  const BYTE* bitmap = JcImageBitmap(&m_image);
  const BYTE* corrected = nullptr;
  JcRect correctedSource;
  if (enrolled && page && page->corrector) {
    // Unlike the path below, an image off the page is not skipped here: g stays whole and the
    // corrector is still asked.
    if (CropToPage(g, scale) && JcHasJobFlag(m_job, kJobBanding)) CropToBand(g, scale, 1);
    m_origin[0] = g.dx + tile[0];
    m_origin[1] = g.dy + tile[1];
    // Written before the corrector is called, because this object's size and origin getters read
    // the record and should show the cut.
    WriteGeometry(record, g);
    corrected = page->corrector->CorrectedBitmap(this, &correctedSource);
    if (corrected) {
      bitmap = corrected;
      // A corrected bitmap brings its own source rectangle, while the destination stays as cut.
      // Without one, the original bitmap is drawn.
      g.sx = correctedSource.left;
      g.sy = correctedSource.top;
      g.sw = correctedSource.right - correctedSource.left;
      g.sh = correctedSource.bottom - correctedSource.top;
    }
  } else {
    // Having nothing to draw counts as success.
    if (!CropToPage(g, scale)) return 1;
    if (JcHasJobFlag(m_job, kJobBanding)) CropToBand(g, scale, 1000);
  }
  record = Usable();
  if (!record) return 0;
  WriteGeometry(record, g);
  const int result = draw(m_job, record, bitmap, record + sourceAt, mask, maskHead, tile);
  record = Usable();
  // The next Render starts from the record's geometry, so the uncut values must be back by then.
  if (record) WriteGeometry(record, saved);
  // Released after the draw call, which still reads it.
  if (corrected) page->corrector->ReleaseBitmap(this, corrected);
  return result;
}
