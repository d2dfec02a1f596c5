#pragma once
// Small photographs made in a test, as a camera held turned stores them: a
// picture of coloured blocks, no two alike, stored turned or mirrored and
// written as a JPEG whose Exif orientation says how to show it. A program
// that reads the file the right way up gets the picture back as it was
// drawn, whatever the orientation; one that shows the stored pixels gets it
// sideways or mirrored.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Red, green and blue bytes of each pixel, rows from the top.
struct TestPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  // 0xRRGGBB of pixel (x, y).
  std::uint32_t At(int x, int y) const;
};

// `columns` x `rows` blocks of `side` pixels, each of a colour of its own
// (far enough from every other to tell apart after compression).
TestPicture BlockPicture(int columns, int rows, int side);

// The pixels a file of orientation 1 to 8 stores for a picture to be shown
// as `shown`, worked out as the Exif standard words each orientation (2
// mirrored left to right, 3 turned half round, 4 mirrored top to bottom, 5
// mirrored about the diagonal from the top left, 6 to be turned clockwise
// for showing, 7 mirrored about the other diagonal, 8 to be turned
// anticlockwise).
TestPicture StoredFor(const TestPicture& shown, int orientation);

// The payload of the APP1 segment such a file carries: "Exif", two zero
// bytes and a TIFF block whose first directory names the camera's maker
// (its text kept after the directory) and then gives the orientation, in
// Motorola byte order or Intel's, as cameras write it.
std::vector<std::uint8_t> ExifOrientationBlock(int orientation, bool bigEndian);

// Writes the stored picture as a JPEG of quality 95 with an Exif block
// holding the orientation tag (none for orientation 0), in Motorola byte
// order or Intel's. False when the file cannot be written.
bool WriteTurnedJpeg(const std::string& path, const TestPicture& stored, int orientation, bool bigEndian = false);

}  // namespace testing_support
