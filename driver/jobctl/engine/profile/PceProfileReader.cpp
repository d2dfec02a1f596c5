/*
 * Loads a correction-profile file into tables owned by a reader. PceCreateProfileReader hands out
 * a stamped handle, which the condition setters, PceLoadProfile and PceFreeProfileReader check
 * before they go on. A load reads the fixed header, picks the old or new entry layout by version,
 * copies the entry area into a temporary buffer and walks it twice with EntryWalk: once to check
 * and count, once to fill the tables allocated in between. Slots refer to colour ranges and curves
 * by index into side tables. A load that fails leaves no entries, while the conditions stay as
 * set.
 */
#include "driver/jobctl/engine/profile/PceProfileReader.h"

#include "driver/jobctl/engine/PceMemory.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The text has 19 characters, so the array ends in a zero byte. The comparison covers all 20
// bytes, and the file must hold that zero too.
constexpr char kMagic[20] = "OndixTonalustrineRP";
// Tag and three qualifiers of two bytes each, two one-byte qualifiers and a last two-byte one: 8 +
// 2 + 2.
constexpr int32_t kOldHeaderLength = 12;
// Four hues (8 bytes), eight saturation and value bytes, a two-byte hue shift and two one-byte
// shifts.
constexpr int32_t kRangeItemSize = 20;

// The stamp is the low 32 bits of the reader's own address, so a reader copied byte by byte to
// another place normally fails the check.
uint32_t StampOf(const PceProfileReader* reader) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(reader));
}

int32_t CheckHandle(const PceProfileReader* reader) {
  if (reader == nullptr) return PCE_PROFILE_NULL;
  if (reader->stamp != StampOf(reader)) return PCE_PROFILE_BAD_STAMP;
  return 0;
}

// Multi-byte fields in the file's byte order.
struct ByteOrder {
  bool bigEndian;
  uint16_t U16(const uint8_t* p) const {
    return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
  }
  // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  uint32_t U32(const uint8_t* p) const {
    return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                     : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
  }
  // The narrowing cast extends the sign: the byte 0xF6 gives -10 when signed and 246 when not.
  // Four-byte values come out as int32_t whatever isSigned says.
  int32_t Value(const uint8_t* p, const PceValueDescriptor& d) const {
    switch (d.size) {
      case 1: return d.isSigned ? static_cast<int8_t>(p[0]) : p[0];
      case 2: return d.isSigned ? static_cast<int16_t>(U16(p)) : U16(p);
      default: return static_cast<int32_t>(U32(p));
    }
  }
};

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Reads exactly `size` bytes at `offset`; 290 when the file holds fewer.
int32_t ReadAt(FILE* file, uint64_t fileSize, uint64_t offset, uint8_t* buffer, uint64_t size) {
  // The order of the two tests matters: once offset is known to be within the file, the unsigned
  // subtraction cannot wrap. Adding offset and size instead could overflow.
  if (offset > fileSize || size > fileSize - offset) return PCE_PROFILE_SHORT_READ;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return PCE_PROFILE_SHORT_READ;
  if (size != 0 && std::fread(buffer, 1, static_cast<size_t>(size), file) != size) return PCE_PROFILE_SHORT_READ;
  return 0;
}

// The any-value markers lie above the limits and are therefore let through explicitly. Qualifier 4
// has no limit here, since every byte is accepted.
bool QualifiersInRange(const PceProfileSlot& s) {
  auto below = [](uint16_t q, uint16_t limit) { return q == kPceAnyValue || q < limit; };
  return below(s.qualifier1, 512) && below(s.qualifier2, 512) && below(s.qualifier3, 256) &&
         (s.qualifier5 == kPceAnyByte || s.qualifier5 <= 1) && below(s.qualifier6, 256) &&
         below(s.qualifier7, 256);
}

}  // namespace

// The eight saturation and value bytes are not tested; hues are unsigned and need only the upper
// bound.
bool PceRangeItemInRange(const PceProfileRangeItem& item) {
  for (uint16_t h : item.hue) {
    if (h > 360) return false;
  }
  return item.hueShift >= -180 && item.hueShift <= 180 && item.saturationShift >= -100 &&
         item.saturationShift <= 100 && item.valueShift >= -100 && item.valueShift <= 100;
}

