/*
 * Checks how CDriverInfo turns the entries of a driver data file into paths, names and numbers,
 * using a printer installed for the test and files in a scratch folder. Expected values come from
 * StandardDataFile, so changing its lines changes what is right here. The model file resolves
 * beside driver.ini, while user settings and marks go to a data folder whose path is kept as
 * registry value 105. Constructing a DriverTestPrinter wipes the registry keys and folder that
 * another one uses, so two must not be in use at once.
 */
#include "driver/ui/config/driverinfo/DriverInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "driver/ui/config/registry/RegSettings.h"
#include "driver/ui/config/tests/DriverTestPrinter.h"

namespace {

// Members are built in order and destroyed in reverse, so the printer handle is open before info
// is initialised and closes only after info is gone.
class DriverInfoTest : public testing::Test {
 protected:
  DriverTestPrinter printer{DriverTestPrinter::StandardDataFile(true)};
  CDriverInfo info;
  void SetUp() override { ASSERT_TRUE(info.Init(printer.PrinterName().c_str(), DriverTestPrinter::kDriver, printer.Handle())); }
  // Ends in a slash so that a test can append a file name directly.
  WString Folder() const { return Utf8ToUtf16(printer.Folder().string()) + u"/"; }
};

TEST_F(DriverInfoTest, KeysBecomeFullPathsInTheDataFilesFolder) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(info.GetKeyPath(kKeyTvqPreset, path, MAX_PATH));  // from section "ExportAPI"
  EXPECT_EQ(WString(path), Folder() + u"libpreset.so");
  EXPECT_FALSE(info.GetKeyPath(47, path, MAX_PATH));  // a kind without key
  EXPECT_EQ(WString(path), u"Error");
  EXPECT_FALSE(info.GetKeyPath(kKeyOutputModule, path, MAX_PATH));  // a missing key
  EXPECT_EQ(WString(path), u"Error");
  // With FALSE the value comes back as a bare file name, without the data file's folder.
  ASSERT_TRUE(info.GetUiModulePath(path, MAX_PATH, FALSE));
  EXPECT_EQ(WString(path), u"libpravui.so");
  ASSERT_TRUE(info.GetDataFilePath(path, MAX_PATH));
  EXPECT_EQ(WString(path), Folder() + u"driver.ini");
  ASSERT_TRUE(info.GetModelName(path, MAX_PATH));
  EXPECT_EQ(WString(path), u"Test Disc Printer");
  // Starts at a value the entry cannot give, so the 17 below must have been stored by the call,
  // taken from the digits of "17.num".
  LONG number = -1;
  EXPECT_TRUE(info.GetOutputResourceNumber(&number));
  EXPECT_EQ(number, 17);
  ASSERT_TRUE(info.GetHelperToolPath(path, MAX_PATH));
  EXPECT_EQ(WString(path), u"ODIBSR30.EXE");
}

TEST_F(DriverInfoTest, FreeReadersWorkOnAnyDataFile) {
  const WString dataFile = printer.Path("driver.ini");
  WCHAR text[MAX_PATH] = u"untouched";
  // Without a data file the buffer is left alone, whereas an unknown kind below overwrites it with
  // "Error".
  EXPECT_FALSE(ReadInfoKey(kKeyCfgFile, text, MAX_PATH, nullptr));
  EXPECT_EQ(WString(text), u"untouched");
  EXPECT_FALSE(ReadInfoKey(59, text, MAX_PATH, dataFile.c_str()));
  EXPECT_EQ(WString(text), u"Error");
  // The data file has no UcfFileI0102, so the plain UcfFileI entry answers.
  EXPECT_TRUE(ReadInfoKeySuffixed(kKeyUcfFile, text, MAX_PATH, dataFile.c_str(), FALSE, u"0102"));  // falls back
  EXPECT_EQ(WString(text), u"user.ucf");
  EXPECT_FALSE(ReadInfoKeySuffixed(kKeyLangId, text, MAX_PATH, dataFile.c_str(), FALSE, nullptr));
  // The entry is "folder\marks.wat"; both the folder and the extension are dropped.
  EXPECT_TRUE(ReadInfoKeyBaseName(kKeyWatFile, text, dataFile.c_str()));
  EXPECT_EQ(WString(text), u"marks");
  // Six slots hold five characters and the terminator, so the full path is cut and the call
  // reports failure.
  WCHAR small[6];
  EXPECT_FALSE(ReadInfoKeyPath(kKeyCfgFile, small, 6, dataFile.c_str(), TRUE));  // bounded by the capacity
  EXPECT_EQ(WStrLen(small), 5u);
}

TEST_F(DriverInfoTest, TheModelFilePathIsTheFirstOneFound) {
  WCHAR first[MAX_PATH], second[MAX_PATH];
  ASSERT_TRUE(info.GetCfgFilePath(first, MAX_PATH, nullptr));
  // No entry carries the suffix 0A0B, so this call too has to end at model.cfg.
  ASSERT_TRUE(info.GetCfgFilePath(second, MAX_PATH, u"0A0B"));
  EXPECT_EQ(WString(first), Folder() + u"model.cfg");
  EXPECT_EQ(WString(second), WString(first));
}

