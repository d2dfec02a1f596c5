/*
 * Builds, reads and replaces the global memory blocks that carry a printer's names and settings,
 * and opens a printer context from them. AfxCreateDC joins the readers: it takes the device name
 * through ReadDevNames and the settings through ReadDevModeBlock, then widens both for
 * CreatePrinterDC. Each function unlocks what it locks, so the blocks stay movable between calls.
 */
#include "platform/ui/printing/PrinterBlocks.h"

#include <cstring>
#include <string>

#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/print/DevMode.h"
#include "platform/print/dc/PrinterDevice.h"

HGLOBAL AfxCreateDevNames(LPCSTR driver, LPCSTR device, LPCSTR port, WORD flags) {
  const std::size_t driverLength = std::strlen(driver);
  const std::size_t deviceLength = std::strlen(device);
  const std::size_t portLength = std::strlen(port);
  // The 3 counts the terminating zeros. With an 8-byte header, "winspool", "Laser" and "LPT1:"
  // start at 8, 17 and 23, and the size is 29.
  const std::size_t size = sizeof(DEVNAMES) + driverLength + deviceLength + portLength + 3;
  if (size > 0xFFFF) return nullptr;  // the offsets are words
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  DEVNAMES header{};
  header.wDriverOffset = sizeof(DEVNAMES);
  header.wDeviceOffset = static_cast<WORD>(header.wDriverOffset + driverLength + 1);
  header.wOutputOffset = static_cast<WORD>(header.wDeviceOffset + deviceLength + 1);
  header.wDefault = flags;
  std::memcpy(bytes, &header, sizeof header);
  std::memcpy(bytes + header.wDriverOffset, driver, driverLength + 1);
  std::memcpy(bytes + header.wDeviceOffset, device, deviceLength + 1);
  std::memcpy(bytes + header.wOutputOffset, port, portLength + 1);
  GlobalUnlock(block);
  return block;
}

BOOL ReadDevNames(HGLOBAL devNames, DevNamesText* names) {
  if (!devNames || !names) return FALSE;
  const SIZE_T size = GlobalSize(devNames);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(devNames));
  if (!bytes || size < sizeof(DEVNAMES)) {
    if (bytes) GlobalUnlock(devNames);
    return FALSE;
  }
  DEVNAMES header{};
  std::memcpy(&header, bytes, sizeof header);
  auto name = [&](WORD offset, CString* out) {
    // An offset into the header or past the block is refused before anything is read there.
    if (offset < sizeof(DEVNAMES) || offset >= size) return false;
    const void* end = std::memchr(bytes + offset, 0, size - offset);
    if (!end) return false;
    *out = reinterpret_cast<const char*>(bytes + offset);
    return true;
  };
  const bool read = name(header.wDriverOffset, &names->driver) && name(header.wDeviceOffset, &names->device) &&
                    name(header.wOutputOffset, &names->port);
  names->flags = header.wDefault;
  GlobalUnlock(devNames);
  return read ? TRUE : FALSE;
}

std::vector<BYTE> ReadDevModeBlock(HGLOBAL devMode) {
  if (!devMode) return {};
  const SIZE_T size = GlobalSize(devMode);
  const auto* record = static_cast<const DEVMODEA*>(GlobalLock(devMode));
  std::vector<BYTE> bytes;
  // The block must reach past dmFields before dmSize and dmDriverExtra can be read, and only then
  // can their sum be checked against the block.
  if (record && size >= offsetof(DEVMODEA, dmFields) + sizeof(DWORD) &&
      static_cast<SIZE_T>(record->dmSize) + record->dmDriverExtra <= size) {
    bytes = DevModeBytes(record);
  }
  if (record) GlobalUnlock(devMode);
  return bytes;
}

// The bytes must not lie inside *block, since resizing may move or free it before they are copied.
BOOL StoreGlobalBlock(HGLOBAL* block, const void* bytes, SIZE_T size) {
  HGLOBAL target = *block ? GlobalReAlloc(*block, size, GMEM_MOVEABLE) : nullptr;
  if (!target) target = GlobalAlloc(GHND, size);
  if (!target) return FALSE;
  void* data = GlobalLock(target);
  std::memcpy(data, bytes, size);
  GlobalUnlock(target);
  // The old block is freed only once its replacement is filled, so a failed allocation costs the
  // caller nothing.
  if (*block && *block != target) GlobalFree(*block);
  *block = target;
  return TRUE;
}

HDC AfxCreateDC(HGLOBAL devNames, HGLOBAL devMode) {
  DevNamesText names;
  if (!ReadDevNames(devNames, &names) || names.device.IsEmpty()) return nullptr;
  const WString device = AnsiToWide(static_cast<LPCSTR>(names.device));
  std::vector<BYTE> wide;
  if (devMode) {
    wide = DevModeAnsiToWide(ReadDevModeBlock(devMode));
    // Settings that were given but cannot be read fail the call instead of quietly giving way to
    // the printer's own.
    if (wide.empty()) return nullptr;
  }
  return CreatePrinterDC(device.c_str(), wide.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(wide.data()));
}
