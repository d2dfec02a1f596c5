/*
 * Moves facts from a printer status reply into the settings' registry values and answers two
 * questions that need both objects. ApplyStatusToSettings is the main path: it tests one model
 * flag per item, reads the item from the status object and writes it to both registry views.
 * Single words go through the little-endian helpers, and GetStatusPaperState supplies part of the
 * check word. The functions tolerate null objects, and failed registry writes are not reported.
 */
#include "driver/ui/settings/StatusSettings.h"

#include <algorithm>
#include <new>

#include "driver/ui/settings/SettingsForwarders.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/system/registry/Registry.h"

namespace {

constexpr DWORD kBothViews = 4;
constexpr DWORD kIdHpiInfo = 156;
constexpr DWORD kIdHighPrecisionId = 157;
constexpr DWORD kIdCriInfo = 158;
constexpr DWORD kIdSerialNo = 159;
constexpr DWORD kIdPaperRemain = 162;
constexpr DWORD kIdPpck = 263;
// The serial number as "BRSInfo" wants it: at most this many bytes, in hex.
constexpr std::size_t kSerialHexBytes = 10;

// The read's result is ignored. The zeroed bytes make a value that is not there count as 0,
// provided the query leaves the buffer alone.
LONG ReadDword(CDriverSettings* settings, DWORD id) {
  BYTE bytes[4] = {};
  DWORD size = 4;
  GetRegistryValueById(settings, nullptr, nullptr, id, bytes, &size, 0);
  return static_cast<LONG>(LoadLE32(bytes));
}

void WriteDword(CDriverSettings* settings, DWORD id, LONG value) {
  BYTE bytes[4];
  StoreLE32(bytes, static_cast<DWORD>(value));
  SetRegistryValueById(settings, nullptr, nullptr, id, REG_DWORD, bytes, 4, kBothViews);
}

// Sets or clears flag 2 of a flag word and writes it back.
void WriteFlagWord(CDriverSettings* settings, DWORD id, bool present) {
  const LONG word = ReadDword(settings, id);
  // The other bits survive: a stored 5 becomes 7 when the item is present and stays 5 when it is
  // not.
  WriteDword(settings, id, present ? (word | 2) : (word & ~2));
}

// Stops at the given size or at the first zero byte, whichever comes first. Each byte becomes one
// character of the same value, without a code page conversion.
WString WideSerial(const BYTE* serial, std::size_t size) {
  WString text;
  for (std::size_t i = 0; i < size && serial[i]; ++i) text.push_back(serial[i]);
  return text;
}

}  // namespace

CPrinterStatus* CreatePrinterStatus(CDriverSettings* settings) {
  if (!settings) return nullptr;
  InkSummary record{};
  settings->GetInkSummary(&record);
  // A failed allocation gives null instead of an exception, so callers need one check for both
  // failures.
  return new (std::nothrow)
      CPrinterStatus(settings->CDevModeFields::GetDriverName(), settings->GetPrinterName(), record,
                     settings->GetPrinterHandle());
}

LONG QueryMkiwtSetting(const CPrinterStatus* status, CDriverSettings* settings) {
  if (!status || !settings || !settings->TestInkWordFlags(0x1000)) return 0;
  const UINT mkiwt = settings->ReadDataFileInt(u"User Mode Printer Driver Information", u"MKIWT", 0, nullptr);
  // A data file without the key gives the default 0 and so takes this branch.
  if (mkiwt != 1) return status->GetRcData() ? 1 : 0;
  return !status->HasItem36() || status->HasNonZeroItem36() ? 1 : 0;
}

