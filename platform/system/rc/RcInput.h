#pragma once
// The files a resource script names (an included file, a bitmap, icon,
// cursor or data file): found by their names and read whole as every tool
// reads its inputs, within what a resource bundle can hold and the memory
// free to hold them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/runtime/GrowingBuffer.h"

// Where the file a script names as `name` is ("" when it is nowhere): a
// name from the root is that path alone; any other is looked for in each of
// `folders` in turn. A backslash in the name is a folder separator, as the
// scripts write it. A plain file is taken before anything else of the name
// (a folder, a device, a pipe), which is given only when no folder holds a
// plain file, so that its reader says what it is rather than that it is
// missing.
std::string FindRcInput(const std::string& name, const std::vector<std::string>& folders);

// The bytes of the file at `path`, named at line `line` of the script
// `file` (none for an empty file); throws CRcError there with "cannot read
// PATH: REASON" when it cannot be read, is not a plain file (a folder, a
// device, a pipe) or holds more than a bundle or the memory free can hold,
// and with "cannot read PATH: `pastRoom`" when it holds more than `room`,
// what is left of a bound on the files a script reads in all; a file is
// refused by its size before it is read.
void ReadRcInput(const std::string& path, const std::string& file, int line, GrowingBuffer* bytes,
                 std::uint64_t room = UINT64_MAX, const std::string& pastRoom = "");
