// Where a status reply comes from: the reply the status monitor keeps in
// the registry ("QB_STATUS", its time "QB_TIME" and the request flag
// "QB_FLAG"), the monitor's agent program that a refresh request starts,
// and the monitor's status library asked directly.

#include <string>
#include <vector>

#include "driver/ui/config/status/MonitorInfo.h"
#include "driver/ui/config/status/PrinterStatus.h"
#include "driver/ui/config/strings/QuotedValue.h"
#include "driver/ui/config/strings/SafeString.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/modules/ModuleLoader.h"
#include "platform/system/processes/Process.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/TempFiles.h"

namespace {

constexpr DWORD kIdTime = 101;
constexpr DWORD kIdStatus = 102;
constexpr DWORD kIdFlag = 113;
constexpr DWORD kBothViews = 4;

// The status library's entry: the reply's length, and the reply in a
// fixed global-memory block (its handle is its address) through `reply`.
using GetPrinterStatusFn = int (*)(const char* printerName, HGLOBAL* reply);

WString FileNameOf(const WString& path) {
  const std::size_t cut = path.find_last_of(u"/\\");
  return cut == WString::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool IsStatusTimeFresh(const SYSTEMTIME& stored, const SYSTEMTIME& now, WORD minutes) {
  if (stored.wYear != now.wYear || stored.wMonth != now.wMonth || stored.wDay != now.wDay) return false;
  if (now.wHour == stored.wHour) return static_cast<WORD>(now.wMinute - stored.wMinute) < minutes;
  if (now.wHour == stored.wHour + 1) return static_cast<WORD>(now.wMinute + 60 - stored.wMinute) < minutes;
  return false;
}

LONG CPrinterStatus::LoadStoredReply() {
  BYTE probe = 0;
  DWORD size = 0;
  m_regSettings.QueryValue(nullptr, nullptr, kIdStatus, &probe, &size, 0);
  if (size == 0) return -1;
  std::vector<BYTE> stored(size + 1, 0);
  if (m_regSettings.QueryValue(nullptr, nullptr, kIdStatus, stored.data(), &size, 0) != ERROR_SUCCESS) return -1;
  SetReply(stored.data(), size);
  return ParseReply();
}

LONG CPrinterStatus::QueryMonitorModule(LPWSTR path, UINT count) {
  WCHAR module[MAX_PATH] = {};
  if (!m_driverInfo.GetStatusMonitorModulePath(module, MAX_PATH)) return -1;
  MonitorInfo info;
  const LONG result = QueryMonitorInfo(module, m_printerName, m_driverName, &info);
  if (result == -1) return -1;
  if (result == 0) return 1;
  if (path) {
    SafeStrCopyW(path, count, m_driverDirectory);
    SafeStrCatW(path, count, info.statusLibrary.c_str());
  }
  if (result == 2) return 2;
  return info.version == 1 ? 3 : 4;
}

LONG CPrinterStatus::QueryFromMonitor() {
  m_accepted = false;
  WCHAR path[MAX_PATH] = {};
  const LONG kind = QueryMonitorModule(path, MAX_PATH);
  if (kind != 3 && kind != 4) return 0;
  HMODULE library = LoadLibraryW(path);
  if (!library) return 0;
  auto getStatus = reinterpret_cast<GetPrinterStatusFn>(GetProcAddress(library, "PrGetPrinterStatus"));
  if (!getStatus) {
    FreeLibrary(library);
    return 0;
  }
  HGLOBAL block = nullptr;
  const int length = getStatus(WideToAnsi(m_printerName).c_str(), &block);
  if (length > 0 && block) SetReply(static_cast<const BYTE*>(block), static_cast<std::size_t>(length));
  if (block) GlobalFree(block);
  FreeLibrary(library);
  if (length <= 0 || !block) return 0;
  m_accepted = ParseReply() == 0;
  return length;
}

BOOL CPrinterStatus::IsReplyFresh(WORD minutes) {
  BYTE bytes[16] = {};
  DWORD size = sizeof bytes;
  if (m_regSettings.QueryValue(nullptr, nullptr, kIdTime, bytes, &size, 0) != ERROR_SUCCESS || size < sizeof bytes)
    return FALSE;
  SYSTEMTIME stored{};
  WORD* fields[] = {&stored.wYear, &stored.wMonth, &stored.wDayOfWeek, &stored.wDay,
                    &stored.wHour, &stored.wMinute, &stored.wSecond, &stored.wMilliseconds};
  for (int i = 0; i < 8; ++i) *fields[i] = LoadLE16(bytes + 2 * i);
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const LONG kind = QueryMonitorModule(nullptr, 0);
  if (kind != 3 && kind != 4) return FALSE;
  return IsStatusTimeFresh(stored, now, minutes);
}

LONG CPrinterStatus::GetRequestFlag() {
  BYTE bytes[4] = {};
  DWORD size = sizeof bytes;
  if (m_regSettings.QueryValue(nullptr, nullptr, kIdFlag, bytes, &size, 0) != ERROR_SUCCESS || size < sizeof bytes)
    return -1;
  return static_cast<LONG>(LoadLE32(bytes));
}

// One line without line end: the printer's registry key as the agent
// knows it, quoted so that the names read back whole.
BOOL CPrinterStatus::WriteRefreshRequestFile(LPWSTR name, UINT count) {
  const WString key = WString(u"SOFTWARE\\Ondix\\PRINTER\\") + m_driverName + u"\\@" + m_printerName;
  WString file;
  if (WriteTempFile(u"qik", QuotedValue(WideToAnsi(key)), &file) != ERROR_SUCCESS) return FALSE;
  if (name) SafeStrCopyW(name, count, FileNameOf(file).c_str());
  return TRUE;
}

BOOL CPrinterStatus::RequestRefresh() {
  const BYTE zero[4] = {};
  m_regSettings.SetValue(nullptr, nullptr, kIdFlag, REG_BINARY, zero, sizeof zero, kBothViews);
  WCHAR request[MAX_PATH] = {};
  if (!WriteRefreshRequestFile(request, MAX_PATH)) return FALSE;
  WCHAR agent[MAX_PATH] = {};
  WCHAR module[MAX_PATH] = {};
  if (!m_driverInfo.GetHelperToolPath(agent, MAX_PATH)) return FALSE;
  m_driverInfo.GetStatusMonitorModulePath(module, MAX_PATH);
  // The agent is told the monitor information module and the request file
  // after "*A", and its target after "*T"; each value is an argument of
  // its own, so no name can add one.
  const std::vector<std::string> arguments = {Utf16ToUtf8(WString(m_driverDirectory) + FileNameOf(agent)),
                                              "*A",
                                              Utf16ToUtf8(FileNameOf(module)),
                                              Utf16ToUtf8(request),
                                              "*T",
                                              "@"};
  PROCESS_INFORMATION process{};
  if (!CreateProcessFromArguments(arguments, "", &process)) return FALSE;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}

LONG CPrinterStatus::Poll() {
  const LONG flag = GetRequestFlag();
  if (flag != -1 && IsReplyFresh(3)) {
    if (flag == 2) {
      LoadStoredReply();
      return 0;
    }
    if (flag != 1) return 1;
  }
  return RequestRefresh() ? 1 : 2;
}
