#include "platform/system/kernelobjects/SharedMemoryMapping.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/NodeInWords.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/kernelobjects/Semaphore.h"
#include "platform/system/kernelobjects/SharedMemoryName.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"
#include "platform/system/tests/ForkedChild.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/SmallSharedObjectFolder.h"

TEST(SharedMemoryName, MapsWindowsNamesToSafePosixNames) {
  const std::string prefix = "/kavelo." + std::to_string(getuid()) + "." + MachineScope() + ".";
  struct Case {
    const char16_t* name;
    std::string expected;
  } cases[] = {
      {u"OndixPPEXESMNAME12", prefix + "map.OndixPPEXESMNAME12"},
      {u"Global\\OndixPPEXESMNAME12", prefix + "map.OndixPPEXESMNAME12"},
      {u"Local\\Job_1.a-b", prefix + "map.Job_1.a-b"},
      {u"../../etc/passwd", prefix + "map...%002F..%002Fetc%002Fpasswd"},
      {u"a b\\c", prefix + "map.a%0020b%005Cc"},
      {u"\u00e9t\u00e9", prefix + "map.%00E9t%00E9"},
  };
  for (const auto& c : cases) {
    const std::string mapped = PosixSharedMemoryName(SharedObjectFamily::Mapping, c.name);
    EXPECT_EQ(mapped, c.expected);
    EXPECT_EQ(mapped.find('/', 1), std::string::npos);
  }
  EXPECT_NE(PosixSharedMemoryName(SharedObjectFamily::Mapping, u"x"), PosixSharedMemoryName(SharedObjectFamily::Sync, u"x"));
}

TEST(SharedMemoryName, TwoMachineRootsNeverShareAnObject) {
  const char* saved = std::getenv("KAVELO_ROOT");
  const std::string original = saved ? saved : "";
  setenv("KAVELO_ROOT", "/srv/one", 1);
  const std::string first = PosixSharedMemoryName(SharedObjectFamily::Sync, u"OndixPPEXESMNAME1");
  setenv("KAVELO_ROOT", "/srv/two", 1);
  const std::string second = PosixSharedMemoryName(SharedObjectFamily::Sync, u"OndixPPEXESMNAME1");
  if (saved) setenv("KAVELO_ROOT", original.c_str(), 1); else unsetenv("KAVELO_ROOT");
  EXPECT_NE(first, second);
}

TEST(SharedMemoryName, LongNamesStayShortAndDistinct) {
  const WString a(400, u'/');
  WString b = a;
  b.back() = u'x';
  const std::string mappedA = PosixSharedMemoryName(SharedObjectFamily::Sync, a);
  EXPECT_LT(mappedA.size(), 255u);
  EXPECT_NE(mappedA, PosixSharedMemoryName(SharedObjectFamily::Sync, b));
}

