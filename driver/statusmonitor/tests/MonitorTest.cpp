// The status monitor of our own on an installed printer: the simulator's
// state file and replies, the status library and the agent as the driver's
// status code meets them, and the monitor's and utility's programs.

#include <gtest/gtest.h>

#include <sys/syscall.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/ProgramLaunch.h"
#include "driver/ui/settings/UtilityLauncher.h"
#include "driver/statusmonitor/MonitorProgram.h"
#include "driver/statusmonitor/ProgramOptions.h"
#include "driver/statusmonitor/StatusAgent.h"
#include "driver/statusmonitor/UtilityProgram.h"
#include "driver/statusmonitor/tests/MonitorMachine.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/runtime/Time.h"
#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/config/status/ProcessLauncher.h"
#include "platform/system/processes/CommandLine.h"
#include "platform/system/files/SpecialFolders.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/processes/Process.h"
#include "platform/system/kernelobjects/Wait.h"
#include "platform/system/registry/Registry.h"
#include "testing/ChildOutput.h"
#include "testing/DeepFolder.h"
#include "testing/FailingCalls.h"
#include "testing/TestOutput.h"
#include "testing/UnreadableFiles.h"

namespace fs = std::filesystem;

namespace {

std::string LevelsOf(const CPrinterStatus& status) {
  std::string text;
  if (const BYTE* levels = status.GetInkLevels())
    for (int i = 1; i <= levels[0]; ++i) text += (i > 1 ? "," : "") + std::to_string(levels[i]);
  return text;
}

// ---- the simulator --------------------------------------------------------------

TEST(PrinterSimulator, StateFilesItRefusesNameTheFileAndTheReason) {
  const fs::path folder = testing_support::FreshTestFolder("simulator");
  struct Case {
    const char* text;
    const char* reason;  // empty: read
  };
  const Case cases[] = {
      {"[Printer]\nState=ready\n[Ink]\nBK=80\n", ""},
      {"[Printer]\nState=sleepy\n", "unknown state 'sleepy'"},
      {"[Printer]\nState=error\n", "State=error needs an Error"},
      {"[Printer]\nState=error\nError=melted\n", "unknown error 'melted'"},
      {"[Ink]\nXX=10\n", "unknown ink 'XX'"},
      {"[Ink]\nBK=101\n", "ink BK '101' is not 0 to 100"},
      {"[Ink]\nBK\n", "line 2 is not KEY=VALUE"},
      {"[Printer]\nReply=morse\n", "unknown reply form 'morse'"},
      {"Status=ready\n", "outside [Printer] and [Ink]"},
  };
  for (const Case& c : cases) {
    const std::string path = (folder / "p.state").string();
    std::ofstream(path) << c.text;
    SimulatedPrinter printer;
    std::string error;
    const bool read = LoadSimulatedPrinter(path, &printer, &error);
    EXPECT_EQ(read, *c.reason == 0) << c.text;
    if (*c.reason) {
      EXPECT_NE(error.find(path + ": "), std::string::npos) << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
  SimulatedPrinter printer;
  std::string error;
  EXPECT_FALSE(LoadSimulatedPrinter((folder / "none.state").string(), &printer, &error));
  EXPECT_EQ(error, (folder / "none.state").string() + ": No such file or directory");
  // One that cannot be read: the printer does not answer, where it read as
  // a ready printer.
  for (const auto& c : testing_support::kUnreadableFiles) {
    const fs::path state = folder / (std::string(c.kind) + ".state");
    c.make(state);
    EXPECT_FALSE(LoadSimulatedPrinter(state.string(), &printer, &error)) << c.kind;
    EXPECT_EQ(error, state.string() + ": " + c.reason);
  }
}

TEST(PrinterSimulator, BothReplyFormsReadBackAsTheStateSays) {
  for (bool text : {false, true}) {
    SimulatedPrinter printer;
    printer.textReply = text;
    printer.statusCode = 0;
    printer.errorCode = 0x1A;  // tray not set
    printer.serial = "DJ1-7";
    printer.inks = {{"BK", 0x100, 8, ""}, {"CY", 0x101, 60, ""}, {"MA", 0x102, 0, "NA"}};
    const std::string reply = BuildStatusReply(printer);
    EXPECT_EQ(reply.compare(0, text ? 7 : 8, text ? "@BDC ST" : "@BDC ST2"), 0);
    CPrinterStatus status(nullptr, nullptr, InkSummary{3, 6, 1, 0}, nullptr);
    status.SetReply(reinterpret_cast<const BYTE*>(reply.data()), reply.size());
    ASSERT_EQ(status.ParseReply(), 0) << text;
    BYTE code = 0xFF;
    EXPECT_TRUE(status.GetErrorCode(&code));
    EXPECT_EQ(code, 0x1A);
    EXPECT_EQ(LevelsOf(status), "8,60,255");
    EXPECT_EQ(status.GetInkFlags(3), 0x8004u);
    EXPECT_EQ(status.GetStatusFlags(), 1u | (1u << 22));  // black low, magenta not installed
    EXPECT_EQ(status.GetInkLowSummary(), 1u);             // the low ink is the black one
    EXPECT_NE(DescribeStatusReply(reply).find("error: tray-not-set"), std::string::npos);
  }
}

// ---- the installed printer --------------------------------------------------------

class InstalledMonitor : public testing::Test {
 protected:
  InstalledMonitor() = default;
  // The machine's files in the empty folder `folder`.
  explicit InstalledMonitor(const fs::path& folder) : machine(folder) {}
  void SetUp() override { ASSERT_TRUE(machine.Installed()) << machine.Message(); }
  MonitorMachine machine;
};

TEST_F(InstalledMonitor, TheStatusLibraryAnswersFromTheSimulator) {
  auto status = machine.Status();
  WCHAR library[MAX_PATH] = {};
  EXPECT_EQ(status->QueryMonitorModule(library, MAX_PATH), 4);  // monitor version 2
  EXPECT_EQ(fs::path(Utf16ToUtf8(library)), machine.DriverFolder() / "libpravmon.so");
  ASSERT_GT(status->QueryFromMonitor(), 0);
  EXPECT_TRUE(status->WasReplyAccepted());
  EXPECT_EQ(LevelsOf(*status), "75,60,55,70,40,45");

  machine.SetState("State", "error");
  machine.SetState("Error", "tray-not-set");
  machine.SetState("Reply", "text");
  machine.SetInk("LC", "5");
  ASSERT_GT(status->QueryFromMonitor(), 0);
  BYTE code = 0;
  EXPECT_TRUE(status->GetErrorCode(&code));
  EXPECT_EQ(code, 0x1A);
  EXPECT_EQ(status->GetStatusFlags(), 1u << 4);  // light cyan low

  // A printer that gives no reply: nothing to parse.
  fs::remove(machine.StateFile());
  EXPECT_EQ(status->QueryFromMonitor(), 0);
  EXPECT_FALSE(status->WasReplyAccepted());
}

TEST_F(InstalledMonitor, PollingTheStoredReplyAndTheAgent) {
  auto status = machine.Status();
  // A reply two minutes old with flag 2 is parsed from the registry.
  SYSTEMTIME now{};
  GetLocalTime(&now);
  SYSTEMTIME stored = now;
  if (now.wHour > 0 || now.wMinute >= 2) {
    const int minutes = now.wHour * 60 + now.wMinute - 2;
    stored.wHour = static_cast<WORD>(minutes / 60);
    stored.wMinute = static_cast<WORD>(minutes % 60);
  }
  auto storeTime = [](const SYSTEMTIME& t) {
    BYTE bytes[16];
    const WORD fields[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    for (int i = 0; i < 8; ++i) StoreLE16(bytes + 2 * i, fields[i]);
    return MonitorMachine::SetBinary(u"QB_TIME", bytes, 16);
  };
  const std::string storedReply = "@BDC ST\r\nST:04;IQ:0A0B0C;\f";
  ASSERT_EQ(MonitorMachine::SetBinary(u"QB_STATUS", storedReply.data(), static_cast<DWORD>(storedReply.size())), 0);
  ASSERT_EQ(storeTime(stored), 0);
  const BYTE two[4] = {2, 0, 0, 0};
  ASSERT_EQ(MonitorMachine::SetBinary(u"QB_FLAG", two, 4), 0);
  EXPECT_EQ(status->Poll(), 0);
  EXPECT_EQ(LevelsOf(*status), "10,11,12");

  // The monitor's own flag with a fresh time: wait, start nothing.
  const BYTE three[4] = {3, 0, 0, 0};
  MonitorMachine::SetBinary(u"QB_FLAG", three, 4);
  EXPECT_EQ(status->Poll(), 1);
  EXPECT_EQ(MonitorMachine::Flag(), 3u);

  // A stale time starts the agent, which stores what the simulator answers.
  SYSTEMTIME stale = now;
  stale.wYear = static_cast<WORD>(now.wYear - 1);
  storeTime(stale);
  MonitorMachine::SetBinary(u"QB_FLAG", two, 4);
  EXPECT_EQ(status->Poll(), 1);
  ASSERT_EQ(MonitorMachine::WaitWhileFlag(0), 2u);
  EXPECT_EQ(status->Poll(), 0);
  EXPECT_EQ(LevelsOf(*status), "75,60,55,70,40,45");
  EXPECT_TRUE(fs::is_empty(machine.Temp()));  // the agent removed its request

  // A printer that does not answer: the agent says so, and polls wait.
  fs::remove(machine.StateFile());
  storeTime(stale);
  EXPECT_EQ(status->Poll(), 1);
  ASSERT_EQ(MonitorMachine::WaitWhileFlag(0), kAgentNoAnswerFlag);
  EXPECT_EQ(status->Poll(), 1);
  EXPECT_EQ(MonitorMachine::Flag(), kAgentNoAnswerFlag);
}

// Whatever reads the printer through the monitor, its reply becomes the
// driver's stored reply, which the driver's pages show for three minutes:
// the monitor's report as a person runs it, and the driver's own question
// before a job.
TEST_F(InstalledMonitor, EveryReplyTheMonitorReadsIsTheDriversStoredReply) {
  std::ostringstream out;
  std::string error;
  ASSERT_EQ(RunMonitorProgram({"/P", "Ondix DiscJet D1"}, machine.DriverFolder().string(), out, &error), 0) << error;
  EXPECT_EQ(MonitorMachine::Flag(), 2u);
  auto page = machine.Status();
  EXPECT_EQ(page->Poll(), 0) << "the stored reply is fresh";
  EXPECT_EQ(LevelsOf(*page), "75,60,55,70,40,45");

  machine.SetInk("BK", "30");
  machine.SetInk("LC", "5");
  ASSERT_GT(machine.Status()->QueryFromMonitor(), 0);
  page = machine.Status();
  EXPECT_EQ(page->Poll(), 0);
  EXPECT_EQ(LevelsOf(*page), "30,60,55,70,5,45");
  machine.SetInk("BK", "75");  // the printer is kept for the next tests
  machine.SetInk("LC", "40");
}

TEST_F(InstalledMonitor, ARequestFileKeepsAQuotedPrinterNameWhole) {
  const WString odd = u"Odd \"quoted\" Printer";
  CPrinterStatus status(u"Some Driver", odd.c_str(), InkSummary{}, machine.Handle());
  WCHAR name[MAX_PATH] = {};
  ASSERT_TRUE(status.WriteRefreshRequestFile(name, MAX_PATH));
  AgentRequest request;
  std::string error;
  ASSERT_TRUE(ReadRefreshRequest((machine.Temp() / Utf16ToUtf8(name)).string(), &request, &error)) << error;
  EXPECT_EQ(request.driver, u"Some Driver");
  EXPECT_EQ(request.printer, odd);

  std::ofstream(machine.Temp() / "bad.tmp") << "\"SOFTWARE\\Other\\x\"";
  EXPECT_FALSE(ReadRefreshRequest((machine.Temp() / "bad.tmp").string(), &request, &error));
  EXPECT_NE(error.find("bad.tmp: not a status request"), std::string::npos);
}

// ---- the programs -------------------------------------------------------------------

std::string WriteOptionFile(const fs::path& path, const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  std::ofstream(path, std::ios::binary) << bytes;
  return path.string();
}

TEST_F(InstalledMonitor, TheMonitorProgramReportsThePrinterFromItsOptionFile) {
  const std::string file =
      WriteOptionFile(machine.Temp() / "odi1.tmp", u"/P \"Ondix DiscJet D1\"\r\n/J \"7\"\r\n/OdM \"1\"");
  std::ostringstream out;
  std::string error;
  ASSERT_EQ(RunMonitorProgram({"/FU", file}, machine.DriverFolder().string(), out, &error), 0) << error;
  EXPECT_NE(out.str().find("state: ready"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("ink BK: 75%"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("job: 7"), std::string::npos);
  EXPECT_NE(out.str().find("monitor during the job: yes"), std::string::npos);
  EXPECT_FALSE(fs::exists(file));  // read and removed

  machine.SetState("State", "error");
  machine.SetState("Error", "tray-not-set");
  out.str("");
  ASSERT_EQ(RunMonitorProgram({"/P", "Ondix DiscJet D1", "/E"}, machine.DriverFolder().string(), out, &error), 0);
  EXPECT_NE(out.str().find("error: tray-not-set"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("monitoring: on"), std::string::npos);

  EXPECT_EQ(RunMonitorProgram({"/P", "Nobody"}, machine.DriverFolder().string(), out, &error), 1);
  EXPECT_EQ(RunMonitorProgram({"/X"}, machine.DriverFolder().string(), out, &error), 2);
  EXPECT_EQ(RunMonitorProgram({"/FU", (machine.Temp() / "gone.tmp").string()}, "", out, &error), 2);
  EXPECT_NE(error.find("gone.tmp: No such file or directory"), std::string::npos);
}

// A file the programs read that cannot be read (a folder in its place, a
// read that fails) is refused with the file and the system's reason and
// status 2, and stays as it was; a folder given as the monitor's profile
// is refused as well. (A folder, or a read that failed, ended pravmon,
// pravutil and pravhelper with SIGABRT, thrown by the stream their bytes
// were read through; pravmon took a folder for its profile and ended 0.)
TEST_F(InstalledMonitor, FilesTheProgramsCannotReadAreRefusedWithTheReason) {
  const std::string driverFolder = machine.DriverFolder().string();
  const struct {
    const char* reader;
    std::function<int(const fs::path& file, std::string* error)> run;
    bool reads;  // false: only looked at
  } readers[] = {
      {"pravmon's option file",
       [&](const fs::path& file, std::string* error) {
         std::ostringstream out;
         return RunMonitorProgram({"/FU", file.string()}, driverFolder, out, error);
       },
       true},
      {"pravutil's option file",
       [](const fs::path& file, std::string* error) {
         std::ostringstream out;
         return RunUtilityProgram({"/FU", file.string()}, out, error);
       },
       true},
      {"pravhelper's request",
       [&](const fs::path& file, std::string* error) {
         return RunStatusAgent({"*A", "libpravsm.so", file.filename().string(), "*T", "@"}, driverFolder, error);
       },
       true},
      {"pravmon's profile",
       [](const fs::path& file, std::string* error) {
         std::ostringstream out;
         return RunMonitorProgram({"/I:" + file.filename().string(), "/NP"}, file.parent_path().string(), out, error);
       },
       false},
  };
  const fs::path file = machine.Temp() / "odi9.tmp";
  for (const auto& r : readers) {
    SCOPED_TRACE(r.reader);
    fs::remove_all(file);
    fs::create_directory(file);
    std::string error;
    EXPECT_EQ(r.run(file, &error), 2);
    EXPECT_EQ(error, "cannot read " + file.string() + ": Is a directory");
    EXPECT_TRUE(fs::is_directory(file));
    if (!r.reads) continue;
    fs::remove_all(file);
    WriteOptionFile(file, u"/P \"Ondix DiscJet D1\"");
    const std::string told = testing_support::OutputOfChild([&] {
      // Every read of the whole file at once, as its reader reads it.
      if (!testing_support::FailCalls(SYS_read, EIO, 2, 65536)) return std::string("skip");
      std::string why;
      return std::to_string(r.run(file, &why)) + " " + why;
    });
    if (told == "skip") GTEST_SKIP() << "no seccomp filter";
    EXPECT_EQ(told, "2 cannot read " + file.string() + ": Input/output error");
    EXPECT_TRUE(fs::exists(file));
  }
}

TEST(ProgramOptionsTest, AQuoteInAValueCannotAddAnOption) {
  const fs::path folder = testing_support::FreshTestFolder("options");
  // As the driver writes it: the value escaped by the command-line rules.
  const std::string file = WriteOptionFile(folder / "odi.tmp", u"/P \"a\\\" /J \\\"5\"\r\n\r\n/odm \"0\"");
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(ReadProgramOptions({"/fu", file}, {"P", "J", "ODM"}, {}, &options, &error)) << error;
  EXPECT_EQ(options.Get("P"), "a\" /J \"5");
  EXPECT_FALSE(options.Has("J"));
  EXPECT_EQ(options.Get("ODM"), "0");
  EXPECT_FALSE(ReadProgramOptions({"/P"}, {"P"}, {}, &options, &error));
  EXPECT_EQ(error, "option /P needs a value");
}

TEST_F(InstalledMonitor, TheUtilityProgram) {
  std::ostringstream out;
  std::string error;
  const std::string file = WriteOptionFile(machine.Temp() / "odi2.tmp",
                                           u"/U \"2\" /P \"Ondix DiscJet D1\" /M \"Ondix DiscJet D1\" /D \"d\"");
  ASSERT_EQ(RunUtilityProgram({"/FU", file}, out, &error), 0) << error;
  EXPECT_FALSE(fs::exists(file));
  SimulatedPrinter state;
  char last[8] = {};
  GetPrivateProfileStringA("Printer", "LastUtility", "", last, 8, machine.StateFile().c_str());
  EXPECT_STREQ(last, "2");
  EXPECT_TRUE(LoadSimulatedPrinter(machine.StateFile(), &state, &error)) << error;

  const std::string values = (machine.Temp() / "values.txt").string();
  ASSERT_EQ(RunUtilityProgram({"/U", "14", "/P", "x", "/RN", "Software\\Ondix\\Kelt3\\Driver\\Ondix DiscJet D1", "/FN",
                               values},
                              out, &error),
            0)
      << error;
  std::ifstream in(values);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("QBAPI32=libpravmon.so\n"), std::string::npos) << text;
  EXPECT_NE(text.find("QBAPI_VERSION=4\n"), std::string::npos) << text;

  // A file that cannot be written is named with the reason, and nothing is
  // written (the reason was an error number).
  fs::create_directory(machine.Temp() / "values-folder");
  for (const auto& [file, reason] : {std::pair{machine.Temp() / "missing" / "values.txt", "No such file or directory"},
                                     std::pair{machine.Temp() / "values-folder", "Is a directory"}}) {
    EXPECT_EQ(RunUtilityProgram({"/U", "14", "/RN", "Software\\Ondix\\Kelt3\\Driver\\Ondix DiscJet D1", "/FN",
                                 file.string()},
                                out, &error),
              1);
    EXPECT_EQ(error, "cannot write " + file.string() + ": " + reason);
  }
  EXPECT_TRUE(fs::is_empty(machine.Temp() / "values-folder"));
  EXPECT_EQ(RunUtilityProgram({"/U", "4", "/P", "Ondix DiscJet D1"}, out, &error), 2);
  EXPECT_EQ(RunUtilityProgram({"/U", "1", "/P", "Nobody"}, out, &error), 1);
  EXPECT_EQ(RunUtilityProgram({"/U", "14", "/RN", "Software\\None", "/FN", values}, out, &error), 1);
}

TEST_F(InstalledMonitor, ProgramsAnswerHelpAndRefuseBadArguments) {
  struct Case {
    std::vector<std::string> arguments;
    DWORD exitCode;
  };
  const fs::path folder = machine.DriverFolder();
  // A folder where a file is read.
  fs::create_directory(machine.Temp() / "odi-folder");
  const std::string notAFile = (machine.Temp() / "odi-folder").string();
  const Case cases[] = {
      {{(folder / "pravmon").string(), "--help"}, 0},
      {{(folder / "pravmon").string(), "/Q"}, 2},
      // An empty profile name names none, not the program's folder.
      {{(folder / "pravmon").string(), "/I:"}, 2},
      {{(folder / "pravmon").string(), "/I:."}, 2},
      {{(folder / "pravmon").string(), "/FU", notAFile}, 2},
      {{(folder / "pravhelper").string(), "--help"}, 0},
      {{(folder / "pravhelper").string(), "*A", "libpravsm.so", "missing.tmp", "*T", "@"}, 2},
      {{(folder / "pravhelper").string(), "*A", "libpravsm.so", "odi-folder", "*T", "@"}, 2},
      {{(folder / "pravutil").string(), "--help"}, 0},
      {{(folder / "pravutil").string(), "/U", "99"}, 2},
      {{(folder / "pravutil").string(), "/FU", notAFile}, 2},
  };
  for (const Case& c : cases) {
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessFromArguments(c.arguments, "", &process)) << c.arguments[0];
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, c.exitCode) << c.arguments[0] << " " << c.arguments[1];
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// The driver starts the monitor's program for every print job, where it only
// reports: its window, and the toolkit under it, are a module loaded when it
// shows one, so the program itself names no toolkit library to link.
TEST_F(InstalledMonitor, TheMonitorProgramLinksNoWindowToolkit) {
  std::ifstream in(machine.DriverFolder() / "pravmon", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.find("libgtk-3.so"), std::string::npos);
  EXPECT_EQ(bytes.find("libgdk-3.so"), std::string::npos);
}

}  // namespace

// ---- the driver's settings on the installed printer ------------------------------

namespace {

class InstalledDriver : public InstalledMonitor {
 protected:
  using InstalledMonitor::InstalledMonitor;
  void SetUp() override {
    InstalledMonitor::SetUp();
    settings = CreateDriverSettings(nullptr, machine.Handle(), MonitorMachine::kPrinter, MonitorMachine::kPrinter);
    ASSERT_NE(settings, nullptr);
  }
  void TearDown() override { DeleteDriverSettings(settings); }

  static std::u16string ReadOptionFile(const std::u16string& path) {
    std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (bytes[i + 1] << 8)));
    return text;
  }

  CDriverSettings* settings = nullptr;
};

TEST_F(InstalledDriver, TheImportTakesTheSimulatorsReply) {
  BYTE headId[112];
  std::memset(headId, 0xEE, sizeof headId);
  LONG summary[5] = {};
  EXPECT_EQ(ApplyPrinterStatusToSettings(settings, headId, summary), 1);
  EXPECT_EQ(LoadLE32(headId), 0u);  // the printer reports no head data
  fs::remove(machine.StateFile());
  EXPECT_EQ(ApplyPrinterStatusToSettings(settings, headId, summary), 0);
}

// A reply the driver cannot read reaches none of its settings: the import
// says it took nothing and leaves the head record as it was given.
TEST_F(InstalledDriver, TheImportTakesNothingFromAReplyItRefuses) {
  machine.SetState("Reply", "damaged");
  BYTE headId[112];
  std::memset(headId, 0xEE, sizeof headId);
  LONG summary[5] = {};
  EXPECT_EQ(ApplyPrinterStatusToSettings(settings, headId, summary), 0);
  EXPECT_EQ(headId[0], 0xEE);
  EXPECT_EQ(summary[4], 0);
  machine.SetState("Reply", "binary");  // the printer is kept for the next tests
}

// A machine root and a folder for the machine's files (its temporary
// folder among them) of long paths wherever the checkout lies, in force
// while the object lives: the driver folder (spool/drivers of the root)
// and the option files (in temp of the files' folder) of a driver
// installed meanwhile each take some 235 of a path's 259 characters.
class DeepMachinePlace {
 protected:
  DeepMachinePlace() {
    setenv("KAVELO_ROOT", root.c_str(), 1);
    RegistryCloseHives();
  }
  ~DeepMachinePlace() {
    setenv("KAVELO_ROOT", oldRoot.c_str(), 1);
    setenv("TMPDIR", oldTemp.c_str(), 1);
    RegistryCloseHives();
  }

  const std::string oldRoot = std::getenv("KAVELO_ROOT");
  const std::string oldTemp = std::getenv("TMPDIR");
  const testing_support::DeepFolder root{220};
  const testing_support::DeepFolder files{220};
};

// The place is made before the machine and goes after it.
class DeeplyInstalledDriver : private DeepMachinePlace, public InstalledDriver {
 protected:
  DeeplyInstalledDriver() : InstalledDriver(files.Path()) {}
};

// Every command line names the driver folder, and most an option file as
// well: neither is cut.
TEST_F(DeeplyInstalledDriver, StatusMonitorCommandLines) {
  const std::string folder = machine.DriverFolder().string() + "/";
  WCHAR line[kMonitorCommandLineChars] = {};
  EXPECT_EQ(settings->LaunchStatusMonitor(line, kMonitorCommandLineChars, 1, nullptr), 4);
  EXPECT_EQ(Utf16ToUtf8(line), folder + "pravmon /I:\"pravmon.prf\" /NP");
  *line = 0;
  EXPECT_EQ(settings->LaunchStatusMonitor(line, kMonitorCommandLineChars, 5, nullptr), 4);
  EXPECT_EQ(*line, 0);
  EXPECT_EQ(settings->LaunchStatusMonitor(line, kMonitorCommandLineChars, 6, nullptr), 4);
  EXPECT_EQ(Utf16ToUtf8(line), folder + "libpravmon.so");

  struct Case {
    LONG kind;
    const LONG* job;
    std::u16string file;
  };
  const LONG job = 42;
  const Case cases[] = {
      {2, nullptr, u"/P \"Ondix DiscJet D1\""},
      {3, nullptr, u"/P \"Ondix DiscJet D1\"\r\n/E"},
      {7, nullptr, u"/P \"Ondix DiscJet D1\"\r\n\r\n/OdM \"1\""},
      {8, &job, u"/P \"Ondix DiscJet D1\"\r\n/J \"42\"\r\n/OdM \"0\""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(settings->LaunchStatusMonitor(line, kMonitorCommandLineChars, c.kind, c.job), 4) << c.kind;
    const std::vector<WString> parts = SplitCommandLine(WStringView(line));
    ASSERT_EQ(parts.size(), 3u) << c.kind;
    EXPECT_EQ(Utf16ToUtf8(parts[0]), folder + "pravmon");
    EXPECT_EQ(parts[1], u"/FU");
    EXPECT_EQ(ReadOptionFile(parts[2]), c.file) << c.kind;
    // The monitor program reads what the driver wrote.
    std::ostringstream out;
    std::string error;
    EXPECT_EQ(RunMonitorProgram({Utf16ToUtf8(parts[1]), Utf16ToUtf8(parts[2])}, machine.DriverFolder().string(), out,
                                &error),
              0)
        << error;
    EXPECT_NE(out.str().find("state: ready"), std::string::npos);
  }
  // The spooler-side form names the option "/ODM" and takes the printer by handle.
  ASSERT_EQ(BuildMonitorCommandLine(line, kMonitorCommandLineChars, machine.Handle(), 7, nullptr, settings), 4);
  EXPECT_EQ(ReadOptionFile(SplitCommandLine(WStringView(line))[2]), u"/P \"Ondix DiscJet D1\"\r\n\r\n/ODM \"1\"");
}

TEST_F(InstalledDriver, TheUtilityRunsOnThePrinter) {
  CUtilityLauncher launcher(settings);
  EXPECT_TRUE(launcher.IsToolPresent());
  EXPECT_EQ(launcher.RunUtilityKind(4, nullptr), 1);
  EXPECT_EQ(launcher.RunUtility14(nullptr, 1), 1);
  ASSERT_EQ(launcher.RunUtility2(), 0);
  char last[8] = {};
  for (int i = 0; i < 200 && !*last; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    GetPrivateProfileStringA("Printer", "LastUtility", "", last, 8, machine.StateFile().c_str());
  }
  EXPECT_STREQ(last, "2");

  SetSilentFlag(settings, 1);
  const std::u16string values = Utf8ToUtf16((machine.Temp() / "values.txt").string());
  ASSERT_EQ(launcher.RunUtility14(values.c_str(), 3), 0);  // waited for
  std::ifstream in(Utf16ToUtf8(values));
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("Silent=1\n"), std::string::npos) << text;
}

TEST_F(InstalledDriver, TheSharingProgramStartsWhenItIsInstalled) {
  WCHAR common[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, common, CSIDL_COMMON_APPDATA, TRUE));
  const fs::path folder = fs::path(Utf16ToUtf8(common)) / "Ondix" / "Plavik SSRP";
  fs::remove_all(folder);
  EXPECT_FALSE(OnSharedAttributeChanged(settings, TRUE));
  fs::create_directories(folder);
  // Any program of ours does as the sharing program: it is only started.
  fs::copy_file(machine.DriverFolder() / "pravutil", folder / "libpravprog.so", fs::copy_options::overwrite_existing);
  EXPECT_TRUE(OnSharedAttributeChanged(settings, FALSE));
  EXPECT_FALSE(LaunchProcess(u""));
  // A command line names its program in quotes when the path has blanks.
  EXPECT_TRUE(RunCommandLine(Utf8ToUtf16("\"" + (folder / "libpravprog.so").string() + "\" /IS").c_str(), 0));
  EXPECT_FALSE(RunCommandLine(Utf8ToUtf16((folder / "libpravprog.so").string() + " /IS").c_str(), 0));
}

}  // namespace
