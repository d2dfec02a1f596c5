// Bitmaps, icons and cursors read from their files.
// A bitmap is stored as a packed DIB: the .bmp file without its 14-byte
// BITMAPFILEHEADER. An icon or cursor file holds a directory {WORD 0, WORD
// type (1 icon, 2 cursor), WORD count} and 16-byte entries {BYTE width,
// height, colours, reserved; WORD planes or hot-spot x, bit count or hot-spot
// y; DWORD size, DWORD offset}. Each image becomes an RT_ICON (RT_CURSOR, its
// data led by the hot spot as two WORDs) with an id of its own, and the
// directory an RT_GROUP_ICON (RT_GROUP_CURSOR) of 14-byte entries that name
// those ids, under the statement's id.

#include "platform/system/resources/ResourceTypes.h"
#include "platform/system/rc/RcError.h"
#include "platform/system/rc/RcParser.h"
#include "platform/system/rc/ResourceByteWriter.h"

namespace {

constexpr std::size_t kBitmapFileHeaderSize = 14;
constexpr std::size_t kIconDirectorySize = 6;
constexpr std::size_t kIconEntrySize = 16;

std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16At(b, at) | (static_cast<std::uint32_t>(U16At(b, at + 2)) << 16);
}

// The image's bit count, read from its header (BITMAPINFOHEADER or PNG).
std::uint16_t ImageBitCount(const std::uint8_t* image, std::size_t size) {
  if (size >= 16 && image[0] == 0x89 && image[1] == 'P') return 32;
  if (size >= 16) return static_cast<std::uint16_t>(image[14] | (image[15] << 8));
  return 0;
}

}  // namespace

void CRcParser::Bitmap(std::uint16_t id) {
  const RcToken start = Peek();
  SkipMemoryOptions();
  if (!AtString()) Fail("a bitmap file name expected");
  const RcToken name = Next();
  std::vector<std::uint8_t> file = ReadFile(name);
  if (file.size() <= kBitmapFileHeaderSize || file[0] != 'B' || file[1] != 'M') {
    throw CRcError(name.file, name.line, "\"" + std::string(name.text) + "\" is not a bitmap file");
  }
  Add(RT_BITMAP.id, id, m_language, std::vector<std::uint8_t>(file.begin() + kBitmapFileHeaderSize, file.end()), start);
}

void CRcParser::IconOrCursor(std::uint16_t id, bool cursor) {
  const RcToken start = Peek();
  SkipMemoryOptions();
  if (!AtString()) Fail("an icon or cursor file name expected");
  const RcToken name = Next();
  const std::vector<std::uint8_t> file = ReadFile(name);
  auto bad = [&](const char* why) {
    return CRcError(name.file, name.line, "\"" + std::string(name.text) + "\": " + why);
  };
  if (file.size() < kIconDirectorySize || U16At(file, 0) != 0 || U16At(file, 2) != (cursor ? 2 : 1)) {
    throw bad(cursor ? "not a cursor file" : "not an icon file");
  }
  const std::uint16_t count = U16At(file, 4);
  if (count == 0 || file.size() < kIconDirectorySize + count * kIconEntrySize) throw bad("a damaged directory");
  std::uint16_t& nextImage = cursor ? m_nextCursorImage : m_nextIconImage;
  CResourceByteWriter group;
  group.U16(0);
  group.U16(cursor ? 2 : 1);
  group.U16(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t entry = kIconDirectorySize + i * kIconEntrySize;
    const std::uint8_t width = file[entry];
    const std::uint8_t height = file[entry + 1];
    const std::uint32_t size = U32At(file, entry + 8);
    const std::uint32_t offset = U32At(file, entry + 12);
    if (offset > file.size() || size > file.size() - offset || size == 0) throw bad("an image lies outside the file");
    if (nextImage == 0) throw bad("too many icon or cursor images");
    const std::uint16_t imageId = nextImage++;
    CResourceByteWriter image;
    if (cursor) {
      image.U16(U16At(file, entry + 4));  // hot spot x
      image.U16(U16At(file, entry + 6));  // hot spot y
    }
    image.Bytes(file.data() + offset, size);
    Add(cursor ? RT_CURSOR.id : RT_ICON.id, imageId, m_language, image.Take(), start);
    if (cursor) {
      // Cursor directory entries give the size in pixels, the height
      // doubled for the mask as in the image, and the size with the hot spot.
      group.U16(width ? width : 256);
      group.U16(static_cast<std::uint16_t>(2 * (height ? height : 256)));
      group.U16(1);
      group.U16(ImageBitCount(file.data() + offset, size));
      group.U32(size + 4);
    } else {
      group.U8(width);
      group.U8(height);
      group.U8(file[entry + 2]);
      group.U8(0);
      group.U16(U16At(file, entry + 4));
      group.U16(U16At(file, entry + 6));
      group.U32(size);
    }
    group.U16(imageId);
  }
  Add(cursor ? RT_GROUP_CURSOR.id : RT_GROUP_ICON.id, id, m_language, group.Take(), start);
}
