/*
 * Builds a shared-memory name from a scope prefix, a family word and the caller's escaped name,
 * and sweeps the objects under that same prefix. Naming and sweeping share one prefix helper, so
 * its format can change in one place, but objects made under the former format would then escape
 * the sweep.
 */
#include "platform/system/kernelobjects/SharedMemoryName.h"

#include <unistd.h>

#include <cstdio>

#include "platform/base/strings/NameHash.h"
#include "platform/system/files/KaveloFolders.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"

namespace {

constexpr std::size_t kMaxEscapedLength = 180;  // well under NAME_MAX with the prefix

bool IsSafe(WCHAR c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         c == u'.' || c == u'-';
}

WStringView StripNamespacePrefix(WStringView name) {
  // At most one prefix is dropped and case matters: "global\x" matches neither and becomes
  // "global%005Cx".
  for (WStringView prefix : {WStringView(u"Global\\"), WStringView(u"Local\\")}) {
    if (name.size() >= prefix.size() && name.substr(0, prefix.size()) == prefix) return name.substr(prefix.size());
  }
  return name;
}

unsigned long long Fnv1a(WStringView text) {
  unsigned long long hash = 14695981039346656037ULL;
  for (WCHAR c : text) {
    hash = (hash ^ (c & 0xFF)) * 1099511628211ULL;
    hash = (hash ^ (c >> 8)) * 1099511628211ULL;
  }
  return hash;
}

}  // namespace

std::string MachineScope() {
  char scope[12];
  std::snprintf(scope, sizeof scope, "%08llx", NameHash(KaveloMachineRoot()) & 0xFFFFFFFFULL);
  return scope;
}

namespace {

// The names of this user's objects of the current machine root begin so.
std::string ScopePrefix() { return "/kavelo." + std::to_string(getuid()) + "." + MachineScope() + "."; }

}  // namespace

std::string PosixSharedMemoryName(SharedObjectFamily family, WStringView name) {
  const WStringView bare = StripNamespacePrefix(name);
  std::string escaped;
  for (WCHAR c : bare) {
    if (IsSafe(c)) {
      escaped.push_back(static_cast<char>(c));
    } else {
      char buffer[8];
      // "%" is not a safe character, so it becomes "%0025" and cannot be mistaken for the start of
      // an escape.
      std::snprintf(buffer, sizeof buffer, "%%%04X", static_cast<unsigned>(c));
      escaped += buffer;
    }
  }
  if (escaped.size() > kMaxEscapedLength) {
    char hash[24];
    std::snprintf(hash, sizeof hash, "#%016llx", Fnv1a(bare));
    // 163 characters plus "#" and 16 hex digits make exactly 180. "#" is otherwise always escaped,
    // so a shortened name never equals one that fitted.
    escaped = escaped.substr(0, kMaxEscapedLength - 17) + hash;
  }
  const char* kind = family == SharedObjectFamily::Mapping ? "map" : "sync";
  return ScopePrefix() + kind + "." + escaped;
}

// The prefix ends before the family word, so mappings and sync objects are both swept.
void RemoveAbandonedNamedObjects() { CSharedMemorySegment::RemoveUnheld(ScopePrefix()); }
