/*
 * Puts a node's kind and its owner into words for a message.
 */
#include "platform/system/files/NodeInWords.h"

#include <pwd.h>

namespace {

const char* KindInWords(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISSOCK(mode)) return "a socket";
  // Whatever the tests above do not match ends here, a plain file too, so callers must have ruled
  // that out.
  return "a device";
}

}  // namespace

std::string UserNameOf(uid_t user) {
  passwd entry {};
  passwd* found = nullptr;
  char buffer[1024];
  // The name lies in the local buffer and is copied into the result on return. An entry too long
  // for the buffer fails the call and gives the number instead.
  if (getpwuid_r(user, &entry, buffer, sizeof(buffer), &found) == 0 && found) return found->pw_name;
  return std::to_string(user);
}

std::string NotAPlainFileInWords(const struct stat& node) {
  return std::string("is ") + KindInWords(node.st_mode) + " of the user " + UserNameOf(node.st_uid) +
         ", not a plain file";
}
