/*
 * Builds a status-monitor record in two passes over the same sources. SmiGetInfo first settles the
 * driver name, the library's folder and the profile, then reads the values its class needs to
 * learn how long they are. From those lengths it lays out a header followed by one text slot per
 * value, reports the total size and stops if the buffer is too short. Otherwise it clears the
 * buffer, stores pointers to the slots in the header and reads the values a second time into the
 * slots. The order of the field list ties together slots, offsets, pointer positions and field
 * numbers.
 */
#include "driver/statusinfo/SmiInfoRecord.h"

#include <cstring>
#include <string>
#include <vector>

#include "driver/statusinfo/MonitorInfoRecord.h"
#include "driver/statusinfo/SmiForm.h"
#include "driver/statusinfo/SmiPrinter.h"
#include "driver/statusinfo/SmiProfile.h"
#include "driver/statusinfo/SmiStatusApi.h"
#include "platform/base/types/ByteOrder.h"

namespace {

constexpr std::size_t kScratchChars = 261;
constexpr std::size_t kProfileChars = 260;
constexpr const char* kPrograms[4] = {"Q_SRUN", "Q_SENV", "Q_KELTS", "Q_SRCV"};

// Rounds up to a multiple of 4: 5 becomes 8, while 8 stays 8.
std::size_t RoundUp4(std::size_t bytes) { return (bytes + 3) & ~std::size_t{3}; }

template <class Ch>
struct InfoValues {
  using String = std::basic_string<Ch>;
  String folder;
  String profile;
  String programs[4];
  String model;
  String statusApi;
  String printerLibrary;
};

// The status API library's name: the driver key's value when the printer
// opens (possibly empty), else the profile's entry, else "QBAPI.DLL".
template <class Ch>
bool StatusApiName(const Ch* printer, const InfoValues<Ch>& v, std::size_t capacity, std::basic_string<Ch>* name) {
  using F = SmiForm<Ch>;
  // Only a failure to reach the printer's driver key leads on to the profile. Once that key step
  // succeeds, its value is final, even when it is empty or too long for the capacity.
  if (smi::ReadDriverKeyString(printer, "QBAPI32", name) == 1) return name->size() + 1 <= capacity;
  // A profile entry that does not fit the capacity also yields 0, so the default name then takes
  // its place.
  if (smi::ReadProfileValue("QBAPI32", name, capacity, v.folder, v.profile) > 0) return true;
  *name = F::Lit("QBAPI.DLL");
  return name->size() + 1 <= capacity;
}

// Prefers "ST64DLL" and falls back to "PRNDLL" when the first is missing, empty or too long. The
// result is the length, 0 when neither can be used.
template <class Ch>
std::size_t PrinterLibrary(const InfoValues<Ch>& v, std::basic_string<Ch>* name, std::size_t capacity) {
  const std::size_t length = smi::ReadModelValue("ST64DLL", name, capacity, v.folder, v.profile);
  return length ? length : smi::ReadModelValue("PRNDLL", name, capacity, v.folder, v.profile);
}

// Writes an address as eight little-endian bytes, low half first, so the field has the same width
// in 32-bit and 64-bit builds. The address 0x123456789 is stored as 0x23456789 followed by 0x1.
template <class Ch>
void StorePointer(BYTE* buffer, std::size_t offset, const BYTE* target) {
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(target));
  StoreLE32(buffer + offset, static_cast<std::uint32_t>(address));
  StoreLE32(buffer + offset + 4, static_cast<std::uint32_t>(address >> 32));
}

// Reads a leading decimal number and ignores what follows it: " 12b" gives 12, and text without
// digits gives 0.
template <class Ch>
LONG DecimalPrefix(const std::basic_string<Ch>& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == Ch(' ') || text[i] == Ch('\t'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == Ch('-') || text[i] == Ch('+'))) negative = text[i++] == Ch('-');
  long long value = 0;
  // The loop stops once the value reaches the LONG maximum, so the long long cannot overflow; the
  // clamp below then cuts 9999999999 to 2147483647.
  for (; i < text.size() && text[i] >= Ch('0') && text[i] <= Ch('9') && value < 0x7FFFFFFF; ++i)
    value = value * 10 + (text[i] - Ch('0'));
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  return static_cast<LONG>(negative ? -value : value);
}

}  // namespace

HMODULE SmiModuleHandle() {
  static const HMODULE self = [] {
    HMODULE module = nullptr;
    // The function's own address identifies the module. The reference count stays unchanged, so
    // the handle must not be freed.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&SmiModuleHandle), &module);
    return module;
  }();
  return self;
}

