// The item model object: binding to a printer and a DEVMODE, the resource
// library, and the DEVMODE exchange in both character sets.

#include "driver/ui/tvq/itemmodel/TvqItemModel.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "driver/ui/settings/DriverDevMode.h"
#include "driver/ui/tvq/interface/TvqResult.h"
#include "platform/base/strings/CodePage.h"

namespace {

// The ANSI and wide public parts differ by the two 32-character names, which take one more byte
// per character in the wide form: 156 + 2 * 32 = 220.
constexpr LONG kAnsiPublicSize = 156;
constexpr LONG kWidePublicSize = 220;
constexpr std::size_t kPathChars = 261;

// A wide DEVMODE record (header and private part) of the given ANSI one:
// the two names through the ANSI code page, every other byte as it is.
std::vector<BYTE> DevModeAToW(const DEVMODEA* ansi) {
  std::vector<BYTE> wide = DevModeAnsiToWide(DevModeBytes(ansi));
  // An empty result means failure; the callers turn it into kModelData.
  if (wide.size() < kWidePublicSize) return {};
  auto* header = reinterpret_cast<DEVMODEW*>(wide.data());
  // The private part of a DEVMODE begins dmSize bytes in, so the size has to be that of the wide
  // layout.
  header->dmSize = kWidePublicSize;
  return wide;
}

std::vector<BYTE> DevModeWToA(const BYTE* wide, std::size_t size) {
  std::vector<BYTE> record(wide, wide + size);
  std::vector<BYTE> ansi = DevModeWideToAnsi(record);
  if (ansi.size() < kAnsiPublicSize) return {};
  reinterpret_cast<DEVMODEA*>(ansi.data())->dmSize = kAnsiPublicSize;
  return ansi;
}

// Device names compared character by character up to 32 or the first NUL
// of either.
bool SameDeviceName(const WCHAR* a, const WCHAR* b) {
  for (std::size_t i = 0; i < CCHDEVICENAME; ++i) {
    if (a[i] != b[i]) return false;
    // The two characters were just found equal, so both names end here and whatever follows the
    // NUL is ignored.
    if (a[i] == 0) return true;
  }
  // Names that fill all 32 characters have no NUL and are equal when the loop runs out.
  return true;
}

}  // namespace

CTvqItemModel::CTvqItemModel() = default;

// The settings go while m_devModeCopy still exists, because they borrow its memory; members are
// destroyed after this body.
CTvqItemModel::~CTvqItemModel() {
  m_resources.reset();
  DeleteDriverSettings(m_settings);
}

// Needs a printer or one DEVMODE, never both DEVMODE forms. A given DEVMODE is copied and the
// settings are built on the copy; otherwise they come from the printer. A failure after either is
// stored leaves it in place, so Unbind must come before the next attempt.
LONG CTvqItemModel::Bind(const DEVMODEW* wide, const DEVMODEA* ansi, HANDLE printer) {
  return Guard([&]() -> LONG {
    if (wide && ansi) return tvqitem::kInvalid;
    if (!printer && !wide && !ansi) return tvqitem::kInvalid;
    if (m_settings || m_resources || !m_devModeCopy.empty()) return tvqitem::kNotApplicable;
    m_printer = printer;
    if (wide || ansi) {
      // Reads 220 + dmDriverExtra bytes whatever dmSize says, so an extra of 1000 requires 1220
      // readable bytes.
      std::vector<BYTE> record =
          wide ? std::vector<BYTE>(reinterpret_cast<const BYTE*>(wide),
                                   reinterpret_cast<const BYTE*>(wide) + kWidePublicSize + wide->dmDriverExtra)
               : DevModeAToW(ansi);
      if (record.empty()) return tvqitem::kModelData;
      // The settings object borrows the copy as a whole driver buffer.
      record.resize(std::max(record.size(), kDriverDevModeSize), 0);
      // Stored before the settings are created, as they keep pointing into this buffer; it must
      // not be resized while they exist.
      m_devModeCopy = std::move(record);
    }
    m_settings =
        CreateDriverSettings(m_devModeCopy.empty() ? nullptr : m_devModeCopy.data(), printer, nullptr, nullptr);
    if (!m_settings) return tvqitem::kNoMemory;
    // Settings taken from the printer alone are passed through the merge once, without handing on
    // the printer handle.
    if (m_devModeCopy.empty()) {
      const LONG code = WriteToDriver(false);
      if (code != tvqitem::kOk) return code;
    }
    return LoadResourceModule();
  });
}