namespace {

// Walks the entry area of either layout. The first walk (`fill` false) checks
// every bound and counts the entries and side data; the second fills the slots
// and side tables that the first walk sized.
class EntryWalk {
 public:
  // The area is borrowed, not copied. Both walks must get the same area, size and byte order, or
  // the second could fill past what the first counted.
  EntryWalk(PceProfileReader* reader, const uint8_t* area, uint64_t size, ByteOrder order, bool fill)
      : reader_(reader), area_(area), size_(size), order_(order), fill_(fill) {}

  int32_t WalkOld(int32_t count) {
    uint64_t pos = 0;
    // Running out of bytes before count entries is no error; the walk just ends with fewer.
    for (int32_t n = 0; n < count && pos < size_; ++n) {
      if (size_ - pos < kOldHeaderLength) return PCE_PROFILE_FORMAT;
      const uint8_t* e = area_ + pos;
      PceProfileSlot slot{};
      slot.tag = order_.U16(e);
      const int32_t tagSlot = PceTagSlot(slot.tag);
      // Old entries store no length; it follows from the tag's payload. An unknown tag therefore
      // cannot be stepped over and fails the whole load.
      if (tagSlot < 0 || !PceTagAtSlot(tagSlot).inOldLayout) return PCE_PROFILE_FORMAT;
      slot.qualifier1 = order_.U16(e + 2);
      slot.qualifier2 = order_.U16(e + 4);
      slot.qualifier3 = order_.U16(e + 6);
      slot.qualifier4 = e[8];
      slot.qualifier5 = e[9];
      slot.qualifier6 = order_.U16(e + 10);
      // The old header has no seventh qualifier, so it is set to the any-value marker.
      slot.qualifier7 = kPceAnyValue;
      slot.headerLength = kOldHeaderLength;
      uint64_t payload = 0;
      if (int32_t r = ReadPayload(tagSlot, e + kOldHeaderLength, size_ - pos - kOldHeaderLength, &slot, &payload);
          r != 0) {
        return r;
      }
      slot.entryLength = static_cast<uint16_t>(kOldHeaderLength + payload);
      // Ranges bind old-layout entries when they are applied.
      slot.valid = QualifiersInRange(slot) ? 1 : 0;
      // An entry with a qualifier out of range is still kept, marked invalid, so the slot numbers
      // follow the file's order.
      Keep(slot);
      pos += kOldHeaderLength + payload;
    }
    return 0;
  }

  int32_t WalkNew(int32_t count) {
    uint64_t pos = 0;
    // Only kept entries count towards the limit. Skipped ones do not, so the walk may visit more
    // than count entries before it stops or reaches the end of the area.
    while (entries_ < count && pos < size_) {
      // Tag, entry length and header length take six bytes and must be there before the lengths
      // can be judged.
      if (size_ - pos < 6) return PCE_PROFILE_FORMAT;
      const uint8_t* e = area_ + pos;
      PceProfileSlot slot{};
      slot.tag = order_.U16(e);
      slot.entryLength = order_.U16(e + 2);
      slot.headerLength = order_.U16(e + 4);
      // An entry must hold its own header and end inside the area; this also
      // keeps every step forward by at least one header.
      if (slot.entryLength < slot.headerLength || slot.entryLength > size_ - pos) return PCE_PROFILE_FORMAT;
      // Reading stays inside the area because the header has just been shown to fit, and any
      // header shorter than 8 bytes is refused.
      if (int32_t r = ReadNewQualifiers(e, &slot); r != 0) return r;
      const int32_t tagSlot = PceTagSlot(slot.tag);
      // The stored length lets the walk step over unknown tags here, which the old layout cannot
      // do.
      if (!QualifiersInRange(slot) || tagSlot < 0) {
        pos += slot.entryLength;
        continue;
      }
      uint64_t payload = 0;
      // The header length is at most the entry length, which fits the area, so the room passed on
      // cannot wrap below zero.
      const uint64_t after = pos + slot.headerLength;
      if (int32_t r = ReadPayload(tagSlot, area_ + after, size_ - after, &slot, &payload); r != 0) return r;
      // A colour-range entry dropped here has already taken its side index. The list stays in the
      // table with no slot pointing to it, and both walks number the later lists alike.
      if (!ValuesInRange(tagSlot, slot)) {
        pos += slot.entryLength;
        continue;
      }
      slot.valid = 1;
      Keep(slot);
      // A kept entry moves the walk by its header and the payload its tag calls for; the stored
      // entry length is used only when skipping.
      pos = after + payload;
    }
    return 0;
  }

