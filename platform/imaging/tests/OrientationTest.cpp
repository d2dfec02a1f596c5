// The Exif orientation of a JPEG's APP1 block: read in either byte order,
// and every block that cannot be trusted (cut short, pointing outside
// itself, of another kind) leaves the picture as stored.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/imaging/Orientation.h"
#include "testing/TurnedJpeg.h"

namespace {

int Read(const std::vector<std::uint8_t>& block) { return ReadExifOrientation(block.data(), block.size()); }

// Offsets in the Intel block of testing/TurnedJpeg.h: the TIFF header
// follows the six bytes of "Exif"; the orientation is the second entry of
// the first directory.
constexpr std::size_t kByteOrder = 6;
constexpr std::size_t kMagic = 8;
constexpr std::size_t kDirectoryOffset = 10;
constexpr std::size_t kOrientationEntry = 6 + 8 + 2 + 12;
constexpr std::size_t kOrientationEnd = kOrientationEntry + 12;

}  // namespace

TEST(ExifOrientation, IsReadInEitherByteOrder) {
  for (int orientation = 1; orientation <= 8; ++orientation) {
    EXPECT_EQ(Read(testing_support::ExifOrientationBlock(orientation, false)), orientation);
    EXPECT_EQ(Read(testing_support::ExifOrientationBlock(orientation, true)), orientation);
  }
}

// Every byte is read from inside the block (the sanitizer sees a read past
// its end): a block cut anywhere before the orientation's entry ends gives
// none.
TEST(ExifOrientation, ABlockCutShortGivesNone) {
  const std::vector<std::uint8_t> whole = testing_support::ExifOrientationBlock(6, false);
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(Read(cut), length >= kOrientationEnd ? 6 : 1) << length << " bytes";
  }
  EXPECT_EQ(ReadExifOrientation(nullptr, 0), 1);
}

TEST(ExifOrientation, ABlockOfAnotherKindOrValueGivesNone) {
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"no Exif mark", 4, 'x'},
      {"a byte order that is neither", kByteOrder + 1, 'M'},
      {"not a TIFF header", kMagic, 43},
      {"a directory past the block's end", kDirectoryOffset, 0xF0},
      {"a directory whose entries run past the block's end", kDirectoryOffset, 40},
      {"an orientation of type LONG", kOrientationEntry + 2, 4},
      {"two orientation values", kOrientationEntry + 4, 2},
      {"orientation 0", kOrientationEntry + 8, 0},
      {"orientation 9", kOrientationEntry + 8, 9},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> block = testing_support::ExifOrientationBlock(6, false);
    block[c.at] = c.value;
    EXPECT_EQ(Read(block), 1) << c.what;
  }
}