// One pairing of the user's locale with the language number in the data file; userFirst tells
// whether the first resource module should be chosen.
struct LanguageCase {
  const char* locale;
  const char* langFile;
  bool userFirst;
};

class LanguagePairing : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguagePairing, PairsTheUsersLanguageFirst) {
  const LanguageCase& c = GetParam();
  std::string data = DriverTestPrinter::StandardDataFile(false);
  // The 8 is the length of "1041.lng". The name has to occur in StandardDataFile, because replace
  // throws when find returns npos.
  data.replace(data.find("1041.lng"), 8, c.langFile);
  DriverTestPrinter printer(data);
  // LC_ALL overrides LANG and the other LC_ variables, so the locale of the machine running the
  // test does not matter.
  setenv("LC_ALL", c.locale, 1);
  CDriverInfo info;
  // The result is not checked: this data file has no registry utility entry, and the questions
  // below are answered without one.
  info.Init(printer.PrinterName().c_str(), DriverTestPrinter::kDriver, printer.Handle());
  EXPECT_EQ(info.IsUserLanguageFirst(printer.Handle()) != 0, c.userFirst);
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(info.GetUiResModulePath(path, MAX_PATH));
  EXPECT_TRUE(WString(path).ends_with(c.userFirst ? u"res1.bin" : u"res2.bin"));
  // Only one of the help files exists: the pairing falls back to it.
  ASSERT_TRUE(info.GetHelpFilePath(path, MAX_PATH));
  EXPECT_TRUE(WString(path).ends_with(u"help1.html"));
  unsetenv("LC_ALL");
}

// The numbers are Windows language identifiers, with the primary language in the low 10 bits. 1041
// is 0x411, 17 is 0x11 and 2065 is 0x811: all three share primary language 0x11, yet 2065 has
// another sublanguage and does not count as the user's language.
INSTANTIATE_TEST_SUITE_P(Languages, LanguagePairing,
                         testing::Values(LanguageCase{"ja_JP.UTF-8", "1041.lng", true},
                                         LanguageCase{"en_US.UTF-8", "1041.lng", false},
                                         LanguageCase{"ja_JP.UTF-8", "17.lng", true},
                                         LanguageCase{"ja_JP.UTF-8", "2065.lng", false}));

