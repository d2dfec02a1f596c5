/*
 * Fetches the raw status reply of one printer through two libraries in the driver's folder. The
 * information library is queried first, since its answer names the status library, which is then
 * loaded just for one call. The reply is copied out before the block and the library are released.
 */
#include "driver/statusmonitor/MonitorQuery.h"

#include <filesystem>

#include "driver/ui/config/status/MonitorInfo.h"
#include "platform/base/strings/CodePage.h"
#include "platform/base/runtime/GlobalMemory.h"
#include "platform/system/modules/ModuleLoader.h"

namespace {

using GetPrinterStatusFn = int (*)(const char*, HGLOBAL*);

}  // namespace

bool QueryPrinterReply(const std::string& driverFolder, const WString& infoModule, const WString& printer,
                       const WString& driver, std::string* reply, std::string* error) {
  const std::string module = (std::filesystem::path(driverFolder) / Utf16ToUtf8(infoModule)).string();
  MonitorInfo info;
  // The answers 1 and 2 both let the request go on; 0 means no monitor is installed, and any other
  // value is reported as missing information.
  const LONG answer = QueryMonitorInfo(Utf8ToUtf16(module).c_str(), printer.c_str(), driver.c_str(), &info);
  if (answer != 1 && answer != 2) {
    *error = answer == 0 ? "no status monitor is installed for the driver " + Utf16ToUtf8(driver)
                         : "the status-monitor information of " + module + " is not available";
    return false;
  }
  const std::string library = (std::filesystem::path(driverFolder) / Utf16ToUtf8(info.statusLibrary)).string();
  HMODULE status = LoadLibraryA(library.c_str());
  if (!status) {
    *error = "cannot load the status library " + library;
    return false;
  }
  auto getStatus = reinterpret_cast<GetPrinterStatusFn>(GetProcAddress(status, "PrGetPrinterStatus"));
  HGLOBAL block = nullptr;
  const int length = getStatus ? getStatus(WideToAnsi(printer).c_str(), &block) : 0;
  // The length is passed on explicitly because a binary reply can hold zero bytes, at which a
  // plain C string would end.
  if (length > 0 && block) reply->assign(static_cast<const char*>(block), static_cast<std::size_t>(length));
  if (block) GlobalFree(block);
  FreeLibrary(status);
  // A missing export leaves length at 0 and so ends here as well, with the same message as a
  // silent printer.
  if (length <= 0 || !block) {
    *error = "the printer " + Utf16ToUtf8(printer) + " does not answer";
    return false;
  }
  return true;
}
