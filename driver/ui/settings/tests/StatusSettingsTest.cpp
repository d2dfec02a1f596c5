// What the settings take from a status reply, the status registry values,
// the maker's data files and the support tool.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "driver/ui/settings/StatusSettings.h"
#include "driver/ui/settings/tests/SettingsTestPrinter.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/files/PrivateProfile.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {

// The extra model flags come after ink_word and ink_mask on the same line, so a key given again
// there, such as ink_word=0x1006, has to override the first one.
std::string Model(const std::string& modelFlags, const std::string& sourceFlags = "") {
  return "model ink_word=6 ink_mask=0x3F " + modelFlags +
         "\ncount k4=1 k5=1\ninkset codes=01\nsource number=7 " + sourceFlags +
         "\npaper size=9 sources=0x3 measure=1\nmedia id=1 sources=0x3\nmode240 quality=2 media=1 sources=0x3 "
         "colours=2\nmode group=1 code=0 quality=2 media=1 colour=1\n";
}

// A status object holding one parsed reply.
std::unique_ptr<CPrinterStatus> Reply(const std::string& reply) {
  auto status = std::make_unique<CPrinterStatus>(nullptr, nullptr, InkSummary{1, 6, 1, 0}, nullptr);
  // The length is passed along because binary replies contain zero bytes, which would end a C
  // string early.
  status->SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
  // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_EQ(status->ParseReply(), 0) << reply;
  return status;
}

// The two length bytes, low byte first, count themselves as well as the records: three bytes of
// records give 05 00.
std::string Binary(const std::string& records) {
  const std::size_t total = records.size() + 2;
  return std::string("@BDC ST2\r\n") + static_cast<char>(total) + static_cast<char>(total >> 8) + records;
}

class StatusSettingsTest : public testing::Test {
 protected:
  void Make(const std::string& modelSource) {
    // The old settings object must go before its printer is replaced, because it was made on that
    // printer's handle.
    settings.reset();
    printer = std::make_unique<SettingsTestPrinter>(SettingsTestPrinter::DataFile(), modelSource);
    settings = printer->Create();
    // A failure here ends only Make, not the test that called it.
    ASSERT_TRUE(settings);
  }
  // -99 stands for a value that could not be read, which keeps it apart from a stored 0.
  LONG Dword(DWORD id) {
    BYTE bytes[4] = {};
    DWORD size = 4;
    return GetRegistryValueById(settings.get(), nullptr, nullptr, id, bytes, &size, 0) ? static_cast<LONG>(LoadLE32(bytes))
                                                                                      : -99;
  }
  std::u16string Text(DWORD id) {
    WCHAR text[64] = {};
    // The size is in bytes, not characters. The buffer starts zeroed, so a query that writes
    // nothing gives an empty string.
    DWORD size = sizeof text;
    settings->QueryValueSimple(id, text, &size, 0);
    return text;
  }
  std::unique_ptr<SettingsTestPrinter> printer;
  SettingsPtr settings;
};

TEST_F(StatusSettingsTest, StatusItemsReachTheirValuesUnderTheirModelFlags) {
  Make(Model("flags24=0x2B0000"));
  const std::string serial = "SN12345678901";
  // Each record is a type, a length and that many data bytes: type 1 with one byte, 0x20 with two,
  // 0x1f with the 13 characters of the serial number, and 4 with one zero byte. The literals that
  // contain a zero byte need an explicit length.
  auto full = Reply(Binary(std::string("\x01\x01\x04", 3) + "\x20\x02\xAA\xBB" + "\x1f\x0d" + serial +
                           std::string("\x04\x01\x00", 3)));
  EXPECT_EQ(ApplyStatusToSettings(full.get(), settings.get()), 1);
  EXPECT_EQ(Dword(156) & 2, 2);
  EXPECT_EQ(Dword(158) & 2, 2);
  EXPECT_EQ(Dword(162), 1);
  LONG brs = 0;
  EXPECT_TRUE(settings->GetBrsInfo(&brs));
  EXPECT_EQ(brs, 8);
  EXPECT_EQ(Text(159), u"534E3132333435363738");  // the first ten bytes in hex

  // A reply without them clears the flags; a short serial number is
  // written as far as it goes.
  auto bare = Reply(Binary(std::string("\x01\x01\x04", 3) + "\x1f\x02" + "AB"));
  // Bits 0 and 1 are set beforehand to show what the import clears. With a serial number the
  // result is 8 and both are gone; without one, bit 0 survives and 4 is added, which makes 5.
  settings->SetBrsInfo(3);
  ApplyStatusToSettings(bare.get(), settings.get());
  EXPECT_EQ(Dword(156) & 2, 0);
  EXPECT_EQ(Dword(162), 0);
  EXPECT_TRUE(settings->GetBrsInfo(&brs));
  EXPECT_EQ(brs, 8);
  EXPECT_EQ(Text(159), u"4142");
  auto none = Reply(Binary(std::string("\x01\x01\x04", 3)));
  settings->SetBrsInfo(3);
  ApplyStatusToSettings(none.get(), settings.get());
  EXPECT_TRUE(settings->GetBrsInfo(&brs));
  EXPECT_EQ(brs, 5);  // bit 0 kept, flag 4: no serial number
  EXPECT_EQ(Dword(158) & 2, 0);
}

