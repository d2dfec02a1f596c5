/*
 * Asks a replaceable test, held in an atomic pointer, about a printer.
 */
#include "app/printing/TvqSupport.h"

#include <atomic>

#include "app/printing/VwTvq.h"

namespace {

std::atomic<TvqPrinterTest> installed{nullptr};

}  // namespace

BOOL IsServedPrinter(LPCSTR printerName) {
  if (printerName == nullptr) return FALSE;
  // Loaded once, so the pointer tested is the one called even if another thread swaps it.
  const TvqPrinterTest test = installed.load();
  return test ? test(printerName) : IsTvqPrinter(printerName);
}

TvqPrinterTest SetTvqPrinterTest(TvqPrinterTest test) { return installed.exchange(test); }
