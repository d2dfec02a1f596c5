// The pre-print status word: what the printer's last status says about the
// job about to print (paper, bins, inks, stacker, page position, platen,
// temperature, remaining paper), computed on the settings of the job's
// DEVMODE after the status records were brought up to date.

#include <algorithm>
#include <cstring>

#include "driver/ui/config/status/MonitorCommandLine.h"
#include "driver/ui/ddi/jobrecords/JobData.h"
#include "driver/ui/ddi/jobrecords/JobDataRecords.h"
#include "driver/ui/settings/DriverSettings.h"
#include "driver/ui/settings/PrinterStatusImport.h"
#include "driver/ui/settings/ProgramLaunch.h"
#include "driver/ui/settings/SettingsForwarders.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

namespace {

constexpr DWORD kPaperFlagId = 110;
constexpr DWORD kPrnStatusId = 112;
constexpr DWORD kHeadIdId = 116;
constexpr DWORD kInkLevelId = 134;
constexpr DWORD kPpckExtId = 263;
constexpr DWORD kPrnStatusSize = 20;
constexpr LONG kHeadDefault = 50;

// Judges by the query's result alone; the size it reports back is dropped, so a shorter stored
// value also counts as read.
bool ReadValue(CDriverSettings* s, DWORD id, void* buffer, DWORD bytes) {
  DWORD size = bytes;
  return s->QueryValue(nullptr, nullptr, id, buffer, &size, 0) == ERROR_SUCCESS;
}

LONG ReadDword(CDriverSettings* s, DWORD id, LONG missing) {
  LONG value = 0;
  return ReadValue(s, id, &value, sizeof value) ? value : missing;
}

// Only the answer matters here: the command line is built and thrown away, and nothing is started.
bool MonitorAnswers(HANDLE printer, CDriverSettings* s, LONG mode) {
  WCHAR commandLine[kMonitorCommandLineChars] = {};
  const LONG answer = BuildMonitorCommandLine(commandLine, kMonitorCommandLineChars, printer, mode, nullptr, s);
  return answer == 3 || answer == 4;
}

// Sets or clears the mask and leaves the other bits: Bits(0x41, 0x8, true) is 0x49, and with false
// 0x49 goes back to 0x41.
DWORD Bits(DWORD word, DWORD mask, bool on) { return on ? (word | mask) : (word & ~mask); }

}  // namespace

// Starts from the stored head record, or from defaults, lets ApplyPrinterStatusToSettings work on
// it, and writes the outcome to the registry. If the monitor gives neither answer 3 nor 4, the
// records stay as they are apart from what NormalizeBrsInfo does.
void RefreshPrinterStatusRecords(HANDLE printer, CDriverSettings* s) {
  if (!MonitorAnswers(printer, s, 6)) {
    NormalizeBrsInfo(s);
    return;
  }
  BYTE record[headid::kSize] = {};
  const bool heads = s->TestInkWordFlags(0x100) != FALSE;
  const LONG inks = heads ? s->GetInkCount() : 0;
  StoreLE32(record + headid::kValid, heads ? 1 : 0);
  StoreLE32(record + headid::kCount, static_cast<DWORD>(inks));
  // The clamp keeps the loop below inside the record's value fields. Six inks make 6 entries, or
  // 12 with the model flag, before the clamp; without heads the count is 0 and no defaults are
  // written.
  const LONG entries = std::clamp<LONG>(s->TestModelFlags40(0x400000) ? 2 * inks : inks, 0, headid::kValueCount);
  if (heads || s->TestInkWordFlags(0x400) || s->TestInkWordFlags(0x1000)) {
    // A successful read goes over the valid and count fields set above; the defaults are for a
    // printer without a stored record.
    if (!ReadValue(s, kHeadIdId, record, sizeof record)) {
      for (LONG i = 0; i < entries; ++i) {
        StoreLE32(record + headid::kFirstValues + 4 * i, kHeadDefault);
        if (s->TestInkWordFlags(0x400000)) StoreLE32(record + headid::kSecondValues + 4 * i, kHeadDefault);
      }
      if (s->TestModelFlags20(0x1)) StoreLE32(record + headid::kFeatureOne, 1);
      if (s->TestModelFlags20(0x2)) StoreLE32(record + headid::kFeatureTwo, 1);
    }
  }
  LONG status[kPrnStatusSize / 4] = {};
  // On failure nothing is stored, so the earlier records survive.
  if (!ApplyPrinterStatusToSettings(s, record, status)) return;
  StoreLE32(record + headid::kValid, 1);
  SetRegistryValueById(s, nullptr, nullptr, kHeadIdId, REG_BINARY, record, sizeof record, 0);
  if (s->TestInkWordFlags(0x1000)) {
    BYTE bytes[kPrnStatusSize];
    // Stored as little-endian bytes whatever the machine: five words of 4 bytes, with the last one
    // at byte 16, where UpdatePrePrintStatusWord looks for the paper state.
    for (std::size_t i = 0; i < kPrnStatusSize / 4; ++i) StoreLE32(bytes + 4 * i, static_cast<DWORD>(status[i]));
    SetRegistryValueById(s, nullptr, nullptr, kPrnStatusId, REG_BINARY, bytes, sizeof bytes, 0);
    // Written after the status record it stands for: UpdatePrePrintStatusWord reads that record
    // only while this flag is 1.
    const DWORD one = 1;
    SetRegistryValueById(s, nullptr, nullptr, kPaperFlagId, REG_DWORD, &one, sizeof one, 0);
  }
}

