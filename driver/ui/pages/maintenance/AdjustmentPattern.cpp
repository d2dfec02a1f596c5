/*
 * Builds one byte block that makes the printer print its adjustment pattern, and sends it as a
 * single job. The append helpers add to one vector, so the order of calls is the order of bytes on
 * the wire. A first remote section carries the pattern requests, a form feed ends the page, and a
 * second remote section closes the job.
 */
#include "driver/ui/pages/maintenance/AdjustmentPattern.h"

#include <initializer_list>

#include "driver/ui/pages/layout/LayoutSettings.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/sheetsupport/sheet/PrinterDataChannel.h"
#include "driver/ui/sheetsupport/settings/SettingsQueries.h"
#include "platform/base/runtime/Time.h"

namespace {

void Append(std::vector<BYTE>& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<BYTE>(b));
}
// Stops at the terminating zero and does not append it; zero bytes have to go through the list
// overload.
void Append(std::vector<BYTE>& out, const char* text) {
  while (*text) out.push_back(static_cast<BYTE>(*text++));
}
void Reset(std::vector<BYTE>& out) { Append(out, {0x1B, 0x40, 0x1B, 0x40}); }
void Remote(std::vector<BYTE>& out) {
  Append(out, {0x1B, 0x28, 0x52, 0x08, 0x00, 0x00});
  Append(out, "REMOTE1");
}
void ExitRemote(std::vector<BYTE>& out) { Append(out, {0x1B, 0x00, 0x00, 0x00}); }
// The first two bytes are the length, low byte first: 3 covers the two zeros and the kind.
void AdjustmentRequest(std::vector<BYTE>& out, int kind) {
  Append(out, "AI");
  Append(out, {0x03, 0x00, 0x00, 0x00, kind});
}

}  // namespace

std::vector<BYTE> BuildAdjustmentPattern(CDriverSettings* settings, const SYSTEMTIME& now) {
  const bool dated = TestModelCapability(settings, 0x2000);
  std::vector<BYTE> out;
  if (TestModelFeature(settings, 0x20)) {
    Append(out, {0x00, 0x00, 0x00, 0x1B, 0x01, 0x40});
    Append(out, "QJL 1284.4");
    Append(out, {0x0A, 0x40});
    Append(out, "QJL     ");
    Append(out, {0x0A});
  }
  Reset(out);
  Append(out, "Printer ID");
  Append(out, {0x0D, 0x0A, 0x00});
  Remote(out);
  if (dated) {
    Append(out, "TI");
    // Length 8 covers one zero and seven date bytes. The year goes high byte first: 2024 is
    // 0x07E8, sent as 07 E8.
    Append(out, {0x08, 0x00, 0x00, now.wYear >> 8, now.wYear & 0xFF, now.wMonth, now.wDay, now.wHour, now.wMinute,
                 now.wSecond});
  }
  // Each kind is requested on its own test, so a model may get several requests or none.
  if (GetHeadEntryCount(settings) != 0 && !TestModelFeature2(settings, 0x10000)) AdjustmentRequest(out, 0);
  if (TestModelCapability2(settings, 1)) AdjustmentRequest(out, 1);
  if (TestModelCapability2(settings, 2)) AdjustmentRequest(out, 2);
  if (TestModelFeature2(settings, 0x4000)) AdjustmentRequest(out, 3);
  ExitRemote(out);
  Append(out, {0x0C});
  Reset(out);
  Remote(out);
  Append(out, "LD");
  Append(out, {0x00, 0x00});
  if (dated) {
    Append(out, "JE");
    Append(out, {0x01, 0x00, 0x00});
  }
  ExitRemote(out);
  return out;
}

BOOL SendAdjustmentPatternCommand(CDriverSettings* settings) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const std::vector<BYTE> block = BuildAdjustmentPattern(settings, now);
  PrinterDataChannel channel;
  InitPrinterDataChannel(&channel);
  return SendDataToPrinter(&channel, settings->GetPrinterName(), block.data(), static_cast<DWORD>(block.size()));
}
