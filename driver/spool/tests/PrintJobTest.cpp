// Whole jobs through the hook with the tests' stand-ins: what job control
// is asked to print, what reaches the port (the model's packets around job
// control's data, copies replayed from captures), and how a job stops,
// waits and cleans up.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "driver/spool/pagefiles/SplSpoolFiles.h"
#include "driver/spool/job/SplSpooler.h"
#include "driver/spool/driverdata/SplStrings.h"
#include "driver/spool/tests/HookJob.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"
#include "platform/print/PrintJobStore.h"
#include "platform/print/PrinterStore.h"
#include "platform/system/kernelobjects/Event.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/processes/ProcessLife.h"
#include "testing/ChildOutput.h"
#include "testing/FailingCalls.h"
#include "testing/FileSizeLimit.h"
#include "testing/ProcView.h"

namespace fs = std::filesystem;

namespace {

using Events = std::vector<std::string>;

// Waits (a bounded while) for something another thread does.
template <class Condition>
bool Eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void SetClue(const WCHAR* name, DWORD type, const void* data, DWORD bytes) {
  HKEY key = nullptr;
  RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), bytes);
  RegCloseKey(key);
}

void SetClue(DWORD value) { SetClue(u"OdCLUE", REG_DWORD, &value, sizeof(value)); }

DWORD ReadClue() {
  DWORD value = 0xFFFF;
  DWORD bytes = sizeof(value);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Ondix\\PRINTER\\OdCLUE", 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return value;
  }
  RegQueryValueExW(key, u"OdCLUE", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &bytes);
  RegCloseKey(key);
  return value;
}

// The page names job control was given, in order.
Events PagesSent(const Events& events) {
  Events pages;
  for (const std::string& event : events) {
    if (event.rfind("page ", 0) == 0) pages.push_back(event);
  }
  return pages;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(PrintJob, PagesGoToJobControlAndItsDataToThePort) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  ASSERT_TRUE(job.Page());
  ASSERT_TRUE(job.Page());
  EXPECT_TRUE(job.End());
  const Events events = machine.JobControl().Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0], "start 0x10");
  EXPECT_EQ(events[3], "end");
  job.Close();
  const std::string port = machine.PortData();
  EXPECT_EQ(port.substr(0, 6), "S0x10\n");
  EXPECT_EQ(Count(port, "P0 DSP"), 1u);
  EXPECT_EQ(Count(port, "P1 DSP"), 1u);
  EXPECT_EQ(port.substr(port.size() - 2), "E\n");
  const Events meter = machine.Meter().Events();
  ASSERT_FALSE(meter.empty());
  EXPECT_EQ(meter[0], "open 2");
}

// The worker's poll is only for the spooler's job: a listed sheet wakes it,
// and a document whose end it took ends at once. (A page's end holds the
// job's lock until the next page or the document's end, so the worker may
// begin only once the document ends: the sheets and the end come to it
// while it runs, and each must wake it.)
TEST(PrintJob, TheWorkerTakesEachListedSheetAtOnceAndEndsWithTheDocument) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  job.Job()->workerPollMs = 60000;  // far longer than the test may take
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  ASSERT_TRUE(job.Page());
  ASSERT_TRUE(job.Page());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(job.End());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(PagesSent(machine.JobControl().Events()).size(), 2u);
}

TEST(PrintJob, ThePrePrintPacketsOfTheDataFileComeFirstAndThePostPrintPacketsLast) {
  SpoolTestMachine machine;
  machine.SetModelCommands("PrePrintJS0=D\nPrePrintRS0=T\nPostPrintJE0=C1B40\n");
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  ASSERT_TRUE(job.Page());
  job.End();
  job.Close();
  const std::string port = machine.PortData();
  // "TI", length 8, a zero, the year big-endian, month, day, hour, minute, second.
  ASSERT_GE(port.size(), 30u);
  EXPECT_EQ(port.substr(0, 5), std::string("TI\x08\x00\x00", 5));
  const int year = (static_cast<BYTE>(port[5]) << 8) | static_cast<BYTE>(port[6]);
  EXPECT_GE(year, 2024);
  EXPECT_LE(static_cast<BYTE>(port[7]), 12);
  // "JS", the document's length + 4, three zeros, the document, a zero.
  const std::string document = "Disc label";
  EXPECT_EQ(port.substr(12, 4 + 3 + document.size() + 1),
            std::string("JS\x0E\x00\x00\x00\x00", 7) + document + std::string(1, '\0'));
  EXPECT_EQ(port.substr(12 + 4 + 3 + document.size() + 1, 6), "S0x10\n");
  EXPECT_EQ(port.substr(port.size() - 4), "E\n\x1B\x40");
}

