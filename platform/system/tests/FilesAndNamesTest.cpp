#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "platform/base/types/HResult.h"
#include "platform/base/types/WinError.h"
#include "platform/base/strings/WideString.h"
#include "platform/system/files/AtomicFile.h"
#include "platform/system/files/CompanionFile.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/system/files/TempFiles.h"
#include "testing/ProcView.h"

namespace {

namespace fs = std::filesystem;

fs::path FreshFolder(const char* name) {
  const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "files-tests" / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A data file's value names a file of the data file's own folder; the
// folders the value puts before the name never count.
TEST(CompanionFile, AValueNamesAFileOfTheDataFilesFolder) {
  const struct {
    std::u16string dataFile, value, path;  // path empty: the value names no file
  } cases[] = {
      {u"/drv/data.ini", u"x.so", u"/drv/x.so"},
      {u"/drv/data.ini", u"../../outside/evil.ucf", u"/drv/evil.ucf"},
      {u"/drv/data.ini", u"/tmp/evil.so", u"/drv/evil.so"},
      {u"/drv/data.ini", u"sub\\..\\evil.cfg", u"/drv/evil.cfg"},
      {u"C:\\DRV\\X.INI", u"ABC.DLL", u"C:\\DRV\\ABC.DLL"},
      {u"data.ini", u"x.so", u"x.so"},
      {u"/drv/data.ini", u"..", u""},
      {u"/drv/data.ini", u"sub/.", u""},
      {u"/drv/data.ini", u"folder/", u""},
      {u"/drv/data.ini", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompanionFilePath(c.dataFile, c.value), c.path) << Utf16ToUtf8(c.value);
  }
  EXPECT_EQ(CompanionFileName(std::string_view("..\\x\\pravreg.DLL")), "pravreg.DLL");
}

TEST(TempFiles, TempPathEndsWithASlash) {
  WCHAR path[MAX_PATH];
  const DWORD length = GetTempPathW(MAX_PATH, path);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(path[length - 1], u'/');
  EXPECT_TRUE(fs::is_directory(Utf16ToUtf8(path)));
  char tiny[2];
  EXPECT_EQ(GetTempPathA(2, tiny), length + 1);  // the size needed, terminator included
}

TEST(TempFiles, UniqueNamesAreMadeExclusively) {
  const fs::path folder = FreshFolder("unique");
  const WString wideFolder = Utf8ToUtf16(folder.string());
  const std::regex pattern("DSP[0-9A-F]{1,4}\\.tmp");
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    WCHAR name[MAX_PATH];
    const UINT number = GetTempFileNameW(wideFolder.c_str(), u"DSPX", 0, name);
    ASSERT_NE(number, 0u);
    const fs::path made(Utf16ToUtf8(name));
    EXPECT_EQ(made.parent_path(), folder);
    EXPECT_TRUE(std::regex_match(made.filename().string(), pattern)) << made;
    EXPECT_TRUE(fs::exists(made));
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    names.insert(made.string());
  }
  EXPECT_EQ(names.size(), 20u);

  // A given number only forms the name; an empty prefix is allowed.
  char name[MAX_PATH];
  EXPECT_EQ(GetTempFileNameA((folder.string() + "/").c_str(), "", 0x1abcd, name), 0xabcdu);
  EXPECT_EQ(std::string(name), folder.string() + "/ABCD.tmp");
  EXPECT_FALSE(fs::exists(name));

  WCHAR missing[MAX_PATH];
  EXPECT_EQ(GetTempFileNameW(u"/nonexistent-folder", u"tmp", 0, missing), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST(SpecialFolders, FoldersFollowXdgAndTheMachineRoot) {
  const fs::path config(std::getenv("XDG_CONFIG_HOME"));
  fs::create_directories(config);
  const fs::path documents = FreshFolder("MyDocuments");
  std::ofstream(config / "user-dirs.dirs") << "# written by a test\nXDG_DOCUMENTS_DIR=\"" << documents.string()
                                           << "\"\n";
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL, FALSE));
  EXPECT_EQ(Utf16ToUtf8(path), documents.string());
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_APPDATA, TRUE));
  EXPECT_EQ(Utf16ToUtf8(path), std::getenv("XDG_DATA_HOME"));
  fs::remove(config / "user-dirs.dirs");

  const fs::path common = fs::path(std::getenv("KAVELO_ROOT")) / "appdata";
  fs::remove_all(common);
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
  char narrow[MAX_PATH];
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, narrow), S_OK);
  EXPECT_EQ(std::string(narrow), common.string());
  struct stat info {};
  ASSERT_EQ(stat(narrow, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  EXPECT_EQ(GetWindowsDirectoryA(narrow, MAX_PATH), std::string(std::getenv("KAVELO_ROOT")).size());
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x77, nullptr, 0, path), E_INVALIDARG);
}

