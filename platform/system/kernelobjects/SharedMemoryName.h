#pragma once
// Turns the name of a Windows named object into the name of a POSIX shared
// memory object.
//
// - "Global\" and "Local\" prefixes are dropped: every process of one user
//   shares one namespace here (the driver, the spooler side and the helper
//   programs all run as the user who prints).
// - The user id is part of the name, so two users never meet in /dev/shm.
// - So is a short hash of the machine root ($KAVELO_ROOT): a machine root is
//   one print system with its own job ids, and two of them (two test runs, a
//   test beside an installed printer) must not share a job's status block.
// - Objects of different families live in different namespaces ("map" for
//   file mappings, "sync" for mutexes, events and semaphores), as a mapping's
//   bytes are its user's data and carry no kind tag.
// - Characters outside [A-Za-z0-9_.-] are escaped as "%XXXX" (the UTF-16
//   unit in hex), so a name can never reach another folder or object; a name
//   that grows too long is cut and completed with a hash of the whole name.
// Names are case-sensitive, as kernel object names are.

#include <string>

#include "platform/base/strings/WideString.h"

enum class SharedObjectFamily { Mapping, Sync };

// Eight hex digits naming the current machine root.
std::string MachineScope();

std::string PosixSharedMemoryName(SharedObjectFamily family, WStringView name);

// Removes this user's named objects of the current machine root that no
// process holds any more (left by processes that were killed).
void RemoveAbandonedNamedObjects();
