#pragma once
// A file of the machine's shared folders in the words a message names it
// with: whose it is, and what it is when it is no plain file. The folders
// that every user may make files in (/dev/shm, a shared spool folder) may
// hold a name that another user's process left or planted; a message about
// it names that user, so that the machine's administrator knows whom to ask.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

// The name of a user, or the user's number where it has none.
std::string UserNameOf(uid_t user);

// What a node that is no plain file is and whose, as a message goes on
// after its name: "is a pipe of the user nobody, not a plain file" (a
// symbolic link, a pipe, a folder, a socket or a device).
std::string NotAPlainFileInWords(const struct stat& node);
