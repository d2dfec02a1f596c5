/*
 * Writes and reads the bundle format: a header, the resources' data, then a directory of
 * fixed-size entries. WriteResourceBundle sorts the items, lays out their data while noting
 * offsets, appends the directory and fills in the header last. ReadResourceBundleDirectory takes
 * the same layout back and checks each bound, the alignment and the order, so later lookups can
 * use offsets and binary search without checks of their own.
 */
#include "platform/system/resources/ResourceBundleFormat.h"

#include <algorithm>
#include <tuple>

#include "platform/base/types/ByteOrder.h"

namespace {

// Low byte first on any host, to match the LoadLE16 and LoadLE32 calls of the reader.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, static_cast<std::uint16_t>(v));
  PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

auto Key(const ResourceBundleEntry& e) { return std::make_tuple(e.type, e.id, e.language); }

// Each resource's data starts on a 4-byte boundary.
std::uint64_t Aligned(std::uint64_t size) { return (size + 3) / 4 * 4; }

}  // namespace

std::uint64_t ResourceBundleSize(const std::vector<ResourceBundleItem>& items) {
  std::uint64_t size = kResourceBundleHeaderSize;
  // Counts the padding as well: 5 bytes of data take 8. The sum is 64 bits wide, so it stays exact
  // beyond the range of the directory's 32-bit offsets.
  for (const ResourceBundleItem& item : items) size += Aligned(item.data.size()) + kResourceBundleEntrySize;
  return size;
}

std::vector<std::uint8_t> WriteResourceBundle(std::vector<ResourceBundleItem> items) {
  // The reader refuses an unsorted directory. It refuses equal neighbours too, so no two items may
  // share type, id and language.
  std::sort(items.begin(), items.end(), [](const ResourceBundleItem& a, const ResourceBundleItem& b) {
    return std::tie(a.type, a.id, a.language) < std::tie(b.type, b.id, b.language);
  });
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(ResourceBundleSize(items)));
  // Room for the header, whose entry count and directory offset are known only at the end.
  out.resize(kResourceBundleHeaderSize, 0);
  std::vector<ResourceBundleEntry> entries;
  for (ResourceBundleItem& item : items) {
    while (out.size() % 4) out.push_back(0);
    // After the padding, out.size() is the aligned offset at which this item's data begins.
    entries.push_back(ResourceBundleEntry{item.type, item.id, item.language, 0, static_cast<std::uint32_t>(out.size()),
                                          static_cast<std::uint32_t>(item.data.size())});
    out.insert(out.end(), item.data.begin(), item.data.end());
    // Swapping with an empty vector releases the memory, which clear() need not do, so the data is
    // not held twice for the whole run.
    std::vector<std::uint8_t>().swap(item.data);
  }
  while (out.size() % 4) out.push_back(0);
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  for (const ResourceBundleEntry& e : entries) {
    PutU16(out, e.type);
    PutU16(out, e.id);
    PutU16(out, e.language);
    PutU16(out, e.reserved);
    PutU32(out, e.offset);
    PutU32(out, e.size);
  }
  std::vector<std::uint8_t> header;
  PutU32(header, kResourceBundleMagic);
  PutU16(header, kResourceBundleVersion);
  PutU16(header, static_cast<std::uint16_t>(kResourceBundleEntrySize));
  PutU32(header, static_cast<std::uint32_t>(entries.size()));
  PutU32(header, directoryOffset);
  // Written over the zeros reserved at the start; inserting it instead would shift every offset
  // already recorded.
  std::copy(header.begin(), header.end(), out.begin());
  return out;
}

bool ReadResourceBundleDirectory(const std::uint8_t* data, std::size_t size, std::vector<ResourceBundleEntry>* entries,
                                 std::string* error) {
  auto fail = [error](const char* reason) {
    if (error) *error = reason;
    return false;
  };
  if (size < kResourceBundleHeaderSize) return fail("the file is shorter than a bundle header");
  const ResourceBundleHeader header{LoadLE32(data), LoadLE16(data + 4), LoadLE16(data + 6), LoadLE32(data + 8),
                                    LoadLE32(data + 12)};
  if (header.magic != kResourceBundleMagic) return fail("the file is not a resource bundle");
  if (header.version != kResourceBundleVersion) return fail("the bundle has an unknown version");
  if (header.entrySize != kResourceBundleEntrySize) return fail("the bundle has an unknown entry size");
  // Dividing the space that is left avoids a product of count and entry size that could overflow.
  // The offset is tested first, so the subtraction cannot wrap.
  if (header.directoryOffset < kResourceBundleHeaderSize || header.directoryOffset > size ||
      header.entryCount > (size - header.directoryOffset) / kResourceBundleEntrySize) {
    return fail("the bundle's directory lies outside the file");
  }
  // Collected apart and handed over only after the last check, so a failure leaves the caller's
  // list as it was.
  std::vector<ResourceBundleEntry> read;
  // The count was checked against the file's size above, so a false one cannot ask for more memory
  // than the file warrants.
  read.reserve(header.entryCount);
  for (std::uint32_t i = 0; i < header.entryCount; ++i) {
    const std::uint8_t* p = data + header.directoryOffset + static_cast<std::size_t>(i) * kResourceBundleEntrySize;
    const ResourceBundleEntry e{LoadLE16(p), LoadLE16(p + 2), LoadLE16(p + 4), LoadLE16(p + 6), LoadLE32(p + 8), LoadLE32(p + 12)};
    // Written without offset + size, which could wrap in 32 bits. In a file of 100 bytes, offset
    // 96 with size 8 fails because 8 exceeds the 4 bytes left.
    if (e.offset > size || e.size > size - e.offset) return fail("a resource lies outside the file");
    // The records inside strings, dialogs and version data are read in
    // place as aligned 16- and 32-bit values.
    if (e.offset % 4 != 0) return fail("a resource does not start on a 4-byte boundary");
    // Keys must rise strictly: the >= refuses duplicates as well as a wrong order, so each type,
    // id and language names at most one entry.
    if (!read.empty() && Key(read.back()) >= Key(e)) return fail("the bundle's directory is not sorted");
    read.push_back(e);
  }
  *entries = std::move(read);
  return true;
}
