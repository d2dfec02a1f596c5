/*
 * Checks CRegSettings by what it leaves in the registry: ReadRaw reads keys back with the plain
 * registry calls, so a setter is judged by the hive, key and type it stored as well as by its
 * answer. The fixture makes a DriverTestPrinter with or without the utility module and passes its
 * name and handle to reg, so a case that uses reg first calls Init. Settings are addressed by
 * number; null in place of the key or value name leaves it to the number to supply them.
 */
#include "driver/ui/config/registry/RegSettings.h"

#include <gtest/gtest.h>

#include "driver/ui/config/tests/DriverTestPrinter.h"

namespace {

// Last argument of SetValue and DeleteValueById. With it a machine value is also written to the
// WOW6432Node copy of its key, the view that 32-bit programs get on 64-bit Windows.
constexpr DWORD kBoth = 4;

// The type and bytes of a value, read with the registry calls.
struct Stored {
  LONG result;
  DWORD type;
  std::vector<BYTE> data;
};

// Check result before using data: when the key cannot be opened, data still holds its 600 zero
// bytes. After a successful query it is cut to the size the registry reported, so its size() is
// that of the stored value.
Stored ReadRaw(HKEY hive, const WString& key, const WCHAR* name) {
  Stored s{0, 0, std::vector<BYTE>(600)};
  HKEY k = nullptr;
  s.result = RegOpenKeyExW(hive, key.c_str(), 0, KEY_READ, &k);
  if (s.result != ERROR_SUCCESS) return s;
  DWORD size = static_cast<DWORD>(s.data.size());
  s.result = RegQueryValueExW(k, name, nullptr, &s.type, s.data.data(), &size);
  s.data.resize(size);
  RegCloseKey(k);
  return s;
}

class RegSettingsTest : public testing::Test {
 protected:
  // Without the utility module CRegSettings::Init answers FALSE, yet the object counts as
  // initialised and still serves the keys that do not need the module. The return value alone
  // therefore does not tell whether reg can be used.
  void Init(bool withUtility) {
    printer = std::make_unique<DriverTestPrinter>(DriverTestPrinter::StandardDataFile(withUtility));
    EXPECT_EQ(reg.Init(printer->PrinterName().c_str(), DriverTestPrinter::kDriver, printer->Handle()), withUtility ? TRUE : FALSE);
    EXPECT_TRUE(reg.IsInitialised());
  }
  // Declared before reg, so that reg, which was given this printer's handle, is destroyed first.
  std::unique_ptr<DriverTestPrinter> printer;
  CRegSettings reg;
};

TEST_F(RegSettingsTest, BackslashesOfAPrinterNameBecomeCommasInItsKey) {
  Init(true);
  CRegSettings network;
  network.Init(u"\\\\server\\queue", DriverTestPrinter::kDriver, printer->Handle());
  // A backslash would start a new subkey, so each of the three in the name turns into a comma:
  // \\server\queue gives ,,server,queue, a single key below the driver's.
  EXPECT_EQ(WString(network.GetPerPrinterKey()), WString(u"SOFTWARE\\Ondix\\PRINTER\\") + DriverTestPrinter::kDriver + u"\\,,server,queue");
  const DWORD v = 7;
  ASSERT_EQ(network.SetValue(nullptr, nullptr, 109, REG_DWORD, &v, 4, 0), 0);
  // Number 109 stands for the value INKCHECK under the printer's own machine key; finding it there
  // shows that the key with the commas was really created.
  EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, network.GetPerPrinterKey(), u"INKCHECK").result, 0);
}

TEST_F(RegSettingsTest, BeforeInitEveryOperationAnswersTwo) {
  CRegSettings fresh;
  DWORD v = 0, size = 4;
  EXPECT_EQ(fresh.QueryValue(nullptr, nullptr, 109, &v, &size, 0), 2);
  EXPECT_EQ(fresh.SetValueSimple(109, &v, 4, 0), 2);
  // Missing names and handles are a real failure: unlike a missing utility module, they leave the
  // object uninitialised.
  EXPECT_EQ(fresh.Init(nullptr, u"d", nullptr), FALSE);
  EXPECT_FALSE(fresh.IsInitialised());
}