// A cancel is the end of the job, not of its printing: the job fails as
// cancelled, its spooler job goes, and the port keeps the last job it had.
TEST(PrintJob, ACancelFromTheMeterStopsTheJobAtTheNextPollFailsItAndCloseLeavesNoTempFiles) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "keeping temp files" : "removing temp files");
    SpoolTestMachine machine;
    machine.SetPortData("an earlier job");
    if (keep) SetClue(2);
    machine.Meter().cancelAtPagesDone = 1;
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(TestSettings{}));
    ASSERT_TRUE(job.Page());
    // The printer is the worker's while the next page is drawn.
    ASSERT_TRUE(SplStartPage(job.Job()));
    ASSERT_TRUE(Eventually([&] { return SplHas(job.Job(), kSplStop); }));
    EXPECT_EQ(JcReadRunState(job.Job()->statusBlock), kRunStateCancel);
    // The program that prints hears of it at once, and the job's end too.
    EXPECT_FALSE(job.Write(rec::SamplePage(100)));
    EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
    EXPECT_FALSE(SplEndPage(job.Job()));
    EXPECT_FALSE(job.End());
    EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
    std::vector<BYTE> info;
    EXPECT_FALSE(SplGetJobInfo(job.Job(), 1, &info)) << "the spooler job stays after the cancel";
    const Events events = machine.JobControl().Events();
    EXPECT_EQ(PagesSent(events).size(), 1u);
    EXPECT_EQ(events.back(), "abort");
    const SplJobContext* context = job.Job();
    const std::string folder = Utf16ToUtf8(context->tempFolder);
    job.Close();
    EXPECT_EQ(machine.PortData(), "an earlier job");
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(folder)) left += entry.path().filename().string().rfind("DSP", 0) == 0;
    if (keep) {
      EXPECT_GT(left, 0u);
    } else {
      EXPECT_EQ(left, 0u);
    }
    SetClue(0);
  }
}

// A cancel counts wherever the job is when the user gives it, also when
// the monitor, which looks at the meter once a poll, first hears it as the
// last sheet is done (here its poll is far longer than the job, so it
// hears it only as the worker ends), and also in a job the user paused
// before: the job fails as cancelled, the meter shows it ended early and
// the port keeps the job it had. The copies are sent again by job control
// or replayed from the first copy's capture.
TEST(PrintJob, ACancelTheMonitorHearsOnlyAsTheLastSheetIsDoneStillCancelsTheJob) {
  struct Case {
    const char* name;
    bool captured;
    bool pausedFirst;  // the user paused the job before
  };
  for (const Case& c : {Case{"copies sent again", false, false}, Case{"captured copies", true, false},
                        Case{"paused, then cancelled", false, true}}) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    machine.SetPortData("an earlier job");
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    SplJobContext* context = job.Job();
    context->monitorPollMs = 10 * 60 * 1000;
    TestMeterLog& meter = machine.Meter();
    {
      std::lock_guard guard(meter.lock);
      meter.beforeReplyRead = [context, &meter, pausedFirst = c.pausedFirst] {
        const HANDLE worker = context->workerThread.load();
        const bool ended = worker && WaitForSingleObject(worker, 0) == WAIT_OBJECT_0;
        std::lock_guard guard(meter.lock);
        meter.reply = ended ? 3 : pausedFirst ? 1 : 0;
      };
    }
    TestSettings settings;
    settings.copies = 3;
    if (c.captured) settings.layoutFlags = kSplLayoutCaptureCopies;
    ASSERT_TRUE(job.JobRecord(settings));
    ASSERT_TRUE(job.Page());
    EXPECT_FALSE(job.End()) << "the job printed whole";
    EXPECT_EQ(GetLastError(), ERROR_CANCELLED);
    EXPECT_EQ(PagesSent(machine.JobControl().Events()).size(), c.captured ? 1u : 3u);
    job.Close();
    EXPECT_EQ(machine.PortData(), "an earlier job");
    std::lock_guard guard(meter.lock);
    meter.beforeReplyRead = nullptr;
    ASSERT_TRUE(meter.items.count(101));
    EXPECT_EQ(LoadLE32(meter.items[101].data()), 8u) << "the meter was not told the job ended early";
  }
}

TEST(PrintJob, CapturedCopiesSendTheFirstCopysDataAgainWithoutRenderingIt) {
  struct CopyCase {
    const char* name;
    SHORT copies;
    WORD collate;
    std::size_t pages;
  };
  for (const CopyCase& c : {CopyCase{"uncollated", 3, 0, 2}, CopyCase{"collated", 3, 1, 2}}) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    HookJob job(machine);
    TestSettings settings;
    settings.copies = c.copies;
    settings.collate = c.collate;
    settings.layoutFlags = kSplLayoutCaptureCopies;
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(settings));
    for (std::size_t i = 0; i < c.pages; ++i) ASSERT_TRUE(job.Page());
    job.End();
    EXPECT_EQ(PagesSent(machine.JobControl().Events()).size(), c.pages);
    job.Close();
    const std::string port = machine.PortData();
    for (std::size_t page = 0; page < c.pages; ++page) {
      EXPECT_EQ(Count(port, "P" + std::to_string(page) + " DSP"), static_cast<std::size_t>(c.copies)) << port;
    }
    if (c.collate) {
      // Whole copies one after the other.
      EXPECT_LT(port.find("P1 DSP"), port.rfind("P0 DSP")) << port;
    } else {
      // Each sheet's copies together.
      EXPECT_LT(port.rfind("P0 DSP"), port.find("P1 DSP")) << port;
    }
  }
}

