/*
 * Runs CDrvFile against real files in a scratch folder, covering sharing between open objects,
 * creation, positioned reads and writes, and INI values. Several objects on one path stand for
 * separate users of the file, so the order of their opens and closes decides each expected result.
 */
#include "driver/ui/config/files/DrvFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "platform/base/strings/WideString.h"
#include "testing/TestOutput.h"

namespace {

class DrvFileTest : public testing::Test {
 protected:
  WString Path(const char* name) const { return Utf8ToUtf16(scratch.File(name)); }
  void Write(const char* name, const std::string& text) const { std::ofstream(scratch.File(name)) << text; }

  testing_support::ScratchFolder scratch{"drvfile"};
};

TEST_F(DrvFileTest, AnExclusiveOpenFailsWhileTheFileIsHeldAndASharedOneSucceeds) {
  Write("data.bin", "abc");
  CDrvFile holder(Path("data.bin").c_str());
  ASSERT_TRUE(holder.Open(0));
  CDrvFile exclusive(Path("data.bin").c_str());
  // A single shared holder is enough to refuse an open with 0x20.
  EXPECT_FALSE(exclusive.Open(0x20));
  CDrvFile shared(Path("data.bin").c_str());
  EXPECT_TRUE(shared.Open(0));
  holder.Close();
  shared.Close();
  // The object whose open failed can be used again once both shared holders have closed.
  EXPECT_TRUE(exclusive.Open(0x20));
  CDrvFile later(Path("data.bin").c_str());
  // The exclusive holder now keeps out even a shared open.
  EXPECT_FALSE(later.Open(0));
}

TEST_F(DrvFileTest, CreateKeepsAnOpenHandleAndReadsWithoutOneGiveZero) {
  CDrvFile f(Path("new.bin").c_str());
  EXPECT_EQ(f.Read(nullptr, 4, nullptr), 0u);
  EXPECT_EQ(f.GetSize(), 0u);
  // Position 0 is a valid answer, so a seek without a handle needs its own failure value.
  EXPECT_EQ(f.Seek(FILE_BEGIN, 0, nullptr), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(f.CreateNew());
  EXPECT_EQ(f.Write("hello", 5, nullptr), 5u);
  // Already open: kept, whatever the arguments.
  EXPECT_TRUE(f.Create(GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(f.GetSize(), 5u);
  // Writing left the position at 5, so the seek is needed before reading. From position 1 only 4
  // of the 8 bytes asked for remain.
  EXPECT_EQ(f.Seek(FILE_BEGIN, 1, nullptr), 1u);
  char buf[8] = {};
  // The zeroed buffer supplies the terminator that the comparison below relies on.
  EXPECT_EQ(f.Read(buf, 8, nullptr), 4u);
  EXPECT_STREQ(buf, "ello");
  CDrvFile again(Path("new.bin").c_str());
  EXPECT_FALSE(again.CreateNew());
  struct stat st {};
  ASSERT_EQ(stat(scratch.File("new.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0022, 0u);  // never writable by group or others
  EXPECT_TRUE(f.Delete());
  EXPECT_FALSE(CDrvFile::Exists(Path("new.bin").c_str()));
  CDrvFile unnamed;
  EXPECT_FALSE(unnamed.Open(0));
}

TEST_F(DrvFileTest, IniReadsTellMissingAndEmptyApart) {
  Write("data.ini", "[S]\nempty=\none=x\n");
  CDrvFile f(Path("data.ini").c_str());
  WCHAR text[8];
  // The filler makes a cleared character differ from one that was never written.
  for (WCHAR& c : text) c = u'#';
  EXPECT_EQ(f.ReadIniString(u"S", u"missing", text, 8), 0u);
  for (WCHAR c : text) EXPECT_EQ(c, 0);  // a missing key clears the whole buffer
  EXPECT_EQ(f.ReadIniString(u"S", u"empty", text, 8), 0u);
  EXPECT_EQ(f.ReadIniString(u"S", u"one", text, 8), 1u);
  // A null buffer of size 0 still gives the value's length.
  EXPECT_EQ(f.ReadIniString(u"S", u"one", nullptr, 0), 1u);
  EXPECT_EQ(f.ReadIniString(nullptr, u"one", text, 8), 0u);

  CDrvFile absent(Path("absent.ini").c_str());
  // Writing a value does not create a file that is absent.
  EXPECT_FALSE(absent.WriteIniString(u"S", u"k", u"v"));
  EXPECT_FALSE(CDrvFile::Exists(Path("absent.ini").c_str()));
  EXPECT_TRUE(f.WriteIniString(u"S", u"k", u"v"));
  EXPECT_EQ(f.ReadIniString(u"S", u"k", text, 8), 1u);
}

}  // namespace
