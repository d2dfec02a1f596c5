/*
 * Reads a print job back from the printer's port file and measures its ink. EmptyPort is called
 * before the job and PortSheets after it with the same path, so that sheets of earlier jobs are
 * not counted. PrintedInk and InkLinesMet then scan one sheet's pixels with the same test for ink.
 */
#include "app/tests/PrintedSheet.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/base/strings/WideString.h"
#include "platform/print/WinSpool.h"

namespace fs = std::filesystem;

fs::path EmptyPort(const char16_t* printer) {
  HANDLE handle = nullptr;
  WString name = printer;
  if (!OpenPrinterW(name.data(), &handle, nullptr)) return {};
  DWORD needed = 0;
  GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  fs::path port;
  if (needed && GetPrinterW(handle, 2, info.data(), needed, &needed)) {
    // The port name points into `info`, so it is converted while that buffer still lives.
    port = Utf16ToUtf8(reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pPortName);
  }
  ClosePrinter(handle);
  if (!port.empty()) std::ofstream(port, std::ios::trunc);
  return port;
}

std::vector<PortSheet> PortSheets(const fs::path& port) {
  std::ifstream in(port, std::ios::binary);
  return DecodePortData(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})).sheets;
}

void InkBox::Add(int x, int y) {
  left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
}

namespace {

// Ink is a pixel darker than mid-grey.
bool IsInk(const PortSheet& sheet, unsigned x, unsigned y) {
  const std::uint8_t* p = sheet.pixels.data() + (static_cast<std::size_t>(y) * sheet.width + x) * sheet.channels;
  const int r = p[0], g = sheet.channels == 3 ? p[1] : p[0], b = sheet.channels == 3 ? p[2] : p[0];
  // A one-channel pixel counts its value three times, so both kinds share the limit of 384: grey
  // 127 gives 381 and is ink, 128 is not.
  return r + g + b < 3 * 128;
}

}  // namespace

InkBox PrintedInk(const PortSheet& sheet) {
  InkBox box;
  for (unsigned y = 0; y < sheet.height; ++y) {
    for (unsigned x = 0; x < sheet.width; ++x) {
      if (IsInk(sheet, x, y)) box.Add(static_cast<int>(x), static_cast<int>(y));
    }
  }
  return box;
}

std::vector<double> InkLinesMet(const PortSheet& sheet, Walk walk, double at) {
  const double across = sheet.resolution[0] / 25.4, down = sheet.resolution[1] / 25.4;
  const bool goingDown = walk == Walk::kDown;
  // `at` is measured across the walk: at 254 dots per inch, 10 pixels a millimetre, 7.5 mm is
  // column or row 75.
  const auto line = static_cast<unsigned>(at * (goingDown ? across : down));
  const unsigned length = goingDown ? sheet.height : sheet.width;
  std::vector<double> met;
  if (line >= (goingDown ? sheet.width : sheet.height)) return met;
  bool inLine = false;
  for (unsigned step = 0; step < length; ++step) {
    const bool ink = goingDown ? IsInk(sheet, line, step) : IsInk(sheet, step, line);
    // Only the first pixel of a run counts: ink at steps 20 to 24 gives one entry, 2.0 mm at 254
    // dots per inch.
    if (ink && !inLine) met.push_back(step / (goingDown ? down : across));
    inLine = ink;
  }
  return met;
}
