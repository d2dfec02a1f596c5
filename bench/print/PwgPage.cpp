/*
 * Finds where a PWG Raster stream starts near the front of a file and has libcups parse its first
 * page header into a PwgPage, which can then be compared or described.
 */
#include "bench/print/PwgPage.h"

#include <cups/raster.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// A stream's sync word and the media class its page headers start with.
constexpr char kStreamStart[] = "RaS2PwgRaster";
// Printer commands before the raster take a few hundred bytes.
constexpr std::size_t kLookAhead = 64 * 1024;

}  // namespace

bool PwgPage::SameAs(const PwgPage& other) const {
  // The size in points is not compared, so pages that differ only there still match.
  return dpiX == other.dpiX && dpiY == other.dpiY && width == other.width && height == other.height;
}

std::string PwgPage::Describe() const {
  return std::to_string(dpiX) + " x " + std::to_string(dpiY) + " dpi, " + std::to_string(width) + " x " +
         std::to_string(height) + " px (" + std::to_string(widthPt) + " x " + std::to_string(heightPt) + " pt)";
}

bool ReadPwgPage(const std::string& path, PwgPage* page, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  std::vector<char> head(kLookAhead);
  const ssize_t got = read(fd, head.data(), head.size());
  // A failed read gives -1, taken here as zero bytes, so nothing is found. The match includes the
  // string's terminating zero, so the media class must end right after "PwgRaster".
  const auto start = std::search(head.begin(), head.begin() + std::max<ssize_t>(got, 0), kStreamStart,
                                 kStreamStart + sizeof kStreamStart);
  cups_page_header2_t header{};
  bool read = false;
  // libcups reads from the descriptor's current position, which the read above moved: with 300
  // bytes of commands in front, this goes back to offset 300.
  if (start != head.begin() + std::max<ssize_t>(got, 0) && lseek(fd, start - head.begin(), SEEK_SET) >= 0) {
    cups_raster_t* raster = cupsRasterOpen(fd, CUPS_RASTER_READ);
    read = raster != nullptr && cupsRasterReadHeader2(raster, &header) != 0;
    if (raster != nullptr) cupsRasterClose(raster);
  }
  // cupsRasterClose leaves the descriptor open.
  close(fd);
  if (!read) {
    *error = path + " holds no PWG Raster page";
    return false;
  }
  page->dpiX = header.HWResolution[0];
  page->dpiY = header.HWResolution[1];
  page->width = header.cupsWidth;
  page->height = header.cupsHeight;
  page->widthPt = header.PageSize[0];
  page->heightPt = header.PageSize[1];
  return true;
}
