// Thumbnails of a folder of 200 photographs of 12 megapixels, as the file
// page shows them: the first visit, which decodes every photograph and
// writes the folder's album file; a later visit of the unchanged folder,
// which reads the thumbnails back from the album file; and a folder read
// through its thumbnail cache.
//
// Baselines, timed in the same iterations on the same files: for the first
// visit a plain libjpeg decode of every photograph, which any thumbnailer
// must at least do; for the later visits reading the album file or the
// cache into memory (and inflating the cache with zlib), which any reuse
// of stored thumbnails must at least do. The album file's bitmaps are
// compressed each on its own inside the archive, so its baseline does not
// inflate them: most of the later visit's time over its baseline is zlib.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/browser/albums/AlbumFile.h"
#include "app/browser/albums/PictureFolder.h"
#include "app/browser/albums/ThumbnailCache.h"
#include "app/browser/albums/ThumbnailCacheRecords.h"
#include "app/browser/albums/ThumbnailList.h"
#include "bench/support/BaselineRatio.h"
#include "bench/support/JpegFiles.h"
#include "platform/system/files/DriveType.h"


namespace {

namespace fs = std::filesystem;

constexpr int kPhotos = 200;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A photograph-like picture: smooth light and shade in a tint of its own,
// with fine grain so that it does not compress to nothing.
void WritePhotograph(const fs::path& path, int index) {
  const double phase = index * 0.7;
  WriteJpeg(path.string(), kWidth, kHeight, [&](int y, JSAMPLE* row) {
    for (int x = 0; x < kWidth; ++x) {
      const double light = 0.5 + 0.5 * std::sin(x * 0.002 + phase) * std::cos(y * 0.003 - phase);
      const int grain = ((x * 7 + y * 13 + index) % 9) - 4;
      for (int k = 0; k < 3; ++k) {
        const double tint = 0.6 + 0.4 * std::sin(phase + k * 2.1);
        const int value = static_cast<int>(light * tint * 240) + grain + 8;
        row[3 * x + k] = static_cast<JSAMPLE>(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
  });
}

fs::path PhotoPath(const fs::path& folder, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "DSC_%04d.JPG", index + 1);
  return folder / name;
}

// The folder of photographs, made on first use (that takes a while).
const fs::path& Photographs() {
  static const fs::path folder = [] {
    const fs::path made = fs::path(KAVELO_BENCH_DATA_DIR) / "photos-200x12mp";
    fs::create_directories(made);
    for (int i = 0; i < kPhotos; ++i) {
      if (!fs::exists(PhotoPath(made, i))) WritePhotograph(PhotoPath(made, i), i);
    }
    return made;
  }();
  return folder;
}

CString FolderWithSeparator() { return (Photographs().string() + "/").c_str(); }

std::vector<unsigned char> ReadWhole(const fs::path& path) {
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  unsigned char buffer[1 << 16];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(f);
  return bytes;
}

// Inflates every zlib stream of the bytes from `offset` on, into one
// buffer that is thrown away; the count of bytes it gave.
size_t InflateAll(const std::vector<unsigned char>& bytes, size_t offset) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  std::vector<unsigned char> out(1 << 17);
  z.next_in = const_cast<unsigned char*>(bytes.data() + offset);
  z.avail_in = static_cast<uInt>(bytes.size() - offset);
  size_t total = 0;
  for (int status = Z_OK; status == Z_OK;) {
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    status = inflate(&z, Z_NO_FLUSH);
    total += out.size() - z.avail_out;
  }
  inflateEnd(&z);
  return total;
}

bool OnFixedDisk(benchmark::State& state) {
  if (GetDriveTypeA(Photographs().c_str()) == DRIVE_FIXED) return true;
  state.SkipWithError("the build tree is not on a fixed disk, so no album file or cache is written");
  return false;
}

void BM_FolderFirstVisit(benchmark::State& state) {
  if (!OnFixedDisk(state)) return;
  const fs::path album = Photographs() / kAlbumFileName;
  BaselineRatio ratio(state);
  for (auto _ : state) {
    fs::remove(album);
    bool ok = true;
    ratio.Baseline([&] {
      for (int i = 0; i < kPhotos; ++i) ok = PlainJpegDecode(PhotoPath(Photographs(), i).string()) && ok;
    });
    CThumbnailList list;
    ratio.Subject([&] { LoadFolderThroughAlbum(FolderWithSeparator(), list); });
    if (!ok || list.GetCount() != kPhotos || !fs::exists(album)) {
      state.SkipWithError("the folder did not give a thumbnail of every photograph and its album file");
      break;
    }
  }
  state.counters["photos"] = kPhotos;
  ratio.Report("x_plain_decode");
}
BENCHMARK(BM_FolderFirstVisit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

void BM_FolderFromAlbumFile(benchmark::State& state) {
  if (!OnFixedDisk(state)) return;
  const fs::path album = Photographs() / kAlbumFileName;
  if (!fs::exists(album)) {
    CThumbnailList made;
    LoadFolderThroughAlbum(FolderWithSeparator(), made);
  }
  BaselineRatio ratio(state);
  for (auto _ : state) {
    size_t bytes = 0;
    ratio.Baseline([&] { bytes = ReadWhole(album).size(); });
    CThumbnailList list;
    ratio.Subject([&] { LoadFolderThroughAlbum(FolderWithSeparator(), list); });
    if (bytes == 0 || list.GetCount() != kPhotos) {
      state.SkipWithError("the album file did not give every thumbnail");
      break;
    }
  }
  ratio.Report("x_file_read");
}
BENCHMARK(BM_FolderFromAlbumFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_FolderFromThumbnailCache(benchmark::State& state) {
  if (!OnFixedDisk(state)) return;
  const CString folder = FolderWithSeparator();
  const fs::path cache = Photographs() / kThumbsCacheName;
  {
    CThumbnailList made;
    BuildFolderThumbnails(folder, made);
    if (!SaveThumbnailCache(folder, kThumbsCacheName, made)) {
      state.SkipWithError("the cache could not be written");
      return;
    }
  }
  BaselineRatio ratio(state);
  for (auto _ : state) {
    size_t inflated = 0;
    ratio.Baseline([&] { inflated = InflateAll(ReadWhole(cache), ThumbnailCacheHeader::kSize); });
    CThumbnailList list;
    BOOL read = FALSE;
    ratio.Subject([&] { read = ReadThumbnailCacheFile(folder, kThumbsCacheName, list); });
    if (inflated == 0 || !read || list.GetCount() != kPhotos) {
      state.SkipWithError("the cache did not give every thumbnail");
      break;
    }
  }
  ratio.Report("x_read_and_inflate");
  // The file page would read the folder through the cache from now on.
  fs::remove(cache);
}
BENCHMARK(BM_FolderFromThumbnailCache)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
