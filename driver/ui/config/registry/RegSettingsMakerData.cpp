// The eight operations of CRegSettings on the maker's data files
// (MakerDataFolder.h). Results: 0 success, 87 a required argument is
// null, 8 no memory, 1 no data folder (or no driver folder where one is
// needed) or another failure, 2 the file or value is missing or a write
// failed, 234 the buffer is too small for a text (then nothing is copied
// and the size says what is needed).

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <new>

#include "driver/ui/config/registry/MakerDataFolder.h"
#include "driver/ui/config/registry/RegSettings.h"
#include "platform/base/strings/WideFormat.h"
#include "platform/base/types/WinError.h"

namespace {

constexpr LONG kBadArgument = 87;
constexpr LONG kNoFolder = 1;
constexpr LONG kMissing = 2;
constexpr LONG kMoreData = 234;

// A signed decimal: leading blanks, an optional sign, digits up to the
// first non-digit.
LONG Decimal(const WString& text) {
  // Text without digits gives 0, and " -12ab" gives -12.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // Only one sign is taken, so "+-5" stops at the second sign and gives 0.
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  // The value is capped at 2147483648 after each digit, so a long run of digits cannot overflow.
  // The cap is one above the largest LONG so that the smallest one can still be reached:
  // "-99999999999" gives -2147483648, while the next line cuts "99999999999" to 2147483647.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) value = std::min(value * 10 + (text[i] - u'0'), 0x80000000LL);
  const long long signedValue = negative ? -value : std::min(value, 0x7FFFFFFFLL);
  return static_cast<LONG>(signedValue);
}

// The size protocol of every text result.
LONG DeliverText(const WString& text, LPWSTR buffer, DWORD* size) {
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  // The capacity must be compared before *size is overwritten. For "ABC" needed is 4: a capacity
  // of 3 yields 234 with *size 4, and a null buffer gives the same answer, which lets a caller ask
  // for the size first.
  const bool fits = buffer && *size >= needed;
  *size = needed;
  if (!fits) return kMoreData;
  // The count includes the terminating null that c_str() supplies.
  std::memcpy(buffer, text.c_str(), needed * sizeof(WCHAR));
  return ERROR_SUCCESS;
}

LONG ReadNumber(LPCWSTR section, LPCWSTR key, const WString& path, LONG* value) {
  WString text;
  // A missing value leaves *value untouched. One that is present but holds no number is a success
  // with 0.
  if (MakerDataFolder::ReadDataFileValue(section, key, path, &text) == 0) return kMissing;
  *value = Decimal(text);
  return ERROR_SUCCESS;
}

LONG ReadText(LPCWSTR section, LPCWSTR key, const WString& path, LPWSTR buffer, DWORD* size) {
  WString text;
  if (MakerDataFolder::ReadDataFileValue(section, key, path, &text) == 0) return kMissing;
  return DeliverText(text, buffer, size);
}

// Each operation runs on a folder object of its own; an allocation that
// fails answers 8 and anything else unforeseen 1.
template <class Fn>
LONG WithFolder(LPCWSTR driverName, Fn fn) {
  // No exception leaves the operations through this wrapper. The handler for bad_alloc must stay
  // ahead of the general one, or a lack of memory would be answered with 1 instead of 8.
  try {
    MakerDataFolder folder(driverName);
    // The root is tested before fn runs, so the operations only have to check the path they ask
    // for.
    if (!folder.HasRoot()) return kNoFolder;
    return fn(folder);
  } catch (const std::bad_alloc&) {
    return static_cast<LONG>(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    return kNoFolder;
  }
}

WString ColourBaseSection(LPCWSTR first, LPCWSTR second) {
  WString section;
  // "A" and "B" give the section "A.B". Both callers reject null names before they get here.
  FormatWide(section, u"%s.%s", first, second);
  return section;
}

}  // namespace

LONG CRegSettings::ReadTarnoFlag(LPCWSTR name, LONG* value) {
  if (!name || !value) return kBadArgument;
  // Of the object's state, only the driver name is used here; neither the printer handle nor the
  // utility module plays a part.
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.TarnoPath(name);
    return path.empty() ? kNoFolder : ReadNumber(u"TARNO", u"Flag", path, value);
  });
}

