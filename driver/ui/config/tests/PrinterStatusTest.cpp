// Status replies: the binary and text forms parsed into items, what the
// accessors make of them, and when a stored reply counts as fresh.

#include "driver/ui/config/status/PrinterStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/types/ByteOrder.h"

namespace {

// A binary reply: the header line, the body length (the records' own
// unless given) and the records.
std::string Binary(const std::vector<std::string>& records, int length = -1) {
  // A negative length means "work it out": the records' size plus 2, since the length counts its
  // own two bytes. One status record of three bytes (01 01 04) gives 5. A length of 0 or more goes
  // out as given, which lets a case send a length that disagrees with its records.
  std::string body;
  for (const std::string& r : records) body += r;
  const int total = length >= 0 ? length : static_cast<int>(body.size()) + 2;
  std::string reply = "@BDC ST2\r\n";
  // Low byte first, put together by hand so the reply doesn't depend on the byte order of the
  // machine running the test.
  reply += static_cast<char>(total & 0xFF);
  reply += static_cast<char>(total >> 8);
  return reply + body;
}

// One byte of type, one byte of data size, then the data. The size is cut to eight bits, so data
// must stay within 255 bytes for the record to be well formed.
std::string Record(int type, const std::string& data) {
  return std::string(1, static_cast<char>(type)) + static_cast<char>(data.size()) + data;
}

// Needed above all for zero: a "\0" literal turned into a std::string is empty, while this gives
// one byte of value 0.
std::string Byte(int v) { return std::string(1, static_cast<char>(v)); }

// A record 15 of three-byte entries: code 0x01 0x00+i and the level or letter.
std::string Inks(const std::vector<int>& marks, int entrySize = 3) {
  // The entry size leads the record's data. Each mark still writes its three bytes when entrySize
  // is below 3, so the cases with entries of 2 and 0 bytes build their record 15 by hand.
  std::string data = Byte(entrySize);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    data += Byte(1) + Byte(static_cast<int>(i)) + Byte(marks[i]);
    // Entries longer than three bytes are filled up with zeros: size 4 with marks 70 and 20 gives
    // 04, 01 00 46 00, 01 01 14 00.
    data.append(static_cast<std::size_t>(entrySize > 3 ? entrySize - 3 : 0), '\0');
  }
  return Record(15, data);
}

// The text form has a header of its own, no length, and a form feed as its end. Callers pass whole
// fields, each closed by its semicolon.
std::string Text(const std::string& fields) { return "@BDC ST\r\n" + fields + "\f"; }

// What one call of Parse shows, in a form a table can hold. levels and flags run in step, one
// entry per ink in ink order, and both stay empty when the object has no levels.
struct Parsed {
  LONG result;
  std::string levels;  // "80,255,255", empty without levels
  std::vector<DWORD> flags;
  DWORD statusFlags;
};

// Takes the caller's object instead of making one, so a test can send it several replies in turn
// and see what stays from the earlier ones.
Parsed Parse(CPrinterStatus& status, const std::string& reply) {
  status.SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
  // Braced initialisers are evaluated from left to right, so GetStatusFlags runs after ParseReply
  // and shows the state this reply left behind. Moving the fields of Parsed about would change
  // that order.
  Parsed p{status.ParseReply(), "", {}, status.GetStatusFlags()};
  if (const BYTE* levels = status.GetInkLevels()) {
    // The first byte is the number of inks and the levels follow from index 1; GetInkFlags counts
    // inks from 1 as well.
    for (int i = 1; i <= levels[0]; ++i) {
      p.levels += (i > 1 ? "," : "") + std::to_string(levels[i]);
      p.flags.push_back(status.GetInkFlags(i));
    }
  }
  return p;
}

// The D1's model record: six inks, head count 6, one head group.
InkSummary D1Record() { return InkSummary{6, 6, 1, 0}; }

