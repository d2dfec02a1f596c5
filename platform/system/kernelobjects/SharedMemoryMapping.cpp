/*
 * Offers the Win32 file-mapping calls over shared memory segments. Creating or opening a mapping
 * wraps a segment in a CSharedMemoryMapping and publishes a handle; MapViewOfFile looks that
 * handle up, maps the segment's descriptor and notes the view in a process-wide table. Unmapping
 * and flushing work from that table alone, by address, so they need no handle and still work after
 * the mapping's handle is closed.
 */
#include "platform/system/kernelobjects/SharedMemoryMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/base/strings/WideArgument.h"
#include "platform/base/types/WinError.h"
#include "platform/system/kernelobjects/KernelHandleTable.h"
#include "platform/system/kernelobjects/SharedMemoryName.h"
#include "platform/system/kernelobjects/SharedMemorySegment.h"

namespace {

struct View {
  // Kept because munmap must be told the length, while UnmapViewOfFile is given only the address.
  std::size_t length;
  std::shared_ptr<CSharedMemorySegment> segment;  // keeps the object alive while mapped
};

struct ViewTable {
  std::mutex mutex;
  // Ordered by base address, which FlushViewOfFile relies on to find the view around an inner
  // address.
  std::map<const void*, View> views;
};

ViewTable& Views() {
  // Never destroyed, so views can still be unmapped during static destruction.
  static auto* table = new ViewTable;
  return *table;
}

HANDLE Publish(std::unique_ptr<CSharedMemorySegment> segment, bool writable, bool created) {
  if (!segment) return nullptr;
  HANDLE handle = CKernelHandleTable::Instance().Insert(
      std::make_shared<CSharedMemoryMapping>(std::shared_ptr<CSharedMemorySegment>(std::move(segment)), writable));
  // Set on success too, after the insert, since callers read the last error to tell a new mapping
  // from an existing one.
  SetLastError(created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return handle;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
  if (file != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Drops flags above the low byte, such as SEC_COMMIT: 0x08000004 becomes 0x04, PAGE_READWRITE.
  const DWORD page = protect & 0xFF;
  if (page != PAGE_READONLY && page != PAGE_READWRITE && page != PAGE_WRITECOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Joins the two halves, which needs a 64-bit size_t: high 1 and low 0x1000 give 0x100001000.
  const std::size_t size = (static_cast<std::size_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  const bool writable = page != PAGE_READONLY;
  if (!name || !*name) {
    // A memory-backed mapping must say how big it is.
    if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return Publish(CSharedMemorySegment::CreateAnonymous(size), writable, true);
  }
  bool created = false;
  // A size of 0 is not refused here, as the name may belong to an existing mapping, which keeps
  // its own size.
  auto segment = CSharedMemorySegment::OpenNamed(PosixSharedMemoryName(SharedObjectFamily::Mapping, name), size,
                                                 CSharedMemorySegment::Disposition::CreateOrOpen, nullptr, &created);
  return Publish(std::move(segment), writable, created);
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
  return CreateFileMappingW(file, attributes, protect, maximumSizeHigh, maximumSizeLow, CWideArgument(name).Get());
}

HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto segment = CSharedMemorySegment::OpenNamed(PosixSharedMemoryName(SharedObjectFamily::Mapping, name), 0,
                                                 CSharedMemorySegment::Disposition::OpenExisting, nullptr, nullptr);
  const bool writable = (desiredAccess & (FILE_MAP_WRITE | FILE_MAP_COPY)) != 0;
  // Passes true for `created` so that a successful open leaves ERROR_SUCCESS, not
  // ERROR_ALREADY_EXISTS.
  return Publish(std::move(segment), writable, true);
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  return OpenFileMappingW(desiredAccess, inheritHandle, CWideArgument(name).Get());
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto object = CKernelHandleTable::Instance().LookupAs<CSharedMemoryMapping>(mapping);
  if (!object) return nullptr;
  const bool wantsWrite = (desiredAccess & FILE_MAP_WRITE) != 0;
  // Write access wins over copy: FILE_MAP_ALL_ACCESS holds both bits and must give a shared view,
  // not a private one.
  const bool copyOnWrite = (desiredAccess & FILE_MAP_COPY) != 0 && !wantsWrite;
  if (wantsWrite && !object->IsWritable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::size_t offset = (static_cast<std::size_t>(offsetHigh) << 32) | offsetLow;
  const std::size_t pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  if (offset % pageSize != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  const std::size_t size = object->Segment()->Size();
  // Subtracting avoids the overflow that `offset + bytes` could have, and the first test keeps the
  // subtraction from wrapping. With a size of 0x3000 and an offset of 0x1000, 0x2000 bytes fit and
  // 0x2001 are refused. An offset equal to the size would leave nothing to map.
  if (offset >= size || bytes > size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::size_t length = bytes ? bytes : size - offset;
  // A copy-on-write view needs write permission as well; MAP_PRIVATE below is what keeps its
  // changes out of the shared memory.
  const int protection = (wantsWrite || copyOnWrite) ? PROT_READ | PROT_WRITE : PROT_READ;
  void* address = mmap(nullptr, length, protection, copyOnWrite ? MAP_PRIVATE : MAP_SHARED,
                       object->Segment()->Descriptor(), static_cast<off_t>(offset));
  if (address == MAP_FAILED) {
    SetLastError(WinErrorFromErrno(errno));
    return nullptr;
  }
  ViewTable& views = Views();
  std::lock_guard lock(views.mutex);
  views.views[address] = View{length, object->Segment()};
  return address;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress) {
  // Declared outside the block so that the segment is let go after the table is unlocked and the
  // pages are unmapped.
  View view;
  {
    ViewTable& views = Views();
    std::lock_guard lock(views.mutex);
    // Only the exact base address of a view is accepted, not one inside it.
    auto it = views.views.find(baseAddress);
    if (it == views.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = std::move(it->second);
    // Erased before munmap: once the pages are gone, another thread's mmap may get the same
    // address, and its new entry must not be the one erased.
    views.views.erase(it);
  }
  munmap(const_cast<void*>(baseAddress), view.length);
  return TRUE;  // the segment is released (and perhaps unlinked) as `view` goes
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T) {
  // Memory-backed pages have nowhere to be written: the call only checks
  // that the address lies in a view of ours.
  ViewTable& views = Views();
  std::lock_guard lock(views.mutex);
  // Finds the first view starting past the address, then steps back to the one that may contain
  // it. With views at 0x10000 (length 0x2000) and 0x20000, address 0x11000 steps back to 0x10000
  // and lies below its end, 0x12000; address 0x12000 does not and fails.
  auto it = views.views.upper_bound(baseAddress);
  if (it != views.views.begin()) {
    --it;
    const auto* start = static_cast<const BYTE*>(it->first);
    if (static_cast<const BYTE*>(baseAddress) < start + it->second.length) return TRUE;
  }
  SetLastError(ERROR_INVALID_ADDRESS);
  return FALSE;
}
