/*
 * Draws a picture as plain RGB bytes, rearranges its pixels as an Exif orientation stores them and
 * writes them as a JPEG carrying that orientation. StoredFor and WriteTurnedJpeg must be given the
 * same orientation, as neither checks it against the other. Every rearrangement is built from one
 * quarter turn and one mirroring, which make new pictures and leave their argument alone.
 */
#include "testing/TurnedJpeg.h"

#include <cstdio>
#include <memory>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testing_support {

namespace {

TestPicture Blank(int width, int height) {
  TestPicture p;
  p.width = width;
  p.height = height;
  p.rgb.assign(static_cast<std::size_t>(width) * height * 3, 0);
  return p;
}

void Set(TestPicture& p, int x, int y, std::uint32_t colour) {
  std::uint8_t* at = p.rgb.data() + (static_cast<std::size_t>(y) * p.width + x) * 3;
  at[0] = static_cast<std::uint8_t>(colour >> 16);
  at[1] = static_cast<std::uint8_t>(colour >> 8);
  at[2] = static_cast<std::uint8_t>(colour);
}

// The picture turned a quarter clockwise: its left column, read upwards,
// becomes the top row.
TestPicture TurnClockwise(const TestPicture& p) {
  TestPicture turned = Blank(p.height, p.width);
  // For a picture 3 wide and 2 high the result is 2 wide and 3 high: its pixel (0, 0) comes from
  // (0, 1), the bottom left, and (1, 0) from (0, 0).
  for (int y = 0; y < turned.height; ++y)
    for (int x = 0; x < turned.width; ++x) Set(turned, x, y, p.At(y, p.height - 1 - x));
  return turned;
}

TestPicture MirrorLeftRight(const TestPicture& p) {
  TestPicture mirrored = Blank(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) Set(mirrored, x, y, p.At(p.width - 1 - x, y));
  return mirrored;
}

TestPicture TurnClockwise(const TestPicture& p, int quarters) {
  TestPicture turned = p;
  for (int i = 0; i < quarters; ++i) turned = TurnClockwise(turned);
  return turned;
}

void Append16(std::vector<JOCTET>& out, unsigned value, bool bigEndian) {
  const JOCTET high = static_cast<JOCTET>(value >> 8), low = static_cast<JOCTET>(value);
  out.insert(out.end(), bigEndian ? std::initializer_list<JOCTET>{high, low} : std::initializer_list<JOCTET>{low, high});
}

void Append32(std::vector<JOCTET>& out, std::uint32_t value, bool bigEndian) {
  // The halves are ordered here and the bytes within each by Append16, so 8 becomes 0 0 0 8 or 8 0
  // 0 0.
  Append16(out, bigEndian ? value >> 16 : value & 0xFFFF, bigEndian);
  Append16(out, bigEndian ? value & 0xFFFF : value >> 16, bigEndian);
}

}  // namespace

std::vector<std::uint8_t> ExifOrientationBlock(int orientation, bool bigEndian) {
  std::vector<JOCTET> exif{'E', 'x', 'i', 'f', 0, 0};
  const std::size_t tiff = exif.size();
  exif.insert(exif.end(), bigEndian ? std::initializer_list<JOCTET>{'M', 'M'} : std::initializer_list<JOCTET>{'I', 'I'});
  Append16(exif, 42, bigEndian);
  Append32(exif, 8, bigEndian);
  constexpr unsigned kEntries = 2;
  // Offsets count from the TIFF header, not from "Exif": 8 bytes of header, 2 of count, 24 of
  // entries and 4 of next offset give 38.
  const std::uint32_t makeText = 8 + 2 + kEntries * 12 + 4;
  Append16(exif, kEntries, bigEndian);
  Append16(exif, 0x010F, bigEndian);  // the maker, ASCII, 6 bytes kept after the directory
  Append16(exif, 2, bigEndian);
  Append32(exif, 6, bigEndian);
  Append32(exif, makeText, bigEndian);
  Append16(exif, 0x0112, bigEndian);  // the orientation, one SHORT
  Append16(exif, 3, bigEndian);
  Append32(exif, 1, bigEndian);
  // A SHORT fills the first two of the entry's four value bytes in either byte order, so the zeros
  // follow it; one Append32 would misplace it in Motorola order.
  Append16(exif, static_cast<unsigned>(orientation), bigEndian);
  Append16(exif, 0, bigEndian);
  Append32(exif, 0, bigEndian);  // no further directory
  exif.resize(tiff + makeText);
  for (const char c : {'T', 'u', 'r', 'n', 'e', '\0'}) exif.push_back(static_cast<JOCTET>(c));
  return exif;
}

std::uint32_t TestPicture::At(int x, int y) const {
  const std::uint8_t* at = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  return static_cast<std::uint32_t>(at[0]) << 16 | static_cast<std::uint32_t>(at[1]) << 8 | at[2];
}

TestPicture BlockPicture(int columns, int rows, int side) {
  // Each channel takes one of three levels: 27 colours, each differing from
  // every other by at least 96 in some channel.
  static constexpr std::uint32_t kLevels[] = {0x20, 0x90, 0xF0};
  TestPicture p = Blank(columns * side, rows * side);
  for (int by = 0; by < rows; ++by)
    for (int bx = 0; bx < columns; ++bx) {
      const int n = (by * columns + bx) % 27;
      // The base-3 digits of n choose the levels, lowest for red: n = 5 gives 0xF09020. Block 27
      // starts again with the colour of block 0.
      const std::uint32_t colour = kLevels[n % 3] << 16 | kLevels[n / 3 % 3] << 8 | kLevels[n / 9];
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) Set(p, bx * side + x, by * side + y, colour);
    }
  return p;
}

TestPicture StoredFor(const TestPicture& shown, int orientation) {
  switch (orientation) {
    case 2: return MirrorLeftRight(shown);
    case 3: return TurnClockwise(shown, 2);
    case 4: return MirrorLeftRight(TurnClockwise(shown, 2));
    // A clockwise turn and then a mirroring swap x and y: stored (x, y) is shown (y, x).
    case 5: return MirrorLeftRight(TurnClockwise(shown, 1));
    // Three quarter turns here and the viewer's one make a full turn.
    case 6: return TurnClockwise(shown, 3);
    case 7: return TurnClockwise(MirrorLeftRight(shown), 1);
    case 8: return TurnClockwise(shown, 1);
    default: return shown;
  }
}

bool WriteTurnedJpeg(const std::string& path, const TestPicture& stored, int orientation, bool bigEndian) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) return false;
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, file.get());
  c.image_width = static_cast<JDIMENSION>(stored.width);
  c.image_height = static_cast<JDIMENSION>(stored.height);
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so it is set before them.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
  if (orientation > 0) {
    const std::vector<JOCTET> exif = ExifOrientationBlock(orientation, bigEndian);
    jpeg_write_marker(&c, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW row[1] = {const_cast<JSAMPLE*>(stored.rgb.data() + static_cast<std::size_t>(c.next_scanline) * stored.width * 3)};
    jpeg_write_scanlines(&c, row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // Writes what stdio still buffers while a failure can still be answered; the closing by
  // unique_ptr drops its result.
  return std::fflush(file.get()) == 0;
}

}  // namespace testing_support