TEST(PrintJob, AStoppedWorkerAbortsJobControlSoNoPendingSheetPrints) {
  SpoolTestMachine machine;
  machine.JobControl().refusePage = 1;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  // (A page after the refused one may be refused itself, once the job
  // has failed.)
  for (int i = 0; i < 3; ++i) job.Page();
  EXPECT_FALSE(job.End()) << "a job that printed two of its three pages ended as if whole";
  const Events events = machine.JobControl().Events();
  EXPECT_EQ(PagesSent(events).size(), 2u);
  EXPECT_EQ(events.back(), "abort");
  EXPECT_TRUE(SplHas(job.Job(), kSplStop));
}

// The end of a job wakes its monitor, which then finds the worker ended
// (its handle still open): it never sleeps out its poll, and never takes a
// job that printed whole for one that ended early, two-sided jobs (whose
// closing sheet also ends the monitor) among them. The one-sided job's
// monitor is held in its last look at the meter's reply, which it takes as
// the end begins, until the worker has ended (the wake is set, or the
// worker's handle let go), and from then on polls far less often than the
// test may take; the two-sided job's monitor polls as usual, since it also
// carries the turn of the sheets.
TEST(PrintJob, TheEndOfAWholeJobWakesItsMonitorWhichNeverTakesItForEndedEarly) {
  for (const bool twoSided : {false, true}) {
    SCOPED_TRACE(twoSided ? "two-sided" : "one-sided");
    SpoolTestMachine machine;
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    if (!twoSided) job.Job()->monitorPollMs = 20;
    TestSettings settings;
    if (twoSided) settings.layoutFlags = kSplLayoutTwoSided;
    ASSERT_TRUE(job.JobRecord(settings));
    ASSERT_TRUE(job.Page());
    ASSERT_TRUE(job.Page());
    ASSERT_TRUE(Eventually([&] { return job.Job()->monitorThread.load() != nullptr; }));
    // (The monitor waits for the job's lock, which this thread holds
    // between pages, before it looks at the reply.)
    std::atomic<bool> held{false};
    if (!twoSided) {
      SplJobContext* context = job.Job();
      std::lock_guard guard(machine.Meter().lock);
      machine.Meter().beforeReplyRead = [context, &held] {
        if (held.exchange(true)) return;
        Eventually(
            [&] {
              return context->workerThread.load() == nullptr ||
                     WaitForSingleObject(context->monitorWake, 0) == WAIT_OBJECT_0;
            },
            std::chrono::seconds(60));
        context->monitorPollMs = 10 * 60 * 1000;
      };
    }
    // The end runs here (this thread holds the job's lock between pages);
    // a watch cuts the monitor's poll short itself if the end did not.
    std::atomic<bool> ended{false};
    std::atomic<bool> late{false};
    std::thread watch([&] {
      if (!Eventually([&] { return ended.load(); }, std::chrono::seconds(60))) {
        late = true;
        SetEvent(job.Job()->monitorWake);
      }
    });
    const bool whole = job.End();
    ended = true;
    watch.join();
    {
      std::lock_guard guard(machine.Meter().lock);
      machine.Meter().beforeReplyRead = nullptr;
    }
    EXPECT_EQ(held.load(), !twoSided) << "the monitor never looked at the meter's reply at the end";
    EXPECT_FALSE(late) << "the end of the job waited for its monitor's poll";
    EXPECT_TRUE(whole);
    // (A two-sided job's closing sheet ends the monitor as a cancel would.)
    if (!twoSided) {
      EXPECT_NE(JcReadRunState(job.Job()->statusBlock), kRunStateCancel)
          << "the monitor took the ended worker for a missing one";
    }
    std::lock_guard guard(machine.Meter().lock);
    ASSERT_TRUE(machine.Meter().items.count(101));
    EXPECT_EQ(LoadLE32(machine.Meter().items[101].data()), 1u) << "a whole job was shown as ended early";
  }
}