TEST_F(RegSettingsTest, TheSimpleAndTheCheckedSettersDiffer) {
  Init(true);
  const BYTE time[16] = {1, 2, 3};
  EXPECT_EQ(reg.SetValue(nullptr, nullptr, 101, REG_BINARY, time, 16, 0), 2);  // QB_TIME is read-only here
  // The refusal came before any write: the value does not exist yet. The simple setter, which does
  // not apply the read-only rule, then creates it with all 16 bytes.
  EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, reg.GetPerPrinterKey(), u"QB_TIME").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.SetValueSimple(101, time, 16, 0), 0);
  EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, reg.GetPerPrinterKey(), u"QB_TIME").data.size(), 16u);

  const WORD flag = 3;
  // The checked setter takes the type from its table, so this two-byte value is stored as
  // REG_BINARY although REG_DWORD was passed. The simple setter below rewrites the same value as
  // REG_DWORD.
  ASSERT_EQ(reg.SetValue(nullptr, nullptr, 107, REG_DWORD, &flag, 2, 0), 0);
  EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, reg.GetPerDriverKey(), u"PMFlag").type, REG_BINARY);
  const DWORD flag32 = 3;
  ASSERT_EQ(reg.SetValueSimple(107, &flag32, 4, 0), 0);
  EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, reg.GetPerDriverKey(), u"PMFlag").type, REG_DWORD);

  EXPECT_EQ(reg.SetValueSimple(106, &flag32, 4, 0), 2);  // not in the resolved table
  EXPECT_EQ(reg.SetValue(nullptr, nullptr, 184, REG_BINARY, &flag32, 4, 0), 2);  // not in the main table
}

TEST_F(RegSettingsTest, ValuesRoundTripThroughTheUtilityModuleInBothViews) {
  Init(true);
  const DWORD v = 0x12345678;
  ASSERT_EQ(reg.SetValue(nullptr, nullptr, 151, REG_SZ, &v, 4, kBoth), 0);  // the table's type wins
  const Stored s = ReadRaw(HKEY_LOCAL_MACHINE, reg.GetPerDriverKey(), u"KeltSetting");
  EXPECT_EQ(s.type, REG_DWORD);
  const WString view32 = WString(u"SOFTWARE\\WOW6432Node\\Ondix\\PRINTER\\") + DriverTestPrinter::kDriver;
  EXPECT_EQ(ReadRaw(HKEY_LOCAL_MACHINE, view32, u"KeltSetting").result, 0);
  DWORD read = 0, size = 4;
  EXPECT_EQ(reg.QueryValue(nullptr, nullptr, 151, &read, &size, 0), 0);
  EXPECT_EQ(read, v);
  EXPECT_EQ(reg.DeleteValueById(nullptr, nullptr, 151, kBoth), 0);
  // Deleting removes the value itself, so the next read gets the registry's own error and not the
  // 2 used for refused numbers.
  EXPECT_EQ(reg.QueryValue(nullptr, nullptr, 151, &read, &size, 0), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.DeleteValueById(nullptr, nullptr, 109, 0), 2);  // not deletable by id
}

TEST_F(RegSettingsTest, AReadNeverWritesPastTheCallersBuffer) {
  Init(true);
  BYTE record[32] = {};
  for (BYTE& b : record) b = 0xAB;
  ASSERT_EQ(reg.SetValue(nullptr, nullptr, 108, REG_BINARY, record, 32, 0), 0);
  // Twelve bytes, of which 8 are announced. The stored record is all 0xAB and this buffer all 0,
  // so a ninth byte written would show at small[8].
  BYTE small[8 + 4];
  for (BYTE& b : small) b = 0;
  DWORD size = 8;
  EXPECT_EQ(reg.QueryValue(nullptr, nullptr, 108, small, &size, 0), ERROR_MORE_DATA);
  EXPECT_EQ(small[8], 0);
}

