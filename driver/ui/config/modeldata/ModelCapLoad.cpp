// Loading of the model data: the file named by the driver data file, the
// ink set in use, and the error report.

#include <cstring>
#include <new>
#include <string>

#include "driver/ui/config/driverinfo/DriverLog.h"
#include "driver/ui/config/files/DrvFile.h"
#include "driver/ui/config/modeldata/ModelCapData.h"
#include "driver/ui/config/modeldata/ModelCapLayout.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/strings/WideFormat.h"
#include "platform/base/types/LastErrorPlace.h"
#include "platform/base/types/WinError.h"

namespace {

constexpr DWORD kInkInfoValueId = 108;

// That the model file at `path` could not be read (`file` as it failed),
// or is empty, as the thread's last error told whole ("cannot read the
// model file PATH: Too many open files"): the question that needed the
// data goes unanswered, and a job that needed the answer fails with why.
void TellUnread(const WCHAR* path, const CDrvFile& file, bool empty = false) {
  SetLastErrorAt(ERROR_EXTENDED_ERROR, empty ? "the model file " + Utf16ToUtf8(path) + " is empty"
                                             : file.ReadFailure("model file"));
}

}  // namespace

int CModelCapData::ShowError(const WCHAR* text) {
  // No message box: the driver runs in the spooler and in applications
  // without a user to answer it. The caller sees the load fail; the text
  // is logged once.
  LogDriverMessageOnce(text);
  return 0;
}

bool CModelCapData::Report(const WString& text) {
  if (m_failure) {
    *m_failure = text;
  } else {
    LogDriverMessageOnce(text.c_str());
  }
  return false;
}

bool CModelCapData::ReportVersion(const WCHAR* text) {
  if (m_failure) return Report(text);
  ShowError(text);
  return false;
}

bool CModelCapData::ReportTooLarge(std::uint64_t size) {
  WString text;
  FormatWide(text, u"The model data file is damaged (%llu bytes, more than a model file can hold). Please install again.",
             static_cast<unsigned long long>(size));
  return Report(text);
}

bool CModelCapData::ReportDamaged(const WCHAR* what) {
  WString text;
  FormatWide(text, u"The model data file is damaged (%s outside the file). Please install again.", what);
  return Report(text);
}

BOOL CModelCapData::Init(LPCWSTR printerName, LPCWSTR driverName, HANDLE printer) {
  const BOOL info = m_driverInfo.Init(printerName, driverName, printer);
  m_regSettings.Init(printerName, driverName, printer);
  return info;
}

BOOL CModelCapData::LoadInkSetIfNamed() {
  if (!*m_driverInfo.GetPrinterName() || !*m_driverInfo.GetDriverName()) return FALSE;
  return LoadInkSetFile();
}

