#include "fuzz/FuzzSupport.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void SetIfUnset(const char* name, const fs::path& value) {
  if (std::getenv(name) == nullptr) {
    fs::create_directories(value);
    setenv(name, value.c_str(), 1);
  }
}

}  // namespace

const fs::path& FuzzFolder() {
  static const fs::path folder = [] {
    // The fuzz targets live in <build>/bin.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path output = self.parent_path().parent_path() / "test-output" / self.filename();
    SetIfUnset("KAVELO_ROOT", output / "home" / "root");
    SetIfUnset("XDG_CONFIG_HOME", output / "home" / "config");
    SetIfUnset("XDG_DATA_HOME", output / "home" / "data");
    SetIfUnset("TMPDIR", output / "tmp");
    const fs::path own = output / ("run-" + std::to_string(getpid()));
    fs::create_directories(own);
    // Gone at a normal end; a crash leaves it to look at. The path is kept
    // apart from this static, which is destroyed before the handler runs.
    static const std::string* const removeAtExit = new std::string(own.string());
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(*removeAtExit, ignored);
    });
    return own;
  }();
  return folder;
}

void FuzzKeepLoaded(const std::string& path) {
  if (dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE) == nullptr)
    throw std::runtime_error("cannot load " + path + ": " + dlerror());
}

FuzzInputFile::FuzzInputFile(const std::uint8_t* data, std::size_t size, const std::string& extension)
    : m_path((FuzzFolder() / ("input" + extension)).string()) {
  std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write the fuzz input " + m_path);
}

// The suppression file of the tests (cmake/lsan.supp), so that a run by
// hand lets the same leaks inside system libraries pass as make test does.
extern "C" const char* __lsan_default_suppressions() {
  static const std::string suppressions = [] {
    std::ifstream in(KAVELO_LSAN_SUPPRESSIONS);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return suppressions.c_str();
}

// Before the first input: the private folders, whatever the target reads.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  FuzzFolder();
  return 0;
}