TEST(ModuleFileName, TheProgramAndShortBuffers) {
  char path[PATH_MAX];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  ASSERT_GT(length, 0u);
  EXPECT_EQ(fs::path(path).filename(), "system_tests");
  WCHAR shortPath[5];
  EXPECT_EQ(GetModuleFileNameW(nullptr, shortPath, 5), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(WStrLen(shortPath), 4u);
  EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), shortPath, 5), 0u);
}

TEST(AtomicFile, ReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
  const fs::path folder = FreshFolder("atomic");
  const std::string path = (folder / "doc.bin").string();
  ASSERT_EQ(ReplaceFileContents(path, "first"), ERROR_SUCCESS);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_write, fs::perms::none);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(ReplaceFileContents(path, std::string("second\0x", 8)), ERROR_SUCCESS);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            std::string("second\0x", 8));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_NE(ReplaceFileContents((folder / "no" / "such.bin").string(), "x"), ERROR_SUCCESS);
}

// A process id that no process has any more: a child that has ended.
pid_t EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A writer of the file killed half-way through a replacement, its
// temporary file begun: its process id, or 0 when it could not begin.
pid_t KillAWriterHalfWay(const std::string& path) {
  const pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) {
    FileReplacement replacement;
    if (replacement.Begin(path) != ERROR_SUCCESS) _exit(1);
    std::ofstream(replacement.TemporaryPath()) << "half of the new";
    raise(SIGKILL);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFSIGNALED(status) ? child : 0;
}

// A writer killed half-way leaves its temporary file under a name that
// tells whose it was; the next replacement of that file removes it.
TEST(AtomicFile, AReplacementKilledHalfWayIsClearedByTheNextOne) {
  const fs::path folder = FreshFolder("atomic-killed");
  const std::string path = (folder / "label.kv4").string();
  ASSERT_EQ(ReplaceFileContents(path, "old"), ERROR_SUCCESS);
  const pid_t child = KillAWriterHalfWay(path);
  ASSERT_GT(child, 0);
  std::set<std::string> left = FileNames(folder);
  ASSERT_EQ(left.size(), 2u);
  const std::string stale = *left.rbegin();
  EXPECT_EQ(stale.rfind("label.kv4.~" + std::to_string(child) + ".", 0), 0u) << stale;
  ASSERT_EQ(ReplaceFileContents(path, "new"), ERROR_SUCCESS);
  EXPECT_EQ(FileNames(folder), std::set<std::string>{"label.kv4"});
}

// Only this target's temporary files of ended writers go: another file's,
// a running writer's and names that merely look alike stay.
TEST(AtomicFile, StaleReplacementsAreOnlyThoseOfTheTargetWithEndedWriters) {
  const fs::path folder = FreshFolder("atomic-stale");
  const std::string ended = std::to_string(EndedProcess());
  FileReplacement atWork;  // a writer still at work
  ASSERT_EQ(atWork.Begin((folder / "label.kv4").string()), ERROR_SUCCESS);
  const std::set<std::string> kept = {
      "label.kv4",
      fs::path(atWork.TemporaryPath()).filename().string(),
      "other.kv4.~" + ended + ".Ab12Cd",    // another document's
      "label.kv4.~" + ended + ".short",     // not a temporary name
      "label.kv4.~x" + ended + ".Ab12Cd",
      "label.kv4." + ended + ".Ab12Cd",
  };
  for (const std::string& name : kept) {
    if (!fs::exists(folder / name)) std::ofstream(folder / name) << "x";
  }
  std::ofstream(folder / ("label.kv4.~" + ended + ".Zz9Yy8")) << "stale";
  fs::create_directory(folder / ("label.kv4.~" + ended + ".Qq1Ww2"));  // not a file of ours
  RemoveStaleReplacements((folder / "label.kv4").string());
  std::set<std::string> expected = kept;
  expected.insert("label.kv4.~" + ended + ".Qq1Ww2");
  EXPECT_EQ(FileNames(folder), expected);
}

