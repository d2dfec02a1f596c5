/*
 * Finds the font selected into a device context and copies its file, face and scaling numbers into
 * a plain C record; a null record, an unknown handle or a missing font gives FALSE.
 */
#include "platform/gdi/text/fonts/TextFontExport.h"

#include <cstring>

#include "platform/gdi/text/output/DcText.h"
#include "platform/gdi/text/fonts/RealizedFont.h"

bool FillTextFontInfo(const RealizedFont& font, KaveloTextFontInfo& info) {
  const std::string& file = font.Match().file;
  // The terminating NUL needs a byte too: a 1023-byte name fits, 1024 is refused before the record
  // is touched.
  if (file.size() >= sizeof info.file) return false;
  std::memcpy(info.file, file.c_str(), file.size() + 1);
  info.faceIndex = font.Match().index;
  info.unitsPerEm = font.UnitsPerEm();
  info.emPixels = font.EmPixels();
  info.horizontalScale = font.HorizontalScale();
  info.boldExtraUnits = font.BoldExtraUnits();
  return true;
}

BOOL KaveloTextGetFontInfo(HDC dc, KaveloTextFontInfo* info) {
  const DeviceContext* context = DcFromHandle(dc);
  if (!context || !info) return FALSE;
  const auto font = DcText::SelectedFont(*context);
  return font && FillTextFontInfo(*font, *info) ? TRUE : FALSE;
}
