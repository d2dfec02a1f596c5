#pragma once
// How the collection templates put their elements into an archive: one
// after the other through the archive's operators, so every element type
// keeps its own field-by-field archive form (scalars little-endian, CString
// with its length form, CObject pointers as object records). Element types
// without archive operators cannot be archived; their collections raise
// CNotSupportedException when asked to.

#include <type_traits>

#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/SimpleExceptions.h"

// The fewest bytes one element can take in an archive; counts read from an
// archive are checked against the bytes left with it before any allocation.
template <class TYPE>
inline constexpr ULONGLONG kArchivedElementMinBytes =
    std::is_arithmetic_v<TYPE> ? sizeof(TYPE) : (std::is_pointer_v<TYPE> ? sizeof(WORD) : 1);

template <class TYPE>
concept ArchivableElement = !std::is_same_v<std::remove_cv_t<TYPE>, void*> && requires(CArchive& ar, TYPE& element) {
  ar << element;
  ar >> element;
};

template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if constexpr (ArchivableElement<TYPE>) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring()) {
        ar << pElements[i];
      } else {
        ar >> pElements[i];
      }
    }
  } else {
    AfxThrowNotSupportedException();
  }
}

// Loading for a collection of object pointers that does not own them
// (CObArray, CObList): runs `read`, and when it fails part way deletes the
// objects the read made (never the earlier objects it only referred to),
// has the collection emptied by `empty`, and lets the failure go on.
template <class Read, class Empty>
void LoadUnownedObjects(CArchive& ar, const CObject* collection, Read&& read, Empty&& empty) {
  const CArchive::LoadMark mark = ar.BeginUnownedObjects(collection);
  try {
    read();
  } catch (...) {
    ar.EndUnownedObjects(mark);
    empty();
    for (CObject* made : ar.TakeObjectsMadeSince(mark)) delete made;
    throw;
  }
  ar.EndUnownedObjects(mark);
}