// Works on the word already in the settings, and each group of bits is touched only if its model
// or ink flag is present. Some groups are cleared and decided anew, while 0x100, 0x1000, 0x2000
// and 0x8000 are only ever added, so a bit set earlier stays.
void UpdatePrePrintStatusWord(HANDLE printer, CDriverSettings* s) {
  DWORD w = static_cast<DWORD>(s->GetPrePrintStatus());
  const LONG defaultSource = s->GetDefaultSource();
  const UINT group = static_cast<UINT>(s->GetSourceIndex());

  if (s->TestInkWordFlags(0x1000)) {
    BYTE status[kPrnStatusSize] = {};
    const bool paperOut = ReadDword(s, kPaperFlagId, 0) == 1 && ReadValue(s, kPrnStatusId, status, sizeof status) &&
                          LoadLE32(status + 16) == 1;
    w = Bits(w, 0x8, paperOut);
  }
  if (s->TestModelFlags28(0x4)) {
    const LONG bin = GetBinInfo(s);
    // Both bits are cleared first, so a bin state other than 1 or 2, or an exempt source, leaves
    // neither set.
    w &= ~DWORD{0x20 | 0x4000};
    if (bin == 1 && !s->SourceHasFlag4000(defaultSource) && !s->TestRow64Flags12(group, 0x80)) w |= 0x20;
    if (bin == 2 && !s->SourceHasFlag2_1(defaultSource)) w |= 0x4000;
  }
  if (s->TestModelFlags20(0x10000000)) {
    const LONG level = ReadDword(s, kInkLevelId, -1);
    // The level counts only if 0x40 was already set. Its low half 0 turns 0x40 into 0x80; a high
    // half of 1 with a nonzero low half, as in 0x00010005, clears both; 0x00000005 keeps 0x40 and
    // clears 0x80.
    if (!(w & 0x40) || level == -1) {
      w &= ~DWORD{0x40 | 0x80};
    } else {
      const DWORD low = static_cast<DWORD>(level) & 0xFFFF, high = static_cast<DWORD>(level) >> 16;
      if (low == 0 || high == 1) w &= ~DWORD{0x40};
      w = Bits(w, 0x80, low == 0);
    }
  }
  if (s->TestModelFlags24(0x2) && GetStackerInfo(s) == 1) w |= 0x100;
  const LONG pagePosition = GetPagePosInfo(s);
  if (!s->TestModelFlags24(0x1002000)) {
    // This branch never sets 0x200; it can only keep or drop it.
    if (!(s->TestModelFlags24(0x100) && pagePosition == 1)) w &= ~DWORD{0x200};
  } else {
    // The old state must be read before the bits are cleared. Position 1 keeps a set 0x200,
    // position 0 with 0x200 clear gives 0x400, and other combinations leave all three bits clear.
    const bool wasSet = (w & 0x200) != 0;
    w &= ~DWORD{0x200 | 0x400 | 0x800};
    if (pagePosition == 1 && wasSet) w |= 0x200;
    else if (pagePosition == 0 && !wasSet) w |= 0x400;
  }
  // The monitor is asked last, so its command line is built only when the model flags and the
  // platen state already call for it.
  if (s->TestModelFlags24(0x60) && (GetPlatenInfo(s) & 0x2) && MonitorAnswers(printer, s, 5)) w |= 0x2000;
  if (s->TestModelFlags24(0x1000) && GetOverTempInfo(s) == 1) w |= 0x1000;
  if (s->TestModelFlags24(0x80000) && GetPaperRemain(s) == 1) w |= 0x8000;
  DWORD ppck = 0, size = sizeof ppck;
  // Comes after all the clearing above, so the stored bits are added whole and not removed again.
  if (GetRegistryValueByExtId(s, kPpckExtId, &ppck, &size, 0)) w |= ppck;
  s->SetPrePrintStatus(static_cast<LONG>(w));
}

// The refresh goes first because the update reads the records it writes. The settings get their
// earlier status word back, so the new word reaches the caller only as the return value.
DWORD RunPrePrintChecks(HANDLE printer, CDriverSettings* s) {
  const LONG kept = s->GetPrePrintStatus();
  RefreshPrinterStatusRecords(printer, s);
  UpdatePrePrintStatusWord(printer, s);
  const auto word = static_cast<DWORD>(s->GetPrePrintStatus());
  s->SetPrePrintStatus(kept);
  return word;
}
