/*
 * Maps stored pixels to the place where they are shown, and finds the orientation number that
 * drives this mapping in an Exif block. The reader checks the mark, the byte order, the magic
 * number and the directory offset in turn, then walks the directory's entries until it meets the
 * orientation tag. A block that fails a check gives the as-stored value, so a caller needs no
 * error path.
 */
#include "platform/imaging/Orientation.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr BYTE kExifMark[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr unsigned kTiffMagic = 42;
constexpr unsigned kOrientationTag = 0x0112;
constexpr unsigned kShortType = 3;
constexpr std::size_t kTiffHeaderBytes = 8;
constexpr std::size_t kDirectoryEntryBytes = 12;

// Numbers of a TIFF block in the byte order its header names.
class TiffBytes {
 public:
  TiffBytes(const BYTE* data, std::size_t size, bool littleEndian)
      : m_data(data), m_size(size), m_little(littleEndian) {}

  // Whether `count` bytes from `at` lie within the block.
  bool Holds(std::size_t at, std::size_t count) const { return at <= m_size && m_size - at >= count; }
  // Checks no bounds itself: the caller must know that two bytes from `at` (four for Long) lie
  // within the block.
  unsigned Word(std::size_t at) const {
    const BYTE* p = m_data + at;
    return m_little ? p[0] | p[1] << 8 : p[0] << 8 | p[1];
  }
  std::uint32_t Long(std::size_t at) const {
    const std::uint32_t first = Word(at), second = Word(at + 2);
    return m_little ? first | second << 16 : first << 16 | second;
  }

 private:
  const BYTE* m_data;
  std::size_t m_size;
  bool m_little;
};

}  // namespace

ShownPoint ShownPosition(int orientation, LONG x, LONG y, LONG width, LONG height) {
  switch (orientation) {
    case 2: return {width - 1 - x, y};
    case 3: return {width - 1 - x, height - 1 - y};
    case 4: return {x, height - 1 - y};
    case 5: return {y, x};
    // A quarter turn: of a picture stored 4 x 3, pixel (0, 0) goes to (2, 0), the top right of the
    // 3 x 4 picture shown.
    case 6: return {height - 1 - y, x};
    case 7: return {height - 1 - y, width - 1 - x};
    case 8: return {y, width - 1 - x};
    default: return {x, y};
  }
}

int ReadExifOrientation(const BYTE* data, std::size_t size) {
  if (data == nullptr || size < sizeof kExifMark || std::memcmp(data, kExifMark, sizeof kExifMark) != 0) {
    return kOrientationAsStored;
  }
  const BYTE* tiff = data + sizeof kExifMark;
  const std::size_t length = size - sizeof kExifMark;
  if (length < kTiffHeaderBytes) return kOrientationAsStored;
  bool little = false;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    little = true;
  } else if (!(tiff[0] == 'M' && tiff[1] == 'M')) {
    return kOrientationAsStored;
  }
  const TiffBytes bytes(tiff, length, little);
  if (bytes.Word(2) != kTiffMagic) return kOrientationAsStored;
  const std::size_t directory = bytes.Long(4);
  // The offset counts from the TIFF header, not from the Exif mark, and can be any 32-bit number;
  // Holds subtracts instead of adding, so a huge one cannot wrap past the test.
  if (!bytes.Holds(directory, 2)) return kOrientationAsStored;
  const unsigned entries = bytes.Word(directory);
  for (unsigned i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + i * kDirectoryEntryBytes;
    if (!bytes.Holds(entry, kDirectoryEntryBytes)) break;
    if (bytes.Word(entry) != kOrientationTag) continue;
    // One SHORT, held in the first two bytes of the entry's value field.
    if (bytes.Word(entry + 2) != kShortType || bytes.Long(entry + 4) != 1) break;
    const int value = static_cast<int>(bytes.Word(entry + 8));
    return value >= kOrientationAsStored && value <= kOrientationLast ? value : kOrientationAsStored;
  }
  return kOrientationAsStored;
}
