/*
 * Prints a message to the error output and remembers its text in a set shared by all threads, so
 * repeats are dropped.
 */
#include "driver/ui/config/driverinfo/DriverLog.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/base/strings/WideString.h"

bool LogDriverMessageOnce(const WCHAR* text) {
  static std::mutex lock;
  static std::set<WString> logged;
  // A null text counts as the empty message.
  const WString message = text ? WString(text) : WString();
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!logged.insert(message).second) return false;
  }
  std::fprintf(stderr, "pravui: %s\n", Utf16ToUtf8(message).c_str());
  return true;
}
