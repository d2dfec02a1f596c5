#pragma once
// The first page header of the PWG Raster in a file, as libcups reads it:
// what the whole-print benchmark compares of the two programs' outputs, so
// that a row never times the two printing different pages.

#include <string>

struct PwgPage {
  unsigned dpiX = 0, dpiY = 0;          // HWResolution
  unsigned width = 0, height = 0;       // the page image in pixels
  unsigned widthPt = 0, heightPt = 0;   // PageSize, in points

  // Whether the two are pages of the same resolution and size.
  bool SameAs(const PwgPage& other) const;
  // "1440 x 720 dpi, 11906 x 8419 px (595 x 842 pt)".
  std::string Describe() const;
};

// Reads the header of the file's first page, which may follow printer
// commands; false with the reason when the file holds no PWG Raster page.
bool ReadPwgPage(const std::string& path, PwgPage* page, std::string* error);
