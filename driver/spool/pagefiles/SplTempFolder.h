#pragma once
// The folder in which a job keeps its files. Up to ten places are tried in
// turn (the driver's registry values, the common application data folder,
// the temp folder, the print server's spool folder, the machine's own
// folders, the program folder); in the first one that works the job's files
// go into a folder of the printing user's own (made 0700, and refused when
// it exists with another owner, wider rights or as a link), so that no other
// user can read or replace them.

#include "driver/spool/driverdata/SplRegistry.h"
#include "platform/base/strings/WideString.h"

// The user's private folder inside `base`, made when missing; false when it
// cannot be made or is not safe to use.
bool SplUserTempFolder(const WString& base, WString* folder);
// 1 when a file can be created and deleted in the folder.
bool SplTestFolderWrite(const WString& folder);
// A candidate folder is usable when the user's private folder can be made
// in it and passes the write test; `folder` receives that private folder.
bool SplUsableTempBase(const WString& base, WString* folder);
// Tries the places in turn; false (and `folder` emptied) when none works.
// `driverKey` may be empty (then the registry places are skipped).
bool SplChooseTempFolder(const WString& driverKey, const SplRegistry& registry, WString* folder);
// The program-files folder + "/Ondix/" + the subfolder.
bool SplProgramFilesFolder(const WString& subfolder, WString* out);