template <class Ch>
LONG SmiGetInfo(const Ch* printer, const Ch* driver, WORD infoClass, BYTE* buffer, LONG length, DWORD* needed) {
  using F = SmiForm<Ch>;
  using String = std::basic_string<Ch>;
  const bool hasPrinter = printer && *printer;
  // The class check must come before the size tables are indexed with it.
  if (!needed || (!hasPrinter && !(driver && *driver)) || infoClass < 1 || infoClass > 3) return -1;
  *needed = F::kWide ? monitorinfo::kWideInitialSize[infoClass] : monitorinfo::kNarrowInitialSize[infoClass];
  // A printer that cannot be opened counts as switched off here, so it fails at this point too.
  if (hasPrinter && smi::IsMonitorOff(printer) == 1) return -1;
  String driverName = driver ? driver : F::Lit("");
  if (driverName.empty() && !smi::GetPrinterDriverName(printer, &driverName)) return -1;

  InfoValues<Ch> v;
  if (!smi::GetModuleFolder(SmiModuleHandle(), &v.folder)) return -1;
  const LONG found = smi::SmiFindProfile(driverName.c_str(), &v.profile, kProfileChars);
  // A driver without a profile is a result of its own, kept apart from the failures below.
  if (found == 0) return 0;
  if (found != 1 || v.profile.empty()) return -1;
  if (infoClass == 3 && smi::CheckStatusApi(printer, v.folder, v.profile) == 0) return -1;
  // Each of the four programs is required: a missing, empty or overlong entry reads as 0 and fails
  // the call.
  for (int i = 0; i < 4; ++i)
    if (!smi::ReadProfileValue(kPrograms[i], &v.programs[i], kScratchChars, v.folder, v.profile)) return -1;
  if (infoClass >= 2) {
    if (!smi::ReadProfileValue("ModelID", &v.model, kScratchChars, v.folder, v.profile)) return -1;
    if (!StatusApiName(printer, v, kScratchChars, &v.statusApi)) return -1;
  }
  if (infoClass == 3 && !PrinterLibrary(v, &v.printerLibrary, kScratchChars)) return -1;

  // The slots in field order, and the record's size.
  std::vector<String*> fields = {&v.profile, &v.programs[0], &v.programs[1], &v.programs[2], &v.programs[3]};
  if (infoClass >= 2) {
    fields.push_back(&v.model);
    fields.push_back(&v.statusApi);
  }
  if (infoClass == 3) fields.push_back(&v.printerLibrary);
  std::vector<std::size_t> slots;
  const std::size_t header = F::kWide ? monitorinfo::kWideHeader[infoClass] : monitorinfo::kNarrowHeader[infoClass];
  std::size_t size = header;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Slot sizes are in bytes and include the terminator. A narrow "ab.ini" takes 7 bytes and gets
    // a slot of 8; in the wide class 3 record it takes exactly 14, so the slots after it may start
    // off a 4-byte boundary.
    const std::size_t bytes = (fields[i]->size() + 1) * sizeof(Ch);
    // The one exception: the wide class 3 record's profile slot is exact.
    slots.push_back(F::kWide && infoClass == 3 && i == 0 ? bytes : RoundUp4(bytes));
    size += slots.back();
  }
  *needed = static_cast<DWORD>(size);
  // The needed size is already stored, so the caller can retry with a larger buffer. The sign test
  // must precede the cast, which would turn a negative length into a huge one.
  if (!buffer || length < 0 || static_cast<std::size_t>(length) < size) return -1;

  // Clearing the buffer supplies the terminators and the padding, because the values are copied in
  // without their terminators.
  std::memset(buffer, 0, static_cast<std::size_t>(length));
  std::vector<std::size_t> offsets;
  std::size_t at = header;
  for (std::size_t slot : slots) {
    offsets.push_back(at);
    at += slot;
  }
  // Header positions in the order of the field list. Class 1 uses the first five, class 2 seven
  // and class 3 all eight.
  const std::size_t pointerAt[8] = {monitorinfo::kProfileName, monitorinfo::kProgram[0], monitorinfo::kProgram[1],
                                    monitorinfo::kProgram[2],    monitorinfo::kProgram[3], monitorinfo::kModelId,
                                    F::kWide ? monitorinfo::kWideStatusApi : monitorinfo::kNarrowStatusApi,
                                    F::kWide ? monitorinfo::kWidePrinterLibrary : monitorinfo::kNarrowPrinterLibrary};
  // The stored pointers are absolute addresses inside the caller's buffer, so they do not follow
  // the record when its bytes are copied elsewhere.
  for (std::size_t i = 0; i < fields.size(); ++i) StorePointer<Ch>(buffer, pointerAt[i], buffer + offsets[i]);

  // Each value is read again straight into its slot, at the slot's size.
  auto place = [&](std::size_t field, const String& text) {
    // A value that has grown since the first pass must not run into the next slot; the call fails
    // instead, with the buffer partly filled.
    if ((text.size() + 1) * sizeof(Ch) > slots[field]) return false;
    std::memcpy(buffer + offsets[field], text.data(), text.size() * sizeof(Ch));
    return true;
  };
  auto capacityOf = [&](std::size_t field) { return slots[field] / sizeof(Ch); };
  if (!place(0, v.profile)) return -1;
  for (int i = 0; i < 4; ++i) {
    String text;
    if (!smi::ReadProfileValue(kPrograms[i], &text, capacityOf(1 + i), v.folder, v.profile) || !place(1 + i, text))
      return -1;
  }
  if (infoClass >= 2) {
    String text;
    if (!smi::ReadProfileValue("ModelID", &text, capacityOf(5), v.folder, v.profile) || !place(5, text)) return -1;
    if (!StatusApiName(printer, v, capacityOf(6), &text) || !place(6, text)) return -1;
  }
  if (infoClass == 3) {
    String text;
    if (!PrinterLibrary(v, &text, capacityOf(7)) || !place(7, text)) return -1;
  }
  // The flag is 1 when "ODWVER" cannot be read, 2 when its number is above 1 and 0 otherwise: "2"
  // gives 2, "1" gives 0.
  if (infoClass >= 2) {
    String version;
    LONG flag = 0;
    if (!smi::ReadModelValue("ODWVER", &version, kScratchChars, v.folder, v.profile))
      flag = 1;
    else if (DecimalPrefix(version) > 1)
      flag = 2;
    StoreLE32(buffer + monitorinfo::kVersionFlag, static_cast<DWORD>(flag));
  }
  return 1;
}

// The template body is visible only here, so both character forms must be instantiated for other
// source files to link.
template LONG SmiGetInfo<char>(const char*, const char*, WORD, BYTE*, LONG, DWORD*);
template LONG SmiGetInfo<char16_t>(const char16_t*, const char16_t*, WORD, BYTE*, LONG, DWORD*);
