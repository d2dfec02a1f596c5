#pragma once
// A printer for the tests of the print loop on the screen: a recording
// device context that calls a function when its job starts, so that a test
// can look at the screen at that moment. Kept apart from the tests that
// include Xlib, whose Region clashes with the drawing layer's.

#include <functional>

#include "platform/base/types/WinTypes.h"

namespace uitest {

HDC CreateJobStartPrinterDC(std::function<void()> atStart);

}  // namespace uitest
