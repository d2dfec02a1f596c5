#include "platform/print/PrintJobs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/strings/WideString.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PortLock.h"
#include "platform/print/PortWriter.h"
#include "platform/print/PrintJobStore.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/SharedLockFile.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/NamedMutex.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/registry/RegistryKeySnapshot.h"
#include "platform/system/tests/TracedChild.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/ProcView.h"
#include "testing/ScopedEnvironment.h"
#include "testing/ShortFolder.h"
#include "testing/SmallSharedObjectFolder.h"

namespace {

namespace fs = std::filesystem;

// A machine root of a test's own for a while: the registry's hives are
// opened from it, and from the run's own again once the object goes.
class OwnMachine {
 public:
  explicit OwnMachine(const fs::path& root) : m_root("KAVELO_ROOT", root.c_str()) { RegistryCloseHives(); }
  ~OwnMachine() { RegistryCloseHives(); }
  OwnMachine(const OwnMachine&) = delete;
  OwnMachine& operator=(const OwnMachine&) = delete;

 private:
  testing_support::ScopedEnvironment m_root;
};

// A machine root of a test's own that root and another user (the user
// nobody's id) print on, in a folder of its own that the other user can
// reach. It is opened to the other user once it is set up, as an
// administrator would share it: made the other user's (root may write in
// it all the same), or kept root's with a group the other user is in.
class SharedMachine {
 public:
  static constexpr uid_t kOtherUser = 65534;
  static constexpr gid_t kOtherGroup = 65534;

  explicit SharedMachine(std::string_view name) : m_folder(name), m_own(m_folder.Path() / "machine") {}

  const fs::path& Folder() const { return m_folder.Path(); }
  // Everything in the folder becomes the other user's.
  void MakeTheOtherUsers() const { Open(kOtherUser, 0); }
  // Everything in the folder stays root's and becomes the other user's
  // group's, which may write in its folders (their files going to the
  // group) and into its files.
  void ShareWithTheOtherUsersGroup() const { Open(0, kOtherGroup); }
  // Makes the process forked for the user (0: root) that user's, with
  // user folders of its own in the machine's folder.
  void Become(uid_t user) const {
    if (user == 0) return;
    setenv("XDG_CONFIG_HOME", (Folder() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Folder() / "data").c_str(), 1);
    if (setgroups(0, nullptr) != 0 || setgid(kOtherGroup) != 0 || setuid(user) != 0) _exit(5);
  }

 private:
  void Open(uid_t owner, gid_t group) const {
    // The folders a job writes into are there before they change hands.
    CPrinterStore::SpoolDirectory();
    CPrinterStore::LogPath();
    const auto open = [&](const fs::path& path) {
      ASSERT_EQ(lchown(path.c_str(), owner, group ? group : owner), 0) << path;
      if (group == 0 || fs::is_symlink(path)) return;
      const mode_t groupWrites = fs::is_directory(path) ? S_ISGID | 0775 : 0664;
      ASSERT_EQ(chmod(path.c_str(), groupWrites), 0) << path;
    };
    for (const auto& entry : fs::recursive_directory_iterator(Folder())) open(entry.path());
    open(Folder());
  }

  testing_support::ShortFolder m_folder;
  OwnMachine m_own;
};

// A process forked to run `work` as a user of a shared machine (0: root),
// under a umask that keeps what it makes from everyone else.
class UserProcess {
 public:
  UserProcess(const SharedMachine& machine, uid_t user, const std::function<bool()>& work) {
    int ends[2];
    if (pipe(ends) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(ends[0]);
      machine.Become(user);
      umask(077);
      const bool done = work();
      const std::string unlogged = CPrintJobStore::TakeLogFailure();
      if (write(ends[1], unlogged.data(), unlogged.size()) < 0) _exit(3);
      _exit(done ? 0 : 1);
    }
    close(ends[1]);
    m_report = ends[0];
  }
  UserProcess(const UserProcess&) = delete;
  UserProcess& operator=(const UserProcess&) = delete;

