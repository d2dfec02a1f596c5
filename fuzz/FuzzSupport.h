#pragma once
// What the fuzz targets share: running a reader whose failures are the
// framework's exceptions, giving a path-taking reader the input as a file,
// and keeping every target off the build's machine and the user's settings.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/framework/core/Exception.h"

// Runs the reader; a framework exception it raises is a clean failure and
// is deleted. Anything else (a crash, a standard exception) is a finding.
template <class Read>
void FuzzCatchAll(Read&& read) {
  try {
    read();
  } catch (CException* e) {
    e->Delete();
  }
}

// This process's own folder, made on first use in $TMPDIR (else /tmp) and
// removed when the run ends (a crash leaves it to look at). The first call
// also points KAVELO_ROOT, the XDG folders and $TMPDIR into it, so that
// nothing a target does reaches a machine or settings of the build or of
// the user, wherever the target is run from.
const std::filesystem::path& FuzzFolder();

// The path of a module of this tree that the target loads, found by its
// file name as the program finds modules: beside the executable, then in
// the folders of $KAVELO_MODULE_PATH. Throws when it is in neither, so that
// a copy of a target run elsewhere stops at once instead of fuzzing a
// reader that cannot load what it decodes with.
std::string FuzzModule(const std::string& fileName);

// Keeps the module at `path` loaded until the process ends. A module built
// in this tree carries coverage counters that libFuzzer clears before every
// input: a module the reader loads and unloads again (a driver's module,
// once per job) must stay mapped, or the next input writes to unmapped
// memory. Load it here once, before the first input.
void FuzzKeepLoaded(const std::string& path);

// The input written to a file in FuzzFolder() (one name per extension,
// rewritten for every input), for readers that take a path.
class FuzzInputFile {
 public:
  FuzzInputFile(const std::uint8_t* data, std::size_t size, const std::string& extension = ".bin");
  FuzzInputFile(const FuzzInputFile&) = delete;
  FuzzInputFile& operator=(const FuzzInputFile&) = delete;

  const std::string& Path() const { return m_path; }
  const char* c_str() const { return m_path.c_str(); }

 private:
  std::string m_path;
};
