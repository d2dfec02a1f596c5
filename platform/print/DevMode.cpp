/*
 * Turns DEVMODE records into byte vectors and converts them between the wide and narrow forms.
 * RecordBytes copies a caller's structure, driver part included; Convert then checks the sizes,
 * translates the device name and, if present, the form name, and moves the other bytes unchanged.
 * An empty vector means failure at each stage, and Convert refuses an empty one, so callers can
 * chain the two steps and test only the last result.
 */
#include "platform/print/DevMode.h"

#include <cstring>

#include "platform/base/strings/CodePage.h"

namespace {

constexpr std::size_t kWideNameBytes = CCHDEVICENAME * sizeof(WCHAR);
constexpr std::size_t kAnsiNameBytes = CCHDEVICENAME;
// Byte offsets of the two layouts, and the smallest dmSize either accepts.
constexpr std::size_t kWideMinimum = offsetof(DEVMODEW, dmOrientation);
// The fields up to dmFields must be present: 44 bytes here, 76 in the wide form.
constexpr std::size_t kAnsiMinimum = offsetof(DEVMODEA, dmOrientation);
constexpr std::size_t kWideFormName = offsetof(DEVMODEW, dmFormName);
constexpr std::size_t kAnsiFormName = offsetof(DEVMODEA, dmFormName);

// Puts the word together low byte first, so the offset needs no alignment; at + 1 must lie inside
// the vector.
WORD ReadWord(const std::vector<BYTE>& bytes, std::size_t at) {
  return static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
}

void WriteWord(std::vector<BYTE>& bytes, std::size_t at, WORD value) {
  bytes[at] = static_cast<BYTE>(value & 0xFF);
  bytes[at + 1] = static_cast<BYTE>(value >> 8);
}

// A record's sizes, checked against what the bytes hold.
bool SizesOf(const std::vector<BYTE>& bytes, std::size_t sizeAt, std::size_t minimum, std::size_t maximum,
             std::size_t* size, std::size_t* extra) {
  // dmSize and dmDriverExtra are adjacent words, so both can be read once four bytes exist at
  // sizeAt.
  if (bytes.size() < sizeAt + 4) return false;
  *size = ReadWord(bytes, sizeAt);
  *extra = ReadWord(bytes, sizeAt + 2);
  return *size >= minimum && *size <= maximum && bytes.size() >= *size + *extra;
}

// A fixed name field converted between the forms, cut to fit and terminated.
void ConvertName(const std::vector<BYTE>& from, std::size_t fromAt, bool fromWide, std::vector<BYTE>& to,
                 std::size_t toAt) {
  if (fromWide) {
    WString name;
    for (std::size_t i = 0; i < CCHDEVICENAME; ++i) {
      // A name that fills the field has no terminator, so the loop is bounded by the field as well
      // as by the zero.
      const WCHAR c = static_cast<WCHAR>(ReadWord(from, fromAt + i * 2));
      if (c == 0) break;
      name.push_back(c);
    }
    std::string narrow = WideToAnsi(name);
    if (narrow.size() > kAnsiNameBytes - 1) narrow.resize(kAnsiNameBytes - 1);
    std::memset(&to[toAt], 0, kAnsiNameBytes);
    std::memcpy(&to[toAt], narrow.data(), narrow.size());
  } else {
    const char* start = reinterpret_cast<const char*>(&from[fromAt]);
    // strnlen keeps the read inside the field when all 32 bytes are used.
    WString name = AnsiToWide(std::string_view(start, strnlen(start, kAnsiNameBytes)));
    if (name.size() > CCHDEVICENAME - 1) name.resize(CCHDEVICENAME - 1);
    std::memset(&to[toAt], 0, kWideNameBytes);
    for (std::size_t i = 0; i < name.size(); ++i) WriteWord(to, toAt + i * 2, name[i]);
  }
}

std::vector<BYTE> Convert(const std::vector<BYTE>& from, bool fromWide) {
  const std::size_t sizeAt = fromWide ? offsetof(DEVMODEW, dmSize) : offsetof(DEVMODEA, dmSize);
  std::size_t size = 0, extra = 0;
  if (!SizesOf(from, sizeAt, fromWide ? kWideMinimum : kAnsiMinimum, fromWide ? sizeof(DEVMODEW) : sizeof(DEVMODEA),
               &size, &extra))
    return {};
  const std::size_t fromName = fromWide ? kWideNameBytes : kAnsiNameBytes;
  const std::size_t toName = fromWide ? kAnsiNameBytes : kWideNameBytes;
  const std::size_t fromForm = fromWide ? kWideFormName : kAnsiFormName;
  const std::size_t toForm = fromWide ? kAnsiFormName : kWideFormName;
  // The form name counts only if dmSize covers it whole: from 166 bytes in the wide form (102 +
  // 64), 102 in the narrow (70 + 32).
  const bool hasForm = size >= fromForm + fromName;
  // A full wide record gives 220 - 64 + 32 = 188, less 32 more for the form name, 156. The last
  // difference wraps in unsigned arithmetic when narrowing, but the sum still comes out right.
  const std::size_t toSize = size - fromName + toName + (hasForm ? toName - fromName : 0);

  std::vector<BYTE> to(toSize + extra, 0);
  ConvertName(from, 0, fromWide, to, 0);
  // The fixed fields between the names keep their bytes.
  const std::size_t middleEnd = hasForm ? fromForm : size;
  std::memcpy(&to[toName], &from[fromName], middleEnd - fromName);
  if (hasForm) {
    ConvertName(from, fromForm, fromWide, to, toForm);
    std::memcpy(&to[toForm + toName], &from[fromForm + fromName], size - fromForm - fromName);
  }
  std::memcpy(&to[toSize], &from[size], extra);
  // Must follow the copy of the middle fields, which brought the source's dmSize along.
  // dmDriverExtra stays as copied, since the driver part keeps its length.
  WriteWord(to, fromWide ? offsetof(DEVMODEA, dmSize) : offsetof(DEVMODEW, dmSize), static_cast<WORD>(toSize));
  return to;
}

template <class DevMode>
std::vector<BYTE> RecordBytes(const DevMode* devMode, std::size_t minimum) {
  // Only dmSize can be checked here: a bare pointer tells no length, so the caller's memory must
  // really hold dmSize + dmDriverExtra bytes.
  if (!devMode || devMode->dmSize < minimum || devMode->dmSize > sizeof(DevMode)) return {};
  const auto* start = reinterpret_cast<const BYTE*>(devMode);
  return std::vector<BYTE>(start, start + devMode->dmSize + devMode->dmDriverExtra);
}

}  // namespace

std::vector<BYTE> DevModeBytes(const DEVMODEW* devMode) { return RecordBytes(devMode, kWideMinimum); }

std::vector<BYTE> DevModeBytes(const DEVMODEA* devMode) { return RecordBytes(devMode, kAnsiMinimum); }

std::vector<BYTE> DevModeWideToAnsi(const std::vector<BYTE>& wide) { return Convert(wide, true); }

std::vector<BYTE> DevModeAnsiToWide(const std::vector<BYTE>& ansi) { return Convert(ansi, false); }
