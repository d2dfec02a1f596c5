/*
 * Checks the field accessors that work directly on a raw DEVMODE buffer: which values the setters
 * accept, how wide and how signed the fields are, and how blocks and strings are bounded. Most
 * tests write through a setter and read back through its getter, with some bytes checked at fixed
 * offsets to pin the layout. The last two cover exchanging the buffer's contents and owning a
 * buffer.
 */
#include "driver/ui/settings/DevModeFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/strings/WideString.h"

namespace {

class DevModeFieldsTest : public testing::Test {
 protected:
  // The buffer must be declared before the fields object, because members are initialised in that
  // order and the object takes the buffer's address. Each test gets a fresh, zeroed one.
  std::vector<BYTE> buffer = std::vector<BYTE>(kDriverDevModeSize, 0);
  CDevModeFields fields{buffer.data()};
};

TEST_F(DevModeFieldsTest, CheckedSettersKeepTheirValueSets) {
  fields.SetOrientation(2);
  // Bad values are treated in different ways: orientation 3 and collate 2 are ignored and the old
  // value stays, duplex 5 falls back to 1, and copies are clamped to 1 to 9999.
  fields.SetOrientation(3);
  EXPECT_EQ(fields.GetOrientation(), 2);
  fields.SetDuplex(5);
  EXPECT_EQ(fields.GetDuplex(), 1);
  fields.SetDuplex(3);
  EXPECT_EQ(fields.GetDuplex(), 3);
  fields.SetCopies(0);
  EXPECT_EQ(fields.GetCopies(), 1);
  fields.SetCopies(10000);
  EXPECT_EQ(fields.GetCopies(), 9999);
  fields.SetCollate(1);
  fields.SetCollate(2);
  EXPECT_EQ(fields.GetCollate(), 1);
  fields.SetColor(0);
  EXPECT_EQ(fields.GetColor(), 0);
  // The raw setter stores what it is given, even a value such as 7.
  fields.SetColorRaw(7);
  EXPECT_EQ(fields.GetColor(), 7);
}

TEST_F(DevModeFieldsTest, UserPaperSizeIsStoredOnlyWhenPositive) {
  fields.SetUserPaperSize(2100, 2970);
  // One bad dimension refuses the pair: the valid length 1000 is not stored either, so 2970
  // remains.
  fields.SetUserPaperSize(0, 1000);
  fields.SetUserPaperWidth(-5);
  EXPECT_EQ(fields.GetUserPaperWidth(), 2100);
  EXPECT_EQ(fields.GetUserPaperLength(), 2970);
}

TEST_F(DevModeFieldsTest, ExactChangeSetsOnlyForOne) {
  fields.ChangeOptionFlagsBExact(0x11, 1);
  EXPECT_EQ(fields.GetOptionFlagsB(), 0x11);
  // The exact variant sets bits only for 1, so 2 clears them: 0x11 without 0x01 leaves 0x10.
  // ChangePrintFlags, given the same 2, sets its bit.
  fields.ChangeOptionFlagsBExact(0x01, 2);
  EXPECT_EQ(fields.GetOptionFlagsB(), 0x10);
  fields.ChangePrintFlags(0x80, 2);
  EXPECT_TRUE(fields.TestPrintFlags(0x80));
  fields.ChangeSizeRowWord368Flags(0x8000, 1);
  // The word must come back unsigned; sign extension would make it -32768.
  EXPECT_EQ(fields.GetSizeRowWord368(), 0x8000);
}

TEST_F(DevModeFieldsTest, WidthsAndSignsFollowTheLayout) {
  fields.SetPaperSize(-2);
  EXPECT_EQ(fields.GetPaperSize(), -2);  // i16 sign-extended
  fields.SetScalePercent(0xFFFF);
  EXPECT_EQ(fields.GetScalePercent(), 0xFFFF);  // u16 zero-extended
  fields.SetSizeRowBytes408(0xF0);
  // The same byte 0xF0 reads as 240 - 256 = -16 here but as 240 from the field at 410, which is
  // unsigned.
  EXPECT_EQ(fields.GetSizeRowBytes408(), -16);
  fields.SetSizeRowBytes410(0xF0);
  EXPECT_EQ(fields.GetSizeRowBytes410(), 0xF0);
  fields.SetMediaId(0x01020304);
  // Little-endian order puts the lowest byte of 0x01020304 at 336 and the highest at 339.
  EXPECT_EQ(buffer[336], 0x04);
  EXPECT_EQ(buffer[339], 0x01);
  fields.SetResolution(720, 360);
  // 720 is 0x2D0 and 360 is 0x168, so the low bytes are 0xD0 and 0x68.
  EXPECT_EQ(buffer[784], 720 & 0xFF);
  EXPECT_EQ(buffer[788], 360 & 0xFF);
}

TEST_F(DevModeFieldsTest, BlocksNeedTheirExactSize) {
  BYTE codes[16];
  std::memset(codes, 0xEE, sizeof(codes));
  EXPECT_FALSE(fields.GetInkCodes(codes, 15));
  // The 0xEE fill shows that a refused read leaves the caller's buffer alone.
  EXPECT_EQ(codes[0], 0xEE);
  const BYTE in[16] = {1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(fields.SetInkCodes(in, 17));
  EXPECT_TRUE(fields.SetInkCodes(in, 16));
  EXPECT_TRUE(fields.GetInkCodes(codes, 16));
  EXPECT_EQ(std::memcmp(codes, in, 16), 0);
  BYTE row[128] = {};
  // Marking the last byte and later changing the first makes the comparison cover both ends of the
  // 128-byte row.
  row[127] = 9;
  fields.SetSizeRow(row);
  EXPECT_TRUE(fields.CompareSizeRow(row));
  row[0] = 1;
  EXPECT_FALSE(fields.CompareSizeRow(row));
}

TEST_F(DevModeFieldsTest, NamesAreBoundedToTheirFields) {
  fields.SetDriverName(u"0123456789012345678901234567890123456789");
  // 40 characters are cut to 31, leaving room for the terminator in a field of 32.
  EXPECT_EQ(WString(fields.GetDriverName()), u"0123456789012345678901234567890");
  fields.SetTextString2(u"abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(WString(fields.GetTextString2Pointer()), u"abcdefghijklmno");
  // The second string's 16 characters take 32 bytes, so byte 608 would show an overrun.
  EXPECT_EQ(buffer[576 + 32], 0);  // the third string is untouched
  fields.SetDeviceName(u"Disc printer");
  WCHAR out[5];
  // A copy that has to be cut answers FALSE but still leaves a terminated string: four characters
  // and the zero.
  EXPECT_FALSE(fields.CopyDeviceName(out, 5));
  EXPECT_EQ(WString(out), u"Disc");
}

TEST_F(DevModeFieldsTest, PushAndPopExchangeTheBufferOnce) {
  fields.SetDriverName(u"Ours");
  fields.SetCopies(3);
  std::vector<BYTE> other(kDriverDevModeSize, 0);
  CDevModeFields(other.data()).SetCopies(7);
  ASSERT_TRUE(fields.PushDevMode(other.data()));
  EXPECT_EQ(fields.GetCopies(), 7);
  // The push brings in the other buffer's copies but keeps the driver name already set.
  EXPECT_EQ(WString(fields.GetDriverName()), u"Ours");
  // Only one exchange can be pending; a second push is refused until the pop.
  EXPECT_FALSE(fields.PushDevMode(other.data()));
  std::vector<BYTE> out(kDriverDevModeSize, 0);
  ASSERT_TRUE(fields.PopDevMode(out.data()));
  EXPECT_EQ(fields.GetCopies(), 3);
  // The pop hands out the contents that were in use, with 7 copies, while the saved ones return to
  // the fields.
  EXPECT_EQ(CDevModeFields(out.data()).GetCopies(), 7);
  EXPECT_FALSE(fields.PopDevMode(nullptr));
}

TEST(DevModeFields, AllocatesAndFreesItsOwnBuffer) {
  CDevModeFields fields;
  ASSERT_TRUE(fields.AllocateDevMode());
  ASSERT_NE(fields.GetDevMode(), nullptr);
  EXPECT_EQ(fields.GetSpecVersion(), 0);
  // The public DEVMODE is the start of the same buffer, not a copy.
  EXPECT_EQ(static_cast<void*>(fields.GetPublicDevMode()), static_cast<void*>(fields.GetDevMode()));
  EXPECT_TRUE(fields.FreeDevMode());
  EXPECT_EQ(fields.GetDevMode(), nullptr);
}

}  // namespace
