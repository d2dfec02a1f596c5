/*
 * Turns one request file from the driver into one query of the printer, and the outcome into an
 * exit code. RunStatusAgent checks the arguments, finds the request in the temp folder, has
 * ReadRefreshRequest split it into driver and printer, removes the file and then calls
 * QueryPrinterReply. If that fails, it stores a null reply, which sets the no-answer flag.
 */
#include "driver/statusmonitor/StatusAgent.h"

#include <filesystem>
#include <system_error>

#include "driver/statusmonitor/MonitorQuery.h"
#include "platform/base/strings/CodePage.h"
#include "platform/system/processes/CommandLine.h"
#include "platform/system/files/TempFiles.h"
#include "platform/system/files/ToolFiles.h"

bool ReadRefreshRequest(const std::string& path, AgentRequest* request, std::string* error) {
  GrowingBuffer bytes;
  if (!ReadToolInput(path, &bytes, error)) return false;
  const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Split as arguments, not as a program name, so that escaped quotes read back.
  std::vector<std::string> values = SplitCommandLine("x " + text);
  // Drops the "x" that stood in for the program name. Unless exactly one value is left, the key
  // stays empty and the length test below refuses it.
  values.erase(values.begin());
  const WString key = values.size() == 1 ? AnsiToWide(values[0]) : WString();
  const WString prefix = kPrinterStatusRoot;
  // With the 23-character prefix, "SOFTWARE\Ondix\PRINTER\D1\@Office" has its "\@" at 25: the
  // driver is the two characters from 23, the printer starts at 27. An empty driver or printer is
  // refused.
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
  // Joining an absolute path with "/" would discard the temp folder, so a name with a folder part
  // is refused first.
  if (requestName.has_parent_path() || requestName.empty()) {
    *error = arguments[2] + ": a request is a file name in the temp folder";
    return 2;
  }
  WCHAR temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::string requestPath = (std::filesystem::path(Utf16ToUtf8(temp)) / requestName).string();
  AgentRequest request;
  if (!ReadRefreshRequest(requestPath, &request, error)) return 2;
  // A request that cannot be removed (another user's, in a shared temp
  // folder) is left as it is; the printer is asked all the same.
  std::error_code ignored;
  std::filesystem::remove(requestPath, ignored);
  std::string reply;
  if (QueryPrinterReply(programFolder, Utf8ToUtf16(arguments[1]), request.printer, request.driver, &reply, error))
    return 0;
  std::string storeError;
  // `error` keeps the query's reason for result 1; only a failed store replaces it.
  if (!StoreStatusReply(request.driver, request.printer, nullptr, &storeError)) {
    *error = storeError;
    return 2;
  }
  return 1;
}
