#pragma once
// Reading a PNG or JPEG picture into packed red, green, blue rows through
// the program's image-loader libraries, and writing rows as a PNG file that
// replaces its target only when complete.

#include "tools/photo-correct/PhotoCorrector.h"

#include <string>

// Reads a picture from a file or a pipe; false with "cannot read PATH:
// REASON" in `error` (the file is empty, not a PNG or JPEG picture, damaged
// or ends early, ...).
bool ReadPicture(const std::string& path, RgbPicture* out, std::string* error);
// Writes a picture as a PNG file; false with "cannot write PATH: REASON" in
// `error`, and the old file (if any) as it was.
bool WritePngPicture(const std::string& path, const RgbPicture& picture, std::string* error);
