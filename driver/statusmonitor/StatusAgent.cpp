#include "driver/statusmonitor/StatusAgent.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/statusmonitor/MonitorQuery.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/Time.h"
#include "platform/base/types/WinError.h"
#include "platform/system/processes/CommandLine.h"
#include "platform/system/registry/Registry.h"
#include "platform/system/files/TempFiles.h"

namespace {

constexpr char kKeyPrefix[] = "SOFTWARE\\Ondix\\PRINTER\\";

LONG SetBinary(HKEY key, const WCHAR* name, const void* data, DWORD bytes) {
  return RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), bytes);
}

// The reply (when there is one), the time and then the flag, in this
// order, so that a reader who sees the flag finds the reply it stands for.
bool StoreResult(const AgentRequest& request, const std::string* reply, std::string* error) {
  HKEY key = nullptr;
  const WString path = PrinterStatusKey(request);
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    *error = "cannot open the registry key " + Utf16ToUtf8(path);
    return false;
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  BYTE time[16];
  const WORD fields[8] = {now.wYear, now.wMonth, now.wDayOfWeek, now.wDay,
                          now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
  for (int i = 0; i < 8; ++i) StoreLE16(time + 2 * i, fields[i]);
  BYTE flag[4];
  StoreLE32(flag, reply ? 2 : kAgentNoAnswerFlag);
  LONG result = ERROR_SUCCESS;
  if (reply) result = SetBinary(key, u"QB_STATUS", reply->data(), static_cast<DWORD>(reply->size()));
  if (result == ERROR_SUCCESS) result = SetBinary(key, u"QB_TIME", time, sizeof time);
  if (result == ERROR_SUCCESS) result = SetBinary(key, u"QB_FLAG", flag, sizeof flag);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) *error = "cannot write the status values of " + Utf16ToUtf8(path);
  return result == ERROR_SUCCESS;
}

}  // namespace

WString PrinterStatusKey(const AgentRequest& request) {
  WString printer = request.printer;
  for (WCHAR& c : printer)
    if (c == u'\\') c = u',';
  return Utf8ToUtf16(kKeyPrefix) + request.driver + u"\\" + printer;
}

bool ReadRefreshRequest(const std::string& path, AgentRequest* request, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": " + (std::filesystem::exists(path) ? "cannot be read" : "No such file or directory");
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Split as arguments, not as a program name, so that escaped quotes read back.
  std::vector<std::string> values = SplitCommandLine("x " + text);
  values.erase(values.begin());
  const WString key = values.size() == 1 ? AnsiToWide(values[0]) : WString();
  const WString prefix = Utf8ToUtf16(kKeyPrefix);
  const std::size_t at = key.find(u"\\@");
  if (key.size() <= prefix.size() || !WStrEqualI(WStringView(key).substr(0, prefix.size()), prefix) ||
      at == WString::npos || at <= prefix.size() || at + 2 >= key.size()) {
    *error = path + ": not a status request";
    return false;
  }
  request->driver = key.substr(prefix.size(), at - prefix.size());
  request->printer = key.substr(at + 2);
  return true;
}

int RunStatusAgent(const std::vector<std::string>& arguments, const std::string& programFolder, std::string* error) {
  if (arguments.size() != 5 || arguments[0] != "*A" || arguments[3] != "*T") {
    *error = "expected *A MODULE REQUEST *T TARGET";
    return 2;
  }
  const std::filesystem::path requestName(arguments[2]);
  if (requestName.has_parent_path() || requestName.empty()) {
    *error = arguments[2] + ": a request is a file name in the temp folder";
    return 2;
  }
  WCHAR temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::string requestPath = (std::filesystem::path(Utf16ToUtf8(temp)) / requestName).string();
  AgentRequest request;
  if (!ReadRefreshRequest(requestPath, &request, error)) return 2;
  std::filesystem::remove(requestPath);
  std::string reply;
  const bool answered = QueryPrinterReply(programFolder, Utf8ToUtf16(arguments[1]), request.printer, request.driver,
                                          &reply, error);
  std::string storeError;
  if (!StoreResult(request, answered ? &reply : nullptr, &storeError)) {
    *error = storeError;
    return 2;
  }
  return answered ? 0 : 1;
}
