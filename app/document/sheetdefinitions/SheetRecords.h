#pragma once
// The label records of a sheet definition. Lengths are in the definition's
// unit; positions of labels are their top-left corners on the sheet, and
// decorations are relative to the top-left corner of their label (of the
// sheet, for a decoration-only sheet).
//
// Outline codes (labels and decorations): 0 and 4 an ellipse inscribed in
// the rectangle (0 marks a disc, whose hole is its first decoration of kind
// 4), 6 a line from the left-top to the right-bottom corner, 7 a rectangle
// with rounded corners (corner ellipse a fifth of width and height), any
// other value a plain rectangle.

#include <vector>

#include "platform/base/types/WinTypes.h"

namespace sheet_shape {
constexpr int kDisc = 0;
constexpr int kEllipse = 4;
constexpr int kNone = 5;  // no label record: the whole sheet
constexpr int kLine = 6;
constexpr int kRoundedRect = 7;
constexpr int kHole = 4;  // decoration kind of a disc's hole
}  // namespace sheet_shape

// A decoration, and the record of a decoration-only sheet. The corners are
// not kept ordered: after a rotation left may exceed right.
struct FORMDATA_DECO {
  LONG kind = 0;
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};

// One group of equal labels on a grid (fixed layout).
struct FORMDATA_FIXED {
  LONG shape = 0;
  double width = 0.0;
  double height = 0.0;
  std::vector<double> horizontalPositions;  // left edge of each column
  std::vector<double> verticalPositions;    // top edge of each row
  std::vector<FORMDATA_DECO> decorations;
  DWORD reserved = 0;
  // Hundredths of the unit by which every label grows on each side.
  DWORD margin = 0;
};

// One label placed by itself (free layout).
struct FORMDATA_FREE {
  LONG shape = 0;
  double width = 0.0;
  double height = 0.0;
  double x = 0.0;
  double y = 0.0;
  std::vector<FORMDATA_DECO> decorations;
  DWORD margin = 0;
};