LONG GetStatusPaperState(const CPrinterStatus* status, CDriverSettings* settings) {
  BYTE first = 0;
  if (!status || !settings || !settings->TestModelFlags24(0x4000000) || !status->GetPpItem(&first, nullptr)) return 0;
  const bool p = first == 2;
  const UINT source = static_cast<UINT>(settings->GetSourceIndex());
  // The row flags say one thing and the item's first byte another, and 0 means no mismatch. With a
  // flag set, a first byte of 2 gives 0 and another value gives 2; with neither flag set, 2 gives
  // 1 and another value gives 0.
  if (settings->TestRow64Flags12(source, 2) || settings->TestRow64Flags12(source, 4)) return p ? 0 : 2;
  return p ? 1 : 0;
}

LONG ApplyStatusToSettings(const CPrinterStatus* status, CDriverSettings* settings) {
  if (!status || !settings) return 1;
  std::size_t serialSize = 0;
  const BYTE* serial = status->GetSerialNumber(&serialSize);
  if (settings->TestModelFlags24(0x10000)) {
    const BYTE* id = status->GetHighPrecisionId();
    // The flag is written even without an id, which clears it; the id stored earlier then stays in
    // the registry.
    WriteFlagWord(settings, kIdHpiInfo, id != nullptr);
    if (id)
      SetRegistryValueById(settings, nullptr, nullptr, kIdHighPrecisionId, REG_BINARY, id,
                           static_cast<DWORD>(status->GetHighPrecisionIdSize()), kBothViews);
  }
  if (settings->TestModelFlags24(0x20000)) {
    WriteFlagWord(settings, kIdCriInfo, serial != nullptr);
    if (serial) {
      const WString text = WideSerial(serial, serialSize);
      // The size is in bytes and includes the terminating zero: ten characters give (10 + 1) * 2 =
      // 22.
      SetRegistryValueById(settings, nullptr, nullptr, kIdSerialNo, REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR)), kBothViews);
    }
  }
  if (settings->TestModelFlags24(0x80000)) WriteDword(settings, kIdPaperRemain, status->HasPaperRemainWarning() ? 1 : 0);

  const LONG paper = GetStatusPaperState(status, settings);
  // The parts use separate bits, so adding works like OR: state 2 with the head condition gives
  // 0x20000 + 0x40000 = 0x60000. A result of 0 is not written, so an earlier word stays.
  DWORD check = paper == 1 ? 0x10000 : paper == 2 ? 0x20000 : 0;
  if (status->HasHeadData() && (settings->TestPrintFlagsC(8) || settings->TestPrintFlags(4))) check += 0x40000;
  if (check) {
    BYTE bytes[4];
    StoreLE32(bytes, check);
    settings->SetValueSimple(kIdPpck, bytes, 4, kBothViews);
  }

  if (settings->TestModelFlags24(0x200000)) {
    LONG brs = 0;
    if (!settings->GetBrsInfo(&brs)) brs = 0;
    // A negative stored word ends the function before anything of this block is written.
    if (brs < 0) return 1;
    // Only bit 0 of the old word is kept, and only without a serial number: an old 3 becomes 1 and
    // is stored as 5. With a serial number the word is exactly 8.
    brs &= 1;
    if (serial) {
      // The serial number's bytes in hex, high digit first: its first ten,
      // or all of a shorter number.
      brs = 8;
      static const char kDigits[] = "0123456789ABCDEF";
      // The last byte of the reported size is not counted: size 11 gives ten bytes and 20 digits,
      // size 7 gives six bytes. The test for 0 keeps the unsigned subtraction from wrapping round.
      const std::size_t count = std::min(kSerialHexBytes, serialSize > 0 ? serialSize - 1 : 0);
      WString hex;
      for (std::size_t i = 0; i < count; ++i) {
        hex.push_back(kDigits[serial[i] >> 4]);
        hex.push_back(kDigits[serial[i] & 15]);
      }
      settings->SetValueSimple(kIdSerialNo, hex.c_str(), static_cast<DWORD>((hex.size() + 1) * sizeof(WCHAR)),
                               kBothViews);
    } else {
      brs |= 4;
    }
    settings->SetBrsInfo(brs);
  }
  return 1;
}
