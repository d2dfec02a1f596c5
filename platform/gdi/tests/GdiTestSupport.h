#pragma once
// What the drawing tests of the graphics layer share: the image context and
// the headers of the devices they draw on.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PngWriter.h"
#include "platform/gdi/RasterDevice.h"
#include "platform/gdi/RecordingDevice.h"
#include "platform/gdi/tests/ImageDc.h"