bool CModelCapData::ReadWholeFile(const WCHAR* path, std::vector<BYTE>* file) {
  CDrvFile f(path);
  if (!f.Open(0)) return ReportUnread(path, f);
  const DWORD size = f.GetSize();
  if (size == 0) return ReportUnread(path, f, true);
  if (size > modelcap::kMaxFileSize) return ReportTooLarge(size);
  try {
    file->assign(size, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (f.Read(file->data(), size, nullptr) == size) return true;
  return ReportUnread(path, f);
}

bool CModelCapData::ReportUnread(const WCHAR* path, const CDrvFile& file, bool empty) {
  TellUnread(path, file, empty);
  if (!m_failure) return false;
  const int reason = file.LastErrno();
  return Report(empty         ? WString(u"The model data file is empty.")
                : reason != 0 ? u"The model data file cannot be read: " + Utf8ToUtf16(std::strerror(reason)) + u"."
                              : WString(u"The model data file cannot be read."));
}

BOOL CModelCapData::LoadInkSetFile() {
  if (!m_inkSetRows.empty() && m_inkSetCount != 0) return TRUE;
  WCHAR path[256] = {};
  if (!m_driverInfo.GetCfgFilePath(path, 256, nullptr)) return FALSE;
  std::vector<BYTE> file;
  if (!ReadWholeFile(path, &file)) return FALSE;
  return TakeInkSetImage(file) ? TRUE : FALSE;
}

BOOL CModelCapData::GetInkCodeString(UINT row, WCHAR* text, UINT capacity) {
  LoadInkSetFile();
  if (!text || capacity == 0) return FALSE;
  text[0] = 0;
  const WORD r = static_cast<WORD>(row);
  if (r >= m_inkSetCount) return TRUE;
  const BYTE* codes = m_inkSetRows.data() + r * modelcap::kInkSetRowSize + modelcap::kInkSetCodes;
  BOOL ok = TRUE;
  for (LONG i = 0; i < m_inkCount && i < static_cast<LONG>(modelcap::kInkCodeCount); ++i) {
    if (!(m_inkMask & (1u << i))) continue;
    // Two digits for every code, so that two ink sets never share a key.
    WCHAR digits[3];
    SafeStrPrintfW(digits, 3, u"%02X", codes[i]);
    ok = SafeStrCatW(text, capacity, digits) && ok;
  }
  return ok;
}

UINT CModelCapData::FindInkSetRow(const BYTE* codes) {
  for (UINT r = 0; codes && r < m_inkSetCount; ++r) {
    if (std::memcmp(m_inkSetRows.data() + r * modelcap::kInkSetRowSize + modelcap::kInkSetCodes, codes,
                    modelcap::kInkCodeCount) == 0)
      return r;
  }
  return 0;
}

BOOL CModelCapData::GetInkSetRecord(InkInfoRecord* record) {
  const BOOL loaded = LoadInkSetFile();
  DWORD size = sizeof(InkInfoRecord);
  BYTE raw[sizeof(InkInfoRecord)] = {};
  if (m_regSettings.QueryValue(nullptr, nullptr, kInkInfoValueId, raw, &size, 0) == 0) {
    std::memcpy(record, raw, sizeof(raw));
    return TRUE;
  }
  std::memset(record, 0, sizeof(*record));
  if (loaded && m_defaultInkSet < m_inkSetCount) {
    record->one = 1;
    record->inkCount = static_cast<DWORD>(m_inkCount);
    std::memcpy(record->codes, m_inkSetRows.data() + m_defaultInkSet * modelcap::kInkSetRowSize + modelcap::kInkSetCodes,
                modelcap::kInkCodeCount);
  }
  return FALSE;
}

UINT CModelCapData::GetCurrentInkSetRow() {
  InkInfoRecord record;
  GetInkSetRecord(&record);
  return FindInkSetRow(record.codes);
}

namespace {

// The key suffix of the ink set in use; empty when the file lists fewer
// than two ink sets.
WString InkSetSuffix(CModelCapData& data, UINT inkSetCount) {
  WCHAR text[64] = {};
  data.GetInkCodeString(data.GetCurrentInkSetRow(), text, 64);
  return inkSetCount >= 2 ? WString(text) : WString();
}

}  // namespace

BOOL CModelCapData::BuildCfgPath(WCHAR* path, UINT capacity) {
  LoadInkSetFile();
  const WString suffix = InkSetSuffix(*this, m_inkSetCount);
  m_driverInfo.GetCfgFilePath(path, capacity, suffix.empty() ? nullptr : suffix.c_str());
  return TRUE;
}

BOOL CModelCapData::BuildUcfPath(WCHAR* path, UINT capacity) {
  LoadInkSetFile();
  const WString suffix = InkSetSuffix(*this, m_inkSetCount);
  m_driverInfo.GetUcfFilePath(path, capacity, suffix.empty() ? nullptr : suffix.c_str());
  return TRUE;
}

DWORD CModelCapData::ReadCfgFile(void* buffer, DWORD size) {
  WCHAR path[MAX_PATH] = {};
  BuildCfgPath(path, MAX_PATH);
  CDrvFile f(path);
  if (!f.Open(0)) {
    TellUnread(path, f);
    return 0;
  }
  const DWORD n = buffer ? f.Read(buffer, size, nullptr) : f.GetSize();
  if (n == 0 || n == 0xFFFFFFFF) {
    TellUnread(path, f, n == 0);
    return 0;
  }
  return n;
}

void CModelCapData::LoadCfgFile() {
  FreeModelData();
  LoadInkSetIfNamed();
  WCHAR path[MAX_PATH] = {};
  BuildCfgPath(path, MAX_PATH);
  const DWORD size = ReadCfgFile(nullptr, 0);
  if (size == 0) return;
  if (size > modelcap::kMaxFileSize) {
    ReportTooLarge(size);
    return;
  }
  std::vector<BYTE> file;
  try {
    file.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  const DWORD read = ReadCfgFile(file.data(), size);
  if (read == 0) return;
  file.resize(read);
  try {
    TakeModelImage(file);
  } catch (const std::bad_alloc&) {
    FreeModelData();
  }
}

bool CModelCapData::LoadModelFile(const WCHAR* path, WString* why) {
  FreeModelData();
  m_inkSetRows.clear();
  m_inkSetCount = 0;
  why->clear();
  m_failure = why;
  std::vector<BYTE> file;
  // Any part of the file refused (the ink-set part too) refuses the file.
  const bool loaded = ReadWholeFile(path, &file) && TakeModelImage(file) && why->empty();
  m_failure = nullptr;
  if (!loaded && why->empty()) *why = u"The model data file cannot be read.";
  return loaded;
}

BOOL CModelCapData::EnsureLoaded() {
  if (m_countVersion == 0 || m_modelVersion == 0) LoadCfgFile();
  return TRUE;
}