// Every write on the way from the graphics driver to the port carries its
// failure to the job: the job fails with the write's reason and the folder
// it wrote into, nothing of it reaches the port, and neither its spool
// file nor its temp files stay. A full disk is the spooler job's spool
// file made the system's full device; a page file is cut by a size limit
// on the files this process writes.
TEST(PrintJob, AWriteThatFailsOnTheWayToThePortFailsTheJobWithItsReasonAndFolder) {
  for (const bool spoolFile : {true, false}) {
    SCOPED_TRACE(spoolFile ? "the spool file on a full disk" : "a page file past the size limit");
    SpoolTestMachine machine;
    machine.SetPortData("an earlier job");
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    const std::string spool = CPrintJobStore::SpoolFilePath(job.SpoolerJob());
    if (spoolFile) {
      fs::remove(spool);
      fs::create_symlink("/dev/full", spool);
    }
    ASSERT_TRUE(job.JobRecord(TestSettings{}));
    {
      std::optional<testing_support::FileSizeLimit> limit;
      if (!spoolFile) limit.emplace(4u << 20);
      EXPECT_EQ(job.Page(rec::SamplePage(spoolFile ? 200 : 6u << 20)), spoolFile);
    }
    EXPECT_FALSE(job.End());
    EXPECT_EQ(GetLastError(), WinErrorFromErrno(spoolFile ? ENOSPC : EFBIG));
    const std::string folder = Utf16ToUtf8(job.Job()->tempFolder);
    EXPECT_EQ(GetLastErrorPlace(), spoolFile ? CPrinterStore::SpoolDirectory() : folder);
    job.Close();
    EXPECT_EQ(machine.PortData(), "an earlier job");
    EXPECT_FALSE(fs::exists(fs::symlink_status(spool)));
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

// A job that job control refuses, the job or a page, fails with the reason
// job control told (a model file its driver could not read), or a word of
// its driver's failure where it told none, and the print system's log names
// it as failed with that reason, not as cancelled; the port keeps the job
// it had. (It was told without a reason, and logged as cancelled.)
TEST(PrintJob, AJobJobControlRefusesFailsWithItsReasonAndIsLoggedAsFailed) {
  const std::string unread = "cannot read the model file /drivers/discjet-d1.cfg: Too many open files";
  const struct {
    const char* name;
    bool refuseStart;
    std::string refusal;
    DWORD error;
    std::string logged;
  } cases[] = {
      {"a page refused with a reason", false, unread, ERROR_EXTENDED_ERROR, unread},
      {"the job refused with a reason", true, unread, ERROR_EXTENDED_ERROR, unread},
      {"a page refused without one", false, "", ERROR_GEN_FAILURE, "its printer's driver could not print it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    machine.SetPortData("an earlier job");
    {
      std::lock_guard guard(machine.JobControl().lock);
      machine.JobControl().refusal = c.refusal;
      if (c.refuseStart) {
        machine.JobControl().refuseStart = true;
      } else {
        machine.JobControl().refusePage = 0;
      }
    }
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(TestSettings{}));
    job.Page();
    EXPECT_FALSE(job.End());
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(GetLastErrorPlace(), c.refusal);
    const std::string id = std::to_string(job.SpoolerJob());
    job.Close();
    std::ifstream in(CPrinterStore::LogPath());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t line = log.rfind(" job " + id + " \"");
    ASSERT_NE(line, std::string::npos) << log;
    const std::string named = log.substr(log.rfind('\n', line) + 1, log.find('\n', line) - log.rfind('\n', line) - 1);
    EXPECT_NE(named.find(" failed job " + id + " \""), std::string::npos) << named;
    EXPECT_TRUE(named.ends_with(": " + c.logged + "; none of it went to the port")) << named;
    EXPECT_EQ(machine.PortData(), "an earlier job");
  }
}

// A job whose driver data file, or the registry utility it names, the
// system cannot read or load fails with the file and why as the failure
// told them, never as a bad value of the file: no file number left as the
// job starts or as it takes its settings (each in a process of its own,
// whose opens of a file to read fail so for good), and a registry utility
// that the loader cannot load, damaged past its first bytes. (The first was
// told as a key without a value, the last as a bad value of the key, the
// second without a reason.)
TEST(PrintJob, AJobWhoseDriverFilesCannotBeReadOrLoadedFailsWithWhy) {
  enum class At { kStart, kSettings };
  const struct {
    const char* name;
    At at;
    bool noFileNumber;
    bool damagedUtility;
  } cases[] = {
      {"no file number as the job starts", At::kStart, true, false},
      {"no file number as the job takes its settings", At::kSettings, true, false},
      {"a damaged registry utility", At::kStart, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    const std::string dataFile = Utf16ToUtf8(machine.DataFile());
    const std::string utility = (fs::path(dataFile).parent_path() / fs::path(SPOOL_PRAVREG).filename()).string();
    if (c.damagedUtility) std::ofstream(utility, std::ios::binary | std::ios::trunc) << "\x7F" "ELF, cut short";
    const std::string told = testing_support::OutputOfChild([&] {
      HookJob job(machine);
      const DWORD spoolerJob = c.at == At::kStart ? machine.StartSpoolerJob() : 0;
      if (c.at == At::kSettings && !job.Start()) return std::string("not started");
      // (The data file is opened as every file that is only read is.)
      if (c.noFileNumber && !testing_support::FailCalls(SYS_openat, EMFILE, 2, O_RDONLY | O_CLOEXEC)) {
        return std::string("skip");
      }
      SetLastError(ERROR_SUCCESS);
      const bool failed = c.at == At::kStart ? SplStartDoc(machine.Printer(), spoolerJob, machine.DataFile()) == nullptr
                                             : !job.JobRecord(TestSettings{});
      return std::string(failed ? "failed" : "went on") + " (" + std::to_string(GetLastError()) + "): " +
             GetLastErrorPlace() + GetLastErrorFileValue().file;
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    if (c.damagedUtility) {
      EXPECT_EQ(told.rfind("failed (" + std::to_string(ERROR_MOD_NOT_FOUND) + "): " + utility + ": ", 0), 0u) << told;
      EXPECT_EQ(told.find(dataFile), std::string::npos) << told;
    } else {
      EXPECT_EQ(told, "failed (" + std::to_string(ERROR_EXTENDED_ERROR) + "): cannot read " + dataFile +
                          ": Too many open files");
    }
  }
}

TEST(PrintJob, ATwoSidedJobPrintsItsFrontsThenWaitsForTheTurnThenItsBacksAndAClosingSheet) {
  SpoolTestMachine machine;
  HookJob job(machine);
  TestSettings settings;
  settings.layoutFlags = kSplLayoutTwoSided;
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(settings));
  ASSERT_TRUE(job.Page());
  ASSERT_TRUE(job.Page());
  job.End();
  const Events events = machine.JobControl().Events();
  ASSERT_EQ(events.size(), 9u) << ::testing::PrintToString(events);
  EXPECT_EQ(events[0], "start 0x10");
  EXPECT_EQ(events[2], "end");
  EXPECT_EQ(events[3], "start 0x11");
  EXPECT_EQ(events[5], "end");
  EXPECT_EQ(events[6], "start 0xC");
  EXPECT_EQ(events[7], "page blank 1 turn=0");
  // The turn-over notice was shown and dealt with.
  std::lock_guard guard(machine.Meter().lock);
  ASSERT_TRUE(machine.Meter().items.count(203));
  EXPECT_EQ(LoadLE32(machine.Meter().items[203].data()), 4u);
}

TEST(PrintJob, PassThroughForwardsOnlyTheAnnouncedBytesAndReportsThatCount) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  ASSERT_TRUE(SplStartPage(job.Job()));
  const Bytes head = rec::PassThroughHead(5);
  DWORD taken = 0;
  ASSERT_TRUE(SplWritePrinter(job.Job(), head.data(), static_cast<DWORD>(head.size()), &taken));
  EXPECT_EQ(taken, 16u);
  const Bytes raw = {'r', 'a', 'w', '!', '!', 0x13, 0, 0, 0};
  ASSERT_TRUE(SplWritePrinter(job.Job(), raw.data(), static_cast<DWORD>(raw.size()), &taken));
  EXPECT_EQ(taken, 5u);
  // With nothing more announced the rest is taken and dropped.
  ASSERT_TRUE(SplWritePrinter(job.Job(), raw.data() + 5, 4, &taken));
  EXPECT_EQ(taken, 4u);
  ASSERT_TRUE(SplEndPage(job.Job()));
  job.End();
  job.Close();
  EXPECT_EQ(machine.PortData(), "raw!!");
  EXPECT_TRUE(machine.JobControl().Events().empty());
}

TEST(PrintJob, CaptureModeWritesTheStreamToItsFileOnceAndWithoutAFilePrintsNormally) {
  {
    SpoolTestMachine machine;
    const std::string capture = TestOutputFolder("capture-mode") + "/stream.bin";
    const WString path = Utf8ToUtf16(capture);
    SetClue(u"OdCLUEFILE", REG_SZ, path.c_str(), static_cast<DWORD>((path.size() + 1) * 2));
    SetClue(1);
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    const Bytes record = machine.SettingsRecord(0x11, TestSettings{});
    ASSERT_TRUE(job.Write(record));
    ASSERT_TRUE(job.Page(rec::Join({rec::PageStart(), rec::PageEnd()})));
    EXPECT_TRUE(job.End()) << "the capture file holds the job";
    job.Close();
    EXPECT_EQ(ReadClue(), 0u);
    EXPECT_EQ(fs::file_size(capture), record.size() + 8);
    EXPECT_TRUE(machine.JobControl().Events().empty());
  }
  {
    SpoolTestMachine machine;
    SetClue(u"OdCLUEFILE", REG_SZ, u"", 2);
    SetClue(1);
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(TestSettings{}));
    ASSERT_TRUE(job.Page());
    job.End();
    EXPECT_EQ(PagesSent(machine.JobControl().Events()).size(), 1u);
    EXPECT_EQ(ReadClue(), 0u);
  }
}

TEST(PrintJob, AJobAskedToWaitForThePrePrintProgramPrintsWhenItNeverStarts) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  job.Job()->prePrintGraceMs = 300;
  HKEY key = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, machine.DriverKey().c_str(), 0, KEY_ALL_ACCESS, &key);
  const BYTE wait[2] = {kPrinterOptionWait, 0};
  RegSetValueExW(key, job.Job()->statusName.c_str(), 0, REG_BINARY, wait, sizeof(wait));
  RegCloseKey(key);
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  ASSERT_TRUE(job.Page());
  EXPECT_TRUE(machine.JobControl().Events().empty()) << "the worker waits for the go-ahead";
  job.End();
  EXPECT_EQ(PagesSent(machine.JobControl().Events()).size(), 1u);
}

