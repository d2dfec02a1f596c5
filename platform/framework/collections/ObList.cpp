/*
 * Stores object pointers through the base list, but loads them under LoadUnownedObjects.
 */
#include "platform/framework/collections/ObList.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)

void CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CList::Serialize(ar);
    return;
  }
  LoadUnownedObjects(ar, this, [&] { CList::Serialize(ar); }, [&] { RemoveAll(); });
}
