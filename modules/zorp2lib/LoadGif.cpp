// LoadGIF: the first image of a GIF file as an 8-bit packed bitmap of the
// logical screen, its colour table taken from the image or the file. The
// transparent index (if any) shows white, and screen pixels the image does
// not cover take the background index.

#include <gif_lib.h>

#include <algorithm>
#include <memory>

#include "modules/zorp2lib/Zorp2Lib.h"
#include "platform/base/GlobalMemory.h"
#include "platform/imaging/DibRows.h"
#include "platform/imaging/LoaderResult.h"

namespace {

struct GifCloser {
  void operator()(GifFileType* g) const {
    int error = 0;
    DGifCloseFile(g, &error);
  }
};

int TransparentIndex(const SavedImage& image) {
  GraphicsControlBlock control;
  for (int i = 0; i < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& e = image.ExtensionBlocks[i];
    if (e.Function == GRAPHICS_EXT_FUNC_CODE && DGifExtensionToGCB(e.ByteCount, e.Bytes, &control) == GIF_OK)
      return control.TransparentColor;
  }
  return NO_TRANSPARENT_COLOR;
}

}  // namespace

extern "C" int LoadGIF(LPCSTR path, HGLOBAL* dib) {
  if (!dib) return kLoadInvalid;
  *dib = nullptr;
  if (!path) return kLoadUnreadable;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path, &error));
  if (!gif) return error == D_GIF_ERR_OPEN_FAILED ? kLoadUnreadable : kLoadUnsupported;
  if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return kLoadUnreadable;
  const SavedImage& image = gif->SavedImages[0];
  const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
  if (!map) return kLoadInvalid;
  const LONG width = std::max<LONG>(gif->SWidth, image.ImageDesc.Left + image.ImageDesc.Width);
  const LONG height = std::max<LONG>(gif->SHeight, image.ImageDesc.Top + image.ImageDesc.Height);
  if (width <= 0 || height <= 0) return kLoadInvalid;
  HGLOBAL block = NewPackedDib(width, height, 8);
  if (!block) return kLoadNoMemory;
  {
    DibRows rows(block);
    if (!rows.Bits()) {
      GlobalFree(block);
      return kLoadNoMemory;
    }
    const int transparent = TransparentIndex(image);
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
      BYTE* entry = rows.Table() + 4 * i;
      const bool white = i == transparent;
      entry[0] = white ? 255 : map->Colors[i].Blue;
      entry[1] = white ? 255 : map->Colors[i].Green;
      entry[2] = white ? 255 : map->Colors[i].Red;
    }
    const BYTE background = static_cast<BYTE>(gif->SBackGroundColor);
    for (LONG y = 0; y < height; ++y) std::fill_n(rows.RowFromTop(y), width, background);
    const GifImageDesc& desc = image.ImageDesc;
    for (int r = 0; r < desc.Height; ++r) {
      const int y = desc.Top + r;  // the slurp has put interlaced rows in order
      std::copy_n(image.RasterBits + static_cast<size_t>(r) * desc.Width, desc.Width, rows.RowFromTop(y) + desc.Left);
    }
  }
  *dib = block;
  return kLoadOk;
}