TEST(PrinterStatusParse, RepliesOfBothForms) {
  struct Case {
    const char* name;
    std::string reply;
    Parsed expected;
  };
  // A refused reply here gives -1 and 0x80000000. Levels above 100 are cut to 100 (150, or text
  // ff); a letter or word gives 255 and its own ink flag, and sets bit 20 plus the ink's index
  // from 0: i, n, r, w on inks 1 to 4 give 0xF00000. Level 0 under error 5 sets bit 10 plus the
  // index, so inks 1 and 3 give bits 10 and 12. Warnings 16 to 25 start at bit 0; text writes them
  // in hex, so 10,19,1A are 16, 25 and 26, the last of which sets nothing.
  const Case cases[] = {
      {"binary status 0 alone is no reply", Binary({Record(1, Byte(0))}), {-1, "", {}, 0x80000000u}},
      {"binary status 0 with an error code", Binary({Record(1, Byte(0)), Record(2, Byte(5))}), {0, "", {}, 0}},
      {"binary ready", Binary({Record(1, Byte(4))}), {0, "", {}, 0}},
      {"binary letters and levels",
       Binary({Record(1, Byte(4)), Inks({'i', 'n', 'r', 'w', 150, 40})}),
       {0, "255,255,255,255,100,40", {0x8008, 0x8004, 0x8001, 0x8002, 0x10, 0x10}, 0xF00000}},
      {"binary ink entries of four bytes", Binary({Record(1, Byte(4)), Inks({70, 20}, 4)}), {0, "70,20", {0x10, 0x10}, 0}},
      {"binary ink entries of two bytes carry no ink", Binary({Record(1, Byte(4)), Record(15, Byte(2) + "abcd")}),
       {0, "", {}, 0}},
      {"binary ink entries of size 0 are skipped", Binary({Record(1, Byte(4)), Record(15, Byte(0) + "abc")}),
       {0, "", {}, 0}},
      {"binary ink out under error 5",
       Binary({Record(1, Byte(0)), Record(2, Byte(5)), Inks({0, 50, 0})}),
       {0, "0,50,0", {0x10, 0x10, 0x10}, (1u << 10) | (1u << 12)}},
      {"binary warnings 16 and 25, not 26", Binary({Record(1, Byte(4)), Record(4, Byte(16) + Byte(25) + Byte(26))}),
       {0, "", {}, 1u | (1u << 9)}},
      {"binary length 0 is refused", Binary({Record(1, Byte(4))}, 0), {-1, "", {}, 0x80000000u}},
      {"binary record past the body ends the loop", Binary({Record(1, Byte(4)), "\x0f\x09\x03\x01"}),
       {0, "", {}, 0}},
      {"binary length 2 holds no records", Binary({Record(1, Byte(4))}, 2), {-1, "", {}, 0x80000000u}},
      {"no carriage return", std::string("@BDC ST2\n\x05\x00\x01\x01\x04", 14), {-1, "", {}, 0x80000000u}},
      {"unknown header", "@BDC XX\r\nST:04;\f", {-1, "", {}, 0x80000000u}},
      {"text ready", Text("ST:04;"), {0, "", {}, 0}},
      {"text levels and words", Text("ST:04;IQ:50NARE;"), {0, "80,255,255", {0x10, 0x8004, 0x8001}, 0x600000}},
      {"text CI and WE", Text("ST:04;IQ:CIWEff;"), {0, "255,255,100", {0x8008, 0x8002, 0x10}, 0x300000}},
      {"text status 0 needs an error", Text("ST:00;"), {-1, "", {}, 0x80000000u}},
      {"text error with status 0", Text("ST:00;ER:05;IQ:0040;"), {0, "0,64", {0x10, 0x10}, 1u << 10}},
      {"text warnings with commas", Text("ST:04;WR:10,19,1A;"), {0, "", {}, 1u | (1u << 9)}},
      {"text unknown characters are skipped", Text("xyST:04;QQ;"), {0, "", {}, 0}},
      {"text body ends at the form feed", "@BDC ST\r\nST:04;\fST:zz;", {0, "", {}, 0}},
      {"text bad status digits", Text("ST:4;"), {-1, "", {}, 0x80000000u}},
      {"text levels without semicolon", Text("ST:04;IQ:5050"), {-1, "", {}, 0x80000000u}},
      {"text levels of one character", Text("ST:04;IQ:5;"), {-1, "", {}, 0x80000000u}},
      {"text value starting with semicolon", Text("ST:04;WR:;"), {-1, "", {}, 0x80000000u}},
      {"text ink groups checked", Text("ST:04;IG:010203,040506;"), {0, "", {}, 0}},
      {"text ink groups not hex", Text("ST:04;IG:0102zz;"), {-1, "", {}, 0x80000000u}},
      {"text paper path needs four digits", Text("ST:04;PP:03;"), {-1, "", {}, 0x80000000u}},
      {"text binary header is never text", "@BDC ST2\r\nST:04;\f", {-1, "", {}, 0x80000000u}},
  };
  for (const Case& c : cases) {
    // A new object for each case, because levels from an accepted reply outlive it and would show
    // up in the next case.
    CPrinterStatus status(nullptr, nullptr, D1Record(), nullptr);
    const Parsed p = Parse(status, c.reply);
    EXPECT_EQ(p.result, c.expected.result) << c.name;
    EXPECT_EQ(p.levels, c.expected.levels) << c.name;
    EXPECT_EQ(p.flags, c.expected.flags) << c.name;
    EXPECT_EQ(p.statusFlags, c.expected.statusFlags) << c.name;
  }
}

