#pragma once
// What a picture of the emoji presentation label
// (tools/tests/data/emoji-presentation.kv4) shows, however it was made. The
// label holds, in DejaVu Sans and in black, "A", the grinning face, the
// heart followed by U+FE0F and the heart followed by U+FE0E; DejaVu Sans
// has the face and the heart in black and white. The grinning face is an
// emoji by its own default and the first heart is asked to be one: both
// come in colour from the colour emoji face, the face yellow and the heart
// red; the second heart is asked to be text and stays DejaVu's, black.

#include <algorithm>
#include <functional>
#include <string>

#include "testing/EmojiLabel.h"

struct EmojiPresentationLabel {
  int yellowPixels = 0;  // of the grinning face
  int redPixels = 0;     // of the red heart (the face's tongue is paler)
  bool faceBeforeHeart = false;
  // The red lies in one heart, about as wide as high: the heart asked to be
  // text is not red too.
  bool oneRedHeart = false;
  // Black pixels in the red heart's rows, in the room of two hearts after it.
  int blackAfterTheRedHeart = 0;

  // What keeps the picture from showing the face and the first heart in
  // colour and the second heart in black, or empty when it shows them.
  std::string Fault(int least) const {
    if (yellowPixels < least) return "the grinning face is not in colour (" + std::to_string(yellowPixels) + " yellow pixels)";
    if (redPixels < least) return "the heart asked to be an emoji is not red (" + std::to_string(redPixels) + " red pixels)";
    if (!faceBeforeHeart) return "the red heart does not come after the grinning face";
    if (!oneRedHeart) return "the heart asked to be text is red too";
    if (blackAfterTheRedHeart < least / 4) {
      return "the heart asked to be text is not black after the red one (" + std::to_string(blackAfterTheRedHeart) +
             " black pixels)";
    }
    return std::string();
  }
};

// pixel(x, y, rgb) gives a pixel's red, green and blue (0 to 255).
inline EmojiPresentationLabel ReadEmojiPresentationLabel(int width, int height,
                                                         const std::function<void(int x, int y, int rgb[3])>& pixel) {
  ColourExtent yellow, red;
  EmojiPresentationLabel found;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int c[3];
      pixel(x, y, c);
      const int r = c[0], g = c[1], b = c[2];
      if (r > 200 && g > 150 && b < 110 && r - b > 120 && r - g < 70) yellow.Add(x, y);
      if (r - std::max(g, b) > 140) red.Add(x, y);
    }
  }
  found.yellowPixels = static_cast<int>(yellow.count);
  found.redPixels = static_cast<int>(red.count);
  found.faceBeforeHeart = yellow.count > 0 && red.count > 0 && yellow.CentreX() < red.CentreX();
  const int heartWidth = red.right - red.left, heartHeight = red.bottom - red.top;
  found.oneRedHeart = red.count > 0 && 2 * heartWidth <= 3 * heartHeight;
  for (int y = std::max(red.top, 0); red.count > 0 && y < std::min(red.bottom, height); ++y) {
    for (int x = red.right; x < std::min(red.right + 2 * heartWidth, width); ++x) {
      int c[3];
      pixel(x, y, c);
      if (std::max({c[0], c[1], c[2]}) < 60) ++found.blackAfterTheRedHeart;
    }
  }
  return found;
}
