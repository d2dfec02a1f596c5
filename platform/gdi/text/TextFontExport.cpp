/*
 * Copies a realized font's file path, face index and scaling figures into a plain record, and
 * returns false with the record untouched when the path and its terminator do not fit.
 */
#include "platform/gdi/text/TextFontExport.h"

#include <cstring>

#include "platform/gdi/text/RealizedFont.h"

bool FillTextFontInfo(const RealizedFont& font, KaveloTextFontInfo& info) {
  const std::string& file = font.Match().file;
  if (file.size() >= sizeof info.file) return false;
  std::memcpy(info.file, file.c_str(), file.size() + 1);
  info.faceIndex = font.Match().index;
  info.unitsPerEm = font.UnitsPerEm();
  info.emPixels = font.EmPixels();
  info.horizontalScale = font.HorizontalScale();
  info.boldExtraUnits = font.BoldExtraUnits();
  return true;
}
