// A page file as job control prints it: the header and the drawing records
// the spooler side wrote, read into the page's display list and rendered
// band by band through the real imaging module and output library into
// printer data, on a sheet of 600 x 400 pixels. The input is the whole
// file (its 748-byte header first).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/jobctl/job/tests/JcTestSupport.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = [] {
    const std::filesystem::path job = FuzzFolder() / "job";
    std::filesystem::create_directories(job);
    // The job's modules, which every job loads and unloads again.
    for (const char* module : {KAVELO_IMAGING_MODULE, KAVELO_OUTPUT_LIBRARY, KAVELO_TEST_DRIVER_UI,
                               KAVELO_REGISTRY_UTILITY, KAVELO_FACE_MODULE})
      FuzzKeepLoaded(module);
    return job.string();
  }();
  const std::string page = folder + "/DSP1.tmp";
  WriteBytes(page, std::vector<BYTE>(data, data + size));
  TestJob test;
  if (!test.UseModules(folder)) return 0;
  test.AddPage(page);
  if (test.SelectOutputModule()) test.PrintSheet();
  return 0;
}