// The end of a document says whether its pages reached the printer: a job
// whose pages left the spooler's job without a byte (job control opened no
// job, as with a driver UI that hands out no job records) printed nothing
// and fails (and its spooler job goes), while a document without pages had
// nothing to print.
TEST(PrintJob, TheEndOfADocumentFailsWhenItsPagesLeftNoByteForThePrinter) {
  const struct {
    const char* name;
    int pages;
    bool refuseStart;
    bool ended;
    bool empty;  // the spooler's job and the port
  } cases[] = {
      {"pages printed", 2, false, true, false},
      {"job control opens no job", 2, true, false, true},
      {"no pages", 0, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    machine.JobControl().refuseStart = c.refuseStart;
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(TestSettings{}));
    for (int i = 0; i < c.pages; ++i) ASSERT_TRUE(job.Page());
    EXPECT_EQ(job.End(), c.ended);
    if (c.ended) {
      EXPECT_EQ(SplJobHoldsNoBytes(job.Job()), c.empty);
    } else {
      std::vector<BYTE> info;
      EXPECT_FALSE(SplGetJobInfo(job.Job(), 1, &info)) << "the failed job stays in the print system";
    }
    job.Close();
    EXPECT_EQ(machine.PortData().empty(), c.empty);
  }
}

TEST(PrintJob, AJobWithoutPagesLeavesNothingBehind) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  job.End();
  EXPECT_EQ(job.Job()->pageListSize.load(), 0u);
  const SplJobContext* context = job.Job();
  EXPECT_EQ(machine.TempFiles(context).size(), 1u) << "the job file";
  const std::string folder = Utf16ToUtf8(context->tempFolder);
  job.Close();
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_TRUE(machine.JobControl().Events().empty());
}

}  // namespace

