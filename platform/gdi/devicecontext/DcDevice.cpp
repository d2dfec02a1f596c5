#include "platform/gdi/devicecontext/DcDevice.h"

#include <algorithm>
#include <vector>

void DcDevice::PaintPicture(int x, int y, const uint32_t* pixels, int width, int height, const Region* clip) {
  if (!pixels || width <= 0 || height <= 0) return;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  // The mask is black where the picture covers and white elsewhere; the
  // colours are the picture's own where it covers and black elsewhere.
  std::vector<uint32_t> mask(count, 0xFFFFFF), colours(count, 0);
  bool covers = false;
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t alpha = pixels[i] >> 24;
    if (alpha < 128) continue;
    covers = true;
    mask[i] = 0;
    uint32_t colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      const uint32_t channel = std::min<uint32_t>(255, (((pixels[i] >> shift) & 0xFF) * 255 + alpha / 2) / alpha);
      colour |= channel << shift;
    }
    colours[i] = colour;
  }
  if (!covers) return;
  BltDraw blt;
  blt.dstX = x;
  blt.dstY = y;
  blt.dstW = blt.srcW = width;
  blt.dstH = blt.srcH = height;
  blt.source = PixelView{mask.data(), width, height, width};
  blt.rop = SRCAND;
  Blt(blt, clip);
  blt.source.data = colours.data();
  blt.rop = SRCPAINT;
  Blt(blt, clip);
}
