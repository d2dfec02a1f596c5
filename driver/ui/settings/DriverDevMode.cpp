/*
 * Moves settings between raw DEVMODE buffers by offset, reading their words as little-endian. A
 * buffer is either recognised as the driver's own by its version words, sizes and name, or treated
 * as a caller's and overlaid on the current settings. The overlay walks one table of public fields
 * in layout order and then handles the private bytes separately. A printer's stored DEVMODE takes
 * a stricter path: it is copied whole or not at all.
 */
#include "driver/ui/settings/DriverDevMode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/print/WinSpool.h"

namespace {

// One byte range of the public part. The same offset serves caller and target, so a field needs no
// translation beyond the bounded copy of names.
struct PublicField {
  std::size_t offset;
  std::size_t size;
  bool name;  // a 32-character name, copied bounded and terminated
};

// The public fields in layout order; the conversion stops at the first one
// the caller's DEVMODE does not hold whole.
constexpr PublicField kPublicFields[] = {
    {offsetof(DEVMODEW, dmDeviceName), 64, true},
    {offsetof(DEVMODEW, dmSpecVersion), 2, false},
    {offsetof(DEVMODEW, dmDriverVersion), 2, false},
    {offsetof(DEVMODEW, dmSize), 2, false},
    {offsetof(DEVMODEW, dmDriverExtra), 2, false},
    {offsetof(DEVMODEW, dmFields), 4, false},
    {offsetof(DEVMODEW, dmOrientation), 2, false},
    {offsetof(DEVMODEW, dmPaperSize), 2, false},
    {offsetof(DEVMODEW, dmPaperLength), 2, false},
    {offsetof(DEVMODEW, dmPaperWidth), 2, false},
    {offsetof(DEVMODEW, dmScale), 2, false},
    {offsetof(DEVMODEW, dmCopies), 2, false},
    {offsetof(DEVMODEW, dmDefaultSource), 2, false},
    {offsetof(DEVMODEW, dmPrintQuality), 2, false},
    {offsetof(DEVMODEW, dmColor), 2, false},
    {offsetof(DEVMODEW, dmDuplex), 2, false},
    {offsetof(DEVMODEW, dmYResolution), 2, false},
    {offsetof(DEVMODEW, dmTTOption), 2, false},
    {offsetof(DEVMODEW, dmCollate), 2, false},
    {offsetof(DEVMODEW, dmFormName), 64, true},
    {offsetof(DEVMODEW, dmLogPixels), 2, false},
    {offsetof(DEVMODEW, dmBitsPerPel), 4, false},
    {offsetof(DEVMODEW, dmPelsWidth), 4, false},
    {offsetof(DEVMODEW, dmPelsHeight), 4, false},
    {offsetof(DEVMODEW, dmNup), 4, false},
    {offsetof(DEVMODEW, dmDisplayFrequency), 4, false},
    {offsetof(DEVMODEW, dmICMMethod), 4, false},
    {offsetof(DEVMODEW, dmICMIntent), 4, false},
    {offsetof(DEVMODEW, dmMediaType), 4, false},
    {offsetof(DEVMODEW, dmDitherType), 4, false},
    {offsetof(DEVMODEW, dmReserved1), 4, false},
    {offsetof(DEVMODEW, dmReserved2), 4, false},
    {offsetof(DEVMODEW, dmPanningWidth), 4, false},
    {offsetof(DEVMODEW, dmPanningHeight), 4, false},
};

// Copies a 32-character name bounded and terminated; the caller's bytes are
// read as little-endian UTF-16 units.
void CopyName(BYTE* dst, const BYTE* src) {
  // The extra zero unit terminates the source even when the caller filled all 32 characters.
  WCHAR name[CCHDEVICENAME + 1] = {};
  for (std::size_t i = 0; i < CCHDEVICENAME; ++i) name[i] = static_cast<WCHAR>(LoadLE16(src + 2 * i));
  WCHAR out[CCHDEVICENAME] = {};
  // The limit of 31 keeps the last unit for the terminator, so a name that fills all 32 units
  // loses its last character.
  SafeStrCopyNW(out, CCHDEVICENAME, name, CCHDEVICENAME - 1);
  for (std::size_t i = 0; i < CCHDEVICENAME; ++i) StoreLE16(dst + 2 * i, out[i]);
}

// Compares up to the common terminator, so leftover bytes after it do not matter. Two unterminated
// names are the same when all 32 units agree.
bool SameName(const BYTE* a, const BYTE* b) {
  for (int i = 0; i < 32; ++i) {
    const WORD ca = LoadLE16(a + 2 * i);
    if (ca != LoadLE16(b + 2 * i)) return false;
    if (ca == 0) return true;
  }
  return true;
}

}  // namespace

