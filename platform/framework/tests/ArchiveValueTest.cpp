// Scalars, strings, counts and times in the archive, and the archive's
// direction and end-of-stream rules.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/base/strings/CodePage.h"
#include "platform/framework/collections/DWordArray.h"
#include "platform/framework/files/File.h"
#include "platform/framework/collections/StringList.h"
#include "platform/framework/types/Time.h"
#include "platform/framework/tests/ArchiveTestSupport.h"
#include "testing/TestOutput.h"

// Values lie back to back at their own widths with no padding or type tags: 1+2+4+4+4+8+8+2+1+1 =
// 35 bytes. For example, the WORD 0x0203 becomes 03 02, and the LONG -2 becomes FE FF FF FF.
TEST(ArchiveValues, ScalarsAreLittleEndian) {
  const Bytes bytes = StoreBytes([](CArchive& ar) {
    ar << static_cast<BYTE>(0x01) << static_cast<WORD>(0x0203) << static_cast<LONG>(-2)
       << static_cast<DWORD>(0x04050607) << 1.0f << 1.0 << static_cast<LONGLONG>(0x08090A0B0C0D0E0F)
       << static_cast<short>(-1) << 'A' << true;
  });
  const Bytes expected = {0x01, 0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF, 0x07, 0x06, 0x05, 0x04,
                          0x00, 0x00, 0x80, 0x3F,                          // 1.0f
                          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 1.0
                          0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0xFF, 0xFF, 0x41, 0x01};
  EXPECT_EQ(bytes, expected);

  LoadingArchive in(bytes);
  BYTE b;
  WORD w;
  LONG l;
  DWORD dw;
  float f;
  double d;
  LONGLONG ll;
  short s;
  char c;
  bool flag;
  // The stream carries no types, so extraction has to name the same types in the same order as the
  // writer. One wrong width would shift every value after it.
  in.ar() >> b >> w >> l >> dw >> f >> d >> ll >> s >> c >> flag;
  EXPECT_EQ(b, 1);
  EXPECT_EQ(w, 0x0203);
  EXPECT_EQ(l, -2);
  EXPECT_EQ(dw, 0x04050607u);
  EXPECT_EQ(f, 1.0f);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(ll, 0x08090A0B0C0D0E0F);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(c, 'A');
  EXPECT_TRUE(flag);
}

struct StringLengthCase {
  int length;
  // The bytes expected ahead of the characters: the length in whichever form its size calls for.
  Bytes prefix;
};

class ArchiveStringLength : public testing::TestWithParam<StringLengthCase> {};

TEST_P(ArchiveStringLength, WritesTheLengthFormAndReadsBack) {
  const CString text(std::string_view(std::string(static_cast<std::size_t>(GetParam().length), 'x')));
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << text; });
  // Fatal on mismatch, because the next check copies the prefix through iterators and would run
  // past the end of a shorter result.
  ASSERT_EQ(bytes.size(), GetParam().prefix.size() + static_cast<std::size_t>(GetParam().length));
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(GetParam().prefix.size())),
            GetParam().prefix);
  LoadingArchive in(bytes);
  // Starts with text in it so that the zero-length case proves that extraction replaces the old
  // contents.
  CString back("not empty");
  in.ar() >> back;
  EXPECT_EQ(back, text);
  // Bytes still buffered here would mean that the reader took fewer characters than the prefix
  // announced.
  EXPECT_TRUE(in.ar().IsBufferEmpty());
}

