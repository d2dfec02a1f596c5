#include "testing/TestOutput.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

// Names the run's folder to the processes a test starts, so that a test
// executable among them writes into the same run instead of one of its own.
constexpr const char* kRunVariable = "KAVELO_TEST_RUN";

// The executable's output folder: the one ctest gives, or for a run by hand
// the same folder found from the executable's place in the build tree
// (<build>/bin).
fs::path ExecutableOutputFolder() {
  const char* folder = std::getenv("KAVELO_TEST_OUTPUT");
  if (folder != nullptr && folder[0] != '\0') return folder;
  const fs::path self = fs::read_symlink("/proc/self/exe");
  return self.parent_path().parent_path() / "test-output" / self.filename();
}

// A new folder named `prefix` and six characters of its own in `base`.
fs::path MakeFolderIn(const fs::path& base, const std::string& prefix) {
  fs::create_directories(base);
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror(("cannot make the run's folder in " + base.string()).c_str());
    std::abort();
  }
  return pattern;
}

fs::path MakeRunFolder() { return MakeFolderIn(ExecutableOutputFolder(), "run-"); }

// The temporary folder of the system: $TMPDIR, else /tmp.
fs::path TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? fs::path(folder) : fs::path("/tmp");
}

void PointInto(const char* variable, const fs::path& folder) {
  fs::create_directories(folder);
  setenv(variable, folder.c_str(), 1);
}

// The run's folder by a short path, wherever the checkout lies: the
// machine's and the user's folders, and files a test makes, are named in
// records of 260 characters (a watermark's bitmap, the driver's data files,
// job control's modules), which a folder under a deep checkout's build
// would pass. A folder of its own in /tmp, which only its maker may change,
// holds a link to the run's folder; it goes when the process ends, and the
// run's folder stays where it is.
fs::path ShortRunLink(const fs::path& folder) {
  const fs::path base = MakeFolderIn("/tmp", "kavelo-run-");
  const fs::path link = base / "run";
  std::error_code error;
  // Other users' programs that a test starts (printing as another user)
  // pass through it too; only its maker may change it.
  fs::permissions(base, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec, error);
  if (!error) fs::create_directory_symlink(folder, link, error);
  if (error) {
    fs::remove(base, error);
    return folder;
  }
  // Kept apart from the static, which may be gone when the handler runs;
  // a child forked by a test that ends through exit leaves it.
  static const std::string* const removeAtExit = new std::string(base.string());
  static const pid_t maker = getpid();
  std::atexit([] {
    if (getpid() != maker) return;
    std::error_code ignored;
    fs::remove(fs::path(*removeAtExit) / "run", ignored);
    fs::remove(*removeAtExit, ignored);
  });
  return link;
}

fs::path& RunFolder() {
  static fs::path folder;
  return folder;
}

// Whether the folder of a process that is no test executable stays when it
// ends.
bool& KeepOwnFolder() {
  static bool keep = std::getenv("KAVELO_KEEP_TEST_OUTPUT") != nullptr;
  return keep;
}

}  // namespace

fs::path PrepareTestRun() {
  fs::path& folder = RunFolder();
  if (!folder.empty()) return {};
  const char* inherited = std::getenv(kRunVariable);
  if (inherited != nullptr && inherited[0] != '\0') {
    folder = inherited;
    return {};
  }
  const fs::path made = MakeRunFolder();
  folder = ShortRunLink(made);
  setenv(kRunVariable, folder.c_str(), 1);
  UsePrivateFolders(folder);
  return made;
}

void UsePrivateFolders(const fs::path& folder) {
  PointInto("KAVELO_ROOT", folder / "home" / "root");
  PointInto("XDG_CONFIG_HOME", folder / "home" / "config");
  PointInto("XDG_DATA_HOME", folder / "home" / "data");
  // The program's temporary files (GetTempPath); a $TMPDIR that does not
  // exist would send them to /tmp.
  PointInto("TMPDIR", folder / "tmp");
}

fs::path TestOutputFolder() {
  fs::path& folder = RunFolder();
  if (folder.empty()) {
    // No test executable: the folder is this process's alone, in the
    // temporary folder (a benchmark or fuzz target may be a copy run far
    // from any build), and its environment is left as it is.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    folder = MakeFolderIn(TemporaryFolder(), self.filename().string() + "-");
    // Kept apart from the static, which may be gone when the handler runs.
    static const std::string* const removeAtExit = new std::string(folder.string());
    std::atexit([] {
      std::error_code ignored;
      if (KeepOwnFolder()) {
        std::fprintf(stderr, "The output of this run stays in %s\n", removeAtExit->c_str());
      } else {
        fs::remove_all(*removeAtExit, ignored);
      }
    });
  }
  fs::create_directories(folder);
  return folder;
}

void KeepTestOutputFolder() { KeepOwnFolder() = true; }

std::string TestOutputPath(std::string_view name) { return (TestOutputFolder() / name).string(); }

fs::path FreshTestFolder(std::string_view name) {
  const fs::path folder = TestOutputFolder() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

ScratchFolder::ScratchFolder(std::string_view prefix) : ScratchFolder(prefix, TestOutputFolder()) {}

ScratchFolder::ScratchFolder(std::string_view prefix, const std::filesystem::path& base) {
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a scratch folder in " + pattern);
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace testing_support
