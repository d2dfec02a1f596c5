#pragma once
// Whether the printer-settings interface serves a printer, as the printer
// list, the print-position settings and the start-up printer ask it: one
// seam over the interface's own test (IsTvqPrinter), which tests can answer
// in its place.

#include "platform/base/types/WinTypes.h"

using TvqPrinterTest = BOOL (*)(LPCSTR printerName);

// The installed test's answer, else the printer-settings interface's.
BOOL IsServedPrinter(LPCSTR printerName);
// Installs a test that answers in place of the interface (null: the
// interface again); answers the previous one.
TvqPrinterTest SetTvqPrinterTest(TvqPrinterTest test);