// The lengths sit on both sides of each change of form. Up to 254 a single byte holds the length;
// from 255 an FF comes first and a 16-bit length follows. That form ends at 65533, because 65534
// would give FF FE FF, the very bytes that mark a Unicode string. From there on FF FF FF leads a
// 32-bit length: 70000 is 0x00011170, stored as 70 11 01 00.
INSTANTIATE_TEST_SUITE_P(Archive, ArchiveStringLength,
                         testing::Values(StringLengthCase{0, {0x00}}, StringLengthCase{254, {0xFE}},
                                         StringLengthCase{255, {0xFF, 0xFF, 0x00}},
                                         StringLengthCase{65533, {0xFF, 0xFD, 0xFF}},
                                         StringLengthCase{65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                                         StringLengthCase{65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
                                         StringLengthCase{70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}));

TEST(ArchiveValues, UnicodeMarkedStringIsConvertedToTheCodePage) {
  // The expected byte E9 holds only under code page 1252, so another code page stops the test here
  // instead of failing confusingly below.
  ASSERT_EQ(GetACP(), 1252u);
  // "Caf\u00e9" as UTF-16: the marker, then the length 4 in characters.
  LoadingArchive in(Bytes{0xFF, 0xFE, 0xFF, 0x04, 'C', 0, 'a', 0, 'f', 0, 0xE9, 0x00});
  CString back;
  in.ar() >> back;
  // Eight bytes of UTF-16 become four single-byte characters; the length in the stream counts
  // characters, not bytes.
  EXPECT_EQ(back, "Caf\xE9");
}

// A count up to 0xFFFE takes two bytes. FF FF announces that a 32-bit count follows, so 0xFFFF
// itself cannot use the short form and takes six bytes: FF FF, then FF FF 00 00.
TEST(ArchiveValues, CountsSwitchToTheLongFormAtFFFF) {
  const Bytes bytes = StoreBytes([](CArchive& ar) {
    ar.WriteCount(0);
    ar.WriteCount(0xFFFE);
    ar.WriteCount(0xFFFF);
    ar.WriteCount(0x12345678);
  });
  EXPECT_EQ(bytes, (Bytes{0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x78, 0x56, 0x34,
                          0x12}));
  LoadingArchive in(bytes);
  EXPECT_EQ(in.ar().ReadCount(), 0u);
  EXPECT_EQ(in.ar().ReadCount(), 0xFFFEu);
  EXPECT_EQ(in.ar().ReadCount(), 0xFFFFu);
  EXPECT_EQ(in.ar().ReadCount(), 0x12345678u);
}

TEST(ArchiveValues, CollectionsOfValuesRoundTrip) {
  CDWordArray numbers;
  numbers.Add(1);
  numbers.Add(0xA0B0C0D0);
  CStringList names;
  names.AddTail(CString("one"));
  names.AddTail(CString(""));
  const Bytes bytes = StoreBytes([&](CArchive& ar) {
    numbers.Serialize(ar);
    names.Serialize(ar);
  });
  // Each collection is its count followed by its elements. The array gives 02 00 and two
  // little-endian DWORDs; the list gives 02 00, then 03 "one", and a lone 00 for the empty string.
  EXPECT_EQ(bytes, (Bytes{0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xD0, 0xC0, 0xB0, 0xA0, 0x02, 0x00, 0x03, 'o', 'n',
                          'e', 0x00}));
  LoadingArchive in(bytes);
  CDWordArray numbersBack;
  CStringList namesBack;
  // Nothing separates the two collections in the stream. Each one stops after its own count of
  // elements, which leaves the archive at the start of the next.
  numbersBack.Serialize(in.ar());
  namesBack.Serialize(in.ar());
  ASSERT_EQ(numbersBack.GetSize(), 2);
  EXPECT_EQ(numbersBack[1], 0xA0B0C0D0u);
  ASSERT_EQ(namesBack.GetCount(), 2);
  EXPECT_EQ(namesBack.GetHead(), "one");
  EXPECT_TRUE(namesBack.GetTail().IsEmpty());
}

TEST(ArchiveValues, TimeHasAMarkerAndReadsTheOldForm) {
  const CTime time(static_cast<LONGLONG>(0x123456789));
  const Bytes bytes = StoreBytes([&](CArchive& ar) { ar << time; });
  // The first four bytes are the marker 0x8000000A, and the 64-bit time follows, low byte first:
  // 0x123456789 is stored as 89 67 45 23 01 00 00 00.
  EXPECT_EQ(bytes, (Bytes{0x0A, 0x00, 0x00, 0x80, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00}));
  CTime back;
  LoadingArchive in(bytes);
  in.ar() >> back;
  EXPECT_EQ(back, time);

  // This value has its top bit set just as the marker does, so the reader must compare more than
  // that bit. It must also widen the value as unsigned, since sign extension would make the time
  // negative.
  LoadingArchive old(Bytes{0x00, 0x00, 0x00, 0x90});  // a bare 32-bit time past 2^31
  old.ar() >> back;
  EXPECT_EQ(back.GetTime(), 0x90000000LL);
}

TEST(ArchiveValues, WrongDirectionAndShortReadsRaiseTheirCauses) {
  LoadingArchive in(Bytes{0x01, 0x02});
  EXPECT_EQ(ArchiveCause([&] { in.ar() << static_cast<WORD>(1); }), CArchiveException::readOnly);
  EXPECT_EQ(ArchiveCause([&] { in.ar().Write("x", 1); }), CArchiveException::readOnly);
  DWORD dw = 0;
  // The refused writes above consumed nothing that matters here: a DWORD needs four bytes and the
  // archive holds two, so a typed read raises instead of giving a partial value.
  EXPECT_EQ(ArchiveCause([&] { in.ar() >> dw; }), CArchiveException::endOfFile);

  // The same rules from the other side: a storing archive refuses both typed extraction and raw
  // reads.
  CMemFile file;
  CArchive out(&file, CArchive::store);
  EXPECT_EQ(ArchiveCause([&] { out >> dw; }), CArchiveException::writeOnly);
  char buffer[4];
  EXPECT_EQ(ArchiveCause([&] { out.Read(buffer, sizeof buffer); }), CArchiveException::writeOnly);
}

// A raw Read reports a short result through its return value, unlike the typed extraction above,
// which raises endOfFile. Callers of Read therefore have to check the count.
TEST(ArchiveValues, ReadAnswersFewerBytesAtTheEnd) {
  LoadingArchive in(Bytes{1, 2, 3});
  BYTE buffer[8] = {};
  EXPECT_EQ(in.ar().Read(buffer, sizeof buffer), 3u);
  EXPECT_EQ(buffer[2], 3);
}

struct LengthPastEndCase {
  // Does two jobs: its beginning selects the type that reads the bytes, and the whole of it
  // becomes the test's name suffix, so it must be unique and made of letters and digits.
  const char* name;
  Bytes bytes;
};

class LengthPastTheEnd : public testing::TestWithParam<LengthPastEndCase> {};

// Each of these would ask for gigabytes; the check against the bytes left
// refuses them before anything is allocated.
TEST_P(LengthPastTheEnd, RaisesEndOfFileBeforeAllocating) {
  LoadingArchive in(GetParam().bytes);
  EXPECT_EQ(ArchiveCause([&] {
              const std::string name = GetParam().name;
              if (name.starts_with("String")) {
                CString s;
                in.ar() >> s;
              } else if (name.starts_with("Array")) {
                CDWordArray a;
                a.Serialize(in.ar());
              } else {
                CStringList l;
                l.Serialize(in.ar());
              }
            }),
            CArchiveException::endOfFile);
}

// Some lengths also catch careless arithmetic. StringQword announces 0x100000000, whose low 32
// bits are zero, so a truncated length would pass as an empty string. ArrayCount announces
// 0x40000000 elements of four bytes, a product of 2^32 that wraps to 0 in 32 bits. ListCount
// announces 0x0FFFFFFF strings with one byte left.
INSTANTIATE_TEST_SUITE_P(
    Archive, LengthPastTheEnd,
    testing::Values(LengthPastEndCase{"StringDword", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
                    LengthPastEndCase{"StringQword", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}},
                    LengthPastEndCase{"StringUnicode", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a', 0}},
                    LengthPastEndCase{"StringWord", {0xFF, 0x00, 0x10, 'a', 'b'}},
                    LengthPastEndCase{"ArrayCount", {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 1, 2, 3, 4}},
                    LengthPastEndCase{"ListCount", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x00}}),
    [](const testing::TestParamInfo<LengthPastEndCase>& info) { return std::string(info.param.name); });

TEST(ArchiveValues, KnowsWhetherItSitsOnANamedFile) {
  CMemFile memory;
  CArchive onMemory(&memory, CArchive::store);
  EXPECT_FALSE(onMemory.HasFileName());
  EXPECT_TRUE(onMemory.GetFile()->GetFilePath().IsEmpty());

  const std::string path = testing_support::TestOutputPath("archive-named.bin");
  CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
  CArchive onFile(&file, CArchive::store);
  EXPECT_TRUE(onFile.HasFileName());
  onFile << static_cast<DWORD>(7);
  // The DWORD may sit in the archive's buffer until Close writes it out, so the length is checked
  // only afterwards. Closing the archive leaves the file open, and it still answers GetLength.
  onFile.Close();
  EXPECT_EQ(file.GetLength(), 4u);
  file.Close();
  CFile::Remove(path.c_str());
}

TEST(ArchiveValues, FlushWhileLoadingGivesBackTheBytesReadAhead) {
  LoadingArchive in(Bytes{1, 0, 2, 0, 3, 0});
  WORD w = 0;
  in.ar() >> w;
  // The archive may have read the file beyond the WORD it handed out. Flush moves the file back to
  // the first byte not yet extracted: 2 of 6 consumed, so position 2 with 4 left.
  in.ar().Flush();
  EXPECT_EQ(in.ar().GetFile()->GetPosition(), 2u);
  EXPECT_EQ(in.ar().GetBytesLeft(), 4);
}