namespace {

struct CallCase {
  const char* name;
  TestSettings settings;
  std::function<void(HookJob&)> pages;
  Events calls;  // job control's events with page names left out
};

// Job control's events with the page file names replaced by "page".
Events Calls(const Events& events) {
  Events calls;
  for (const std::string& event : events) {
    if (event.rfind("page DSP", 0) == 0) {
      calls.push_back("page" + event.substr(event.find(' ', 5)));
    } else {
      calls.push_back(event);
    }
  }
  return calls;
}

TEST(PrintJob, JobControlIsAskedForEachSheetAsItsLayoutSays) {
  TestSettings twoUp;
  twoUp.layoutFlags = kSplLayoutNup;
  twoUp.nupKind = 1;
  TestSettings printerSides;
  printerSides.layoutFlags = kSplLayoutTwoSided;
  printerSides.sheetFlags = kSplSheetPrinterTwoSided;
  TestSettings poster;
  poster.sheetFlags = kSplSheetPoster;
  poster.posterCode = -1;
  poster.tileMask = 0;
  const CallCase cases[] = {
      {"a lone page of a two-up sheet and a blank page for its empty slot", twoUp,
       [](HookJob& job) { ASSERT_TRUE(job.Page()); },
       {"start 0x10", "page 1 turn=0", "page blank 1 turn=0", "end"}},
      {"a settings change between pages starts a new job-control job", TestSettings{},
       [&](HookJob& job) {
         ASSERT_TRUE(job.Page());
         ASSERT_TRUE(job.SettingsChange(twoUp));
         ASSERT_TRUE(job.Page());
       },
       {"start 0x10", "page 1 turn=0", "end", "start 0x10", "page 1 turn=0", "page blank 1 turn=0", "end"}},
      {"a page that prints no tile is not sent", poster, [](HookJob& job) { ASSERT_TRUE(job.Page()); },
       {"start 0x10", "end"}},
      {"the printer turns odd sheets, and a closing sheet ends a two-sided job", printerSides,
       [](HookJob& job) {
         ASSERT_TRUE(job.Page());
         ASSERT_TRUE(job.Page());
       },
       {"start 0x10", "page 1 turn=1", "page 1 turn=0", "end", "start 0xC", "page blank 1 turn=0", "end"}},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolTestMachine machine;
    HookJob job(machine);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(job.JobRecord(c.settings));
    c.pages(job);
    job.End();
    EXPECT_EQ(Calls(machine.JobControl().Events()), c.calls);
  }
}

TEST(PrintJob, TheFirstJobOfADayRemovesOnlyOldTempFilesOfThisHook) {
  SpoolTestMachine machine;
  const std::string folder = machine.TempBase() + "/kavelo-spool-" + std::to_string(geteuid());
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  const auto write = [&](const char* name, bool magic, bool old) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    if (magic) out.write(reinterpret_cast<const char*>(kSplFileMagic), kFileMagicSize);
    out << "rest";
    out.close();
    if (old) fs::last_write_time(folder + "/" + name, fs::file_time_type::clock::now() - std::chrono::hours(30));
  };
  write("DSP1.tmp", true, true);
  write("DSP2.tmp", true, false);
  write("DSP3.tmp", false, true);
  write("JCP4.tmp", true, true);
  // The last clean-up was on an earlier day.
  HKEY key = nullptr;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, machine.DriverKey().c_str(), 0, KEY_ALL_ACCESS, &key);
  SYSTEMTIME earlier{2001, 1, 1, 1, 0, 0, 0, 0};
  RegSetValueExW(key, u"LastEraseTime", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&earlier), sizeof(earlier));
  RegCloseKey(key);
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  EXPECT_FALSE(fs::exists(folder + "/DSP1.tmp"));
  EXPECT_TRUE(fs::exists(folder + "/DSP2.tmp")) << "younger than a day";
  EXPECT_TRUE(fs::exists(folder + "/DSP3.tmp")) << "not a file of ours";
  EXPECT_FALSE(fs::exists(folder + "/JCP4.tmp"));
  job.End();
}