TEST_F(DriverInfoTest, TheDataFolderIsMadeOnceWritableByItsOwnerOnly) {
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(info.GetDataFolder(DriverTestPrinter::kDriver, folder, MAX_PATH));
  const WString path(folder);
  ASSERT_TRUE(path.ends_with(WString(u"/Ondix/") + DriverTestPrinter::kDriver + u"/"));
  struct stat st {};
  ASSERT_EQ(stat(Utf16ToUtf8(path).c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 0022 picks the write bits of group and others.
  EXPECT_EQ(st.st_mode & 0022, 0u);
  // Kept as value 105 and read back from there.
  WCHAR stored[MAX_PATH] = {};
  // The size is in bytes, not characters.
  DWORD size = sizeof(stored);
  ASSERT_EQ(info.RegSettings().QueryValue(nullptr, nullptr, 105, stored, &size, 0), 0);
  EXPECT_EQ(WString(stored), path);
  WCHAR again[MAX_PATH];
  ASSERT_TRUE(info.GetDataFolder(DriverTestPrinter::kDriver, again, MAX_PATH));
  EXPECT_EQ(WString(again), path);
  ASSERT_TRUE(info.GetUcfFilePath(again, MAX_PATH, nullptr));
  // The user settings file lies in the data folder, not beside driver.ini.
  EXPECT_EQ(WString(again), path + u"user.ucf");
  ASSERT_TRUE(info.GetWatermarkFilePath(again, MAX_PATH));
  // The "folder\" part of the entry is dropped here as well, leaving only the file name.
  EXPECT_EQ(WString(again), path + u"marks.wat");
}

// A data folder so deep that a file's name no longer fits in a path
// beside it names no file at all: a name cut to fit would be another
// file's, or one file's for two (the settings and the marks).
TEST_F(DriverInfoTest, AFileWhoseNameDoesNotFitInItsDataFolderHasNoPath) {
  WCHAR folder[MAX_PATH];
  ASSERT_TRUE(info.GetDataFolder(DriverTestPrinter::kDriver, folder, MAX_PATH));
  // The folder is MAX_PATH - 4 characters long: two slashes and MAX_PATH - 6 letters. It fits with
  // its terminator, but only 3 characters remain for a name, too few for "user.ucf" or
  // "marks.wat".
  const WString deep = u"/" + WString(MAX_PATH - 6, u'd') + u"/";
  constexpr DWORD kDataFolderValue = 105, kBothViews = 4;
  ASSERT_EQ(info.RegSettings().SetValue(nullptr, nullptr, kDataFolderValue, REG_SZ, deep.c_str(),
                                        static_cast<DWORD>((deep.size() + 1) * sizeof(WCHAR)), kBothViews),
            0);
  // Proves that the stored folder is the one in use; otherwise the failures below could have
  // another cause.
  ASSERT_TRUE(info.GetDataFolder(DriverTestPrinter::kDriver, folder, MAX_PATH));
  ASSERT_EQ(WString(folder), deep);
  WCHAR path[MAX_PATH] = {};
  EXPECT_FALSE(info.GetUcfFilePath(path, MAX_PATH, nullptr)) << Utf16ToUtf8(path);
  EXPECT_FALSE(info.GetWatermarkFilePath(path, MAX_PATH)) << Utf16ToUtf8(path);
}

// The data file names files, never where they lie: every file value is a
// file of the data file's own folder (the user settings file one of the
// driver's data folder), whatever folders it puts before the name, and a
// value that names no file names none. A module that lies only where a
// value points, outside, is never loaded.
TEST(DriverInfoValues, EveryFileValueIsAFileOfItsOwnFolder) {
  // The final false keeps the utility module out of the driver's folder, so at first it exists
  // only where the entry points.
  DriverTestPrinter printer(
      "[User Mode Printer Driver Information]\n"
      "CfgFileI=../outside/evil.cfg\n"
      "CfgFileI_A=/tmp/evil-a.cfg\n"
      "UcfFileI=../../outside/evil.ucf\n"
      "UIModuleI=sub\\..\\..\\libpravui.so\n"
      "HelpFile=..\n"
      "OdAUDF0164=../outside/libpravreg.so\n",
      "", nullptr, false);
  // This is where "../outside" leads from the driver's folder. A loadable module is put there, so
  // a refused Init cannot be explained by a missing file.
  const std::filesystem::path outside = printer.Folder().parent_path() / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::copy_file(PRAVREG_MODULE_PATH, outside / "libpravreg.so",
                             std::filesystem::copy_options::overwrite_existing);
  CRegSettings registry;
  EXPECT_FALSE(registry.Init(printer.PrinterName().c_str(), DriverTestPrinter::kDriver, printer.Handle()))
      << "the registry utility was loaded from outside the driver's folder";

  // With a module of the same name in the driver's folder, the unchanged entry now works: only its
  // file name counts.
  std::filesystem::copy_file(PRAVREG_MODULE_PATH, printer.Folder() / "libpravreg.so");
  CDriverInfo info;
  ASSERT_TRUE(info.Init(printer.PrinterName().c_str(), DriverTestPrinter::kDriver, printer.Handle()));
  const WString folder = Utf8ToUtf16(printer.Folder().string()) + u"/";
  const WString dataFile = printer.Path("driver.ini");
  WCHAR path[MAX_PATH] = {};
  ASSERT_TRUE(info.GetCfgFilePath(path, MAX_PATH, nullptr));
  EXPECT_EQ(WString(path), folder + u"evil.cfg");
  // The suffix is added to the key, giving CfgFileI_A, whose absolute path is cut down to its last
  // part.
  ASSERT_TRUE(ReadInfoKeySuffixed(kKeyCfgFile, path, MAX_PATH, dataFile.c_str(), TRUE, u"_A"));
  EXPECT_EQ(WString(path), folder + u"evil-a.cfg");
  // Backslashes separate folders in an entry just as slashes do.
  ASSERT_TRUE(info.GetKeyPath(kKeyUiModule, path, MAX_PATH));
  EXPECT_EQ(WString(path), folder + u"libpravui.so");
  ASSERT_TRUE(info.GetKeyPath(kKeyRegUtilityModule64, path, MAX_PATH));
  EXPECT_EQ(WString(path), folder + u"libpravreg.so");
  EXPECT_FALSE(info.GetHelpFilePath(path, MAX_PATH)) << "\"..\" names no file";
  WCHAR dataFolder[MAX_PATH] = {};
  ASSERT_TRUE(info.GetDataFolder(DriverTestPrinter::kDriver, dataFolder, MAX_PATH));
  ASSERT_TRUE(info.GetUcfFilePath(path, MAX_PATH, nullptr));
  EXPECT_EQ(WString(path), WString(dataFolder) + u"evil.ucf");
}

// The module file itself is still copied beside driver.ini; only the entry naming it is missing,
// and that is enough to leave the driver without a data folder.
TEST(DriverInfoWithoutUtility, HasNoDataFolder) {
  DriverTestPrinter printer(DriverTestPrinter::StandardDataFile(false));
  CDriverInfo info;
  info.Init(printer.PrinterName().c_str(), DriverTestPrinter::kDriver, printer.Handle());
  WCHAR folder[MAX_PATH];
  EXPECT_FALSE(info.GetDataFolder(DriverTestPrinter::kDriver, folder, MAX_PATH));
}

}  // namespace
