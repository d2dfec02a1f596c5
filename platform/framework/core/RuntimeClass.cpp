#include "platform/framework/core/RuntimeClass.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/framework/archive/Archive.h"
#include "platform/framework/core/Object.h"

namespace {

// Built on first use so that registrations from any static initialiser find
// it ready.
std::unordered_map<std::string, CRuntimeClass*>& ClassTable() {
  static std::unordered_map<std::string, CRuntimeClass*> table;
  return table;
}

}  // namespace

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass) {
    if (c == pBaseClass) return TRUE;
  }
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (lpszClassName == nullptr) return nullptr;
  auto& table = ClassTable();
  auto it = table.find(lpszClassName);
  return it == table.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* pClass = FromName(lpszClassName);
  return pClass ? pClass->CreateObject() : nullptr;
}

void CRuntimeClass::Register(CRuntimeClass* pClass) {
  // The first registration of a name wins; a second class of the same name
  // would make archives ambiguous, so it is never entered.
  ClassTable().emplace(pClass->m_lpszClassName, pClass);
}

void CRuntimeClass::Store(CArchive& ar) const {
  const std::size_t length = std::strlen(m_lpszClassName);
  ar << static_cast<WORD>(m_wSchema) << static_cast<WORD>(length);
  ar.Write(m_lpszClassName, static_cast<UINT>(length));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD schema = 0;
  WORD length = 0;
  ar >> schema >> length;
  *pwSchemaNum = schema;
  if (length > kMaxArchivedClassName) return nullptr;
  char name[kMaxArchivedClassName + 1] = {};
  ar.ReadExact(name, length);
  // A name with a NUL inside is no class name, not a prefix of one.
  if (std::memchr(name, 0, length) != nullptr) return nullptr;
  return FromName(name);
}
