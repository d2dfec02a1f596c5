#include "platform/system/files/NodeInWords.h"

#include <pwd.h>
#include <sys/stat.h>

std::string UserNameOf(uid_t user) {
  passwd entry {};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(user, &entry, buffer, sizeof(buffer), &found) == 0 && found) return found->pw_name;
  return std::to_string(user);
}

const char* NodeKindInWords(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}