// A replacement clears its folder of what killed writers left, whatever
// file they were replacing: every name of exactly the temporary naming
// whose writer has ended goes; a running writer's, a name that merely
// looks alike and anything but a regular file stay.
TEST(AtomicFile, AReplacementClearsItsFolderOfEveryEndedWritersTemporaryFile) {
  const fs::path folder = FreshFolder("atomic-stale-folder");
  const fs::path elsewhere = FreshFolder("atomic-stale-elsewhere");
  const std::string ended = std::to_string(EndedProcess());
  FileReplacement atWork;  // a writer still at work
  ASSERT_EQ(atWork.Begin((folder / "other.kv4").string()), ERROR_SUCCESS);
  const std::set<std::string> gone = {
      "label.kv4.~" + ended + ".Zz9Yy8",
      "other.kv4.~" + ended + ".Ab12Cd",
      "notes.ini.~" + ended + ".Qq1Ww2",
      "a.~1.Bb2Cc3.~" + ended + ".Xx0Yy1",
  };
  const std::set<std::string> kept = {
      fs::path(atWork.TemporaryPath()).filename().string(),
      "other.kv4.~" + ended + ".short",     // not a temporary name
      "other.kv4.~" + ended + ".Ab12Cd7",
      "other.kv4.~" + ended + ".Ab-2Cd",
      "other.kv4.~" + ended + ".Ab12Cd.bak",
      "other.kv4.~x" + ended + ".Ab12Cd",
      "other.kv4.~" + ended + "0123456789.Ab12Cd",
      "other.kv4." + ended + ".Ab12Cd",
      ".~" + ended + ".Ab12Cd",
  };
  for (const std::string& name : gone) std::ofstream(folder / name) << "half a save";
  for (const std::string& name : kept) {
    if (!fs::exists(folder / name)) std::ofstream(folder / name) << "x";
  }
  // Not files of ours: a folder, and a link to a file elsewhere.
  const std::string directory = "album.kv4.~" + ended + ".Qq1Ww2";
  const std::string link = "cover.kv4.~" + ended + ".Rr3Tt4";
  fs::create_directory(folder / directory);
  std::ofstream(elsewhere / "cover.kv4") << "someone's";
  fs::create_symlink(elsewhere / "cover.kv4", folder / link);

  ASSERT_EQ(ReplaceFileContents((folder / "label.kv4").string(), "new"), ERROR_SUCCESS);
  std::set<std::string> expected = kept;
  expected.insert({"label.kv4", directory, link});
  EXPECT_EQ(FileNames(folder), expected);
  EXPECT_EQ(FileNames(elsewhere), std::set<std::string>{"cover.kv4"});
}

// A writer's temporary file stays while it writes and goes once it has
// ended, whatever the pid namespace of the writer and of the replacement
// that looks: a writer in a pid namespace of its own (a container) beside
// a replacement here, and one here beside a replacement from a pid
// namespace of its own; each writer killed, its file goes at the next
// replacement from the other side. (The writer's process id in its name
// meant nothing on the other side: a replacement from a container removed
// the temporary file of a save under way here, whose rename then failed,
// and a killed container's file stayed for good, its id taken for the
// machine's first process.)
TEST(AtomicFile, AWritersTemporaryFileStaysWhileItWritesWhateverItsPidNamespace) {
  if (geteuid() != 0) GTEST_SKIP() << "pid namespaces are only to be had as root";
  const fs::path folder = FreshFolder("atomic-namespaces");
  const std::string target = (folder / "label.kv4").string();
  const std::string other = (folder / "other.kv4").string();
  const auto temporaries = [&] {
    std::set<std::string> names = FileNames(folder);
    names.erase("label.kv4");
    names.erase("other.kv4");
    return names.size();
  };
  for (const bool writerInNamespace : {true, false}) {
    SCOPED_TRACE(writerInNamespace ? "the writer in a pid namespace of its own" : "the replacement from one");
    const auto replaceOther = [&] {
      if (!writerInNamespace) {
        return testing_support::WaitForProcess(testing_support::StartProcess(
            [&] { return ReplaceFileContents(other, "x") == 0 ? 0 : 1; }, true));
      }
      return ReplaceFileContents(other, "x") == ERROR_SUCCESS ? 0 : 1;
    };
    int begun[2];
    ASSERT_EQ(pipe(begun), 0);
    const auto write = [&] {
      FileReplacement replacement;
      const char done = replacement.Begin(target) == ERROR_SUCCESS ? 1 : 0;
      if (::write(begun[1], &done, 1) != 1) return 2;
      pause();
      return 0;
    };
    const testing_support::TestProcess writer = testing_support::StartProcess(write, writerInNamespace);
    char done = 0;
    const bool told = read(begun[0], &done, 1) == 1;
    close(begun[0]);
    close(begun[1]);
    EXPECT_TRUE(told && done == 1) << "the writer could not begin";
    EXPECT_EQ(temporaries(), 1u);
    EXPECT_EQ(replaceOther(), 0);
    EXPECT_EQ(temporaries(), 1u) << "a running writer's file went";
    kill(writer.pid, SIGKILL);
    testing_support::WaitForProcess(writer);
    EXPECT_EQ(replaceOther(), 0);
    EXPECT_EQ(temporaries(), 0u) << "a killed writer's file stayed";
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  }
}