  pid_t Pid() const { return m_pid; }
  // How it ended: 0 when `work` answered true, with what it told of a line
  // the print system's log could not take in `unlogged`.
  int Ended(std::string* unlogged) {
    unlogged->clear();
    char piece[256];
    for (ssize_t got; (got = read(m_report, piece, sizeof(piece))) > 0;) {
      unlogged->append(piece, static_cast<std::size_t>(got));
    }
    close(m_report);
    int status = 0;
    if (waitpid(m_pid, &status, 0) != m_pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t m_pid = -1;
  int m_report = -1;
};

// One printer on a file port in a scratch folder.
class PrintJobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh print system: no printers and no jobs, nor spool files of the
    // jobs of the tests before.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"System\\CurrentControlSet\\Control\\Print");
    for (const auto& entry : fs::directory_iterator(fs::path(CPrintJobStore::SpoolFilePath(1)).parent_path())) {
      fs::remove_all(entry.path());
    }
    m_folder = fs::path(std::getenv("XDG_DATA_HOME")) / "jobs";
    fs::remove_all(m_folder);
    InstallDriver(m_folder);
    m_port = Utf8ToUtf16((m_folder / "port.prn").string());
    PORT_INFO_1W port{const_cast<LPWSTR>(m_port.c_str())};
    ASSERT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&port), const_cast<LPWSTR>(kLocalPortMonitor)));
    Install(0);
  }
  void TearDown() override {
    if (m_printer) ClosePrinter(m_printer);
  }

  // Installs the driver, its files made in `folder`.
  static void InstallDriver(const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "libpravgfx.so") << "driver";
    std::ofstream(folder / "PRAVDATA.INI") << "data";
    const WString driverPath = Utf8ToUtf16((folder / "libpravgfx.so").string());
    const WString dataFile = Utf8ToUtf16((folder / "PRAVDATA.INI").string());
    DRIVER_INFO_3W driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<LPWSTR>(u"Kavelo Driver");
    driver.pDriverPath = const_cast<LPWSTR>(driverPath.c_str());
    driver.pDataFile = const_cast<LPWSTR>(dataFile.c_str());
    driver.pConfigFile = const_cast<LPWSTR>(driverPath.c_str());
    ASSERT_TRUE(AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0)) << GetLastError();
  }

  void Install(DWORD attributes) {
    if (m_printer) DeletePrinter(m_printer), ClosePrinter(m_printer);
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(u"Disc Printer");
    info.pPortName = const_cast<LPWSTR>(m_port.c_str());
    info.pDriverName = const_cast<LPWSTR>(u"Kavelo Driver");
    info.Attributes = attributes;
    m_printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    ASSERT_NE(m_printer, nullptr) << GetLastError();
  }

  // A further printer of the driver on its own file port; null when either
  // cannot be added.
  static HANDLE AddFilePrinter(const char16_t* name, const fs::path& portFile) {
    return AddPortPrinter(name, portFile.string(), kLocalPortMonitor);
  }
  // The same on a port of the monitor's (a file, or a command line), added
  // unless an earlier printer of the test added it.
  static HANDLE AddPortPrinter(const char16_t* name, const std::string& portName, const WCHAR* monitor) {
    const WString port = Utf8ToUtf16(portName);
    PORT_INFO_1W portInfo{const_cast<LPWSTR>(port.c_str())};
    if (!CPrinterStore::PortExists(port) &&
        !AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&portInfo), const_cast<LPWSTR>(monitor))) {
      return nullptr;
    }
    PRINTER_INFO_2W info{};
    info.pPrinterName = const_cast<LPWSTR>(name);
    info.pPortName = const_cast<LPWSTR>(port.c_str());
    info.pDriverName = const_cast<LPWSTR>(u"Kavelo Driver");
    return AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  }

  DWORD Start(const char16_t* name = u"label") { return StartOn(m_printer, name); }
  static DWORD StartOn(HANDLE printer, const char16_t* name = u"label") {
    DOC_INFO_1W doc{const_cast<LPWSTR>(name), nullptr, nullptr};
    return StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
  }
  bool Write(const std::string& text) { return WriteTo(m_printer, text); }
  static bool WriteTo(HANDLE printer, const std::string& text) {
    DWORD written = 0;
    return WritePrinter(printer, const_cast<char*>(text.data()), static_cast<DWORD>(text.size()), &written) &&
           written == text.size();
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Port() const { return Contents(Utf16ToUtf8(m_port)); }
  static std::set<std::string> SpoolFiles() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(CPrintJobStore::SpoolFilePath(1)).parent_path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  static int ExitCode(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // A pipe port the test reads: opened for reading without blocking, and
  // for writing too, so that the pipe never ends between jobs.
  class PipeReader {
   public:
    explicit PipeReader(const fs::path& pipe)
        : m_reader(open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          m_keeper(open(pipe.c_str(), O_WRONLY | O_CLOEXEC)) {}
    ~PipeReader() {
      if (m_reader >= 0) close(m_reader);
      if (m_keeper >= 0) close(m_keeper);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    bool Open() const { return m_reader >= 0 && m_keeper >= 0; }
    int Reader() const { return m_reader; }
    // A process forked to send a job holds neither end.
    void LetGoInChild() const {
      close(m_reader);
      close(m_keeper);
    }

   private:
    int m_reader;
    int m_keeper;
  };
  // A job's data for a pipe port: larger than the pieces a sender writes,
  // of the letter, with a mark every 4 KiB.
  static constexpr std::size_t kPipeJobSize = 1 << 20;
  static std::string PipeJobData(char letter) {
    std::string bytes(kPipeJobSize, letter);
    for (std::size_t at = 0; at < kPipeJobSize; at += 4096) bytes[at] = '|';
    return bytes;
  }
  // A job of the letter's data (PipeJobData) printed in a process of its
  // own, which runs `first` and then prints on the printer of that name,
  // and ends with 0 when the job printed, 10 when it was cancelled, other
  // codes when it failed; the job's id comes back once its data is written.
  struct Sender {
    pid_t pid;
    DWORD job;
  };
  static Sender SendInAProcessOfItsOwn(const char16_t* printerName, char letter, const std::function<void()>& first) {
    int ids[2];
    EXPECT_EQ(pipe(ids), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ids[0]);
      first();
      const std::string bytes = PipeJobData(letter);
      HANDLE printer = nullptr;
      if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, nullptr)) _exit(6);
      DOC_INFO_1W doc{const_cast<LPWSTR>(u"label"), nullptr, nullptr};
      const DWORD id = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
      DWORD written = 0;
      const DWORD size = static_cast<DWORD>(bytes.size());
      if (id == 0 || !WritePrinter(printer, const_cast<char*>(bytes.data()), size, &written)) _exit(1);
      if (write(ids[1], &id, sizeof(id)) != sizeof(id)) _exit(2);
      if (EndDocPrinter(printer)) _exit(0);
      _exit(GetLastError() == ERROR_PRINT_CANCELLED ? 10 : 11);
    }
    close(ids[1]);
    Sender sender{child, 0};
    EXPECT_EQ(read(ids[0], &sender.job, sizeof(sender.job)), static_cast<ssize_t>(sizeof(sender.job)));
    close(ids[0]);
    return sender;
  }
  // What a pipe port takes, read from `reader` (opened without blocking):
  // `bytes` of it, then whatever follows in a while.
  static std::string Take(int reader, std::size_t bytes) {
    std::string got;
    std::vector<char> piece(65536);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool all = false;
    for (bool more = true; more;) {
      const ssize_t n = read(reader, piece.data(), piece.size());
      if (n > 0) {
        got.append(piece.data(), static_cast<std::size_t>(n));
        if (!all && got.size() >= bytes) until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        all = got.size() >= bytes;
        continue;
      }
      more = std::chrono::steady_clock::now() < until;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }
  // The letter of each piece of 64 KiB that a pipe port took.
  static std::string Pieces(const std::string& got) {
    std::string letters;
    for (std::size_t at = 1; at < got.size(); at += 65536) letters += got[at];
    return letters;
  }
  // Waits (a bounded while) for what another process does.
  static bool Eventually(const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Whether the process sleeps, as one waiting for a lock another holds.
  static bool Sleeping(pid_t pid) {
    const std::string stat = Contents("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name = stat.rfind(')');
    return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S';
  }
  // The number the machine root's counter gives the next job.
  static DWORD NextJobId() {
    CRegistryKeySnapshot root;
    return root.Read(HKEY_LOCAL_MACHINE, CPrinterStore::RootKeyPath().c_str()) == ERROR_SUCCESS
               ? root.Number(u"Next Job Id", 1)
               : 1;
  }
  // The lines of the print system's log that name the job.
  static std::vector<std::string> LogLinesOf(DWORD id) {
    std::vector<std::string> lines;
    std::istringstream log(Contents(CPrinterStore::LogPath()));
    for (std::string line; std::getline(log, line);) {
      if (line.find(" job " + std::to_string(id) + " \"") != std::string::npos) lines.push_back(line);
    }
    return lines;
  }
  bool Job(DWORD id, JOB_INFO_1W* info) {
    DWORD needed = 0;
    GetJobW(m_printer, id, 1, nullptr, 0, &needed);
    m_buffer.assign(needed, 0);
    if (!GetJobW(m_printer, id, 1, m_buffer.data(), needed, &needed)) return false;
    *info = *reinterpret_cast<JOB_INFO_1W*>(m_buffer.data());
    return true;
  }

  fs::path m_folder;
  WString m_port;
  HANDLE m_printer = nullptr;
  std::vector<BYTE> m_buffer;
};

TEST_F(PrintJobsTest, ADocumentReachesTheFilePortAndLeavesTheQueue) {
  const DWORD id = Start();
  ASSERT_NE(id, 0u);
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status & JOB_STATUS_SPOOLING, JOB_STATUS_SPOOLING);
  EXPECT_EQ(WString(info.pDocument), u"label");
  ASSERT_TRUE(StartPagePrinter(m_printer));
  ASSERT_TRUE(Write("page one;"));
  ASSERT_TRUE(EndPagePrinter(m_printer));
  ASSERT_TRUE(StartPagePrinter(m_printer));
  ASSERT_TRUE(Write("page two"));
  ASSERT_TRUE(EndPagePrinter(m_printer));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "page one;page two");
  EXPECT_FALSE(Job(id, &info));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(PrintJobsTest, APrinterThatKeepsPrintedJobsShowsTheirCountsAndStatus) {
  Install(PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
  const DWORD id = Start();
  ASSERT_TRUE(StartPagePrinter(m_printer));
  ASSERT_TRUE(Write("abc"));
  ASSERT_TRUE(EndPagePrinter(m_printer));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status, JOB_STATUS_PRINTED);
  EXPECT_EQ(info.TotalPages, 1u);
  EXPECT_EQ(info.PagesPrinted, 1u);
  EXPECT_EQ(info.Position, 1u);
}

TEST_F(PrintJobsTest, APausedJobWaitsForResume) {
  const DWORD id = Start();
  ASSERT_TRUE(SetJobW(m_printer, id, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(Write("held"));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "");
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status, JOB_STATUS_PAUSED);
  ASSERT_TRUE(SetJobW(m_printer, id, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_EQ(Port(), "held");
}

TEST_F(PrintJobsTest, ACancelledJobRefusesFurtherData) {
  const DWORD id = Start();
  ASSERT_TRUE(Write("part"));
  ASSERT_TRUE(SetJobW(m_printer, id, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_FALSE(Write("more"));
  EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
  EXPECT_FALSE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "");
  EXPECT_NE(Start(), 0u);  // the handle is free for a new document
}

// A write that fails asks after its job before it blames the disk: a job
// cancelled after the writer read its record and before its data reached
// the spool file (the cancel took the file with the record) is told as
// cancelled, and named in the log once, as the cancel named it; a spool
// file gone while its job is still queued is the file's failure.
TEST_F(PrintJobsTest, AWriteThatFailsAsksAfterItsJobBeforeItBlamesTheDisk) {
  const struct {
    const char* name;
    bool cancelled;
    DWORD says;
  } cases[] = {
      {"cancelled after the writer read its record", true, ERROR_PRINT_CANCELLED},
      {"its spool file gone, the job still queued", false, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t logged = Contents(CPrinterStore::LogPath()).size();
    const DWORD id = Start();
    ASSERT_TRUE(Write("part"));
    JobRecord job;
    ASSERT_EQ(CPrintJobStore::Get(u"Disc Printer", id, &job), ERROR_SUCCESS);
    if (c.cancelled) {
      ASSERT_EQ(CPrintJobStore::Cancel(u"Disc Printer", id), ERROR_SUCCESS);
    } else {
      ASSERT_TRUE(fs::remove(CPrintJobStore::SpoolFilePath(id)));
    }
    std::string place;
    EXPECT_EQ(CPrintJobStore::Append(&job, "more", 4, &place), c.says);
    const std::string log = Contents(CPrinterStore::LogPath()).substr(logged);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.cancelled ? 1 : 0) << log;
    if (c.cancelled) {
      EXPECT_NE(log.find(" cancelled job " + std::to_string(id) + " \""), std::string::npos) << log;
    }
    AbortPrinter(m_printer);
  }
  EXPECT_EQ(Port(), "");
}

// Data that could not be stored cuts the job, even for a caller that goes
// on to end the document: the end fails with the write's reason and the
// spool folder, the job and its spool file go, and the port keeps the last
// whole job. (The spool file is made the system's full device for one
// write, then a file again.)
TEST_F(PrintJobsTest, AJobWithDataThatCouldNotBeStoredIsDroppedAtItsEndNeverSent) {
  ASSERT_TRUE(Start() != 0 && Write("a whole job") && EndDocPrinter(m_printer));
  const std::set<std::string> spoolFiles = SpoolFiles();
  const DWORD id = Start();
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Write("the first part;"));
  const std::string spool = CPrintJobStore::SpoolFilePath(id);
  fs::remove(spool);
  fs::create_symlink("/dev/full", spool);
  EXPECT_FALSE(Write("the part the disk had no room for"));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  fs::remove(spool);
  std::ofstream(spool, std::ios::binary) << "the first part;";
  EXPECT_TRUE(Write("the last part")) << "a disk with room again takes the rest";
  EXPECT_FALSE(EndDocPrinter(m_printer)) << "a cut job ended as if whole";
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  EXPECT_EQ(GetLastErrorPlace(), CPrinterStore::SpoolDirectory());
  JOB_INFO_1W info{};
  EXPECT_FALSE(Job(id, &info)) << "the cut job stays queued";
  EXPECT_EQ(SpoolFiles(), spoolFiles);
  EXPECT_EQ(Port(), "a whole job");
}

TEST_F(PrintJobsTest, OneDocumentAtATimePerHandle) {
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(m_printer, const_cast<char*>("x"), 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  ASSERT_NE(Start(), 0u);
  EXPECT_EQ(Start(), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
}

TEST_F(PrintJobsTest, AReportedStatusIsKeptAndAFailedDeliveryStaysQueuedInError) {
  fs::remove_all(m_folder / "port.prn");
  fs::create_directories(m_folder / "port.prn");  // a folder cannot receive the data
  Install(0);
  const DWORD id = Start();
  JOB_INFO_1W set{};
  set.Priority = 5;
  set.Status = JOB_STATUS_PAPEROUT | JOB_STATUS_PRINTED;
  set.pStatus = const_cast<LPWSTR>(u"paper out");
  ASSERT_TRUE(SetJobW(m_printer, id, 1, reinterpret_cast<BYTE*>(&set), 0));
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(id, &info));
  EXPECT_EQ(info.Status, JOB_STATUS_SPOOLING | JOB_STATUS_PAPEROUT);
  EXPECT_EQ(info.Priority, 5u);
  EXPECT_EQ(WString(info.pStatus), u"paper out");
  ASSERT_TRUE(Write("data"));
  EXPECT_FALSE(EndDocPrinter(m_printer));
  ASSERT_TRUE(Job(id, &info));
  EXPECT_TRUE(info.Status & JOB_STATUS_ERROR);
  DWORD needed = 0;
  GetJobW(m_printer, id, 2, nullptr, 0, &needed);
  std::vector<BYTE> level2(needed);
  ASSERT_TRUE(GetJobW(m_printer, id, 2, level2.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<JOB_INFO_2W*>(level2.data())->Size, 4u);
}

// Several processes print at once, each job into a file of its own: the
// job numbers are all different and every file holds exactly its job.
TEST_F(PrintJobsTest, JobsOfSeveralProcessesAtOnceEachArriveOnceAndWhole) {
  constexpr int kProcesses = 4;
  constexpr int kJobs = 6;
  const std::set<std::string> spoolFiles = SpoolFiles();
  const fs::path out = m_folder / "out";
  fs::create_directories(out);
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipes[0]);
      for (int j = 0; j < kJobs; ++j) {
        const std::string name = std::to_string(p) + "-" + std::to_string(j);
        const WString file = Utf8ToUtf16((out / name).string());
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"label"), const_cast<LPWSTR>(file.c_str()), nullptr};
        const DWORD id = StartDocPrinterW(m_printer, 1, reinterpret_cast<BYTE*>(&doc));
        if (id == 0) _exit(1);
        for (int piece = 0; piece < 4; ++piece) {
          if (!Write("[" + name + "]")) _exit(2);
        }
        if (!EndDocPrinter(m_printer)) _exit(3);
        if (write(pipes[1], &id, sizeof(id)) != sizeof(id)) _exit(4);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  close(pipes[1]);
  std::multiset<DWORD> ids;
  for (DWORD id = 0; read(pipes[0], &id, sizeof(id)) == sizeof(id);) ids.insert(id);
  close(pipes[0]);
  for (pid_t child : children) EXPECT_EQ(ExitCode(child), 0);
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(kProcesses * kJobs));
  EXPECT_EQ(std::set<DWORD>(ids.begin(), ids.end()).size(), ids.size()) << "a job number was given twice";
  for (int p = 0; p < kProcesses; ++p) {
    for (int j = 0; j < kJobs; ++j) {
      const std::string name = std::to_string(p) + "-" + std::to_string(j);
      const std::string piece = "[" + name + "]";
      EXPECT_EQ(Contents(out / name), piece + piece + piece + piece) << name;
    }
  }
  EXPECT_EQ(SpoolFiles(), spoolFiles);
}

// A job appears in the table whole: another process clearing abandoned
// jobs (as every job start and every listing does) while this one starts
// jobs never takes a job being started for a dead process's and removes it.
TEST_F(PrintJobsTest, AJobBeingStartedIsNeverTakenForAnAbandonedOne) {
  constexpr int kJobs = 250;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int j = 0; j < kJobs; ++j) {
      if (Start() == 0) _exit(1);
      if (!Write("x")) _exit(2);
      if (!AbortPrinter(m_printer)) _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    std::vector<DWORD> ids;
    CPrintJobStore::Ids(u"Disc Printer", &ids);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a job was removed while it was being started";
}

// A spool file already on disk under the next number is never written
// into: the job takes the number after it. (The file is held as the
// process making it holds it until its job is recorded, so that it is not
// taken for one whose maker was killed.)
TEST_F(PrintJobsTest, ASpoolFileAlreadyThereIsSkippedNotShared) {
  const DWORD first = Start();
  ASSERT_TRUE(AbortPrinter(m_printer));
  const std::string stray = CPrintJobStore::SpoolFilePath(first + 1);
  std::ofstream(stray) << "another job";
  const int held = open(stray.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const DWORD id = Start();
  close(held);
  EXPECT_EQ(id, first + 2);
  ASSERT_TRUE(Write("mine"));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "mine");
  EXPECT_EQ(Contents(stray), "another job");
  fs::remove(stray);
}

// A process killed between making a job's spool file and recording the
// job leaves a file no job names: the next look at the queue removes it,
// and every such file, once nobody is making it any more. A file whose
// maker still holds it (it has yet to record its job), the files of jobs
// on any printer, and whatever else the folder holds with other names stay.
// Each file that goes is named in the log as a job dropped before it was
// recorded; a note of what a port holds that no job names goes unnamed.
TEST_F(PrintJobsTest, ASpoolFileNoJobNamesGoesOnceNobodyIsMakingIt) {
  const fs::path spool = fs::path(CPrintJobStore::SpoolFilePath(1)).parent_path();
  const std::size_t logged = Contents(CPrinterStore::LogPath()).size();
  const DWORD spooling = Start();
  ASSERT_NE(spooling, 0u);
  ASSERT_TRUE(Write("a job being spooled"));
  HANDLE other = AddFilePrinter(u"Other Printer", m_folder / "other.prn");
  ASSERT_NE(other, nullptr);
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"label"), nullptr, nullptr};
  ASSERT_NE(StartDocPrinterW(other, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
  const std::string making = CPrintJobStore::SpoolFilePath(90008);
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  const pid_t maker = fork();
  ASSERT_GE(maker, 0);
  if (maker == 0) {
    close(pipes[0]);
    const int file = open(making.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0 || flock(file, LOCK_EX) != 0) _exit(1);
    if (write(pipes[1], "!", 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  close(pipes[1]);
  char made = 0;
  ASSERT_EQ(read(pipes[0], &made, 1), 1);
  close(pipes[0]);

  const std::set<std::string> left = {"90001.SPL", "90002.SPL", "100001.SPL", "90009.SPL.port"};
  std::ofstream(spool / "90001.SPL");
  std::ofstream(spool / "90002.SPL") << "half a job";
  std::ofstream(spool / "100001.SPL");
  std::ofstream(spool / "90009.SPL.port");
  std::ofstream(CPortWriter::NotePath(CPrintJobStore::SpoolFilePath(spooling)));
  const std::set<std::string> others = {"9001.SPL",  "90003.spl",  "90004.SPL.bak",
                                        "9000a.SPL", "090005.SPL", "notes.txt"};
  for (const std::string& name : others) std::ofstream(spool / name) << "x";
  fs::create_directory(spool / "90006.SPL");
  std::ofstream(m_folder / "elsewhere") << "someone's";
  fs::create_symlink(m_folder / "elsewhere", spool / "90007.SPL");
  std::set<std::string> expected = SpoolFiles();
  for (const std::string& name : left) expected.erase(name);

  const auto dropped = [](DWORD id, int bytes) {
    return " dropped job " + std::to_string(id) +
           ": its process ended before it recorded the job (its spool file held " + std::to_string(bytes) + " bytes)\n";
  };
  std::vector<DWORD> ids;
  CPrintJobStore::Ids(u"Disc Printer", &ids);
  EXPECT_EQ(SpoolFiles(), expected);
  EXPECT_EQ(Contents(m_folder / "elsewhere"), "someone's");
  std::string log = Contents(CPrinterStore::LogPath()).substr(logged);
  for (const auto& [id, bytes] : {std::pair{90001u, 0}, std::pair{90002u, 10}, std::pair{100001u, 0}}) {
    EXPECT_NE(log.find(dropped(id, bytes)), std::string::npos) << log;
  }
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  kill(maker, SIGKILL);
  EXPECT_EQ(ExitCode(maker), 128 + SIGKILL);
  CPrintJobStore::Ids(u"Disc Printer", &ids);
  expected.erase(fs::path(making).filename().string());
  EXPECT_EQ(SpoolFiles(), expected) << "the file of a maker that was killed stays";
  log = Contents(CPrinterStore::LogPath()).substr(logged);
  EXPECT_NE(log.find(dropped(90008, 0)), std::string::npos) << log;

  AbortPrinter(other);
  DeletePrinter(other);
  ClosePrinter(other);
  for (const std::string& name : others) fs::remove(spool / name);
  fs::remove(spool / "90006.SPL");
  fs::remove(spool / "90007.SPL");
}

// A process killed while it spools leaves its job behind; the queue drops
// it with its spool file once its process is gone, and the next job prints.
TEST_F(PrintJobsTest, AJobOfAKilledProcessLeavesTheQueueWithItsSpoolFile) {
  const std::set<std::string> spoolFiles = SpoolFiles();
  int pipes[2];
  ASSERT_EQ(pipe(pipes), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipes[0]);
    const DWORD id = Start();
    if (id == 0 || !Write("half a job")) _exit(1);
    if (write(pipes[1], &id, sizeof(id)) != sizeof(id)) _exit(2);
    pause();
    _exit(0);
  }
  close(pipes[1]);
  DWORD killed = 0;
  ASSERT_EQ(read(pipes[0], &killed, sizeof(killed)), static_cast<ssize_t>(sizeof(killed)));
  close(pipes[0]);
  JOB_INFO_1W info{};
  ASSERT_TRUE(Job(killed, &info)) << "the job stays while its process runs";
  EXPECT_EQ(SpoolFiles().count(fs::path(CPrintJobStore::SpoolFilePath(killed)).filename().string()), 1u);
  kill(child, SIGKILL);
  ASSERT_EQ(ExitCode(child), 128 + SIGKILL);
  const DWORD id = Start();
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(Write("next"));
  ASSERT_TRUE(EndDocPrinter(m_printer));
  EXPECT_EQ(Port(), "next");
  EXPECT_FALSE(Job(killed, &info));
  EXPECT_EQ(SpoolFiles(), spoolFiles);
}

// A job stays in the queue while its process runs, however /proc shows
// it to the process that looks at the queue, and goes with its spool file
// once its process has ended: root's job being spooled stays through the
// look of another user's process that sees none of root's processes in
// /proc (mounted hidepid=2) or no /proc at all; and a job spooled where
// /proc is hidden, whose process's start time is not known, goes at the
// first look once its process was killed. (Another user's look where /proc
// hid root's process took root's job for one whose process had ended, and
// removed it as it was being spooled or sent; a job spooled without /proc
// was recorded as no process's and stayed in the queue for good.)
TEST_F(PrintJobsTest, AJobStaysWhileItsProcessRunsAndGoesOnceItEndedHoweverProcShowsIt) {
  if (getuid() != 0) GTEST_SKIP() << "only root can look at the queue as another user";
  using testing_support::ProcView;
  const SharedMachine shared("kavelo-proc-views");
  InstallDriver(shared.Folder() / "driver");
  HANDLE printer = AddFilePrinter(u"Shared Printer", shared.Folder() / "port.prn");
  ASSERT_NE(printer, nullptr);
  ASSERT_NO_FATAL_FAILURE(shared.MakeTheOtherUsers());
  // What another user's look at the queue, seeing /proc as `view`, finds
  // of the job: "queued" or "gone", and whether its spool file stays.
  const auto look = [&](ProcView view, DWORD id) {
    return testing_support::OutputOfChild([&] {
      const std::string refused = testing_support::SeeProcAs(view);
      if (!refused.empty()) return "skip: " + refused;
      shared.Become(SharedMachine::kOtherUser);
      std::vector<DWORD> ids;
      if (CPrintJobStore::Ids(u"Shared Printer", &ids) != ERROR_SUCCESS) return std::string("no queue");
      const bool queued = std::find(ids.begin(), ids.end(), id) != ids.end();
      const bool spooled = fs::exists(CPrintJobStore::SpoolFilePath(id));
      return std::string(queued ? "queued" : "gone") + (spooled ? " with its spool file" : "");
    });
  };
  const struct {
    ProcView spooler, looker;
  } cases[] = {
      {ProcView::kAsMounted, ProcView::kOwnProcessesOnly},
      {ProcView::kAsMounted, ProcView::kHidden},
      {ProcView::kHidden, ProcView::kAsMounted},
      {ProcView::kHidden, ProcView::kHidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("spooled with ") + testing_support::ProcViewName(c.spooler) + ", looked at with " +
                 testing_support::ProcViewName(c.looker));
    int ids[2];
    ASSERT_EQ(pipe(ids), 0);
    const pid_t spooler = fork();
    ASSERT_GE(spooler, 0);
    if (spooler == 0) {
      close(ids[0]);
      if (!testing_support::SeeProcAs(c.spooler).empty()) _exit(1);
      const DWORD id = StartOn(printer);
      if (id == 0 || !WriteTo(printer, "half a job")) _exit(2);
      if (write(ids[1], &id, sizeof(id)) != sizeof(id)) _exit(3);
      pause();
      _exit(0);
    }
    close(ids[1]);
    DWORD id = 0;
    const bool started = read(ids[0], &id, sizeof(id)) == static_cast<ssize_t>(sizeof(id));
    close(ids[0]);
    const std::string whileRunning = started ? look(c.looker, id) : "";
    kill(spooler, SIGKILL);
    const int ended = ExitCode(spooler);
    ASSERT_TRUE(started) << "the spooler ended with " << ended;
    if (whileRunning.rfind("skip: ", 0) == 0) GTEST_SKIP() << whileRunning;
    EXPECT_EQ(whileRunning, "queued with its spool file");
    EXPECT_EQ(look(c.looker, id), "gone");
  }
  ClosePrinter(printer);
}

// A job stays while its process runs and goes once it has ended, whatever
// the pid namespace of the process that spools it and of the one that
// looks: root's job waits at a pipe port that nobody reads yet, spooled in
// a pid namespace of its own (a container, a sandbox) or here, while the
// other user prints once on another printer from the other side; root's
// job stays and reaches its port whole once the port is read. Killed as it
// waits, it goes at the other user's next print, named in the log as
// dropped before its port took any of it. (A process id means nothing
// outside its pid namespace: the other user's print took root's running
// job for one whose process had ended, dropped and cancelled it, and
// root's print ended with the job cancelled.)
TEST_F(PrintJobsTest, AJobStaysWhileItsProcessRunsAndGoesOnceItEndedInAnyPidNamespace) {
  if (getuid() != 0) GTEST_SKIP() << "only root can print as another user and from a pid namespace";
  const SharedMachine shared("kavelo-pid-namespaces");
  const fs::path pipePort = shared.Folder() / "pipe-port";
  ASSERT_EQ(mkfifo(pipePort.c_str(), 0600), 0);
  InstallDriver(shared.Folder() / "driver");
  for (const auto& [name, port] : {std::pair{u"Waiting Printer", pipePort}, {u"Other Printer", shared.Folder() / "other.prn"}}) {
    HANDLE printer = AddFilePrinter(name, port);
    ASSERT_NE(printer, nullptr);
    ClosePrinter(printer);
  }
  ASSERT_NO_FATAL_FAILURE(shared.MakeTheOtherUsers());
  const auto start = [](bool ownPidNamespace, const std::function<int()>& body) {
    return testing_support::StartProcess(body, ownPidNamespace);
  };
  const auto ended = testing_support::WaitForProcess;
  // The other user prints once on the other printer, from a pid namespace
  // of its own or here: 0 when it printed.
  const auto otherUserPrints = [&](bool ownPidNamespace) {
    return ended(start(ownPidNamespace, [&] {
      shared.Become(SharedMachine::kOtherUser);
      HANDLE printer = nullptr;
      if (!OpenPrinterW(const_cast<LPWSTR>(u"Other Printer"), &printer, nullptr)) return 1;
      const bool printed = StartOn(printer) != 0 && WriteTo(printer, "the other user's job") && EndDocPrinter(printer);
      ClosePrinter(printer);
      return printed ? 0 : 2;
    }));
  };
  for (const bool waiterInNamespace : {true, false}) {
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(waiterInNamespace ? "root's job spooled in a pid namespace of its own"
                                                 : "the other user's print from one") +
                   (killed ? ", root's print killed as it waits" : ""));
      int ids[2];
      ASSERT_EQ(pipe(ids), 0);
      const testing_support::TestProcess waiter = start(waiterInNamespace, [&] {
        close(ids[0]);
        const std::string bytes = PipeJobData('r');
        HANDLE printer = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(u"Waiting Printer"), &printer, nullptr)) return 6;
        const DWORD id = StartOn(printer);
        if (id == 0 || !WriteTo(printer, bytes)) return 1;
        if (write(ids[1], &id, sizeof(id)) != sizeof(id)) return 2;
        if (EndDocPrinter(printer)) return 0;
        return GetLastError() == ERROR_PRINT_CANCELLED ? 10 : 11;
      });
      close(ids[1]);
      DWORD id = 0;
      ASSERT_EQ(read(ids[0], &id, sizeof(id)), static_cast<ssize_t>(sizeof(id)));
      close(ids[0]);
      JobRecord job;
      ASSERT_TRUE(Eventually([&] {
        return CPrintJobStore::Get(u"Waiting Printer", id, &job) == ERROR_SUCCESS && (job.status & JOB_STATUS_PRINTING);
      })) << "root's job never went to its port";
      EXPECT_EQ(otherUserPrints(!waiterInNamespace), 0);
      EXPECT_EQ(CPrintJobStore::Get(u"Waiting Printer", id, &job), ERROR_SUCCESS) << "root's running job went";
      if (killed) {
        kill(waiter.pid, SIGKILL);
        EXPECT_EQ(ended(waiter), 128 + SIGKILL);
        EXPECT_EQ(otherUserPrints(!waiterInNamespace), 0);
        EXPECT_NE(CPrintJobStore::Get(u"Waiting Printer", id, &job), ERROR_SUCCESS) << "the killed job stays";
        const std::vector<std::string> lines = LogLinesOf(id);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(": its process ended before its port took any of it"), std::string::npos)
            << lines.back();
        continue;
      }
      const PipeReader reader(pipePort);
      ASSERT_TRUE(reader.Open());
      const std::string got = Take(reader.Reader(), kPipeJobSize);
      EXPECT_TRUE(got == PipeJobData('r')) << "the port took " << got.size() << " bytes in pieces of " << Pieces(got);
      EXPECT_EQ(ended(waiter), 0) << "root's print did not print";
    }
  }
}

