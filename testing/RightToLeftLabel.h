#pragma once
// What a picture of the right-to-left label (tools/tests/data/
// right-to-left.kv4) shows, however it was made (rendered into a file,
// printed and read back from the printer's data). The label holds, in
// DejaVu Sans, the Hebrew word "luach" in red, the Arabic word "marhaba" in
// blue and the line of both with "summer" between them in green; each is
// found by its colour.

#include <algorithm>
#include <functional>

#include "testing/InkPatches.h"

struct RightToLeftLabel {
  // The red word's first letter, the lamed, whose stem alone rises above
  // the others, is drawn rightmost: the rows above the other letters hold
  // ink in the right half of the word only.
  bool hebrewReadsFromTheRight = false;
  // Separate patches of blue ink: the five letters joined make two shapes
  // and the beh's dot; apart, five and more.
  int arabicPatches = 0;
  // The green line begins with the Hebrew word, so it reads from the right
  // and its last word, the Arabic one, is drawn leftmost: the rows below
  // the other letters, which only the Arabic letters reach down to, hold
  // ink in the left half of the line only.
  bool lineReadsFromTheRight = false;
};

// pixel(x, y, rgb) gives a pixel's red, green and blue (0 to 255).
inline RightToLeftLabel ReadRightToLeftLabel(int width, int height,
                                             const std::function<void(int x, int y, int rgb[3])>& pixel) {
  enum Part { kNone, kRed, kBlue, kGreen };
  // Ink well away from grey in one channel; the printer's colours differ a
  // little from the document's.
  auto part = [&](int x, int y) {
    int c[3];
    pixel(x, y, c);
    if (c[0] - std::max(c[1], c[2]) > 80) return kRed;
    if (c[2] - std::max(c[0], c[1]) > 80) return kBlue;
    if (c[1] - std::max(c[0], c[2]) > 50) return kGreen;
    return kNone;
  };
  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y) {
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
    }
  } red, green;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Part p = part(x, y);
      if (p == kRed) red.Add(x, y);
      if (p == kGreen) green.Add(x, y);
    }
  }
  RightToLeftLabel found;
  // Whether the rows [top, bottom) of a box hold ink of the part only in
  // its right half (or only in its left half).
  auto onlyInHalf = [&](const Box& box, Part which, int top, int bottom, bool rightHalf) {
    const int middle = (box.left + box.right) / 2;
    bool left = false, right = false;
    for (int y = top; y < bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        if (part(x, y) == which) (x < middle ? left : right) = true;
      }
    }
    return rightHalf ? right && !left : left && !right;
  };
  if (red.right > red.left) {
    found.hebrewReadsFromTheRight = onlyInHalf(red, kRed, red.top, red.top + (red.bottom - red.top) / 5, true);
  }
  if (green.right > green.left) {
    found.lineReadsFromTheRight =
        onlyInHalf(green, kGreen, green.bottom - (green.bottom - green.top) / 5, green.bottom, false);
  }
  found.arabicPatches =
      testing_support::CountInkPatches(width, height, [&](int x, int y) { return part(x, y) == kBlue; });
  return found;
}
