#pragma once
// Running a writer into an archive on a named file or on memory, and reading
// back through either, for the tests of stored pictures.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types/WinTypes.h"

class CArchive;

using Bytes = std::vector<BYTE>;

// The bytes a writer puts into an archive on memory (no file name).
Bytes StoreToMemory(const std::function<void(CArchive&)>& write);
// The same through an archive on the named file; answers the file's bytes.
// Files are named within the tests' temporary folder.
Bytes StoreToFile(const std::string& name, const std::function<void(CArchive&)>& write);
// Runs a reader over the bytes in an archive on memory, or on a named file
// holding them, as a document of the given version.
void LoadFromMemory(const Bytes& bytes, int docVersion, const std::function<void(CArchive&)>& read);
void LoadFromFile(const std::string& name, const Bytes& bytes, int docVersion,
                  const std::function<void(CArchive&)>& read);
Bytes ReadFileBytes(const std::string& path);
