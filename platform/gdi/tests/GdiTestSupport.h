#pragma once
// What the drawing tests of the graphics layer share: the image context and
// the headers of the devices they draw on.

#include "platform/gdi/devicecontext/DeviceContext.h"
#include "platform/gdi/bitmaps/PngWriter.h"
#include "platform/gdi/devices/RasterDevice.h"
#include "platform/gdi/devices/RecordingDevice.h"
#include "platform/gdi/tests/ImageDc.h"