TEST(PrinterStatusParse, TextFieldsReachTheirAccessors) {
  CPrinterStatus status(nullptr, nullptr, D1Record(), nullptr);
  // One reply carries all the fields, since a single bad one would refuse the whole. RC:zz passes
  // although it isn't hex, and the INK list may end in a comma.
  ASSERT_EQ(Parse(status, Text("ST:04;PP:0301;RC:zz;SB:abc;INK:0100,0101,;CD:03NAVL0102000ANA0C07;")).result, 0);
  EXPECT_EQ(status.GetPpState(), 0);  // present, but a first byte of 3 is not stored
  BYTE first = 0, second = 0;
  EXPECT_TRUE(status.GetPpItem(&first, &second));
  EXPECT_EQ(first, 255);
  EXPECT_EQ(second, 255);
  ASSERT_NE(status.GetRcData(), nullptr);
  EXPECT_EQ(status.GetRcData()[0], 1);
  EXPECT_EQ(status.GetRcData()[1], 0);
  std::size_t size = 0;
  const BYTE* sb = status.GetSbText(&size);
  ASSERT_NE(sb, nullptr);
  // The stored text keeps the field's name, drops the semicolon and ends in a zero that the size
  // counts: six characters and the zero make 7.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sb), size), std::string("SB:abc\0", 7));
  // Zeroed first, so a field FillHeadIdRecord doesn't write reads as 0 below.
  BYTE record[headid::kSize] = {};
  status.FillHeadIdRecord(record);
  EXPECT_EQ(LoadLE32(record + headid::kValueGPresent), 1u);
  EXPECT_EQ(LoadLE32(record + headid::kValueG), 7u);
  EXPECT_EQ(LoadLE32(record + headid::kPaperPathA), 0u);  // paper path 255 leaves them
}