// The tests run left to right, and the private fields from offset 220 on are read only once both
// size words match those of current. The first 72 bytes of candidate must be readable in every
// case.
bool IsOwnDriverDevMode(const BYTE* candidate, const BYTE* current) {
  return LoadLE16(candidate + offsetof(DEVMODEW, dmSpecVersion)) == kDriverSpecVersion &&
         LoadLE16(candidate + offsetof(DEVMODEW, dmDriverVersion)) == kDriverDriverVersion &&
         LoadLE16(candidate + offsetof(DEVMODEW, dmSize)) == LoadLE16(current + offsetof(DEVMODEW, dmSize)) &&
         LoadLE16(candidate + offsetof(DEVMODEW, dmDriverExtra)) == LoadLE16(current + offsetof(DEVMODEW, dmDriverExtra)) &&
         SameName(candidate + offsetof(DriverDevMode, DriverName), current + offsetof(DriverDevMode, DriverName)) &&
         LoadLE16(candidate + offsetof(DriverDevMode, LeadingVersion)) == LoadLE16(current + offsetof(DriverDevMode, LeadingVersion)) &&
         LoadLE16(candidate + offsetof(DriverDevMode, TrailingVersion)) == LoadLE16(current + offsetof(DriverDevMode, TrailingVersion));
}

bool ConvertCallerDevMode(const BYTE* current, const BYTE* caller, BYTE* target) {
  // Starting from a full copy means whatever the caller does not supply keeps its current value.
  // The caller's DEVMODE must be a separate buffer from target, since this copy would overwrite it
  // before it is read.
  std::memmove(target, current, kDriverDevModeSize);
  const std::size_t n = LoadLE16(caller + offsetof(DEVMODEW, dmSize));
  if (n == 0) return false;
  bool any = false;
  for (const PublicField& f : kPublicFields) {
    // With a dmSize of 104, dmCollate (100 + 2 = 102) is still copied, but dmFormName (102 + 64 =
    // 166) ends the loop, so the form name and all later public fields stay current.
    if (f.offset + f.size > n) break;
    if (f.name)
      CopyName(target + f.offset, caller + f.offset);
    else
      std::memcpy(target + f.offset, caller + f.offset, f.size);
    any = true;
  }
  if (!any) return false;
  // A DEVMODE too short to hold dmDriverExtra has no private data to offer.
  const std::size_t extra = n >= offsetof(DEVMODEW, dmDriverExtra) + 2 ? LoadLE16(caller + offsetof(DEVMODEW, dmDriverExtra)) : 0;
  // The source starts at the caller's own dmSize, but the destination is fixed at 220. An extra
  // size of 100 replaces the first 100 private bytes and leaves the other 696 current; one of 1000
  // is cut to 796.
  if (extra > 0) std::memcpy(target + kDriverPublicSize, caller + n, std::min<std::size_t>(extra, kDriverExtraSize));
  return true;
}

bool TakePrinterDriverDevMode(const std::vector<BYTE>& printerInfo2, const WCHAR* driverName, BYTE* current) {
  // An empty or short buffer ends here, before the record's pointers are read.
  if (printerInfo2.size() < sizeof(PRINTER_INFO_2W)) return false;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo2.data());
  const auto* dm = reinterpret_cast<const BYTE*>(info->pDevMode);
  if (!dm || !driverName) return false;
  // Tests against the driver's constants rather than against current, which the settings
  // constructor passes before it has been filled. The two sizes add up to the 1016 bytes copied
  // below.
  if (LoadLE16(dm + offsetof(DEVMODEW, dmSpecVersion)) != kDriverSpecVersion ||
      LoadLE16(dm + offsetof(DEVMODEW, dmDriverVersion)) != kDriverDriverVersion ||
      LoadLE16(dm + offsetof(DEVMODEW, dmSize)) != kDriverPublicSize ||
      LoadLE16(dm + offsetof(DEVMODEW, dmDriverExtra)) != kDriverExtraSize)
    return false;
  // At most 31 characters are taken, so the last unit stays zero. A longer driver name thus
  // matches a stored name that holds just its first 31 characters.
  BYTE name[64] = {};
  for (std::size_t i = 0; i < 31 && driverName[i]; ++i) StoreLE16(name + 2 * i, driverName[i]);
  if (!SameName(dm + offsetof(DriverDevMode, DriverName), name)) return false;
  std::memcpy(current, dm, kDriverDevModeSize);
  return true;
}
