#pragma once
// The root of the framework's class tree: run-time class information,
// IsKindOf and archiving through Serialize. Objects are not copyable; a
// class that needs copies writes its own copy operations.

#include "platform/framework/core/RuntimeClass.h"

class CObject {
 public:
  static CRuntimeClass classCObject;

  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }
  virtual void Serialize(CArchive& ar);

 protected:
  CObject() = default;
};
