// The command-line tools as a user meets them: --help prints the usage; a
// missing file, a folder, an empty file or a garbage file gets one line
// that names the file and the reason, a non-zero exit, and nothing written
// or installed.

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/types/WinError.h"
#include "platform/print/DevMode.h"
#include "platform/print/PortLock.h"
#include "platform/print/PrintJobStore.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/PrintKey.h"
#include "platform/print/PrinterStore.h"
#include "platform/print/WinSpool.h"
#include "platform/system/files/SharedLockFile.h"
#include "platform/system/kernelobjects/SharedMemoryName.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"
#include "platform/system/registry/Registry.h"
#include "testing/CountingPipe.h"
#include "testing/FileSizeLimit.h"
#include "testing/ProcView.h"
#include "testing/ScopedEnvironment.h"
#include "testing/ShortFolder.h"
#include "testing/SmallSharedObjectFolder.h"
#include "testing/TestOutput.h"
#include "testing/UnreadableFiles.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  int exitCode;
  std::string out;
  std::string err;
  long peakKiB = 0;  // the most memory the tool had resident
};

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The longest a tool may take on any of these inputs before the test calls
// it stuck: far beyond what any of them needs, so that only a tool that
// waits for ever reaches it.
constexpr auto kStuck = std::chrono::seconds(60);

// Where a tool runs: the folder it is started in (the test's own when
// empty), how it sees /proc (a view other than the machine's own needs a
// test that runs as root), whether it runs in a pid namespace of its own
// as process 1 there, as `unshare -p -f --mount-proc` starts it (a user's
// containers and sandboxed programs run so; root only), and the name its
// standard output and error files begin with, apart from other runs at
// the same time.
struct RunPlace {
  fs::path folder;
  testing_support::ProcView proc = testing_support::ProcView::kAsMounted;
  bool ownPidNamespace = false;
  std::string outputs = "std";
};

// Runs a tool with its own machine and settings folders under `home`, its
// standard input a pipe that `piped` (a file) is written into, the open
// pipe `input`, or nothing, as the user `user` when it is not 0 (a test
// that runs as root), at `place`; `tool` is its path, or a path from the
// folder it is started in. A tool that has not ended within kStuck is
// killed, with its children, and answers exit code -1 and why.
ToolRun RunTool(const fs::path& home, const std::string& tool, const std::vector<std::string>& args,
                const std::string& piped = "", uid_t user = 0, int input = -1, const RunPlace& place = {}) {
  std::string command = std::string(place.ownPidNamespace ? "exec unshare -p -f --mount-proc " : "exec ") +
                        "env KAVELO_ROOT='" + (home / "root").string() + "' XDG_CONFIG_HOME='" +
                        (home / "config").string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' '" + tool + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  const fs::path out = home / (place.outputs + "out"), err = home / (place.outputs + "err");
  command += " > '" + out.string() + "' 2> '" + err.string() + "'";
  if (!piped.empty()) {
    command = "cat '" + piped + "' | " + command;
  } else if (input < 0) {
    command += " < /dev/null";
  }
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    if (input >= 0 && dup2(input, STDIN_FILENO) < 0) _exit(125);
    if (!testing_support::SeeProcAs(place.proc).empty()) _exit(123);
    if (!place.folder.empty() && chdir(place.folder.c_str()) != 0) _exit(124);
    if (user != 0 && (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0)) _exit(126);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (child < 0) return {-1, "", "cannot start " + tool};
  setpgid(child, child);
  const auto until = std::chrono::steady_clock::now() + kStuck;
  int status = 0;
  rusage usage {};
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      return {-1, Read(out), tool + " had not ended after 60 s and was killed"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err), usage.ru_maxrss};
}

// The user nobody's id, another user for a test that runs as root.
constexpr uid_t kAnotherUser = 65534;

// Lets another user into the folders of a run of `home` and gives it the
// tool's folders there (for what the tool says, its settings and its
// temporary files); `machineToo` gives it the machine as well, which a
// machine's administrator would do to share it with that user (root may
// write in it all the same).
void OpenToAnotherUser(const fs::path& home, bool machineToo) {
  for (fs::path folder = home; folder != testing_support::TestOutputFolder().parent_path();
       folder = folder.parent_path()) {
    fs::permissions(folder, fs::perms::others_exec, fs::perm_options::add);
  }
  for (const fs::path& own : {home, home / "config", home / "data", home / "tmp"}) {
    fs::create_directories(own);
    ASSERT_EQ(chown(own.c_str(), kAnotherUser, kAnotherUser), 0) << std::strerror(errno);
  }
  // The user's own settings are the user's whole, whoever made them (the
  // printer set-up made them as root).
  for (const fs::path& own : {home / "config", home / "data"}) {
    for (const auto& entry : fs::recursive_directory_iterator(own)) {
      ASSERT_EQ(lchown(entry.path().c_str(), kAnotherUser, kAnotherUser), 0) << entry.path();
    }
  }
  if (machineToo) {
    for (const auto& entry : fs::recursive_directory_iterator(home / "root")) {
      ASSERT_EQ(lchown(entry.path().c_str(), kAnotherUser, kAnotherUser), 0) << entry.path();
    }
    ASSERT_EQ(chown((home / "root").c_str(), kAnotherUser, kAnotherUser), 0);
  }
  // What the set-up said, in the files the tool's output goes to next.
  fs::remove(home / "stdout");
  fs::remove(home / "stderr");
}

// Whether anything read from the file while `run` ran, as the system tells
// its reads (inotify): a file refused by its size alone is never read.
bool ReadFrom(const fs::path& file, const std::function<void()>& run) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0) << std::strerror(errno);
  EXPECT_GE(inotify_add_watch(watch, file.c_str(), IN_ACCESS), 0) << std::strerror(errno);
  run();
  alignas(inotify_event) char events[4096];
  const bool read = ::read(watch, events, sizeof events) > 0;
  close(watch);
  return read;
}

// Whether anything was made in the folder while `run` ran, as the system
// tells it (inotify), even what was removed again before it ended.
bool MadeIn(const fs::path& folder, const std::function<void()>& run) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0) << std::strerror(errno);
  EXPECT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0) << std::strerror(errno);
  run();
  alignas(inotify_event) char events[4096];
  const bool made = ::read(watch, events, sizeof events) > 0;
  close(watch);
  return made;
}

// The files and folders a run left in the folder, its own output aside.
std::vector<std::string> Left(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout" && name != "stderr") names.push_back(fs::relative(entry.path(), folder).string());
  }
  return names;
}

struct Tool {
  const char* name;
  const char* path;
  // The arguments for an input, given the folder for outputs.
  std::vector<std::string> (*args)(const std::string& input, const fs::path& outputs);
  const char* garbageSays;
};

const Tool kTools[] = {
    {"spooldump", SPOOLDUMP, [](const std::string& input, const fs::path&) { return std::vector<std::string>{input}; },
     "unknown record 0x67 at offset 0"},
    {"modelcap-build", MODELCAP_BUILD,
     [](const std::string& input, const fs::path& outputs) {
       return std::vector<std::string>{input, (outputs / "out.cfg").string()};
     },
     "line 1: "},
    {"kavelo-rc", KAVELO_RC,
     [](const std::string& input, const fs::path& outputs) {
       return std::vector<std::string>{"-o", (outputs / "out.res").string(), "-d", (outputs / "out.d").string(), input};
     },
     "error: "},
    {"port2png", PORT2PNG,
     [](const std::string& input, const fs::path& outputs) {
       return std::vector<std::string>{"-o", (outputs / "sheet").string(), input};
     },
     "no PWG Raster data"},
    {"kavelo-render", KAVELO_RENDER,
     [](const std::string& input, const fs::path& outputs) {
       return std::vector<std::string>{input, (outputs / "face.png").string()};
     },
     "the file is damaged"},
    {"kavelo-print", KAVELO_PRINT,
     [](const std::string& input, const fs::path& outputs) {
       return std::vector<std::string>{"--spool-stream", (outputs / "job.spl").string(), input};
     },
     "the file is damaged"},
    {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT,
     [](const std::string& input, const fs::path& outputs) {
       return std::vector<std::string>{input, (outputs / "photo.png").string()};
     },
     "not a PNG or JPEG picture"},
};

