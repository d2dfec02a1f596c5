// The object and class records of CArchive (the format is described in
// Archive.h).

#include "platform/framework/archive/Archive.h"
#include "platform/framework/archive/ArchiveException.h"
#include "platform/framework/core/SimpleExceptions.h"

void CArchive::CheckMapCount() const {
  if (m_nMapCount >= nMaxMapCount) Throw(CArchiveException::badIndex);
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  if (!pClassRef->IsSerializable()) AfxThrowNotSupportedException();
  auto it = m_storeMap.find(pClassRef);
  if (it != m_storeMap.end()) {
    const DWORD nClassIndex = it->second;
    if (nClassIndex < wBigObjectTag) {
      *this << static_cast<WORD>(wClassTag | nClassIndex);
    } else {
      *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | nClassIndex);
    }
    return;
  }
  CheckMapCount();
  *this << wNewClassTag;
  pClassRef->Store(*this);
  m_storeMap.emplace(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (pOb == nullptr) {
    *this << wNullTag;
    return;
  }
  auto it = m_storeMap.find(pOb);
  if (it != m_storeMap.end()) {
    const DWORD nObIndex = it->second;
    if (nObIndex < wBigObjectTag) {
      *this << static_cast<WORD>(nObIndex);
    } else {
      *this << wBigObjectTag << nObIndex;
    }
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  CheckMapCount();
  m_storeMap.emplace(pOb, m_nMapCount++);
  // Serialize never changes the object when storing; the framework's
  // signature is not const, so the pointer is taken as the callers give it.
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  if (pClassRefRequested != nullptr && !pClassRefRequested->IsSerializable()) AfxThrowNotSupportedException();

  WORD wTag = 0;
  *this >> wTag;
  DWORD obTag = 0;
  if (wTag == wBigObjectTag) {
    *this >> obTag;
  } else {
    // Move the WORD form's class flag to where the DWORD form keeps it.
    obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);
  }

  if (!(obTag & dwBigClassTag)) {
    // An object reference (or null) where a class was expected.
    if (pObTag == nullptr) Throw(CArchiveException::badIndex);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef = nullptr;
  UINT nSchema = 0;
  if (wTag == wNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == nullptr || !pClassRef->IsSerializable()) Throw(CArchiveException::badClass);
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClassRef->m_wSchema & VERSIONABLE_SCHEMA)) {
      Throw(CArchiveException::badSchema);
    }
    CheckMapCount();
    m_loadArray.push_back({pClassRef, true});
    m_schemaMap[pClassRef] = nSchema;
    ++m_nMapCount;
  } else {
    const DWORD nClassIndex = obTag & ~dwBigClassTag;
    if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].isClass) {
      Throw(CArchiveException::badIndex);
    }
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nClassIndex].pointer);
    nSchema = m_schemaMap[pClassRef];
  }

  if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested)) {
    Throw(CArchiveException::badClass);
  }
  if (pSchema != nullptr) {
    *pSchema = nSchema;
  } else {
    m_nObjectSchema = nSchema;
  }
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
  } else {
    ReadClass(pClassRef);
  }
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

  if (pClassRef == nullptr) {
    // A reference to an object read before, or null. It must name an object
    // slot, never a class slot.
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass) Throw(CArchiveException::badIndex);
    auto* pOb = static_cast<CObject*>(m_loadArray[obTag].pointer);
    if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested)) {
      Throw(CArchiveException::badClass);
    }
    return pOb;
  }
  return CreateAndLoad(pClassRef, nSchema);
}

CObject* CArchive::ReadNewObject(const CRuntimeClass* pClassRefRequested) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);
  if (pClassRef == nullptr) Throw(CArchiveException::badIndex);
  return CreateAndLoad(pClassRef, nSchema);
}

CObject* CArchive::CreateAndLoad(CRuntimeClass* pClassRef, UINT nSchema) {
  CheckMapCount();
  CObject* pOb = pClassRef->CreateObject();
  if (pOb == nullptr) AfxThrowMemoryException();
  const std::size_t slot = m_loadArray.size();
  m_loadArray.push_back({pOb, false, m_nLoadDepth});
  ++m_nMapCount;

  const UINT nSchemaSave = m_nObjectSchema;
  const UINT nDepthSave = m_nLoadDepth;
  const CObject* pLoadingSave = m_pLoading;
  m_nObjectSchema = nSchema;
  ++m_nLoadDepth;
  m_pLoading = pOb;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nothing outside holds the half-read object yet (the caller never got
    // it), so it goes now, with whatever it owns. Its slot and the slots of
    // the objects read inside it are cleared so no later reference reaches them.
    m_nObjectSchema = nSchemaSave;
    m_nLoadDepth = nDepthSave;
    m_pLoading = pLoadingSave;
    ClearObjectSlotsFrom(slot);
    delete pOb;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  m_nLoadDepth = nDepthSave;
  m_pLoading = pLoadingSave;
  return pOb;
}

CArchive::LoadMark CArchive::BeginUnownedObjects(const CObject* collection) {
  const LoadMark mark{m_loadArray.size(), m_nLoadDepth, m_nLoadDepth};
  // A collection made by this archive is read at one level below the one it
  // was made at; its elements count at its own level, as if the records were
  // read where the collection's record was. A collection that is a member of
  // another object stays at that object's level: the object owns it.
  if (collection != nullptr && collection == m_pLoading && m_nLoadDepth > 0) {
    --m_nLoadDepth;
    return {mark.slot, m_nLoadDepth, mark.restored};
  }
  return mark;
}

void CArchive::ClearObjectSlotsFrom(std::size_t slot) {
  for (std::size_t i = slot; i < m_loadArray.size(); ++i) {
    if (!m_loadArray[i].isClass) m_loadArray[i].pointer = nullptr;
  }
}

std::vector<CObject*> CArchive::TakeObjectsMadeSince(const LoadMark& mark) {
  std::vector<CObject*> made;
  for (std::size_t i = mark.slot; i < m_loadArray.size(); ++i) {
    const LoadEntry& entry = m_loadArray[i];
    if (!entry.isClass && entry.pointer != nullptr && entry.depth == mark.depth)
      made.push_back(static_cast<CObject*>(entry.pointer));
  }
  ClearObjectSlotsFrom(mark.slot);
  return made;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb) {
  ar.WriteObject(pOb);
  return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb) {
  pOb = ar.ReadObject(nullptr);
  return ar;
}
