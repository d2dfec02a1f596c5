/*
 * Stores object pointers through the base array, but loads them under LoadUnownedObjects.
 */
#include "platform/framework/collections/ObArray.h"

IMPLEMENT_SERIAL(CObArray, CObject, 0)

void CObArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CArray::Serialize(ar);
    return;
  }
  LoadUnownedObjects(ar, this, [&] { CArray::Serialize(ar); }, [&] { RemoveAll(); });
}
