#pragma once
// Pictures shared by reference count between parts, their clones, the face
// background and undo copies. The creator sets the count to 1; each further
// owner raises it. Releasing deletes the object when its count is below 2
// and otherwise lowers it; the holder's pointer is cleared either way.

template <typename T>
void ReleaseShared(T*& object) {
  if (!object) return;
  if (object->m_nRefCount < 2)
    delete object;
  else
    --object->m_nRefCount;
  object = nullptr;
}
