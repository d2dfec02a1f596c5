#pragma once
// The working face of a label document drawn into a picture of its own at
// a chosen resolution: the whole sheet with every label, or one label. The
// render tool, the tests and the benchmarks look at documents through it,
// without any window. On screen (the default) labels have their outlines
// and guides as the editing view shows them; as printed, hidden parts and
// the disc label's outlines are left out, and the labels move by the
// document's print-position offsets.

#include <string>

#include "platform/base/types/WinTypes.h"

class CDC;
class CLbxDoc;
typedef struct _cairo_surface cairo_surface_t;

struct FacePictureOptions {
  int dpi = 300;
  // The resolution down the picture when it differs from `dpi` across
  // (a printer's 1440 x 720 dpi); 0 for the same.
  int dpiY = 0;
  bool printing = false;
  // A label index to draw alone, or -1 for the whole sheet.
  int label = -1;
  // The jacket print options: cut-off lines and fold lines on paper.
  bool cutOffLines = true;
  bool foldLines = true;
};

// The size in device pixels of what the options draw (the sheet or one
// label) at their resolution; FALSE when the label does not exist.
BOOL FaceArea(CLbxDoc& doc, const FacePictureOptions& options, SIZE* pixels);
// Draws it into a device context (a picture's or a printer's) with its
// top-left corner at `origin` in device pixels; FALSE when the label does
// not exist.
BOOL DrawFace(CLbxDoc& doc, CDC* dc, const FacePictureOptions& options, POINT origin);

class CFacePicture {
 public:
  CFacePicture() = default;
  ~CFacePicture();
  CFacePicture(const CFacePicture&) = delete;
  CFacePicture& operator=(const CFacePicture&) = delete;

  // FALSE when the label does not exist or the picture cannot be made.
  BOOL Render(CLbxDoc& doc, const FacePictureOptions& options);
  int Width() const;
  int Height() const;
  COLORREF Pixel(int x, int y) const;
  // Writes a PNG through a temporary file renamed over the path when
  // complete; FALSE on failure (the path is then untouched), with the errno
  // value of what failed in `reason` (EISDIR for a folder in the way).
  BOOL WritePng(const std::string& path, int* reason = nullptr) const;

 private:
  cairo_surface_t* m_surface = nullptr;
};