// A process of its own, here or in a pid namespace of its own (as
// `unshare -p -f` starts one), that makes two of the hook's temp files in
// the folder (as a job does) and then waits to be killed; its file names.
testing_support::TestProcess ForkTempFileMaker(const std::string& folder, bool ownPidNamespace,
                                                       std::vector<std::string>* names) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const auto make = [&] {
    close(pipeEnds[0]);
    auto* job = new SplJobContext();
    job->tempFolder = Utf8ToUtf16(folder);
    std::string report;
    for (const bool magic : {true, false}) {
      WString path;
      SplFile file;
      if (SplCreateTempFile(job, &path, &file, magic)) report += fs::path(Utf16ToUtf8(path)).filename().string() + "\n";
    }
    report += ".\n";
    if (write(pipeEnds[1], report.data(), report.size()) != static_cast<ssize_t>(report.size())) return 1;
    for (;;) pause();
  };
  const testing_support::TestProcess child = testing_support::StartProcess(make, ownPidNamespace);
  close(pipeEnds[1]);
  std::string report;
  char buffer[256];
  while (report.find(".\n") == std::string::npos) {
    const ssize_t got = read(pipeEnds[0], buffer, sizeof(buffer));
    if (got <= 0) break;
    report.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeEnds[0]);
  for (std::size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
    if (report.compare(at, end - at, ".") != 0) names->push_back(report.substr(at, end - at));
  }
  return child;
}

void Kill(const testing_support::TestProcess& child) {
  kill(child.pid, SIGKILL);
  testing_support::WaitForProcess(child);
}

// A job's start removes the temp files that the user's killed processes
// left in the user's temp folder, and keeps those of processes that run,
// whatever the pid namespace each ran in (a container's processes have
// ids that mean nothing here): each file names its maker by the key of its
// life, the one maker the same in both of its files.
TEST(PrintJob, AStartingJobRemovesTheTempFilesOfKilledProcessesAndKeepsThoseOfLiveOnes) {
  SpoolTestMachine machine;
  const std::string folder = machine.TempBase() + "/kavelo-spool-" + std::to_string(geteuid());
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  std::vector<std::string> killed, alive;
  std::vector<testing_support::TestProcess> killedMakers, liveMakers;
  for (const bool ownPidNamespace : {false, true}) {
    if (ownPidNamespace && geteuid() != 0) continue;  // pid namespaces are only to be had as root
    std::vector<std::string> killedNames, aliveNames;
    killedMakers.push_back(ForkTempFileMaker(folder, ownPidNamespace, &killedNames));
    liveMakers.push_back(ForkTempFileMaker(folder, ownPidNamespace, &aliveNames));
    ASSERT_GT(killedMakers.back().pid, 0);
    ASSERT_GT(liveMakers.back().pid, 0);
    ASSERT_EQ(killedNames.size(), 2u);
    ASSERT_EQ(aliveNames.size(), 2u);
    for (const auto* names : {&killedNames, &aliveNames}) {
      for (const std::string& name : *names) {
        EXPECT_TRUE(SplIsBareTempName(Utf8ToUtf16(name))) << name;
        EXPECT_EQ(name.substr(0, 20), names->front().substr(0, 20)) << name << " names the process that made it";
        EXPECT_TRUE(ProcessLife::IsKey(name.substr(3, 16))) << name;
      }
    }
    EXPECT_NE(killedNames.front().substr(0, 20), aliveNames.front().substr(0, 20));
    killed.insert(killed.end(), killedNames.begin(), killedNames.end());
    alive.insert(alive.end(), aliveNames.begin(), aliveNames.end());
  }
  for (const auto& maker : killedMakers) Kill(maker);
  // This process's own file, and one of a name no process of ours gives.
  auto* own = new SplJobContext();
  own->tempFolder = Utf8ToUtf16(folder);
  WString ownPath;
  SplFile ownFile;
  ASSERT_TRUE(SplCreateTempFile(own, &ownPath, &ownFile, true));
  delete own;
  std::ofstream(folder + "/DSP12AB.tmp") << "older form";

  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  for (const std::string& name : killed) EXPECT_FALSE(fs::exists(folder + "/" + name)) << name;
  for (const std::string& name : alive) EXPECT_TRUE(fs::exists(folder + "/" + name)) << name;
  EXPECT_TRUE(fs::exists(Utf16ToUtf8(ownPath)));
  EXPECT_TRUE(fs::exists(folder + "/DSP12AB.tmp"));
  job.End();
  job.Close();
  for (const auto& maker : liveMakers) Kill(maker);
  for (const std::string& name : alive) fs::remove(folder + "/" + name);
}

}  // namespace