class ToolCommandLine : public testing::Test {
 protected:
  testing_support::ScratchFolder scratch{"cli"};
  fs::path Input(const char* name, const std::string& content) const {
    const fs::path path = scratch.Path() / "inputs" / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

}  // namespace

TEST_F(ToolCommandLine, HelpPrintsTheUsage) {
  for (const char* tool : {SPOOLDUMP, MODELCAP_BUILD, KAVELO_RC, KAVELO_PRINTER_SETUP, PORT2PNG, KAVELO_RENDER,
                           KAVELO_PRINT, KAVELO_PHOTO_CORRECT, KAVELO_MAKE_SAMPLES}) {
    const ToolRun run = RunTool(scratch.Path(), tool, {"--help"});
    EXPECT_EQ(run.exitCode, 0) << tool;
    EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << tool << ": " << run.out;
    EXPECT_EQ(run.err, "") << tool;
  }
}

// "--" ends the options of every tool, as of the standard tools: a file
// whose name begins with '-' is named after it, and so is "--help".
TEST_F(ToolCommandLine, DoubleDashEndsTheOptionsOfEveryTool) {
  const fs::path inputs = Input("-garbage.txt", "garbage \x01\x02 not what any tool reads\n").parent_path();
  for (const Tool& tool : kTools) {
    const fs::path outputs = scratch.Path() / tool.name / "dash";
    fs::create_directories(outputs);
    for (const std::string input : {"-garbage.txt", "--help"}) {
      std::vector<std::string> args = tool.args(input, outputs);
      args.insert(std::find(args.begin(), args.end(), input), "--");
      const ToolRun run = RunTool(outputs, tool.path, args, "", 0, -1, RunPlace{inputs});
      const std::string label = std::string(tool.name) + " -- " + input + ": " + run.err;
      EXPECT_EQ(run.exitCode, 1) << label;
      EXPECT_NE(run.err.find(input), std::string::npos) << label;
      EXPECT_NE(run.err.find(input == "--help" ? "No such file or directory" : tool.garbageSays), std::string::npos)
          << label;
      EXPECT_EQ(run.out, "") << label;
      EXPECT_EQ(Left(outputs), std::vector<std::string>{}) << label;
    }
  }
  // The tools that take a folder.
  fs::create_directories(inputs / "-samples");
  fs::create_directories(inputs / "-driver");
  const fs::path home = scratch.Path() / "dash-folders";
  fs::create_directories(home);
  const ToolRun samples = RunTool(home, KAVELO_MAKE_SAMPLES, {"--", "-samples"}, "", 0, -1, RunPlace{inputs});
  EXPECT_EQ(samples.exitCode, 0) << samples.err;
  EXPECT_TRUE(fs::exists(inputs / "-samples" / "Sample1.kvt"));
  const ToolRun setup = RunTool(home, KAVELO_PRINTER_SETUP, {"--", "-driver"}, "", 0, -1, RunPlace{inputs});
  EXPECT_EQ(setup.exitCode, 1);
  EXPECT_NE(setup.err.find("-driver/discjet-d1.ini: No such file or directory"), std::string::npos) << setup.err;
}

TEST_F(ToolCommandLine, BadInputsGetOneLineNamingTheFileAndTheReasonAndNothingIsWritten) {
  const fs::path folder = scratch.Path() / "inputs" / "folder";
  fs::create_directories(folder);
  const struct {
    const char* kind;
    std::string input;
    const char* reason;  // null: the tool's own for garbage
  } inputs[] = {
      {"missing", (scratch.Path() / "inputs" / "missing.txt").string(), "No such file or directory"},
      {"folder", folder.string(), "Is a directory"},
      {"empty", Input("empty.txt", "").string(), "the file is empty"},
      {"garbage", Input("garbage.txt", "garbage \x01\x02 not what any tool reads\n").string(), nullptr},
  };
  for (const Tool& tool : kTools) {
    for (const auto& input : inputs) {
      const fs::path outputs = scratch.Path() / tool.name / input.kind;
      fs::create_directories(outputs);
      const ToolRun run = RunTool(outputs, tool.path, tool.args(input.input, outputs));
      const std::string label = std::string(tool.name) + " on a " + input.kind + " file: " + run.err;
      EXPECT_EQ(run.exitCode, 1) << label;
      EXPECT_EQ(run.err.rfind(std::string(tool.name) == "kavelo-rc" && !input.reason ? input.input : tool.name, 0), 0u)
          << label;
      EXPECT_NE(run.err.find(input.input), std::string::npos) << label;
      EXPECT_NE(run.err.find(input.reason ? input.reason : tool.garbageSays), std::string::npos) << label;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << label << " (one line)";
      EXPECT_EQ(Left(outputs), std::vector<std::string>{}) << label;
    }
  }
}

// The readers of print data take no more than a print job can hold: a
// device that never ends and a file larger than any job are refused with
// a reason, before they are read.
TEST_F(ToolCommandLine, ReadersOfPrintDataRefuseInputsNoJobCanHold) {
  const fs::path huge = scratch.Path() / "inputs" / "huge.prn";
  fs::create_directories(huge.parent_path());
  std::ofstream(huge) << "RaS2";
  fs::resize_file(huge, (std::uintmax_t{1} << 32) + 1);  // sparse: takes no room
  const struct {
    std::string input;
    const char* reason;
  } inputs[] = {
      {"/dev/zero", "it is a device, not a file"},
      {huge.string(), "larger than 4294967295 bytes, more than the format can hold"},
  };
  for (const Tool& tool : kTools) {
    if (std::string(tool.name) != "spooldump" && std::string(tool.name) != "port2png") continue;
    for (const auto& input : inputs) {
      const fs::path outputs = scratch.Path() / tool.name / "huge";
      fs::create_directories(outputs);
      const ToolRun run = RunTool(outputs, tool.path, tool.args(input.input, outputs));
      const std::string label = std::string(tool.name) + " on " + input.input + ": " + run.err;
      EXPECT_EQ(run.exitCode, 1) << label;
      EXPECT_EQ(run.err, std::string(tool.name) + ": cannot read " + input.input + ": " + input.reason + "\n") << label;
      EXPECT_EQ(Left(outputs), std::vector<std::string>{}) << label;
    }
  }
  fs::remove(huge);
}

// A named pipe that no program writes into is refused at once, not waited
// on for ever; a file larger than any input of its kind is refused by its
// size before any of it is read (a sparse file: it takes no room).
TEST_F(ToolCommandLine, ReadersRefuseAPipeNobodyWritesAndAFileLargerThanTheirFormat) {
  const fs::path fifo = scratch.Path() / "inputs" / "fifo";
  const fs::path huge = scratch.Path() / "inputs" / "huge.txt";
  fs::create_directories(fifo.parent_path());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  std::ofstream(huge) << "#";
  fs::resize_file(huge, std::uintmax_t{2} << 30);
  const std::string fromAPipe = "nothing was written into the pipe";
  const std::string tooLarge = "bytes, more than the format can hold";
  const struct {
    const char* tool;
    const char* path;
    std::vector<std::string> (*args)(const std::string& input, const fs::path& outputs);
    std::string onAPipe;
    bool hugeIsTooLarge;  // the 2 GB file passes the format's limit
  } cases[] = {
      {"spooldump", SPOOLDUMP, kTools[0].args, fromAPipe, false},
      {"port2png", PORT2PNG, kTools[3].args, fromAPipe, false},
      {"modelcap-build", MODELCAP_BUILD, kTools[1].args, fromAPipe, true},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT,
       [](const std::string& input, const fs::path& outputs) {
         const fs::path picture = fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "tools/photo-correct/tests/data/tiny.png";
         return std::vector<std::string>{"--data-file", input, picture.string(), (outputs / "photo.png").string()};
       },
       "it is a pipe, not a file", true},
  };
  for (const auto& c : cases) {
    const fs::path outputs = scratch.Path() / c.tool / "fifo";
    fs::create_directories(outputs);
    ToolRun run = RunTool(outputs, c.path, c.args(fifo.string(), outputs));
    EXPECT_EQ(run.exitCode, 1) << c.tool << " on a pipe: " << run.err;
    EXPECT_EQ(run.err, std::string(c.tool) + ": cannot read " + fifo.string() + ": " + c.onAPipe + "\n");
    EXPECT_EQ(Left(outputs), std::vector<std::string>{}) << c.tool;
    if (!c.hugeIsTooLarge) continue;
    EXPECT_FALSE(ReadFrom(huge, [&] { run = RunTool(outputs, c.path, c.args(huge.string(), outputs)); }))
        << c.tool << " read the huge file";
    EXPECT_EQ(run.exitCode, 1) << c.tool << " on a huge file: " << run.err;
    EXPECT_EQ(run.err.rfind(std::string(c.tool) + ": cannot read " + huge.string() + ": larger than ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(tooLarge), std::string::npos) << run.err;
    EXPECT_EQ(Left(outputs), std::vector<std::string>{}) << c.tool;
  }
  fs::remove(huge);
}

// A document or a picture given as a pipe is looked at by its first bytes
// before the rest is read: a pipe that does not start as one (of zeros,
// more than any look at a start needs) is refused at once as what it is
// not, having taken little more than the pipe holds, and leaves nothing.
TEST_F(ToolCommandLine, ReadersOfADocumentOrAPictureRefuseAPipeThatStartsAsNoneAtOnce) {
  constexpr std::uint64_t kOffered = std::uint64_t{64} << 20;
  constexpr std::uint64_t kMostTaken = std::uint64_t{1} << 20;
  const std::string notALabel = "This is not an Ondix Kavelo file or the file is damaged.";
  const struct {
    const char* tool;
    const char* path;
    std::vector<std::string> (*args)(const std::string& input, const fs::path& outputs);
    std::string says;
  } cases[] = {
      {"kavelo-print", KAVELO_PRINT, kTools[5].args, notALabel},
      {"kavelo-render", KAVELO_RENDER, kTools[4].args, notALabel},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, kTools[6].args, "not a PNG or JPEG picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    const fs::path outputs = scratch.Path() / c.tool / "zeros";
    fs::create_directories(outputs);
    testing_support::CountingPipe zeros("", kOffered);
    const ToolRun run = RunTool(outputs, c.path, c.args("/dev/stdin", outputs), "", 0, zeros.ReadEnd());
    const std::uint64_t taken = zeros.Taken();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string(c.tool) + ": cannot read /dev/stdin: " + c.says + "\n");
    EXPECT_LT(taken, kMostTaken) << "of " << kOffered << " bytes";
    EXPECT_EQ(Left(outputs), std::vector<std::string>{});
  }
}

// A model source of nothing but comments holds no model: it builds no file.
TEST_F(ToolCommandLine, AModelSourceWithNoModelBuildsNoFile) {
  const std::string source = Input("comments.cap.txt", "# a model to come\n\n# nothing yet\n").string();
  const fs::path outputs = scratch.Path() / "no-model";
  fs::create_directories(outputs);
  const ToolRun run = RunTool(outputs, MODELCAP_BUILD, {source, (outputs / "out.cfg").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "modelcap-build: " + source + ": no model in it: it holds no record, only comments and blank lines\n");
  EXPECT_EQ(Left(outputs), std::vector<std::string>{});
}

// A model source cut in the middle of a record (its last line has no line
// end) could build a model short of what the cut took: it builds no file.
TEST_F(ToolCommandLine, AModelSourceCutInARecordBuildsNoFile) {
  const std::string source = Input("cut.cap.txt", "model ink_word=6\ninkset codes=01,02\npaper size=9 width=29").string();
  const fs::path outputs = scratch.Path() / "cut-model";
  fs::create_directories(outputs);
  const ToolRun run = RunTool(outputs, MODELCAP_BUILD, {source, (outputs / "out.cfg").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err,
            "modelcap-build: " + source + ": line 3: the record is cut short: the source ends before its line does\n");
  EXPECT_EQ(Left(outputs), std::vector<std::string>{});
}

// A printer's model source cut at the end of a line, before its print
// modes, reads as a shorter source: it builds no file, naming its last line
// and what it lacks.
TEST_F(ToolCommandLine, AModelSourceCutBeforeItsModeLinesBuildsNoFile) {
  std::ifstream shipped(std::string(std::getenv("KAVELO_SOURCE_DIR")) + "/data/model/discjet-d1.cap.txt");
  const std::string whole(std::istreambuf_iterator<char>(shipped), {});
  const std::string cut = whole.substr(0, whole.find("\nmode240 ") + 1);
  const std::string source = Input("before-modes.cap.txt", cut).string();
  const fs::path outputs = scratch.Path() / "model-before-modes";
  fs::create_directories(outputs);
  const ToolRun run = RunTool(outputs, MODELCAP_BUILD, {source, (outputs / "out.cfg").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "modelcap-build: " + source + ": line " + std::to_string(std::count(cut.begin(), cut.end(), '\n')) +
                         ": the source ends before the model is whole: it has no mode240 or mode records\n");
  EXPECT_EQ(Left(outputs), std::vector<std::string>{});
}

// The readers of print data read a long input in pieces as they go: a
// gigabyte of a spool stream's pass-through data, or of other bytes before
// a port file's sheet, costs them a small part of that in memory (sparse
// files: they take no room).
TEST_F(ToolCommandLine, ReadersOfPrintDataHoldLittleOfALongInput) {
  constexpr std::uint64_t kLong = std::uint64_t{1} << 30;
  constexpr long kMostKiB = 256 * 1024;
  const fs::path folder = scratch.Path() / "inputs";
  fs::create_directories(folder);
  // One pass-through record of all the stream: its kind, then the length
  // of its data at 4, in a head of 16 bytes.
  const fs::path stream = folder / "long.spl";
  std::string head(16, '\0');
  head[0] = 0x17;
  for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<char>((kLong - 16) >> (8 * i));
  std::ofstream(stream, std::ios::binary) << head;
  fs::resize_file(stream, kLong);
  // A sheet of one grey pixel after the gigabyte: the sync word, the page
  // header (big-endian fields) and one line of one run.
  const fs::path port = folder / "long.prn";
  std::string sheet = std::string("RaS2PwgRaster") + std::string(1796 - 9, '\0');
  // Resolution, width, height, bits a pixel, bytes a line, grey.
  const std::pair<std::size_t, std::uint32_t> fields[] = {{276, 300}, {280, 300}, {372, 1}, {376, 1},
                                                          {388, 8},   {392, 1},   {400, 18}};
  for (const auto& [at, value] : fields) {
    for (int i = 0; i < 4; ++i) sheet[4 + at + i] = static_cast<char>(value >> (24 - 8 * i));
  }
  sheet += std::string("\x00\x00\x80", 3);
  std::ofstream(port, std::ios::binary).close();
  fs::resize_file(port, kLong);
  std::ofstream(port, std::ios::binary | std::ios::in | std::ios::ate) << sheet;
  const fs::path outputs = scratch.Path() / "long";
  fs::create_directories(outputs);
  const struct {
    const char* tool;
    ToolRun run;
    std::string out;
  } cases[] = {
      {"spooldump", RunTool(outputs, SPOOLDUMP, {stream.string()}),
       "00000000 17 " + std::to_string(kLong) + "  pass-through " + std::to_string(kLong - 16) + " bytes\n"},
      {"port2png", RunTool(outputs, PORT2PNG, {"-o", (outputs / "sheet").string(), port.string()}),
       (outputs / "sheet").string() + "-1.png: 1 x 1 at 300 x 300 dpi\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.run.exitCode, 0) << c.tool << ": " << c.run.err;
    EXPECT_EQ(c.run.out, c.out) << c.tool;
    EXPECT_LT(c.run.peakKiB, kMostKiB) << c.tool << " held " << c.run.peakKiB << " KiB";
  }
  fs::remove(stream);
  fs::remove(port);
}

// An output folder that is not there is told before the long work, with
// the file and the reason.
TEST_F(ToolCommandLine, AnOutputThatCannotBeWrittenIsToldFirst) {
  const std::string input = Input("sheets.prn", "RaS2 not decoded").string();
  const std::string missing = (scratch.Path() / "missing" / "dir" / "x").string();
  const ToolRun run = RunTool(scratch.Path(), PORT2PNG, {"-o", missing, input});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "port2png: cannot write " + missing + "-1.png: No such file or directory\n");
}

// An output that exists already stays as it was when the tool fails.
TEST_F(ToolCommandLine, AFailedRunLeavesTheOldOutput) {
  const fs::path outputs = scratch.Path() / "old";
  fs::create_directories(outputs);
  std::ofstream(outputs / "out.cfg") << "old model file";
  std::ofstream(outputs / "out.res") << "old bundle";
  const std::string garbage = Input("garbage.txt", "garbage\n").string();
  EXPECT_EQ(RunTool(outputs, MODELCAP_BUILD, {garbage, (outputs / "out.cfg").string()}).exitCode, 1);
  EXPECT_EQ(RunTool(outputs, KAVELO_RC, {"-o", (outputs / "out.res").string(), garbage}).exitCode, 1);
  EXPECT_EQ(Read(outputs / "out.cfg"), "old model file");
  EXPECT_EQ(Read(outputs / "out.res"), "old bundle");
  EXPECT_EQ(Left(outputs).size(), 2u) << "no temporary file left behind";
}

// The resource compiler refuses a folder to look in that is not there or
// is no folder, and an output or dependency file that cannot be written,
// before it writes anything. (A missing -I folder compiled with status 0;
// a dependency file in a missing folder ended with 1 and left the bundle
// written.)
TEST_F(ToolCommandLine, TheResourceCompilerRefusesFoldersAndOutputsItCannotUseAndWritesNothing) {
  const std::string script = Input("one.rc", "1 RCDATA BEGIN 1 END\n").string();
  const std::string file = Input("file.txt", "x").string();
  const fs::path outputs = scratch.Path() / "rc-refused";
  const std::string bundle = (outputs / "x.res").string();
  const std::string missing = (scratch.Path() / "missing").string();
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"-I", missing, "-o", bundle, script}, "cannot read " + missing + ": No such file or directory"},
      {{"-I" + missing, "-o", bundle, script}, "cannot read " + missing + ": No such file or directory"},
      {{"-I", file, "-o", bundle, script}, "cannot read " + file + ": Not a directory"},
      {{"-d", missing + "/o.d", "-o", bundle, script}, "cannot write " + missing + "/o.d: No such file or directory"},
      {{"-d", (outputs / "x.d").string(), "-o", missing + "/x.res", script},
       "cannot write " + missing + "/x.res: No such file or directory"},
  };
  for (const auto& c : cases) {
    std::string given;
    for (const std::string& arg : c.args) given += " " + arg;
    SCOPED_TRACE(given);
    fs::remove_all(outputs);
    fs::create_directories(outputs);
    const ToolRun run = RunTool(outputs, KAVELO_RC, c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kavelo-rc: " + c.says + "\n");
    EXPECT_EQ(Left(outputs), std::vector<std::string>{});
  }
}

// The printer set-up takes a folder: a missing one, a file in its place, an
// empty one or one of garbage is refused before the machine is touched.
TEST_F(ToolCommandLine, ThePrinterSetUpInstallsNothingFromABadFolder) {
  const fs::path garbageFolder = scratch.Path() / "inputs" / "garbage-driver";
  fs::create_directories(garbageFolder);
  for (const char* name : {"discjet-d1.ini", "discjet-d1.cfg", "libpravgfx.so", "libpravui.so"})
    std::ofstream(garbageFolder / name) << "garbage " << name;
  fs::create_directories(scratch.Path() / "inputs" / "empty-folder");
  const struct {
    const char* kind;
    std::string folder;
    std::string says;
  } folders[] = {
      {"missing", (scratch.Path() / "inputs" / "none").string(), "No such file or directory"},
      {"file", Input("file.txt", "x").string(), "Not a directory"},
      {"empty", (scratch.Path() / "inputs" / "empty-folder").string(), "discjet-d1.ini: No such file or directory"},
      {"garbage", garbageFolder.string(), "discjet-d1.ini: not a driver data file"},
  };
  for (const auto& c : folders) {
    const fs::path home = scratch.Path() / "setup" / c.kind;
    fs::create_directories(home);
    const ToolRun run = RunTool(home, KAVELO_PRINTER_SETUP, {c.folder});
    EXPECT_EQ(run.exitCode, 1) << c.kind;
    EXPECT_EQ(run.err.rfind("kavelo-printer-setup: ", 0), 0u) << c.kind << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.kind << ": " << run.err;
    EXPECT_EQ(Left(home), std::vector<std::string>{}) << c.kind << ": no registry or settings made";
  }
}

// The samples are written only into a folder that is there.
TEST_F(ToolCommandLine, TheSamplesGoOnlyIntoAFolderThatIsThere) {
  const struct {
    const char* kind;
    std::string folder;
    const char* says;
  } folders[] = {
      {"missing", (scratch.Path() / "inputs" / "none").string(), "No such file or directory"},
      {"file", Input("file.txt", "x").string(), "Not a directory"},
  };
  for (const auto& c : folders) {
    const fs::path home = scratch.Path() / "samples" / c.kind;
    fs::create_directories(home);
    const ToolRun run = RunTool(home, KAVELO_MAKE_SAMPLES, {c.folder});
    EXPECT_EQ(run.exitCode, 1) << c.kind;
    EXPECT_EQ(run.err, "kavelo-make-samples: cannot write into " + c.folder + ": " + c.says + "\n") << c.kind;
    EXPECT_FALSE(fs::exists(c.folder + "/Sample1.kvt")) << c.kind;
  }
}

namespace {

// Our printer installed in `home` as the printer set-up installs it.
ToolRun InstallPrinter(const fs::path& home) {
  const fs::path driver = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
  return RunTool(home, KAVELO_PRINTER_SETUP, {driver.string()});
}

// A machine with our printer installed as the printer set-up installs it,
// once for all its tests.
class PrintingMachine : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(Home());
    fs::create_directories(Home());
    const ToolRun setup = InstallPrinter(Home());
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
  }
  static fs::path Home() { return testing_support::TestOutputFolder() / "printing-machine"; }
  // kavelo-print on the machine.
  static ToolRun Print(const std::vector<std::string>& args) { return RunTool(Home(), KAVELO_PRINT, args); }
  // The printer's port file: what reached the printer.
  static std::string PortFile() {
    for (const auto& entry : fs::recursive_directory_iterator(Home() / "root")) {
      if (entry.path().extension() == ".prn") return Read(entry.path());
    }
    return {};
  }
};

std::string Fixture(const char* name) { return (fs::path(std::getenv("KAVELO_TEST_DATA")) / name).string(); }

std::string Sample(const char* name) {
  return (fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "data" / "samples" / name).string();
}

// The DEVMODE a spool stream's job record carries, after its 4-byte head
// and the 2396-byte job settings block.
DEVMODEW StreamDevMode(const std::string& stream) {
  DEVMODEW dm{};
  constexpr std::size_t kDevModeAt = 4 + 2396;
  if (stream.size() >= kDevModeAt + sizeof dm) std::memcpy(&dm, stream.data() + kDevModeAt, sizeof dm);
  return dm;
}

}  // namespace