TEST(SharedMemory, TwoProcessesSeeOneNamedMapping) {
  const WString name = UniqueObjectName("KaveloMapShared");
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 60, name.c_str());
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  auto* view = static_cast<std::uint32_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view[3], 0u);  // a new mapping is zero-filled
  view[0] = 11;

  const int childResult = RunInChild([&] {
    HANDLE opened = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    if (!opened) return 1;
    auto* shared = static_cast<std::uint32_t*>(MapViewOfFile(opened, FILE_MAP_WRITE, 0, 0, 60));
    if (!shared || shared[0] != 11) return 2;
    shared[1] = 22;
    UnmapViewOfFile(shared);
    CloseHandle(opened);
    return 0;
  });
  EXPECT_EQ(childResult, 0);
  EXPECT_EQ(view[1], 22u);

  // A second create finds the same object and says so.
  HANDLE again = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  auto* second = static_cast<std::uint32_t*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second[1], 22u);

  struct stat info {};
  const std::string posixName = PosixSharedMemoryName(SharedObjectFamily::Mapping, name);
  ASSERT_EQ(stat(("/dev/shm" + posixName).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  EXPECT_TRUE(UnmapViewOfFile(second));
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_TRUE(CloseHandle(mapping));
  // The view keeps the object alive after its handles are closed.
  EXPECT_EQ(view[1], 22u);
  HANDLE reopened = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  ASSERT_NE(reopened, nullptr);
  CloseHandle(reopened);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The last holder gone, the name is gone with it.
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(SharedMemory, AHolderThatDiesDoesNotKeepTheObjectAlive) {
  const WString name = UniqueObjectName("KaveloMapCrash");
  const int childResult = RunInChild([&] {
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
    return mapping ? 0 : 1;  // exits without closing
  });
  ASSERT_EQ(childResult, 0);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name.c_str());
  ASSERT_NE(mapping, nullptr);
  // The dead child's object is still named (nobody closed it) and is reused.
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  CloseHandle(mapping);
  // Our close was the last one alive: the name is removed.
  EXPECT_EQ(OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
}

// A killed process leaves its named objects behind; the sweep removes
// those nobody holds, and leaves those a live process holds.
TEST(SharedMemory, ObjectsOfAKilledProcessAreSweptAndLiveOnesKept) {
  const WString left = UniqueObjectName("KaveloSweepLeft");
  const WString kept = UniqueObjectName("KaveloSweepKept");
  HANDLE mine = CreateMutexW(nullptr, FALSE, kept.c_str());
  ASSERT_NE(mine, nullptr);
  const int childResult = RunInChild([&] {
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, left.c_str());
    HANDLE mutex = CreateMutexW(nullptr, TRUE, left.c_str());
    HANDLE shared = CreateMutexW(nullptr, FALSE, kept.c_str());
    if (!mapping || !mutex || !shared) return 1;
    raise(SIGKILL);
    return 2;
  });
  ASSERT_EQ(childResult, -1);
  auto named = [](SharedObjectFamily family, const WString& name) {
    struct stat info {};
    return stat(("/dev/shm" + PosixSharedMemoryName(family, name)).c_str(), &info) == 0;
  };
  ASSERT_TRUE(named(SharedObjectFamily::Mapping, left));
  ASSERT_TRUE(named(SharedObjectFamily::Sync, left));
  RemoveAbandonedNamedObjects();
  EXPECT_FALSE(named(SharedObjectFamily::Mapping, left));
  EXPECT_FALSE(named(SharedObjectFamily::Sync, left));
  EXPECT_TRUE(named(SharedObjectFamily::Sync, kept));
  HANDLE again = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kept.c_str());
  EXPECT_NE(again, nullptr);
  CloseHandle(again);
  CloseHandle(mine);
}

