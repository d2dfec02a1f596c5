/*
 * Ends the class chain: the root's record has a null base, which stops IsDerivedFrom, and its
 * Serialize archives nothing.
 */
#include "platform/framework/core/Object.h"

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), NOT_SERIALIZABLE_SCHEMA,
                                       nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}
