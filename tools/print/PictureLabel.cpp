/*
 * Loads one picture through the loader its file extension selects and paints it as a round label.
 * Load keeps the picture as a global memory block, with the header first and the pixels after the
 * colour table, which the object owns and frees. Draw locks that block, stretches the whole
 * picture over the square around the disc, whatever its proportions, and lets a ring-shaped clip
 * region cut off the corners and the hole.
 */
#include "tools/print/PictureLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/base/GlobalMemory.h"
#include "platform/gdi/Gdi.h"
#include "platform/imaging/ImageLoaderLibraries.h"
#include "platform/imaging/PackedDib.h"

namespace {

constexpr double kDiscMm = 118.0;
constexpr double kHoleMm = 22.0;

// The disc's radius of 59 mm at 600 dpi gives 59 * 600 / 25.4 = 1393.7, rounded to 1394 pixels.
int Pixels(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

std::string Extension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return extension;
}

}  // namespace

CPictureLabel::~CPictureLabel() {
  if (m_dib) GlobalFree(m_dib);
}

bool CPictureLabel::Load(const std::string& path, std::string* error) {
  const std::string extension = Extension(path);
  int (*loader)(LPCSTR, HGLOBAL*) = nullptr;
  if (extension == "png") loader = LoadPNG;
  if (extension == "jpg" || extension == "jpeg") loader = LoadJPEG;
  if (extension == "tif" || extension == "tiff") loader = LoadTIFF;
  if (extension == "gif") loader = LoadGIF;
  if (!loader) {
    *error = "cannot read " + path + ": not a PNG, JPEG, TIFF or GIF picture";
    return false;
  }
  HGLOBAL dib = nullptr;
  if (loader(path.c_str(), &dib) != 0 || !dib) {
    *error = "cannot read " + path + ": not a picture that can be read";
    return false;
  }
  // The earlier picture goes only once the new one is loaded, so a failed Load leaves it in place.
  if (m_dib) GlobalFree(m_dib);
  m_dib = dib;
  return true;
}

bool CPictureLabel::Draw(HDC dc, std::string* error) const {
  const BYTE* block = static_cast<const BYTE*>(GlobalLock(m_dib));
  if (!block) {
    *error = "no picture to print";
    return false;
  }
  const DibHeader header = ReadDibHeader(block);
  DibLayout layout;
  const bool valid = ComputeDibLayout(header, &layout);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const int cx = GetDeviceCaps(dc, HORZRES) / 2;
  const int cy = GetDeviceCaps(dc, VERTRES) / 2;
  // Radii are worked out per axis, since horizontal and vertical resolution can differ and the
  // disc must stay round on paper.
  const int rx = Pixels(kDiscMm / 2, dpiX);
  const int ry = Pixels(kDiscMm / 2, dpiY);
  const int hx = Pixels(kHoleMm / 2, dpiX);
  const int hy = Pixels(kHoleMm / 2, dpiY);
  HRGN ring = CreateEllipticRgn(cx - rx, cy - ry, cx + rx, cy + ry);
  HRGN hole = CreateEllipticRgn(cx - hx, cy - hy, cx + hx, cy + hy);
  CombineRgn(ring, ring, hole, RGN_DIFF);
  // The context takes a copy of the region, so ring still has to be deleted below.
  SelectClipRgn(dc, ring);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(block);
  // A top-down DIB has a negative height, hence the absolute value for the row count.
  const int drawn = valid ? StretchDIBits(dc, cx - rx, cy - ry, 2 * rx, 2 * ry, 0, 0, header.width, std::abs(header.height),
                                          block + kDibHeaderSize + layout.tableBytes, info, DIB_RGB_COLORS, SRCCOPY)
                          : 0;
  SelectClipRgn(dc, nullptr);
  DeleteObject(ring);
  DeleteObject(hole);
  GlobalUnlock(m_dib);
  if (drawn == 0) *error = "cannot draw the picture";
  return drawn != 0;
}
