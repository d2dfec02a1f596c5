#pragma once
// A picture as another program offers it on the clipboard: red on its left
// half and blue on its right, in one of the types the desktop's programs
// offer pictures as.

#include <string>

namespace journey {

// `width` x `height` pixels encoded as `type` ("image/png", "image/tiff",
// "image/bmp", "image/jpeg" or "image/gif"); with `clearRight` (PNG and
// TIFF, which keep alpha) the right half is left transparent, its pixels
// black with no alpha, which a reader that drops alpha shows black. Empty
// for another type.
std::string HalvesPicture(const std::string& type, int width, int height, bool clearRight = false);

}  // namespace journey