// Prints of one user at once, each from a pid namespace of its own, where
// it is process 1 and the ids of its threads are those of the others'
// threads too, share the machine's named objects as prints on the host
// do: each waits for the others where it must, and ends whole. The port
// takes one job at a time, so each round's port file is one print whole.
// (A jacket in Draft quality, the cheapest print: its job takes every
// named object a disc label's does.)
TEST_F(PrintingMachine, PrintsOfOneUserAtOnceEachFromAPidNamespaceOfItsOwnEndWhole) {
  if (geteuid() != 0) GTEST_SKIP() << "pid namespaces are only to be had as root";
  const std::vector<std::string> job = {"--quality", "Draft", Fixture("jacket.kv4")};
  ASSERT_EQ(Print(job).exitCode, 0);
  const std::string alone = PortFile();
  ASSERT_FALSE(alone.empty());
  constexpr int kPrints = 6;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    std::vector<ToolRun> runs(kPrints);
    std::vector<std::thread> prints;
    for (int i = 0; i < kPrints; ++i) {
      prints.emplace_back([&runs, &job, i] {
        runs[i] = RunTool(Home(), KAVELO_PRINT, job, "", 0, -1,
                          RunPlace{{}, testing_support::ProcView::kAsMounted, true, "print" + std::to_string(i)});
      });
    }
    for (std::thread& print : prints) print.join();
    for (int i = 0; i < kPrints; ++i) {
      EXPECT_EQ(runs[i].exitCode, 0) << "print " << i + 1 << ": " << runs[i].err;
      EXPECT_EQ(runs[i].err, "") << "print " << i + 1;
    }
    EXPECT_TRUE(PortFile() == alone) << "the port file is not one print whole";
  }
  // The machine as the other tests find it: nothing printed.
  for (int i = 0; i < kPrints; ++i) {
    for (const char* stream : {"out", "err"}) fs::remove(Home() / ("print" + std::to_string(i) + stream));
  }
  for (const auto& entry : fs::recursive_directory_iterator(Home() / "root")) {
    if (entry.path().extension() == ".prn") fs::remove(entry.path());
  }
}

// An empty name given for a file or a folder names none, and every tool
// refuses it as the system refuses it, with one line, status 1 and nothing
// written: the tools take it neither for a name not given nor for a folder
// whose files' names are joined to it. (The build's picture generators
// wrote their pictures into the root folder, which root may write in,
// taking "" and "/stamp1.bmp" for a file there, and ended with status 0;
// kavelo-make-browser-data wrote into the folder it ran in; kavelo-rc took
// an empty dependency file for none and looked in the root folder for the
// files of its script; port2png took an empty prefix for none; kavelo-print
// printed where it was to write a spool stream; kavelo-photo-correct took
// an empty profile for none; and kavelo-render and kavelo-print took an
// empty document for a missing argument.) The tools run as another user,
// who may not write in the root folder, in a folder of their own.
TEST_F(ToolCommandLine, AnEmptyNameForAFileOrAFolderIsRefusedAndNothingIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const fs::path home = scratch.Path() / "empty-names";
  const fs::path folder = home / "runs-in";
  fs::create_directories(folder);
  ASSERT_NO_FATAL_FAILURE(OpenToAnotherUser(home, false));
  ASSERT_EQ(chown(folder.c_str(), kAnotherUser, kAnotherUser), 0) << std::strerror(errno);
  const fs::path source = fs::path(std::getenv("KAVELO_SOURCE_DIR"));
  const std::string sample = Sample("Sample1.kvt");
  const std::string picture = (source / "tools/photo-correct/tests/data/tiny.png").string();
  const std::string model = (source / "data/model/discjet-d1.cap.txt").string();
  const std::string script = Input("one.rc", "1 RCDATA BEGIN 1 END\n").string();
  const std::string port = Input("sheets.prn", "RaS2 not decoded").string();
  const struct {
    const char* tool;
    const char* path;
    std::vector<std::string> args;
    const char* verb;
  } cases[] = {
      {"StampGen", STAMPGEN, {""}, "write into"},
      {"PanelPictureGen", PANELPICTUREGEN, {""}, "write into"},
      {"PcePatternGen", PCEPATTERNGEN, {""}, "write into"},
      {"kavelo-res-art", KAVELO_RES_ART, {""}, "write into"},
      {"kavelo-make-browser-data", KAVELO_MAKE_BROWSER_DATA, {""}, "write into"},
      {"kavelo-make-samples", KAVELO_MAKE_SAMPLES, {""}, "write into"},
      {"kavelo-printer-setup", KAVELO_PRINTER_SETUP, {""}, "read"},
      {"spooldump", SPOOLDUMP, {""}, "read"},
      {"modelcap-build", MODELCAP_BUILD, {"", "out.cfg"}, "read"},
      {"modelcap-build", MODELCAP_BUILD, {model, ""}, "write"},
      {"kavelo-rc", KAVELO_RC, {"-o", "out.res", ""}, "read"},
      {"kavelo-rc", KAVELO_RC, {"-o", "", script}, "write"},
      {"kavelo-rc", KAVELO_RC, {"-o", "out.res", "-d", "", script}, "write"},
      {"kavelo-rc", KAVELO_RC, {"-I", "", "-o", "out.res", script}, "read"},
      {"port2png", PORT2PNG, {""}, "read"},
      {"port2png", PORT2PNG, {"-o", "", port}, "write"},
      {"kavelo-render", KAVELO_RENDER, {"", "face.png"}, "read"},
      {"kavelo-render", KAVELO_RENDER, {sample, ""}, "write"},
      {"kavelo-print", KAVELO_PRINT, {""}, "read"},
      {"kavelo-print", KAVELO_PRINT, {"--spool-stream", "", sample}, "write"},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, {"", "photo.png"}, "read"},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, {picture, ""}, "write"},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, {"--profile", "", picture, "photo.png"}, "read"},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, {"--data-file", "", picture, "photo.png"}, "read"},
  };
  for (const auto& c : cases) {
    std::string given;
    for (const std::string& arg : c.args) given += " '" + arg + "'";
    SCOPED_TRACE(c.tool + given);
    ToolRun run{};
    // Not even a temporary file, removed again before the tool ended.
    EXPECT_FALSE(MadeIn(folder, [&] { run = RunTool(home, c.path, c.args, "", kAnotherUser, -1, RunPlace{folder}); }));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string(c.tool) + ": cannot " + c.verb + " : No such file or directory\n");
    EXPECT_EQ(Left(folder), std::vector<std::string>{});
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(chown(folder.c_str(), kAnotherUser, kAnotherUser), 0) << std::strerror(errno);
  }
}

// The machine the printer set-up made is one the designer can scan on: the
// set-up installed the designer's scanner source manager (the module and
// its resources) into the machine's Windows folder, its root, where the
// designer loads it from, readable by every user, and said so. Run again,
// it leaves an up-to-date copy as it is; a folder in the way of one is
// refused with the reason, and the copy goes in once the way is clear.
TEST_F(PrintingMachine, ThePrinterSetUpInstalledTheDesignersScannerSource) {
  const fs::path bin = fs::canonical(fs::path(std::getenv("KAVELO_BINARY_DIR")) / "bin");
  const fs::path root = Home() / "root";
  for (const char* name : {"libtwain_32.so", "libtwain_32.res"}) {
    ASSERT_TRUE(fs::is_regular_file(root / name)) << name << " is not in the machine's Windows folder";
    EXPECT_TRUE(Read(root / name) == Read(bin / name)) << name << " is not the build's";
    const fs::perms perms = fs::status(root / name).permissions();
    EXPECT_NE(perms & fs::perms::others_read, fs::perms::none) << name;
    EXPECT_EQ(perms & (fs::perms::group_write | fs::perms::others_write), fs::perms::none) << name;
  }
  const auto installed = fs::last_write_time(root / "libtwain_32.so");
  const ToolRun again = InstallPrinter(Home());
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("kavelo-printer-setup: the scanner source manager is installed already in " +
                           root.string() + "\n"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(fs::last_write_time(root / "libtwain_32.so"), installed);

  fs::remove(root / "libtwain_32.res");
  fs::create_directory(root / "libtwain_32.res");
  const ToolRun blocked = InstallPrinter(Home());
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_EQ(blocked.err,
            "kavelo-printer-setup: cannot write " + (root / "libtwain_32.res").string() + ": Is a directory\n");
  fs::remove(root / "libtwain_32.res");
  const ToolRun cleared = InstallPrinter(Home());
  EXPECT_EQ(cleared.exitCode, 0) << cleared.err;
  EXPECT_NE(cleared.out.find("kavelo-printer-setup: installed the scanner source manager (libtwain_32.res) from " +
                             bin.string() + " into " + root.string() + "\n"),
            std::string::npos)
      << cleared.out;
  EXPECT_TRUE(Read(root / "libtwain_32.res") == Read(bin / "libtwain_32.res"));
  const std::vector<std::string> left = Left(root);
  EXPECT_TRUE(std::none_of(left.begin(), left.end(), [](const std::string& name) {
    return name.find(".~") != std::string::npos;
  })) << "no temporary copy left behind";
}

// The jackets' paper of the designer's Options, as the designer keeps it
// in the user's settings on the machine of `home`: 0 A4, 1 Letter.
void KeepDesignersSheetType(const fs::path& home, DWORD type) {
  const testing_support::ScopedEnvironment settings("XDG_CONFIG_HOME", (home / "config").c_str());
  RegistryCloseHives();
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ONDIX\\Kavelo\\Config", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(key, "SheetType", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&type), sizeof type),
            ERROR_SUCCESS);
  RegCloseKey(key);
  RegistryCloseHives();
}