TEST_F(StatusSettingsTest, PaperStateFollowsTheSource) {
  struct Case {
    const char* source;
    const char* pp;  // text "PP:" value, or none
    LONG state;
  };
  // A missing PP value and 0000 both give 0, and 0200 gives 1. Source flag 2 suppresses that 1,
  // while source flag 4 goes with 0100 and state 2.
  const Case cases[] = {{"", nullptr, 0},        {"", "0200", 1},         {"", "0000", 0},
                        {"flags2=2", "0200", 0}, {"flags2=4", "0100", 2}};
  for (const Case& c : cases) {
    // flags24 bit 0x4000000 turns the paper state on; the last check drops it and gets 0 for the
    // same 0200 that gives 1 here.
    Make(Model("flags24=0x4000000", c.source));
    auto status = Reply(std::string("@BDC ST\r\nST:04;") + (c.pp ? std::string("PP:") + c.pp + ";" : "") + "\f");
    EXPECT_EQ(GetStatusPaperState(status.get(), settings.get()), c.state) << c.source << " " << (c.pp ? c.pp : "-");
  }
  Make(Model(""));
  // The temporary status object lives until the end of the full expression, so the pointer stays
  // valid during the call.
  EXPECT_EQ(GetStatusPaperState(Reply("@BDC ST\r\nST:04;PP:0200;\f").get(), settings.get()), 0);
}

TEST_F(StatusSettingsTest, TheInkWarningDecision) {
  Make(Model("ink_word=0x1006"));
  // Type 0x0e with the single byte 5. This record alone makes the answer 1, before driver.ini has
  // any MKIWT entry.
  auto withRc = Reply(Binary(std::string("\x01\x01\x04\x0e\x01\x05", 6)));
  // Type 0x24 is record 36, here with two zero data bytes; they turn the answer back to 0 even
  // though MKIWT is 1.
  auto with36 = Reply(Binary(std::string("\x01\x01\x04\x24\x02\x00\x00", 7)));
  auto plain = Reply(Binary(std::string("\x01\x01\x04", 3)));
  EXPECT_EQ(QueryMkiwtSetting(withRc.get(), settings.get()), 1);
  EXPECT_EQ(QueryMkiwtSetting(plain.get(), settings.get()), 0);
  WritePrivateProfileStringW(u"User Mode Printer Driver Information", u"MKIWT", u"1", printer->Path("driver.ini").c_str());
  EXPECT_EQ(QueryMkiwtSetting(plain.get(), settings.get()), 1);   // no record 36
  EXPECT_EQ(QueryMkiwtSetting(with36.get(), settings.get()), 0);  // record 36 all zero
  // Without bit 0x1000 in ink_word, the reply that gave 1 above gives 0.
  Make(Model(""));
  EXPECT_EQ(QueryMkiwtSetting(withRc.get(), settings.get()), 0);
}