LONG CRegSettings::GetTarnoDataPath(LPCWSTR name, LPWSTR buffer, DWORD* size) {
  if (!name || !size) return kBadArgument;
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.TarnoPath(name);
    if (path.empty()) return kNoFolder;
    std::error_code error;
    // With the error_code overload, a file that cannot be examined is answered with 2; the
    // throwing one would end in WithFolder as 1.
    if (!std::filesystem::is_regular_file(Utf16ToUtf8(path), error)) return kMissing;
    return DeliverText(path, buffer, size);
  });
}

LONG CRegSettings::ReadWexilKeyFile(LONG region, LPWSTR buffer, DWORD* size) {
  // The buffer is required here, unlike in GetTarnoDataPath, so a caller asks for the size with a
  // real buffer and *size 0.
  if (!buffer || !size) return kBadArgument;
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.DriverFilePath(u"WEXIL.DAT");
    // Region 3 selects section J; every other number falls to E, and none is rejected.
    return path.empty() ? kNoFolder : ReadText(region == 3 ? u"J" : u"E", u"KeyFile", path, buffer, size);
  });
}

LONG CRegSettings::ReadDefaultPrinterSetting(LONG* value) {
  if (!value) return kBadArgument;
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.DriverFilePath(u"Morvan.DAT");
    return path.empty() ? kNoFolder : ReadNumber(u"Morvan", u"DefaultPrinter", path, value);
  });
}

LONG CRegSettings::WriteDefaultPrinterSetting(LONG value) {
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.DriverFilePath(u"Morvan.DAT");
    if (path.empty()) return kNoFolder;
    WString text;
    // The cast makes the argument match %d whatever type LONG is defined as. Decimal reads the
    // whole range back, down to -2147483648.
    FormatWide(text, u"%d", static_cast<int>(value));
    return MakerDataFolder::WriteDataFileValue(u"Morvan", u"DefaultPrinter", path, text.c_str()) ? ERROR_SUCCESS
                                                                                              : kMissing;
  });
}

LONG CRegSettings::ReadColorBaseFlag(LPCWSTR first, LPCWSTR second, LONG* value) {
  if (!first || !second || !value) return kBadArgument;
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.DriverFilePath(u"DURAL.DAT");
    // The temporary section string lives until the full expression ends, so its c_str() stays
    // valid throughout ReadNumber.
    return path.empty() ? kNoFolder : ReadNumber(ColourBaseSection(first, second).c_str(), u"Flag", path, value);
  });
}

LONG CRegSettings::ReadColorBaseCalFile(LPCWSTR first, LPCWSTR second, LPWSTR buffer, DWORD* size) {
  if (!first || !second || !size) return kBadArgument;
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.DriverFilePath(u"DURAL.DAT");
    return path.empty() ? kNoFolder : ReadText(ColourBaseSection(first, second).c_str(), u"CalFN", path, buffer, size);
  });
}

LONG CRegSettings::ReadCorvaneValue(LONG selector, LPWSTR buffer, DWORD* size) {
  // Selector 256 reads InstallPath and 257 reads EXE; other numbers are refused before a folder
  // object is made. A null buffer is allowed and gives the needed size.
  if (!size || (selector != 256 && selector != 257)) return kBadArgument;
  return WithFolder(m_driverName.c_str(), [&](const MakerDataFolder& f) -> LONG {
    const WString path = f.FinchPath();
    WString section;
    FormatWide(section, u"%s %s", u"Ondix", u"Corvane");
    return path.empty() ? kNoFolder
                        : ReadText(section.c_str(), selector == 256 ? u"InstallPath" : u"EXE", path, buffer, size);
  });
}
