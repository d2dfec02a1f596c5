// The job's media record (CreateStruct type 0): the media class, the
// output class, the paper's model values, the head codes, the calibration
// data, the head values of group 1 and, for media kinds above 2, the
// high-precision data, the calibration file and the colour record.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "driver/ui/config/strings/SafeString.h"
#include "driver/ui/ddi/jobrecords/JobDataRecords.h"
#include "driver/ui/ddi/jobrecords/JobStructBuilder.h"
#include "driver/ui/ddi/jobrecords/LockedMemory.h"
#include "driver/ui/settings/DriverSettings.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/types/WinError.h"

namespace {

// Collects the paper, ink-head and calibration data of a job into one media record. FillMedia
// writes the plain values first and then stores what the block helpers return: a block for the
// record to hold, or null where the model lacks the feature, a needed stored value is missing or
// memory runs out. No helper reads what another has written, so their order is free. A failed
// query leads to a default or to null and does not stop the fill.
constexpr LONG kUserSize = 256;
constexpr DWORD kHeadIdId = 116;
constexpr DWORD kIwfInfoId = 146;
constexpr DWORD kHpiInfoId = 156;
constexpr DWORD kHighPrecisionId = 157;
constexpr DWORD kCriInfoId = 158;
constexpr DWORD kSerialNumberId = 159;
constexpr DWORD kCalibrationFlagId = 160;
constexpr DWORD kCalibrationFileId = 161;
constexpr BYTE kIwfDefault = 0x32;
constexpr BYTE kLineEnd = 0xFE;
constexpr BYTE kCodesEnd = 0xFF;

// The mapping is not the identity: 1 becomes 0 and 4 becomes 5, while 6 and 8 to 10 share one
// class. Codes without a case, such as 3 and 7, become 4.
DWORD MapMediaCode(LONG code) {
  switch (code) {
    case 0: return 10;
    case 1: return 0;
    case 2: return 2;
    case 4: return 5;
    case 5: return 11;
    case 6: case 8: case 9: case 10: return 6;
    case 11: return 7;
    default: return 4;
  }
}

DWORD MediaClass(CDriverSettings* s) {
  const UINT row = static_cast<UINT>(s->FindCurrentInModelList());
  LONG code = 0, type = 0, subCode = 0;
  s->GetRow48Word16(row, &code);
  s->GetRow48Byte18(row, &type);
  s->GetRow48Byte19(row, &subCode);
  // The row's type decides which code counts: type 4 is class 4 outright, type 0 maps the sub-code
  // and other types map the main code. A type 0 row with sub-code 5 gives 11.
  if (type == 4) return 4;
  if (type == 0) return subCode == 3 ? 4 : MapMediaCode(subCode);
  return MapMediaCode(code);
}

BYTE OutputClass(LONG variant) {
  switch (variant) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 3;
    default: return 1;
  }
}

// The paper row the page is printed on: the first of the class group with
// the output paper's code, else the last.
LONG PaperRow(CDriverSettings* s) {
  LONG papers = 0;
  s->GetRow56Count(&papers);
  const LONG group = s->GetSourceIndex();
  const DWORD mask = group >= 0 && group < 16 ? 1u << (2 * group) : 0;
  for (LONG i = 0; i < papers; ++i) {
    LONG code = 0;
    if (s->TestRow56Flags16(static_cast<UINT>(i), mask) && s->GetRow56Word0(static_cast<UINT>(i), &code) &&
        code == s->GetOutputPaperSize()) {
      return i;
    }
  }
  // With an empty table this is -1, which FillPaperValues raises to row 0.
  return papers - 1;
}

void FillPaperValues(JobStructMedia* media, CDriverSettings* s) {
  const UINT row = static_cast<UINT>(std::max<LONG>(PaperRow(s), 0));
  // frameIndex starts at -1 so that a row without a frame entry leaves the four frame values 0.
  LONG code = 0, kind = 0, own = 0, frameIndex = -1;
  s->GetRow56Word0(row, &code);
  s->GetRow56Word6(row, &kind);
  s->GetRow56Word2(row, &own);
  media->rowValue = kind == 3 ? 220 : own > 0 ? static_cast<DWORD>(own) : 180;
  // No model geometry is copied for the user size: rowValue is set by now, and the six geometry
  // values keep the zeros of the fresh record.
  if (code == kUserSize) return;
  BYTE extent[8] = {}, frame[16] = {};
  s->GetRow56Qword8(row, extent, sizeof extent);
  s->GetRow56Word32(row, &frameIndex);
  if (frameIndex >= 0) s->CopyRow16a(static_cast<UINT>(frameIndex), frame, sizeof frame);
  media->geometry[0] = LoadLE32(extent);
  media->geometry[1] = LoadLE32(extent + 4);
  for (int i = 0; i < 4; ++i) media->geometry[2 + i] = LoadLE32(frame + 4 * i);
}

