// A folder's thumbnail cache ("Thumbs.cv3"), as the browser reads it in
// place of the folder's pictures: the header, then a deflated stream of
// records and their bitmaps.
//
// The first byte chooses: bit 0 clear, the rest is the file as it lies on
// disk; set, the next two bytes are the header's entry count and the rest
// is the stream before compression, deflated here, so that the records
// themselves are explored.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/browser/albums/ThumbnailCache.h"
#include "app/browser/albums/ThumbnailCacheRecords.h"
#include "app/document/application/LbxApp.h"
#include "fuzz/FuzzSupport.h"
#include "platform/framework/files/MemFile.h"

namespace {

std::vector<BYTE> CacheFile(const std::uint8_t* data, std::size_t size) {
  if (!(data[0] & 1)) return std::vector<BYTE>(data + 1, data + size);
  if (size < 3) return {};
  const WORD count = static_cast<WORD>(data[1] | (data[2] << 8));
  const ThumbnailCacheHeader header = ThumbnailCacheHeader::For(count);
  std::vector<BYTE> file(ThumbnailCacheHeader::kSize);
  header.Write(file.data());
  uLongf packed = compressBound(static_cast<uLong>(size - 3));
  file.resize(ThumbnailCacheHeader::kSize + packed);
  compress2(file.data() + ThumbnailCacheHeader::kSize, &packed, data + 3, static_cast<uLong>(size - 3), 9);
  file.resize(ThumbnailCacheHeader::kSize + packed);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // One application for the process, as the program has.
  static CLbxApp* const app = [] {
    auto* made = new CLbxApp;
    made->m_strProgramFolder = FuzzFolder().c_str();
    return made;
  }();
  (void)app;
  std::vector<BYTE> file = CacheFile(data, size);
  CMemFile memory(file.data(), static_cast<UINT>(file.size()));
  CThumbnailList list;
  FuzzCatchAll([&] { ReadThumbnailCache(memory, "/fuzz/", list); });
  return 0;
}