  int32_t entries() const { return entries_; }
  int32_t rangeLists() const { return rangeLists_; }
  int32_t curveSets() const { return curveSets_; }

 private:
  // Qualifier 1 is always there; the others only as far as the header
  // reaches. A header that ends inside a qualifier is a read error.
  static int32_t ReadNewQualifiersEnd(int32_t headerLength) {
    // These are the offsets at which qualifiers 1 to 7 end. A header of 12 bytes holds the first
    // three; one of 11 stops inside the third and gives -1.
    constexpr int32_t ends[] = {8, 10, 12, 13, 14, 16, 18};
    if (headerLength < 8) return -1;
    // Longer headers are accepted, and what lies beyond byte 18 is ignored.
    if (headerLength >= 18) return 18;
    for (int32_t end : ends) {
      if (end == headerLength) return end;
    }
    return -1;
  }

  int32_t ReadNewQualifiers(const uint8_t* e, PceProfileSlot* slot) const {
    const int32_t end = ReadNewQualifiersEnd(slot->headerLength);
    if (end < 0) return PCE_PROFILE_SHORT_READ;
    slot->qualifier1 = order_.U16(e + 6);
    // A qualifier the header does not reach gets the any marker of its width.
    slot->qualifier2 = end >= 10 ? order_.U16(e + 8) : kPceAnyValue;
    slot->qualifier3 = end >= 12 ? order_.U16(e + 10) : kPceAnyValue;
    slot->qualifier4 = end >= 13 ? e[12] : kPceAnyByte;
    slot->qualifier5 = end >= 14 ? e[13] : kPceAnyByte;
    slot->qualifier6 = end >= 16 ? order_.U16(e + 14) : kPceAnyValue;
    slot->qualifier7 = end >= 18 ? order_.U16(e + 16) : kPceAnyValue;
    return 0;
  }

  // Reads the payload of a tag from `p`, of which `room` bytes belong to the
  // area; the payload must fit there.
  int32_t ReadPayload(int32_t tagSlot, const uint8_t* p, uint64_t room, PceProfileSlot* slot, uint64_t* size) {
    const PceTagInfo& info = PceTagAtSlot(tagSlot);
    // Tags with plain values keep -1; the two side-data readers replace it with a table index.
    slot->side = -1;
    if (info.tag == kPceTagColourRanges) return ReadColourRanges(p, room, slot, size);
    if (info.tag == kPceTagCurves) return ReadCurves(p, room, slot, size);
    uint64_t offset = 0;
    for (int32_t v = 0; v < info.valueCount; ++v) {
      const PceValueDescriptor& d = info.values[v];
      // Value treats every other size as four bytes, so a size outside 1, 2 and 4 has to be
      // stopped here.
      if (d.size != 1 && d.size != 2 && d.size != 4) return PCE_PROFILE_SHORT_READ;
      // offset never exceeds room, because each earlier value passed this same test. Sizes 2, 1
      // and 1 need four bytes in all.
      if (room - offset < d.size) return PCE_PROFILE_FORMAT;
      slot->values[v] = order_.Value(p + offset, d);
      offset += d.size;
    }
    *size = offset;
    return 0;
  }