// "CW:", a kind character, n codes and 0xFE per line, 0xFF after the last;
// the rest of the 32 bytes 0.
BYTE* HeadCodes(CDriverSettings* s) {
  const LONG n = s->TestInkWordFlags(0x100) ? s->GetInkWordLowByte() : 0;
  if (n <= 0 || n > 32) return nullptr;
  auto* codes = static_cast<BYTE*>(AllocLocked(kHeadCodeBytes));
  if (!codes) return nullptr;
  const int lines = s->TestModelFlags20(0x2000) ? 2 : 1;
  const LONG inks = s->GetInkCount();
  const char kind = inks == 4 ? '2' : inks == 6 ? '3' : inks == 7 ? '4' : '1';
  BYTE headId[headid::kSize] = {};
  DWORD size = sizeof headId;
  // The stored head ID counts just when its own valid word is 1; without it each code becomes '2'.
  const bool stored = s->QueryValue(nullptr, nullptr, kHeadIdId, headId, &size, 0) == ERROR_SUCCESS &&
                      LoadLE32(headId + headid::kValid) == 1;
  // With this set the first line takes the second group of values too, so that two lines carry the
  // same codes.
  const bool secondForBoth = s->TestInkWordFlags(0x4000) &&
                             s->TestRow240Flags20(static_cast<UINT>(s->GetModeIndex()), 0x400000);
  BYTE line[64];
  std::size_t length = 0;
  for (int l = 0; l < lines; ++l) {
    line[length++] = 'C';
    line[length++] = 'W';
    line[length++] = ':';
    line[length++] = static_cast<BYTE>(kind);
    const std::size_t values = (l == 1 || secondForBoth) ? headid::kSecondValues : headid::kFirstValues;
    for (LONG j = 0; j < n; ++j) {
      // The values lie 4 bytes apart and the first byte of each is the code, so the code for j = 3
      // comes from values + 12. A position past the end of the block gets '2' as well.
      const std::size_t at = values + 4 * static_cast<std::size_t>(j);
      line[length++] = stored && at < headid::kSize ? headId[at] : '2';
    }
    line[length++] = kLineEnd;
  }
  line[length++] = kCodesEnd;
  std::memcpy(codes, line, std::min(length, kHeadCodeBytes));
  return codes;
}

char* CalibrationData(CDriverSettings* s) {
  WCHAR model[MAX_PATH] = {};
  s->GetModelName(model, MAX_PATH);
  LONG flag = 0;
  // Asks for the flag in two ways and gives up when both fail; the path below has the same kind of
  // fallback.
  if (s->ReadTarnoFlag(model, &flag) != ERROR_SUCCESS) {
    DWORD size = sizeof flag;
    if (s->QueryTarnoFlag(model, &flag, &size, 2) != ERROR_SUCCESS) return nullptr;
  }
  if (!(flag & 0x3)) return nullptr;
  WCHAR path[MAX_PATH] = {};
  DWORD chars = MAX_PATH;
  if (s->GetTarnoDataPath(model, path, &chars) != ERROR_SUCCESS && !s->BuildTarnoKeyPath(path, MAX_PATH, model))
    return nullptr;
  return AnsiCopy(path, kJobPathBytes, kJobPathBytes - 1);
}

BYTE* IwfValues(CDriverSettings* s) {
  LONG count = 0;
  s->GetModelByte77(&count);
  // At most 7 values fit behind the count in the 8 stored bytes.
  count = std::clamp<LONG>(count, 0, 7);
  auto* values = static_cast<BYTE*>(AllocLocked(1 + static_cast<SIZE_T>(count)));
  if (!values) return nullptr;
  BYTE stored[8] = {};
  DWORD size = sizeof stored;
  // A stored block whose count differs from the model's is ignored: for a model count of 3 the
  // result is then 3 and three bytes of 0x32. A count of 0 still gives a one-byte block.
  if (s->QueryValue(nullptr, nullptr, kIwfInfoId, stored, &size, 0) == ERROR_SUCCESS && stored[0] == count) {
    std::memcpy(values, stored, 1 + static_cast<std::size_t>(count));
  } else {
    values[0] = static_cast<BYTE>(count);
    std::memset(values + 1, kIwfDefault, static_cast<std::size_t>(count));
  }
  return values;
}

