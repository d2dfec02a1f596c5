#pragma once
// Where a test writes: its own run's folder under the test executable's
// output ($KAVELO_TEST_OUTPUT, set per test executable by kavelo_test),
// never the build root, a folder named alike by every run, or a folder
// shared with other checkouts such as /tmp.
//
// Every run of a test executable gets a folder of its own, so that two runs
// of one build at the same time share no file. Before main it is made, and
// the machine root (KAVELO_ROOT), the XDG folders and $TMPDIR are pointed
// into it; a process the test starts inherits them and writes into the same
// run. While the run lasts, its folder is reached by a short link in a
// folder of its own in /tmp, so that every path in it is as short wherever
// the checkout lies. The folder goes when every test of the run passed; it
// stays, and its own path is printed, when one failed or
// KAVELO_KEEP_TEST_OUTPUT is set (to look at pictures a passing run wrote).

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

// This run's output folder. In a program that is no test executable (a
// benchmark or fuzz target) a folder of the process's own in $TMPDIR (else
// /tmp), removed when it ends unless KAVELO_KEEP_TEST_OUTPUT is set.
std::filesystem::path TestOutputFolder();

// In a program that is no test executable: its folder stays when it ends,
// and its path is printed then (a benchmark that failed keeps what it made).
void KeepTestOutputFolder();

// A file name inside that folder, as a string for the APIs that take one.
std::string TestOutputPath(std::string_view name);

// The folder `name` (a relative path, such as "jobctl/print") inside this
// run's folder, made fresh: whatever an earlier test of the run left there
// is gone.
std::filesystem::path FreshTestFolder(std::string_view name);

// A fresh, empty folder under this run's folder with a name of its own,
// removed with its contents when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view prefix = "scratch");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::string File(std::string_view name) const { return (m_path / name).string(); }

 protected:
  // The same in the folder `base`.
  ScratchFolder(std::string_view prefix, const std::filesystem::path& base);

 private:
  std::filesystem::path m_path;
};

// For the start of every test executable (TestRun.cpp, before main): makes
// this run's folder and points the machine root, the XDG folders and
// $TMPDIR into it, unless a test of the same run started this process.
// Answers the folder (its own path, not the link's) when this process made
// it, else an empty path.
std::filesystem::path PrepareTestRun();

// Points the machine root (KAVELO_ROOT), the XDG folders and $TMPDIR at
// folders made in `folder` (home/root, home/config, home/data, tmp), so
// that this process and those it starts reach no other machine, settings
// or temporary files.
void UsePrivateFolders(const std::filesystem::path& folder);

}  // namespace testing_support
