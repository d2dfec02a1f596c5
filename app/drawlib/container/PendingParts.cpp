/*
 * Owns the parts read so far until Release hands them over.
 */
#include "app/drawlib/container/PendingParts.h"

#include <utility>

#include "app/drawlib/parts/VwParts.h"

PendingParts::~PendingParts() {
  for (CVwParts* part : m_parts) delete part;
}

void PendingParts::ReadList(CArchive& ar) {
  const DWORD_PTR count = ar.ReadCount();
  // Each part takes at least a WORD (a class reference) in the file.
  ar.CheckCount(count, sizeof(WORD));
  for (DWORD_PTR i = 0; i < count; ++i)
    m_parts.push_back(static_cast<CVwParts*>(ar.ReadNewObject(RUNTIME_CLASS(CVwParts))));
}

// The exchange leaves the member empty, so the destructor then deletes nothing.
std::vector<CVwParts*> PendingParts::Release() { return std::exchange(m_parts, {}); }

void WritePartList(CArchive& ar, const CObList& parts) {
  ar.WriteCount(static_cast<DWORD_PTR>(parts.GetCount()));
  // Parts are written from the head, and ReadList appends, so the order survives a round trip.
  for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) ar.WriteObject(parts.GetNext(pos));
}