// A label prints with the settings the designer prints it with: a disc
// label on the disc tray with disc media, a jacket from the sheet feeder on
// the jackets' paper of the designer's Options, whatever paper it was laid
// out on, in a quality chosen by name; the status monitor the driver starts
// for the job keeps off the tool's output. (A jacket laid out on Letter
// printed on Letter where the designer lays it on A4 and prints it so.)
TEST_F(PrintingMachine, KaveloPrintPrintsALabelWithTheSettingsOfItsKind) {
  const struct {
    const char* name;
    std::string document;
    std::vector<std::string> options;
    DWORD sheetType;  // the designer's jackets' paper
    short source, paper;
    DWORD media;
    short quality;  // dmPrintQuality: the horizontal resolution
  } cases[] = {
      {"a disc label", Sample("Sample1.kvt"), {}, 0, 4, DMPAPER_A4, 283, 720},
      {"a disc label in Fine quality", Sample("Sample1.kvt"), {"--quality", "Fine"}, 1, 4, DMPAPER_A4, 283, 1440},
      {"a jacket laid out on Letter, jackets on Letter, in Draft quality", Fixture("jacket.kv4"), {"--quality", "Draft"},
       1, 7, DMPAPER_LETTER, 1, 360},
      {"a jacket laid out on Letter, jackets on A4", Fixture("jacket.kv4"), {"--quality", "Draft"}, 0, 7, DMPAPER_A4, 1,
       360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeepDesignersSheetType(Home(), c.sheetType);
    const fs::path stream = Home() / "label.spl";
    std::vector<std::string> args = c.options;
    for (const std::string& arg : {std::string("--spool-stream"), stream.string(), c.document}) args.push_back(arg);
    const ToolRun run = Print(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "") << "the status monitor's report";
    EXPECT_EQ(run.err, "");
    const DEVMODEW dm = StreamDevMode(Read(stream));
    EXPECT_EQ(dm.dmDefaultSource, c.source);
    EXPECT_EQ(dm.dmPaperSize, c.paper);
    EXPECT_EQ(dm.dmMediaType, c.media);
    EXPECT_EQ(dm.dmPrintQuality, c.quality);
  }
  EXPECT_EQ(PortFile(), "") << "streams only";
}

// What cannot be printed is refused with one line and a non-zero exit
// before the printer is asked for anything: a quality the printer does not
// offer for the label, a document without a face, and a printer of no
// name (which is not the default printer).
TEST_F(PrintingMachine, KaveloPrintRefusesWhatItCannotPrintAndPrintsNothing) {
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--quality", "Draft", Sample("Sample1.kvt")},
       "kavelo-print: Ondix DiscJet D1 has no quality \"Draft\" for this label (it offers Fine, Standard)\n"},
      {{"--quality", "Best", Fixture("jacket.kv4")},
       "kavelo-print: Ondix DiscJet D1 has no quality \"Best\" for this label (it offers Fine, Standard, Draft)\n"},
      {{Fixture("no-face.kv4")}, "kavelo-print: " + Fixture("no-face.kv4") + " has no face 1 (it has 0)\n"},
      {{"--printer", "", Sample("Sample1.kvt")}, "kavelo-print: --printer takes the name of a printer\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Print(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.says;
    EXPECT_EQ(run.err, c.says);
  }
  EXPECT_EQ(PortFile(), "") << "nothing reached the printer";
}

// Printing on both sides of the paper, or as a booklet, is the printer's
// to offer: the D1 feeds no paper through twice, so a job that asks for
// either is refused, naming the printer, before anything is printed: what
// reached the printer's port is as it was, no stream file is made, and no
// spool or temporary file is left.
TEST_F(PrintingMachine, KaveloPrintRefusesSidesThePrinterCannotPrint) {
  const std::string bothSides = "kavelo-print: Ondix DiscJet D1 cannot print this job on both sides of the paper\n";
  const std::string booklet = "kavelo-print: Ondix DiscJet D1 cannot print this job as a booklet\n";
  const fs::path stream = Home() / "sides.spl";
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--two-sided", "--repeat", "2", Fixture("jacket.kv4")}, bothSides},
      {{"--booklet", "--repeat", "3", Fixture("jacket.kv4")}, booklet},
      {{"--two-sided", "--booklet", Fixture("jacket.kv4")}, booklet},
      {{"--two-sided", Sample("Sample1.kvt")}, bothSides},
      {{"--two-sided", "--spool-stream", stream.string(), Fixture("jacket.kv4")}, bothSides},
  };
  const fs::path spool = Home() / "root" / "spool", temporary = std::getenv("TMPDIR");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const std::string port = PortFile();
    const std::vector<std::string> spoolBefore = Left(spool), temporaryBefore = Left(temporary);
    const ToolRun run = Print(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.says);
    EXPECT_TRUE(PortFile() == port) << "the port file changed";
    EXPECT_FALSE(fs::exists(stream));
    EXPECT_EQ(Left(spool), spoolBefore);
    EXPECT_EQ(Left(temporary), temporaryBefore);
  }
}

