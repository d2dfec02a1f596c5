#pragma once
// A shared-object folder (/dev/shm) short of room, as a full one of a
// container is: a memory file system of its own mounted over the folder in
// a mount namespace of its own, which only a child process of the test and
// the programs it starts see.

#include <cstddef>
#include <functional>
#include <string>

namespace testing_support {

// What `body` answered, run in a child whose /dev/shm has `pages` pages of
// room and `names` free names (inodes) on top of a file that holds a page
// of its own (so that even no room at all can be asked for), followed by
// "left:" and the names that were then in the folder besides that file and
// the life files of processes (ProcessLife.h: the child's own is there as
// long as it lives, and takes a name), each after a space, in the order of
// their names; "skip: WHY" where no
// such folder can be had (a user who may not mount).
std::string InSmallSharedObjectFolder(std::size_t pages, std::size_t names, const std::function<std::string()>& body);

}  // namespace testing_support