TEST(SharedMemory, ViewsAndMappingsRefuseBadRequests) {
  HANDLE anonymous = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 8192, nullptr);
  ASSERT_NE(anonymous, nullptr);
  EXPECT_EQ(MapViewOfFile(anonymous, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(MapViewOfFile(anonymous, FILE_MAP_READ, 0, 100, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  EXPECT_EQ(MapViewOfFile(anonymous, FILE_MAP_READ, 0, 0, 8193), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  void* tail = MapViewOfFile(anonymous, FILE_MAP_READ, 0, 4096, 0);
  EXPECT_NE(tail, nullptr);
  EXPECT_TRUE(FlushViewOfFile(static_cast<BYTE*>(tail) + 10, 0));
  EXPECT_TRUE(UnmapViewOfFile(tail));
  EXPECT_FALSE(UnmapViewOfFile(tail));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);
  CloseHandle(anonymous);

  EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "KaveloNoSuchMapping"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(MapViewOfFile(reinterpret_cast<HANDLE>(0x7000), FILE_MAP_READ, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x7000)));
}

namespace {

using testing_support::InSmallSharedObjectFolder;
using testing_support::OutputOfChild;
using testing_support::OutputsOfChildren;

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// One object's making in words: "made", or "refused (ERROR at PLACE)".
std::string Made(const char* what, HANDLE object) {
  if (object) return std::string(what) + ": made\n";
  return std::string(what) + ": refused (" + std::to_string(GetLastError()) + " at " + GetLastErrorPlace() + ")\n";
}

std::string Refusal(const char* what) { return std::string(what) + ": refused (112 at /dev/shm)\n"; }

// A mapping of `bytes` made and every byte of it written.
std::string MakeAndFillMapping(const char* what, const WString& name, std::size_t bytes, HANDLE* made) {
  *made = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(bytes), name.c_str());
  const std::string told = Made(what, *made);
  if (!*made) return told;
  auto* view = static_cast<BYTE*>(MapViewOfFile(*made, FILE_MAP_WRITE, 0, 0, 0));
  if (!view) return told + "no view\n";
  std::memset(view, 0x5A, bytes);
  UnmapViewOfFile(view);
  return told;
}

}  // namespace

// A named object that /dev/shm has no room for, or no free name, is
// refused as it is made (ERROR_DISK_FULL, with the folder as the error's
// place) and leaves nothing there, where it was made sparse and its first
// touch of a page the folder could not give ended the process with SIGBUS;
// one that fits has every page it was made with, which another process
// opening it sees whole. Processes making and opening one object at once
// that has no room each see it refused, never half made.
TEST(SharedMemory, AnObjectThatHasNoRoomInTheFolderIsRefusedAndLeavesNothing) {
  const WString mapping = UniqueObjectName("KaveloRoomMapping");
  const WString other = UniqueObjectName("KaveloRoomOther");
  const WString sync = UniqueObjectName("KaveloRoomSync");
  const std::string room = InSmallSharedObjectFolder(2, 8, [&] {
    HANDLE big = nullptr, fits = nullptr;
    std::string told = MakeAndFillMapping("3 pages", mapping, 3 * kPage, &big);
    told += MakeAndFillMapping("2 pages", mapping, 2 * kPage, &fits);
    told += OutputOfChild([&] {
      HANDLE opened = OpenFileMappingW(FILE_MAP_READ, FALSE, mapping.c_str());
      const auto* view = opened ? static_cast<const BYTE*>(MapViewOfFile(opened, FILE_MAP_READ, 0, 0, 0)) : nullptr;
      if (!view) return std::string("opened: no view\n");
      const bool whole = view[0] == 0x5A && view[2 * kPage - 1] == 0x5A;
      return std::string(whole ? "opened: whole\n" : "opened: not whole\n");
    });
    told += Made("a mutex", CreateMutexW(nullptr, TRUE, sync.c_str()));
    told += Made("an event", CreateEventW(nullptr, TRUE, FALSE, sync.c_str()));
    told += Made("a semaphore", CreateSemaphoreW(nullptr, 1, 1, sync.c_str()));
    CloseHandle(fits);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, sync.c_str());
    told += Made("a mutex once the mapping went", mutex);
    CloseHandle(mutex);
    return told;
  });
  if (room.rfind("skip: ", 0) == 0) GTEST_SKIP() << room;
  EXPECT_EQ(room, Refusal("3 pages") + "2 pages: made\nopened: whole\n" + Refusal("a mutex") + Refusal("an event") +
                      Refusal("a semaphore") + "a mutex once the mapping went: made\nleft:");

  const std::string noName = InSmallSharedObjectFolder(4, 0, [&] {
    HANDLE made = nullptr;
    return MakeAndFillMapping("a mapping", mapping, kPage, &made) +
           Made("a mutex", CreateMutexW(nullptr, FALSE, sync.c_str()));
  });
  EXPECT_EQ(noName, Refusal("a mapping") + Refusal("a mutex") + "left:");

  // Four processes at once, each making the others' objects too; only
  // what is not a refusal is told.
  const std::string atOnce = InSmallSharedObjectFolder(1, 8, [&] {
    std::string told;
    for (const std::string& answer : OutputsOfChildren(4, [&](int process) {
           std::string mine;
           for (int round = 0; round < 20; ++round) {
             HANDLE made = nullptr;
             const std::string one =
                 MakeAndFillMapping("2 pages", (process + round) % 2 ? mapping : other, 2 * kPage, &made);
             if (made) CloseHandle(made);
             if (one != Refusal("2 pages")) mine += one;
           }
           return mine;
         })) {
      told += answer;
    }
    return told;
  });
  EXPECT_EQ(atOnce, "left:");
}

// A named object that cannot be made for a reason other than room in the
// folder (no file number left) names the object's file and says why, where
// it was told as "cannot write into /dev/shm" with no reason.
TEST(SharedMemory, AnObjectThatCannotBeMadeOtherwiseNamesItsFileAndWhy) {
  const WString mapping = UniqueObjectName("KaveloNoNumberMapping");
  const std::string told = OutputOfChild([&] {
    // (A named object's file is the only one opened with its mode.)
    if (!testing_support::FailCalls(SYS_openat, EMFILE, 3, 0600)) return std::string("skip");
    HANDLE made = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, mapping.c_str());
    return made ? std::string("made") : FailureInWords(GetLastError(), GetLastErrorPlace(), {});
  });
  if (told == "skip") GTEST_SKIP() << "no seccomp filter";
  EXPECT_EQ(told, "cannot write " + std::string(kSharedObjectFolder) +
                      PosixSharedMemoryName(SharedObjectFamily::Mapping, mapping) + ": Too many open files");
}