TEST(PrinterStatusParse, BinaryRecordsReachTheirAccessors) {
  CPrinterStatus status(nullptr, nullptr, InkSummary{6, 3, 2, 0}, nullptr);
  // With a head count of 3 and two groups, six bytes are wanted after the kind; the ninth-valued
  // one at the end is surplus and must do no harm.
  const std::string head = Byte(7) + "\x01\x02\x03\x04\x05\x06" + "\x09";  // kind, g x h = 6 bytes, one more
  // Data holding zero bytes is built with an explicit length, because a literal turned into a
  // string stops at its first zero.
  ASSERT_EQ(Parse(status, Binary({Record(1, Byte(4)), Record(6, "\x03\x02"), Record(11, head), Record(24, "\x05"),
                                  Record(28, "\x01"), Record(21, "\x03\x32\x32\x32"), Record(31, "SN123"),
                                  Record(32, "\xAA\xBB"), Record(36, std::string(2, '\0')), Record(20, "\x01"),
                                  Record(29, "\x07"), Record(40, std::string("\x01\x02\x00\x00", 4)), Record(4, std::string(1, '\0'))}))
                .result,
            0);
  EXPECT_EQ(status.GetPpState(), 2);
  EXPECT_EQ(status.GetStackerState(), 0);
  EXPECT_EQ(status.GetPagePositionState(), 1);
  EXPECT_EQ(status.GetOverTemperatureState(), 1);
  EXPECT_TRUE(status.IsItem20One());
  // Record 36 holds two zero bytes: being there and being non-zero are asked separately.
  EXPECT_FALSE(status.HasNonZeroItem36());
  EXPECT_TRUE(status.HasItem36());
  EXPECT_TRUE(status.HasPaperRemainWarning());
  BYTE rt = 0;
  EXPECT_TRUE(status.GetRtInfo(&rt));
  EXPECT_EQ(rt, 7);
  DWORD item40 = 0;
  EXPECT_TRUE(status.GetItem40(&item40));
  // The bytes 01 02 00 00 are read low byte first, hence 0x201.
  EXPECT_EQ(item40, 0x201u);
  // Left unset on purpose of the check: the call itself has to fill all eight bytes, with the data
  // size (4), the four data bytes and zeros for the rest.
  BYTE iwf[8];
  EXPECT_TRUE(status.GetIwfInfo(iwf));
  EXPECT_EQ(std::vector<BYTE>(iwf, iwf + 8), (std::vector<BYTE>{4, 3, 0x32, 0x32, 0x32, 0, 0, 0}));
  EXPECT_FALSE(status.GetHtInfo(iwf));
  EXPECT_EQ(status.GetHighPrecisionIdSize(), 4u);
  std::size_t size = 0;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(status.GetSerialNumber(&size))), "SN123");
  // Five characters and the closing zero, which the string built from the bare pointer above
  // relies on.
  EXPECT_EQ(size, 6u);
  BYTE record[headid::kSize] = {};
  status.FillHeadIdRecord(record);
  EXPECT_EQ(LoadLE32(record + headid::kHeadPresent), 1u);
  EXPECT_EQ(LoadLE32(record + headid::kHeadCount), 3u);
  // Entries are 32 bits wide, so offset 8 is the third of the first group. Head bytes 1, 2, 3 fill
  // that group and 4, 5, 6 the second.
  EXPECT_EQ(LoadLE32(record + headid::kFirstGroup + 8), 3u);
  EXPECT_EQ(LoadLE32(record + headid::kSecondGroup), 4u);
  EXPECT_EQ(LoadLE32(record + headid::kPaperPathA), 1u);
  EXPECT_EQ(LoadLE32(record + headid::kPaperPathB), 1u);
}

