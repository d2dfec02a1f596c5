#pragma once
// What a picture of the emoji label (tools/tests/data/emoji.kv4) shows,
// however it was made (rendered into a file, printed and read back from the
// printer's data, or shown in the designer's view). The label holds, in
// DejaVu Sans and in black, "OK", a thumbs-up with a medium skin tone and
// the flag of France; DejaVu Sans has neither emoji, and only a colour
// emoji face does. Each emoji is found by its colours: a face's missing
// glyph (a box) is black, and a thumbs-up without its skin tone is yellow.

#include <algorithm>
#include <functional>
#include <string>

struct EmojiLabel {
  // Pixels of the skin tone, and of the yellow of a thumbs-up drawn
  // without it.
  int tonePixels = 0;
  int yellowPixels = 0;
  // Pixels of the flag's blue and red.
  int bluePixels = 0;
  int redPixels = 0;
  // The flag reads blue, white, red from the left; the thumb comes before
  // it, as typed.
  bool flagReadsBlueToRed = false;
  bool thumbBeforeFlag = false;

  // What keeps the picture from showing both emoji in their colours, or
  // empty when it shows them: at least `least` pixels of the skin tone,
  // half as many of the flag's blue and of its red, and little yellow.
  std::string Fault(int least) const {
    if (tonePixels < least) return "the thumbs-up shows no skin tone (" + std::to_string(tonePixels) + " pixels)";
    if (yellowPixels * 10 > tonePixels) return "the thumbs-up shows yellow, without its skin tone";
    if (bluePixels < least / 2 || redPixels < least / 2) {
      return "the flag shows " + std::to_string(bluePixels) + " blue and " + std::to_string(redPixels) + " red pixels";
    }
    if (!flagReadsBlueToRed) return "the flag does not read blue, white, red";
    if (!thumbBeforeFlag) return "the thumbs-up does not come before the flag";
    return std::string();
  }
};

// Where the pixels of one colour of an emoji label's picture lie: how
// many, their box (right and bottom excluded) and the middle of them
// across.
struct ColourExtent {
  long sumX = 0, count = 0;
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  void Add(int x, int y) {
    sumX += x, ++count;
    left = std::min(left, x), right = std::max(right, x + 1);
    top = std::min(top, y), bottom = std::max(bottom, y + 1);
  }
  double CentreX() const { return count ? static_cast<double>(sumX) / count : 0; }
};

// pixel(x, y, rgb) gives a pixel's red, green and blue (0 to 255).
inline EmojiLabel ReadEmojiLabel(int width, int height, const std::function<void(int x, int y, int rgb[3])>& pixel) {
  ColourExtent tone, blue, red;
  EmojiLabel found;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int c[3];
      pixel(x, y, c);
      const int r = c[0], g = c[1], b = c[2];
      // The medium skin tone is a light brown; the printer's colours differ
      // a little from the screen's.
      if (r > g + 15 && g > b + 10 && r - b >= 40 && r - b <= 140 && r >= 110 && r <= 225) {
        ++found.tonePixels;
        tone.Add(x, y);
      }
      if (r > 200 && g > 150 && b < 110 && r - b > 120 && r - g < 70) ++found.yellowPixels;
      if (b - std::max(r, g) > 70) {
        ++found.bluePixels;
        blue.Add(x, y);
      }
      if (r - std::max(g, b) > 110) {
        ++found.redPixels;
        red.Add(x, y);
      }
    }
  }
  // The blue and the red of one flag, side by side on one line.
  const bool sideBySide = blue.count > 0 && red.count > 0 && blue.top < red.bottom && red.top < blue.bottom;
  found.flagReadsBlueToRed = sideBySide && blue.CentreX() < red.CentreX();
  found.thumbBeforeFlag = tone.count > 0 && blue.count > 0 && tone.CentreX() < blue.CentreX();
  return found;
}