// Releases in the order of dependence, the borrowed copy last. If the settings cannot be deleted,
// they and the copy both stay. m_printer is kept, which SetDevModeBoth relies on to bind again.
LONG CTvqItemModel::Unbind() {
  return Guard([&]() -> LONG {
    m_resources.reset();
    if (m_settings && !DeleteDriverSettings(m_settings)) return tvqitem::kNoMemory;
    m_settings = nullptr;
    m_devModeCopy.clear();
    return tvqitem::kOk;
  });
}

LONG CTvqItemModel::LoadResourceModule() {
  return Guard([&]() -> LONG {
    if (!m_settings) return tvqitem::kNotBound;
    // A holder left by a failed load is used again for the next try.
    if (!m_resources) m_resources = std::make_unique<CTvqResourceModule>();
    WCHAR path[kPathChars] = {};
    if (!S().GetUiResModulePath(path, kPathChars)) return tvqitem::kModelData;
    return m_resources->Load(path);
  });
}

// ---- DEVMODE exchange --------------------------------------------------------------

LONG CTvqItemModel::GetDevModeW(DEVMODEW* buffer, LONG* size) {
  return Guard([&]() -> LONG {
    if (!m_settings) return tvqitem::kNotBound;
    const auto* current = reinterpret_cast<const BYTE*>(S().GetDevMode());
    if (!current) return tvqitem::kModelData;
    // The size is written even without a buffer, so a caller asks with null first and then
    // allocates.
    const LONG total = kWidePublicSize + S().GetDriverExtra();
    *size = total;
    // The copy ends with the driver's own record, even if the driver extra promises more.
    if (buffer) std::memcpy(buffer, current, std::min<std::size_t>(total, kDriverDevModeSize));
    return tvqitem::kOk;
  });
}

LONG CTvqItemModel::GetDevModeA(DEVMODEA* buffer, LONG* size) {
  return Guard([&]() -> LONG {
    if (!m_settings) return tvqitem::kNotBound;
    const auto* current = reinterpret_cast<const BYTE*>(S().GetDevMode());
    if (!current) return tvqitem::kModelData;
    const LONG extra = S().GetDriverExtra();
    *size = kAnsiPublicSize + extra;
    if (!buffer) return tvqitem::kOk;
    // The input is still wide, so its length counts from 220, while the size answered above counts
    // from 156.
    const std::vector<BYTE> ansi =
        DevModeWToA(current, std::min<std::size_t>(kWidePublicSize + extra, kDriverDevModeSize));
    if (ansi.empty()) return tvqitem::kModelData;
    std::memcpy(buffer, ansi.data(), std::min<std::size_t>(ansi.size(), static_cast<std::size_t>(*size)));
    return tvqitem::kOk;
  });
}

LONG CTvqItemModel::SetDevModeW(const DEVMODEW* devMode, bool compareName) {
  return SetDevModeBoth(devMode, nullptr, compareName);
}

LONG CTvqItemModel::SetDevModeA(const DEVMODEA* devMode, bool compareName) {
  return SetDevModeBoth(nullptr, devMode, compareName);
}

// Changes nothing, so a refused DEVMODE leaves the model bound as it was.
LONG CTvqItemModel::CheckDevMode(const DEVMODEW* wide, const DEVMODEA* ansi, bool compareName) {
  // Equal tests mean both forms or neither; exactly one is required.
  if ((wide != nullptr) == (ansi != nullptr)) return tvqitem::kInvalid;
  if (!m_settings) return tvqitem::kNotBound;
  const DriverDevMode* current = S().GetDevMode();
  if (!current) return tvqitem::kModelData;
  const WORD version = wide ? wide->dmDriverVersion : ansi->dmDriverVersion;
  const WORD extra = wide ? wide->dmDriverExtra : ansi->dmDriverExtra;
  // The private part can be read only by the layout it was written with, hence the match of
  // version and length.
  if (version != current->dm.dmDriverVersion || extra != current->dm.dmDriverExtra) return tvqitem::kInvalid;
  if (!compareName) return tvqitem::kOk;
  WCHAR name[CCHDEVICENAME] = {};
  if (wide) {
    std::copy(wide->dmDeviceName, wide->dmDeviceName + CCHDEVICENAME, name);
  } else {
    // An ANSI name of 32 bytes has no terminator; the additional zero byte supplies it for the
    // conversion.
    char bytes[CCHDEVICENAME + 1] = {};
    std::memcpy(bytes, ansi->dmDeviceName, CCHDEVICENAME);
    const WString converted = AnsiToWide(bytes);
    std::copy_n(converted.begin(), std::min(converted.size(), CCHDEVICENAME), name);
  }
  return SameDeviceName(name, current->dm.dmDeviceName) ? tvqitem::kOk : tvqitem::kInvalid;
}

