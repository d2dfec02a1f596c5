#include "tools/photo-correct/PictureFiles.h"

#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/imaging/PackedDib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/types/ErrorWords.h"
#include "platform/base/types/WinError.h"
#include "platform/system/files/AtomicFile.h"
#include "platform/system/files/TempFiles.h"
#include "platform/system/files/ToolFiles.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

namespace {

std::string Reason(int code) {
  switch (code) {
    case kLoadNoMemory: return "not enough memory";
    case kLoadUnsupported: return "not a PNG or JPEG picture";
    case kLoadInvalid: return "the picture's size or layout is invalid";
    case kLoadUnreadable: return "damaged or ends early";
    // The loader's words, which name the module and where it was looked for.
    case kImageLibraryMissing: return FailureInWords(GetLastError(), GetLastErrorPlace(), {});
    default: return "cannot be decoded";
  }
}

// A picture is told by its first bytes: PNG by its eight-byte signature,
// JPEG by its start-of-image marker.
constexpr std::size_t kSignatureBytes = 8;

bool StartsAsPng(std::span<const std::uint8_t> head) {
  return head.size() >= kSignatureBytes && png_sig_cmp(head.data(), 0, kSignatureBytes) == 0;
}

bool StartsAsJpeg(std::span<const std::uint8_t> head) { return head.size() >= 2 && head[0] == 0xFF && head[1] == 0xD8; }

// Whether the picture is PNG by its signature, otherwise JPEG (whose loader
// tells a file that is neither); false with the system's words in `error`
// when its first bytes cannot be read, which tell nothing of what it is.
bool IsPng(const std::string& path, bool* png, std::string* error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
  if (!file) {
    *error = std::strerror(errno);
    return false;
  }
  std::uint8_t head[kSignatureBytes] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, file.get());
  if (std::ferror(file.get()) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  *png = StartsAsPng(std::span<const std::uint8_t>(head, got));
  return true;
}

// Rows of a 24-bit bottom-up packed bitmap as red, green, blue top-down;
// palette bitmaps through their colour table.
bool Unpack(HGLOBAL block, RgbPicture* out, std::string* error) {
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  const DibHeader h = ReadDibHeader(bytes);
  DibLayout layout;
  if (!ComputeDibLayout(h, &layout) || h.compression != kDibRgb || (h.bitCount != 24 && h.bitCount != 8)) {
    GlobalUnlock(block);
    *error = "the decoded picture has a layout this tool does not read";
    return false;
  }
  const int32_t height = h.height < 0 ? -h.height : h.height;
  out->width = h.width;
  out->height = height;
  out->pixels.resize(static_cast<size_t>(out->width) * 3 * height);
  const BYTE* table = bytes + kDibHeaderSize;
  const BYTE* bits = table + layout.tableBytes;
  for (int32_t y = 0; y < height; ++y) {
    const BYTE* row = bits + static_cast<size_t>(h.height > 0 ? height - 1 - y : y) * layout.stride;
    uint8_t* to = out->pixels.data() + static_cast<size_t>(y) * out->width * 3;
    for (int32_t x = 0; x < out->width; ++x, to += 3) {
      const BYTE* bgr = h.bitCount == 24 ? row + 3 * x : table + 4 * row[x];
      to[0] = bgr[2];
      to[1] = bgr[1];
      to[2] = bgr[0];
    }
  }
  GlobalUnlock(block);
  return true;
}

void Append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A picture held from a pipe, given to the loaders as they take one: a
// file they open by its name and may go back in (the JPEG loader starts
// again after its look at the first bytes). The copy lies in the temporary
// folder with no name of its own, removed as soon as it is made, so that
// nothing of it stays whatever becomes of the tool; the loaders reach it
// through this process's descriptor of it.
class UnnamedCopy {
 public:
  UnnamedCopy() = default;
  ~UnnamedCopy() {
    if (m_file >= 0) close(m_file);
  }
  UnnamedCopy(const UnnamedCopy&) = delete;
  UnnamedCopy& operator=(const UnnamedCopy&) = delete;

  // False with the reason in `error`.
  bool Make(std::span<const std::uint8_t> bytes, std::string* error) {
    char folder[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, folder);
    std::string name = std::string(folder) + "tmpXXXXXX";
    m_file = mkostemp(name.data(), O_CLOEXEC);
    int failed = errno;
    if (m_file >= 0) {
      unlink(name.c_str());
      failed = WriteAll(m_file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    if (failed != 0) *error = std::string("cannot copy it into ") + folder + ": " + std::strerror(failed);
    return failed == 0;
  }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(m_file); }

 private:
  int m_file = -1;
};

} // namespace

bool ReadPicture(const std::string& path, RgbPicture* out, std::string* error) {
  const ToolInputFormat picture{kSignatureBytes,
                                [](std::span<const std::uint8_t> head) {
                                  return StartsAsPng(head) || StartsAsJpeg(head);
                                },
                                Reason(kLoadUnsupported)};
  UnnamedCopy copy;
  std::string name = path;
  {
    NamedToolInput input;
    if (!input.Open(path, picture, error)) return false;
    std::string why;
    if (input.Held() && !copy.Make(input.Bytes(), &why)) {
      *error = "cannot read " + path + ": " + why;
      return false;
    }
    if (input.Held()) name = copy.Path();
  }  // the bytes held go before the picture is decoded
  HGLOBAL block = nullptr;
  bool png = false;
  bool ok = IsPng(name, &png, error);
  if (ok) {
    const int code = png ? LoadPNG(name.c_str(), &block) : LoadJPEG(name.c_str(), &block);
    ok = code == kLoadOk;
    if (!ok) *error = Reason(code);
  }
  if (ok) ok = Unpack(block, out, error);
  if (block != nullptr) GlobalFree(block);
  if (!ok) *error = "cannot read " + path + ": " + *error;
  return ok;
}

bool WritePngPicture(const std::string& path, const RgbPicture& picture, std::string* error) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    *error = "cannot write " + path + ": not enough memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "cannot write " + path + ": the picture cannot be encoded";
    return false;
  }
  png_set_write_fn(png, &bytes, Append, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The fastest compression: at the default level deflate took about half
  // of the whole correction's time. The file comes out larger (up to about
  // twice on grainy photographs); the pixels are the same.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int32_t y = 0; y < picture.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(picture.pixels.data() + static_cast<size_t>(y) * picture.width * 3));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return WriteToolOutput(path, bytes, error);
}
