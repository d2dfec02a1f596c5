// LoadGIF: the first image of a GIF file as an 8-bit packed bitmap of the
// logical screen, its colour table taken from the image or the file. The
// transparent index (if any) shows white, and screen pixels the image does
// not cover take the background index.
//
// The file is read record by record and the image line by line, so memory
// grows only with the lines the file actually holds: a file that declares a
// huge image and ends early fails before its picture is allocated, and a
// picture larger than the readable bound is refused from its sizes alone.

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "modules/zorp2lib/Zorp2Lib.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/LoaderResult.h"

namespace {

struct GifCloser {
  void operator()(GifFileType* g) const {
    int error = 0;
    DGifCloseFile(g, &error);
  }
};

// The graphics-control extensions before the image: the last one's
// transparent index counts.
bool ReadExtension(GifFileType* gif, int* transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
    GraphicsControlBlock control;
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparent = control.TransparentColor;
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
  }
  return true;
}

// The image's rows from the top, `width` bytes each, in display order
// (interlaced files give their rows in four passes).
bool ReadImageRows(GifFileType* gif, std::vector<BYTE>* pixels) {
  const GifImageDesc& desc = gif->Image;
  const size_t width = static_cast<size_t>(desc.Width);
  std::vector<int> order;
  if (desc.Interlace) {
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < desc.Height; y += step) order.push_back(y);
  } else {
    for (int y = 0; y < desc.Height; ++y) order.push_back(y);
  }
  std::vector<std::vector<BYTE>> rows(static_cast<size_t>(desc.Height));
  std::vector<BYTE> line(width);
  for (int y : order) {
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) return false;
    rows[static_cast<size_t>(y)] = line;
  }
  pixels->clear();
  pixels->reserve(width * rows.size());
  for (const std::vector<BYTE>& row : rows) pixels->insert(pixels->end(), row.begin(), row.end());
  return true;
}

}  // namespace

extern "C" int LoadGIF(LPCSTR path, HGLOBAL* dib) {
  if (!dib) return kLoadInvalid;
  *dib = nullptr;
  if (!path) return kLoadUnreadable;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path, &error));
  if (!gif) return error == D_GIF_ERR_OPEN_FAILED ? kLoadUnreadable : kLoadUnsupported;

  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return kLoadUnreadable;
    if (type == TERMINATE_RECORD_TYPE) return kLoadUnreadable;  // no image
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(gif.get(), &transparent)) return kLoadUnreadable;
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
  }
  if (DGifGetImageDesc(gif.get()) != GIF_OK) return kLoadUnreadable;
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map) return kLoadInvalid;
  const LONG width = std::max<LONG>(gif->SWidth, desc.Left + desc.Width);
  const LONG height = std::max<LONG>(gif->SHeight, desc.Top + desc.Height);
  if (desc.Width <= 0 || desc.Height <= 0 || !IsReadablePictureSize(width, height)) return kLoadInvalid;

  std::vector<BYTE> pixels;
  if (!ReadImageRows(gif.get(), &pixels)) return kLoadUnreadable;

  HGLOBAL block = NewPackedDib(width, height, 8);
  if (!block) return kLoadNoMemory;
  {
    DibRows rows(block);
    if (!rows.Bits()) {
      GlobalFree(block);
      return kLoadNoMemory;
    }
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
      BYTE* entry = rows.Table() + 4 * i;
      const bool white = i == transparent;
      entry[0] = white ? 255 : map->Colors[i].Blue;
      entry[1] = white ? 255 : map->Colors[i].Green;
      entry[2] = white ? 255 : map->Colors[i].Red;
    }
    const BYTE background = static_cast<BYTE>(gif->SBackGroundColor);
    for (LONG y = 0; y < height; ++y) std::fill_n(rows.RowFromTop(y), width, background);
    for (int r = 0; r < desc.Height; ++r) {
      std::copy_n(pixels.data() + static_cast<size_t>(r) * desc.Width, desc.Width,
                  rows.RowFromTop(desc.Top + r) + desc.Left);
    }
  }
  *dib = block;
  return kLoadOk;
}