// Binds twice: first to the printer alone, to merge the given DEVMODE into its settings, then to
// the merged result. The model must have a printer, since the first Bind passes no DEVMODE. Once
// the first Unbind is done, a failure does not bring the former settings back.
LONG CTvqItemModel::SetDevModeBoth(const DEVMODEW* wide, const DEVMODEA* ansi, bool compareName) {
  return Guard([&]() -> LONG {
    if (!m_settings) return tvqitem::kNotBound;
    if (!wide && !ansi) return tvqitem::kInvalid;
    LONG code = CheckDevMode(wide, ansi, compareName);
    if (code != tvqitem::kOk) return code;
    // From here the model's old DEVMODE is gone, so the given one must not point into it.
    code = Unbind();
    if (code != tvqitem::kOk) return code;
    // The printer's own settings, with the given DEVMODE merged into them.
    code = Bind(nullptr, nullptr, m_printer);
    if (code != tvqitem::kOk) return code;
    std::vector<BYTE> given =
        wide ? std::vector<BYTE>(reinterpret_cast<const BYTE*>(wide),
                                 reinterpret_cast<const BYTE*>(wide) + kWidePublicSize + wide->dmDriverExtra)
             : DevModeAToW(ansi);
    if (given.empty()) return tvqitem::kModelData;
    // MergeDevMode reads a whole driver record, so a shorter one is padded with zeros.
    given.resize(std::max(given.size(), kDriverDevModeSize), 0);
    code = MergeDevMode(given.data(), false);
    if (code != tvqitem::kOk) return code;
    LONG size = 0;
    std::vector<BYTE> merged;
    if (wide) {
      // The first call asks for the size, the second fills the buffer.
      GetDevModeW(nullptr, &size);
      merged.assign(static_cast<std::size_t>(size), 0);
      code = GetDevModeW(reinterpret_cast<DEVMODEW*>(merged.data()), &size);
    } else {
      GetDevModeA(nullptr, &size);
      merged.assign(static_cast<std::size_t>(size), 0);
      code = GetDevModeA(reinterpret_cast<DEVMODEA*>(merged.data()), &size);
    }
    if (code != tvqitem::kOk) return code;
    // The merged record is a local copy and outlives this Unbind.
    code = Unbind();
    if (code != tvqitem::kOk) return code;
    return wide ? Bind(reinterpret_cast<const DEVMODEW*>(merged.data()), nullptr, m_printer)
                : Bind(nullptr, reinterpret_cast<const DEVMODEA*>(merged.data()), m_printer);
  });
}

// Merges the current DEVMODE into the settings it came from, using a copy so that source and
// target are not the same memory.
LONG CTvqItemModel::WriteToDriver(bool persist) {
  return Guard([&]() -> LONG {
    if (!m_settings) return tvqitem::kNotBound;
    const auto* current = reinterpret_cast<const BYTE*>(S().GetDevMode());
    if (!current) return tvqitem::kModelData;
    const std::vector<BYTE> copy(current, current + kDriverDevModeSize);
    return MergeDevMode(copy.data(), persist);
  });
}

// The settings object merges the DEVMODE field by field. Only with persist
// does the merge hand the printer's handle on, through which it may change
// the printer's stored DEVMODE (its colour-management method).
LONG CTvqItemModel::MergeDevMode(const BYTE* devMode, bool persist) {
  // The merge takes a writable buffer; the copy keeps the caller's const bytes unchanged. devMode
  // must be kDriverDevModeSize bytes long.
  std::vector<BYTE> buffer(devMode, devMode + kDriverDevModeSize);
  return S().ApplyDevMode(buffer.data(), persist ? m_printer : nullptr) ? tvqitem::kOk : tvqitem::kModelData;
}