// Where the printer can print both sides of the label's paper (here a D1
// whose sheet feeder takes a sheet through twice, its model built with the
// tools from the shipped source), a job that asks for both sides or for a
// booklet is printed so, as the sheets read back from the port tell: the
// two pages of a jacket printed twice come out on the two sides of one
// sheet, or as a booklet of one folded sheet, each followed by the blank
// sheet that closes a two-sided job (one-sided, they are two sheets). A
// disc label, which the disc tray prints on one side only, is refused.
TEST_F(ToolCommandLine, KaveloPrintPrintsBothSidesWhereThePrinterCan) {
  // The driver finds its model beside its module by the module's own path
  // (links followed), in a record of 260 characters: the machine lies in a
  // short folder, wherever the checkout lies.
  const testing_support::ShortFolder machine("two-sided-machine");
  const fs::path home = machine.Path(), driver = home / "driver";
  fs::create_directories(driver);
  const fs::path shipped = fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver";
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "discjet-d1.cfg") fs::create_symlink(entry.path(), driver / entry.path().filename());
  }
  std::string source = Read(fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "data/model/discjet-d1.cap.txt");
  const std::string feeder = "source number=7 code=0 flags=0x0 ";
  ASSERT_NE(source.find(feeder), std::string::npos);
  source.replace(source.find(feeder), feeder.size(), "source number=7 code=0 flags=0x100000 ");
  const fs::path model = Input("two-sided.cap.txt", source);
  ASSERT_EQ(RunTool(home, MODELCAP_BUILD, {model.string(), (driver / "discjet-d1.cfg").string()}).exitCode, 0);
  ASSERT_EQ(RunTool(home, KAVELO_PRINTER_SETUP, {driver.string()}).exitCode, 0);
  const fs::path port = home / "root" / "spool" / "printers" / "discjet-d1.prn";
  for (const char* option : {"--two-sided", "--booklet"}) {
    SCOPED_TRACE(option);
    const ToolRun run = RunTool(home, KAVELO_PRINT, {"--quality", "Draft", "--repeat", "2", option, Fixture("jacket.kv4")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path sheets = home / "sheets";
    fs::remove_all(sheets);
    fs::create_directories(sheets);
    const ToolRun read = RunTool(home, PORT2PNG, {"-o", (sheets / "sheet").string(), port.string()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(std::count(read.out.begin(), read.out.end(), '\n'), 3) << read.out;
  }
  const std::string printed = Read(port);
  const ToolRun disc = RunTool(home, KAVELO_PRINT, {"--two-sided", Sample("Sample1.kvt")});
  EXPECT_EQ(disc.exitCode, 1);
  EXPECT_EQ(disc.err, "kavelo-print: Ondix DiscJet D1 cannot print this job on both sides of the paper\n");
  EXPECT_TRUE(Read(port) == printed) << "the port file changed";
}

// A document or a picture given as a pipe (`cat x | tool /dev/stdin`) is
// read as the same file would be.
TEST_F(PrintingMachine, ToolsReadADocumentOrAPictureFromAPipe) {
  const std::string picture =
      (fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "tools/photo-correct/tests/data/tiny.png").string();
  const fs::path outputs = Home() / "piped";
  fs::create_directories(outputs);
  const struct {
    const char* tool;
    const char* path;
    std::string input;
    std::vector<std::string> (*args)(const std::string& input, const fs::path& output);
  } cases[] = {
      {"kavelo-print", KAVELO_PRINT, Sample("Sample1.kvt"),
       [](const std::string& input, const fs::path& output) {
         return std::vector<std::string>{"--spool-stream", output.string(), input};
       }},
      {"kavelo-render", KAVELO_RENDER, Sample("Sample1.kvt"),
       [](const std::string& input, const fs::path& output) { return std::vector<std::string>{input, output.string()}; }},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, picture,
       [](const std::string& input, const fs::path& output) { return std::vector<std::string>{input, output.string()}; }},
      // The JPEG loader goes back to the start of its file after its look
      // at the first bytes.
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, fs::path(picture).replace_extension(".jpg").string(),
       [](const std::string& input, const fs::path& output) { return std::vector<std::string>{input, output.string()}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const fs::path fromFile = outputs / "from-file", fromPipe = outputs / "from-pipe";
    ASSERT_EQ(RunTool(Home(), c.path, c.args(c.input, fromFile)).exitCode, 0);
    const ToolRun run = RunTool(Home(), c.path, c.args("/dev/stdin", fromPipe), c.input);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // A job's stream names its document, "stdin" here.
    EXPECT_EQ(Read(fromPipe).size(), Read(fromFile).size());
    if (std::string(c.tool) != "kavelo-print") EXPECT_EQ(Read(fromPipe), Read(fromFile));
  }
  EXPECT_EQ(PortFile(), "") << "streams only";
}

// A pipe that starts as what its reader reads and goes on without end is
// held only up to half of the memory free (lowered here to 64 MiB, as a
// small machine would have it): the tool takes no more of it, refuses it
// with the reason and leaves nothing behind, neither an output nor a
// temporary file. What it held was its own memory, counted in its resident
// size (with twice the memory free it holds 32 MiB more), so that memory
// running out would end the tool and no other program.
TEST_F(ToolCommandLine, ReadersHoldNoMoreOfAPipeThanHalfOfTheMemoryFree) {
  constexpr std::uint64_t kFree = std::uint64_t{64} << 20, kHalf = kFree / 2, kOffered = std::uint64_t{256} << 20;
  const fs::path temporary = scratch.Path() / "tmp";
  fs::create_directories(temporary);
  const testing_support::ScopedEnvironment temp("TMPDIR", temporary.c_str());
  const std::string label = Read(Sample("Sample1.kvt"));
  const std::string picture =
      Read(fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "tools/photo-correct/tests/data/tiny.jpg");
  const struct {
    const Tool& tool;
    std::string head;  // then zeros
  } cases[] = {
      {kTools[5], label}, {kTools[4], label}, {kTools[6], picture}, {kTools[1], ""}, {kTools[2], ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool.name);
    const fs::path outputs = scratch.Path() / c.tool.name / "endless";
    fs::create_directories(outputs);
    long peakKiB[2] = {};
    for (const std::uint64_t free : {kFree, 2 * kFree}) {
      const testing_support::ScopedEnvironment lowered("KAVELO_FREE_MEMORY", std::to_string(free).c_str());
      testing_support::CountingPipe endless(c.head, kOffered);
      const ToolRun run =
          RunTool(outputs, c.tool.path, c.tool.args("/dev/stdin", outputs), "", 0, endless.ReadEnd());
      const std::uint64_t taken = endless.Taken();
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, std::string(c.tool.name) + ": cannot read /dev/stdin: larger than " +
                             std::to_string(free / 2) + " bytes, half of the memory free to hold it\n");
      EXPECT_LE(taken, free / 2 + (std::uint64_t{2} << 20)) << "of " << kOffered << " bytes";
      EXPECT_EQ(Left(outputs), std::vector<std::string>{});
      EXPECT_EQ(Left(temporary), std::vector<std::string>{});
      peakKiB[free == kFree ? 0 : 1] = run.peakKiB;
    }
    EXPECT_GE(peakKiB[1] - peakKiB[0], static_cast<long>(kHalf * 3 / 4 / 1024))
        << "resident at most " << peakKiB[0] << " KiB holding 32 MiB, " << peakKiB[1] << " KiB holding 64 MiB";
  }
}

// A picture piped to kavelo-photo-correct reaches the picture loaders,
// which read a file by its name, as a copy in the temporary folder; when
// that copy cannot be written (a full disk; here a size limit on files)
// the picture is refused naming the folder and why, and nothing is left.
TEST_F(ToolCommandLine, APipedPictureWhoseCopyCannotBeWrittenIsRefused) {
  const fs::path temporary = scratch.Path() / "tmp-for-copies", outputs = scratch.Path() / "uncopied";
  fs::create_directories(temporary);
  fs::create_directories(outputs);
  const testing_support::ScopedEnvironment temp("TMPDIR", temporary.c_str());
  const std::string picture =
      Read(fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "tools/photo-correct/tests/data/tiny.jpg");
  testing_support::CountingPipe piped(picture, 64 * 1024);
  ToolRun run;
  {
    const testing_support::FileSizeLimit limit(4096);
    run = RunTool(outputs, KAVELO_PHOTO_CORRECT, kTools[6].args("/dev/stdin", outputs), "", 0, piped.ReadEnd());
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kavelo-photo-correct: cannot read /dev/stdin: cannot copy it into " + temporary.string() +
                         "/: File too large\n");
  EXPECT_EQ(Left(outputs), std::vector<std::string>{});
  EXPECT_EQ(Left(temporary), std::vector<std::string>{});
}

// A stream file that is there already is made its user's alone, as a port
// file is, whatever mode it had: the job's data is theirs.
TEST_F(PrintingMachine, KaveloPrintMakesAStreamFileItsUsersAlone) {
  const fs::path stream = Home() / "old.spl";
  for (const fs::perms old : {fs::perms{0644}, fs::perms{0664}, fs::perms{0600}}) {
    SCOPED_TRACE(::testing::Message() << "old mode " << std::oct << static_cast<int>(old));
    std::ofstream(stream) << "an earlier stream";
    fs::permissions(stream, old);
    const ToolRun run = Print({"--spool-stream", stream.string(), Sample("Sample1.kvt")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fs::status(stream).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    EXPECT_NE(Read(stream), "an earlier stream");
  }
}

namespace {

// The job numbers of the print system of the machine at `root`, held by
// this process for the life of the object, as a process taking one holds
// them meanwhile.
class HeldJobNumbers {
 public:
  explicit HeldJobNumbers(const fs::path& root) : m_machine("KAVELO_ROOT", root.c_str()) {
    std::string place;
    EXPECT_EQ(m_lock.Take(CPrintJobStore::JobIdLockPath(), "the job numbers", 1, [] { return false; }, &place),
              ERROR_SUCCESS)
        << place;
  }
  HeldJobNumbers(const HeldJobNumbers&) = delete;
  HeldJobNumbers& operator=(const HeldJobNumbers&) = delete;

 private:
  testing_support::ScopedEnvironment m_machine;
  CSharedLockFile m_lock;
};

}  // namespace

// A tool that cannot do its work says why in one line, ends with 1 and
// leaves nothing behind: an output that is a folder is named as one, and a
// print that got no job number in the time a job waits for one (10 s) says
// what it waited for and that another process held it.
TEST_F(PrintingMachine, ToolsThatCannotDoTheirWorkSayWhy) {
  const fs::path folder = Home() / "a-folder";
  fs::create_directories(folder);
  const std::string picture =
      (fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "tools/photo-correct/tests/data/tiny.png").string();
  const fs::path spool = Home() / "root" / "spool";
  const struct {
    const char* name;
    const char* tool;
    std::vector<std::string> args;
    bool jobNumbersHeld;
    std::string says;
  } cases[] = {
      {"a folder for the picture of a face", KAVELO_RENDER, {Sample("Sample1.kvt"), folder.string()}, false,
       "kavelo-render: cannot write " + folder.string() + ": Is a directory\n"},
      {"a folder for the corrected picture", KAVELO_PHOTO_CORRECT, {picture, folder.string()}, false,
       "kavelo-photo-correct: cannot write " + folder.string() + ": Is a directory\n"},
      {"a job number another process holds", KAVELO_PRINT, {Sample("Sample1.kvt")}, true,
       "kavelo-print: the printer refused the job: it waited 10 s for a job number while another process held "
       "the print system's job numbers\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> spoolBefore = Left(spool);
    std::optional<HeldJobNumbers> held;
    if (c.jobNumbersHeld) held.emplace(Home() / "root");
    const ToolRun run = RunTool(Home(), c.tool, c.args);
    held.reset();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.says);
    EXPECT_EQ(Left(folder), std::vector<std::string>{});
    EXPECT_EQ(Left(spool), spoolBefore);
  }
  EXPECT_EQ(PortFile(), "") << "nothing reached the printer";
}

// A label whose face or the font alias table cannot be read is drawn in no
// other face: kavelo-render and kavelo-print name the file and the reason,
// end with 1, write no picture and leave the port and the spool folder as
// they were. The face is Arial of the jacket fixture, which the alias table
// draws with Liberation Sans: the fonts the tools see (fontconfig's file)
// hold a copy of it, made no font after fontconfig listed it; the table is
// looked for in a data folder, and beside a copy of kavelo-render, where it
// is a folder. (Both printed and drew the jacket with status 0, in another
// face: a serif for the table, which they read from the source folder.)
TEST_F(PrintingMachine, ALabelWhoseFontsCannotBeReadIsNeitherDrawnNorPrinted) {
  const fs::path fonts = Home() / "unread-fonts";
  fs::remove_all(fonts);
  fs::create_directories(fonts / "faces");
  fs::create_directories(fonts / "data" / "fonts" / "font-aliases.txt");
  const fs::path face = fonts / "faces" / "LiberationSans-Regular.ttf";
  fs::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", face);
  const fs::path config = fonts / "fonts.conf";
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                        << "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <dir>" << (fonts / "faces").string()
                        << "</dir>\n  <cachedir>" << (fonts / "cache").string() << "</cachedir>\n</fontconfig>\n";
  const testing_support::ScopedEnvironment fontconfig("FONTCONFIG_FILE", config.c_str());
  const fs::path picture = fonts / "jacket.png";
  const std::vector<std::string> render = {"--dpi", "50", Fixture("jacket.kv4"), picture.string()};
  // Fontconfig lists the face as it reads it here; rewritten in place, it
  // stays listed.
  const ToolRun listed = RunTool(Home(), KAVELO_RENDER, render);
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  fs::remove(picture);
  std::ofstream(face, std::ios::in | std::ios::out) << std::string(4096, 'x');
  const std::string table = (fonts / "data" / "fonts" / "font-aliases.txt").string();
  const struct {
    const char* tool;
    std::vector<std::string> args;
    const char* dataFolder;  // KAVELO_DATA_DIR, or null
    std::string says;
  } cases[] = {
      {KAVELO_RENDER, render, nullptr, "kavelo-render: cannot read " + face.string() + ": not a font file\n"},
      {KAVELO_PRINT, {Fixture("jacket.kv4")}, nullptr, "kavelo-print: cannot read " + face.string() + ": not a font file\n"},
      {KAVELO_RENDER, render, "data", "kavelo-render: cannot read " + table + ": Is a directory\n"},
      {KAVELO_PRINT, {Fixture("jacket.kv4")}, "data", "kavelo-print: cannot read " + table + ": Is a directory\n"},
  };
  const fs::path spool = Home() / "root" / "spool";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string data = c.dataFolder ? (fonts / c.dataFolder).string() : std::string();
    const testing_support::ScopedEnvironment dataFolder("KAVELO_DATA_DIR", c.dataFolder ? data.c_str() : nullptr);
    const std::vector<std::string> spoolBefore = Left(spool);
    const ToolRun run = RunTool(Home(), c.tool, c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.says);
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_EQ(Left(spool), spoolBefore);
  }
  // The table is the one beside the tool, as a copy of the build's
  // programs has it, however the build's own is.
  const fs::path copied = fonts / "tools";
  fs::create_directories(copied / "font-aliases.txt");
  for (const char* file : {"kavelo-render", "usp10.so", "zorppng.so", "zorpjpeg.so", "zorp2lib.so", "pcdlib32.so"}) {
    fs::copy_file(fs::path(KAVELO_RENDER).parent_path() / file, copied / file);
  }
  const ToolRun copy = RunTool(Home(), (copied / "kavelo-render").string(), render);
  EXPECT_EQ(copy.exitCode, 1);
  EXPECT_EQ(copy.err, "kavelo-render: cannot read " + (fs::canonical(copied) / "font-aliases.txt").string() +
                          ": Is a directory\n");
  EXPECT_FALSE(fs::exists(picture));
  EXPECT_EQ(PortFile(), "") << "nothing reached the printer";
}

// A print whose objects in /dev/shm have no room there says so, naming the
// folder, or the file it had no room for, and why, ends with 1 and leaves
// nothing in the folder, wherever the job runs out of room: its process's
// life file (no free name), the lock file of the print system's job numbers
// (one), its status block as the driver starts it (no page left, or two
// pages, short of its mapping), or its port's lock file (four free names,
// all of them the status block's and its process's life file's by then);
// the reason is the only word of it, where the driver's spooler side said
// "Fatal Error" before it. Three pages hold the status block, and the job
// prints whole without the status data for the driver's status programs,
// which has no room left (as the driver goes on when it cannot be made).
// Before, each of these ended the tool with SIGBUS as it touched a page of
// an object the folder had no room for, leaving the object half made, or
// blamed the port for the lock file's want of a name; then the life file
// and the lock files were told as "cannot write into /dev/shm", where no
// file number left for them named them.
TEST_F(PrintingMachine, KaveloPrintSaysSoWhenSharedMemoryIsFullAndLeavesNothingThere) {
  const std::string port = (Home() / "root" / "spool" / "printers" / "discjet-d1.prn").string();
  const fs::path spool = Home() / "root" / "spool";
  const std::string noRoom = ": No space left on device\n";
  const std::string refused = "status 1\nkavelo-print: the printer refused the job: ";
  const std::string life = "/dev/shm/kavelo-life." + std::to_string(geteuid()) + ".";
  const std::string jobNumbers = [] {
    const testing_support::ScopedEnvironment machine("KAVELO_ROOT", (Home() / "root").c_str());
    return CPrintJobStore::JobIdLockPath();
  }();
  const struct {
    const char* name;
    std::size_t pages, names;
    std::string told;  // the exit status and the error output, with KEY for a life's key
  } cases[] = {
      {"no name for the life file", 100, 0,
       refused + "cannot make the life file " + life + "KEY" + noRoom},
      {"no name for the lock file of the job numbers", 100, 1,
       refused + "cannot make the print system's job number lock " + jobNumbers + noRoom},
      {"no page at all", 0, 100, refused + "cannot write into /dev/shm" + noRoom},
      {"no page for the status block's mapping", 2, 100, refused + "cannot write into /dev/shm" + noRoom},
      {"no page for the status data", 3, 100, "status 0\n"},
      {"no name for the port's lock file", 100, 4,
       "status 1\nkavelo-print: the job's data did not reach the printer's port " + port +
           ": cannot make the port's lock file " + CPortLock::LockFilePath(port, false) + noRoom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(port) << "an earlier job";
    const std::vector<std::string> spoolBefore = Left(spool);
    // A jacket in draft quality is the quickest print.
    std::string told = testing_support::InSmallSharedObjectFolder(c.pages, c.names, [] {
      const ToolRun run = Print({"--quality", "Draft", Fixture("jacket.kv4")});
      return "status " + std::to_string(run.exitCode) + "\n" + run.err;
    });
    if (told.rfind("skip: ", 0) == 0) GTEST_SKIP() << told;
    if (const std::size_t at = told.find(life); at != std::string::npos) {
      const std::size_t key = at + life.size();
      told.replace(key, told.find(':', key) - key, "KEY");
    }
    EXPECT_EQ(told, c.told + "left:");
    // (A job its port failed stays queued in error, as any does.)
    if (c.told.find("refused the job") != std::string::npos) EXPECT_EQ(Left(spool), spoolBefore);
    if (c.told == "status 0\n") {
      EXPECT_GT(PortFile().size(), 1000u) << "the job did not reach the port whole";
    } else {
      EXPECT_EQ(PortFile(), "an earlier job");
    }
  }
}

// A name of a print's shared objects in /dev/shm that a process of another
// user took first is never used: root's print, whose job's status block a
// process of the other user planted there (an empty file, or 4096 zero
// bytes, writable by everyone, or a folder), fails before anything
// reaches the port, naming the file, whose it is and what it is when it
// is no plain file, and leaves the file as it was and nothing else
// behind; once the file has gone, the same print prints. (The zeros were
// told only as "the printer refused the job"; the empty file became the
// job's status block while the other user could still write it; the
// folder was told as "cannot write into /dev/shm".)
TEST_F(ToolCommandLine, KaveloPrintNeverUsesASharedObjectAnotherUserMadeFirst) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const fs::path home = scratch.Path() / "planted";
  fs::create_directories(home);
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path spool = home / "root" / "spool";
  const fs::path port = spool / "printers" / "discjet-d1.prn";
  const testing_support::ScopedEnvironment machine("KAVELO_ROOT", (home / "root").c_str());
  RegistryCloseHives();
  const auto nextJob = [] {
    CPrintKey root;
    return root.Open(CPrinterStore::RootKeyPath(), KEY_READ) == ERROR_SUCCESS ? root.Number(u"Next Job Id", 1) : 1;
  };
  const auto objects = [] {
    std::vector<std::string> names;
    const std::string scope = "kavelo.0." + MachineScope() + ".";
    for (const auto& entry : fs::directory_iterator(kSharedObjectFolder)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(scope, 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> args = {"--quality", "Draft", Fixture("jacket.kv4")};
  // Where the system refuses to open another user's file in a folder every
  // user writes, for the job to make it, it is told why as well.
  int protectedRegular = 0;
  std::ifstream("/proc/sys/fs/protected_regular") >> protectedRegular;
  const struct {
    const char* name;
    std::string content;
    bool folder;
  } plants[] = {
      {"an empty file", "", false},
      {"4096 zero bytes", std::string(4096, '\0'), false},
      {"a folder", "", true},
  };
  for (const auto& plant : plants) {
    SCOPED_TRACE(plant.name);
    std::ofstream(port) << "an earlier job";
    const std::vector<std::string> spoolBefore = Left(spool), objectsBefore = objects();
    const std::string file =
        kSharedObjectFolder + PosixSharedMemoryName(SharedObjectFamily::Mapping,
                                                    u"OndixPPEXESMNAME" + Utf8ToUtf16(std::to_string(nextJob())));
    const mode_t mode = plant.folder ? 0777 : 0666;
    const pid_t planter = fork();
    if (planter == 0) {
      if (setgid(kAnotherUser) != 0 || setuid(kAnotherUser) != 0) _exit(1);
      if (plant.folder ? mkdir(file.c_str(), mode) != 0 : !(std::ofstream(file, std::ios::binary) << plant.content)) {
        _exit(2);
      }
      _exit(chmod(file.c_str(), mode) == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(planter, &status, 0), planter);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const ToolRun run = RunTool(home, KAVELO_PRINT, args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kavelo-print: the printer refused the job: the shared object " + file +
                           (plant.folder ? std::string(" is a folder of the user nobody, not a plain file\n")
                                         : " belongs to the user nobody, not to root" +
                                               std::string(protectedRegular != 0 ? ": Permission denied\n" : "\n")));
    EXPECT_TRUE(Read(port) == "an earlier job") << "the job reached the port";
    EXPECT_EQ(Left(spool), spoolBefore);
    struct stat left {};
    ASSERT_EQ(lstat(file.c_str(), &left), 0);
    EXPECT_EQ(left.st_uid, kAnotherUser);
    EXPECT_EQ(left.st_mode & 07777, mode);
    EXPECT_EQ(S_ISDIR(left.st_mode), plant.folder);
    if (!plant.folder) EXPECT_EQ(Read(file), plant.content);
    ASSERT_EQ(std::remove(file.c_str()), 0);
    EXPECT_EQ(objects(), objectsBefore);
  }
  const ToolRun mended = RunTool(home, KAVELO_PRINT, args);
  EXPECT_EQ(mended.exitCode, 0) << mended.err;
  EXPECT_NE(Read(port), "an earlier job");
  RegistryCloseHives();
}

// --help names --quality and the qualities the printer offers.
TEST_F(PrintingMachine, KaveloPrintHelpListsTheQualitiesOfThePrinter) {
  const ToolRun run = Print({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("  --quality NAME "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Qualities of Ondix DiscJet D1 for a disc label: Fine, Standard\n"), std::string::npos);
  EXPECT_NE(run.out.find("Qualities of Ondix DiscJet D1 for a jacket: Fine, Standard, Draft\n"), std::string::npos);
}

// A driver data file whose key for the registry utility names no module
// the driver can bind stops every job before it starts: kavelo-print names
// the printer, the file, the key, the value and why, ends with 1, and
// leaves the port, the spool folder, the temporary folder and the stream
// file as they were. The driver's capture switch of a --spool-stream job
// does not outlive it: once the value is mended, the next job prints.
TEST_F(ToolCommandLine, KaveloPrintNamesABadValueOfTheDriverDataFileAndPrintsNothing) {
  const fs::path home = scratch.Path() / "bad-value";
  fs::create_directories(home);
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path spoolFolder = home / "root" / "spool";
  const fs::path dataFile = spoolFolder / "drivers" / "discjet-d1.ini";
  const fs::path port = spoolFolder / "printers" / "discjet-d1.prn";
  const std::string installed = Read(dataFile);
  const std::string key = "\nOdAUDF0164=libpravreg.so\n";
  ASSERT_NE(installed.find(key), std::string::npos) << installed;
  const auto setValue = [&](const std::string& value) {
    std::string text = installed;
    text.replace(text.find(key), key.size(), "\nOdAUDF0164=" + value + "\n");
    std::ofstream(dataFile, std::ios::binary | std::ios::trunc) << text;
  };
  std::ofstream(port) << "an earlier job";
  const auto files = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const fs::path temp = std::getenv("TMPDIR");
  const std::vector<std::string> spoolBefore = files(spoolFolder), tempBefore = files(temp);
  const fs::path stream = home / "label.spl";
  const std::string prefix =
      "kavelo-print: cannot print to Ondix DiscJet D1: the driver data file " + dataFile.string();
  const struct {
    std::string value;
    bool toStream;
    std::string says;
  } cases[] = {
      {"libnone.so", false, " has a bad value \"libnone.so\" for OdAUDF0164: No such file or directory"},
      {"discjet-d1.cfg", false, " has a bad value \"discjet-d1.cfg\" for OdAUDF0164: not a module"},
      {"libpravgfx.so", false,
       " has a bad value \"libpravgfx.so\" for OdAUDF0164: the module lacks an entry it must have"},
      {"", false, " has no value for OdAUDF0164"},
      {"libnone.so", true, " has a bad value \"libnone.so\" for OdAUDF0164: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value + (c.toStream ? " into a stream" : ""));
    setValue(c.value);
    std::vector<std::string> args = {Sample("Sample1.kvt")};
    if (c.toStream) args.insert(args.begin(), {"--spool-stream", stream.string()});
    const ToolRun run = RunTool(home, KAVELO_PRINT, args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, prefix + c.says + "\n");
    EXPECT_EQ(Read(port), "an earlier job");
    EXPECT_EQ(files(spoolFolder), spoolBefore);
    EXPECT_EQ(files(temp), tempBefore);
    EXPECT_FALSE(fs::exists(stream));
  }
  setValue("libpravreg.so");
  const ToolRun mended = RunTool(home, KAVELO_PRINT, {Sample("Sample1.kvt")});
  EXPECT_EQ(mended.exitCode, 0) << mended.err;
  EXPECT_FALSE(fs::exists(stream)) << "the job went into the failed job's stream file";
  EXPECT_NE(Read(port), "an earlier job");
  EXPECT_NE(Read(port), "");
}

// A module of the printer's driver that cannot be loaded is named with why,
// as the loader told it, and kavelo-print ends with 1 leaving the port, the
// spool files and the stream file as they were: the graphics driver, or
// the spooler-side hook it loads, as the job's printer context is made
// (where it said only that the driver did not start), and job control as
// the first page is sent, which the print log names as the failed job's
// reason (where the job was told as cancelled, and the log said nothing of
// it). (A file that is no module stands in for one the system cannot open
// for want of a file number, which goes the same way.)
TEST_F(ToolCommandLine, KaveloPrintNamesADriverModuleThatCannotBeLoaded) {
  const fs::path home = scratch.Path() / "driver-modules";
  fs::create_directories(home);
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path spoolFolder = home / "root" / "spool";
  const fs::path port = spoolFolder / "printers" / "discjet-d1.prn";
  const fs::path stream = home / "label.spl";
  const std::string notStarted = "cannot print to Ondix DiscJet D1 (its driver did not start): ";
  const struct {
    const char* module;
    bool toStream;
    std::string says;  // before the words of the loader
    bool logged;
  } cases[] = {
      {"libpravgfx.so", false, notStarted, false},
      {"libpravspl.so", false, notStarted, false},
      {"libpravspl.so", true, notStarted, false},
      {"libpravjc.so", false, "the printer refused page 1: ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.module) + (c.toStream ? " into a stream" : ""));
    const fs::path module = spoolFolder / "drivers" / c.module;
    const std::string installed = Read(module);
    std::ofstream(module, std::ios::binary | std::ios::trunc) << "not a module";
    std::ofstream(port) << "an earlier job";
    const std::string logBefore = Read(spoolFolder / "print.log");
    const std::vector<std::string> printersBefore = Left(spoolFolder / "printers");
    std::vector<std::string> args = {Sample("Sample1.kvt")};
    if (c.toStream) args.insert(args.begin(), {"--spool-stream", stream.string()});
    const ToolRun run = RunTool(home, KAVELO_PRINT, args);
    std::ofstream(module, std::ios::binary | std::ios::trunc) << installed;
    const std::string why =
        "cannot load the module " + module.string() + ": " + fs::canonical(module).string() + " is not a module";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kavelo-print: " + c.says + why + "\n");
    EXPECT_EQ(Read(port), "an earlier job");
    EXPECT_EQ(Left(spoolFolder / "printers"), printersBefore);
    EXPECT_FALSE(fs::exists(stream));
    const std::string logged = Read(spoolFolder / "print.log").substr(logBefore.size());
    if (c.logged) {
      EXPECT_NE(logged.find(" failed job "), std::string::npos) << logged;
      EXPECT_TRUE(logged.ends_with(": " + why + "; none of it went to the port\n")) << logged;
    } else {
      EXPECT_EQ(logged, "");
    }
  }
  const ToolRun mended = RunTool(home, KAVELO_PRINT, {"--spool-stream", stream.string(), Sample("Sample1.kvt")});
  EXPECT_EQ(mended.exitCode, 0) << mended.err;
  EXPECT_TRUE(fs::exists(stream)) << "the failed job's request outlived it";
}

// Printer settings that cannot be read or written, whatever keeps them from
// it, are told as that with the printer once it is known, their file and
// the system's reason, and end kavelo-print with 1 before anything reaches
// the port or the spool folder: a folder on a full disk (a file-size limit
// stands in for it), one this user may not write and that has no index for
// its log yet, a file in the folder's place, and a machine of another user
// whose settings this one may only read. (Another user is the user
// nobody's id, for a test that runs as root.) (They were told with their
// folder, without the printer, and past the file-size limit without a
// reason.)
TEST_F(ToolCommandLine, KaveloPrintTellsPrinterSettingsItCannotReadOrWriteWithTheirFileAndWhy) {
  const bool root = geteuid() == 0;
  // Closes the machine's settings as the last program that used them does,
  // which leaves no index of their log beside them.
  const auto closeSettings = [](const fs::path& home) {
    const testing_support::ScopedEnvironment machine("KAVELO_ROOT", (home / "root").c_str());
    RegistryCloseHives();
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"System", 0, KEY_READ, &key) == ERROR_SUCCESS) RegCloseKey(key);
    RegistryCloseHives();
  };
  const struct {
    const char* name;
    std::uint64_t fileSizeLimit;  // 0: none
    bool anotherUser;
    bool toStream;  // --spool-stream
    std::function<void(const fs::path& home)> make;
    std::string says;  // after "kavelo-print: ", with FILE for the settings' file
  } cases[] = {
      {"a folder on a full disk", 32 * 1024, false, false, [](const fs::path&) {},
       "cannot write the settings of the printer Ondix DiscJet D1 in FILE: File too large"},
      {"a folder on a full disk, for a spool stream", 32 * 1024, false, true, [](const fs::path&) {},
       "cannot write the settings of the printer Ondix DiscJet D1 in FILE: File too large"},
      {"a folder this user may not write", 0, true, false,
       [&](const fs::path& home) {
         closeSettings(home);
         ASSERT_FALSE(fs::exists(home / "root" / "registry" / "machine.db-shm"));
         fs::permissions(home / "root" / "registry", fs::perms::owner_write, fs::perm_options::remove);
       },
       "cannot read the printer settings in FILE: Permission denied"},
      {"a file in the folder's place", 0, false, false,
       [](const fs::path& home) {
         fs::rename(home / "root" / "registry", home / "registry-aside");
         std::ofstream(home / "root" / "registry") << "not a folder";
       },
       "cannot read the printer settings in FILE: Not a directory"},
      {"another user's machine", 0, true, false, [](const fs::path&) {},
       "cannot write the settings of the printer Ondix DiscJet D1 in FILE: Permission denied"},
  };
  int skipped = 0;
  int machine = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.anotherUser && !root) {
      ++skipped;
      continue;
    }
    const fs::path home = scratch.Path() / ("machine-" + std::to_string(++machine));
    fs::create_directories(home);
    ASSERT_EQ(InstallPrinter(home).exitCode, 0);
    c.make(home);
    std::optional<testing_support::ScopedEnvironment> temp;
    if (c.anotherUser) {
      // The machine itself stays this user's.
      ASSERT_NO_FATAL_FAILURE(OpenToAnotherUser(home, false));
      temp.emplace("TMPDIR", (home / "tmp").c_str());
    }
    const fs::path spoolFolder = home / "root" / "spool" / "printers";
    const std::vector<std::string> spoolBefore = Left(spoolFolder);
    std::optional<testing_support::FileSizeLimit> limit;
    if (c.fileSizeLimit) limit.emplace(c.fileSizeLimit);
    const fs::path stream = home / "label.spl";
    std::vector<std::string> args = {Sample("Sample1.kvt")};
    if (c.toStream) args.insert(args.begin(), {"--spool-stream", stream.string()});
    const ToolRun run = RunTool(home, KAVELO_PRINT, args, "", c.anotherUser ? kAnotherUser : 0);
    limit.reset();
    std::string says = "kavelo-print: " + c.says;
    says.replace(says.find("FILE"), 4, (home / "root" / "registry" / "machine.db").string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), says) << run.err;
    EXPECT_EQ(Left(spoolFolder), spoolBefore) << "nothing reached the port or the spool folder";
    EXPECT_FALSE(fs::exists(stream));
  }
  if (skipped > 0) GTEST_SKIP() << "another user is only to be had as root: " << skipped << " cases not tried";
}

// A disc label prints where the designer's print position for the printer
// puts it, with the designer's colour correction, and a jacket on the
// jackets' paper of the designer's Options, which kavelo-print reads from
// the designer's settings: where those cannot be read (a file in the place
// of the folder of the user's settings) it prints no label, in place of
// one where or on what the designer would not print it, names the file and
// the system's reason and ends with 1 before anything reaches the port or
// the spool folder. (The tool read none of them and printed every disc
// label unmoved; then a jacket, which it printed on the paper it was laid
// out on, printed with status 0.)
TEST_F(ToolCommandLine, KaveloPrintPrintsNoLabelWhereTheDesignersSettingsCannotBeRead) {
  const fs::path home = scratch.Path() / "unreadable-designer";
  fs::create_directories(home);
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path settings = home / "config" / "kavelo" / "registry";
  fs::remove_all(settings);
  std::ofstream(settings) << "not a folder";
  const fs::path spoolFolder = home / "root" / "spool" / "printers";
  const std::string says = "kavelo-print: cannot read the designer's print settings in " +
                           (settings / "user.db").string() + ": Not a directory\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{Sample("Sample1.kvt")}, {"--quality", "Draft", Fixture("jacket.kv4")}}) {
    SCOPED_TRACE(args.back());
    const std::vector<std::string> spoolBefore = Left(spoolFolder);
    const ToolRun run = RunTool(home, KAVELO_PRINT, args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, says);
    EXPECT_EQ(Left(spoolFolder), spoolBefore) << "nothing reached the port or the spool folder";
  }
}

// kavelo-print without a printer named prints on the default printer: a
// win.ini that names it but cannot be read (a folder in its place, a file
// whose read fails) is told with the file and the system's reason, with
// status 1 and nothing sent, where it was told as "there is no default
// printer"; no win.ini is still no default printer.
TEST_F(ToolCommandLine, KaveloPrintTellsAWinIniItCannotReadNotAsNoDefaultPrinter) {
  const fs::path home = scratch.Path() / "unreadable-win-ini";
  fs::create_directories(home);
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path winIni = home / "root" / "win.ini";
  const fs::path spoolFolder = home / "root" / "spool" / "printers";
  const auto print = [&](const std::string& says) {
    const std::vector<std::string> spoolBefore = Left(spoolFolder);
    const ToolRun run = RunTool(home, KAVELO_PRINT, {"--quality", "Draft", Fixture("jacket.kv4")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "kavelo-print: " + says + "\n");
    EXPECT_EQ(Left(spoolFolder), spoolBefore) << "nothing reached the port or the spool folder";
  };
  for (const auto& c : testing_support::kUnreadableFiles) {
    SCOPED_TRACE(c.kind);
    fs::remove_all(winIni);
    c.make(winIni);
    print("cannot find the default printer: cannot read " + winIni.string() + ": " + c.reason);
  }
  fs::remove_all(winIni);
  print("there is no default printer");
}

// kavelo-print run by another user than root, on a machine the two share
// (the other user's), where root's process made the print system's log:
// the tool's own line (the drop of a spool file that no job names, at its
// job's start) reaches the log; a cancel of root's that comes while its job
// is spooled is told as a cancel, with status 1, the port and the spool
// folder left as they were, and the log names the job as cancelled (in the
// line of root's process, which cancelled it). A line of its own that the
// log cannot take (the log left root's and 0644, as an earlier version made
// it) is told with the log and the reason, and ends it with 1, though its
// job was done (into a spool stream).
TEST_F(ToolCommandLine, KaveloPrintOfAnotherUserTellsACancelWhileItSpoolsAndEveryLineOfTheLog) {
  if (geteuid() != 0) GTEST_SKIP() << "another user is only to be had as root";
  const fs::path home = scratch.Path() / "shared-machine";
  fs::create_directories(home);
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path spoolFolder = home / "root" / "spool" / "printers";
  const fs::path port = spoolFolder / "discjet-d1.prn";
  const fs::path log = home / "root" / "spool" / "print.log";
  std::ofstream(port) << "an earlier job";
  ASSERT_NO_FATAL_FAILURE(OpenToAnotherUser(home, true));
  const testing_support::ScopedEnvironment temp("TMPDIR", (home / "tmp").c_str());
  const testing_support::ScopedEnvironment machine("KAVELO_ROOT", (home / "root").c_str());
  RegistryCloseHives();
  const WString printer = u"Ondix DiscJet D1";
  const std::vector<std::string> args = {"--quality", "Draft", "--face", "1", Fixture("jacket.kv4")};
  const auto dropped = [](const char* id) {
    return " dropped job " + std::string(id) +
           ": its process ended before it recorded the job (its spool file held 0 bytes)\n";
  };
  // Root's process makes the log.
  std::ofstream(spoolFolder / "90001.SPL");
  std::vector<DWORD> ids;
  CPrintJobStore::Ids(printer, &ids);
  ASSERT_EQ(CPrintJobStore::TakeLogFailure(), "");
  const std::vector<std::string> spooledBefore = Left(spoolFolder);
  std::ofstream(spoolFolder / "90002.SPL");
  DWORD job = 0;
  {
    CPrintKey root;
    ASSERT_EQ(root.Open(CPrinterStore::RootKeyPath(), KEY_READ), ERROR_SUCCESS);
    job = root.Number(u"Next Job Id", 1);
  }
  HANDLE handle = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &handle, nullptr));
  // The job is cancelled once its record shows it spooled with some of its
  // data, in the write of the registry that sees it so.
  std::atomic<bool> ended = false;
  ToolRun run;
  std::thread print([&] {
    run = RunTool(home, KAVELO_PRINT, args, "", kAnotherUser);
    ended = true;
  });
  const auto spooledSome = [&] {
    JobRecord record;
    return CPrintJobStore::Get(printer, job, &record) == ERROR_SUCCESS && (record.status & JOB_STATUS_SPOOLING) &&
           record.size > 0;
  };
  bool cancelled = false;
  while (!cancelled && !ended) {
    if (spooledSome()) {
      RegistryWriteAtOnce(HKEY_LOCAL_MACHINE, [&] {
        cancelled = spooledSome() && SetJobW(handle, job, 0, nullptr, JOB_CONTROL_CANCEL);
        return static_cast<LSTATUS>(ERROR_SUCCESS);
      });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  print.join();
  ClosePrinter(handle);
  ASSERT_TRUE(cancelled) << "the job was never seen spooled: " << run.err;
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kavelo-print: the print job was cancelled: nothing of it reached the printer's port " +
                         port.string() + "\n");
  EXPECT_EQ(Read(port), "an earlier job");
  EXPECT_EQ(Left(spoolFolder), spooledBefore);
  const std::string lines[] = {dropped("90001"), dropped("90002"),
                               " cancelled job " + std::to_string(job) +
                                   " \"jacket.kv4\" of nobody on \"Ondix DiscJet D1\": none of it went to the port\n"};
  const std::string logged = Read(log);
  for (const std::string& line : lines) EXPECT_NE(logged.find(line), std::string::npos) << line << "in\n" << logged;
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 3) << logged;

  ASSERT_EQ(chown(log.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(log.c_str(), 0644), 0);
  const fs::path unrecorded = spoolFolder / "90003.SPL";
  std::ofstream{unrecorded};
  const fs::path stream = home / "tmp" / "label.spl";
  std::vector<std::string> toStream = {"--spool-stream", stream.string()};
  toStream.insert(toStream.end(), args.begin(), args.end());
  run = RunTool(home, KAVELO_PRINT, toStream, "", kAnotherUser);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "kavelo-print: cannot write the print log " + log.string() + ": Permission denied\n");
  EXPECT_TRUE(fs::exists(stream)) << "the job was not done";
  EXPECT_FALSE(fs::exists(unrecorded));
  EXPECT_EQ(Read(log), logged);
  RegistryCloseHives();
}

// A printer whose status nobody answers (a port with no status file beside
// it) still prints: the status monitor the job starts says it does not
// answer, and that keeps off kavelo-print's output as the rest of its
// report does.
TEST_F(ToolCommandLine, KaveloPrintKeepsTheStatusMonitorOffItsOutput) {
  const fs::path home = scratch.Path() / "no-status";
  fs::create_directories(home);
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path port = home / "root" / "spool" / "printers" / "discjet-d1.prn";
  ASSERT_TRUE(fs::remove(port.string() + ".state"));
  const ToolRun run = RunTool(home, KAVELO_PRINT, {Sample("Sample1.kvt")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_NE(Read(port), "");
}

// The sanitized tools run by hand, with none of the sanitizer options the
// tests' environment gives, as a person runs them: each class is defined in
// one loaded object, so that no tool stops on the one-definition check,
// where kavelo-print stopped with status 1 as it loaded the driver's
// modules, which carried the settings and window layers the tool exported.
TEST_F(ToolCommandLine, SanitizedToolsRunByHandWithoutOptions) {
  const testing_support::ScopedEnvironment noAsan("ASAN_OPTIONS", nullptr), noLsan("LSAN_OPTIONS", nullptr),
      noUbsan("UBSAN_OPTIONS", nullptr);
  const fs::path home = scratch.Path() / "by-hand";
  fs::create_directories(home);
  const ToolRun setup = InstallPrinter(home);
  ASSERT_EQ(setup.exitCode, 0) << setup.err;
  const fs::path port = home / "root" / "spool" / "printers" / "discjet-d1.prn";
  const fs::path driver = home / "root" / "spool" / "drivers";
  const std::string picture =
      (fs::path(std::getenv("KAVELO_SOURCE_DIR")) / "tools/photo-correct/tests/data/tiny.jpg").string();
  const struct {
    const char* tool;
    std::string path;
    std::vector<std::string> args;
  } runs[] = {
      {"kavelo-print", KAVELO_PRINT, {"--printer", "Ondix DiscJet D1", "--quality", "Draft", Fixture("jacket.kv4")}},
      {"port2png", PORT2PNG, {"-o", (home / "sheet").string(), port.string()}},
      {"kavelo-render", KAVELO_RENDER, {"--dpi", "50", Fixture("right-to-left.kv4"), (home / "face.png").string()}},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, {picture, (home / "photo.png").string()}},
      {"pravmon", (driver / "pravmon").string(), {"/P", "Ondix DiscJet D1"}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.tool);
    const ToolRun run = RunTool(home, r.path, r.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("AddressSanitizer"), std::string::npos) << run.err;
  }
}

// The error output of a tool without what the sanitizer build's runtime
// says where /proc is hidden: that it cannot read the program's name for
// the stacks of its reports.
std::string WithoutSanitizerWarnings(const std::string& told) {
  std::istringstream lines(told);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("==WARNING: reading executable name failed") == std::string::npos) kept += line + "\n";
  }
  return kept;
}

// A tool finds the modules and files it reads beside itself there,
// however /proc shows and by whichever path it is started, and never
// looks for them in the folder it runs in: kavelo-render draws the
// right-to-left label, its text shaped by the complex-script module, the
// same where /proc is hidden as where it is mounted, started by its whole
// path or by a path from the folder it runs in, which holds files that are
// no modules (and a sheet definition file that is none either) under the
// names of those it loads, and started from its own folder. (Where /proc
// was hidden, the folder it ran in stood for its own: the modules there
// were taken, a right-to-left text was drawn reversed and unjoined where
// the complex-script module was not found, and root, run in another
// user's folder, ran a module of that user's.)
TEST_F(ToolCommandLine, AToolFindsWhatLiesBesideItHoweverProcShowsAndNeverInTheFolderItRunsIn) {
  using testing_support::ProcView;
  if (geteuid() != 0) GTEST_SKIP() << "only root can mount a /proc of a test's own";
  const fs::path home = scratch.Path() / "own-folder";
  const fs::path planted = home / "planted";
  fs::create_directories(planted);
  for (const char* name : {"usp10.so", "zorppng.so", "zorpjpeg.so", "zorp2lib.so", "pcdlib32.so", "Kavelo.sft"}) {
    std::ofstream(planted / name) << "not what it is named";
  }
  const fs::path tool = fs::canonical(KAVELO_RENDER);
  const std::vector<std::string> args = {"--dpi", "50", Fixture("right-to-left.kv4"), (home / "face.png").string()};
  const ToolRun reference = RunTool(home, tool.string(), args);
  ASSERT_EQ(reference.exitCode, 0) << reference.err;
  const std::string drawn = Read(home / "face.png");
  const struct {
    ProcView proc;
    fs::path folder;
    std::string path;  // as the tool is started
  } cases[] = {
      {ProcView::kAsMounted, planted, tool.string()},
      {ProcView::kOwnProcessesOnly, planted, tool.string()},
      {ProcView::kHidden, planted, tool.string()},
      {ProcView::kHidden, planted, fs::relative(tool, planted).string()},
      {ProcView::kHidden, tool.parent_path(), "./" + tool.filename().string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(testing_support::ProcViewName(c.proc)) + ", " + c.path + " started in " +
                 c.folder.string());
    fs::remove(home / "face.png");
    const ToolRun run = RunTool(home, c.path, args, "", 0, -1, {c.folder, c.proc});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(WithoutSanitizerWarnings(run.err), "");
    EXPECT_TRUE(Read(home / "face.png") == drawn) << "the face is drawn otherwise";
  }
}

// A tool that cannot load a module its drawing needs says which, where it
// looked for it and why, ends with 1 and leaves nothing: kavelo-render and
// kavelo-print copied alone into a folder of their own (as a person puts a
// tool on the PATH), where the modules are not, and copied with the
// modules, one of which (the complex-script module or a picture module)
// is a file that is no module, or another module, which lacks the entries
// of the one it is named as (a picture module's missing entry named); and
// so where /proc is hidden, the tool's own file known only from the path
// it was started from (AT_EXECFN). (kavelo-print copied alone printed a
// label with right-to-left text with status 0, the text reversed and
// unjoined, and a label with a photograph failed with "An unknown error
// occurred while accessing an unnamed file", as it did where the picture
// module lacked its entry; without the path it was started from, a copy
// where /proc is hidden took the modules of the build's folder and printed
// with status 0.)
TEST_F(ToolCommandLine, AToolThatCannotLoadAModuleItNeedsSaysWhichAndWhereAndDrawsNothing) {
  const fs::path home = scratch.Path() / "copied";
  fs::create_directories(home);
  const fs::path spool = home / "root" / "spool";
  ASSERT_EQ(InstallPrinter(home).exitCode, 0);
  const fs::path built = fs::path(KAVELO_PRINT).parent_path();
  enum Beside { kNothing, kNoModule, kAnotherModule };
  using testing_support::ProcView;
  const struct {
    const char* name;
    const char* tool;
    const char* module;  // as the program names it
    const char* file;    // one of its file names
    Beside beside;       // what has that name beside the tool
    const char* lacks;   // kAnotherModule: what it lacks
    ProcView proc;
  } cases[] = {
      {"kavelo-render", KAVELO_RENDER, "USP10.DLL", "usp10.so", kNothing, "", ProcView::kAsMounted},
      {"kavelo-render", KAVELO_RENDER, "USP10.DLL", "usp10.so", kNoModule, "", ProcView::kAsMounted},
      {"kavelo-render", KAVELO_RENDER, "ZorpPNG.dll", "zorppng.so", kNoModule, "", ProcView::kAsMounted},
      {"kavelo-render", KAVELO_RENDER, "USP10.DLL", "usp10.so", kAnotherModule, "an entry", ProcView::kAsMounted},
      {"kavelo-print", KAVELO_PRINT, "USP10.DLL", "usp10.so", kNothing, "", ProcView::kAsMounted},
      {"kavelo-print", KAVELO_PRINT, "ZorpJPEG.dll", "zorpjpeg.so", kNoModule, "", ProcView::kAsMounted},
      {"kavelo-print", KAVELO_PRINT, "ZorpJPEG.dll", "zorpjpeg.so", kAnotherModule, "the entry LoadJPEG",
       ProcView::kAsMounted},
      {"kavelo-print", KAVELO_PRINT, "ZorpJPEG.dll", "zorpjpeg.so", kNoModule, "", ProcView::kHidden},
  };
  for (const auto& c : cases) {
    const char* besides[] = {"nothing", "no module", "another module"};
    SCOPED_TRACE(std::string(c.name) + " beside " + besides[c.beside] + " as " + c.file + ", " +
                 testing_support::ProcViewName(c.proc));
    const fs::path folder = home / "tools";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / c.name;
    fs::copy_file(c.tool, copy);
    if (c.beside != kNothing) {
      for (const char* module : {"usp10.so", "zorppng.so", "zorpjpeg.so", "zorp2lib.so", "pcdlib32.so"}) {
        fs::copy_file(built / (module == std::string(c.file) && c.beside == kAnotherModule ? "zorppng.so" : module),
                      folder / module);
      }
    }
    if (c.beside == kNoModule) std::ofstream(folder / c.file) << "not a module";
    const std::vector<std::string> spoolBefore = Left(spool);
    const std::string output = (home / "face.png").string();
    const std::vector<std::string> args =
        std::string(c.name) == "kavelo-render"
            ? std::vector<std::string>{"--dpi", "50", Fixture("right-to-left.kv4"), output}
            : std::vector<std::string>{Fixture("right-to-left.kv4")};
    const ToolRun run = RunTool(home, copy.string(), args, "", 0, -1, {fs::path(), c.proc});
    const std::string file = (fs::canonical(folder) / c.file).string();
    const std::string why =
        c.beside == kNothing ? "not found in " + fs::canonical(folder).string() + " or " KAVELO_MODULE_DIR
        : c.beside == kNoModule ? file + " is not a module"
                                : file + " lacks " + c.lacks + " it must have";
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(WithoutSanitizerWarnings(run.err), std::string(c.name) + ": cannot load the module " + c.module + ": " + why + "\n");
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(Left(spool), spoolBefore);
  }
  EXPECT_FALSE(fs::exists(spool / "printers" / "discjet-d1.prn")) << "something reached the printer";
}

// The sheet definitions beside a tool that draws, prints or makes labels,
// there but not to be read (a folder in their place, a file whose read
// fails), are told with the file and why: the tool ends with 1 and writes
// nothing. (A read that failed ended kavelo-render and kavelo-print with
// SIGABRT, an exception that nothing caught, and a folder was passed over.)
TEST_F(ToolCommandLine, ToolsTellSheetDefinitionsTheyCannotReadAndWriteNothing) {
  const fs::path home = scratch.Path() / "sheets";
  const fs::path folder = home / "tools";
  const fs::path outputs = home / "outputs";
  fs::create_directories(folder);
  const fs::path built = fs::path(KAVELO_PRINT).parent_path();
  for (const char* module : {"usp10.so", "zorppng.so", "zorpjpeg.so", "zorp2lib.so", "pcdlib32.so"}) {
    fs::copy_file(built / module, folder / module);
  }
  const std::string sample = Sample("Sample1.kvt");
  const struct {
    const char* name;
    const char* tool;
    std::vector<std::string> args;
  } tools[] = {
      {"kavelo-render", KAVELO_RENDER, {sample, (outputs / "face.png").string()}},
      {"kavelo-print", KAVELO_PRINT, {"--spool-stream", (outputs / "job.spl").string(), sample}},
      {"kavelo-make-samples", KAVELO_MAKE_SAMPLES, {outputs.string()}},
      {"kavelo-make-browser-data", KAVELO_MAKE_BROWSER_DATA, {outputs.string()}},
  };
  for (const auto& t : tools) fs::copy_file(t.tool, folder / t.name);
  const fs::path sheets = fs::canonical(folder) / "Kavelo.sft";
  for (const auto& c : testing_support::kUnreadableFiles) {
    fs::remove_all(sheets);
    c.make(sheets);
    for (const auto& t : tools) {
      SCOPED_TRACE(std::string(t.name) + " beside " + c.kind);
      fs::remove_all(outputs);
      fs::create_directories(outputs);
      const ToolRun run = RunTool(home, (folder / t.name).string(), t.args);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, std::string(t.name) + ": cannot read " + sheets.string() + ": " + c.reason + "\n");
      EXPECT_EQ(Left(outputs), std::vector<std::string>{});
    }
  }
}

// KAVELO_FREE_MEMORY is a number of bytes: a value a tool cannot read whole
// (with a unit, a sign, past 64 bits, empty) is refused before the tool
// reads anything, naming the variable, where "1G" was read as 1 byte and
// every input refused as larger than the memory free, the photograph
// corrector's own settings file first.
TEST_F(ToolCommandLine, ToolsRefuseAFreeMemorySettingTheyCannotReadWhole) {
  const fs::path outputs = scratch.Path() / "free-memory";
  fs::create_directories(outputs);
  const fs::path source = fs::path(std::getenv("KAVELO_SOURCE_DIR"));
  const std::string model = (source / "data/model/discjet-d1.cap.txt").string();
  const std::string picture = (source / "tools/photo-correct/tests/data/tiny.png").string();
  const std::string script = Input("one.rc", "1 RCDATA BEGIN 1 END\n").string();
  const std::string driver = (fs::path(std::getenv("KAVELO_BINARY_DIR")) / "data" / "driver").string();
  const struct {
    const char* tool;
    const char* path;
    std::vector<std::string> args;
  } tools[] = {
      {"kavelo-render", KAVELO_RENDER, {Sample("Sample1.kvt"), (outputs / "face.png").string()}},
      {"kavelo-print", KAVELO_PRINT, {"--spool-stream", (outputs / "job.spl").string(), Sample("Sample1.kvt")}},
      {"kavelo-photo-correct", KAVELO_PHOTO_CORRECT, {picture, (outputs / "photo.png").string()}},
      {"modelcap-build", MODELCAP_BUILD, {model, (outputs / "out.cfg").string()}},
      {"kavelo-rc", KAVELO_RC, {"-o", (outputs / "out.res").string(), script}},
      {"kavelo-printer-setup", KAVELO_PRINTER_SETUP, {driver}},
  };
  const auto refuses = [&](const auto& tool, const std::string& value) {
    SCOPED_TRACE(std::string(tool.tool) + " with \"" + value + "\"");
    const testing_support::ScopedEnvironment setting("KAVELO_FREE_MEMORY", value.c_str());
    const ToolRun run = RunTool(outputs, tool.path, tool.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string(tool.tool) + ": KAVELO_FREE_MEMORY is \"" + value + "\", not a number of bytes\n");
    EXPECT_EQ(Left(outputs), std::vector<std::string>{});
  };
  for (const auto& tool : tools) refuses(tool, "1G");
  for (const char* value : {"64MiB", "", "-1", " 1024", "1e9", "18446744073709551616"}) refuses(tools[3], value);
  // A number of bytes, the largest 64 bits hold among them, counts.
  for (const char* value : {"1073741824", "18446744073709551615"}) {
    const testing_support::ScopedEnvironment setting("KAVELO_FREE_MEMORY", value);
    const ToolRun run = RunTool(outputs, MODELCAP_BUILD, tools[3].args);
    EXPECT_EQ(run.exitCode, 0) << value << ": " << run.err;
    fs::remove(outputs / "out.cfg");
  }
}

// The resource compiler holds what it reads as the other tools do, within
// what a resource bundle can hold and the memory free (lowered here to 64
// MiB), and refuses the rest with the file and the reason, reading no byte
// of a file refused by its size and leaving no output: a script, a bitmap
// or a data file larger than the memory free, a data file larger than any
// bundle, and a script of NUL bytes, which is no text (4 MiB of them took
// 725 MB as as many tokens; a bitmap or data file of 2 GB was read at some
// 100 MB a second into as much memory). A script's text is held as a small
// multiple of its size, and the text the script and its includes come to
// in all is bounded by what the memory free can compile: a plain script of
// a mebibyte compiles (it took 340 MB, a token of 88 bytes for each of its
// bytes), as do macros that come to nearly all they may in a script whose
// path is 3990 characters long (each of their million tokens held its own
// copy of the path: gigabytes); a mebibyte included a thousand times is
// refused where the includes pass the bound (each inclusion was held as
// tokens, and the thousand took gigabytes).
TEST_F(ToolCommandLine, TheResourceCompilerRefusesWhatNoBundleOrMemoryHolds) {
  constexpr std::uint64_t kFree = std::uint64_t{64} << 20;
  constexpr long kMostKiB = 256 * 1024;
  const fs::path folder = scratch.Path() / "inputs";
  const fs::path nul = Input("nul.rc", std::string(std::size_t{4} << 20, '\0'));
  const fs::path hugeScript = Input("huge.rc", "1 RCDATA BEGIN 1 END\n");
  fs::resize_file(hugeScript, std::uintmax_t{2} << 30);  // sparse: takes no room
  const fs::path big = Input("big.bin", "BM");
  fs::resize_file(big, std::uintmax_t{2} << 30);
  const fs::path beyond = Input("beyond.bin", "");
  fs::resize_file(beyond, (std::uintmax_t{1} << 32) + 1);
  const std::string freeText = ": larger than the " + std::to_string(kFree) + " bytes of memory free to hold it\n";
  // 41 macros that each expand to two of the next (2^41 copies of the
  // last), and 25 files that each include the next twice (2^25 inclusions):
  // the 1025th inclusion is c21.h's first line.
  std::string doubling;
  for (int i = 0; i < 40; ++i) {
    const std::string next = "M" + std::to_string(i + 1);
    doubling += "#define M" + std::to_string(i) + " " + next + " " + next + "\n";
  }
  const fs::path macros = Input("macros.rc", doubling + "#define M40 1\n#if M0\n#endif\n");
  for (int i = 0; i < 24; ++i) {
    const std::string next = "#include \"c" + std::to_string(i + 1) + ".h\"\n";
    Input(("chain/c" + std::to_string(i) + ".h").c_str(), next + next);
  }
  Input("chain/c24.h", "#define LEAF 1\n");
  std::string ones;
  while (ones.size() < (std::size_t{1} << 20)) ones += "1,";
  const fs::path plain = Input("plain.rc", "1 RCDATA BEGIN " + ones + "1 END\n");
  // With 128 MiB free, the text may come to 2 MiB: the second inclusion
  // (line 3) passes it.
  constexpr std::uint64_t kFreeForTwo = std::uint64_t{128} << 20;
  const fs::path onesFile = Input("ones.h", ones.substr(0, std::size_t{1} << 20));
  std::string thousand = "1 RCDATA BEGIN\n";
  for (int i = 0; i < 1000; ++i) thousand += "#include \"ones.h\"\n";
  const fs::path included = Input("thousand.rc", thousand + "1 END\n");
  // A macro of 512 ones, which comes to 1024 bytes, used 1023 times.
  std::string nearBound = "#define ONES " + ones.substr(0, 1023) + "\n1 RCDATA BEGIN\n";
  for (int i = 0; i < 1023; ++i) nearBound += "ONES,\n";
  std::string nested = "long";
  while ((folder / nested).string().size() + 255 < 3990) nested += "/" + std::string(200, 'd');
  nested += "/" + std::string(3990 - 6 - (folder / nested).string().size(), 'e');
  const fs::path longPath = Input((nested + "/m.rc").c_str(), nearBound + "1 END\n");
  ASSERT_EQ(longPath.string().size(), 3990u);
  // Should a bound be lost, the tool's sanitizer stops it at a gigabyte
  // rather than letting it take the machine's memory for the minute a
  // stuck tool is given.
  const char* options = std::getenv("ASAN_OPTIONS");
  const testing_support::ScopedEnvironment memoryCap(
      "ASAN_OPTIONS", (std::string(options ? options : "") + ":hard_rss_limit_mb=1024").c_str());
  const struct {
    const char* name;
    fs::path script;
    fs::path unread;         // a file refused by its size
    std::uint64_t lowered;   // the memory free lowered to this (0: not lowered)
    std::string says;        // nothing: the script compiles
  } cases[] = {
      {"a script of NUL bytes", nul, "", 0, nul.string() + ":1: error: a NUL byte: a resource script is text\n"},
      {"a script larger than the memory free", hugeScript, hugeScript, kFree,
       "kavelo-rc: cannot read " + hugeScript.string() + freeText},
      {"a bitmap larger than the memory free", Input("bitmap.rc", "1 BITMAP \"big.bin\"\n"), big, kFree,
       (folder / "bitmap.rc").string() + ":1: error: cannot read " + big.string() + freeText},
      {"data larger than the memory free", Input("data.rc", "LANGUAGE 9, 1\n1 RCDATA \"big.bin\"\n"), big, kFree,
       (folder / "data.rc").string() + ":2: error: cannot read " + big.string() + freeText},
      {"data larger than any bundle", Input("beyond.rc", "\n2 RCDATA \"beyond.bin\"\n"), beyond, 0,
       (folder / "beyond.rc").string() + ":2: error: cannot read " + beyond.string() +
           ": larger than 4294967295 bytes, more than the format can hold\n"},
      {"macros that each expand to two of the next", macros, "", 0,
       macros.string() + ":42: error: the script's macros expand past 1048576 bytes\n"},
      {"files that each include the next twice", Input("chain.rc", "#include \"chain/c0.h\"\n"), "", 0,
       (folder / "chain" / "c21.h").string() + ":1: error: the script includes more than 1024 files\n"},
      {"a plain script of a mebibyte", plain, "", 0, ""},
      {"a mebibyte included a thousand times", included, "", kFreeForTwo,
       included.string() + ":3: error: cannot read " + onesFile.string() +
           ": the text of the script and its includes comes to more than 2097152 bytes, the most the memory free "
           "can compile\n"},
      {"macros that come to nearly all they may, from a long path", longPath, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path outputs = scratch.Path() / "rc-refused";
    fs::create_directories(outputs);
    std::optional<testing_support::ScopedEnvironment> lowered;
    if (c.lowered) lowered.emplace("KAVELO_FREE_MEMORY", std::to_string(c.lowered).c_str());
    ToolRun run;
    const auto compile = [&] { run = RunTool(outputs, KAVELO_RC, {"-o", (outputs / "out.res").string(), c.script.string()}); };
    if (c.unread.empty()) {
      compile();
    } else {
      EXPECT_FALSE(ReadFrom(c.unread, compile)) << "read " << c.unread;
    }
    EXPECT_EQ(run.exitCode, c.says.empty() ? 0 : 1);
    EXPECT_EQ(run.err, c.says);
    EXPECT_LT(run.peakKiB, kMostKiB);
    EXPECT_EQ(Left(outputs), c.says.empty() ? std::vector<std::string>{"out.res"} : std::vector<std::string>{});
    fs::remove(outputs / "out.res");
  }
  for (const fs::path& sparse : {hugeScript, big, beyond}) fs::remove(sparse);
}

// A damaged document is named with what is wrong with it, as the archive
// names a damaged file in the designer's messages: a label whose first
// 4096 bytes are followed by a megabyte of zeros holds no face where its
// head says it holds faces, which the tools told only as "Encountered an
// improper argument."
TEST_F(ToolCommandLine, ToolsNameADamagedDocumentWithWhatIsWrongWithIt) {
  const std::string damaged =
      Input("damaged.kvt", Read(Sample("Sample1.kvt")).substr(0, 4096) + std::string(std::size_t{1} << 20, '\0')).string();
  for (const Tool& tool : {kTools[4], kTools[5]}) {
    SCOPED_TRACE(tool.name);
    const fs::path outputs = scratch.Path() / tool.name / "damaged";
    fs::create_directories(outputs);
    const ToolRun run = RunTool(outputs, tool.path, tool.args(damaged, outputs));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string(tool.name) + ": cannot read " + damaged + ": " + damaged + " has a bad format.\n");
    EXPECT_EQ(Left(outputs), std::vector<std::string>{});
  }
}
