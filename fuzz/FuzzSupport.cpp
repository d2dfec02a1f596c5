/*
 * Supplies the private folder, the module lookup and the input files; its own failures are
 * std::runtime_error, which FuzzCatchAll does not catch. An input file takes its path from
 * FuzzFolder(), so making one also sets up the private folders if nothing has done so yet.
 */
#include "fuzz/FuzzSupport.h"

#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/system/modules/ModuleSearch.h"
#include "testing/TestOutput.h"

namespace fs = std::filesystem;

const fs::path& FuzzFolder() {
  static const fs::path folder = [] {
    const fs::path own = testing_support::TestOutputFolder();
    testing_support::UsePrivateFolders(own);
    return own;
  }();
  return folder;
}

std::string FuzzModule(const std::string& fileName) {
  const std::string path = ResolveModulePath(fileName, false);
  if (path.empty()) {
    throw std::runtime_error("cannot find the module " + fileName + " beside " + ExecutablePath() +
                             " or in $KAVELO_MODULE_PATH; set KAVELO_MODULE_PATH to the folder that holds it");
  }
  return path;
}

void FuzzKeepLoaded(const std::string& path) {
  // RTLD_NOW makes an unresolved function fail here rather than in mid-run, and RTLD_NODELETE
  // keeps the module mapped whatever is closed later, so the handle can be dropped.
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE) == nullptr)
    throw std::runtime_error("cannot load " + path + ": " + dlerror());
}

// Two objects with the same extension share one file: a second ".bmp" overwrites the first one's
// input.bmp.
FuzzInputFile::FuzzInputFile(const std::uint8_t* data, std::size_t size, const std::string& extension)
    : m_path((FuzzFolder() / ("input" + extension)).string()) {
  std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write the fuzz input " + m_path);
}

// The suppression file of the tests (cmake/lsan.supp), so that a run by
// hand lets the same leaks inside system libraries pass as make test does.
extern "C" const char* __lsan_default_suppressions() {
  // Static, because the returned pointer must stay valid after the call.
  static const std::string suppressions = [] {
    std::ifstream in(KAVELO_LSAN_SUPPRESSIONS);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return suppressions.c_str();
}
