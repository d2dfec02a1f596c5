/*
 * Writes a printer's last reply, or the fact that it gave none, to the machine hive of the
 * registry. StoreStatusReply opens or creates the key named by PrinterStatusKey and writes up to
 * three binary values, stopping at the first failure.
 */
#include "driver/statusmonitor/StoredStatusReply.h"

#include "platform/base/runtime/Time.h"
#include "platform/base/types/ByteOrder.h"
#include "platform/base/types/WinError.h"
#include "platform/system/registry/Registry.h"

namespace {

constexpr DWORD kReplyReady = 2;

LONG SetBinary(HKEY key, const WCHAR* name, const void* data, DWORD bytes) {
  return RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), bytes);
}

}  // namespace

WString PrinterStatusKey(const WString& driver, const WString& printer) {
  WString name = printer;
  // A backslash would start a further subkey, so "\\server\Office" becomes ",,server,Office" and
  // stays one key name.
  for (WCHAR& c : name)
    if (c == u'\\') c = u',';
  return kPrinterStatusRoot + driver + u"\\" + name;
}

// The reply (when there is one), the time and then the flag, in this
// order, so that a reader who sees the flag finds the reply it stands for.
bool StoreStatusReply(const WString& driver, const WString& printer, const std::string* reply, std::string* error) {
  HKEY key = nullptr;
  const WString path = PrinterStatusKey(driver, printer);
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
  // Lays the fields out as a SYSTEMTIME in memory, two bytes each, low byte first: the year 2024
  // (0x07E8) is stored as E8 07.
  for (int i = 0; i < 8; ++i) StoreLE16(time + 2 * i, fields[i]);
  BYTE flag[4];
  StoreLE32(flag, reply ? kReplyReady : kAgentNoAnswerFlag);
  LONG result = ERROR_SUCCESS;
  // Without a reply, QB_STATUS is not touched, so an earlier reply may remain beside the no-answer
  // flag. If this write fails, the old time and flag stay too.
  if (reply) result = SetBinary(key, u"QB_STATUS", reply->data(), static_cast<DWORD>(reply->size()));
  if (result == ERROR_SUCCESS) result = SetBinary(key, u"QB_TIME", time, sizeof time);
  if (result == ERROR_SUCCESS) result = SetBinary(key, u"QB_FLAG", flag, sizeof flag);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) *error = "cannot write the status values of " + Utf16ToUtf8(path);
  return result == ERROR_SUCCESS;
}
