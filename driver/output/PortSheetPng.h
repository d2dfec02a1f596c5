#pragma once
// A sheet read back from printer data (PortDecoder.h) encoded as a PNG
// picture: 8-bit RGB (grey sheets widened), with the sheet's two
// resolutions in it, so that a viewer shows a 1440 x 720 dpi sheet in its
// true shape.

#include <string>

#include "driver/output/PortDecoder.h"

// The PNG file's bytes in `png`; false with the reason when the sheet's
// pixels do not fill its size or libpng refuses it.
bool EncodeSheetPng(const PortSheet& sheet, std::string* png, std::string* reason);