  int32_t ReadColourRanges(const uint8_t* p, uint64_t room, PceProfileSlot* slot, uint64_t* size) {
    if (room < 4) return PCE_PROFILE_FORMAT;
    // The count is in the first of four leading bytes; the other three are not read. Two ranges
    // make a payload of 4 + 2 * 20 = 44 bytes.
    const uint8_t count = p[0];
    if (count > kPceMaxColourRanges) return PCE_PROFILE_FORMAT;
    *size = 4 + uint64_t{count} * kRangeItemSize;
    if (*size > room) return PCE_PROFILE_FORMAT;
    // Decoded in both walks so that both drop the same entries.
    lastList_ = {};
    lastList_.count = count;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* item = p + 4 + i * kRangeItemSize;
      PceProfileRangeItem& out = lastList_.items[i];
      for (int32_t k = 0; k < 4; ++k) out.hue[k] = order_.U16(item + 2 * k);
      std::memcpy(out.saturationValue, item + 8, 8);
      out.hueShift = static_cast<int16_t>(order_.U16(item + 16));
      out.saturationShift = static_cast<int8_t>(item[18]);
      out.valueShift = static_cast<int8_t>(item[19]);
    }
    // The index is taken in the counting walk too; its final value sizes the table for the second
    // walk.
    slot->side = rangeLists_++;
    if (fill_) reader_->rangeLists[slot->side] = lastList_;
    return 0;
  }

  int32_t ReadCurves(const uint8_t* p, uint64_t room, PceProfileSlot* slot, uint64_t* size) {
    if (room < 4) return PCE_PROFILE_FORMAT;
    uint64_t points = 0;
    for (int32_t c = 0; c < 3; ++c) {
      // The first three bytes are the point counts of three curves. Each is bounded because the
      // fill below writes into fixed arrays.
      if (p[c] > kPceMaxCurvePoints) return PCE_PROFILE_FORMAT;
      points += p[c];
    }
    *size = 4 + points * 2;
    if (*size > room) return PCE_PROFILE_FORMAT;
    slot->side = curveSets_++;
    if (!fill_) return 0;
    PceProfileCurveSet& set = reader_->curveSets[slot->side];
    const uint8_t* pair = p + 4;
    for (int32_t c = 0; c < 3; ++c) {
      set.counts[c] = p[c];
      // pair runs on from one curve to the next, since the points of all three lie back to back.
      for (int32_t i = 0; i < p[c]; ++i, pair += 2) {
        set.points[c][i][0] = pair[0];
        set.points[c][i][1] = pair[1];
      }
    }
    return 0;
  }

  // Must follow ReadPayload for the same entry, because colour ranges are checked through
  // lastList_, which the next list overwrites. Curve entries have no dictionary values, so they
  // pass.
  bool ValuesInRange(int32_t tagSlot, const PceProfileSlot& slot) const {
    const PceTagInfo& info = PceTagAtSlot(tagSlot);
    if (info.tag == kPceTagColourRanges) {
      for (int32_t i = 0; i < lastList_.count; ++i) {
        if (!PceRangeItemInRange(lastList_.items[i])) return false;
      }
      return true;
    }
    for (int32_t v = 0; v < info.valueCount; ++v) {
      if (slot.values[v] < info.values[v].minimum || slot.values[v] > info.values[v].maximum) return false;
    }
    return true;
  }

  void Keep(const PceProfileSlot& slot) {
    // The index is in bounds because the old layout allocates exactly the counted entries and the
    // new one stops at count.
    if (fill_) reader_->slots[entries_] = slot;
    ++entries_;
  }

  PceProfileReader* reader_;
  const uint8_t* area_;
  uint64_t size_;
  ByteOrder order_;
  bool fill_;
  int32_t entries_ = 0;
  int32_t rangeLists_ = 0;
  int32_t curveSets_ = 0;
  PceProfileRangeList lastList_{};
};

// The results are combined instead of returned early, so a failed release does not keep the other
// tables from being tried.
int32_t ReleaseTables(PceProfileReader* reader) {
  int32_t failed = PceMemRelease(reader->slots);
  failed |= PceMemRelease(reader->rangeLists);
  failed |= PceMemRelease(reader->curveSets);
  reader->slotCount = reader->rangeListCount = reader->curveSetCount = 0;
  return failed;
}

