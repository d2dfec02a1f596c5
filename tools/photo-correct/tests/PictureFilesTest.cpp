// The tool's picture files: what it writes reads back as exactly the
// picture it was given, whatever the compression.

#include <gtest/gtest.h>

#include <string>

#include "testing/TestOutput.h"
#include "tools/photo-correct/PictureFiles.h"

TEST(PictureFiles, WrittenPngReadsBackPixelForPixel) {
  RgbPicture picture;
  picture.width = 301;  // rows of an odd length
  picture.height = 97;
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>((i * 7 + i / 901) & 0xFF);
  const std::string path = testing_support::TestOutputPath("written.png");
  std::string error;
  ASSERT_TRUE(WritePngPicture(path, picture, &error)) << error;
  RgbPicture read;
  ASSERT_TRUE(ReadPicture(path, &read, &error)) << error;
  EXPECT_EQ(read.width, picture.width);
  EXPECT_EQ(read.height, picture.height);
  EXPECT_TRUE(read.pixels == picture.pixels);
}
