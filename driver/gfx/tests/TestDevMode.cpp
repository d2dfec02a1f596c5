/*
 * Builds the record as raw bytes: the buffer starts zeroed and values are stored little-endian at
 * fixed offsets, so a field not set here reads as zero. The setters are shared so that a test can
 * change single fields of the result.
 */
#include "driver/gfx/tests/TestDevMode.h"

#include <cstring>

#include "platform/base/ByteOrder.h"

// Keeps the low 16 bits of the value. The caller must make sure that at + 2 lies within the
// vector.
void SetDevModeU16(std::vector<BYTE>* devMode, std::size_t at, DWORD value) {
  StoreLE16(devMode->data() + at, static_cast<std::uint16_t>(value));
}
void SetDevModeU32(std::vector<BYTE>* devMode, std::size_t at, DWORD value) { StoreLE32(devMode->data() + at, value); }

std::vector<BYTE> TestDevMode() {
  std::vector<BYTE> dm(1016, 0);
  const char16_t name[] = u"Kavelo Test Printer";
  std::memcpy(dm.data(), name, sizeof(name));
  SetDevModeU16(&dm, 64, 0x401);    // dmSpecVersion
  SetDevModeU16(&dm, 66, 0x510);    // dmDriverVersion
  SetDevModeU16(&dm, 68, 220);      // dmSize
  // 220 public bytes plus 796 private ones give the 1016 allocated above; the three numbers must
  // change together.
  SetDevModeU16(&dm, 70, 796);      // dmDriverExtra
  SetDevModeU16(&dm, 76, 1);        // portrait
  SetDevModeU16(&dm, 78, 9);        // A4
  SetDevModeU16(&dm, 86, 1);        // copies
  SetDevModeU16(&dm, 88, 7);        // default source
  SetDevModeU16(&dm, 92, 2);        // colour
  SetDevModeU16(&dm, 94, 1);        // simplex
  SetDevModeU16(&dm, 100, 1);       // collate
  SetDevModeU32(&dm, 196, 3);       // media type
  SetDevModeU16(&dm, 220, 0x1000);  // private version
  const char16_t driver[] = u"Kavelo Driver";
  std::memcpy(dm.data() + 224, driver, sizeof(driver));
  SetDevModeU16(&dm, 892, 100);     // scale
  for (std::size_t at : {784, 788, 800, 804}) SetDevModeU32(&dm, at, 720);
  // 210 mm / 25.4 * 720 is about 5953, and 297 mm gives 8419.
  SetDevModeU32(&dm, 808, 5953);    // A4 at 720 dpi
  SetDevModeU32(&dm, 812, 8419);
  SetDevModeU32(&dm, 848, 5953);
  SetDevModeU32(&dm, 852, 8419);
  SetDevModeU16(&dm, 872, 1);       // one page per sheet
  return dm;
}
