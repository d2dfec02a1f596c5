/*
 * Holds font records as heap copies behind untyped list pointers: Add makes them, and Clear, which
 * the destructor also runs, deletes them. Enumerate refills the list through a callback, while
 * loading appends records built from stored names. An index is a position counted from the head,
 * and a returned record pointer lasts only until the next Clear or Enumerate.
 */
#include "app/drawlib/fonts/VwFontList.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/archive/Archive.h"
#include "platform/gdi/devicecontext/DC.h"
#include "platform/gdi/text/output/GdiText.h"

namespace {

const ENUMLOGFONTA* Record(void* p) { return static_cast<const ENUMLOGFONTA*>(p); }

// data carries the list to fill. The enumeration passes an ENUMLOGFONTA behind the LOGFONTA
// pointer, hence the cast; answering 0 would stop it early.
int KeepTrueTypeFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM data) {
  if ((fontType & TRUETYPE_FONTTYPE) != 0 && font->lfFaceName[0] != '@')
    reinterpret_cast<CVwFontList*>(data)->Add(*reinterpret_cast<const ENUMLOGFONTA*>(font));
  return 1;
}

}  // namespace

CVwFontList::~CVwFontList() { Clear(); }

void CVwFontList::Clear() {
  while (!m_records.IsEmpty()) delete Record(m_records.RemoveHead());
}

void CVwFontList::Add(const ENUMLOGFONTA& record) { m_records.AddTail(new ENUMLOGFONTA(record)); }

BOOL CVwFontList::Enumerate(CDC* dc) {
  Clear();
  if (dc != nullptr) EnumFontFamiliesA(dc->m_hAttribDC, nullptr, KeepTrueTypeFamily, reinterpret_cast<LPARAM>(this));
  return !m_records.IsEmpty();
}

int CVwFontList::FindIndex(LPCSTR face) const {
  int index = 0;
  for (POSITION pos = m_records.GetHeadPosition(); pos != nullptr; ++index) {
    if (std::strcmp(Record(m_records.GetNext(pos))->elfLogFont.lfFaceName, face) == 0) return index;
  }
  return -1;
}

const ENUMLOGFONTA* CVwFontList::Find(LPCSTR face) const { return GetAt(FindIndex(face)); }

const ENUMLOGFONTA* CVwFontList::GetAt(int index) const {
  // Find relies on this test: FindIndex answers -1 for an unknown face, which becomes null here.
  if (index < 0 || index >= GetCount()) return nullptr;
  return Record(m_records.GetAt(m_records.FindIndex(index)));
}

// A face at position 4 in other and 7 in this list maps 4 to 7.
int CVwFontList::MapIndex(int index, const CVwFontList& other) const {
  const ENUMLOGFONTA* record = other.GetAt(index);
  return record != nullptr ? FindIndex(record->elfLogFont.lfFaceName) : -1;
}

void CVwFontList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_records.GetCount());
    for (POSITION pos = m_records.GetHeadPosition(); pos != nullptr;)
      ar << CString(Record(m_records.GetNext(pos))->elfLogFont.lfFaceName);
    return;
  }
  DWORD count = 0;
  ar >> count;
  // Every name takes at least its length byte.
  ar.CheckCount(count, 1);
  for (DWORD i = 0; i < count; ++i) {
    CString name;
    ar >> name;
    ENUMLOGFONTA record{};
    // Copying at most 31 bytes into the zeroed record leaves the terminating zero in place.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(name.GetLength()), LF_FACESIZE - 1);
    std::memcpy(record.elfLogFont.lfFaceName, static_cast<LPCSTR>(name), n);
    Add(record);
  }
}
