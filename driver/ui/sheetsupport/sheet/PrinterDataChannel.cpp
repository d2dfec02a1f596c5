/*
 * Gathers bytes in a fixed buffer and passes them to the spooler as one RAW document with a single
 * page. Opening starts the document and page, writing fills the buffer and flushes it when the
 * next piece would not fit, and closing sends the remainder before ending page, document and
 * handle. Initialise the struct before anything else, because the later steps judge by its printer
 * handle whether a printer is open.
 */
#include "driver/ui/sheetsupport/sheet/PrinterDataChannel.h"

#include <cstring>

#include "driver/ui/config/strings/SafeString.h"
#include "platform/print/JobInfo.h"
#include "platform/print/PrintJobs.h"
#include "platform/print/WinSpool.h"

namespace {

// A short write counts as a failure even when WritePrinter itself reports success.
bool WriteAll(HANDLE printer, const BYTE* data, DWORD count) {
  DWORD written = 0;
  return WritePrinter(printer, const_cast<BYTE*>(data), count, &written) && written == count;
}

}  // namespace

void InitPrinterDataChannel(PrinterDataChannel* channel) {
  channel->printer = nullptr;
  channel->count = 0;
}

BOOL OpenPrinterDataChannel(PrinterDataChannel* channel, LPCWSTR printerName) {
  WCHAR name[MAX_PATH] = {};
  if (!printerName || !SafeStrCopyW(name, MAX_PATH, printerName)) return 0;
  if (!OpenPrinterW(name, &channel->printer, nullptr)) {
    channel->printer = nullptr;
    return 0;
  }
  DOC_INFO_1W document{};
  document.pDocName = const_cast<LPWSTR>(u"Setting Sheet");
  document.pOutputFile = nullptr;
  document.pDatatype = const_cast<LPWSTR>(u"RAW");
  // A failure from here on leaves the printer handle set, so the caller still has to close the
  // channel, as SendDataToPrinter does.
  if (StartDocPrinterW(channel->printer, 1, reinterpret_cast<LPBYTE>(&document)) == 0) return 0;
  return StartPagePrinter(channel->printer) ? 1 : 0;
}

BOOL WritePrinterData(PrinterDataChannel* channel, const void* data, DWORD count) {
  if (!channel->printer) return 0;
  if (count == 0) return 1;
  const auto* bytes = static_cast<const BYTE*>(data);
  // The sum is taken as size_t so a huge count cannot wrap. With 2000 bytes buffered and 5000
  // coming in, the 2000 go out first, then two direct blocks of 2048, and the last 904 stay
  // buffered.
  if (std::size_t{channel->count} + count > sizeof channel->buffer) {
    if (!WriteAll(channel->printer, channel->buffer, channel->count)) return 0;
    channel->count = 0;
    while (count > sizeof channel->buffer) {
      if (!WriteAll(channel->printer, bytes, sizeof channel->buffer)) return 0;
      bytes += sizeof channel->buffer;
      count -= sizeof channel->buffer;
    }
  }
  std::memcpy(channel->buffer + channel->count, bytes, count);
  channel->count += count;
  return 1;
}

BOOL ClosePrinterDataChannel(PrinterDataChannel* channel) {
  BOOL result = 1;
  if (!channel->printer || !WriteAll(channel->printer, channel->buffer, channel->count)) result = 0;
  channel->count = 0;
  if (!channel->printer) return 0;
  if (!EndPagePrinter(channel->printer)) result = 0;
  if (!EndDocPrinter(channel->printer)) result = 0;
  if (!ClosePrinter(channel->printer)) return 0;
  channel->printer = nullptr;
  return result;
}

BOOL SendDataToPrinter(PrinterDataChannel* channel, LPCWSTR printerName, const void* data, DWORD count) {
  BOOL result = OpenPrinterDataChannel(channel, printerName);
  if (result) result = WritePrinterData(channel, data, count);
  // The channel goes shut whatever happened, once it was opened.
  if (channel->printer && !ClosePrinterDataChannel(channel)) result = 0;
  return result;
}