// Five bytes follow the kind where 3 x 2 = 6 are needed. The record is dropped but the reply still
// counts, and the count is written as 0 even though the pointer is null.
TEST(PrinterStatusParse, AShortHeadRecordIsIgnored) {
  CPrinterStatus status(nullptr, nullptr, InkSummary{6, 3, 2, 0}, nullptr);
  ASSERT_EQ(Parse(status, Binary({Record(1, Byte(4)), Record(11, Byte(7) + "\x01\x02\x03\x04\x05")})).result, 0);
  LONG count = -1;
  EXPECT_EQ(status.GetHeadDataFirst(&count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(PrinterStatusParse, ARejectedReplyChangesNothingAndLaterRepliesKeepOlderItems) {
  CPrinterStatus status(nullptr, nullptr, D1Record(), nullptr);
  ASSERT_EQ(Parse(status, Text("ST:04;IQ:5020;")).result, 0);
  // Rejected half-way: its levels never reach the object.
  EXPECT_EQ(Parse(status, Text("ST:04;IQ:1010;ER:x;")).result, -1);
  EXPECT_EQ(Parse(status, Text("ST:02;")).levels, "80,32");
  // Items last across the two forms too: a binary reply without record 15 keeps the levels 0x50
  // and 0x20 that came as text.
  EXPECT_EQ(Parse(status, Binary({Record(1, Byte(6)), Record(6, "\x03\x01")})).levels, "80,32");
  EXPECT_EQ(status.GetPpState(), 1);
}

TEST(PrinterStatusParse, InkBitsStopBeforeBit31) {
  CPrinterStatus status(nullptr, nullptr, D1Record(), nullptr);
  // Ink 1 sets bit 20, so ink 11 sets bit 30 and ink 12 would set bit 31, the value a refused
  // reply shows in the table above.
  const Parsed p = Parse(status, Binary({Record(1, Byte(4)), Inks(std::vector<int>(14, 'n'))}));
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.statusFlags, 0x7FF00000u);  // inks 1 to 11; 12 to 14 would pass bit 30
  EXPECT_TRUE(CPrinterStatus::HasAnyStatusBit(p.statusFlags));
  // Ink numbers run from 1 to 14 here; those just outside give 0.
  EXPECT_EQ(status.GetInkFlags(0), 0u);
  EXPECT_EQ(status.GetInkFlags(15), 0u);
}

// The low half of the summary is 1 when the black ink has a low warning, the high half when
// another ink has one. Warning 0x10 means another ink in the binary reply but black in the text
// one.
TEST(PrinterStatusParse, InkLowSummaryFollowsTheBlackInk) {
  struct Case {
    std::string reply;
    DWORD summary;
  };
  // Three entries at level 0x40 with codes 01 05, 01 00 and 01 06; 01 00 is black, in second
  // place. The length 9 keeps the zero byte inside the string.
  const std::string inks = Record(15, Byte(3) + std::string("\x01\x05\x40\x01\x00\x40\x01\x06\x40", 9));
  const Case cases[] = {
      {Binary({Record(1, Byte(4))}), 0},
      {Binary({Record(1, Byte(4)), inks, Record(4, "\x11")}), 1},           // black is ink 2: base 1
      {Binary({Record(1, Byte(4)), inks, Record(4, "\x10")}), 0x10000},
      {Binary({Record(1, Byte(4)), inks, Record(4, "\x10\x11\x20")}), 0x10001},
      {Text("ST:04;INK:0105,0100,;WR:10;"), 1},                           // text: base 0
  };
  for (const Case& c : cases) {
    CPrinterStatus status(nullptr, nullptr, D1Record(), nullptr);
    ASSERT_EQ(Parse(status, c.reply).result, 0);
    EXPECT_EQ(status.GetInkLowSummary(), c.summary) << c.reply;
  }
}

TEST(PrinterStatusFreshness, StoredTimesAgainstTheClock) {
  // The third field of SYSTEMTIME is the day of the week, left at 0 throughout; only day, hour and
  // minute vary.
  auto at = [](WORD day, WORD hour, WORD minute) { return SYSTEMTIME{2026, 5, 0, day, hour, minute, 0, 0}; };
  struct Case {
    SYSTEMTIME stored, now;
    bool fresh;
  };
  // With a limit of 3, an age of 2 minutes is fresh and one of exactly 3 is not. Crossing an hour
  // is fine (10:58 to 11:00), crossing midnight is not, though 23:59 to 00:01 is also just 2
  // minutes.
  const Case cases[] = {
      {at(3, 10, 58), at(3, 11, 0), true},
      {at(3, 10, 58), at(3, 11, 1), false},
      {at(3, 11, 0), at(3, 11, 2), true},
      {at(3, 11, 5), at(3, 11, 4), false},  // later than now
      {at(2, 23, 59), at(3, 0, 1), false},  // another day
      {at(3, 9, 59), at(3, 11, 0), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsStatusTimeFresh(c.stored, c.now, 3), c.fresh) << c.stored.wHour << ":" << c.stored.wMinute;
}

}  // namespace