TEST_F(StatusSettingsTest, StatusRegistryValuesAndKeltSetting) {
  Make(Model(""));
  // The values differ in what they report before anything is stored: -1 for the page position, 0
  // for the stacker.
  EXPECT_EQ(GetPagePosInfo(settings.get()), -1);
  EXPECT_EQ(GetStackerInfo(settings.get()), 0);
  EXPECT_TRUE(SetPagePosInfo(settings.get(), 1));
  EXPECT_EQ(GetPagePosInfo(settings.get()), 1);
  EXPECT_TRUE(SetBinInfo(settings.get(), 2));
  EXPECT_EQ(GetBinInfo(settings.get()), 2);
  const BYTE record[20] = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  SetRegistryValueById(settings.get(), nullptr, nullptr, 112, REG_BINARY, record, 20, 4);
  // The record is five groups of four bytes, and only the last group, from offset 16, is zeroed.
  // The group at 12 has to keep its 4s.
  ClearPrnStatusTail(settings.get());
  BYTE read[20] = {};
  DWORD size = 20;
  ASSERT_TRUE(GetRegistryValueById(settings.get(), nullptr, nullptr, 112, read, &size, 0));
  EXPECT_EQ(LoadLE32(read + 12), 0x04040404u);
  EXPECT_EQ(LoadLE32(read + 16), 0u);

  // No printer data and no registry copy: 0 is written back.
  DWORD flags = 1;
  // Starting from -1 and a set flag bit shows that the call itself wrote the 0 and cleared the
  // bit.
  LONG value = -1;
  SyncKeltSetting(printer->Handle(), settings.get(), &flags, &value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(flags & 1, 0u);
  EXPECT_TRUE(ReadKeltSetting(printer->Handle(), settings.get(), &value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(WriteKeltSetting(printer->Handle(), settings.get(), 1));
  SyncKeltSetting(printer->Handle(), settings.get(), &flags, &value);
  EXPECT_EQ(value, 1);
}

TEST(CopyWholeDevModeTest, CopiesTheWholeRecordOrNothing) {
  std::vector<BYTE> source(300, 0xAB);
  // Offsets 68 and 70 are dmSize and dmDriverExtra of a DEVMODEW, and the whole record is their
  // sum: 220 + 16 = 236 bytes. A limit of 236 is therefore just enough, and byte 236 of the target
  // stays untouched.
  StoreLE16(source.data() + 68, 220);
  StoreLE16(source.data() + 70, 16);
  std::vector<BYTE> target(300, 0);
  EXPECT_TRUE(CopyWholeDevMode(source.data(), target.data(), 236));
  EXPECT_EQ(target[235], 0xAB);
  EXPECT_EQ(target[236], 0);
  std::fill(target.begin(), target.end(), 0);
  EXPECT_FALSE(CopyWholeDevMode(source.data(), target.data(), 235));  // it would not fit
  EXPECT_EQ(target[0], 0);
  // With dmSize 0 the extra size of 16 at offset 70 does not count either: eight bytes are copied,
  // 0 to 7.
  StoreLE16(source.data() + 68, 0);
  EXPECT_TRUE(CopyWholeDevMode(source.data(), target.data(), 300));
  EXPECT_EQ(target[7], 0xAB);
  EXPECT_EQ(target[8], 0);
}

// ---- the maker's data files ------------------------------------------------------

class MakerDataTest : public StatusSettingsTest {
 protected:
  void SetUp() override {
    Make(Model(""));
    WCHAR common[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, common, CSIDL_COMMON_APPDATA, TRUE));
    root = fs::path(Utf16ToUtf8(common)) / "Ondix";
    // Files left by an earlier test would be found again, and these tests depend on files that are
    // missing at first.
    fs::remove_all(root);
    driverFolder = root / Utf16ToUtf8(DriverTestPrinter::kDriver);
    // The folder must exist beforehand, because ofstream creates files but no directories.
    fs::create_directories(driverFolder);
  }
  fs::path root, driverFolder;
};

TEST_F(MakerDataTest, ValuesAndTheirSizeProtocol) {
  // The section name is the two arguments joined by a dot. The number is read past leading blanks
  // up to the first character that is no digit, so "  -5x" is -5. Each temporary stream closes at
  // the end of its statement, so the file is complete before it is read.
  std::ofstream(driverFolder / "DURAL.DAT") << "[AB.000123]\nFlag=  -5x\nCalFN=cal.icm\n";
  std::ofstream(driverFolder / "Morvan.DAT") << "[Morvan]\nDefaultPrinter=\n";
  std::ofstream(driverFolder / "WEXIL.DAT") << "[J]\nKeyFile=japan.key\n[E]\nKeyFile=other.key\n";
  std::ofstream(root / "FINCH.DAT") << "[Ondix Corvane]\nInstallPath=/opt/panel\nEXE=panel\n";
  LONG value = 0;
  EXPECT_EQ(settings->ReadColorBaseFlag(u"AB", u"000123", &value), 0);
  EXPECT_EQ(value, -5);
  DWORD size = 0;
  // 234 is ERROR_MORE_DATA. A null buffer asks for the size: seven characters of cal.icm and the
  // terminator make 8.
  EXPECT_EQ(settings->ReadColorBaseCalFile(u"AB", u"000123", nullptr, &size), 234);
  EXPECT_EQ(size, 8u);
  WCHAR text[16] = {};
  size = 7;  // one short
  EXPECT_EQ(settings->ReadColorBaseCalFile(u"AB", u"000123", text, &size), 234);
  EXPECT_EQ(text[0], 0);
  size = 8;  // exactly the value and its terminator
  EXPECT_EQ(settings->ReadColorBaseCalFile(u"AB", u"000123", text, &size), 0);
  EXPECT_EQ(std::u16string(text), u"cal.icm");
  EXPECT_EQ(settings->ReadDefaultPrinterSetting(&value), 2);  // empty reads as missing
  EXPECT_EQ(settings->WriteDefaultPrinterSetting(-5), 0);
  EXPECT_EQ(settings->ReadDefaultPrinterSetting(&value), 0);
  EXPECT_EQ(value, -5);
  // The size is both input and output, so it is set again before a read that needs the whole
  // buffer.
  size = 16;
  // Argument 3 selects section [J] here, although [E] holds the same key.
  EXPECT_EQ(settings->RegSettings().ReadWexilKeyFile(3, text, &size), 0);
  EXPECT_EQ(std::u16string(text), u"japan.key");
  // 87 is ERROR_INVALID_PARAMETER, given for the missing buffer; unlike the reads above, this one
  // does not take null as a question for the size.
  EXPECT_EQ(settings->RegSettings().ReadWexilKeyFile(1, nullptr, &size), 87);
  size = 16;
  EXPECT_EQ(settings->ReadCorvaneValue(256, text, &size), 0);
  EXPECT_EQ(std::u16string(text), u"/opt/panel");
  EXPECT_EQ(settings->ReadCorvaneValue(258, text, &size), 87);
  // The folder does not exist yet, so the result is 2, ERROR_FILE_NOT_FOUND; a null name is
  // refused with 87 instead.
  EXPECT_EQ(settings->ReadTarnoFlag(u"cal", &value), 2);
  EXPECT_EQ(settings->ReadTarnoFlag(nullptr, &value), 87);
  EXPECT_EQ(settings->GetTarnoDataPath(u"cal", nullptr, &size), 2);
  fs::create_directories(root / "cal" / "XXXXXXXXXXXXXXXXXX");
  std::ofstream(root / "cal" / "XXXXXXXXXXXXXXXXXX" / "TARNO.DAT") << "[TARNO]\nFlag=3\n";
  EXPECT_EQ(settings->ReadTarnoFlag(u"cal", &value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(settings->GetTarnoDataPath(u"cal", nullptr, &size), 234);
  // The size covers the full path and its terminator. string() counts bytes, which equal UTF-16
  // units only while the path is plain ASCII.
  EXPECT_EQ(size, (root / "cal" / "XXXXXXXXXXXXXXXXXX" / "TARNO.DAT").string().size() + 1);
  fs::remove(driverFolder / "Morvan.DAT");
  EXPECT_EQ(settings->WriteDefaultPrinterSetting(1), 2);  // the file must exist
}

TEST_F(MakerDataTest, TheSupportToolComesFromTheSolverFileThenTheSupportKeys) {
  WCHAR text[64] = {};
  EXPECT_EQ(GetSupportToolValue(settings.get(), text, 64), 0);
  const std::u16string key = std::u16string(u"SOFTWARE\\Ondix\\") + DriverTestPrinter::kDriver + u" TS_URL\\E";
  HKEY k = nullptr;
  // The key is created in the 32-bit registry view, where the lookup has to find it.
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &k, nullptr);
  const char16_t url[] = u"https://example.invalid/";
  // sizeof counts bytes and includes the terminator, as REG_SZ data should.
  RegSetValueExW(k, u"TSupportURL", 0, REG_SZ, reinterpret_cast<const BYTE*>(url), sizeof url);
  RegCloseKey(k);
  EXPECT_EQ(GetSupportToolValue(settings.get(), text, 64), 2);
  EXPECT_EQ(std::u16string(text), url);
  // The registry value is still there, so a result of 1 shows that the file is asked first. The
  // return value names the origin: 0 for none, 1 for the file, 2 for the registry.
  std::ofstream(driverFolder / "WEXIL.DAT") << "[E]\nKeyFile=solver.key\n";
  EXPECT_EQ(GetSupportToolValue(settings.get(), text, 64), 1);
  EXPECT_EQ(std::u16string(text), u"solver.key");
}

}  // namespace