BYTE* HighPrecision(CDriverSettings* s) {
  LONG hpi = 0;
  DWORD size = sizeof hpi;
  if (!s->TestModelFlags24(0x10000) || s->QueryValue(nullptr, nullptr, kHpiInfoId, &hpi, &size, 0) != ERROR_SUCCESS ||
      !(hpi & 0x3)) {
    return nullptr;
  }
  BYTE probe[4] = {};
  DWORD needed = sizeof probe;
  const LONG asked = s->QueryValue(nullptr, nullptr, kHighPrecisionId, probe, &needed, 0);
  // The 4-byte probe is there to learn the size: ERROR_MORE_DATA is the normal answer for longer
  // data and leaves the full length in needed.
  if ((asked != ERROR_SUCCESS && asked != static_cast<LONG>(ERROR_MORE_DATA)) || needed == 0) return nullptr;
  auto* data = static_cast<BYTE*>(AllocLocked(needed));
  DWORD read = needed;
  if (!data || s->QueryValue(nullptr, nullptr, kHighPrecisionId, data, &read, 0) != ERROR_SUCCESS) {
    // A failed second read gives the block back, so that half-read data does not reach the record.
    FreeLocked(data);
    return nullptr;
  }
  return data;
}

char* CalibrationFile(const QuibRecord& record, CDriverSettings* s) {
  LONG cri = 0;
  DWORD size = sizeof cri;
  if (!(record.flags & kQuibAlways) || !s->TestModelFlags24(0x20000) || s->GetColor() != 2 ||
      s->QueryValue(nullptr, nullptr, kCriInfoId, &cri, &size, 0) != ERROR_SUCCESS || !(cri & 0x3)) {
    return nullptr;
  }
  WCHAR serial[MAX_PATH] = {};
  size = sizeof serial;
  if (s->QueryValue(nullptr, nullptr, kSerialNumberId, serial, &size, 0) != ERROR_SUCCESS) return nullptr;
  BYTE codes[16] = {};
  s->GetInkCodes(codes, sizeof codes);
  WCHAR folder[MAX_PATH] = {};
  // The values are kept by serial number and ink set: row 12 gives the serial and then 000012,
  // each followed by a backslash.
  SafeStrPrintfW(folder, MAX_PATH, u"%s\\%06d\\", serial, static_cast<int>(s->FindInkSetRow(codes)));
  LONG flag = 0;
  size = sizeof flag;
  if (s->QueryValue(folder, nullptr, kCalibrationFlagId, &flag, &size, 0) != ERROR_SUCCESS || flag != 1) return nullptr;
  WCHAR file[MAX_PATH] = {};
  size = sizeof file;
  if (s->QueryValue(folder, nullptr, kCalibrationFileId, file, &size, 0) != ERROR_SUCCESS || !file[0]) return nullptr;
  std::error_code error;
  // A stored name is passed on just when it leads to a regular file. The overload with an error
  // code answers false on a failed lookup, where the other would throw.
  if (!std::filesystem::is_regular_file(Utf16ToUtf8(file), error)) return nullptr;
  return AnsiCopy(file, kJobPathBytes, kJobPathBytes - 1);
}

JobColorRecord* ColorRecord(LONG kind, CDriverSettings* s) {
  if (kind != 1 || !s->TestModelFlags24(0x8000) || s->GetColourMode() != 2) return nullptr;
  auto* color = static_cast<JobColorRecord*>(AllocLocked(sizeof(JobColorRecord)));
  if (!color) return nullptr;
  color->kind = static_cast<DWORD>(kind);
  // The cast to SHORT keeps the sign when the value widens to LONG: 0xFFFB becomes -5.
  // adjustment350 is masked to 16 bits instead and would be 65531.
  color->value386 = static_cast<SHORT>(s->GetSizeRowWord386());
  color->value388 = static_cast<SHORT>(s->GetSizeRowWord388());
  color->adjustment350 = static_cast<DWORD>(s->GetSizeRowWord350() & 0xFFFF);
  color->value372 = static_cast<SHORT>(s->GetSizeRowWord372());
  color->value374 = static_cast<SHORT>(s->GetSizeRowWord374());
  color->value390 = static_cast<SHORT>(s->GetSizeRowWord390());
  color->value392 = static_cast<SHORT>(s->GetSizeRowWord392());
  color->value394 = static_cast<SHORT>(s->GetSizeRowWord394());
  color->flag396 = s->GetSizeRowWord396() != 0 ? 1 : 0;
  return color;
}

}  // namespace

void CJobStructBuilder::FillMedia(JobStructMedia* media, const QuibRecord& record, CDriverSettings* s) {
  media->mediaKind = static_cast<WORD>(m_kinds.media);
  media->mediaClass = MediaClass(s);
  media->outputClass = OutputClass(s->GetSizeRowWord342());
  FillPaperValues(media, s);
  media->headCodes = HeadCodes(s);
  media->calibrationData = CalibrationData(s);
  media->iwf = IwfValues(s);
  // For kinds up to 2 the three pointers stay null, as the record starts out zero-filled.
  if (m_kinds.media > 2) {
    media->highPrecision = HighPrecision(s);
    media->calibrationFile = CalibrationFile(record, s);
    media->color = ColorRecord(m_kinds.color, s);
  }
}
