// DrvDeviceCapabilities: what GDI's DeviceCapabilities answers for the
// driver, from a settings object made for the call.

#include <algorithm>
#include <cstring>
#include <memory>

#include "driver/ui/ddi/exports/DdiExports.h"
#include "driver/ui/ddi/exports/ExportGuard.h"
#include "driver/ui/ddi/exports/ScopedSettings.h"
#include "platform/base/types/ByteOrder.h"

namespace {

// Answers one capability query per call: a settings object is built for the printer, the caller's
// DEVMODE is loaded into it when there is one, and a single switch picks the answer. The list
// queries follow GDI's two-step use, where a call without an output buffer gets the count and a
// call with one has the entries written there. A settings object that cannot be made or loaded
// gives the same error value as a capability the switch does not know.
constexpr DWORD kPaperNameChars = 64;
constexpr DWORD kPersonalityChars = 32;
constexpr WCHAR kPersonality[] = u"QXPPL2";

// Packs a paper extent into one DWORD, x in the low word and y in the high word. The row holds two
// little-endian 32-bit numbers, so 2100 by 2970 comes back as 0x0B9A0834.
DWORD Extent(CDriverSettings* settings, bool maximum) {
  BYTE extent[8] = {};
  const UINT row = static_cast<UINT>(settings->GetSourceIndex());
  const BOOL read = maximum ? settings->GetRow64Qword32(row, extent, sizeof extent)
                            : settings->GetRow64Qword40(row, extent, sizeof extent);
  if (!read) return kDeviceCapabilitiesError;
  DWORD x = LoadLE32(extent), y = LoadLE32(extent + 4);
  // The cap keeps each half positive for a caller that reads it as a signed 16-bit number: 40000
  // would turn into 0x9C40, which is negative. The minimum is not capped, just cut to 16 bits.
  if (maximum) {
    x = static_cast<DWORD>(std::min<LONG>(static_cast<LONG>(x), 0x7FFF));
    y = static_cast<DWORD>(std::min<LONG>(static_cast<LONG>(y), 0x7FFF));
  }
  return (x & 0xFFFF) | ((y & 0xFFFF) << 16);
}

DWORD Answer(CDriverSettings* s, WORD capability, void* output) {
  const DWORD fields = static_cast<DWORD>(s->GetFields());
  switch (capability) {
    case DC_FIELDS: return fields;
    case DC_PAPERS: return static_cast<DWORD>(s->ListPapersForDefaultSource(static_cast<WORD*>(output)));
    case DC_PAPERSIZE: {
      LONG papers = 0;
      s->GetRow56Count(&papers);
      // No papers at all is reported as an error, not as a count of zero.
      if (papers <= 0) return kDeviceCapabilitiesError;
      if (!output) return static_cast<DWORD>(s->ListPapersForDefaultSource(nullptr));
      return static_cast<DWORD>(s->ListPaperSizesForDefaultSource(static_cast<POINT*>(output)));
    }
    case DC_MINEXTENT: return Extent(s, false);
    case DC_MAXEXTENT: return Extent(s, true);
    case DC_BINS: return static_cast<DWORD>(s->ListSourceCodes(static_cast<WORD*>(output)));
    case DC_DUPLEX: return (fields & DM_DUPLEX) ? 1 : 0;
    case DC_SIZE: return static_cast<DWORD>(s->GetSize());
    case DC_EXTRA: return static_cast<DWORD>(s->GetDriverExtra());
    case DC_VERSION: return static_cast<DWORD>(s->GetSpecVersion());
    case DC_DRIVER: return static_cast<DWORD>(s->GetDriverVersion());
    case DC_BINNAMES:
      if (!output) return static_cast<DWORD>(s->ListSourceCodes(nullptr));
      return static_cast<DWORD>(s->GetSourceNames(static_cast<WCHAR*>(output), nullptr));
    case DC_FILEDEPENDENCIES:
      // The count is zero, yet a caller's buffer still gets a terminator so that it reads as an
      // empty string.
      if (output) *static_cast<WCHAR*>(output) = 0;
      return 0;
    case DC_TRUETYPE: return 0;
    case DC_PAPERNAMES:
      if (!output) return static_cast<DWORD>(s->ListPapersForDefaultSource(nullptr));
      return static_cast<DWORD>(s->GetPaperNames(static_cast<WCHAR*>(output), nullptr));
    case DC_ORIENTATION: return 270;
    case DC_COPIES: return kMostCopies;
    case DC_BINADJUST: return 2;
    case DC_EMF_COMPLIANT: return 1;
    case DC_COLLATE: return (fields & DM_COLLATE) ? 1 : 0;
    case DC_PERSONALITY:
      if (output) std::memcpy(output, kPersonality, sizeof kPersonality);
      // Callers reserve 32 characters per personality name; the name with its terminator takes 7,
      // or 14 bytes.
      static_assert(sizeof kPersonality <= kPersonalityChars * sizeof(WCHAR));
      return 1;
    case DC_MEDIAREADY:
      if (output) {
        // The name is read into a larger buffer first, because the caller's slot holds just 64
        // characters. It is then cut to 63 plus terminator, and the whole slot of 128 bytes is
        // copied.
        WCHAR name[MAX_PATH] = {};
        s->GetCurrentPaperName(name, nullptr);
        name[kPaperNameChars - 1] = 0;
        std::memcpy(output, name, kPaperNameChars * sizeof(WCHAR));
      }
      return 1;
    case DC_STAPLE: return 0;
    case DC_COLORDEVICE: return 1;
    case DC_MEDIATYPENAMES:
      if (!output) return static_cast<DWORD>(s->ListMediaIds(nullptr));
      return static_cast<DWORD>(s->GetMediaNames(static_cast<WCHAR*>(output), nullptr));
    case DC_MEDIATYPES: return static_cast<DWORD>(s->ListMediaIds(static_cast<LONG*>(output)));
    default: return kDeviceCapabilitiesError;
  }
}

}  // namespace

DWORD DrvDeviceCapabilities(HANDLE printer, LPWSTR, WORD capability, void* output, DEVMODEW* devMode) {
  return GuardExport<DWORD>(kDeviceCapabilitiesError, [&]() -> DWORD {
    ScopedSettings settings(CreateDriverSettings(nullptr, printer, nullptr, nullptr));
    if (!settings) return kDeviceCapabilitiesError;
    if (devMode && !settings->LoadFromDevMode(devMode, printer)) return kDeviceCapabilitiesError;
    return Answer(settings.get(), capability, output);
  });
}