namespace {

TEST(PrintJob, ClosingAJobWhoseDocumentNeverEndedStopsAndJoinsItsThreads) {
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(TestSettings{}));
  ASSERT_TRUE(job.Page());
  ASSERT_TRUE(SplStartPage(job.Job()));
  ASSERT_TRUE(Eventually([&] { return !PagesSent(machine.JobControl().Events()).empty(); }));
  const std::string folder = Utf16ToUtf8(job.Job()->tempFolder);
  job.Close();  // no end of the document: the worker still waits for more
  const Events events = machine.JobControl().Events();
  EXPECT_EQ(events.back(), "abort");
  std::size_t left = 0;
  for (const auto& entry : fs::directory_iterator(folder)) left += entry.is_regular_file();
  EXPECT_EQ(left, 0u);
}

TEST(PrintJob, ATwoSidedJobWithoutAMeterDoesNotWaitForTheTurn) {
  SpoolTestMachine machine;
  machine.Meter().refuseOpen = true;
  HookJob job(machine);
  TestSettings settings;
  settings.layoutFlags = kSplLayoutTwoSided;
  ASSERT_TRUE(job.Start());
  ASSERT_TRUE(job.JobRecord(settings));
  ASSERT_TRUE(job.Page());
  ASSERT_TRUE(job.Page());
  job.End();
  EXPECT_EQ(PagesSent(machine.JobControl().Events()).size(), 3u) << "front, back and the closing sheet";
  EXPECT_EQ(job.Job()->awaitingTurn.load(), 0u);
}

TEST(PrintJob, OnlyTheHooksOwnBareTempNamesAreOpenedOrDeleted) {
  const struct {
    const char16_t* name;
    bool bare;
  } cases[] = {
      {u"DSP1A2B.tmp", true},  {u"DSP1A2Bh.tmp", true},   {u"DSP1A2Bh3.tmp", true}, {u"JCP1A2B.tmp", false},
      {u"../DSP1.tmp", false}, {u"DSP1/../x.tmp", false}, {u"/etc/passwd", false},  {u"DSP.tmp", false},
      {u"DSP1A2B.tmp.lnk", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SplIsBareTempName(c.name), c.bare) << Utf16ToUtf8(c.name);
  SpoolTestMachine machine;
  HookJob job(machine);
  ASSERT_TRUE(job.Start());
  // A page whose continuation name leads out of the job's folder: only the
  // page itself goes.
  const std::string outside = TestOutputFolder("outside") + "/DSP9.tmp";
  std::ofstream(outside) << "not the hook's";
  WString page;
  SplFile file;
  ASSERT_TRUE(SplCreateTempFile(job.Job(), &page, &file, false));
  PageFileHeader header{};
  SplStoreWide(header.nextFile, kTempNameChars, u"../../outside/DSP9.tmp");
  ASSERT_TRUE(file.WriteAt(0, &header, sizeof(header)));
  file.Close();
  EXPECT_FALSE(SplDeletePageChain(job.Job(), u"../../outside/DSP9.tmp"));
  WString name;
  SplFileNamePart(page, kTempNameChars, u"", &name);
  EXPECT_TRUE(SplDeletePageChain(job.Job(), name));
  EXPECT_FALSE(fs::exists(Utf16ToUtf8(page)));
  EXPECT_TRUE(fs::exists(outside));
  job.End();
}

}  // namespace
