#pragma once
// The process's table of kernel handles. A handle is a small number (a
// multiple of 4, as on Windows) naming a shared reference to a kernel object;
// the object lives until its last handle is closed and the last user that
// looked it up lets go of it, so closing a handle while another thread waits
// on it is safe.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/KernelObject.h"

class CKernelHandleTable {
 public:
  static CKernelHandleTable& Instance();

  HANDLE Insert(std::shared_ptr<CKernelObject> object);
  std::shared_ptr<CKernelObject> Lookup(HANDLE handle) const;
  // Removes the handle; false when it names nothing.
  bool Remove(HANDLE handle);

  // The object of the given kind, or null (ERROR_INVALID_HANDLE is set) when
  // the handle names nothing or another kind of object.
  template <typename T>
  std::shared_ptr<T> LookupAs(HANDLE handle) const {
    auto object = std::dynamic_pointer_cast<T>(Lookup(handle));
    if (!object) SetInvalidHandleError();
    return object;
  }

 private:
  CKernelHandleTable() = default;
  static void SetInvalidHandleError();

  mutable std::mutex m_mutex;
  std::unordered_map<ULONG_PTR, std::shared_ptr<CKernelObject>> m_objects;
  ULONG_PTR m_next = 4;
};

// Closes a kernel handle of any kind. FALSE with ERROR_INVALID_HANDLE when
// the handle is not open.
BOOL CloseHandle(HANDLE handle);
