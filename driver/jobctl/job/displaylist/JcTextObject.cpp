/*
 * Measures a text record and hands it, with the addresses of its optional parts, to the output
 * module. The constructor sums the length and notes the part offsets, which Render later turns
 * into pointers, while Prepare takes the bounds from the head.
 */
#include "driver/jobctl/job/displaylist/JcTextObject.h"

#include "driver/jobctl/job/pages/JcJobContext.h"
#include "driver/jobctl/job/output/JcOutputModule.h"
#include "platform/base/types/ByteOrder.h"

namespace {

bool Wide(const BYTE* record) { return record[0] == 0x22; }
LONG Coord(const BYTE* at, bool wide) {
  return wide ? static_cast<LONG>(LoadLE32(at)) : static_cast<SHORT>(LoadLE16(at));
}

}  // namespace

JcTextObject::JcTextObject(JcJobContext* job, const JcRecordRef& ref) : JcPageObject(job, ref) {
  m_flags = kObjText;
  if (!Need(1)) return;
  const bool wide = Wide(Record());
  std::uint64_t length = wide ? 28 : 16;
  // The head has to be there before its flags are read. A scan-only job stops here with the head's
  // length and no parts.
  if (!Need(length) || (job->errorWord & kErrorScanOnly)) {
    m_length = static_cast<DWORD>(length);
    return;
  }
  const BYTE* record = Record();
  const BYTE flags = record[1];
  if (flags & 0x01) {
    if (!Need(length + 4)) return;
    const std::uint64_t bytes = LoadLE32(record + length);
    // This offset skips the part's byte count, while the third part's offset points at its count.
    m_parts[0] = length + 4;
    length += 4 + bytes;
    if (!Need(length)) return;
  }
  if (flags & 0x02) {
    m_parts[1] = length;
    length += wide ? 20 : 12;
    if (!Need(length)) return;
  }
  if (flags & 0x04) {
    if (!Need(length + 4)) return;
    // Zero or less means -n units of fixed size, a positive count n bytes padded to four: with
    // 16-bit coordinates, -3 adds 8 + 24 = 32 and 5 adds 20. The 64-bit type keeps -n defined for
    // the lowest LONG.
    const auto n = static_cast<std::int64_t>(static_cast<LONG>(LoadLE32(record + length)));
    m_parts[2] = length;
    if (n <= 0) {
      length += wide ? 12 + 12 * static_cast<std::uint64_t>(-n) : 8 + 8 * static_cast<std::uint64_t>(-n);
    } else {
      length += (static_cast<std::uint64_t>(n) + (wide ? 23 : 15)) & ~std::uint64_t{3};
    }
    if (!Need(length)) return;
  }
  if (length > 0xFFFFFFFFu) {
    m_bad = true;
    return;
  }
  m_length = static_cast<DWORD>(length);
}

int JcTextObject::Prepare() {
  const BYTE* record = Usable();
  if (!record) return 0;
  const bool wide = Wide(record);
  const std::size_t step = wide ? 4 : 2;
  m_rect = JcRect{Coord(record + 4, wide), Coord(record + 4 + step, wide), Coord(record + 4 + 2 * step, wide),
                  Coord(record + 4 + 3 * step, wide)};
  return 1;
}

int JcTextObject::Render() {
  const BYTE* record = Usable();
  if (!record || !m_job->outputModule) return 0;
  auto part = [record](std::uint64_t at) { return at ? record + at : nullptr; };
  const JcOutputOps& ops = m_job->outputModule->ops;
  return (Wide(record) ? ops.textBox32 : ops.textBox16)(m_job, record, part(m_parts[0]), part(m_parts[1]),
                                                        part(m_parts[2]));
}