TEST_F(RegSettingsTest, MonitorKeysOfThisSystemAreLeftAloneAndReadAsMissing) {
  Init(true);
  WCHAR path[260] = u"untouched";
  DWORD size = sizeof(path);
  EXPECT_EQ(reg.QueryValue(nullptr, nullptr, 135, path, &size, 0), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(WString(path), u"untouched");
  EXPECT_EQ(reg.QueryMonitorValue(nullptr, nullptr, 139, path, &size, 0), ERROR_FILE_NOT_FOUND);
  // Writing a monitor setting answers success but stores nothing: the open below still finds no
  // key.
  EXPECT_EQ(reg.SetValue(nullptr, nullptr, 135, REG_SZ, u"x", 4, 0), 0);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\QbPrinter4\\QBAPI4", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(reg.QueryMonitorValue(nullptr, nullptr, 140, path, &size, 0), 2);  // the value name is required
}

TEST_F(RegSettingsTest, AKeyWithValuesIsNotDeletedAsEmpty) {
  Init(true);
  const DWORD v = 1;
  // Here the caller names key and value itself, and the number given does not replace them.
  ASSERT_EQ(reg.SetValue(u"SOFTWARE\\Ondix\\Scratch", u"v", 100, REG_DWORD, &v, 4, 0), 0);
  // DeleteKeyById refuses a key that still holds a value; DeleteKeyTree removes it together with
  // its values.
  EXPECT_EQ(reg.DeleteKeyById(u"SOFTWARE\\Ondix\\Scratch", 100, 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(reg.DeleteKeyTree(u"SOFTWARE\\Ondix\\Scratch", 100, 0), 0);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\Scratch", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegSettingsTest, WithoutTheUtilityModuleOnlyTheMakersMachineKeysFail) {
  Init(false);
  const DWORD v = 5;
  DWORD read = 0, size = 4;
  // Setting 109 lies under the machine hive, where access goes through the utility module, so both
  // writing and reading fail with the same code.
  EXPECT_EQ(reg.SetValue(nullptr, nullptr, 109, REG_DWORD, &v, 4, 0), 13);
  EXPECT_EQ(reg.QueryValue(nullptr, nullptr, 109, &read, &size, 0), 13);
  EXPECT_FALSE(reg.CreateSecuredPrinterKey(reg.GetPerDriverKey(), nullptr, 0, 0));
  // A user value still works (its secured machine twin cannot be made).
  EXPECT_EQ(reg.SetValue(nullptr, nullptr, 120, REG_DWORD, &v, 4, 0), 0);
  EXPECT_EQ(reg.QueryValue(nullptr, nullptr, 120, &read, &size, 0), 0);
  EXPECT_EQ(read, 5u);
  // So do the printer's data.
  EXPECT_EQ(reg.SetPrinterDataChecked(printer->Handle(), u"Flag", REG_DWORD, &v, 4), 0);
  DWORD type = 0, needed = 0;
  EXPECT_EQ(reg.GetPrinterDataChecked(printer->Handle(), u"Flag", &type, &read, 4, &needed), 0);
  EXPECT_EQ(reg.GetPrinterDataChecked(printer->Handle(), nullptr, &type, &read, 4, &needed), 2);
}

TEST_F(RegSettingsTest, AUserValueAlsoMakesItsMachineKeyThroughTheSecuredCreation) {
  Init(true);
  const DWORD v = 9;
  ASSERT_EQ(reg.SetValue(nullptr, nullptr, 120, REG_DWORD, &v, 4, 0), 0);
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, reg.GetPerDriverKey(), 0, KEY_READ, &k), ERROR_SUCCESS);
  RegCloseKey(k);
  // The value goes to the user's hive under the same path as the machine key, which the write
  // created alongside it.
  EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, reg.GetPerDriverKey(), u"MESDLG_FLAG").result, 0);
}

TEST_F(RegSettingsTest, KeyFileIsReadFromTwoDifferentKeys) {
  Init(true);
  // The two paths differ in more than the PRINTER part: here the sub name follows WEXIL directly,
  // while the auxiliary path puts a backslash between them.
  const WString main = WString(u"SOFTWARE\\Ondix\\") + DriverTestPrinter::kDriver + u" WEXILsub";
  const WString aux = WString(u"SOFTWARE\\Ondix\\PRINTER\\") + DriverTestPrinter::kDriver + u" WEXIL\\sub";
  for (const WString& key : {main, aux}) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), 0);
    const WString text = key == main ? u"main" : u"aux";
    // The size is in bytes and counts the terminator: "main" takes (4 + 1) * 2 = 10.
    RegSetValueExW(k, u"KeyFile", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>((text.size() + 1) * 2));
    RegCloseKey(k);
  }
  WCHAR text[260];
  DWORD size = sizeof(text);
  ASSERT_EQ(reg.QueryValue(u"sub", nullptr, 132, text, &size, 0), 0);
  EXPECT_EQ(WString(text), u"main");
  // Size is passed by pointer and may have changed in the first read, so it is set to the whole
  // buffer again.
  size = sizeof(text);
  ASSERT_EQ(reg.QueryAuxValue(u"sub", nullptr, 132, text, &size, 0), 0);
  EXPECT_EQ(WString(text), u"aux");
  WCHAR tarno[260];
  reg.BuildTarnoKeyPath(tarno, 260, u"name");
  EXPECT_EQ(WString(tarno), u"SOFTWARE\\Ondix\\PRINTER\\TARNO\\name\\XXXXXXXXXXXXXXXXXX");
}

}  // namespace
