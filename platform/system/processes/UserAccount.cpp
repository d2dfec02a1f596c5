/*
 * Tells whether the process has root as its effective user or belongs to a group named sudo, wheel
 * or admin.
 */
#include "platform/system/processes/UserAccount.h"

#include <grp.h>
#include <unistd.h>

#include <vector>

BOOL IsUserAnAdmin() {
  if (geteuid() == 0) return TRUE;
  // A size of zero asks only for the count.
  const int count = getgroups(0, nullptr);
  if (count <= 0) return FALSE;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgroups(count, groups.data()) != count) return FALSE;
  for (const char* name : {"sudo", "wheel", "admin"}) {
    const struct group* entry = getgrnam(name);
    if (!entry) continue;
    for (gid_t g : groups)
      if (g == entry->gr_gid) return TRUE;
  }
  return FALSE;
}
