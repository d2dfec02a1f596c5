/*
 * Exercises the one-byte-at-a-time buffering that CVwFile puts over a file, on small files written
 * for each test. A buffer is opened with BeginBuffer, 0 for reading or 1 for writing, then used
 * through ReadByte or WriteByte and closed with EndBuffer. The tests pin down how the buffer and
 * the real file position or length relate, and how an ordinary end of file is told apart from
 * misuse through GetError. The last test covers the creation of temporary files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/drawlib/bitmaps/VwFile.h"
#include "app/drawlib/tests/BmpWriter.h"

namespace {

TEST(VwFileTest, ReadByteOnEmptyFileEndsAtOnceWithoutError) {
  const std::string path = WriteTestFile("empty.bin", {});
  CVwFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  ASSERT_TRUE(file.BeginBuffer(0));
  // The end of the file is -1 with error 0; misuse gives the same -1 but sets an error, so callers
  // need both values.
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.GetError(), 0);
  EXPECT_TRUE(file.EndBuffer());
}

TEST(VwFileTest, ReadByteHandsOutAWholeBufferThenEnds) {
  // The file is exactly one buffer long, so its end coincides with the buffer's end and the next
  // read has to find that nothing follows.
  std::vector<BYTE> bytes(CVwFile::kBufferSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7);
  const std::string path = WriteTestFile("block.bin", bytes);
  CVwFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  ASSERT_TRUE(file.BeginBuffer(0));
  // The result is compared as an int, so a stored byte of 255 must not come back as the end mark
  // -1.
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(file.ReadByte(), bytes[i]) << i;
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.GetError(), 0);
}

TEST(VwFileTest, FlushAfterReadingPutsTheFileBehindTheLastByteHandedOut) {
  const std::string path = WriteTestFile("thousand.bin", std::vector<BYTE>(1000, 5));
  CVwFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  ASSERT_TRUE(file.BeginBuffer(0));
  for (int i = 0; i < 10; ++i) file.ReadByte();
  // Buffering reads ahead of the ten bytes handed out, so the flush has to move the file back to
  // offset 10. The buffer stays open afterwards.
  EXPECT_TRUE(file.FlushBuffer());
  EXPECT_EQ(file.GetPosition(), 10u);
  EXPECT_FALSE(file.BeginBuffer(0)) << "only one buffer at a time";
}

TEST(VwFileTest, WriteByteWritesFullBlocksAndKeepsTheRestPending) {
  const std::string path = WriteTestFile("written.bin", {});
  CVwFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite));
  ASSERT_TRUE(file.BeginBuffer(1));
  // The bound is inclusive, so kBufferSize + 1 bytes are written: one full block and one byte
  // over.
  for (UINT i = 0; i <= CVwFile::kBufferSize; ++i) ASSERT_TRUE(file.WriteByte(static_cast<BYTE>(i)));
  // The length shows only what has reached the file; the odd byte waits until EndBuffer.
  EXPECT_EQ(file.GetLength(), CVwFile::kBufferSize);
  EXPECT_TRUE(file.EndBuffer());
  EXPECT_EQ(file.GetLength(), CVwFile::kBufferSize + 1);
}

TEST(VwFileTest, MisusedBufferFailsWithErrorOne) {
  const std::string path = WriteTestFile("misuse.bin", {1, 2, 3});
  CVwFile file;
  ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
  EXPECT_EQ(file.ReadByte(), -1);
  EXPECT_EQ(file.GetError(), 1);
  ASSERT_TRUE(file.BeginBuffer(0));
  // A buffer opened for reading refuses writes.
  EXPECT_FALSE(file.WriteByte(1));
}

TEST(VwFileTest, OpenOfAMissingFileAnswersFalseWithFileNotFound) {
  CVwFile file;
  EXPECT_FALSE(file.Open("/nonexistent/folder/picture.bmp", CFile::modeRead));
  // The folder is missing as well, and the code is still 2, the system's number for a file not
  // found.
  EXPECT_EQ(file.GetError(), 2);
}

TEST(VwFileTest, TempFileNamesAreNewFilesWithTheVwPrefix) {
  CString first, second;
  ASSERT_TRUE(MakeTempFileName(first));
  // The first file already exists on disk by now, which is why the second name must differ and why
  // both are removed at the end.
  ASSERT_TRUE(MakeTempFileName(second));
  EXPECT_NE(first, second);
  const std::filesystem::path p(static_cast<LPCSTR>(first));
  EXPECT_EQ(p.filename().string().rfind("~Vw", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(p));
  std::filesystem::remove(p);
  std::filesystem::remove(static_cast<LPCSTR>(second));
}

}  // namespace
