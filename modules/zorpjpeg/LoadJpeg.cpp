// The JPEG loader module ("ZorpJPEG"), bound by export name. Grey, YCbCr and
// CMYK (Adobe's inverted form included) files become 24-bit packed bitmaps;
// rows are decoded straight into the block, made once from the sizes. A
// picture larger than the readable bound is refused from its sizes alone.
// Besides the whole picture (LoadJPEG) the module gives it reduced in the
// decoder (LoadJPEGToFit), for callers that only need a smaller one. Either
// comes the way up the file's Exif orientation says, as picture viewers show
// it: a photograph taken with the camera turned is upright.

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/types/WinTypes.h"
#include "platform/imaging/LoaderResult.h"
#include "platform/imaging/Orientation.h"
#include "platform/imaging/PackedDib.h"
#include "platform/imaging/PictureRows.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

#define ZORPJPEG_EXPORT __attribute__((visibility("default")))

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// libjpeg reports fatal errors through error_exit; ours jumps back to the
// decoder, which owns nothing with a destructor across the jump (the row
// buffers belong to its caller).
struct JumpingErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JumpingErrorManager*>(info->err)->jump, 1); }
void NoMessage(j_common_ptr) {}

// libjpeg makes up grey rows for a file that ends before its picture does
// and only warns; such a file fails here instead, so that a few bytes that
// declare a huge picture never have it filled in.
void FailAtEndOfData(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) ErrorExit(info);
}

// What libjpeg may allocate for one file: a progressive file keeps all its
// coefficients (128 bytes for every 8 x 8 block of every component), which
// for the largest readable picture would be most of a gigabyte. Beyond this
// it has no backing store and refuses the file.
constexpr long kMaxDecoderMemory = 256L << 20;

// Exif travels in an APP1 segment, at most 64 KiB like every segment.
constexpr int kExifMarker = JPEG_APP0 + 1;
constexpr unsigned kLongestSegment = 0xFFFF;

struct Decompressor {
  jpeg_decompress_struct info{};
  JumpingErrorManager error{};
  bool created = false;
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

// The smallest of the decoder's scales n/8 at which the picture is still
// no smaller than itself fitted within boxWidth x boxHeight: the fit's scale
// is the smaller of box / picture along the two sides, so n/8 need only
// reach one of them. 8 (whole size) when no box is given. The box is for
// the picture as shown: one shown turned meets it with its stored sides
// swapped.
unsigned ScaleToFit(JDIMENSION width, JDIMENSION height, LONG boxWidth, LONG boxHeight, int orientation) {
  if (boxWidth <= 0 || boxHeight <= 0) return 8;
  if (OrientationSwapsSides(orientation)) std::swap(boxWidth, boxHeight);
  for (unsigned n = 1; n < 8; ++n)
    if (std::uint64_t{n} * width >= 8 * static_cast<std::uint64_t>(boxWidth) ||
        std::uint64_t{n} * height >= 8 * static_cast<std::uint64_t>(boxHeight))
      return n;
  return 8;
}

// The orientation an Exif block of the file gives, or the stored one. The
// decoder keeps the APP1 segments as it reads the header; XMP's share the
// marker and give none.
int ExifOrientation(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
    if (marker->marker != kExifMarker) continue;
    const int orientation = ReadExifOrientation(marker->data, marker->data_length);
    if (orientation != kOrientationAsStored) return orientation;
  }
  return kOrientationAsStored;
}

// The rows are decoded into the block as they come; a file that ends early
// fails at its first missing row, having touched only the rows it gave.
int Decode(FILE* file, Decompressor& d, LONG boxWidth, LONG boxHeight, std::vector<JSAMPLE>& row,
           std::optional<PictureRows>& rows, HGLOBAL* out) {
  if (setjmp(d.error.jump)) return kLoadUnreadable;
  jpeg_create_decompress(&d.info);
  d.created = true;
  jpeg_stdio_src(&d.info, file);
  d.info.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_save_markers(&d.info, kExifMarker, kLongestSegment);
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return kLoadUnsupported;
  if (!IsReadablePictureSize(d.info.image_width, d.info.image_height)) return kLoadInvalid;
  const int orientation = ExifOrientation(d.info);
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  d.info.scale_num = ScaleToFit(d.info.image_width, d.info.image_height, boxWidth, boxHeight, orientation);
  d.info.scale_denom = 8;
  jpeg_start_decompress(&d.info);
  const JDIMENSION width = d.info.output_width;
  const JDIMENSION height = d.info.output_height;
  if (width == 0 || height == 0) return kLoadInvalid;
  // Adobe writes CMYK inverted; a plain CMYK file is taken the same way, as
  // the files seen in practice all come from that family of programs.
  row.resize(static_cast<SIZE_T>(width) * (cmyk ? 4 : 3));
  rows.emplace(static_cast<LONG>(width), static_cast<LONG>(height), 24, 0, orientation);
  while (d.info.output_scanline < height) {
    BYTE* target = rows->NextRow();
    if (!target) return kLoadNoMemory;
    JSAMPROW scanline[1] = {cmyk ? row.data() : target};
    jpeg_read_scanlines(&d.info, scanline, 1);
    if (cmyk) {
      const JSAMPLE* src = row.data();
      for (JDIMENSION x = 0; x < width; ++x, src += 4, target += 3) {
        const int k = src[3];
        target[0] = static_cast<BYTE>(src[2] * k / 255);
        target[1] = static_cast<BYTE>(src[1] * k / 255);
        target[2] = static_cast<BYTE>(src[0] * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&d.info);
  *out = rows->Finish();
  return *out ? kLoadOk : kLoadNoMemory;
}

int Load(LPCSTR path, LONG boxWidth, LONG boxHeight, HGLOBAL* dib) {
  if (!dib) return kLoadInvalid;
  *dib = nullptr;
  std::unique_ptr<FILE, FileCloser> file(path ? std::fopen(path, "rb") : nullptr);
  if (!file) return kLoadUnreadable;
  unsigned char marker[2] = {0, 0};
  if (std::fread(marker, 1, 2, file.get()) != 2) return kLoadUnreadable;
  if (marker[0] != 0xFF || marker[1] != 0xD8) return kLoadUnsupported;
  std::rewind(file.get());
  Decompressor d;
  d.info.err = jpeg_std_error(&d.error.base);
  d.error.base.error_exit = ErrorExit;
  d.error.base.output_message = NoMessage;
  d.error.base.emit_message = FailAtEndOfData;
  std::vector<JSAMPLE> row;
  std::optional<PictureRows> rows;
  HGLOBAL block = nullptr;
  const int result = Decode(file.get(), d, boxWidth, boxHeight, row, rows, &block);
  if (result != kLoadOk) return result;
  *dib = block;
  return kLoadOk;
}

}  // namespace

extern "C" ZORPJPEG_EXPORT int LoadJPEG(LPCSTR path, HGLOBAL* dib) { return Load(path, 0, 0, dib); }

extern "C" ZORPJPEG_EXPORT int LoadJPEGToFit(LPCSTR path, LONG boxWidth, LONG boxHeight, HGLOBAL* dib) {
  return Load(path, boxWidth, boxHeight, dib);
}
