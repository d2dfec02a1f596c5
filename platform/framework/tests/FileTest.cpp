/*
 * Exercises the file classes against real files, memory blocks and global memory handles. Each
 * test writes through one object, then checks lengths, positions and bytes either on that object
 * or on a second one opened over the same data. Failures arrive in two ways: Open returns FALSE
 * and fills an exception object the caller passes in, while constructors, Seek and Remove throw a
 * pointer that the catcher must delete. FileCause turns the thrown form into a plain cause code,
 * so both forms can be compared with the same constants.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/framework/files/FileException.h"
#include "platform/framework/files/SharedFile.h"
#include "platform/framework/core/SimpleExceptions.h"
#include "platform/framework/files/StdioFile.h"
#include "testing/TestOutput.h"

namespace {

std::string TempPath(const char* name) { return testing_support::TestOutputPath(name); }

// The cause of the file exception the action raises, or -1 for none.
template <typename Action>
int FileCause(Action action) {
  try {
    action();
  } catch (CFileException* e) {
    // The cause is copied out first because Delete ends the life of the exception object.
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

}  // namespace

TEST(File, WritesSeeksAndReadsBack) {
  const std::string path = TempPath("file-basic.bin");
  {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetLength(), 6u);
    // Seek returns the new absolute position: two bytes back from the end of six is 4.
    EXPECT_EQ(file.Seek(-2, CFile::end), 4u);
    // The third byte stays zero, so the two bytes read form a terminated string.
    char two[3] = {};
    EXPECT_EQ(file.Read(two, 2), 2u);
    EXPECT_STREQ(two, "ef");
    // The position is now 6, the end of the file, where Read reports 0 bytes instead of throwing.
    EXPECT_EQ(file.Read(two, 2), 0u);
    file.SetLength(3);
    EXPECT_EQ(file.GetLength(), 3u);
    EXPECT_EQ(file.GetFileName(), "file-basic.bin");
    EXPECT_EQ(file.GetFileTitle(), "file-basic");
    EXPECT_EQ(file.GetFilePath().Left(1), "/");
    // A target before the first byte throws.
    EXPECT_EQ(FileCause([&] { file.Seek(-10, CFile::begin); }), CFileException::badSeek);
  }
  const std::string renamed = TempPath("file-renamed.bin");
  // The inner scope has ended, so the CFile object is gone before its path is renamed.
  CFile::Rename(path.c_str(), renamed.c_str());
  CFile::Remove(renamed.c_str());
  // Removing the same name again must fail, which also shows that the first removal took effect.
  EXPECT_EQ(FileCause([&] { CFile::Remove(renamed.c_str()); }), CFileException::fileNotFound);
}

TEST(File, OpenFailuresFillTheException) {
  // One object serves several attempts, so a failed Open has to leave it ready for another.
  CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(TempPath("missing/none.bin").c_str(), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  // The constructor has no exception argument to fill, so the same failure is thrown.
  EXPECT_EQ(FileCause([] { CFile f(TempPath("no-such-file").c_str(), CFile::modeRead); }),
            CFileException::fileNotFound);
  // A folder is no file, whatever its name says; the system's own answer
  // for it is a refused access.
  const testing_support::ScratchFolder folder("open-folder");
  const std::string named = folder.File("dir.kv4");
  std::filesystem::create_directory(named);
  EXPECT_FALSE(file.Open(named.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::accessDenied);
}

TEST(File, ExclusiveShareRefusesASecondLockingOpen) {
  const std::string path = TempPath("file-shared.bin");
  CFile first(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
  first.Write("keep", 4);
  CFile second;
  CFileException error;
  // modeCreate would empty the file, so the sharing conflict has to be found before any
  // truncation.
  EXPECT_FALSE(second.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
  EXPECT_EQ(first.GetLength(), 4u);  // the refused open truncated nothing
  first.Close();
  // With the exclusive holder closed, the object whose Open was refused can open the same path.
  EXPECT_TRUE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
  second.Close();
  CFile::Remove(path.c_str());
}

TEST(MemFile, GrowsAndSeeksPastTheEnd) {
  CMemFile file(16);
  file.Write("hello", 5);
  // The position may pass the end: bytes 5 to 7 are a gap that reads back as zeros, and the write
  // at 8 makes the length 9.
  file.Seek(8, CFile::begin);
  file.Write("!", 1);
  EXPECT_EQ(file.GetLength(), 9u);
  file.SeekToBegin();
  char all[9];
  EXPECT_EQ(file.Read(all, 9), 9u);
  // The explicit length of 9 is needed because the text holds zero bytes, at which a plain C
  // string would stop.
  EXPECT_EQ(std::string(all, 9), std::string("hello\0\0\0!", 9));
  EXPECT_TRUE(file.GetFilePath().IsEmpty());
  EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
}

TEST(MemFile, FixedBlockCannotGrow) {
  BYTE block[4] = {1, 2, 3, 4};
  CMemFile file(block, sizeof block);
  EXPECT_EQ(file.GetLength(), 4u);
  bool refused = false;
  try {
    // The position becomes 4, the full size of the block, so even one more byte would need growth.
    file.Seek(0, CFile::end);
    file.Write("x", 1);
  } catch (CMemoryException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
  // Detach hands back the caller's own array, not a copy.
  EXPECT_EQ(file.Detach(), block);
}

TEST(SharedFile, GrowsIn4096StepsAndDetachesTheBlock) {
  CSharedFile file;
  const std::string text(5000, 'k');
  file.Write(text.data(), static_cast<UINT>(text.size()));
  HGLOBAL block = file.Detach();
  // The rest of the test works through this handle, so a null one ends it here.
  ASSERT_NE(block, nullptr);
  // 5000 bytes need two steps of 4096, hence 8192.
  EXPECT_EQ(GlobalSize(block), 8192u);
  EXPECT_EQ(file.GetLength(), 0u);

  CSharedFile reader;
  reader.SetHandle(block, FALSE);
  // The length comes from the size of the block: the handle does not carry the 5000 bytes actually
  // written.
  EXPECT_EQ(reader.GetLength(), 8192u);
  char first[4] = {};
  reader.Read(first, 3);
  EXPECT_STREQ(first, "kkk");
  reader.Close();  // frees the block it took over
}

TEST(StdioFile, ReadsCrLfAndLfLinesAndWritesCrLfInTextMode) {
  const std::string path = TempPath("stdio.txt");
  {
    // Without typeBinary the file is in text mode, so each "\n" goes out as "\r\n" and the 8
    // characters become 10 bytes.
    CStdioFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    out.WriteString("one\ntwo\n");
  }
  {
    // A plain CFile does no line-end translation and so shows the bytes as stored.
    CFile raw(path.c_str(), CFile::modeRead);
    char bytes[16] = {};
    EXPECT_EQ(raw.Read(bytes, sizeof bytes), 10u);
    EXPECT_STREQ(bytes, "one\r\ntwo\r\n");
  }
  {
    // typeBinary keeps the mixed line ends exactly as given, which sets up the reading checks
    // below.
    CStdioFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    out.WriteString("a\r\nb\nlast");
  }
  CStdioFile in(path.c_str(), CFile::modeRead);
  CString line;
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_EQ(line, "a");
  // The position counts stored bytes: "a", "\r" and "\n" make 3, although the line returned holds
  // one character.
  EXPECT_EQ(in.GetPosition(), 3u);
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_EQ(line, "b");
  // Room for two characters and the terminator, so "last" comes back in two pieces.
  char buffer[3];
  EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "la");
  EXPECT_STREQ(in.ReadString(buffer, sizeof buffer), "st");
  EXPECT_FALSE(in.ReadString(line));
  in.SeekToBegin();
  char chunk[16] = {};
  // The buffer form keeps the line end, reduced to "\n", whereas the CString form drops it.
  EXPECT_STREQ(in.ReadString(chunk, sizeof chunk), "a\n");
  in.Close();
  CFile::Remove(path.c_str());
}
