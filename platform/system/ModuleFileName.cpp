/*
 * Both entry points run one template, which fetches the native path, converts it, and only then
 * measures it, so sizes count units of the caller's character type. The resolver sits in an
 * atomic, so it can be registered while other threads ask; until that happens a non-null module
 * fails with ERROR_MOD_NOT_FOUND.
 */
#include "platform/system/ModuleFileName.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/base/WinError.h"
#include "platform/system/OutString.h"

namespace {

std::atomic<ModulePathResolver> g_resolver{nullptr};

bool ModulePath(HMODULE module, std::string* path) {
  if (!module) {
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer));
    if (length <= 0) return false;
    path->assign(buffer, static_cast<std::size_t>(length));
    return true;
  }
  // Loaded once, so that the null test and the call use the same pointer even if another thread
  // stores a new one between them.
  const ModulePathResolver resolver = g_resolver.load();
  return resolver && resolver(module, path);
}

template <class Ch>
DWORD Deliver(HMODULE module, Ch* buffer, DWORD size, std::basic_string<Ch> (*convert)(const std::string&)) {
  std::string native;
  if (!ModulePath(module, &native)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::basic_string<Ch> path = convert(native);
  // Strictly less, to leave room for the terminator: a path of 10 units needs size 11, and at size
  // 10 nine units are copied and 10 is answered.
  if (path.size() < size) {
    std::copy(path.begin(), path.end(), buffer);
    buffer[path.size()] = 0;
    return static_cast<DWORD>(path.size());
  }
  std::copy_n(path.begin(), size - 1, buffer);
  buffer[size - 1] = 0;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

}  // namespace

void SetModulePathResolver(ModulePathResolver resolver) { g_resolver.store(resolver); }

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  return Deliver(module, buffer, size, &WideFromNative);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  return Deliver(module, buffer, size, &AnsiFromNative);
}
