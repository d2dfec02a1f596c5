// A folder's album file ("ViewerX.alb"), as the browser reads it from the
// folder the user picked: an archive of album objects, each with its
// picture's size, time and thumbnail bitmap.

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "app/browser/albums/AlbumFile.h"
#include "app/document/application/LbxApp.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One application for the process, as the program has.
  static CLbxApp* const app = [] {
    auto* made = new CLbxApp;
    made->m_strProgramFolder = FuzzFolder().c_str();
    return made;
  }();
  (void)app;
  {
    std::ofstream out(FuzzFolder() / kAlbumFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  AlbumEntries entries;
  ReadAlbumFile(FuzzFolder().c_str(), entries);
  return 0;
}
