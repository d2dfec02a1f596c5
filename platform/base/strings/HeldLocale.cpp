#include "platform/base/strings/HeldLocale.h"

#include <map>
#include <mutex>
#include <utility>

locale_t HeldLocale(int mask, const std::string& name) {
  static std::mutex lock;
  // Never destroyed, nor are its locales: a locale freed would take the
  // lock again, and threads may still read them as the process ends.
  static auto* held = new std::map<std::pair<int, std::string>, locale_t>;
  std::lock_guard guard(lock);
  const auto [at, made] = held->try_emplace({mask, name}, static_cast<locale_t>(0));
  if (made) at->second = newlocale(mask, name.c_str(), static_cast<locale_t>(0));
  return at->second;
}
