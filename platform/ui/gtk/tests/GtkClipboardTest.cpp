// Pictures other programs offer on the clipboard, read in as bitmaps: each
// type whole, and each cut short, which is refused whatever its reader
// made of the bytes it had.

#include <gtest/gtest.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/imaging/PackedDib.h"
#include "platform/ui/gtk/GtkClipboard.h"

namespace {

constexpr int kWidth = 160, kHeight = 80;

using Bytes = std::vector<BYTE>;

// Colours that change from pixel to pixel, so that every type takes some
// kilobytes for them: red rising to the right, green downwards, blue mixed.
void PixelAt(int x, int y, BYTE rgb[3]) {
  rgb[0] = static_cast<BYTE>(x * 255 / kWidth);
  rgb[1] = static_cast<BYTE>(y * 255 / kHeight);
  rgb[2] = static_cast<BYTE>((x * 7 + y * 13 + x * y) & 0xFF);
}

// The picture as GdkPixbuf writes `format` ("png", "jpeg", "tiff", "bmp").
Bytes Written(const char* format) {
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kWidth, kHeight);
  guchar* pixels = gdk_pixbuf_get_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) PixelAt(x, y, pixels + static_cast<size_t>(y) * stride + x * 3);
  gchar* buffer = nullptr;
  gsize size = 0;
  Bytes bytes;
  if (gdk_pixbuf_save_to_buffer(picture, &buffer, &size, format, nullptr, nullptr)) bytes.assign(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(picture);
  return bytes;
}

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

// The picture as an interlaced PNG, which GdkPixbuf does not write.
Bytes InterlacedPng() {
  Bytes bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, AppendPng, nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<BYTE> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    rows[y] = pixels.data() + static_cast<size_t>(y) * kWidth * 3;
    for (int x = 0; x < kWidth; ++x) PixelAt(x, y, rows[y] + x * 3);
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

int AppendGif(GifFileType* gif, const GifByteType* data, int length) {
  auto* bytes = static_cast<Bytes*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + length);
  return length;
}

// The picture in 16 colours as a GIF, which GdkPixbuf does not write.
Bytes Gif() {
  Bytes bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendGif, &error);
  if (gif == nullptr) return {};
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {static_cast<GifByteType>(i * 16), 0, static_cast<GifByteType>(255 - i * 16)};
  }
  ColorMapObject* map = GifMakeMapObject(16, colours);
  bool written = EGifPutScreenDesc(gif, kWidth, kHeight, 4, 0, map) == GIF_OK &&
                 EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(kWidth);
  for (int y = 0; written && y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      BYTE rgb[3];
      PixelAt(x, y, rgb);
      row[x] = static_cast<GifPixelType>(rgb[2] >> 4);
    }
    written = EGifPutLine(gif, row.data(), kWidth) == GIF_OK;
  }
  written = EGifCloseFile(gif, &error) == GIF_OK && written;
  GifFreeMapObject(map);
  return written ? bytes : Bytes{};
}

// A JPEG's bytes up to a few of its first scan's data: its headers whole,
// too little for a row.
size_t JpegHeadersAndABit(const Bytes& jpeg) {
  const BYTE start[] = {0xFF, 0xDA};
  const auto scan = std::search(jpeg.begin(), jpeg.end(), std::begin(start), std::end(start));
  if (jpeg.end() - scan < 4) return jpeg.size();  // no scan: nothing cut, which the case says
  const size_t header = static_cast<size_t>(scan - jpeg.begin()) + 2 + (scan[2] << 8 | scan[3]);
  return std::min(header + 8, jpeg.size() - 1);
}

// The picture in each type and form, written once.
struct Pictures {
  Bytes png = Written("png"), interlacedPng = InterlacedPng(), jpeg = Written("jpeg"), tiff = Written("tiff"),
        bmp = Written("bmp"), gif = Gif();
};
const Pictures& Fixtures() {
  static const Pictures pictures;
  return pictures;
}

// The size a packed bitmap's header gives; none when there is no header.
DibHeader HeaderOf(const Bytes& dib) { return dib.size() >= kDibHeaderSize ? ReadDibHeader(dib.data()) : DibHeader{}; }

}  // namespace

TEST(GtkClipboardPictures, EachTypeWholeIsReadAtItsSize) {
  const Pictures& p = Fixtures();
  const struct {
    const char* what;
    const char* type;
    const Bytes& bytes;
  } whole[] = {{"a PNG", "image/png", p.png},     {"an interlaced PNG", "image/png", p.interlacedPng},
               {"a JPEG", "image/jpeg", p.jpeg},  {"a TIFF", "image/tiff", p.tiff},
               {"a BMP", "image/bmp", p.bmp},     {"a GIF", "image/gif", p.gif}};
  for (const auto& c : whole) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty()) << "the picture was not written";
    const Bytes dib = ui::gtk::PictureAsBitmap(c.type, c.bytes);
    EXPECT_EQ(HeaderOf(dib).width, kWidth);
    EXPECT_EQ(HeaderOf(dib).height, kHeight);
  }
}

// A picture cut short is refused, whether its reader says so, shows its
// first rows and fills the rest in (grey for a JPEG), or gives every row
// from an interlaced picture's first passes.
TEST(GtkClipboardPictures, APictureCutShortIsRefused) {
  const Pictures& p = Fixtures();
  const struct {
    const char* what;
    const char* type;
    const Bytes& bytes;
    size_t kept;  // 0: half
  } cut[] = {
      {"a PNG cut to 3000 bytes", "image/png", p.png, 3000},
      {"an interlaced PNG cut after its first passes", "image/png", p.interlacedPng, 0},
      {"a JPEG cut to 1500 bytes", "image/jpeg", p.jpeg, 1500},
      {"a JPEG cut before its first row", "image/jpeg", p.jpeg, JpegHeadersAndABit(p.jpeg)},
      {"a TIFF cut short", "image/tiff", p.tiff, 0},
      {"a BMP cut short", "image/bmp", p.bmp, 0},
      {"a GIF cut short", "image/gif", p.gif, 0},
  };
  for (const auto& c : cut) {
    SCOPED_TRACE(c.what);
    const size_t kept = c.kept != 0 ? c.kept : c.bytes.size() / 2;
    ASSERT_LT(kept, c.bytes.size()) << "the picture is no longer than the part kept";
    const Bytes bytes(c.bytes.begin(), c.bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    const Bytes dib = ui::gtk::PictureAsBitmap(c.type, bytes);
    EXPECT_TRUE(dib.empty()) << "read in as a picture of " << HeaderOf(dib).width << " x " << HeaderOf(dib).height;
  }
}
