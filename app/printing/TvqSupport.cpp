#include "app/printing/TvqSupport.h"

#include <atomic>

namespace {

std::atomic<TvqPrinterTest> installed{nullptr};

}  // namespace

BOOL IsTvqPrinter(LPCSTR printerName) {
  const TvqPrinterTest test = installed.load();
  return test && printerName ? test(printerName) : FALSE;
}

TvqPrinterTest SetTvqPrinterTest(TvqPrinterTest test) { return installed.exchange(test); }
