// The graphics driver's page records as the spooler-side hook stores them:
// the record walk follows record boundaries across the buffers the driver
// writes (cut fixed parts, payloads and file names carried from one buffer
// to the next) and divides a page that outgrows its file only between two
// records. The first byte sets the buffer length (1 to 256 bytes); files
// are divided past 1 KiB.

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "driver/spool/hook/SplJobContext.h"
#include "driver/spool/pagefiles/SplPageWriter.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::filesystem::path folder = [] {
    const std::filesystem::path made = FuzzFolder() / "spool";
    std::filesystem::create_directories(made);
    return made;
  }();
  const std::size_t buffer = std::size_t{data[0]} + 1;
  {
    SplJobContext job;
    job.tempFolder = Utf8ToUtf16(folder.string());
    job.fileDivSize = 1024;
    if (SplOpenPageFile(&job)) {
      for (std::size_t at = 1; at < size;) {
        const DWORD length = static_cast<DWORD>(std::min(buffer, size - at));
        DWORD taken = 0;
        if (!SplStorePageData(&job, data + at, length, &taken)) break;
        at += length;
      }
    }
  }
  for (const auto& file : std::filesystem::directory_iterator(folder)) std::filesystem::remove(file.path());
  return 0;
}
