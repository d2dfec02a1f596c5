#pragma once
// A part list as the archive holds it (the framework's object-list form:
// count, then each part as an object record), and the parts read from it
// before any list takes them. Pending parts are deleted unless Release()
// hands them over, so a record that fails part way leaks nothing and leaves
// the list it was meant for as it was.

#include <vector>

#include "platform/framework/archive/Archive.h"
#include "platform/framework/collections/ObList.h"

class CVwParts;

class PendingParts {
 public:
  PendingParts() = default;
  PendingParts(const PendingParts&) = delete;
  PendingParts& operator=(const PendingParts&) = delete;
  ~PendingParts();

  // Reads a whole part list; throws on a record it cannot read.
  void ReadList(CArchive& ar);
  std::vector<CVwParts*> Release();

 private:
  std::vector<CVwParts*> m_parts;
};

// Writes a part list in the form ReadList reads.
void WritePartList(CArchive& ar, const CObList& parts);
