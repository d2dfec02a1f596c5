/*
 * Checks the pen, brush, text colour and mix records of a page and passes them to the output
 * module. The constructors establish the record's length and choose a colour transform, and Render
 * hands the record over, answering 0 when there is no usable record or no output module. Colours
 * are translated at different moments: a pen's in Prepare, a brush's in the constructor, a text
 * colour's in Render on a copy. Pens and brushes note a translation in bit 0x80 of byte 1.
 */
#include "driver/jobctl/job/displaylist/JcAttributeObjects.h"

#include <algorithm>

#include <cstring>
#include <vector>

#include "driver/jobctl/job/output/JcColourTranslation.h"
#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "driver/jobctl/job/displaylist/JcPackedBitmap.h"
#include "driver/jobctl/job/pages/JcPageContext.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Bits per pixel of the kinds that can be enlarged. 0 stands for the others and makes
// JcEnlargePattern give up.
DWORD EnlargedBits(WORD kind) {
  switch (kind) {
    case kBitmap1: return 1;
    case kBitmap4: return 4;
    case kBitmap8Palette: case kBitmap8Grey: return 8;
    case kBitmap24: case kBitmap24RedFirst: return 24;
    default: return 0;
  }
}

// The leftmost pixel sits in the highest bits: from a 4-bit byte 0xA5, x = 0 gives 0xA and x = 1
// gives 5. The 24-bit case keeps the byte order that PutPixel writes back.
DWORD GetPixel(const BYTE* row, DWORD bits, DWORD x) {
  switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF;
    case 8: return row[x];
    default: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
  }
}

// The 1-bit and 4-bit cases only OR bits in, so the row must be zeroed beforehand and each pixel
// written once.
void PutPixel(BYTE* row, DWORD bits, DWORD x, DWORD v) {
  switch (bits) {
    case 1: if (v) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8)); break;
    case 4: row[x / 2] |= static_cast<BYTE>(x % 2 == 0 ? v << 4 : v); break;
    case 8: row[x] = static_cast<BYTE>(v); break;
    default:
      row[3 * x] = static_cast<BYTE>(v);
      row[3 * x + 1] = static_cast<BYTE>(v >> 8);
      row[3 * x + 2] = static_cast<BYTE>(v >> 16);
  }
}

}  // namespace

// Repeats each pixel factorX times across and factorY times down, keeping kind and palette. An 8 x
// 8 one-bit pattern enlarged by 4 and 2 becomes 32 x 16 with a stride of 4 and 64 pixel bytes. An
// empty vector means the pattern cannot be enlarged.
std::vector<BYTE> JcEnlargePattern(const BYTE* bitmap, DWORD factorX, DWORD factorY) {
  const JcBitmapHeader h = JcBitmapHeader::Read(bitmap);
  const DWORD bits = EnlargedBits(h.kind);
  // Sides of at most 65535 pixels, with the factors a brush passes (at most 2 * (65535 / 300) =
  // 436), keep the 64-bit products below from overflowing.
  if (bits == 0 || factorX == 0 || factorY == 0 || h.width > 0xFFFF || h.height > 0xFFFF) return {};
  const std::uint64_t width = std::uint64_t{h.width} * factorX, height = std::uint64_t{h.height} * factorY;
  const std::uint64_t stride = (bits * width + 7) / 8;
  const std::uint64_t total = kBitmapHeaderSize + h.paletteBytes + stride * height;
  // This bound also makes the DWORD casts of the header fields lossless.
  if (total > 0x7FFFFFFF) return {};
  std::vector<BYTE> out(total, 0);
  JcBitmapHeader e = h;
  e.width = static_cast<DWORD>(width);
  e.height = static_cast<DWORD>(height);
  e.stride = static_cast<DWORD>(stride);
  e.pixelBytes = static_cast<DWORD>(stride * height);
  e.Write(out.data());
  std::memcpy(out.data() + kBitmapHeaderSize, bitmap + kBitmapHeaderSize, h.paletteBytes);
  const BYTE* source = bitmap + kBitmapHeaderSize + h.paletteBytes;
  BYTE* target = out.data() + kBitmapHeaderSize + h.paletteBytes;
  for (std::uint64_t y = 0; y < height; ++y) {
    // Source rows are stepped by the stride in their own header, while target rows are packed to
    // whole bytes.
    const BYTE* row = source + static_cast<std::uint64_t>(h.stride) * (y / factorY);
    BYTE* to = target + stride * y;
    for (std::uint64_t x = 0; x < width; ++x) PutPixel(to, bits, static_cast<DWORD>(x), GetPixel(row, bits, static_cast<DWORD>(x / factorX)));
  }
  return out;
}

JcPenObject::JcPenObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjAttribute;
  m_length = 16;
  if (!Need(16)) return;
  const BYTE* record = Record();
  if ((record[2] & 0x0F) == 7) {
    if (!Need(20)) return;
    // A pen of style 7 carries a dash count at byte 16 and 4 bytes per dash, so 2 dashes make 28
    // bytes. The sum is 64-bit so that a huge count cannot wrap round to a small length.
    const std::uint64_t length = 20 + 4 * std::uint64_t{LoadLE32(record + 16)};
    if (!Need(length)) return;
    m_length = static_cast<DWORD>(length);
  }
  SetTransform(JcSettings(job).U8(jcs::kIcmFlags) & kIcmGraphics, job->graphicsTransform);
}

