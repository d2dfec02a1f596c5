#pragma once
// Tests measure against a fixed set of fonts: the fixture writes a fontconfig
// file that lists only the font folders of the packages the set-up script
// installs, and points FONTCONFIG_FILE at it before any font is opened.

#include <string>

// Path of the pinned configuration (written on first call).
const std::string& PinnedFontConfig();