// A named object's file that another user made there first (left there,
// or planted to be written into, read or held by this user's processes)
// is never used, whatever it holds: making or opening the object fails
// with ERROR_LOCK_FAILED and, as its place, the file and whose it is, and
// the file stays as it was; so does a name there that is no plain file,
// another user's or this user's own, which is named with what it is.
// (An empty file planted there was taken for this user's new object and
// used while its owner could still write it; one of 4096 zero bytes was
// refused as an object of another kind, with nothing said of why; a
// folder was told as no room to make the object in the shared-object
// folder.)
TEST(SharedMemory, ANameThatAnotherUserOrNoPlainFileHoldsIsNeverUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  constexpr uid_t kOther = 65534;
  const WString name = UniqueObjectName("KaveloPlanted");
  const struct {
    const char* name;
    uid_t owner;
    std::string content;
    mode_t kind;  // S_IFREG, S_IFIFO or S_IFDIR
  } plants[] = {
      {"an empty file", kOther, "", S_IFREG},
      {"4096 zero bytes", kOther, std::string(4096, '\0'), S_IFREG},
      {"a pipe", kOther, "", S_IFIFO},
      {"a folder", kOther, "", S_IFDIR},
      {"a pipe of this user", geteuid(), "", S_IFIFO},
  };
  const struct {
    const char* name;
    SharedObjectFamily family;
    bool made;  // made when missing, else only opened
    std::function<HANDLE()> open;
  } objects[] = {
      {"a mutex made", SharedObjectFamily::Sync, true, [&] { return CreateMutexW(nullptr, FALSE, name.c_str()); }},
      {"a mutex opened", SharedObjectFamily::Sync, false,
       [&] { return OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()); }},
      {"an event made", SharedObjectFamily::Sync, true,
       [&] { return CreateEventW(nullptr, TRUE, FALSE, name.c_str()); }},
      {"a mapping made", SharedObjectFamily::Mapping, true,
       [&] { return CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, name.c_str()); }},
      {"a mapping opened", SharedObjectFamily::Mapping, false,
       [&] { return OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str()); }},
  };
  // Where the system refuses to make (open to make) a file of another user
  // in a folder every user writes, it is told why as well.
  int protectedRegular = 0;
  std::ifstream("/proc/sys/fs/protected_regular") >> protectedRegular;
  for (const auto& plant : plants) {
    const std::string owner = UserNameOf(plant.owner);
    for (const auto& object : objects) {
      SCOPED_TRACE(std::string(plant.name) + ", " + object.name);
      const std::string file = kSharedObjectFolder + PosixSharedMemoryName(object.family, name);
      // Planted by a process of its owner, for everyone to write.
      ASSERT_EQ(RunInChild([&] {
                  if (plant.owner != geteuid() && (setgid(plant.owner) != 0 || setuid(plant.owner) != 0)) return 1;
                  umask(0);
                  if (plant.kind == S_IFIFO) return mkfifo(file.c_str(), 0666) == 0 ? 0 : 2;
                  if (plant.kind == S_IFDIR) return mkdir(file.c_str(), 0777) == 0 ? 0 : 2;
                  std::ofstream(file, std::ios::binary) << plant.content;
                  return chmod(file.c_str(), 0666) == 0 ? 0 : 3;
                }),
                0);
      struct stat before {};
      ASSERT_EQ(lstat(file.c_str(), &before), 0);
      const HANDLE opened = object.open();
      EXPECT_EQ(opened, nullptr);
      if (opened) CloseHandle(opened);
      EXPECT_EQ(GetLastError(), ERROR_LOCK_FAILED);
      const std::string refused = object.made && protectedRegular != 0 ? ": Permission denied" : "";
      EXPECT_EQ(GetLastErrorPlace(),
                "the shared object " + file +
                    (plant.kind == S_IFREG ? " belongs to the user " + owner + ", not to " + UserNameOf(geteuid()) + refused
                                           : " is " + std::string(plant.kind == S_IFIFO ? "a pipe" : "a folder") +
                                                 " of the user " + owner + ", not a plain file"));
      struct stat after {};
      ASSERT_EQ(lstat(file.c_str(), &after), 0);
      EXPECT_EQ(after.st_uid, plant.owner);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_size, before.st_size);
      if (plant.kind == S_IFREG) {
        std::ifstream in(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), plant.content);
      }
      ASSERT_EQ(std::remove(file.c_str()), 0);
    }
  }
}