// Names are bytes: "日" takes three of the 255 a name may have.
std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Every name the file system takes is replaced, up to its 255 bytes, in
// letters of one byte or of three; one byte more is refused as the file
// system refuses it, with nothing left behind.
TEST(AtomicFile, EveryNameTheFileSystemTakesIsReplacedAndNoLongerOne) {
  const fs::path folder = FreshFolder("atomic-long");
  const struct {
    const char* what;
    std::string name;
    bool taken;
  } cases[] = {
      {"240 letters", std::string(240, 'a'), true},
      {"250 letters", std::string(250, 'b'), true},
      {"255 letters", std::string(255, 'c'), true},
      {"85 Japanese characters (255 bytes)", Repeated("日", 85), true},
      {"84 Japanese characters and 3 letters", Repeated("本", 84) + "abc", true},
      {"256 letters", std::string(256, 'd'), false},
      {"86 Japanese characters (258 bytes)", Repeated("語", 86), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (folder / c.name).string();
    for (const char* content : {"first", "second"}) {
      if (c.taken) {
        ASSERT_EQ(ReplaceFileContents(path, content), ERROR_SUCCESS);
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), content);
      } else {
        EXPECT_EQ(ReplaceFileContents(path, content), ERROR_FILENAME_EXCED_RANGE);
        EXPECT_EQ(ReplaceFileContentsErrno(path, content), ENAMETOOLONG);
      }
    }
    const std::set<std::string> expected =
        c.taken ? std::set<std::string>{c.name} : std::set<std::string>{};
    EXPECT_EQ(FileNames(folder), expected);
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
}

// An empty name is refused as the system refuses it, before anything is
// made in the current folder, which it would otherwise be joined to (a
// temporary file was made there, then removed when its rename failed).
TEST(AtomicFile, AnEmptyNameIsRefusedBeforeAnythingIsMadeInTheCurrentFolder) {
  const fs::path folder = FreshFolder("atomic-empty-name");
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  FileReplacement replacement;
  const DWORD begun = replacement.Begin("");
  const std::set<std::string> made = FileNames(folder);
  fs::current_path(before);
  EXPECT_EQ(begun, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(replacement.LastErrno(), ENOENT);
  EXPECT_EQ(made, std::set<std::string>{});
}

// The temporary file of a name too long to take the whole suffix is led by
// the name cut short, whole characters kept; one a killed writer left goes
// with the next look at that file, as any other.
TEST(AtomicFile, ALongNamesTemporaryFileFitsAndIsClearedAfterAKilledWriter) {
  const fs::path folder = FreshFolder("atomic-long-killed");
  for (const std::string& name : {std::string(250, 'a'), Repeated("日", 85)}) {
    const std::string path = (folder / name).string();
    ASSERT_EQ(ReplaceFileContents(path, "old"), ERROR_SUCCESS);
    const pid_t child = KillAWriterHalfWay(path);
    ASSERT_GT(child, 0) << "the writer could not begin";
    std::set<std::string> left = FileNames(folder);
    left.erase(name);
    ASSERT_EQ(left.size(), 1u);
    const std::string stale = *left.begin();
    const std::string suffix = ".~" + std::to_string(child) + ".";
    const std::size_t mark = stale.rfind(suffix);
    ASSERT_NE(mark, std::string::npos) << stale;
    EXPECT_LE(stale.size(), 255u);
    EXPECT_EQ(stale.size() - mark, suffix.size() + 6) << stale;
    const std::string lead = stale.substr(0, mark);
    EXPECT_EQ(name.rfind(lead, 0), 0u) << "led by the name's first bytes: " << stale;
    EXPECT_EQ(lead.size() % (name[0] == 'a' ? 1 : 3), 0u) << "cut between characters: " << stale;
    RemoveStaleReplacements(path);
    EXPECT_EQ(FileNames(folder), std::set<std::string>{name});
    fs::remove(path);
  }
}

}  // namespace
