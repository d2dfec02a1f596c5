#pragma once
// Whether the printer-settings interface serves a printer (its driver
// answers it), as the printer list, the print-position settings and the
// start-up printer ask it. The interface is not on this system yet, so no
// printer is served: every printer is "not a supported printer" and has the
// "Other Printer" offsets. The printing wrapper answers here once it
// exists; tests install a test of their own.

#include "platform/base/WinTypes.h"

using TvqPrinterTest = BOOL (*)(LPCSTR printerName);

BOOL IsTvqPrinter(LPCSTR printerName);
// Installs the test that answers IsTvqPrinter (null: none, every printer
// unsupported); answers the previous one.
TvqPrinterTest SetTvqPrinterTest(TvqPrinterTest test);