int32_t ParseEntries(PceProfileReader* reader, const uint8_t* area, uint64_t size, ByteOrder order, int32_t count) {
  const bool oldLayout = reader->version <= kPceLastOldLayoutVersion;
  // This walk leaves the reader untouched, so a malformed area is found before any table is
  // allocated.
  EntryWalk counting(reader, area, size, order, false);
  int32_t r = oldLayout ? counting.WalkOld(count) : counting.WalkNew(count);
  if (r != 0) return r;
  ReleaseTables(reader);
  // New-layout slots left over at the end stay zero: invalid.
  const int32_t slots = oldLayout ? counting.entries() : count;
  // The extra byte keeps each request above zero bytes when nothing was counted, so a null pointer
  // can be taken as out of memory.
  reader->slots = static_cast<PceProfileSlot*>(PceMemTake(sizeof(PceProfileSlot) * uint64_t(slots) + 1, 1));
  reader->rangeLists =
      static_cast<PceProfileRangeList*>(PceMemTake(sizeof(PceProfileRangeList) * uint64_t(counting.rangeLists()) + 1, 1));
  reader->curveSets =
      static_cast<PceProfileCurveSet*>(PceMemTake(sizeof(PceProfileCurveSet) * uint64_t(counting.curveSets()) + 1, 1));
  if (reader->slots == nullptr || reader->rangeLists == nullptr || reader->curveSets == nullptr) {
    ReleaseTables(reader);
    return PCE_PROFILE_NO_MEMORY;
  }
  reader->slotCount = slots;
  reader->rangeListCount = counting.rangeLists();
  reader->curveSetCount = counting.curveSets();
  EntryWalk filling(reader, area, size, order, true);
  return oldLayout ? filling.WalkOld(count) : filling.WalkNew(count);
}

int32_t ReadArea(PceProfileReader* reader, FILE* file, uint64_t fileSize, uint64_t offset, uint64_t size,
                 ByteOrder order, int32_t count) {
  // The area must lie inside the file before anything is allocated for it.
  if (offset > fileSize || size > fileSize - offset) return PCE_PROFILE_SHORT_READ;
  auto* area = static_cast<uint8_t*>(PceMemTake(size, 0));
  if (area == nullptr) return PCE_PROFILE_NO_MEMORY;
  int32_t r = ReadAt(file, fileSize, offset, area, size);
  if (r == 0) r = ParseEntries(reader, area, size, order, count);
  // The buffer can go on success as well as on failure: slots, lists and curves hold copies, not
  // pointers into it.
  PceMemRelease(area);
  return r;
}

int32_t LoadFile(PceProfileReader* reader, FILE* file) {
  std::fseek(file, 0, SEEK_END);
  const long end = std::ftell(file);
  // If the size cannot be told, it counts as zero and the header read below reports a short read.
  const uint64_t fileSize = end < 0 ? 0 : static_cast<uint64_t>(end);
  uint8_t header[kPceProfileHeaderSize];
  if (int32_t r = ReadAt(file, fileSize, 0, header, sizeof header); r != 0) return r;
  if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return PCE_PROFILE_BAD_MAGIC;
  std::memcpy(reader->magic, header, 20);
  std::memcpy(reader->versionDigits, header + 20, 4);
  std::memcpy(reader->byteOrder, header + 24, 2);
  ByteOrder order{};
  if (header[24] == 'I' && header[25] == 'I') {
    order.bigEndian = false;
  } else if (header[24] == 'M' && header[25] == 'M') {
    order.bigEndian = true;
  } else {
    return PCE_PROFILE_BAD_BYTE_ORDER;
  }
  // The digits are not validated.
  reader->version = 1000 * (header[20] - 48) + 100 * (header[21] - 48) + 10 * (header[22] - 48) + (header[23] - 48);
  reader->value26 = order.U16(header + 26);
  // The header is a run of marked fields without gaps: the marker at 28 is followed by four bytes,
  // the one at 34 by 32, at 68 by 20, and at 90 and 94 by two each, which ends at byte 98.
  if (order.U16(header + 28) != 0x1101 || order.U16(header + 34) != 0x1102 || order.U16(header + 68) != 0x1103 ||
      order.U16(header + 90) != 0x1104 || order.U16(header + 94) != 0x1105) {
    return PCE_PROFILE_FORMAT;
  }
  reader->areaOffset = order.U32(header + 30);
  std::memcpy(reader->block1102, header + 36, 32);
  std::memcpy(reader->block1103, header + 70, 20);
  reader->value1104 = order.U16(header + 92);
  reader->headerEntryCount = order.U16(header + 96);
  const uint64_t area = reader->areaOffset;

  // The area offset changes its meaning with the version: here it is where the entries end, while
  // in the new layout it is where the index block starts.
  if (reader->version <= kPceLastOldLayoutVersion) {
    if (reader->headerEntryCount == 0) return 0;
    // The entries lie between the header and the area offset.
    if (area <= kPceProfileHeaderSize) return PCE_PROFILE_FORMAT;
    return ReadArea(reader, file, fileSize, kPceProfileHeaderSize, area - kPceProfileHeaderSize, order,
                    reader->headerEntryCount);
  }
  // The index block follows the header, never overlaps it.
  if (area < kPceProfileHeaderSize) return PCE_PROFILE_FORMAT;
  uint8_t index[kPceProfileIndexSize];
  if (int32_t r = ReadAt(file, fileSize, area, index, sizeof index); r != 0) return r;
  if (order.U16(index) != 0x2101 || order.U16(index + 6) != 0x2102) return PCE_PROFILE_FORMAT;
  const uint64_t entriesEnd = order.U32(index + 2);
  // The new layout takes its entry count from the index block; the header's count is stored but
  // does not steer the walk.
  const int32_t count = order.U16(index + 8);
  if (count == 0) return 0;
  if (entriesEnd <= area + kPceProfileIndexSize) return PCE_PROFILE_FORMAT;
  // With the index at 98 the entries start at 108; an end of 508 then leaves an area of 400 bytes.
  const uint64_t start = area + kPceProfileIndexSize;
  return ReadArea(reader, file, fileSize, start, entriesEnd - start, order, count);
}