int JcPenObject::Prepare() {
  BYTE* record = Usable();
  if (!record) return 0;
  const DWORD factor = LoadLE16(record + 4), width = LoadLE16(record + 6);
  // Half the pen's scaled width: width 3 with factor 4 gives 6, while a factor of 0 or 1 leaves 3
  // / 2 = 1.
  m_job->list.penHalfWidth = factor >= 2 ? width * factor / 2 : width / 2;
  // The pen's two colours lie at bytes 8 and 12 and are translated in place.
  for (std::size_t at : {std::size_t{8}, std::size_t{12}}) {
    if (TranslateColour(record + at)) record[1] |= 0x80;
  }
  return 1;
}

int JcPenObject::Render() {
  const BYTE* record = Usable();
  return record && m_job->outputModule ? m_job->outputModule->ops.pen(m_job, record) : 0;
}

JcBrushObject::JcBrushObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjAttribute;
  m_length = 12;
  if (!Need(12)) return;
  BYTE* record = Record();
  const CByteFields s = JcSettings(job);
  // Bit 0x01 of the flags byte gives the brush the text transform instead of the graphics one.
  if (record[1] & 0x01) {
    SetTransform(s.U8(jcs::kIcmFlags) & kIcmText, job->textTransform);
  } else {
    SetTransform(s.U8(jcs::kIcmFlags) & kIcmGraphics, job->graphicsTransform);
  }
  const BYTE style = record[2];
  // Style 0 has one colour at byte 4; style 2 has a second at byte 8. Both stay at the 12 bytes
  // already checked.
  if (style == 0 || style == 2) {
    if (TranslateColour(record + 4)) record[1] |= 0x80;
    if (style == 2 && TranslateColour(record + 8)) record[1] |= 0x80;
    return;
  }
  if (style != 3) return;
  if (!Need(16)) return;
  const std::uint64_t size = LoadLE32(record + 12);
  // The size field is the record's own claim, so the record must hold that many bytes and the
  // bitmap must fit within them before it is read.
  if (!Need(16 + size) || !JcBitmapFits(record + 16, size)) {
    m_bad = true;
    return;
  }
  m_length = static_cast<DWORD>(16 + size);
  // Each axis by its own resolution, so that a pattern keeps its shape on
  // a 1440 x 720 dpi page.
  const DWORD x = s.U16(jcs::kResolutionX), y = s.U16(jcs::kResolutionY);
  // 600 dpi gives a factor of 4, and 1440 x 720 gives 8 across and 4 down. Below 300 dpi across
  // the pattern keeps its size; below 300 down, the max keeps the factor from being 0.
  if (x >= 300) EnlargePattern(record, 2 * (x / 300), std::max<DWORD>(1, 2 * (y / 300)));
}

void JcBrushObject::EnlargePattern(const BYTE* record, DWORD factorX, DWORD factorY) {
  const std::vector<BYTE> enlarged = JcEnlargePattern(record + 16, factorX, factorY);
  // The brush then goes on using the record as it stands in the page.
  if (enlarged.empty()) return;
  const std::uint64_t bytes = 16 + enlarged.size();
  auto* copy = static_cast<BYTE*>(JcHeapAlloc(bytes, m_job));
  if (!copy) {
    m_job->errorWord |= kErrorMapping;
    return;
  }
  std::memcpy(copy, record, 16);
  // The copied 16-byte head still holds the old bitmap size, so it is replaced by the enlarged
  // one.
  StoreLE32(copy + 12, static_cast<DWORD>(enlarged.size()));
  std::memcpy(copy + 16, enlarged.data(), enlarged.size());
  // The copy is translated and marked; the page file keeps its own bytes and
  // its own mark, so a later copy of the page is translated again.
  if (m_colourTransformFlag == 1 && !JcHasJobFlag(m_job, kJobPreview) && JcTranslateBitmap(copy + 16, m_transform)) {
    copy[1] |= 0x80;
  }
  // m_copy keeps ownership of the block, which the destructor frees; the object reads its record
  // from there from now on.
  m_copy = copy;
  UsePrivateRecord(copy, bytes);
}

JcBrushObject::~JcBrushObject() { JcPageHeapFree(m_copy); }

int JcBrushObject::Render() {
  const BYTE* record = Usable();
  return record && m_job->outputModule ? m_job->outputModule->ops.brush(m_job, record) : 0;
}

JcColourObject::JcColourObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjAttribute;
  m_length = 4;
  if (!Need(4)) return;
  SetTransform(JcSettings(job).U8(jcs::kIcmFlags) & kIcmText, job->textTransform);
  // The colour record has no flags byte: nothing marks it translated.
  m_colourTransformFlag = (JcSettings(job).U8(jcs::kIcmFlags) & kIcmText) ? 1 : 0;
}

int JcColourObject::Render() {
  const BYTE* record = Usable();
  if (!record || !m_job->outputModule) return 0;
  BYTE copy[4];
  std::memcpy(copy, record, 4);
  // Translating the record in place would translate it again at the next Render, so the change
  // goes into a local copy. That copy lives only until this call returns.
  const bool translated = TranslateColour(copy + 1);
  return m_job->outputModule->ops.textColour(m_job, translated ? copy : record);
}

JcMixObject::JcMixObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjAttribute;
  m_length = 4;
  // Nothing after this check reads the record, so its answer is not needed here.
  Need(4);
}

int JcMixObject::Render() {
  const BYTE* record = Usable();
  return record && m_job->outputModule ? m_job->outputModule->ops.mix(m_job, record) : 0;
}
