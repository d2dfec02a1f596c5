// The tool's picture files: what it writes reads back as exactly the
// picture it was given, whatever the compression; one that cannot be read
// is told with why.

#include <gtest/gtest.h>
#include <sys/syscall.h>

#include <cerrno>
#include <string>

#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/TestOutput.h"
#include "testing/TurnedJpeg.h"
#include "tools/photo-correct/PictureFiles.h"

// A picture whose reads fail is told as a file that cannot be read, with
// the system's words, whatever its kind: its first bytes tell nothing of
// what it is (in a process of its own, whose reads fail so for good, the
// loaders already loaded). (It was told as "not a PNG or JPEG picture", or
// as "damaged or ends early".)
TEST(PictureFiles, APictureWhoseReadsFailIsToldAsOneThatCannotBeRead) {
  const testing_support::TestPicture drawn = testing_support::BlockPicture(4, 3, 8);
  RgbPicture picture;
  picture.width = drawn.width;
  picture.height = drawn.height;
  picture.pixels = drawn.rgb;
  const std::string png = testing_support::TestOutputPath("unreadable.png");
  const std::string jpeg = testing_support::TestOutputPath("unreadable.jpg");
  std::string error;
  ASSERT_TRUE(WritePngPicture(png, picture, &error)) << error;
  ASSERT_TRUE(testing_support::WriteTurnedJpeg(jpeg, drawn, 1));
  for (const std::string& path : {png, jpeg}) {
    SCOPED_TRACE(path);
    const std::string told = testing_support::OutputOfChild([&] {
      RgbPicture read;
      std::string why;
      if (!ReadPicture(png, &read, &why) || !ReadPicture(jpeg, &read, &why)) return "unread before: " + why;
      if (!testing_support::FailCalls(SYS_read, EIO)) return std::string("skip");
      return ReadPicture(path, &read, &why) ? std::string("read") : why;
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told, "cannot read " + path + ": Input/output error");
  }
}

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