int32_t SetCondition(PceProfileReader* reader, int32_t index, int32_t value) {
  if (int32_t r = CheckHandle(reader); r != 0) return r;
  reader->conditions[index] = value;
  // The separate mark tells a condition given as zero from one never given.
  reader->conditionSet[index] = 1;
  return 0;
}

} // namespace

int32_t PceCreateProfileReader(PceProfileReader** out) {
  if (out == nullptr) return PCE_PROFILE_NULL;
  *out = nullptr;
  auto* reader = static_cast<PceProfileReader*>(PceMemTake(sizeof(PceProfileReader), 1));
  if (reader == nullptr) return PCE_PROFILE_NO_MEMORY;
  // Without the stamp, later calls would normally refuse the handle with code 513.
  reader->stamp = StampOf(reader);
  *out = reader;
  return 0;
}

int32_t PceSetProfileCondition1(PceProfileReader* reader, int32_t value) { return SetCondition(reader, 0, value); }
int32_t PceSetProfileCondition2(PceProfileReader* reader, int32_t value) { return SetCondition(reader, 1, value); }
int32_t PceSetProfileCondition3(PceProfileReader* reader, int32_t value) { return SetCondition(reader, 2, value); }
int32_t PceSetProfileCondition4(PceProfileReader* reader, uint8_t value) { return SetCondition(reader, 3, value); }

// A setter fails only on a bad handle, so either both conditions are stored or neither is.
int32_t PceSetProfileCondition56(PceProfileReader* reader, int32_t condition5, uint8_t condition6) {
  if (int32_t r = SetCondition(reader, 4, condition5); r != 0) return r;
  return SetCondition(reader, 5, condition6);
}

// A reader can be loaded again with its conditions unchanged. Header fields other than the version
// keep earlier values until a new header overwrites them.
int32_t PceLoadProfile(PceProfileReader* reader, const char* path) {
  if (int32_t r = CheckHandle(reader); r != 0) return r;
  if (path == nullptr) return PCE_PROFILE_NULL;
  // Entries of an earlier load never carry over.
  ReleaseTables(reader);
  reader->version = 0;
  // The owner closes the file on each return below, including the failing ones.
  File file(std::fopen(path, "rb"));
  if (!file) return PCE_PROFILE_CANNOT_OPEN;
  const int32_t r = LoadFile(reader, file.get());
  // The second walk or a later allocation may have failed after the counts were set, so the tables
  // are dropped here as a whole.
  if (r != 0) ReleaseTables(reader);
  return r;
}

int32_t PceFreeProfileReader(PceProfileReader* reader) {
  if (int32_t r = CheckHandle(reader); r != 0) return r;
  // The tables go first because their pointers are stored in the reader, which must not be used
  // after this call.
  ReleaseTables(reader);
  PceMemUnlock();
  PceMemFree(reader);
  return 0;
}
