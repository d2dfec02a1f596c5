#pragma once
// A raw channel to a printer: a block of printer command bytes goes to the
// printer as one RAW print job named "Setting Sheet", buffered in 2,048-byte
// pieces. The channel is open only inside SendDataToPrinter.

#include "platform/base/types/WinTypes.h"

struct PrinterDataChannel {
  HANDLE printer;
  BYTE buffer[2048];
  DWORD count;
};

void InitPrinterDataChannel(PrinterDataChannel* channel);
// 1 when opening, writing and closing all succeeded, else 0; the channel is
// closed again whenever it was opened.
BOOL SendDataToPrinter(PrinterDataChannel* channel, LPCWSTR printerName, const void* data, DWORD count);

// The three steps, for the callers that stream their data.
BOOL OpenPrinterDataChannel(PrinterDataChannel* channel, LPCWSTR printerName);
BOOL WritePrinterData(PrinterDataChannel* channel, const void* data, DWORD count);
BOOL ClosePrinterDataChannel(PrinterDataChannel* channel);
