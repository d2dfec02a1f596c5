/*
 * Opens image packs and turns one of their uncompressed resolutions into a packed 24-bit bitmap.
 * PcdOpen checks the signature and returns a heap record as the handle; the record keeps the path
 * and length, not an open file, so PcdReadImage opens the file again and the path must stay valid
 * until then. The selected resolution lives in the record between calls. Every other export
 * resolves its handle through FromHandle first, and PcdClose frees the record.
 */
#include "modules/pcdlib32/PhotoCd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/DibRows.h"
#include "platform/system/modules/ModuleOrdinals.h"

KAVELO_MODULE_ORDINALS({3, "PcdReadImage"}, {5, "PcdOpen"}, {6, "PcdClose"}, {14, "PcdGetResolutions"},
                       {28, "PcdSelectResolution"}, {30, "PcdSetOption"});

namespace {

constexpr SHORT kOk = 0;
constexpr SHORT kNotImagePack = 12;
constexpr SHORT kCannotRead = 3002;
constexpr SHORT kNoMemory = 3003;
constexpr SHORT kEndsEarly = 3004;
constexpr SHORT kBadHandle = 3005;
constexpr SHORT kCannotOpen = 3006;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct Image {
  static constexpr DWORD kMagic = 0x50434449;  // tells our records from stray handles
  DWORD magic = kMagic;
  std::string path;
  long length = 0;
  // Starts at the Base image, so a caller may read without selecting first.
  int resolution = 2;
};

Image* FromHandle(HANDLE handle) {
  auto* image = static_cast<Image*>(handle);
  return image && image->magic == Image::kMagic ? image : nullptr;
}

// First byte after a resolution: 1.5 bytes a pixel, one luma and two chroma samples shared by four
// pixels. Base/16 ends at 8192 + 192 * 128 * 3 / 2 = 45056.
long EndOf(const photocd::BaseResolution& r) { return r.offset + static_cast<long>(r.width) * r.height * 3 / 2; }

// Adding 0.5 before the truncating cast rounds to the nearest value: 135.84 becomes 136.
BYTE Clamp(double v) { return static_cast<BYTE>(std::clamp(v + 0.5, 0.0, 255.0)); }

// Photo YCC to RGB with the format's published scale and offsets.
void YccToBgr(int y, int c1, int c2, BYTE* bgr) {
  const double luma = 1.3584 * y;
  const double chroma1 = 2.2179 * (c1 - 156);
  const double chroma2 = 1.8215 * (c2 - 137);
  // Chroma 156 and 137 are neutral, so y = 100 gives 136 in all three bytes. Bytes go out blue,
  // green, red, as a 24-bit bitmap stores them.
  bgr[2] = Clamp(luma + chroma2);
  bgr[1] = Clamp(luma - 0.194 * chroma1 - 0.509 * chroma2);
  bgr[0] = Clamp(luma + chroma1);
}

}  // namespace

extern "C" {

SHORT PcdOpen(LPCSTR path, HANDLE* image) {
  if (image) *image = nullptr;
  if (!path || !image) return kCannotOpen;
  File file(std::fopen(path, "rb"));
  if (!file) return kCannotOpen;
  // One less than the array, since the file's signature is compared without the terminating zero.
  char signature[sizeof photocd::kSignature - 1];
  if (std::fseek(file.get(), photocd::kSignatureOffset, SEEK_SET) != 0 ||
      std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      std::memcmp(signature, photocd::kSignature, sizeof signature) != 0)
    return kNotImagePack;
  std::fseek(file.get(), 0, SEEK_END);
  auto record = std::make_unique<Image>();
  record->path = path;
  record->length = std::ftell(file.get());
  *image = record.release();
  return kOk;
}

SHORT PcdGetResolutions(HANDLE handle, DWORD* mask, DWORD* unused) {
  const Image* image = FromHandle(handle);
  if (!image || !mask) return kBadHandle;
  DWORD bits = 0;
  // A file ending exactly at 786432, the end of Base, gives mask 0x07; one byte more gives 0x1F.
  for (int r = 0; r < photocd::kReadableResolutions; ++r)
    if (image->length >= EndOf(photocd::kBaseResolutions[r])) bits |= 1u << r;
  // A pack that goes on past the Base image carries the coded higher
  // resolutions as well.
  if (image->length > EndOf(photocd::kBaseResolutions[2])) bits |= (1u << 3) | (1u << 4);
  *mask = bits;
  if (unused) *unused = 0;
  return kOk;
}

SHORT PcdSelectResolution(HANDLE handle, int resolution) {
  Image* image = FromHandle(handle);
  if (!image) return kBadHandle;
  // A refused resolution leaves the earlier selection in place.
  if (resolution < 0 || resolution >= photocd::kReadableResolutions) return kCannotRead;
  image->resolution = resolution;
  return kOk;
}

SHORT PcdSetOption(HANDLE handle, int) { return FromHandle(handle) ? kOk : kBadHandle; }

SHORT PcdReadImage(HANDLE handle, int, HGLOBAL* dib) {
  if (dib) *dib = nullptr;
  const Image* image = FromHandle(handle);
  if (!image || !dib) return kBadHandle;
  const photocd::BaseResolution& r = photocd::kBaseResolutions[image->resolution];
  File file(std::fopen(image->path.c_str(), "rb"));
  if (!file) return kCannotOpen;
  if (std::fseek(file.get(), r.offset, SEEK_SET) != 0) return kEndsEarly;
  // Two rows of width bytes plus two of width / 2: 2304 bytes for Base.
  const size_t pairBytes = static_cast<size_t>(r.width) * 3;  // two luma rows, two half chroma rows
  std::vector<BYTE> pair(pairBytes);
  HGLOBAL block = NewPackedDib(r.width, r.height, 24);
  if (!block) return kNoMemory;
  SHORT status = kOk;
  {
    // The inner scope ends the row access before the block is freed or handed to the caller.
    DibRows rows(block);
    if (!rows.Bits()) status = kNoMemory;
    for (int y = 0; status == kOk && y < r.height; y += 2) {
      // A short read gives up the whole picture; the caller gets no partly filled bitmap.
      if (std::fread(pair.data(), 1, pairBytes, file.get()) != pairBytes) {
        status = kEndsEarly;
        break;
      }
      const BYTE* luma = pair.data();
      const BYTE* c1 = luma + 2 * r.width;
      const BYTE* c2 = c1 + r.width / 2;
      for (int line = 0; line < 2; ++line) {
        BYTE* out = rows.RowFromTop(y + line);
        // Halving x, and using the same chroma rows for both lines, gives each 2 x 2 group of
        // pixels one chroma pair.
        for (int x = 0; x < r.width; ++x) YccToBgr(luma[line * r.width + x], c1[x / 2], c2[x / 2], out + 3 * x);
      }
    }
  }
  if (status != kOk) {
    GlobalFree(block);
    return status;
  }
  *dib = block;
  return kOk;
}

// Ends the ownership that PcdOpen passed to the caller; the handle must not be used afterwards.
SHORT PcdClose(HANDLE handle) {
  Image* image = FromHandle(handle);
  if (!image) return kBadHandle;
  image->magic = 0;
  delete image;
  return kOk;
}

}  // extern "C"
