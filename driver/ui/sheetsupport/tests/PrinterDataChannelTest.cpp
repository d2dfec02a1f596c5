// The raw printer channel: a block of command bytes reaches the printer's
// port as one "Setting Sheet" job, and a job that cannot be delivered is
// reported as a failure.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "driver/ui/sheetsupport/sheet/PrinterDataChannel.h"
#include "driver/ui/sheetsupport/tests/SheetTestContext.h"
#include "platform/base/strings/WideString.h"
#include "platform/print/WinSpool.h"

namespace {

// Points the printer at a port of the local port monitor: a file.
void UsePort(HANDLE printer, const std::string& file) {
  const WString port = Utf8ToUtf16(file);
  PORT_INFO_1W info{const_cast<LPWSTR>(port.c_str())};
  AddPortExW(nullptr, 1, reinterpret_cast<BYTE*>(&info), const_cast<LPWSTR>(u"Local Port"));
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, buffer.data(), needed, &needed));
  auto* printerInfo = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  printerInfo->pPortName = const_cast<LPWSTR>(port.c_str());
  ASSERT_TRUE(SetPrinterW(printer, 2, buffer.data(), 0)) << GetLastError();
}

}  // namespace

TEST(PrinterDataChannel, SendsOneRawJobAndReportsAnUndeliveredOne) {
  SheetTestContext sheet;
  const std::string folder = SheetTestContext::OutputFolder("setting-sheet");
  const std::string port = folder + "/port.prn";
  UsePort(sheet.Printer().Handle(), port);
  // More than two buffers' worth, so that full pieces and a rest are sent.
  std::vector<BYTE> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + 3);
  PrinterDataChannel channel;
  InitPrinterDataChannel(&channel);
  const WString name = sheet.Printer().PrinterName();
  ASSERT_TRUE(SendDataToPrinter(&channel, name.c_str(), data.data(), static_cast<DWORD>(data.size())));
  EXPECT_EQ(channel.printer, nullptr) << "the channel is shut again";
  std::ifstream in(port, std::ios::binary);
  const std::vector<BYTE> sent((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(sent, data);

  // Streamed in small writes, the bytes arrive in order.
  ASSERT_TRUE(OpenPrinterDataChannel(&channel, name.c_str()));
  for (size_t at = 0; at < data.size(); at += 700) {
    const DWORD n = static_cast<DWORD>(std::min<size_t>(700, data.size() - at));
    ASSERT_TRUE(WritePrinterData(&channel, data.data() + at, n));
  }
  ASSERT_TRUE(ClosePrinterDataChannel(&channel));
  std::ifstream again(port, std::ios::binary);
  EXPECT_EQ(std::vector<BYTE>((std::istreambuf_iterator<char>(again)), {}), data);

  // A port whose file cannot be written: the job is not delivered, and the
  // channel says so.
  UsePort(sheet.Printer().Handle(), folder + "/no-such-folder/port.prn");
  EXPECT_FALSE(SendDataToPrinter(&channel, name.c_str(), data.data(), 16));
  EXPECT_EQ(channel.printer, nullptr);
  // An unknown printer opens nothing.
  EXPECT_FALSE(SendDataToPrinter(&channel, u"No Such Printer", data.data(), 16));
  EXPECT_EQ(channel.printer, nullptr);
  EXPECT_FALSE(WritePrinterData(&channel, data.data(), 16));
}
