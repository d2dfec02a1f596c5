/*
 * Paints the two halves in memory and returns them encoded in a string: giflib writes the GIF,
 * GdkPixbuf the other four types. An empty string stands for an unknown type or a failed encoding.
 * clearRight has no effect on a GIF, whose path never receives it.
 */
#include "testing/journey/HalvesPicture.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>

#include <vector>

namespace journey {

namespace {

// The write callback of giflib: UserData is the string handed to EGifOpen, and a return of less
// than `length` would count as a failed write.
int Append(GifFileType* gif, const GifByteType* bytes, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  return length;
}

// GdkPixbuf writes no GIF: a two-colour one is written by giflib.
std::string HalvesGif(int width, int height) {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, Append, &error);
  if (gif == nullptr) return {};
  GifColorType colours[2] = {{255, 0, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  // Integer halving leaves an odd column to the right half: a width of 5 makes 2 red and 3 blue
  // pixels.
  for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = x < width / 2 ? 0 : 1;
  bool written = EGifPutScreenDesc(gif, width, height, 1, 0, map) == GIF_OK &&
                 EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (int y = 0; written && y < height; ++y) written = EGifPutLine(gif, row.data(), width) == GIF_OK;
  // The close stands first in the condition so that it also runs, and frees `gif`, after a failed
  // write. It appends the trailer to `bytes`, so they are complete only after it.
  written = EGifCloseFile(gif, &error) == GIF_OK && written;
  GifFreeMapObject(map);
  return written ? bytes : std::string();
}

}  // namespace

std::string HalvesPicture(const std::string& type, int width, int height, bool clearRight) {
  if (type == "image/gif") return HalvesGif(width, height);
  const char* format = type == "image/png"    ? "png"
                       : type == "image/tiff" ? "tiff"
                       : type == "image/bmp"  ? "bmp"
                       : type == "image/jpeg" ? "jpeg"
                                              : nullptr;
  if (format == nullptr) return {};
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  if (picture == nullptr) return {};
  guchar* pixels = gdk_pixbuf_get_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Rows lie `stride` bytes apart, which can be more than width * 4 because of padding.
      guchar* p = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
      const bool left = x < width / 2;
      p[0] = left ? 255 : 0;
      p[1] = 0;
      p[2] = left ? 0 : (clearRight ? 0 : 255);
      p[3] = left || !clearRight ? 255 : 0;
    }
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string bytes;
  if (gdk_pixbuf_save_to_buffer(picture, &buffer, &size, format, nullptr, nullptr)) bytes.assign(buffer, size);
  g_free(buffer);
  g_object_unref(picture);
  return bytes;
}

}  // namespace journey
