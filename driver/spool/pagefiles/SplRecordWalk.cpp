/*
 * Works out the length of one page record from its kind byte, its flags and the counts in its
 * fixed part, so that a caller can step from record to record or learn how far a cut one still
 * reaches. SplParseRecords handles a record from its first byte and keeps no state; what must
 * survive until the next buffer is returned through its output arguments. SplContinueName takes
 * over when an image record's file name was cut before its zero.
 */
#include "driver/spool/pagefiles/SplRecordWalk.h"

#include <cstdint>

#include "platform/base/types/ByteOrder.h"

namespace {

// Works in 64 bits so that lengths near the DWORD limit do not wrap to a small value: 5 becomes 8,
// and 0xFFFFFFFD becomes 0x100000000.
constexpr std::uint64_t Round4(std::uint64_t value) { return (value + 3) & ~static_cast<std::uint64_t>(3); }

bool PathTypeWithPoints(WORD type) {
  switch (type) {
    case 1: case 3: case 4: case 6: case 7: case 18: case 20: case 22: case 23: case 39: case 72: case 256:
      return true;
    default:
      return false;
  }
}

// The fixed part of each kind; 0 for a kind a page does not hold.
DWORD FixedPart(BYTE kind) {
  switch (kind) {
    case 0x11: case 0x12: case 0x13: case 0x14: case 0x15: case 0x16:
    case 0x31: case 0x33: case 0x51: case 0x52: case 0x63: case 0x64:
      return 4;
    case 0x23: case 0x32:
      return 8;
    case 0x41: case 0x62:
      return 12;
    case 0x24: case 0x61:
      return 16;
    case 0x42:
      return 20;
    default:
      return 0;
  }
}

// The caller must keep these bytes and parse the record again from its start once more have
// arrived, since no length is known yet.
SplWalkResult Cut(DWORD available, DWORD* consumed) {
  *consumed = available;
  return kWalkFixedCut;
}

}  // namespace

SplWalkResult SplParseRecords(const BYTE* record, DWORD available, DWORD* consumed, DWORD* remaining,
                              DWORD* nameSeen) {
  *consumed = 0;
  *remaining = 0;
  *nameSeen = 0;
  if (!record || available == 0) return kWalkRejected;
  const BYTE kind = record[0];
  DWORD fixed = FixedPart(kind);
  if (fixed == 0) return kWalkRejected;
  // The smallest fixed part is 4 bytes, so after this check the flags and the fields at offset 2
  // can be read.
  if (available < fixed) return Cut(available, consumed);
  const BYTE flags = record[1];
  std::uint64_t payload = 0;
  switch (kind) {
    case 0x11:
    case 0x12:
      payload = 2396 + Round4(LoadLE16(record + 2));
      break;
    case 0x23: {
      // The count is signed, so zero and negative values mean that no payload follows.
      const auto count = static_cast<SHORT>(LoadLE16(record + 2));
      payload = count > 0 ? Round4(static_cast<std::uint64_t>(count)) : 0;
      break;
    }
    case 0x24: {
      const auto count = static_cast<LONG>(LoadLE32(record + 4));
      payload = count > 0 ? Round4(static_cast<std::uint64_t>(count)) : 0;
      break;
    }
    case 0x31:
    case 0x51:
      payload = (flags & 0x01) ? ((flags & 0x80) ? 16 : 8) : 0;
      break;
    case 0x32: {
      const WORD type = LoadLE16(record + 2);
      const DWORD count = LoadLE32(record + 4);
      if (type == 5 || type == 16404 || type == 16406) return kWalkRejected;
      // The product is formed in 64 bits because the count is a full DWORD. A count of 3 gives 12
      // bytes, or 24 with flag 0x80.
      if (count > 0 && PathTypeWithPoints(type)) payload = static_cast<std::uint64_t>(count) * ((flags & 0x80) ? 8 : 4);
      break;
    }
    case 0x41:
    case 0x42: {
      if (!(flags & 0x01)) break;
      // The second part makes the fixed part 24 or 40 bytes; 40 is the kWalkMaxFixed that callers
      // size their carry buffer by. The selector is the last DWORD of it, at 20 or 36.
      const DWORD second = kind == 0x41 ? 12 : 20;
      fixed += second;
      if (available < fixed) return Cut(available, consumed);
      const DWORD selector = LoadLE32(record + (kind == 0x41 ? 20 : 36));
      if (selector == 1) {
        DWORD length = 0;
        while (fixed + length < available && record[fixed + length] != 0) ++length;
        // The zero counts towards the limit, so at most 259 name bytes pass. The check comes
        // before the cut test, so an overlong name is refused even while its zero is still
        // missing.
        if (length >= kWalkMaxName) return kWalkRejected;
        if (fixed + length == available) {
          // The zero lies in a later buffer.
          *consumed = available;
          *nameSeen = length;
          return kWalkNameCut;
        }
        // The name, its zero and the padding form the payload: a name of 5 bytes takes 8.
        payload = Round4(length + 1);
      } else {
        // For other values the selector is itself the payload's length in bytes, and zero means
        // none.
        payload = Round4(selector);
      }
      // A mask part is not counted by the walk; such a record is refused
      // when the walk could only misplace what follows it.
      if ((flags & 0x02) != 0 && fixed + payload <= available) return kWalkRejected;
      break;
    }
    case 0x61:
      if ((record[2] & 0x0F) == 7) {
        // This form has one more DWORD holding a count, so the length is checked again before that
        // DWORD is read.
        fixed += 4;
        if (available < fixed) return Cut(available, consumed);
        payload = static_cast<std::uint64_t>(LoadLE32(record + 16)) * 4;
      }
      break;
    case 0x62:
      if (record[2] == 3) {
        fixed += 4;
        if (available < fixed) return Cut(available, consumed);
        payload = Round4(LoadLE32(record + 12));
      }
      break;
    default:
      break;
  }
  const std::uint64_t total = fixed + payload;
  if (total <= available) {
    *consumed = static_cast<DWORD>(total);
    return kWalkWhole;
  }
  // The rest has to fit the DWORD `remaining`; a truncated value would make the walk resume in the
  // middle of the payload.
  if (total - available > 0xFFFFFFFFu) return kWalkRejected;
  *consumed = available;
  *remaining = static_cast<DWORD>(total - available);
  return kWalkPayloadCut;
}

bool SplContinueName(DWORD seen, const BYTE* bytes, DWORD length, DWORD* used, DWORD* padding) {
  *used = 0;
  *padding = 0;
  DWORD at = 0;
  while (at < length && bytes[at] != 0) ++at;
  // Measures the name across buffers. With 3 bytes seen and the zero at index 2 the name has 5
  // bytes, `used` is 3, and the padding is 8 - 6 = 2.
  const std::uint64_t name = static_cast<std::uint64_t>(seen) + at;
  if (name >= kWalkMaxName) return false;
  if (at == length) {
    *used = length;
    return false;
  }
  *used = at + 1;
  *padding = static_cast<DWORD>(Round4(name + 1) - (name + 1));
  return true;
}
