#pragma once
// File mappings backed by memory alone (the "paging file" kind): named ones
// are shared between processes through POSIX shared memory, unnamed ones are
// private to the process. Mappings of disk files are not offered: the system
// shares data between processes through named memory only.
//
// A view keeps its mapping alive: closing the mapping's handle while a view
// is still mapped is allowed, as on Windows.

#include <memory>

#include "platform/base/types/SecurityAttributes.h"
#include "platform/base/types/WinTypes.h"
#include "platform/system/kernelobjects/KernelObject.h"

class CSharedMemorySegment;

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_WRITECOPY = 0x08;
constexpr DWORD SEC_COMMIT = 0x08000000;

constexpr DWORD FILE_MAP_COPY = 0x0001;
constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

class CSharedMemoryMapping : public CKernelObject {
 public:
  CSharedMemoryMapping(std::shared_ptr<CSharedMemorySegment> segment, bool writable)
      : m_segment(std::move(segment)), m_writable(writable) {}

  const std::shared_ptr<CSharedMemorySegment>& Segment() const { return m_segment; }
  bool IsWritable() const { return m_writable; }

 private:
  std::shared_ptr<CSharedMemorySegment> m_segment;
  bool m_writable;
};

// `file` must be INVALID_HANDLE_VALUE (memory-backed). A named mapping that
// already exists is opened (its own size kept) and GetLastError answers
// ERROR_ALREADY_EXISTS; a new one is zero-filled and GetLastError answers 0.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
HANDLE OpenFileMappingW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);
HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);

// `bytes` 0 maps from the offset to the end. The offset must be a multiple
// of the page size (ERROR_MAPPED_ALIGNMENT otherwise).
LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID baseAddress);
BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytes);