// A job its process left unfinished, killed while spooling it or sending
// it to the port, or ended after the port refused it, can never be
// finished: the next look at the queue, whichever printer it is for, takes
// it off with its spool file and names it in the print system's log with
// what is known of it. One whose port holds all of it is only removed (a
// command has the whole job and reads on; a port file it replaced keeps
// it), even if its process ended before it could count what the port took;
// one cut short or never sent is dropped with how much the port had taken.
// (The port that hangs is a pipe nobody reads; the readers of a port keep
// what they read, then wait until they are released.)
TEST_F(PrintJobsTest, AJobItsEndedProcessLeftUnsentIsDroppedAndLogged) {
  ASSERT_EQ(m_folder.string().find(' '), std::string::npos) << "a command port is split at blanks";
  const fs::path pipePort = m_folder / "hanging-port";
  ASSERT_EQ(mkfifo(pipePort.c_str(), 0600), 0);
  const fs::path folderPort = m_folder / "folder-port";
  fs::create_directories(folderPort);
  const fs::path partPort = m_folder / "partly-read-port";
  ASSERT_EQ(mkfifo(partPort.c_str(), 0600), 0);
  const fs::path filePort = m_folder / "file-port.prn";
  std::ofstream(filePort) << "an earlier job";
  // Keeps what it reads of its standard input (all of it, or the first
  // COUNT bytes while it holds the rest unread), then waits to be released.
  const fs::path reader = m_folder / "reading-port";
  std::ofstream(reader) << "#!/bin/sh\n"
                           "if [ \"$2\" = all ]; then cat >\"$1\"; else head -c \"$2\" >\"$1\"; fi\n"
                           "read -r line <\"$3\"\n";
  fs::permissions(reader, fs::perms::owner_all);
  const fs::path received = m_folder / "received";
  const fs::path release = m_folder / "release";
  ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
  const auto command = [&](const std::string& count) {
    return reader.string() + " " + received.string() + " " + count + " " + release.string();
  };
  constexpr std::size_t kStep = CPortWriter::kProgressStep;
  // How the job's process ends: by itself (the port refused the job),
  // killed once the record counts that the port took some bytes, killed
  // while the job is spooled, or ended the moment its port has the whole
  // job, before the record can count it (it sends the job as the job's
  // end does, and the port's first word that it has some of the job ends
  // it).
  enum class End { Itself, OnceCounted, WhileSpooling, AsThePortHasIt };
  const struct {
    const char* name;
    std::string port;
    const WCHAR* monitor;
    std::size_t size;
    End end;
    std::size_t counted;  // End::OnceCounted: the count it is killed at
    std::size_t kept;     // what the port's reader keeps
    bool readPartly;      // the test reads the pipe port itself
    bool lookedAtElsewhere;  // the next look is a job on another printer
    bool dropped;
    std::string why;  // "{taken}": what the record last counted
  } cases[] = {
      {"killed while it waits for a pipe port nobody reads", pipePort.string(), kLocalPortMonitor, 3, End::OnceCounted,
       0, 0, false, false, true, "its process ended before its port took any of it"},
      {"refused by the port", folderPort.string(), kLocalPortMonitor, 3, End::Itself, 0, 0, false, true, true,
       "its data could not be delivered"},
      {"killed once its command runs", command("all"), kCommandPortMonitor, 4 * kStep, End::OnceCounted, 4 * kStep,
       4 * kStep, false, false, false,
       "its process ended after the port had taken all " + std::to_string(4 * kStep) +
           " bytes; removed from the queue"},
      {"killed while a pipe port's reader holds the rest unread", partPort.string(), kLocalPortMonitor, 4 * kStep,
       End::OnceCounted, 2 * kStep, 2 * kStep, true, false, true,
       "its process ended while sending it to the port, after the port had taken at least {taken} of its " +
           std::to_string(4 * kStep) + " bytes"},
      {"killed while it is spooled", pipePort.string(), kLocalPortMonitor, 3, End::WhileSpooling, 0, 0, false, true,
       true, "its process ended while it was being spooled (3 bytes so far); none of it went to the port"},
      {"ended as its port file is replaced", filePort.string(), kLocalPortMonitor, 3, End::AsThePortHasIt, 0, 0, false,
       true, false, "its process ended after the port had taken all 3 bytes; removed from the queue"},
      {"ended as its command starts", command("all"), kCommandPortMonitor, 3, End::AsThePortHasIt, 0, 3, false, true,
       false, "its process ended after the port had taken all 3 bytes; removed from the queue"},
  };
  // A command left running by a killed process is this test's to wait for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::set<std::string> spoolFiles = SpoolFiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE printer = AddPortPrinter(u"Unsent Printer", c.port, c.monitor);
    ASSERT_NE(printer, nullptr);
    if (c.readPartly) {
      const std::string count = std::to_string(c.kept);
      const pid_t partReader = fork();
      ASSERT_GE(partReader, 0);
      if (partReader == 0) {
        // The port stays open for the rest, so the sender waits on it.
        execl("/bin/sh", "sh", "-c", "exec 3<\"$0\"; \"$1\" \"$2\" \"$3\" \"$4\" <&3", partPort.c_str(),
              reader.c_str(), received.c_str(), count.c_str(), release.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
    }
    std::string data(c.size, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('a' + i % 26);
    int pipes[2];
    ASSERT_EQ(pipe(pipes), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipes[0]);
      DOC_INFO_1W doc{const_cast<LPWSTR>(u"label"), nullptr, nullptr};
      const DWORD id = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
      DWORD written = 0;
      if (id == 0 || !WritePrinter(printer, data.data(), static_cast<DWORD>(data.size()), &written)) _exit(1);
      if (write(pipes[1], &id, sizeof(id)) != sizeof(id)) _exit(2);
      if (c.end == End::WhileSpooling) pause();
      if (c.end == End::AsThePortHasIt) {
        JobRecord job;
        if (CPrintJobStore::Get(u"Unsent Printer", id, &job) != ERROR_SUCCESS) _exit(4);
        job.status = JOB_STATUS_PRINTING;
        if (CPrintJobStore::Put(job) != ERROR_SUCCESS) _exit(5);
        std::string place;
        CPortWriter::Send(Utf8ToUtf16(c.port), CPrintJobStore::SpoolFilePath(id),
                          {.progress = [](ULONGLONG taken) {
                            if (taken > 0) raise(SIGKILL);
                          }},
                          &place);
        _exit(6);
      }
      _exit(EndDocPrinter(printer) ? 3 : 0);
    }
    close(pipes[1]);
    DWORD id = 0;
    ASSERT_EQ(read(pipes[0], &id, sizeof(id)), static_cast<ssize_t>(sizeof(id)));
    close(pipes[0]);
    JobRecord job;
    const auto taken = [&] {
      return CPrintJobStore::Get(u"Unsent Printer", id, &job) == ERROR_SUCCESS && (job.status & JOB_STATUS_PRINTING)
                 ? std::optional<std::size_t>(job.bytesSent)
                 : std::nullopt;
    };
    if (c.end == End::OnceCounted) {
      const auto sending = [&] { return taken().value_or(0) >= c.counted && taken(); };
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!sending() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_TRUE(sending()) << "the port never takes " << c.counted << " bytes";
    }
    if (c.end == End::OnceCounted || c.end == End::WhileSpooling) kill(child, SIGKILL);
    EXPECT_EQ(ExitCode(child), c.end == End::Itself ? 0 : 128 + SIGKILL);
    const std::string lastCount = std::to_string(taken().value_or(0));
    const std::size_t logged = Contents(CPrinterStore::LogPath()).size();
    if (c.lookedAtElsewhere) {
      ASSERT_NE(Start(), 0u);
      ASSERT_TRUE(AbortPrinter(m_printer));
    } else {
      std::vector<DWORD> ids;
      CPrintJobStore::Ids(u"Unsent Printer", &ids);
    }
    EXPECT_NE(CPrintJobStore::Get(u"Unsent Printer", id, &job), ERROR_SUCCESS) << "the unsent job stays queued";
    EXPECT_EQ(SpoolFiles(), spoolFiles);
    const std::string log = Contents(CPrinterStore::LogPath()).substr(logged);
    const std::size_t named = log.find(" job " + std::to_string(id) + " \"");
    EXPECT_NE(named, std::string::npos) << "the job is not named in the log: " << log;
    if (named != std::string::npos) {
      const std::size_t start = log.rfind('\n', named) + 1;
      const std::string line = log.substr(start, log.find('\n', named) - start);
      std::string why = c.why;
      if (const std::size_t at = why.find("{taken}"); at != std::string::npos) why.replace(at, 7, lastCount);
      EXPECT_NE(line.find(": " + why), std::string::npos) << line;
      EXPECT_EQ(line.find(" dropped job ") != std::string::npos, c.dropped) << line;
    }
    if (c.port == filePort.string()) EXPECT_EQ(Contents(filePort), data);
    if (c.kept > 0) {
      // The command reads the job as it would have if its sender had
      // lived; the pipe's reader kept what it read before the sender went.
      const int released = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
          const int end = open(release.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
          if (end >= 0 || errno != ENXIO || std::chrono::steady_clock::now() > until) return end;
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
      }();
      ASSERT_GE(released, 0) << "the command never waits to be released";
      close(released);
      while (waitpid(-1, nullptr, 0) > 0) {
      }
      EXPECT_EQ(Contents(received), data.substr(0, c.kept));
      if (c.end == End::OnceCounted) {
        EXPECT_GE(std::stoull(lastCount), c.kept) << "the port took less than the command read";
      }
    }
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// A port takes one job at a time, whole, whatever the processes that send
// to it: jobs sent at once to a pipe port (as to a device) arrive one after
// the other, each in one piece. A job that waits for the port while
// another is sent can be cancelled, or its process killed: nothing of it
// reaches the port, the job being sent arrives whole, and the port takes
// the next job. (The test reads the pipe only once the jobs are being sent
// or wait, each larger than the pieces a sender writes, and holds a writer
// of its own so that the pipe never ends between jobs.)
TEST_F(PrintJobsTest, APortTakesOneJobAtATimeWholeAndAWaitingJobCanGoWithoutHarm) {
  const fs::path pipePort = m_folder / "pipe-port";
  ASSERT_EQ(mkfifo(pipePort.c_str(), 0600), 0);
  HANDLE printer = AddPortPrinter(u"Pipe Printer", pipePort.string(), kLocalPortMonitor);
  ASSERT_NE(printer, nullptr);
  const PipeReader pipeReader(pipePort);
  ASSERT_TRUE(pipeReader.Open());
  const int reader = pipeReader.Reader();
  const auto send = [&](char letter) {
    const Sender sender = SendInAProcessOfItsOwn(u"Pipe Printer", letter, [&] { pipeReader.LetGoInChild(); });
    // Its process has ended the document: the job is being sent, or waits.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    JobRecord job;
    while (!(CPrintJobStore::Get(u"Pipe Printer", sender.job, &job) == ERROR_SUCCESS &&
             (job.status & JOB_STATUS_PRINTING)) &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(job.status & JOB_STATUS_PRINTING) << "job of " << letter << " never sent";
    return sender;
  };
  // The exit code of a sender, or -1 when it has not ended in time (then
  // it is killed).
  const auto ended = [&](const Sender& sender) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (waitpid(sender.pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(sender.pid, SIGKILL);
        waitpid(sender.pid, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  };

  const Sender a = send('a');
  const Sender b = send('b');
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  std::string got = Take(reader, 2 * kPipeJobSize);
  EXPECT_EQ(ended(a), 0);
  EXPECT_EQ(ended(b), 0);
  EXPECT_TRUE(got == PipeJobData('a') + PipeJobData('b') || got == PipeJobData('b') + PipeJobData('a'))
      << "the port took " << got.size() << " bytes in pieces of " << Pieces(got);

  const Sender sent = send('c');
  const Sender cancelled = send('d');
  const Sender killed = send('e');
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(SetJobW(printer, cancelled.job, 0, nullptr, JOB_CONTROL_CANCEL));
  EXPECT_EQ(ended(cancelled), 10) << "a job cancelled while it waited for the port";
  kill(killed.pid, SIGKILL);
  EXPECT_EQ(ended(killed), 128 + SIGKILL);
  got = Take(reader, kPipeJobSize);
  EXPECT_EQ(ended(sent), 0);
  EXPECT_TRUE(got == PipeJobData('c')) << "the port took " << got.size() << " bytes in pieces of " << Pieces(got);

  const Sender next = send('f');
  got = Take(reader, kPipeJobSize);
  EXPECT_EQ(ended(next), 0);
  EXPECT_TRUE(got == PipeJobData('f')) << "the port took " << got.size() << " bytes in pieces of " << Pieces(got);
  DeletePrinter(printer);
  ClosePrinter(printer);
}

// A port takes one job at a time from every user of the machine and under
// every name it has: jobs sent at once to a pipe port by root and by
// another user (the machine's folder theirs), or by one user under two
// names of the port (a link to it, its path with a doubled slash), arrive
// one after the other, each whole. (The test reads the pipe once both jobs
// are being sent or wait, each larger than the pieces a sender writes, and
// holds a writer of its own so that the pipe never ends between jobs.)
TEST_F(PrintJobsTest, APortTakesOneJobAtATimeFromEveryUserUnderEveryName) {
  if (getuid() != 0) GTEST_SKIP() << "only root can print as another user";
  const SharedMachine shared("kavelo-port-users");
  const fs::path pipePort = shared.Folder() / "pipe-port";
  ASSERT_EQ(mkfifo(pipePort.c_str(), 0600), 0);
  fs::create_symlink(pipePort, shared.Folder() / "linked-port");
  const struct {
    const char16_t* printer;
    std::string port;
  } names[] = {
      {u"Pipe Printer", pipePort.string()},
      {u"Linked Printer", (shared.Folder() / "linked-port").string()},
      {u"Doubled Printer", shared.Folder().string() + "//pipe-port"},
  };
  InstallDriver(shared.Folder() / "driver");
  for (const auto& name : names) {
    HANDLE printer = AddPortPrinter(name.printer, name.port, kLocalPortMonitor);
    ASSERT_NE(printer, nullptr) << Utf16ToUtf8(name.printer);
    ClosePrinter(printer);
  }
  ASSERT_NO_FATAL_FAILURE(shared.MakeTheOtherUsers());
  const PipeReader pipeReader(pipePort);
  ASSERT_TRUE(pipeReader.Open());
  const int reader = pipeReader.Reader();
  const auto becomeUser = [&](uid_t user) {
    pipeReader.LetGoInChild();
    shared.Become(user);
  };
  const auto sending = [](const char16_t* printer, DWORD id) {
    JobRecord job;
    return CPrintJobStore::Get(printer, id, &job) == ERROR_SUCCESS && (job.status & JOB_STATUS_PRINTING);
  };
  const struct {
    const char* name;
    int second;  // the second job's printer among the names
    uid_t user;  // who sends the second job
  } cases[] = {
      {"two users", 0, SharedMachine::kOtherUser},
      {"a link to the port", 1, 0},
      {"the port's path with a doubled slash", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sender a = SendInAProcessOfItsOwn(names[0].printer, 'a', [&] { becomeUser(0); });
    const Sender b = SendInAProcessOfItsOwn(names[c.second].printer, 'b', [&] { becomeUser(c.user); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(sending(names[0].printer, a.job) && sending(names[c.second].printer, b.job)) &&
           std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string got = Take(reader, 2 * kPipeJobSize);
    EXPECT_EQ(ExitCode(a.pid), 0);
    EXPECT_EQ(ExitCode(b.pid), 0);
    EXPECT_TRUE(got == PipeJobData('a') + PipeJobData('b') || got == PipeJobData('b') + PipeJobData('a'))
        << "the port took " << got.size() << " bytes in pieces of " << Pieces(got);
  }
}

// One machine root that root and another user print on has one job
// counter and one sweep of its spool folder, under one lock that every
// process printing there takes, whichever user's. A process of the other
// user that holds it, having just made its job's spool file (the moment
// before it locks the file as its own), keeps root's next job from taking
// a number, and root's look at the queue from taking that file for one
// whose maker has gone, until it lets go: by then it holds the file, which
// stays while its maker lives, and goes, named in the log, once its maker
// has been killed. (The lock was each user's own: root's look at the queue
// removed the other user's file between its making and its locking, so
// that the other user's good print failed and the log told of a job
// dropped that was not.)
TEST_F(PrintJobsTest, AnotherUsersJobBeingMadeHoldsTheJobNumbersOfTheMachineForEveryUser) {
  if (getuid() != 0) GTEST_SKIP() << "only root can print as another user";
  const SharedMachine machine("kavelo-job-numbers");
  InstallDriver(machine.Folder() / "driver");
  HANDLE printer = AddFilePrinter(u"Shared Printer", machine.Folder() / "port.prn");
  ASSERT_NE(printer, nullptr);
  ASSERT_NO_FATAL_FAILURE(machine.MakeTheOtherUsers());
  constexpr DWORD kMade = 90001;  // the other user's job, its spool file made
  const std::string spoolFile = CPrintJobStore::SpoolFilePath(kMade);
  int told[2];
  ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
  UserProcess maker(machine, SharedMachine::kOtherUser, [&] {
    close(told[0]);
    int file = -1;
    {
      CSharedLockFile numbers;
      std::string place;
      if (numbers.Take(CPrintJobStore::JobIdLockPath(), "the job numbers", 20, [] { return true; }, &place) !=
          ERROR_SUCCESS) {
        return false;
      }
      file = open(spoolFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (file < 0 || write(told[1], "m", 1) != 1) return false;
      // Held a while between making its file and locking it, as a process
      // the system does not run for a moment is.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      if (flock(file, LOCK_EX) != 0) return false;
    }
    if (write(told[1], "r", 1) != 1) return false;
    pause();  // lives on, holding its file, until it is killed
    return true;
  });
  close(told[1]);
  char mark = 0;
  ASSERT_EQ(read(told[0], &mark, 1), 1);
  ASSERT_EQ(mark, 'm');
  const DWORD job = StartOn(printer);
  ASSERT_NE(job, 0u);
  EXPECT_NE(job, kMade);
  ASSERT_EQ(fcntl(told[0], F_SETFL, O_NONBLOCK), 0);
  EXPECT_EQ(read(told[0], &mark, 1), 1) << "root's job took a number while the other user's process held them";
  EXPECT_EQ(mark, 'r');
  EXPECT_TRUE(fs::exists(spoolFile)) << "root's look at the queue removed the other user's file being made";
  EXPECT_EQ(LogLinesOf(kMade), std::vector<std::string>{});
  EXPECT_EQ(Contents(CPrinterStore::LogPath()).find("dropped job " + std::to_string(kMade)), std::string::npos);
  kill(maker.Pid(), SIGKILL);
  std::string unlogged;
  EXPECT_EQ(maker.Ended(&unlogged), 128 + SIGKILL);
  close(told[0]);
  std::vector<DWORD> ids;
  CPrintJobStore::Ids(u"Shared Printer", &ids);
  EXPECT_FALSE(fs::exists(spoolFile)) << "the file of a maker that was killed stays";
  EXPECT_NE(Contents(CPrinterStore::LogPath())
                .find(" dropped job " + std::to_string(kMade) +
                      ": its process ended before it recorded the job (its spool file held 0 bytes)\n"),
            std::string::npos);
  AbortPrinter(printer);
  DeletePrinter(printer);
  ClosePrinter(printer);
}

// Jobs that root and another user print at once on one machine root each
// take a number of their own from the machine's one counter, which goes up
// by one for each of them, never back; every job prints whole and the log
// tells of none dropped.
TEST_F(PrintJobsTest, JobsOfTwoUsersAtOnceTakeTheirNumbersFromOneCounter) {
  if (getuid() != 0) GTEST_SKIP() << "only root can print as another user";
  constexpr int kJobs = 60;
  const SharedMachine machine("kavelo-two-counters");
  InstallDriver(machine.Folder() / "driver");
  HANDLE printer = AddFilePrinter(u"Shared Printer", machine.Folder() / "port.prn");
  ASSERT_NE(printer, nullptr);
  ClosePrinter(printer);
  const fs::path out = machine.Folder() / "out";
  fs::create_directories(out);
  ASSERT_NO_FATAL_FAILURE(machine.MakeTheOtherUsers());
  const DWORD first = NextJobId();
  int ids[2];
  ASSERT_EQ(pipe2(ids, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<UserProcess>> users;
  for (const uid_t user : {uid_t{0}, SharedMachine::kOtherUser}) {
    users.push_back(std::make_unique<UserProcess>(machine, user, [&, user] {
      close(ids[0]);
      HANDLE own = nullptr;
      if (!OpenPrinterW(const_cast<LPWSTR>(u"Shared Printer"), &own, nullptr)) return false;
      for (int j = 0; j < kJobs; ++j) {
        const std::string name = std::to_string(user) + "-" + std::to_string(j);
        const WString file = Utf8ToUtf16((out / name).string());
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"label"), const_cast<LPWSTR>(file.c_str()), nullptr};
        const DWORD id = StartDocPrinterW(own, 1, reinterpret_cast<BYTE*>(&doc));
        if (id == 0 || !WriteTo(own, "[" + name + "]") || !EndDocPrinter(own)) return false;
        if (write(ids[1], &id, sizeof(id)) != sizeof(id)) return false;
      }
      return ClosePrinter(own) != FALSE;
    }));
  }
  close(ids[1]);
  std::multiset<DWORD> taken;
  for (DWORD id = 0; read(ids[0], &id, sizeof(id)) == sizeof(id);) taken.insert(id);
  close(ids[0]);
  for (auto& user : users) {
    std::string unlogged;
    EXPECT_EQ(user->Ended(&unlogged), 0);
    EXPECT_EQ(unlogged, "");
  }
  EXPECT_EQ(taken.size(), 2u * kJobs);
  EXPECT_EQ(std::set<DWORD>(taken.begin(), taken.end()).size(), taken.size()) << "a job number was given twice";
  EXPECT_EQ(NextJobId(), first + 2 * kJobs) << "the machine's counter did not count every job once";
  for (const uid_t user : {uid_t{0}, SharedMachine::kOtherUser}) {
    for (int j = 0; j < kJobs; ++j) {
      const std::string name = std::to_string(user) + "-" + std::to_string(j);
      EXPECT_EQ(Contents(out / name), "[" + name + "]");
    }
  }
  EXPECT_EQ(Contents(CPrinterStore::LogPath()), "");
}

// A job killed the moment its spool file is made, before it recorded
// the job, leaves its number behind for good: the next job, of another
// user, takes the number after it, and the log names the dropped job
// once. (The counter moved on only once the spool file was made: the next
// job's look at the queue removed the killed job's file, named it as
// dropped, and gave its number to the next job again.)
TEST_F(PrintJobsTest, ANumberThatASpoolFileWasMadeWithIsNeverGivenAgain) {
  if (getuid() != 0) GTEST_SKIP() << "only root can print as another user";
  const SharedMachine machine("kavelo-killed-number");
  InstallDriver(machine.Folder() / "driver");
  HANDLE printer = AddFilePrinter(u"Shared Printer", machine.Folder() / "port.prn");
  ASSERT_NE(printer, nullptr);
  ASSERT_NO_FATAL_FAILURE(machine.MakeTheOtherUsers());
  const DWORD killed = NextJobId();
  const std::string spoolFile = CPrintJobStore::SpoolFilePath(killed);
  const int ended = RunTracedChild(
      [&] {
        machine.Become(SharedMachine::kOtherUser);
        umask(077);
        HANDLE own = nullptr;
        if (!OpenPrinterW(const_cast<LPWSTR>(u"Shared Printer"), &own, nullptr)) return 1;
        return StartOn(own) != 0 ? 0 : 2;
      },
      [&] { return access(spoolFile.c_str(), F_OK) != 0; });
  EXPECT_EQ(ended, 128 + SIGKILL) << "the job was not killed as its spool file was made";
  const DWORD next = StartOn(printer);
  EXPECT_EQ(next, killed + 1);
  const std::string log = Contents(CPrinterStore::LogPath());
  const std::string dropped = " dropped job " + std::to_string(killed) +
                              ": its process ended before it recorded the job (its spool file held 0 bytes)\n";
  EXPECT_NE(log.find(dropped), std::string::npos) << log;
  EXPECT_EQ(log.find(dropped), log.rfind(dropped)) << log;
  AbortPrinter(printer);
  DeletePrinter(printer);
  ClosePrinter(printer);
  // The killed process's lock file of the job numbers is the other user's.
  fs::remove(CPrintJobStore::JobIdLockPath());
}

// The print system's log takes the lines of every user who prints on a
// machine they share, whoever's process makes it: root and another user
// each drop a spool file that no job names and cancel a job being spooled,
// in processes whose umask keeps what they make from everyone else, and
// all four lines reach the log, whichever user writes first, on a machine
// that is the other user's as on one of root's shared with a group the
// other user is in. The log is the machine's group's (and its owner's when
// root made it, else its maker's), and only they (and root) may write it:
// never everyone.
TEST_F(PrintJobsTest, TheLogTakesTheLinesOfEveryUserOfASharedMachine) {
  constexpr uid_t kOther = SharedMachine::kOtherUser;
  if (getuid() != 0) GTEST_SKIP() << "only root can print as another user";
  const struct {
    const char* name;
    bool throughGroup;
    uid_t first;
  } cases[] = {
      {"the other user's machine, root first", false, 0},
      {"the other user's machine, the other user first", false, kOther},
      {"root's machine shared with a group, root first", true, 0},
      {"root's machine shared with a group, the other user first", true, kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SharedMachine machine("kavelo-log-users");
    InstallDriver(machine.Folder() / "driver");
    HANDLE printer = AddFilePrinter(u"Shared Printer", machine.Folder() / "port.prn");
    ASSERT_NE(printer, nullptr);
    ASSERT_NO_FATAL_FAILURE(c.throughGroup ? machine.ShareWithTheOtherUsersGroup() : machine.MakeTheOtherUsers());
    std::vector<std::string> lines;
    DWORD unrecorded = 90001;
    for (const uid_t user : {c.first, c.first == 0 ? kOther : uid_t{0}}) {
      const DWORD job = StartOn(printer);
      ASSERT_NE(job, 0u);
      std::ofstream(CPrintJobStore::SpoolFilePath(unrecorded));
      UserProcess writer(machine, user, [&] {
        std::vector<DWORD> ids;
        CPrintJobStore::Ids(u"Shared Printer", &ids);
        HANDLE own = nullptr;
        return OpenPrinterW(const_cast<LPWSTR>(u"Shared Printer"), &own, nullptr) &&
               SetJobW(own, job, 0, nullptr, JOB_CONTROL_CANCEL) && ClosePrinter(own);
      });
      std::string unlogged;
      EXPECT_EQ(writer.Ended(&unlogged), 0);
      EXPECT_EQ(unlogged, "");
      lines.push_back(" dropped job " + std::to_string(unrecorded++) +
                      ": its process ended before it recorded the job (its spool file held 0 bytes)\n");
      lines.push_back(" cancelled job " + std::to_string(job) +
                      " \"label\" of root on \"Shared Printer\": none of it went to the port\n");
      EXPECT_FALSE(EndDocPrinter(printer)) << "the cancelled job printed";
    }
    const std::string log = Contents(CPrinterStore::LogPath());
    for (const std::string& line : lines) EXPECT_NE(log.find(line), std::string::npos) << line << "in\n" << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4) << log;
    struct stat info {};
    ASSERT_EQ(stat(CPrinterStore::LogPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, c.throughGroup ? c.first : kOther);
    EXPECT_EQ(info.st_gid, SharedMachine::kOtherGroup);
    EXPECT_EQ(info.st_mode & 07777, c.throughGroup ? 0664u : 0644u);
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
}

// A line that the print system's log cannot take is told by the process
// that wrote it, never dropped unsaid, and the job it names goes all the
// same: in a machine of another user, a log that root made before (as an
// earlier version made it, root's and 0644), which the other user may not
// write; and a log that is a link to a file elsewhere, which root (who may
// write into any file) does not follow.
TEST_F(PrintJobsTest, ALineTheLogCannotTakeIsToldNotDropped) {
  if (getuid() != 0) GTEST_SKIP() << "only root can print as another user";
  const struct {
    const char* name;
    uid_t user;  // whose process writes the line
    bool link;
    std::string says;
  } cases[] = {
      {"a log root made before, and a line of the other user", SharedMachine::kOtherUser, false, "Permission denied"},
      {"a log that is a link, and a line of root", 0, true, "not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SharedMachine machine("kavelo-log-refused");
    InstallDriver(machine.Folder() / "driver");
    HANDLE printer = AddFilePrinter(u"Shared Printer", machine.Folder() / "port.prn");
    ASSERT_NE(printer, nullptr);
    ClosePrinter(printer);
    ASSERT_NO_FATAL_FAILURE(machine.MakeTheOtherUsers());
    const fs::path log = CPrinterStore::LogPath();
    const fs::path written = c.link ? machine.Folder() / "elsewhere" : log;
    std::ofstream(written) << "an earlier line\n";
    if (c.link) {
      fs::create_symlink(written, log);
    } else {
      ASSERT_EQ(chown(log.c_str(), 0, 0), 0);
      ASSERT_EQ(chmod(log.c_str(), 0644), 0);
    }
    const fs::path unrecorded = CPrintJobStore::SpoolFilePath(90001);
    std::ofstream(unrecorded) << "half a job";
    UserProcess writer(machine, c.user, [] {
      std::vector<DWORD> ids;
      return CPrintJobStore::Ids(u"Shared Printer", &ids) == ERROR_SUCCESS;
    });
    std::string unlogged;
    EXPECT_EQ(writer.Ended(&unlogged), 0);
    EXPECT_EQ(unlogged, "cannot write the print log " + log.string() + ": " + c.says);
    EXPECT_FALSE(fs::exists(unrecorded)) << "the job whose line was lost stays";
    EXPECT_EQ(Contents(written), "an earlier line\n");
  }
}

// A job cancelled through the print system, here by another user's
// process, is told as cancelled at whatever moment the cancel comes, and
// named in the log once, with what its port had taken: while it is
// spooled, between its writes or as one of them lands (the cancel then
// waits for the registry, which this process holds as it writes, so that
// the write lands whole and the cancel comes after it, where the job's
// spool file went first and the write failed for it); once spooled, while
// it waits for a pipe port nobody reads; and once its port has it all (a
// command port that has read all of it waits to be released), where
// nothing of it is left to stop. Nothing of it stays in the spool folder.
TEST_F(PrintJobsTest, ACancelAtAnyMomentOfAJobIsToldAsACancelWithItsLogLine) {
  if (getuid() != 0) GTEST_SKIP() << "only root can cancel as another user";
  const SharedMachine machine("kavelo-cancel-users");
  const fs::path folder = machine.Folder();
  InstallDriver(folder / "driver");
  HANDLE spooling = AddFilePrinter(u"File Printer", folder / "port.prn");
  ASSERT_NE(spooling, nullptr);
  const fs::path pipePort = folder / "unread-port";
  ASSERT_EQ(mkfifo(pipePort.c_str(), 0600), 0);
  HANDLE waiting = AddPortPrinter(u"Pipe Printer", pipePort.string(), kLocalPortMonitor);
  ASSERT_NE(waiting, nullptr);
  ClosePrinter(waiting);
  // Keeps what it reads, then waits to be released.
  const fs::path reader = folder / "reading-port";
  std::ofstream(reader) << "#!/bin/sh\ncat >\"$1\"\nread -r line <\"$2\"\nexit 0\n";
  fs::permissions(reader, fs::perms::owner_all);
  const fs::path received = folder / "received";
  const fs::path release = folder / "release";
  ASSERT_EQ(mkfifo(release.c_str(), 0600), 0);
  HANDLE command = AddPortPrinter(
      u"Command Printer", reader.string() + " " + received.string() + " " + release.string(), kCommandPortMonitor);
  ASSERT_NE(command, nullptr);
  ClosePrinter(command);
  ASSERT_NO_FATAL_FAILURE(machine.MakeTheOtherUsers());
  const std::set<std::string> spoolFiles = SpoolFiles();
  // Starts the other user's process that cancels the job; `before` runs
  // in it first.
  const auto canceller = [&](const char16_t* printer, DWORD id, const std::function<bool()>& before) {
    return std::make_unique<UserProcess>(machine, SharedMachine::kOtherUser, [=] {
      HANDLE handle = nullptr;
      return OpenPrinterW(const_cast<LPWSTR>(printer), &handle, nullptr) && before() &&
             SetJobW(handle, id, 0, nullptr, JOB_CONTROL_CANCEL);
    });
  };
  const auto cancelled = [](std::unique_ptr<UserProcess> canceller) {
    std::string unlogged;
    EXPECT_EQ(canceller->Ended(&unlogged), 0) << "the cancel failed";
    EXPECT_EQ(unlogged, "");
  };
  const auto loggedOnce = [](DWORD id, const std::string& printer, const std::string& taken) {
    const std::vector<std::string> lines = LogLinesOf(id);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(lines[0].ends_with(" cancelled job " + std::to_string(id) + " \"label\" of root on \"" + printer +
                                   "\": " + taken))
        << lines[0];
  };

  {
    SCOPED_TRACE("while it is spooled, between its writes");
    const DWORD id = StartOn(spooling);
    ASSERT_TRUE(id != 0 && WriteTo(spooling, "the first piece"));
    cancelled(canceller(u"File Printer", id, [] { return true; }));
    EXPECT_FALSE(WriteTo(spooling, "the next piece"));
    EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
    EXPECT_FALSE(EndDocPrinter(spooling));
    EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
    loggedOnce(id, "File Printer", "none of it went to the port");
  }
  {
    SCOPED_TRACE("while it is spooled, as one of its writes lands");
    const DWORD id = StartOn(spooling);
    ASSERT_TRUE(id != 0 && WriteTo(spooling, "the first piece"));
    int ready[2], go[2];
    ASSERT_TRUE(pipe(ready) == 0 && pipe(go) == 0);
    auto process = canceller(u"File Printer", id, [&] {
      char byte = 1;
      return write(ready[1], &byte, 1) == 1 && read(go[0], &byte, 1) == 1;
    });
    close(ready[1]);
    close(go[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    bool landed = false;
    DWORD error = ERROR_SUCCESS;
    RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
      EXPECT_EQ(write(go[1], &byte, 1), 1);
      EXPECT_TRUE(Eventually([&] { return Sleeping(process->Pid()); })) << "the cancel never waits";
      landed = WriteTo(spooling, "the piece the cancel meets");
      error = GetLastError();
      return static_cast<LSTATUS>(ERROR_SUCCESS);
    });
    close(ready[0]);
    close(go[1]);
    EXPECT_TRUE(landed) << "the write failed with " << error;
    cancelled(std::move(process));
    EXPECT_FALSE(EndDocPrinter(spooling));
    EXPECT_EQ(GetLastError(), ERROR_PRINT_CANCELLED);
    loggedOnce(id, "File Printer", "none of it went to the port");
  }
  EXPECT_FALSE(fs::exists(folder / "port.prn")) << "a cancelled job reached the port";
  ClosePrinter(spooling);
  {
    SCOPED_TRACE("once spooled, while it waits for its port");
    const Sender sender = SendInAProcessOfItsOwn(u"Pipe Printer", 'w', [] {});
    JobRecord job;
    ASSERT_TRUE(Eventually([&] {
      return CPrintJobStore::Get(u"Pipe Printer", sender.job, &job) == ERROR_SUCCESS &&
             (job.status & JOB_STATUS_PRINTING);
    })) << "the job never waits for its port";
    cancelled(canceller(u"Pipe Printer", sender.job, [] { return true; }));
    EXPECT_EQ(ExitCode(sender.pid), 10) << "not told as cancelled";
    loggedOnce(sender.job, "Pipe Printer", "none of it went to the port");
  }
  {
    SCOPED_TRACE("once its port has it all");
    const Sender sender = SendInAProcessOfItsOwn(u"Command Printer", 'c', [] {});
    ASSERT_TRUE(Eventually([&] { return Contents(received).size() == kPipeJobSize; })) << "the port never has it all";
    cancelled(canceller(u"Command Printer", sender.job, [] { return true; }));
    int released = -1;
    ASSERT_TRUE(Eventually([&] { return (released = open(release.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }))
        << "the command never waits to be released";
    EXPECT_EQ(write(released, "\n", 1), 1);
    close(released);
    EXPECT_EQ(ExitCode(sender.pid), 10) << "not told as cancelled";
    const std::string all = std::to_string(kPipeJobSize);
    loggedOnce(sender.job, "Command Printer", "the port had taken " + all + " of its " + all + " bytes");
    EXPECT_TRUE(Contents(received) == PipeJobData('c'));
  }
  EXPECT_EQ(SpoolFiles(), spoolFiles);
}

// A command port gets the job on its standard input, and its exit status
// tells whether it took it, whether it read all of it or none: a command
// that ended without reading fails the job, or prints it.
TEST_F(PrintJobsTest, ACommandPortTakesTheJobAsItsExitStatusSays) {
  const fs::path keeper = m_folder / "keeping-port";
  std::ofstream(keeper) << "#!/bin/sh\ncat >\"$1\"\n";
  fs::permissions(keeper, fs::perms::owner_all);
  const fs::path kept = m_folder / "kept";
  const std::string data(4 * CPortWriter::kProgressStep + 7, 'x');
  const struct {
    const char* name;
    std::string command;
    DWORD error;
    std::string kept;
  } cases[] = {
      {"reads it all", keeper.string() + " " + kept.string(), ERROR_SUCCESS, data},
      {"ends at once with success", "true", ERROR_SUCCESS, ""},
      {"ends at once with failure", "false", ERROR_WRITE_FAULT, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(kept);
    HANDLE printer = AddPortPrinter(u"Command Printer", c.command, kCommandPortMonitor);
    ASSERT_NE(printer, nullptr);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"label"), nullptr, nullptr};
    const DWORD id = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
    ASSERT_NE(id, 0u);
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(printer, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &written));
    EXPECT_EQ(EndDocPrinter(printer) ? ERROR_SUCCESS : GetLastError(), c.error);
    JobRecord job;
    const bool queued = CPrintJobStore::Get(u"Command Printer", id, &job) == ERROR_SUCCESS;
    EXPECT_EQ(queued, c.error != ERROR_SUCCESS) << "a job the command took stays, or one it failed goes";
    EXPECT_EQ(Contents(kept), c.kept);
    DeletePrinter(printer);
    ClosePrinter(printer);
  }
}

// What was printed is the user's own: a new port file can be read by its
// user alone, whatever the umask lets through, and the umask still counts.
TEST_F(PrintJobsTest, ANewPortFileIsReadableByItsUserAlone) {
  for (const mode_t mask : {mode_t{022}, mode_t{0}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    fs::remove(Utf16ToUtf8(m_port));
    const mode_t previous = umask(mask);
    ASSERT_NE(Start(), 0u);
    ASSERT_TRUE(Write("label"));
    const bool ended = EndDocPrinter(m_printer);
    umask(previous);
    ASSERT_TRUE(ended) << GetLastError();
    struct stat info {};
    ASSERT_EQ(stat(Utf16ToUtf8(m_port).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600 & ~mask);
  }
}

// A job that replaces a port file leaves it its user's alone, whatever
// mode the old file had (one made by another program, or under a looser
// umask).
TEST_F(PrintJobsTest, AReplacedPortFileIsReadableByItsUserAloneWhateverItsOldMode) {
  const mode_t mask = umask(0);
  umask(mask);
  for (const mode_t old : {mode_t{0644}, mode_t{0666}, mode_t{0600}}) {
    SCOPED_TRACE(::testing::Message() << "old mode " << std::oct << old);
    std::ofstream(Utf16ToUtf8(m_port)) << "the last job";
    ASSERT_EQ(chmod(Utf16ToUtf8(m_port).c_str(), old), 0);
    ASSERT_NE(Start(), 0u);
    ASSERT_TRUE(Write("label"));
    ASSERT_TRUE(EndDocPrinter(m_printer)) << GetLastError();
    struct stat info {};
    ASSERT_EQ(stat(Utf16ToUtf8(m_port).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600 & ~mask);
    EXPECT_EQ(Port(), "label");
  }
}

// A name of the port's lock file that is no plain file, planted by another
// user (a symbolic link, a pipe, a folder), fails a job to the port as it
// is to be sent with ERROR_LOCK_FAILED and, as its place, the lock file,
// what it is and whose, where the job said its port could not be written
// (Permission denied); the port keeps what it had and the name stays. Once
// its owner removes it, the next job prints.
TEST_F(PrintJobsTest, ALockFileNameThatIsNoPlainFileIsNamedWithWhatItIs) {
  const std::string lockFile = CPortLock::LockFilePath(Utf16ToUtf8(m_port), false);
  // Another user's where the test may make it so.
  const uid_t owner = getuid() == 0 ? 65534 : getuid();
  const passwd* entry = getpwuid(owner);
  const std::string ownerName = entry ? entry->pw_name : std::to_string(owner);
  struct Planted {
    std::string path;
    ~Planted() { fs::remove_all(path); }
  } planted{lockFile};
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a symbolic link", [&] { fs::create_symlink(Utf16ToUtf8(m_port), lockFile); }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(lockFile.c_str(), 0644), 0) << std::strerror(errno); }},
      {"a folder", [&] { fs::create_directory(lockFile); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(Utf16ToUtf8(m_port)) << "the last job";
    c.plant();
    ASSERT_EQ(lchown(lockFile.c_str(), owner, owner), 0) << std::strerror(errno);
    ASSERT_NE(Start(), 0u);
    ASSERT_TRUE(Write("label"));
    EXPECT_FALSE(EndDocPrinter(m_printer));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_FAILED);
    EXPECT_EQ(GetLastErrorPlace(), "the port's lock file " + lockFile + " is " + c.what + " of the user " + ownerName +
                                       ", not a plain file");
    EXPECT_EQ(Port(), "the last job");
    EXPECT_TRUE(fs::exists(fs::symlink_status(lockFile)));
    fs::remove(lockFile);
    ASSERT_NE(Start(), 0u);
    ASSERT_TRUE(Write("label"));
    EXPECT_TRUE(EndDocPrinter(m_printer)) << GetLastError();
    EXPECT_EQ(Port(), "label");
  }
}

// A step of a job that the system refuses says what it was doing, on
// which file, and the system's reason in its own words, and leaves nothing
// of the job behind, neither in the spool folder nor at the port (a port
// file keeps the last whole job): the spool file that cannot be made (no
// file number left, permission denied), the spool writer's open of it (no
// file number) and its write (an input/output error), the port's temporary
// file that cannot be opened, written, given its mode (not permitted) or
// renamed over the port (across devices, an input/output error), and a pipe
// port whose write fails once it has taken part of the job, which says how
// much. (Each was told without what failed or why: "cannot write into"
// the spool folder or "cannot write" the port and no reason, and a mode
// not permitted as EACCES's "Permission denied".)
TEST_F(PrintJobsTest, AStepOfAJobThatTheSystemRefusesSaysWhatWhereAndWhy) {
  const fs::path pipePort = m_folder / "pipe-port";
  ASSERT_EQ(mkfifo(pipePort.c_str(), 0600), 0);
  HANDLE pipePrinter = AddFilePrinter(u"Pipe Printer", pipePort);
  ASSERT_NE(pipePrinter, nullptr);
  // The port as its temporary file is named beside it: the folder's own path.
  const std::string port = (fs::canonical(m_folder) / fs::path(Utf16ToUtf8(m_port)).filename()).string();
  // A job of a size no other write of the job has: 65536 bytes and 1000.
  const std::string data(65536 + 1000, 'j');
  constexpr unsigned long kMake = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
  constexpr unsigned long kAppend = O_WRONLY | O_APPEND | O_CLOEXEC;
  constexpr unsigned long kTemporary = O_WRONLY | O_TRUNC | O_CLOEXEC;
  enum When { kBeforeStart, kBeforeEnd };
  const struct {
    const char* name;
    When when;
    long call;
    int error;
    int argument;          // -1: every call
    unsigned long value;   // the argument that fails
    bool pipe;             // the job goes to the pipe port
    std::string told;      // "{spool}": the job's spool file; "{temporary}": the port's temporary file
  } cases[] = {
      {"no file number for the spool file", kBeforeStart, SYS_openat, EMFILE, 2, kMake, false,
       "start: cannot make the spool file {spool}: Too many open files"},
      {"the spool file refused", kBeforeStart, SYS_openat, EACCES, 2, kMake, false,
       "start: cannot make the spool file {spool}: Permission denied"},
      {"no file number for the spool writer", kBeforeStart, SYS_openat, EMFILE, 2, kAppend, false,
       "write: cannot open the spool file {spool}: Too many open files"},
      {"the spool writer's write failed", kBeforeStart, SYS_write, EIO, 2, data.size(), false,
       "write: cannot write the spool file {spool}: Input/output error"},
      {"no file number for the port's temporary file", kBeforeEnd, SYS_openat, EMFILE, 2, kTemporary, false,
       "end: cannot open the temporary file {temporary}: Too many open files"},
      {"the port's temporary file not written", kBeforeEnd, SYS_write, EIO, 2, 65536, false,
       "end: cannot write the temporary file {temporary}: Input/output error"},
      {"no mode for the port's temporary file", kBeforeEnd, SYS_fchmod, EPERM, 1, 0600, false,
       "end: cannot give the temporary file {temporary} its mode: Operation not permitted"},
      {"the port's temporary file across devices", kBeforeEnd, SYS_rename, EXDEV, -1, 0, false,
       "end: cannot rename the temporary file {temporary} over " + port + ": Invalid cross-device link"},
      {"the port's temporary file not renamed", kBeforeEnd, SYS_rename, EIO, -1, 0, false,
       "end: cannot rename the temporary file {temporary} over " + port + ": Input/output error"},
      {"a pipe port's write failed part way", kBeforeEnd, SYS_write, EIO, 2, 1000, true,
       "end: cannot write the port " + pipePort.string() + " after it had taken 65536 of the job's 66536 bytes: "
       "Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(port) << "the last job";
    const std::set<std::string> spoolFiles = SpoolFiles();
    const std::string spoolFile = CPrintJobStore::SpoolFilePath(NextJobId());
    // The pipe is read as the job goes to it, and kept open for writing so
    // that the pipe never ends.
    std::optional<PipeReader> reader;
    if (c.pipe) reader.emplace(pipePort);
    HANDLE printer = c.pipe ? pipePrinter : m_printer;
    const std::string told = testing_support::OutputOfChild([&] {
      if (reader) reader->LetGoInChild();
      const auto fail = [&] { return testing_support::FailCalls(c.call, c.error, c.argument, c.value); };
      const auto why = [](const char* step) {
        return std::string(step) + ": " + FailureInWords(GetLastError(), GetLastErrorPlace(), {});
      };
      if (c.when == kBeforeStart && !fail()) return std::string("skip: no seccomp filter");
      if (StartOn(printer) == 0) return why("start");
      if (!WriteTo(printer, data)) return why("write");
      if (c.when == kBeforeEnd && !fail()) return std::string("skip: no seccomp filter");
      return EndDocPrinter(printer) ? std::string("printed") : why("end");
    });
    if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
    std::string expected = c.told;
    if (const std::size_t at = expected.find("{spool}"); at != std::string::npos) expected.replace(at, 7, spoolFile);
    if (const std::size_t at = expected.find("{temporary}"); at != std::string::npos) {
      // The temporary file's six letters are mkstemp's.
      const std::string lead = port + ".~";
      const std::size_t name = told.find(lead);
      const std::size_t end = name == std::string::npos ? name : told.find_first_of(": ", name);
      expected.replace(at, 11, end == std::string::npos ? "?" : told.substr(name, end - name));
    }
    EXPECT_EQ(told, expected);
    // A job its port refused stays queued in error while its process
    // lives, and goes at the next look once it has ended.
    std::vector<DWORD> ids;
    CPrintJobStore::Ids(u"Disc Printer", &ids);
    EXPECT_EQ(SpoolFiles(), spoolFiles) << "the job left its spool file";
    EXPECT_EQ(Port(), "the last job");
    for (const auto& entry : fs::directory_iterator(m_folder)) {
      EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path() << " stays";
    }
    if (reader) {
      const std::string got = Take(reader->Reader(), 65536);
      EXPECT_EQ(got.size(), 65536u) << "the pipe took otherwise than the job's first piece";
    }
  }
  DeletePrinter(pipePrinter);
  ClosePrinter(pipePrinter);
}

// A job whose record the print system's settings cannot take as its data
// is stored (an input/output error as the settings' log is written) fails
// with that, naming the printer, the settings' file and why, as the data
// is written and at the end, and the port keeps the last job. (It was told
// as a write into the spool folder, with no reason.)
TEST_F(PrintJobsTest, AJobWhoseRecordCannotBeWrittenSaysThePrinterSettingsFailed) {
  std::ofstream(Utf16ToUtf8(m_port)) << "the last job";
  const std::string settings = std::string(std::getenv("KAVELO_ROOT")) + "/registry/machine.db";
  const std::string told = testing_support::OutputOfChild([&] {
    const auto why = [](const char* step) {
      return std::string(step) + ": " + FailureInWords(GetLastError(), GetLastErrorPlace(), {});
    };
    if (StartOn(m_printer) == 0) return why("start");
    // The settings' log as this process has it open (and its parent's,
    // which it has too): its writes fail from now on.
    bool failing = false;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code unread;
      if (fs::read_symlink(entry.path(), unread) != fs::canonical(settings).string() + "-wal") continue;
      const auto number = static_cast<std::uint64_t>(std::stoi(entry.path().filename().string()));
      failing = testing_support::FailCalls(SYS_pwrite64, EIO, 0, number);
      if (!failing) break;
    }
    if (!failing) return std::string("skip: no seccomp filter, or no log open");
    std::string steps = WriteTo(m_printer, "data") ? "written" : why("write");
    return steps + "\n" + (EndDocPrinter(m_printer) ? std::string("printed") : why("end"));
  });
  if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
  const std::string failure =
      "cannot write the settings of the printer Disc Printer in " + settings + ": Input/output error";
  EXPECT_EQ(told, "write: " + failure + "\nend: " + failure);
  EXPECT_EQ(Port(), "the last job");
}

// A job whose shared objects /dev/shm has no free name for fails with
// ERROR_LOCK_FAILED and, as the error's place, the step, the file it had
// no room for and why, wherever it needs one: the life file of its process
// as it starts, and its port's lock file as it is sent (the last name
// taken meanwhile); it leaves nothing in the folder, and the port as it
// was. Its lock files take no room but their names: with no page left it
// starts. (The job ids' lock, once a mutex sized and then touched, ended
// the process with SIGBUS; a name it could not make was told as 10 s of
// waiting for it; and a lock file it could not make as a port that could
// not be written; then the full folder was told as ERROR_DISK_FULL at
// /dev/shm, where no file number left named the file.)
TEST_F(PrintJobsTest, AJobThatHasNoRoomForItsSharedObjectsSaysSoAndLeavesNothing) {
  std::ofstream(Utf16ToUtf8(m_port)) << "the last job";
  const auto failure = [](const char* step) {
    return std::string(step) + ": " + std::to_string(GetLastError()) + " at " + GetLastErrorPlace() + "\n";
  };
  const auto start = [&] { return Start() != 0 ? std::string("started\n") : failure("start"); };
  const std::string noRoom = ": No space left on device\n";
  const std::string lockFailed = std::to_string(ERROR_LOCK_FAILED) + " at cannot make ";
  const std::string life = "/dev/shm/kavelo-life." + std::to_string(geteuid()) + ".";
  const struct {
    const char* name;
    std::size_t pages, names;
    std::function<std::string()> job;
    std::string told;  // with KEY for a life's key
  } cases[] = {
      {"no page left", 0, 8, start, "started\n"},
      {"no name left", 8, 0, start, "start: " + lockFailed + "the life file " + life + "KEY" + noRoom},
      {"no name left for the port's lock", 8, 2,
       [&] {
         std::string told = start();
         if (!Write("label")) return told + failure("write");
         HANDLE lastName = CreateMutexW(nullptr, FALSE, u"KaveloTestLastName");
         told += EndDocPrinter(m_printer) ? "sent\n" : failure("send");
         CloseHandle(lastName);
         return told;
       },
       "started\nsend: " + lockFailed + "the port's lock file " + CPortLock::LockFilePath(Utf16ToUtf8(m_port), false) +
           noRoom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string told = testing_support::InSmallSharedObjectFolder(c.pages, c.names, c.job);
    if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
    if (const std::size_t at = told.find(life); at != std::string::npos) {
      const std::size_t key = at + life.size();
      told.replace(key, told.find(':', key) - key, "KEY");
    }
    EXPECT_EQ(told, c.told + "left:");
    EXPECT_EQ(Port(), "the last job");
  }
}

// A port on a full disk: the job fails with the disk's reason, and neither
// half a job nor a temporary file is left in the port's folder; the last
// complete job there stays whole.
TEST_F(PrintJobsTest, AFullDiskLeavesNoHalfJobInThePortFile) {
  const fs::path disk = m_folder / "small-disk";
  fs::create_directories(disk);
  if (mount("kavelo-test", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
    GTEST_SKIP() << "a small disk cannot be mounted here: " << std::strerror(errno);
  }
  HANDLE small = AddFilePrinter(u"Small Disk Printer", disk / "port.prn");
  ASSERT_NE(small, nullptr);
  auto print = [&](const std::string& data) {
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"label"), nullptr, nullptr};
    if (StartDocPrinterW(small, 1, reinterpret_cast<BYTE*>(&doc)) == 0) return false;
    DWORD written = 0;
    WritePrinter(small, const_cast<char*>(data.data()), static_cast<DWORD>(data.size()), &written);
    return EndDocPrinter(small) != FALSE;
  };
  EXPECT_TRUE(print("a small job"));
  EXPECT_FALSE(print(std::string(80 * 1024, 'x')));
  EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(disk)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{"port.prn"});
  EXPECT_EQ(Contents(disk / "port.prn"), "a small job");
  DeletePrinter(small);
  ClosePrinter(small);
  umount2(disk.c_str(), MNT_DETACH);
}

}  // namespace
