#pragma once
// The files a resource script names (an included file, a bitmap, icon,
// cursor or data file), read whole as every tool reads its inputs: within
// what a resource bundle can hold and the memory free to hold them.

#include <string>

#include "platform/base/runtime/GrowingBuffer.h"

// The bytes of the file at `path`, named at line `line` of the script
// `file` (none for an empty file); throws CRcError there with "cannot read
// PATH: REASON" when it cannot be read.
void ReadRcInput(const std::string& path, const std::string& file, int line, GrowingBuffer* bytes);
