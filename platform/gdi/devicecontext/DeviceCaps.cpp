/*
 * Describes a raster display from its pixel size and one dpi for both axes; 1920 pixels at 96 dpi
 * come out as 508 mm.
 */
#include "platform/gdi/devicecontext/DeviceDrawing.h"

DeviceCaps DeviceCaps::Display(int width, int height, int dpi) {
  DeviceCaps caps;
  caps.technology = DT_RASDISPLAY;
  caps.logPixelsX = dpi;
  caps.logPixelsY = dpi;
  caps.horzRes = width;
  caps.vertRes = height;
  // Millimetres rounded to the nearest whole one.
  caps.horzSizeMm = static_cast<int>((width * 254L + dpi * 5L) / (dpi * 10L));
  caps.vertSizeMm = static_cast<int>((height * 254L + dpi * 5L) / (dpi * 10L));
  return caps;
}
